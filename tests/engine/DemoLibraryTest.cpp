/*
 * Loads the generated demo library through the sample pool and measures what comes out: which
 * zones answer a lookup, the pitch, length and loudness of the recordings, and the files the
 * generator writes. Small helpers do the measuring: channel() copies left-channel frames into a
 * vector, and the pitch and level functions work on that copy. Tests of the finished library read
 * the shared folder, while the test of the generator itself writes to temporary folders. The last
 * test plays notes through an engine and judges the rendered output instead of the recordings.
 */
#include "DemoLibraryFixture.h"
#include "SampleLibraryTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTSamplerEngine.h"
#include "vocabulary/CentsToRatioTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

using namespace vgk::test;
using namespace vgk::libtest;
using namespace vgk::demo;

namespace
{
    // Loads the main and the companion instrument into one pool, so a test can look up groups of
    // either. Load errors are reported with EXPECT, because ASSERT returns from the function and
    // cannot be used in a constructor; a test therefore carries on after a failed load and stops
    // at its own null checks.
    struct LoadedDemo
    {
        explicit LoadedDemo (bool streaming)
        {
            // Tests that read frames through channel() pass false, which selects the memory
            // options.
            auto options = streaming ? streamingOptions (demoLibraryFolder()) : memoryOptions (demoLibraryFolder());
            for (const char* name : { mainInstrumentName, companionInstrumentName })
            {
                const auto path = VTSamplePool::databasePath (demoLibraryFolder(), name);
                EXPECT_EQ (pool.loadInstrument (path, name, 2048, options), 0) << name;
                EXPECT_TRUE (pool.lastLoadWarnings().empty()) << name;
            }
        }

        VTSamplePool pool;
    };

    // Stops at the sample's end, so the result can be shorter than count, or empty: 4096 frames
    // asked from frame 1000 of a 3000-frame sample give 2000 values. Callers must go by the
    // returned size.
    std::vector<double> channel (const Sample& sample, std::int64_t from, std::int64_t count)
    {
        std::vector<double> x;
        float l = 0, r = 0;
        for (auto f = from; f < std::min (from + count, sample.getFrameCount()); ++f)
        {
            sample.readMemoryFrame (f, l, r);
            x.push_back (l);
        }
        return x;
    }

    /** Fundamental frequency: the autocorrelation's highest peak near the expected period,
        refined between lags by a parabola (a whole lag is 20 cents at the top of the neck). */
    double fundamental (const Sample& sample, double seconds, double expected)
    {
        const auto x = channel (sample, (std::int64_t) (seconds * 44100.0), 4096);
        // The search covers periods from 1.3 times above to 1.3 times below the expected pitch,
        // which keeps octave errors out. For 82.4 Hz that is lags 411 to 696.
        const int lowest = (int) (44100.0 / (expected * 1.3)), highest = (int) (44100.0 / (expected / 1.3)) + 1;
        // Every lag is summed over the same n products, so the sums compare fairly. The spare 2
        // keeps the read at lag highest + 1, needed by the parabola, inside the vector. At 82.4
        // Hz, n is 4096 - 696 - 2 = 3398.
        const int n = (int) x.size() - highest - 2;
        // With too few frames the result is 0, which turns into minus infinity cents in the
        // callers and fails their tolerance check.
        if (n < 512)
            return 0.0;
        auto correlation = [&] (int lag)
        {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += x[(size_t) i] * x[(size_t) (i + lag)];
            return sum;
        };
        int best = lowest;
        for (int lag = lowest; lag <= highest; ++lag)
            if (correlation (lag) > correlation (best))
                best = lag;
        // The peak of the parabola through the three sums lies 0.5 * (a - c) / (a - 2b + c) lags
        // from best. Sums of 8, 10 and 9 give 0.5 * -1 / -3, about 0.17 of a lag towards the
        // larger neighbour. Three equal sums make the denominator zero, and best is then used
        // unrefined.
        const double a = correlation (best - 1), b = correlation (best), c = correlation (best + 1);
        const double denominator = a - 2.0 * b + c;
        return 44100.0 / (best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0));
    }

    /** RMS level in dB of 50 ms at the given time. */
    double levelAt (const Sample& sample, double seconds)
    {
        // 2205 frames are 50 ms at 44100 Hz.
        const auto x = channel (sample, (std::int64_t) (seconds * 44100.0), 2205);
        // The tiny start value keeps the logarithm finite for silence: a time past the sample's
        // end reads no frames and gives -200 dB.
        double sum = 1.0e-20;
        for (auto v : x)
            sum += v * v;
        return 10.0 * std::log10 (sum / (double) std::max<size_t> (x.size(), 1));
    }

    // Loudest 50 ms window starting in the first half second. The windows start 25 ms apart and so
    // overlap by half, and the start value of -400 lies below anything levelAt() returns.
    double peakLevel (const Sample& sample)
    {
        double peak = -400.0;
        for (double t = 0.0; t < 0.5; t += 0.025)
            peak = std::max (peak, levelAt (sample, t));
        return peak;
    }

    // Takes the recording rate to be 44100 Hz, as the other helpers do.
    double secondsOf (const Sample& sample) { return (double) sample.getFrameCount() / 44100.0; }
}

