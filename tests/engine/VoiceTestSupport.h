#pragma once

// Synthetic samples and small instruments for the voice, audio module and configurator tests.

#include "SampleLibraryTestSupport.h"

#include "engine/CompactSampleFile.h"
#include "engine/Sample.h"
#include "tools/demosupport/SampleLibraryWriter.h"
#include "engine/VTSamplePool.h"
#include "vocabulary/CentsToRatioTable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vgk::test
{

using vgk::libtest::TemporaryFolder;
using vgk::libtest::memoryOptions;

/** One memory-mode Sample built from given frames (stored as 24-bit PCM, so values that are
    multiples of 2^-23 come back exactly). */
struct SyntheticSample
{
    SyntheticSample (const std::vector<float>& interleaved, int channels, int articulation = 98,
                     std::function<void (SampleZoneRecord&)> editRecord = {})
    {
        buildCentsTable();
        const auto frames = (std::int64_t) interleaved.size() / channels;
        library::CompactFileWriter writer ("Synthetic.vtc");
        const auto offset = writer.addStream (interleaved.data(), frames, channels, 3);
        writer.writeTo (folder.path());

        file = std::make_unique<CompactSampleFile> ("Synthetic", "Synthetic.vtc", folder.file ("Synthetic.vtc"));
        file->acquire();

        SampleZoneRecord record;
        record.groupId = articulation;
        record.rootNote = record.lowKey = record.highKey = 60;
        if (editRecord)
            editRecord (record);

        SampleBuildSettings settings;
        settings.streaming = false;
        sample = std::make_unique<Sample> (record, file.get(), offset, settings, nullptr);
        file->release();
    }

    Sample* get() const { return sample.get(); }

    TemporaryFolder folder;
    std::unique_ptr<CompactSampleFile> file;
    std::unique_ptr<Sample> sample;
};

/** A value on the 24-bit grid, distinct per frame and channel. */
inline float gridValue (std::int64_t frame, int channel)
{
    return (float) (((frame * 37 + channel * 11) % 2001) - 1000) / 1024.0f;
}

inline std::vector<float> gridFrames (std::int64_t frames, int channels)
{
    std::vector<float> data ((size_t) (frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[(size_t) (f * channels + c)] = gridValue (f, c);
    return data;
}

/** An instrument database with some groups (id: keys), one layer and one cycle per zone,
    each sample `frames` long of a constant 0.5 (mono), in one compact file. */
struct SmallGroups
{
    std::string dbName;
    std::vector<std::pair<int, std::vector<int>>> groups;
    std::int64_t frames = 8000;
    float level = 0.5f;

    std::string write (const std::string& folder) const
    {
        const std::string fileName = dbName + ".vtc";
        library::CompactFileWriter file (fileName);
        library::DatabaseWriter database (dbName);
        database.addCompactFile (fileName);

        const std::vector<float> pcm ((size_t) frames, level);
        int zone = 0, sampleId = 0;

        for (const auto& [id, keys] : groups)
        {
            const std::string groupName = "G" + std::to_string (id);
            database.addGroup (id, groupName);

            for (int key : keys)
            {
                database.addZone (++zone, id, key, 0);
                library::DatabaseWriter::SampleEntry entry;
                entry.sampleId = ++sampleId;
                entry.groupName = groupName;
                entry.rootNote = key;
                entry.velocityLayer = 0;
                entry.cycle = 1;
                entry.cycleGroupId = zone;
                entry.compactFileName = fileName;
                entry.offset = file.addStream (pcm.data(), frames, 1, 2);
                database.addSample (entry);
            }
        }

        file.writeTo (folder);
        database.writeTo (folder);
        return folder + "/" + dbName + "_DBConfig.cf";
    }
};

} // namespace vgk::test
