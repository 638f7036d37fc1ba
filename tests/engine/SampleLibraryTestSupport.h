#pragma once

// Small hand-built sample libraries for the sample pool, stream and tuning tests.

#include "tools/demosupport/SampleLibraryWriter.h"
#include "engine/VTSamplePool.h"
#include "tests/support/UniqueTempFolder.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vgk::libtest
{

/** The library tests' scratch folder. */
class TemporaryFolder : public vgk::test::UniqueTempFolder
{
public:
    TemporaryFolder() : vgk::test::UniqueTempFolder ("vgk-library-test") {}
};

/** Frame f of a test ramp (channel c): distinct, exactly representable in 16 bits. */
inline float rampValue (std::int64_t frame, int channel)
{
    return (float) ((frame % 16000) - 8000 + channel * 3) / 32768.0f;
}

inline std::vector<float> ramp (std::int64_t frames, int channels)
{
    std::vector<float> data ((size_t) (frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[(size_t) (f * channels + c)] = rampValue (f, c);
    return data;
}

/** Writes a text file as it stands. */
inline void writeText (const std::string& path, const std::string& text)
{
    juce::File (juce::String (path)).replaceWithText (juce::String::fromUTF8 (text.c_str()), false, false, nullptr);
}

/** A database with one group (id, name), one zone per (key, layer) and `cycles` ramp
    samples per zone in one compact file "Data.vtc". */
struct SmallInstrument
{
    std::string dbName = "TestInst";
    int groupId = 98;
    std::string groupName = "Sustain";
    std::vector<int> keys { 60 };
    int layers = 1;
    int cycles = 3;
    std::int64_t frames = 2000;
    int channels = 1;
    int bytesPerSample = 2;
    std::int64_t cueStart = 0;   // every sample's cue point (0: none)

    /** Writes the compact file and the database into folder; returns the database path. */
    std::string write (const std::string& folder) const
    {
        library::CompactFileWriter file ("Data.vtc");
        library::DatabaseWriter database (dbName);
        database.addCompactFile ("Data.vtc");
        database.addGroup (groupId, groupName);

        int zone = 0, sampleId = 0;
        const auto pcm = ramp (frames, channels);
        for (int key : keys)
            for (int layer = 0; layer < layers; ++layer)
            {
                database.addZone (++zone, groupId, key, layer);
                for (int cycle = 1; cycle <= cycles; ++cycle)
                {
                    library::DatabaseWriter::SampleEntry entry;
                    entry.sampleId = ++sampleId;
                    entry.groupName = groupName;
                    entry.rootNote = key;
                    entry.velocityLayer = layer;
                    entry.cycle = cycle;
                    entry.cycleGroupId = zone;
                    entry.compactFileName = "Data.vtc";
                    entry.cueStart = cueStart;
                    entry.useCue = cueStart != 0 ? 1 : 0;
                    entry.offset = file.addStream (pcm.data(), frames, channels, bytesPerSample);
                    database.addSample (entry);
                }
            }

        file.writeTo (folder);
        database.writeTo (folder);
        return folder + "/" + dbName + "_DBConfig.cf";
    }
};

inline VTSampleLoadOptions memoryOptions (const std::string& folder)
{
    VTSampleLoadOptions options;
    options.streaming = false;
    options.instrumentFolder = folder;
    return options;
}

inline VTSampleLoadOptions streamingOptions (const std::string& folder)
{
    VTSampleLoadOptions options;
    options.streaming = true;
    options.instrumentFolder = folder;
    return options;
}

} // namespace vgk::libtest