// Walks through the articulation ids from 0 to the highest, with their requestable keys, and
// checks that a lookup finds a zone recorded at exactly the requested key.
TEST (DemoLibrary, EveryGroupTheEngineCanRequestResolves)
{
    LoadedDemo demo (true);
    // The velocities below sit around these thresholds: 60 and 61 on either side of the lower one,
    // 100 on the upper one and 127 above it.
    const std::vector<int> thresholds { 100, 60 };
    int counter = 0;
    int lookups = 0;

    for (int id = 0; id <= highestArticulationId; ++id)
    {
        auto* group = demo.pool.findGroup (instrumentForArticulation (id), id);
        ASSERT_NE (group, nullptr) << "articulation " << id;

        for (int key : requestableKeys (id))
            for (int velocity : { 1, 60, 61, 100, 127 })
                for (int cycleMode : { 0, 1, 2 })
                {
                    auto* sample = group->findZone (key, velocity, thresholds, cycleMode, counter, false, nullptr);
                    ASSERT_NE (sample, nullptr) << "articulation " << id << " key " << key << " velocity " << velocity;
                    // A neighbouring key's recording would not do here: the root note must be the
                    // key that was asked for.
                    EXPECT_EQ (sample->getRecord().rootNote, key);
                    ++lookups;
                }
    }
    // Guards against passing with empty key lists. A key adds 5 velocities times 3 cycle modes, 15
    // lookups, so it takes at least 667 combinations of articulation and key to get past 10000.
    EXPECT_GT (lookups, 10000);
}

// Checks layer and alternate counts on chosen groups, then scans the whole pool for at least one
// example of each sample format, loop mode and cue start.
TEST (DemoLibrary, ZonesHaveTheirLayersAndCyclesAndTheLibraryCoversEveryFormat)
{
    LoadedDemo demo (false);
    auto* sustain = demo.pool.findGroup (mainInstrumentName, 103);   // sixth string
    ASSERT_NE (sustain, nullptr);
    EXPECT_EQ (sustain->layerCountAt (40), 2);
    EXPECT_EQ (sustain->layerCountAt (60), 2);

    // Every zone holds the alternates the demo promises, and they are distinct recordings
    // wherever there are several (round robin never repeats itself).
    for (int id : { 0, 11, 12, 46, 81, 86, 93, 98, 103 })
    {
        auto* group = demo.pool.findGroup (instrumentForArticulation (id), id);
        ASSERT_NE (group, nullptr) << id;
        for (auto& zone : group->getZones())
        {
            // The count must match exactly, and the ASSERT ends the test before the alternates are
            // compared.
            ASSERT_EQ ((int) zone->size(), cycleCountFor (id)) << id;
            // Later alternates are compared with the first one, not with each other; a zone with
            // one alternate skips the loop.
            for (size_t i = 1; i < zone->getAlternates().size(); ++i)
            {
                const auto& first = *zone->getAlternates()[0];
                const auto& other = *zone->getAlternates()[i];
                // 8000 frames are about 0.18 s. The vectors are compared value by value, so a
                // single differing frame is enough to make two recordings distinct.
                EXPECT_NE (channel (first, 0, 8000), channel (other, 0, 8000)) << "id " << id << " cycle " << i;
            }
        }
    }

    // The flags gather over all groups, so one sample anywhere in the library is enough to set
    // each of them.
    bool mono16 = false, stereo16 = false, mono24 = false, stereo24 = false, loop1 = false, loop2 = false, cue = false;
    for (auto* group : demo.pool.allGroups())
        for (auto& zone : group->getZones())
            for (auto& sample : zone->getAlternates())
            {
                const bool sixteen = sample->getStream().is16Bit();
                const int channels = sample->getChannels();
                mono16 |= sixteen && channels == 1;
                stereo16 |= sixteen && channels == 2;
                // A stream that is not 16 bit is counted as 24 bit.
                mono24 |= ! sixteen && channels == 1;
                stereo24 |= ! sixteen && channels == 2;
                loop1 |= sample->getRecord().useLoop == 1;
                loop2 |= sample->getRecord().useLoop == 2;
                cue |= sample->getRecord().cueStart > 0;
            }
    EXPECT_TRUE (mono16 && stereo16 && mono24 && stereo24);
    EXPECT_TRUE (loop1 && loop2 && cue);
}

