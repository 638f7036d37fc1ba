// The tab player through the whole instrument: a track tuned deeper than the string tuners
// reach, or with strings spread wider apart than they reach, sounds, and echoes to MIDI, the
// pitches it is written at.
#include "ProcessorLibraryFixture.h"

#include "engine/Sample.h"
#include "engine/VTAudioModule.h"
#include "engine/VTVoice.h"
#include "tools/snapshot/subjects/TabSongBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>
#include <vector>

using namespace vgk::test;
using vgk::tabsong::TabSongBuilder;

TEST (Vgk2ProcessorTab, DropCSoundsAndEchoesItsWrittenPitches)
{
    // TuxGuitar's drop-C song (62 57 53 48 43 36): C2, A2, D4, then F2 with C4. Four
    // quarters at 120 last two seconds.
    ProcessorWithLibrary p (48000.0, 512);
    ASSERT_EQ (p->getLoadStatusText(), "Success");
    auto& list = p->getParameterList();
    list.midiOut = true;
    const juce::File song (juce::String (VGK_TEST_SOURCE_DIR) + "/tab/fixtures/outside/tg-dropc.gp5");
    ASSERT_TRUE (p->getTabPlayer().loadTabFile (song.getFullPathName()));
    p->setParameterNotifying (40, 0.0f, true);
    p->setParameterNotifying (318, 1.0f, true);

    auto* voices = dynamic_cast<VTAudioModule*> (p->getEngine().getVoices());
    ASSERT_NE (voices, nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::vector<int> echoed;
    std::set<int> sounding;   // what the playing voices sound: sample key, transpose and shift
    for (int block = 0; block < 220; ++block)
    {
        buffer.clear();
        midi.clear();
        p->processBlock (buffer, midi);
        if (block > 2 && ! p->getTabPlayer().isPlaying())
            break;   // the song has run through (what rings out after it is no longer the tab's)
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            if (m.isNoteOn())
                echoed.push_back (m.getNoteNumber());
        }
        for (const auto* v : voices->getActiveVoices())
            if (v->playing && v->companion == 0)
                sounding.insert (v->note.key + v->note.transpose + v->note.soundingShift);
    }

    ASSERT_EQ (echoed.size(), 5u);
    std::sort (echoed.begin() + 3, echoed.end());   // the last beat's two notes together
    EXPECT_EQ (echoed, (std::vector<int> { 36, 45, 62, 41, 60 }));
    EXPECT_EQ (sounding, (std::set<int> { 36, 41, 45, 60, 62 }));
}

namespace
{
struct Tuning
{
    const char* name;
    std::array<int, 6> highToLow;   // string 1 first
};

/** What one playing of a song gave: the pitch every note's voice sounds as it starts, and
    the notes the MIDI output echoed on and off. */
struct Heard
{
    std::vector<int> voices, echoedOn, echoedOff;
};

Heard playThrough (ProcessorWithLibrary& p, TabLoadResult song)
{
    auto& tab = p->getTabPlayer();
    EXPECT_TRUE (tab.installSong (std::move (song)));
    p->setParameterNotifying (40, 0.0f, true);
    p->setParameterNotifying (318, 1.0f, true);

    auto* voices = dynamic_cast<VTAudioModule*> (p->getEngine().getVoices());
    EXPECT_NE (voices, nullptr);
    Heard heard;
    if (voices == nullptr)
        return heard;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A voice counts once, when it starts; it is known by what it plays.
    std::map<const VTVoice*, std::tuple<std::uint32_t, int, int, int>> seen;
    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        midi.clear();
        p->processBlock (buffer, midi);
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            if (m.isNoteOn())
                heard.echoedOn.push_back (m.getNoteNumber());
            else if (m.isNoteOff())
                heard.echoedOff.push_back (m.getNoteNumber());
        }
        if (block > 2 && ! tab.isPlaying())
            break;   // the song has run through

