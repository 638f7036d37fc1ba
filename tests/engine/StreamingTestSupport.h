#pragma once

// Samples and instruments for the disk-streaming tests: written to a private temporary
// folder, with frame values on the 24-bit grid so that they read back exactly.

#include "engine/CompactSampleFile.h"
#include "engine/Sample.h"
#include "tools/demosupport/SampleLibraryWriter.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTSamplePool.h"
#include "vocabulary/CentsToRatioTable.h"
#include "tests/support/UniqueTempFolder.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vgk::streamtest
{

/** The streaming tests' scratch folder. */
class ScratchFolder : public vgk::test::UniqueTempFolder
{
public:
    ScratchFolder() : vgk::test::UniqueTempFolder ("vgk-streaming-test") {}
};

/** Frame f, channel c: distinct for a long stretch and exact in 24 bits. */
inline float frameValue (std::int64_t frame, int channel)
{
    return (float) (((frame * 37 + channel * 11) % 4001) - 2000) / 4096.0f;
}

inline std::vector<float> frameValues (std::int64_t frames, int channels)
{
    std::vector<float> data ((size_t) (frames * channels));
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[(size_t) (f * channels + c)] = frameValue (f, c);
    return data;
}

/** One Sample in streaming mode (or memory mode) over frameValues, in its own file. */
struct StreamedSample
{
    StreamedSample (std::int64_t frames, int channels, int streamBufferFrames, bool purgeAtStart = false,
                    std::function<void (SampleZoneRecord&)> editRecord = {}, bool streaming = true)
    {
        buildCentsTable();
        const auto values = frameValues (frames, channels);
        vgk::library::CompactFileWriter writer ("Streamed.vtc");
        const auto offset = writer.addStream (values.data(), frames, channels, 3);
        writer.writeTo (folder.path());

        file = std::make_unique<CompactSampleFile> ("Streamed", "Streamed.vtc", folder.file ("Streamed.vtc"));
        file->acquire();

        SampleZoneRecord record;
        record.groupId = 81;
        record.rootNote = record.lowKey = record.highKey = 60;
        if (editRecord)
            editRecord (record);

        SampleBuildSettings settings;
        settings.streaming = streaming;
        settings.streamBufferFrames = streamBufferFrames;
        settings.purgeAtStart = purgeAtStart;
        sample = std::make_unique<Sample> (record, file.get(), offset, settings, nullptr);

        // As the pool does: a streamed sample's file stays open while the sample exists, so
        // voices only count themselves in; a memory sample's closes after the read.
        if (! streaming)
            file->release();
    }

    Sample* get() const { return sample.get(); }

    ScratchFolder folder;
    std::unique_ptr<CompactSampleFile> file;
    std::unique_ptr<Sample> sample;
};

/** An instrument database "name" with one group (articulation id) over a key range, one
    sample per key of `frames` frames of frameValues shifted by the key, in one file. */
inline std::string writeInstrument (const std::string& folder, const std::string& name, int articulation,
                                    int lowKey, int highKey, std::int64_t frames, int channels)
{
    const std::string fileName = name + ".vtc";
    vgk::library::CompactFileWriter file (fileName);
    vgk::library::DatabaseWriter database (name);
    database.addCompactFile (fileName);

    const std::string groupName = "G" + std::to_string (articulation);
    database.addGroup (articulation, groupName);

    int zone = 0;
    for (int key = lowKey; key <= highKey; ++key)
    {
        const auto values = frameValues (frames + key * 97, channels);
        database.addZone (++zone, articulation, key, 0);

        vgk::library::DatabaseWriter::SampleEntry entry;
        entry.sampleId = zone;
        entry.groupName = groupName;
        entry.rootNote = key;
        entry.velocityLayer = 0;
        entry.cycle = 1;
        entry.cycleGroupId = zone;
        entry.compactFileName = fileName;
        entry.offset = file.addStream (values.data() + key * 97 * channels, frames, channels, 3);
        database.addSample (entry);
    }

    file.writeTo (folder);
    database.writeTo (folder);
    return folder + "/" + name + "_DBConfig.cf";
}

inline VTSampleLoadOptions loadOptions (const std::string& folder, bool streaming, bool purgeAtStart = false)
{
    VTSampleLoadOptions options;
    options.streaming = streaming;
    options.purgeAtStart = purgeAtStart;
    options.instrumentFolder = folder;
    return options;
}

/** Engine voices that do nothing but run a refill function (a stand-in audio module). */
struct RefillOnlyVoices : VTEngineVoices
{
    std::function<void()> onRefill;
    std::atomic<int> refills { 0 };

    void renderFrame (VTMixFrame&, VTMixFrame&, bool) noexcept override {}
    void pruneFinishedVoices() noexcept override {}
    void handleGuitarEvent (const GuitarEvent&) noexcept override {}
    int getActiveVoiceCount() const noexcept override { return 0; }
    void releaseAllVoices() noexcept override {}
    void resetVoices() override {}
    void setVoiceCount (int) override {}
    void forEachActiveVoice (int, float, int, int, float) noexcept override {}

    void refillStreams() override
    {
        if (onRefill)
            onRefill();
        refills.fetch_add (1);
    }
};

} // namespace vgk::streamtest
