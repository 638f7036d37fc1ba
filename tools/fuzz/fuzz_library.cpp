// libFuzzer target for the sample library readers: the instrument database, the sample
// container (stream header, PCM, loops, cues, memory and streaming loads) and tuning files.
// The first input byte picks the reader; the rest is the file. Run: tools/fuzz/run.sh library.
#include "engine/CompactSampleFile.h"
#include "engine/Sample.h"
#include "engine/VTSamplePool.h"
#include "tools/demosupport/SampleLibraryWriter.h"

#include "FuzzSupport.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    // The static initialiser runs on the first call only, so Data.vtc is written once per process;
    // the files written for each input have other names and leave it intact.
    const std::string& workFolder()
    {
        static const std::string folder = []
        {
            const auto& dir = vgk::fuzz::workFolder();

            // A valid container for the database reader to find: three short streams.
            vgk::library::CompactFileWriter file ("Data.vtc");
            // 6000 floats cover the largest stream below, 3000 frames of two channels.
            std::vector<float> pcm (2 * 3000);
            // The cast to int must come before the subtraction, since size_t would wrap for
            // remainders below 100; i = 0 gives -100 / 128 = -0.78125.
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = (float) ((int) (i % 200) - 100) / 128.0f;
            file.addStream (pcm.data(), 3000, 1, 2);   // offset 0
            file.addStream (pcm.data(), 3000, 2, 3);   // offset 6032
            file.addStream (pcm.data(), 100, 1, 3);
            file.writeTo (dir.getFullPathName().toStdString());
            return dir.getFullPathName().toStdString();
        }();
        return folder;
    }

    void writeFile (const std::string& path, const uint8_t* data, size_t size)
    {
        juce::File (juce::String (path)).replaceWithData (data, size);
    }

    // Takes four bytes off the front, moving the caller's data and size along, and sign-extends
    // them, so FF FF FF FF gives -1. With fewer than four bytes left it returns 0 and consumes
    // nothing.
    std::int64_t take64 (const uint8_t*& data, size_t& size)
    {
        std::int64_t value = 0;
        if (size >= 4)
        {
            std::int32_t v;
            std::memcpy (&v, data, 4);
            value = v;
            data += 4;
            size -= 4;
        }
        return value;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // An empty input has no selector byte to read.
    if (size < 1)
        return 0;

    const auto& folder = workFolder();
    const int which = data[0] % 3;
    ++data;
    --size;

    if (which == 0)
    {
        const auto path = folder + "/F_DBConfig.cf";
        writeFile (path, data, size);
        // A fresh pool for each mode keeps the streaming load from seeing what the memory load
        // left.
        for (bool streaming : { false, true })
        {
            VTSampleLoadOptions options;
            options.streaming = streaming;
            options.instrumentFolder = folder;
            VTSamplePool pool;
            if (pool.loadInstrument (path, "F", 64, options) == 0)
            {
                int counter = 0;
                // Keys 0, 7, ... 126, with key % 3 varying the argument between 0 and 2.
                for (int key = 0; key < 128; key += 7)
                    pool.findZone ("F", 98, key, 100, { 100, 60 }, key % 3, counter, false, nullptr);
                pool.findSampleGroups ({ "F" });
                pool.releaseInstrument ("F");
            }
        }
    }
    else if (which == 1)
    {
        // Record fields from the front of the input, the container from the rest.
        SampleZoneRecord record;
        record.useLoop = size > 0 ? data[0] % 3 : 0;
        const bool streaming = size > 1 && (data[1] & 1) != 0;
        const bool purge = size > 1 && (data[1] & 2) != 0;
        // Ranges from 1 to 1021 and is never 0, which keeps buffer - 1 below a valid index.
        const int buffer = size > 2 ? 1 + data[2] * 4 : 64;
        const auto skip = size > 3 ? data[3] % 8 : 0;
        // With four bytes or fewer nothing remains: the three positions become 0 and the container
        // is written empty.
        if (size > 4) { data += 4; size -= 4; } else size = 0;
        // The order of these calls fixes the input layout: with all fields present, the container
        // starts at input byte 17 (1 selector, 4 option bytes, 3 * 4 position bytes).
        record.loopStart = take64 (data, size);
        record.loopEnd = take64 (data, size);
        record.cueStart = take64 (data, size);
        record.skipFrames = skip;

        const auto path = folder + "/S.vtc";
        writeFile (path, data, size);
        CompactSampleFile file ("F", "S.vtc", path);
        if (file.acquire())
        {
            Sample sample (record, &file, 0, { streaming, buffer, purge }, nullptr);
            if (sample.isOk() && sample.getFrameCount() > 0)
            {
                std::vector<float> block ((size_t) buffer * 2);
                float tail[4];
                std::int64_t next = 0;
                // Each read starts at the position the previous one returned.
                for (int i = 0; i < 8; ++i)
                    next = sample.readBlock (next, buffer, block.data(), tail, true);
                float l, r;
                sample.readFrameAt (buffer - 1, 0, l, r);
                // The frame count check above keeps this index from being -1.
                sample.readMemoryFrame (sample.getFrameCount() - 1, l, r);
            }
            file.release();
        }
    }
    else
    {
        const auto path = folder + "/T.F";
        writeFile (path, data, size);
        VTSamplePool pool;
        pool.loadTuning (path, "FCm");
    }

    return 0;
}