        std::map<const VTVoice*, std::tuple<std::uint32_t, int, int, int>> now;
        for (const auto* v : voices->getActiveVoices())
        {
            if (! v->playing || v->companion != 0 || v->layer != 0 || v->string < 0 || v->sampleSlot.sample == nullptr)
                continue;
            const int articulation = v->sampleSlot.sample->getArticulationId();
            // The finger landing on the fret and leaving it, the strings' resonance and the
            // noises go with the notes; the notes are what sound at their pitch.
            if (articulation < 46 || (articulation >= 87 && articulation <= 97))
                continue;
            const auto played = std::make_tuple (v->startTime, v->note.key, v->note.transpose, v->note.soundingShift);
            const auto before = seen.find (v);
            if (before == seen.end() || before->second != played)
                heard.voices.push_back (v->note.key + v->note.transpose + v->note.soundingShift);
            now[v] = played;
        }
        seen = std::move (now);
    }
    // Whatever still rings is choked: the next song starts on a quiet guitar.
    p->setParameterNotifying (318, 0.0f, true);
    for (int block = 0; block < 200 && voices->getActiveVoiceCount() > 0; ++block)
    {
        buffer.clear();
        midi.clear();
        p->processBlock (buffer, midi);
    }
    EXPECT_EQ (voices->getActiveVoiceCount(), 0);
    return heard;
}
} // namespace

TEST (Vgk2ProcessorTab, EveryTuningSoundsAndEchoesItsWrittenPitches)
{
    // Open C and C G C F C E spread their strings wider apart than the tuners reach (six and
    // five semitones against two); the others fit one shift of the whole guitar and the tuners.
    const Tuning tunings[] = {
        { "standard", { 64, 59, 55, 50, 45, 40 } },
        { "drop D", { 64, 59, 55, 50, 45, 38 } },
        { "drop C", { 62, 57, 53, 48, 43, 36 } },
        { "open C", { 64, 60, 55, 48, 43, 36 } },
        { "C G C F C E", { 64, 60, 53, 48, 43, 36 } },
        { "open G", { 62, 59, 55, 50, 43, 38 } },
        { "DADGAD", { 62, 57, 55, 50, 45, 38 } },
        { "first string raised to F", { 65, 59, 55, 50, 45, 40 } },
        { "all strings down five", { 59, 54, 50, 45, 40, 35 } },
    };

    ProcessorWithLibrary p (48000.0, 512);
    ASSERT_EQ (p->getLoadStatusText(), "Success");
    p->getParameterList().midiOut = true;

    for (const auto& t : tunings)
    {
        SCOPED_TRACE (t.name);
        using B = TabSongBuilder;
        B song (240);
        song.addTrack ("Guitar", t.highToLow);
        std::vector<int> written;
        const auto wrote = [&] (int string, int fret) { written.push_back (t.highToLow[(size_t) string - 1] + fret); };

        // Every string alone, low to high, then all six struck together, then strummed down.
        song.addMeasure();
        const int frets[6] = { 0, 2, 1, 3, 0, 2 };   // strings 6 .. 1
        for (int k = 0; k < 6; ++k)
        {
            song.addBeat (8, { B::note (6 - k, frets[k]) });
            wrote (6 - k, frets[k]);
        }
        song.addBeat (4);   // a rest: the single notes end
        song.addMeasure();
        const std::array<int, 6> chord { 1, 0, 2, 3, 2, 0 };   // strings 1 .. 6
        song.addBeat (4, B::chord (chord));
        song.addBeat (4);
        song.addBeat (4, B::chord (chord)).effects.strokeDirection = 2;
        song.addBeat (4);
        for (int s = 1; s <= 6; ++s)
            wrote (s, chord[(size_t) s - 1]);
        for (int s = 1; s <= 6; ++s)
            wrote (s, chord[(size_t) s - 1]);

        auto heard = playThrough (p, song.finishAsLoad());
        std::sort (written.begin(), written.end());
        std::sort (heard.voices.begin(), heard.voices.end());
        std::sort (heard.echoedOn.begin(), heard.echoedOn.end());
        EXPECT_EQ (heard.voices, written);
        EXPECT_EQ (heard.echoedOn, written);
        // Each echoed note is let go under the number it was echoed with.
        for (const int n : heard.echoedOn)
            EXPECT_NE (std::find (heard.echoedOff.begin(), heard.echoedOff.end(), n), heard.echoedOff.end()) << n;
    }
}