// Measures the pitch of recordings against equal temperament: first a hand-picked list over
// different playing techniques, then a sweep over the neck.
TEST (DemoLibrary, PitchedSamplesSoundAtTheirKey)
{
    LoadedDemo demo (false);
    // The lookup uses key and layer; seconds is where the 4096-frame analysis window starts, and
    // sounding is the note the recording must be heard at. Short sounds need an early start, or
    // the window runs past their end and leaves fundamental() too few frames.
    struct Case { const char* instrument; const char* group; int key; int layer; double seconds; int sounding; };
    const Case cases[] = {
        { mainInstrumentName, "Sustain6", 40, 0, 0.3, 40 },      // low E
        { mainInstrumentName, "Sustain6", 50, 1, 0.3, 50 },      // the same recording as ...
        { mainInstrumentName, "Sustain4", 50, 1, 1.5, 50 },      // ... open D, late in the decay
        { mainInstrumentName, "Sustain3", 57, 0, 0.3, 57 },
        { mainInstrumentName, "Sustain1", 64, 0, 2.0, 64 },
        { mainInstrumentName, "Sustain1", 76, 1, 0.3, 76 },
        { mainInstrumentName, "Sustain1", 84, 0, 0.3, 84 },      // fret 20: a lag is 20 cents here
        { mainInstrumentName, "Harmonic5", 69, 0, 0.1, 69 },     // string 5, fret 12, looked up an octave up
        { mainInstrumentName, "PalmMute6", 43, 0, 0.05, 43 },
        { companionInstrumentName, "HammerOn5", 52, 0, 0.5, 52 },
        { companionInstrumentName, "PullOff2", 66, 0, 0.5, 66 },
        { companionInstrumentName, "LegatoSlideUp3", 60, 0, 0.12, 60 },
        { companionInstrumentName, "Pop1", 70, 0, 0.08, 70 },
    };
    for (const auto& c : cases)
    {
        auto* sample = demo.pool.findSample (c.instrument, c.group, c.key, c.layer, 0);
        ASSERT_NE (sample, nullptr) << c.group << " " << c.key;
        // Key 69 is 440 Hz and 12 keys double the frequency, so key 40 gives 440 * 2^(-29/12),
        // about 82.4 Hz.
        const double expected = 440.0 * std::pow (2.0, (c.sounding - 69) / 12.0);
        const double measured = fundamental (*sample, c.seconds, expected);
        // The difference is taken in cents, so the tolerance is equally strict at any pitch; at
        // 440 Hz, 15 cents are about 3.8 Hz.
        EXPECT_NEAR (1200.0 * std::log2 (measured / expected), 0.0, 15.0) << c.group << " key " << c.key;
    }

    // Every pitch of the neck, both layers, on the lowest string that reaches it: the string
    // model tunes to a fraction of a sample, well inside the 15 cents asked of a recording.
    for (int key = openStringNotes[0]; key <= openStringNotes[5] + highestFret; ++key)
        for (int layer : { 0, 1 })
        {
            int string = 0;
            // Moves on while the key lies above the string's last fret. With an open note of 40
            // and 20 frets, key 60 stays on index 0 and key 61 goes to index 1. The upper bound of
            // the key loop keeps the index from passing 5.
            while (key > openStringNotes[string] + highestFret)
                ++string;
            // Array index 0 is the lowest string, while the group names count from the highest:
            // index 0 gives Sustain6 and index 5 gives Sustain1.
            const auto group = "Sustain" + std::to_string (6 - string);
            auto* sample = demo.pool.findSample (mainInstrumentName, group, key, layer, 0);
            ASSERT_NE (sample, nullptr) << group << " " << key;
            const double expected = 440.0 * std::pow (2.0, (key - 69) / 12.0);
            EXPECT_NEAR (1200.0 * std::log2 (fundamental (*sample, 0.5, expected) / expected), 0.0, 5.0)
                << group << " key " << key << " layer " << layer;
        }
}

