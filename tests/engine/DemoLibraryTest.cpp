#include "DemoLibraryFixture.h"
#include "SampleLibraryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vgk::test;
using namespace vgk::libtest;
using namespace vgk::demo;

namespace
{
    struct LoadedDemo
    {
        explicit LoadedDemo (bool streaming)
        {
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

    /** Fundamental frequency by autocorrelation over a window after the attack. */
    double fundamental (const Sample& sample, double lowest, double highest)
    {
        const int start = 2000, length = 3000;
        std::vector<double> x ((size_t) length);
        float l = 0, r = 0;
        for (int i = 0; i < length; ++i)
        {
            sample.readMemoryFrame (start + i, l, r);
            x[(size_t) i] = l;
        }

        int bestLag = 0;
        double best = -1.0e9;
        for (int lag = (int) (44100.0 / highest); lag <= (int) (44100.0 / lowest); ++lag)
        {
            double sum = 0.0;
            for (int i = 0; i + lag < length; ++i)
                sum += x[(size_t) i] * x[(size_t) (i + lag)];
            sum /= (double) (length - lag);
            if (sum > best) { best = sum; bestLag = lag; }
        }
        return 44100.0 / bestLag;
    }
}

TEST (DemoLibrary, EveryGroupTheEngineCanRequestResolves)
{
    LoadedDemo demo (true);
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
                    EXPECT_EQ (sample->getRecord().rootNote, key);
                    ++lookups;
                }
    }
    EXPECT_GT (lookups, 10000);
}

TEST (DemoLibrary, SustainsHaveTwoLayersAndThreeCyclesAndCoverEveryFormat)
{
    LoadedDemo demo (false);
    auto* sustain = demo.pool.findGroup (mainInstrumentName, 103);   // sixth string
    ASSERT_NE (sustain, nullptr);
    EXPECT_EQ (sustain->layerCountAt (40), 2);
    EXPECT_EQ (sustain->layerCountAt (60), 2);
    EXPECT_EQ (sustain->getZones().front()->size(), 3);

    bool mono16 = false, stereo16 = false, mono24 = false, stereo24 = false, loop1 = false, loop2 = false, cue = false;
    for (auto* group : demo.pool.allGroups())
        for (auto& zone : group->getZones())
            for (auto& sample : zone->getAlternates())
            {
                const bool sixteen = sample->getStream().is16Bit();
                const int channels = sample->getChannels();
                mono16 |= sixteen && channels == 1;
                stereo16 |= sixteen && channels == 2;
                mono24 |= ! sixteen && channels == 1;
                stereo24 |= ! sixteen && channels == 2;
                loop1 |= sample->getRecord().useLoop == 1;
                loop2 |= sample->getRecord().useLoop == 2;
                cue |= sample->getRecord().cueStart > 0;
            }
    EXPECT_TRUE (mono16 && stereo16 && mono24 && stereo24);
    EXPECT_TRUE (loop1 && loop2 && cue);
}

TEST (DemoLibrary, SustainSamplesArePlucksAtTheirPitchDecayingAndLouderWhenHarder)
{
    LoadedDemo demo (false);
    for (int key : { 40, 52, 64 })
    {
        const int id = key == 40 ? 103 : (key == 52 ? 101 : 98);
        auto* loud = demo.pool.findSample (mainInstrumentName, "Sustain" + std::to_string (id == 103 ? 6 : (id == 101 ? 4 : 1)), key, 0, 0);
        auto* soft = demo.pool.findSample (mainInstrumentName, "Sustain" + std::to_string (id == 103 ? 6 : (id == 101 ? 4 : 1)), key, 1, 0);
        ASSERT_NE (loud, nullptr) << key;
        ASSERT_NE (soft, nullptr) << key;

        const double expected = 440.0 * std::pow (2.0, (key - 69) / 12.0);
        const double measured = fundamental (*loud, expected * 0.7, expected * 1.4);
        EXPECT_NEAR (1200.0 * std::log2 (measured / expected), 0.0, 15.0) << "key " << key;

        auto energy = [] (const Sample& s, std::int64_t from, std::int64_t to)
        {
            double sum = 0.0;
            float l = 0, r = 0;
            for (auto f = from; f < to; ++f) { s.readMemoryFrame (f, l, r); sum += (double) l * l; }
            return sum;
        };
        const auto frames = loud->getFrameCount();
        EXPECT_GT (energy (*loud, 0, frames / 3), 2.0 * energy (*loud, 2 * frames / 3, frames)) << "decays, key " << key;
        EXPECT_GT (energy (*loud, 0, frames), 1.5 * energy (*soft, 0, frames)) << "velocity, key " << key;
    }
}

TEST (DemoLibrary, IsSmallDeterministicAndWritesTheSettings)
{
    TemporaryFolder a, b;
    DemoLibraryReport report;
    ASSERT_TRUE (generateDemoLibrary (a.path(), {}, &report));
    EXPECT_LT (report.totalBytes, 36u * 1024u * 1024u);
    EXPECT_EQ (report.groupCount, 104);
    ASSERT_TRUE (generateDemoLibrary (b.path()));
    for (const auto& name : report.files)
        EXPECT_TRUE (a.getFile().getChildFile (name).hasIdenticalContentTo (b.getFile().getChildFile (name))) << name;

    TemporaryFolder documents;
    const auto configs = documents.getFile().getChildFile ("Veltrane Sound/VGK/Configs");
    configs.createDirectory();
    writeText (configs.getChildFile ("VGK_info.xml").getFullPathName().toStdString(),
               "<PROPERTIES><VALUE name=\"Language\" val=\"French\"/><VALUE name=\"BufSize\" val=\"1\"/></PROPERTIES>");
    ASSERT_TRUE (writeDemoSettings (documents.path(), a.path(), 2048, true));

    auto info = juce::XmlDocument::parse (configs.getChildFile ("VGK_info.xml"));
    auto inst = juce::XmlDocument::parse (configs.getChildFile ("VGK_inst.xml"));
    ASSERT_TRUE (info != nullptr && inst != nullptr);
    std::map<juce::String, juce::String> values;
    for (auto* xml : { info.get(), inst.get() })
        for (auto* v : xml->getChildWithTagNameIterator ("VALUE"))
            values[v->getStringAttribute ("name")] = v->getStringAttribute ("val");
    EXPECT_EQ (values["Language"], "French");
    EXPECT_EQ (values["BufSize"], "2048");
    EXPECT_EQ (values["HasCmInst"], "1");
    EXPECT_EQ (values["InstDir"], juce::String (a.path()));
}