// Checks length, decay and loudness of recordings with the level helpers. Limits are set relative
// to a recording's own peak, so the overall gain of the library does not matter to them.
TEST (DemoLibrary, NotesRingForSecondsShortSoundsStayShortAndHarderIsLouderAndBrighter)
{
    LoadedDemo demo (false);

    // Plain and legato notes ring for seconds, still audible two seconds in, the low strings
    // longest; they decay all the while.
    for (const auto& [instrument, group, key] : { std::tuple { mainInstrumentName, "Sustain6", 40 },
                                                  std::tuple { mainInstrumentName, "Sustain5", 52 },
                                                  std::tuple { mainInstrumentName, "Sustain1", 64 },
                                                  std::tuple { mainInstrumentName, "Sustain1", 84 },
                                                  std::tuple { companionInstrumentName, "HammerOn6", 45 } })
    {
        for (int layer : { 0, 1 })
        {
            auto* sample = demo.pool.findSample (instrument, group, key, layer, 0);
            if (sample == nullptr && layer == 1)
                continue;   // legato groups have one layer
            ASSERT_NE (sample, nullptr) << group << " " << key;
            // The minimum length also makes sure the 50 ms window at 2.0 s below lies fully inside
            // the recording.
            EXPECT_GE (secondsOf (*sample), 2.3) << group << " " << key;
            const double peak = peakLevel (*sample);
            // Together the three limits describe a steady decay. With a peak of -12 dB, the level
            // must be under -18 dB at 1 s, and at 2 s above -57 dB and more than 6 dB under the
            // level at 1 s.
            EXPECT_GT (levelAt (*sample, 2.0), peak - 45.0) << "still ringing, " << group << " " << key;
            EXPECT_LT (levelAt (*sample, 1.0), peak - 6.0) << "decaying, " << group << " " << key;
            EXPECT_LT (levelAt (*sample, 2.0), levelAt (*sample, 1.0) - 6.0) << group << " " << key;
        }
    }
    auto* lowE = demo.pool.findSample (mainInstrumentName, "Sustain6", 40, 0, 0);
    auto* highE = demo.pool.findSample (mainInstrumentName, "Sustain1", 64, 0, 0);
    ASSERT_TRUE (lowE != nullptr && highE != nullptr);
    EXPECT_GE (secondsOf (*lowE), 3.0);
    EXPECT_GT (secondsOf (*lowE), secondsOf (*highE) + 0.5);

    // Sounds that are short by nature.
    for (const auto& [instrument, group, key] : { std::tuple { mainInstrumentName, "PalmMute4", 55 },
                                                  std::tuple { companionInstrumentName, "FretNoise1", 70 },
                                                  std::tuple { companionInstrumentName, "Release3", 60 },
                                                  std::tuple { companionInstrumentName, "HitRim", 0 },
                                                  std::tuple { mainInstrumentName, "DownstrokeNoise1", 0 } })
    {
        auto* sample = demo.pool.findSample (instrument, group, key, 0, 0);
        ASSERT_NE (sample, nullptr) << group;
        EXPECT_LE (secondsOf (*sample), 0.4) << group;
    }

    // The hard layer is louder and brighter (more of its energy in fast changes).
    for (const auto& [group, key] : { std::pair { "Sustain6", 40 }, std::pair { "Sustain4", 55 }, std::pair { "Sustain1", 72 } })
    {
        // Layer 0 is the hard one and layer 1 the soft one.
        auto* loud = demo.pool.findSample (mainInstrumentName, group, key, 0, 0);
        auto* soft = demo.pool.findSample (mainInstrumentName, group, key, 1, 0);
        ASSERT_TRUE (loud != nullptr && soft != nullptr) << group;
        // Returns the summed energy of the first half second and the energy of the frame-to-frame
        // changes divided by it. The division removes loudness: doubling the samples multiplies
        // both sums by 4 and leaves the ratio alone. The samples 0, 1, 0, -1 give 3 / 2 = 1.5, the
        // slower 0, 1, 1, 1 give 1 / 3.
        auto energies = [] (const Sample& s)
        {
            const auto x = channel (s, 0, 22050);
            double level = 0.0, change = 0.0;
            for (size_t i = 1; i < x.size(); ++i)
            {
                level += x[i] * x[i];
                change += (x[i] - x[i - 1]) * (x[i] - x[i - 1]);
            }
            return std::pair { level, change / level };
        };
        const auto [loudLevel, loudBrightness] = energies (*loud);
        const auto [softLevel, softBrightness] = energies (*soft);
        // Twice the energy is about 3 dB.
        EXPECT_GT (loudLevel, 2.0 * softLevel) << group << " " << key;
        EXPECT_GT (loudBrightness, 1.2 * softBrightness) << group << " " << key;
    }
}

// Covers the generator rather than the sound: size limits, identical output from two runs, the
// effect of the options, and the settings files.
TEST (DemoLibrary, IsSmallDeterministicAndWritesTheSettings)
{
    TemporaryFolder a, b;
    DemoLibraryReport report;
    ASSERT_TRUE (generateDemoLibrary (a.path(), {}, &report));
    EXPECT_LT (report.totalBytes, 34u * 1024u * 1024u);
    EXPECT_EQ (report.groupCount, 104);
    // On average more than two sample entries must share one recording.
    EXPECT_LT (report.recordingCount, report.sampleCount / 2) << "zones that sound alike share recordings";
    ASSERT_TRUE (generateDemoLibrary (b.path()));
    // Byte-for-byte comparison of the files the first run reported, so anything that varies
    // between runs, such as a time or an unseeded random number, would show up here.
    for (const auto& name : report.files)
        EXPECT_TRUE (a.getFile().getChildFile (name).hasIdenticalContentTo (b.getFile().getChildFile (name))) << name;

    // The duration scale changes the lengths; the note cycles add round-robin recordings.
    TemporaryFolder other;
    DemoLibraryOptions options;
    options.durationScale = 0.5;
    options.noteCycles = 2;
    DemoLibraryReport otherReport;
    ASSERT_TRUE (generateDemoLibrary (other.path(), options, &otherReport));
    EXPECT_GT (otherReport.sampleCount, report.sampleCount);
    {
        VTSamplePool pool;
        auto load = memoryOptions (other.path());
        ASSERT_EQ (pool.loadInstrument (VTSamplePool::databasePath (other.path(), mainInstrumentName), mainInstrumentName, 2048, load), 0);
        ASSERT_EQ (pool.loadInstrument (VTSamplePool::databasePath (other.path(), companionInstrumentName), companionInstrumentName, 2048, load), 0);
        for (int id : { 20, 98, 103 })
            for (auto& zone : pool.findGroup (instrumentForArticulation (id), id)->getZones())
            {
                // Must hold before the two alternates are indexed below.
                ASSERT_EQ (zone->size(), 2) << id;
                EXPECT_NE (channel (*zone->getAlternates()[0], 0, 8000), channel (*zone->getAlternates()[1], 0, 8000)) << id;
                // The two alternates differ in content but must agree in length to within 10 ms.
                EXPECT_NEAR (secondsOf (*zone->getAlternates()[0]), secondsOf (*zone->getAlternates()[1]), 0.01) << id;
                EXPECT_LT (secondsOf (*zone->getAlternates()[0]), 1.8) << id;   // half the default length
            }
    }

    TemporaryFolder documents;
    const auto configs = documents.getFile().getChildFile ("Veltrane Sound/VGK/Configs");
    configs.createDirectory();
    // An existing settings file with one value the writer must leave alone (Language) and one it
    // must replace (BufSize, from 1 to 2048).
    writeText (configs.getChildFile ("VGK_info.xml").getFullPathName().toStdString(),
               "<PROPERTIES><VALUE name=\"Language\" val=\"French\"/><VALUE name=\"BufSize\" val=\"1\"/></PROPERTIES>");
    ASSERT_TRUE (writeDemoSettings (documents.path(), a.path(), 2048, true));

    auto info = juce::XmlDocument::parse (configs.getChildFile ("VGK_info.xml"));
    auto inst = juce::XmlDocument::parse (configs.getChildFile ("VGK_inst.xml"));
    // The parser returns null for a missing or malformed file, and both documents are dereferenced
    // next.
    ASSERT_TRUE (info != nullptr && inst != nullptr);
    // Values of both files go into one map, so the checks below do not depend on which file holds
    // a name. A missing name reads as an empty string and fails its comparison.
    std::map<juce::String, juce::String> values;
    for (auto* xml : { info.get(), inst.get() })
        for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
            values[v->getStringAttribute ("name")] = v->getStringAttribute ("val");
    EXPECT_EQ (values["Language"], "French");
    EXPECT_EQ (values["BufSize"], "2048");
    EXPECT_EQ (values["HasCmInst"], "1");
    EXPECT_EQ (values["InstDir"], juce::String (a.path()));
}

// Plays single notes through a complete engine and checks when they fade and when their voice
// ends. No note end is sent, so the silence has to come from the recording running out.
TEST (DemoLibrary, ThroughTheEngineAHeldNoteRingsAndAMuteEndsSoon)
{
    buildCentsTable();
    VTSamplePool pool;
    for (const char* name : { mainInstrumentName, companionInstrumentName })
        ASSERT_EQ (pool.loadInstrument (VTSamplePool::databasePath (demoLibraryFolder(), name), name, 2048,
                                        memoryOptions (demoLibraryFolder())), 0);

    // Times are in seconds from the note's start: the note must still be heard just before
    // ringsAtLeast and be silent from silentAfter.
    struct Case { int articulation; int key; double ringsAtLeast; double silentAfter; };
    const Case cases[] = {
        { 103, 40, 2.8, 3.6 },     // low E, held
        { 98, 64, 2.2, 2.8 },      // high E, held
        { 18, 52, 2.2, 3.2 },      // hammer-on on the fourth string (a plain note's recording)
        { 84, 50, 0.1, 0.3 },      // palm mute
    };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        // A new engine for each case, so that the voice counts below belong to this note alone.
        VTSamplerEngine engine (2, 2048, nullptr, nullptr);
        engine.setSampleRate ((float) rate);
        engine.setName (mainInstrumentName);
        VTAudioModule module (engine, pool);

        GuitarEvent note;
        note.type = GuitarEvent::noteStart;
        note.articulation = c.articulation;
        note.key = c.key;
        note.velocity = 110;
        note.preassigned = true;
        engine.sendGuitarEvent (note);
        // The voice must exist as soon as the event is sent, before anything is rendered.
        ASSERT_EQ (engine.getVoices()->getActiveVoiceCount(), 1) << c.articulation;

        std::vector<float> left (512), right (512), rendered;
        float* channels[2] = { left.data(), right.data() };
        // 4.0 * 48000 / 512 is exactly 375 blocks, or 192000 frames, which leaves room after the
        // latest silentAfter of 3.6 s. The left channel alone is kept for measuring.
        for (int block = 0; block < (int) (4.0 * rate / 512); ++block)
        {
            engine.render (channels, 2, 512);
            rendered.insert (rendered.end(), left.begin(), left.end());
        }

        // RMS level of 50 ms, 2400 frames at this rate. Complete silence comes out near -234 dB
        // because of the small start value, far below the -120 dB limit used for an ended note.
        auto level = [&] (double seconds)
        {
            double sum = 1.0e-20;
            const auto from = (size_t) (seconds * rate), to = std::min (rendered.size(), from + (size_t) (0.05 * rate));
            for (auto i = from; i < to; ++i)
                sum += (double) rendered[i] * rendered[i];
            return 10.0 * std::log10 (sum / (0.05 * rate));
        };
        double peak = -400.0;
        for (double t = 0.0; t < 0.3; t += 0.01)
            peak = std::max (peak, level (t));

        EXPECT_GT (peak, -30.0) << c.articulation;
        // The window is 50 ms long and so ends at ringsAtLeast: for 2.8 it covers 2.75 to 2.8 s.
        EXPECT_GT (level (c.ringsAtLeast - 0.05), peak - 50.0) << "still sounding, id " << c.articulation;
        EXPECT_LT (level (c.silentAfter), -120.0) << "ended, id " << c.articulation;
        EXPECT_EQ (engine.getVoices()->getActiveVoiceCount(), 0) << "the voice stopped at the sample's end, id " << c.articulation;
    }
}
