/*
 * Checks how sample audio gets from a compact file into float frames, for samples held in memory
 * and for streamed ones. The helpers write a ramp to a small file, and the tests read it back
 * through SampleStream or through a Sample built on it; since the ramp's value depends on the
 * frame number, a wrong frame shows as a wrong value. Reads return the frame to go on from, which
 * has already jumped back if a loop was crossed. The file has to be acquired before a stream is
 * opened on it and stay open while samples read from it.
 */
#include "SampleLibraryTestSupport.h"

#include "engine/CompactSampleFile.h"
#include "engine/Sample.h"
#include "engine/SampleChunkCache.h"
#include "engine/SampleStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

using namespace vgk::libtest;

namespace
{
    // Makes a header alone, with no audio behind it, from whatever values it is given, so that
    // tests can write channel counts, widths and lengths that a proper stream would not have.
    std::vector<unsigned char> header (int channels, int width, std::uint64_t frames)
    {
        SampleStreamHeader h;
        h.channels = channels;
        h.bytesPerSample = width;
        h.frameCount = frames;
        std::vector<unsigned char> bytes (SampleStreamHeader::size);
        h.write (bytes.data());
        return bytes;
    }

    /** A compact file on disk holding the given bytes, acquired for the test's lifetime. */
    struct OpenFile
    {
        // The bytes have to be on disk before acquire opens the file. Each instance writes the
        // same name, so two must not be alive in one folder at a time; the loops below end one
        // before they make the next.
        explicit OpenFile (const TemporaryFolder& folder, const std::vector<unsigned char>& bytes)
            : file ("Db", "x.vtc", folder.file ("x.vtc"))
        {
            juce::File (juce::String (folder.file ("x.vtc"))).replaceWithData (bytes.data(), bytes.size());
            EXPECT_TRUE (file.acquire());
        }
        ~OpenFile() { file.release(); }
        CompactSampleFile file;
    };

    // Builds a file with a single stream, whose header starts at offset 0. That is why the tests
    // open their streams and samples at offset 0.
    std::vector<unsigned char> streamBytes (const std::vector<float>& pcm, std::int64_t frames, int channels, int width)
    {
        vgk::library::CompactFileWriter writer ("x.vtc");
        writer.addStream (pcm.data(), frames, channels, width);
        return writer.getBytes();
    }
}

TEST (SampleStream, RejectsDamagedHeaders)
{
    struct Case { const char* what; int channels; int width; std::uint64_t frames; int patchByte; unsigned char patch; bool opens; };
    const Case cases[] = {
        { "valid mono 16-bit", 1, 2, 10, -1, 0, true },
        { "valid stereo 24-bit", 2, 3, 10, -1, 0, true },
        { "magic off by one byte", 1, 2, 10, 5, 'X', false },
        { "zero channels", 0, 2, 10, -1, 0, false },
        { "three channels", 3, 2, 10, -1, 0, false },
        { "width 1", 1, 1, 10, -1, 0, false },
        { "width 4", 1, 4, 10, -1, 0, false },
        { "zero frames", 1, 2, 0, -1, 0, false },
        { "tag with a capital", 1, 2, 10, 28, 'B', false },
    };

    TemporaryFolder folder;
    for (const auto& c : cases)
    {
        auto bytes = header (c.channels, c.width, c.frames);
        // Adds 80 bytes of audio, enough for ten frames in any of the cases, so a refusal comes
        // from the header and not from missing data.
        bytes.resize (bytes.size() + 10 * 2 * 4, 0);
        if (c.patchByte >= 0)
            bytes[(size_t) c.patchByte] = c.patch;

        OpenFile file (folder, bytes);
        SampleStream stream;
        EXPECT_EQ (stream.openAt (&file.file, 0, 0), c.opens) << c.what;
    }
}

TEST (SampleStream, ConvertsBothWidthsToFullScaleFloats)
{
    // Samples are little-endian: 00 00 80 is the lowest 24-bit value, -8388608 / 8388608 = -1. The
    // bytes ff 7f are 32767, which over 32768 stays just below 1.
    const unsigned char negative24[] = { 0x00, 0x00, 0x80 };
    const unsigned char positive16[] = { 0xff, 0x7f };
    float out = 0.0f;

    SampleStream::convert24 (negative24, &out, 1);
    EXPECT_EQ (out, -1.0f);
    SampleStream::convert16 (positive16, &out, 1);
    EXPECT_EQ (out, 32767.0f / 32768.0f);
}

TEST (SampleStream, SkipFramesBeyondTheCountDoNotOpen)
{
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (100, 1), 100, 1, 2));

    SampleStream stream;
    EXPECT_FALSE (stream.openAt (&file.file, 0, 101));
    // Skipping exactly all 100 frames is allowed and leaves an open stream of no frames; one more
    // is refused.
    ASSERT_TRUE (stream.openAt (&file.file, 0, 100));
    EXPECT_EQ (stream.getFrameCount(), 0);

    float out[4] {};
    // The result is the next frame to read, not a count. Nothing was there to deliver, so the
    // position stays at 0.
    EXPECT_EQ (stream.readFrames (out, 0, 4, 0, 0, 0, false), 0);
}

TEST (SampleStream, TruncatedStreamIsCutToTheFramesPresentAndReadsSilenceBeyond)
{
    TemporaryFolder folder;
    auto bytes = streamBytes (ramp (1000, 2), 1000, 2, 3);
    // A frame is 2 channels * 3 bytes = 6 bytes, so the three extra bytes are half a frame, which
    // has to be dropped and not played.
    bytes.resize (SampleStreamHeader::size + 400 * 6 + 3);   // 400 whole frames and a half

    OpenFile file (folder, bytes);
    SampleZoneRecord record;
    const SampleBuildSettings memory { false, 256, false };
    Sample sample (record, &file.file, 0, memory, nullptr);

    ASSERT_TRUE (sample.isOk());
    EXPECT_TRUE (sample.isTruncated());
    // The header's own figure stays available beside the usable count, which follows from the
    // file's size.
    EXPECT_EQ (sample.getStream().getDeclaredFrameCount(), 1000u);
    EXPECT_EQ (sample.getFrameCount(), 400);

    float left = 1.0f, right = 1.0f;
    sample.readMemoryFrame (399, left, right);
    EXPECT_NEAR (left, rampValue (399, 0), 1.0e-6);
    sample.readMemoryFrame (400, left, right);
    EXPECT_EQ (left, 0.0f);

    // The buffers start at 1 so that the silence has to be written; a read that merely stopped
    // early would leave ones behind.
    std::vector<float> block (2 * 256, 1.0f);
    float tail[4] { 1, 1, 1, 1 };
    // From frame 300, 100 frames exist and the other 156 are silence. The next position is 400,
    // where the audio ended, and not 556.
    EXPECT_EQ (sample.readBlock (300, 256, block.data(), tail, false), 400);
    EXPECT_EQ (block[2 * 100], 0.0f);
    EXPECT_EQ (block[2 * 255 + 1], 0.0f);
    EXPECT_EQ (tail[0], 0.0f);
}

TEST (SampleStream, HugeDeclaredFrameCountAllocatesOnlyWhatTheFileHolds)
{
    TemporaryFolder folder;
    // The header claims about 1.15e18 frames, while 60 bytes follow, ten frames of 6 bytes. The
    // count has to be cut to the file before memory is requested, or the request itself would
    // fail.
    auto bytes = header (2, 3, 0x0fffffffffffffffULL);
    bytes.resize (bytes.size() + 6 * 10, 0);

    OpenFile file (folder, bytes);
    SampleZoneRecord record;
    Sample sample (record, &file.file, 0, { false, 256, false }, nullptr);
    ASSERT_TRUE (sample.isOk());
    EXPECT_EQ (sample.getFrameCount(), 10);
    EXPECT_EQ (sample.getDataFrames(), 10);
}

TEST (SampleStream, StreamingReadCrossesTheLoop)
{
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (8000, 1), 8000, 1, 2));
    SampleStream stream;
    ASSERT_TRUE (stream.openAt (&file.file, 0, 0));

    std::vector<float> out (512);
    std::int64_t delivered = 0;
    // The read takes 200 frames from 4800 to 4999, jumps to 1000 and takes the other 312, so it
    // goes on at 1312. Hence out[199] is the last frame before the jump and out[200] is frame
    // 1000.
    EXPECT_EQ (stream.readFrames (out.data(), 4800, 512, 1, 1000, 5000, true, &delivered), 1312);
    EXPECT_EQ (delivered, 512);
    EXPECT_NEAR (out[200], rampValue (1000, 0), 1.0e-6);
    EXPECT_NEAR (out[511], rampValue (1311, 0), 1.0e-6);

    // Frame 4999 is the last of the fade: 1/441 of itself and 440/441 of frame 999.
    const float expected = rampValue (4999, 0) * (1.0f / 441.0f) + rampValue (999, 0) * (440.0f / 441.0f);
    EXPECT_NEAR (out[199], expected, 1.0e-5);

    // Without loop crossing, loop mode 1 reads straight on.
    EXPECT_EQ (stream.readFrames (out.data(), 4800, 512, 1, 1000, 5000, false), 5312);
}

TEST (SampleStream, ABlockAndItsTailComeFromOneReadAndTheLoopsEndFromTwo)
{
    // What a refill reads: the block and the two frames after it, against what reading them
    // separately gives, and how many reads of the file it takes.
    struct Case { const char* what; int loopMode; std::int64_t loopStart, loopEnd, start; std::uint64_t maxReads; };
    // The read limits follow from where the frames lie. Across the loop's end at 5000, the block
    // needs 4800 to 4999, and also the fade's partners from 800 and the frames from 1000 on, which
    // adjoin: two ranges, two reads. With a loop of 4700 to 5000 everything lies close together
    // and one read must do.
    const Case cases[] = {
        { "no loop", 0, 0, 0, 2000, 1 },
        { "before the loop's crossfade", 1, 1000, 5000, 2000, 1 },
        { "into the crossfade", 1, 1000, 5000, 4300, 2 },
        { "across the loop's end", 1, 1000, 5000, 4800, 2 },
        { "across a short loop's end", 2, 4700, 5000, 4800, 1 },
        { "a loop starting near the file's start", 2, 100, 5000, 4800, 2 },
        { "the file's end", 0, 0, 0, 7800, 1 },
    };

    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (8000, 2), 8000, 2, 2));

    for (const auto& c : cases)
    {
        SampleZoneRecord record;
        record.useLoop = c.loopMode;
        record.loopStart = c.loopStart;
        record.loopEnd = c.loopEnd;
        Sample sample (record, &file.file, 0, { true, 512, false }, nullptr);
        ASSERT_TRUE (sample.isOk()) << c.what;

        // The loop is taken from the sample's own record, not from the one passed in, so that both
        // reads use the same values even if building the sample changed them.
        const auto& r = sample.getRecord();
        std::vector<float> expected (512 * 2, 0.0f), expectedTail (4, 0.0f);
        std::int64_t delivered = 0;
        const auto expectedNext = sample.getStream().readFrames (expected.data(), c.start, 512, r.useLoop, r.loopStart,
                                                                 r.loopEnd, true, &delivered);
        // When the block delivered nothing there is nothing to follow it, and the expected tail
        // stays silent.
        if (delivered > 0)
            sample.getStream().readFrames (expectedTail.data(), expectedNext, 2, r.useLoop, r.loopStart, r.loopEnd, true);

        // Filled with -1, so that a sample the read leaves unwritten cannot pass for silence.
        std::vector<float> out (512 * 2, -1.0f), tail (4, -1.0f);
        // Building the sample and making the reference also read the file, so the count starts
        // here.
        const auto readsBefore = file.file.getReadCount();
        EXPECT_EQ (sample.readBlock (c.start, 512, out.data(), tail.data(), true), expectedNext) << c.what;
        EXPECT_LE (file.file.getReadCount() - readsBefore, c.maxReads) << c.what;
        EXPECT_EQ (out, expected) << c.what;
        EXPECT_EQ (tail, expectedTail) << c.what;
    }
}

TEST (SampleStream, ThroughTheChunkCacheEveryWidthReadsWhatTheFileHolds)
{
    // The disk thread's reads take their bytes straight from the cache's 64 KB chunks, where
    // frames of three and six bytes lie across the chunks' edges; a small cache also makes
    // chunks leave and come back. Each read must equal the same read from the file.
    struct Width { int channels, bytes; };
    const Width widths[] = { { 1, 2 }, { 2, 2 }, { 1, 3 }, { 2, 3 } };
    // At six bytes per frame the stream spans about 6.4 chunks, more than the four the cache
    // holds.
    constexpr std::int64_t frames = 70001;

    for (const auto& w : widths)
    {
        SCOPED_TRACE (std::to_string (w.channels) + " channels of " + std::to_string (w.bytes) + " bytes");
        TemporaryFolder folder;
        OpenFile file (folder, streamBytes (ramp (frames, w.channels), frames, w.channels, w.bytes));
        SampleStream stream;
        ASSERT_TRUE (stream.openAt (&file.file, 0, 0));
        SampleChunkCache cache (4);

        // Leaving the header aside, 65536 / 6 = 10922.7 and 65536 / 3 = 21845.3, so the starts
        // near those frames put a chunk's edge inside a frame close to the block's beginning;
        // 43690 is near the second edge for three bytes. The last two starts run out of frames
        // after 700 and after 3.
        for (const std::int64_t start : { (std::int64_t) 0, (std::int64_t) 10917, (std::int64_t) 21845, (std::int64_t) 43690,
                                          (std::int64_t) 52000, frames - 700, frames - 3 })
        {
            SCOPED_TRACE (start);
            const std::int64_t count = 4096 + 7, tailCount = 2;
            // Both ways of reading start from the same filler value, so the comparison also covers
            // what they do with the part of the buffer beyond the stream's end.
            std::vector<float> expected ((size_t) (count * w.channels), -2.0f), expectedTail ((size_t) (tailCount * w.channels), -2.0f);
            std::int64_t delivered = 0, tailDelivered = 0;
            // The reference read passes no cache and so goes to the file directly.
            const auto next = stream.readFrames (expected.data(), start, count, 0, 0, 0, false, &delivered);
            std::int64_t expectedTailDelivered = 0;
            if (delivered > 0)
                stream.readFrames (expectedTail.data(), next, tailCount, 0, 0, 0, false, &expectedTailDelivered);

            std::vector<float> out (expected.size(), -2.0f), tail (expectedTail.size(), -2.0f);
            EXPECT_EQ (stream.readFramesWithTail (out.data(), start, count, tail.data(), tailCount, 0, 0, 0, false,
                                                  &delivered, &tailDelivered, &cache), next);
            EXPECT_EQ (out, expected);
            EXPECT_EQ (tailDelivered, expectedTailDelivered);
            EXPECT_EQ (tail, expectedTail);
        }
    }
}

TEST (SampleStream, ManyThreadsReadingAtOnceEachGetTheLoneReadsFrames)
{
    // More readers than the stream keeps shared scratch for, each crossing the loop (which
    // uses both scratch buffers), on threads that exit when done: a shared buffer would mix
    // frames of different reads, and any per-thread teardown runs as the threads end.
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (8000, 2), 8000, 2, 3));
    SampleStream stream;
    ASSERT_TRUE (stream.openAt (&file.file, 0, 0));

    constexpr int frames = 3000;
    std::vector<float> expected ((size_t) frames * 2);
    // Read alone, before any thread starts. It takes 1000 frames up to the loop's end and 2000
    // from frame 1000 on, so it goes on at frame 3000.
    const auto expectedNext = stream.readFrames (expected.data(), 4000, frames, 1, 1000, 5000, true);

    constexpr int readers = 12, rounds = 20;
    // Each thread writes to its own buffer and its own counter, so the test needs no lock, and the
    // counters are read only after the threads have been joined.
    std::vector<std::vector<float>> results (readers, std::vector<float> ((size_t) frames * 2));
    std::vector<int> mismatches (readers, 0);
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r)
        threads.emplace_back ([&, r]
        {
            for (int round = 0; round < rounds; ++round)
            {
                auto& out = results[(size_t) r];
                const auto next = stream.readFrames (out.data(), 4000, frames, 1, 1000, 5000, true);
                if (next != expectedNext || out != expected)
                    ++mismatches[(size_t) r];
            }
        });
    for (auto& t : threads)
        t.join();

    for (int r = 0; r < readers; ++r)
        EXPECT_EQ (mismatches[(size_t) r], 0) << "reader " << r;
}

TEST (SampleStream, MemorySampleFoldsTheLoopIntoItsData)
{
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (8000, 1), 8000, 1, 2));

    SampleZoneRecord record;
    record.useLoop = 1;
    record.loopStart = 1000;
    record.loopEnd = 5000;
    Sample sample (record, &file.file, 0, { false, 256, false }, nullptr);
    ASSERT_TRUE (sample.isOk());

    float left = 0, right = 0;
    // The fade takes the 441 frames before the loop's end, 4559 to 4999, so frame 4558 is the last
    // one left as recorded.
    sample.readMemoryFrame (4558, left, right);
    EXPECT_NEAR (left, rampValue (4558, 0), 1.0e-6);

    // At k = 0 the frame is still wholly its own; at k = 440 it is 1/441 of itself and 440/441 of
    // frame 999, which leads smoothly into frame 1000.
    for (int k : { 0, 220, 440 })
    {
        sample.readMemoryFrame (4559 + k, left, right);
        const float blended = rampValue (4559 + k, 0) * (441.0f - (float) k) / 441.0f + rampValue (559 + k, 0) * (float) k / 441.0f;
        EXPECT_NEAR (left, blended, 1.0e-5) << k;
    }

    // The places after the loop's end hold the loop again: 5000 has frame 1000, and 7999 has 1000
    // + 2999 = 3999. Playback can run past the end without jumping.
    sample.readMemoryFrame (5000, left, right);
    EXPECT_NEAR (left, rampValue (1000, 0), 1.0e-6);
    sample.readMemoryFrame (7999, left, right);
    EXPECT_NEAR (left, rampValue (3999, 0), 1.0e-6);
}

TEST (SampleStream, StreamingSampleKeepsHeadAndCueBlocks)
{
    struct Case { std::int64_t cue; int index; int count; std::int64_t headFrames; };
    // With blocks of 1024 frames, cues 1500 and 1600 both lie in block 1. The first is 476 frames
    // into it and keeps two blocks; the second is 576 frames in, with 448 left, and keeps a third.
    // The head is block 0 and counts in cueBlockCount, but not in getCueBlockCount.
    const Case cases[] = { { 0, 0, 1, 1024 }, { 1500, 1, 2, 2048 }, { 1600, 1, 3, 3072 } };

    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (8000, 2), 8000, 2, 2));

    for (const auto& c : cases)
    {
        SampleZoneRecord record;
        record.cueStart = c.cue;
        Sample sample (record, &file.file, 0, { true, 1024, false }, nullptr);
        ASSERT_TRUE (sample.isOk());
        EXPECT_EQ (sample.getRecord().cueBlockIndex, c.index) << c.cue;
        EXPECT_EQ (sample.getRecord().cueBlockCount, c.count) << c.cue;
        EXPECT_EQ (sample.getCueBlockCount(), c.count - 1) << c.cue;
        EXPECT_EQ (sample.getHeadFrames(), c.headFrames) << c.cue;
        EXPECT_EQ (sample.getState(), 0);

        float left = 0, right = 0;
        sample.readFrameAt (1023, 0, left, right);
        EXPECT_NEAR (right, rampValue (1023, 1), 1.0e-6);
        if (c.count > 1)
        {
            // The frame number counts from the start of the block: frame 5 of block 1 is stream
            // frame 1024 + 5 = 1029.
            sample.readFrameAt (5, 1, left, right);
            EXPECT_NEAR (left, rampValue (1029, 0), 1.0e-6);
        }
        // The tail holds the two frames after the head, 1024 and 1025, interleaved, so index 2 is
        // the left channel of the second one.
        EXPECT_NEAR (sample.getHeadTail()[2], rampValue (1025, 0), 1.0e-6);
    }
}

TEST (SampleStream, HeadAndCueBlocksAreSilentWhereTheStreamEnds)
{
    // A stream shorter than its head, and one whose cue block runs past its end (frames
    // 1024..2047 of a 1500-frame stream): the blocks hold the stream's frames and silence
    // after them, never what the memory held before.
    struct Case { std::int64_t frames; std::int64_t cue; int block; std::int64_t firstSilent; };
    const Case cases[] = { { 300, 0, 0, 300 }, { 1500, 1400, 1, 1500 - 1024 } };
    constexpr int bufferFrames = 1024;

    TemporaryFolder folder;
    for (const auto& c : cases)
    {
        OpenFile file (folder, streamBytes (ramp (c.frames, 2), c.frames, 2, 2));

        // Blocks of the size the sample takes, filled and freed, for the allocator to hand out again.
        for (int i = 0; i < 4; ++i)
        {
            std::unique_ptr<float[]> used (new float[2 * bufferFrames]);
            std::fill (used.get(), used.get() + 2 * bufferFrames, 7.0f);
            // Tells the compiler that the memory is read here; otherwise it could drop the fill,
            // since the block is freed right after it.
            asm volatile ("" : : "r"(used.get()) : "memory");
        }

        SampleZoneRecord record;
        record.cueStart = c.cue;
        Sample sample (record, &file.file, 0, { true, bufferFrames, false }, nullptr);
        ASSERT_TRUE (sample.isOk());
        ASSERT_EQ (sample.getCueBlockCount(), c.block);

        float left = 1.0f, right = 1.0f;
        sample.readFrameAt (c.firstSilent - 1, c.block, left, right);
        // The last frame present must still sound, so a block left wholly silent does not pass.
        EXPECT_NEAR (left, rampValue (c.firstSilent - 1 + c.block * bufferFrames, 0), 1.0e-6) << c.frames;

        int loud = 0;
        for (auto f = c.firstSilent; f < bufferFrames; ++f)
        {
            sample.readFrameAt (f, c.block, left, right);
            loud += (left != 0.0f || right != 0.0f) ? 1 : 0;
        }
        EXPECT_EQ (loud, 0) << c.frames;
    }
}

TEST (SampleStream, PurgeAtStartPreloadsNothingUntilAHeadIsCaptured)
{
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (4000, 1), 4000, 1, 2));

    SampleZoneRecord record;
    Sample sample (record, &file.file, 0, { true, 512, true }, nullptr);
    ASSERT_TRUE (sample.isOk());
    // The state is 1 while no head is held and 2 after one has been captured; a sample that loads
    // its head when it is built reports 0.
    EXPECT_EQ (sample.getState(), 1);
    EXPECT_EQ (sample.getHeadFrames(), 0);
    EXPECT_EQ (sample.getData(), nullptr);

    std::vector<float> block (512);
    float tail[2];
    const auto next = sample.readBlock (0, 512, block.data(), tail, true);
    // The block just read becomes the head, and the next position is passed along with it, so a
    // later start can play from memory as if the head had been preloaded.
    sample.captureHead (block.data(), 512, next);
    EXPECT_EQ (sample.getState(), 2);
    EXPECT_EQ (sample.getHeadFrames(), 512);
    float left = 0, right = 0;
    sample.readFrameAt (100, 0, left, right);
    EXPECT_NEAR (left, rampValue (100, 0), 1.0e-6);
}

namespace
{
    /** The process's resident anonymous memory (heap and private pages) in MiB. */
    double residentAnonMiB()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind ("RssAnon:", 0) == 0)
                return std::stod (line.substr (8)) / 1024.0;
        return -1.0;
    }
}

TEST (SampleStream, ReleasedHeadsGiveTheirMemoryBackToTheSystem)
{
    // 600 streaming heads of 4096 mono frames (about 9.4 MiB) read on a thread of their own,
    // as the loader reads them, and freed on this one, as a closing instance frees them: the
    // process's resident memory falls back by what they held, so the next instance's load
    // does not come on top of it.
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (6000, 1), 6000, 1, 2));

    std::vector<std::unique_ptr<Sample>> samples;
    // Taken once the file has been written and opened, so the difference below is close to what
    // the samples alone hold.
    const double before = residentAnonMiB();
    std::thread loader ([&]
    {
        SampleZoneRecord record;
        for (int i = 0; i < 600; ++i)
            samples.push_back (std::make_unique<Sample> (record, &file.file, 0, SampleBuildSettings { true, 4096, false }, nullptr));
    });
    loader.join();
    const double loaded = residentAnonMiB();
    ASSERT_GT (loaded - before, 8.0);

    // A quarter at most stays: what a sanitizer keeps for its own bookkeeping of the pages;
    // blocks the C library kept for reuse would leave nearly all of it.
    samples.clear();
    EXPECT_LT (residentAnonMiB() - before, 0.25 * (loaded - before)) << "loaded " << loaded - before << " MiB";
}

TEST (SampleStream, AStreamingSamplesHeadAndCueBlocksTakeOneMapping)
{
    // 16 KiB blocks come from the system's pages: the head and its two cue blocks are one
    // request to it, not one each (a library holds thousands of blocks).
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (40000, 1), 40000, 1, 2));

    SampleZoneRecord record;
    record.cueStart = 10000;
    const auto before = vgk::platform::ZeroedPages::mappingsMade();
    Sample sample (record, &file.file, 0, { true, 4096, false }, nullptr);
    ASSERT_TRUE (sample.isOk());
    ASSERT_EQ (sample.getCueBlockCount(), 2);
    // The cue lies in block 2 (10000 / 4096 = 2.4), so blocks 0 to 2 are kept, and all three have
    // to come out of one mapping.
    EXPECT_EQ (vgk::platform::ZeroedPages::mappingsMade() - before, 1u);

    float left = 0, right = 0;
    // Reads from the last of the three blocks, which shows that the single mapping reaches that
    // far and holds the right frames there.
    sample.readFrameAt (7, 2, left, right);
    EXPECT_NEAR (left, rampValue (2 * 4096 + 7, 0), 1.0e-6);
}

TEST (SampleStream, SampleMemoryIsCountedAndReturned)
{
    TemporaryFolder folder;
    OpenFile file (folder, streamBytes (ramp (1024 * 64, 2), 1024 * 64, 2, 2));
    const float before = Sample::sampleMemoryMB();
    {
        SampleZoneRecord record;
        Sample sample (record, &file.file, 0, { false, 256, false }, nullptr);
        // The file holds 16-bit samples, but memory holds floats: 65536 frames * 2 channels * 4
        // bytes = 0.5 MiB, twice the size on disk.
        EXPECT_NEAR (Sample::sampleMemoryMB() - before, 0.5f, 1.0e-4f);
    }
    EXPECT_NEAR (Sample::sampleMemoryMB(), before, 1.0e-4f);
}

TEST (CompactSampleFile, SharesOneHandleByCount)
{
    TemporaryFolder folder;
    // Three bytes are no valid stream, but opening the file does not look at its contents.
    OpenFile file (folder, { 1, 2, 3 });
    EXPECT_EQ (file.file.getOpenCount(), 1);
    EXPECT_TRUE (file.file.acquire());
    EXPECT_EQ (file.file.getOpenCount(), 2);
    file.file.release();
    // One of two holders has let go, so the handle stays open for the other, which OpenFile's
    // destructor releases.
    EXPECT_TRUE (file.file.isOpen());

    CompactSampleFile missing ("Db", "gone.vtc", folder.file ("gone.vtc"));
    EXPECT_FALSE (missing.acquire());
    // A failed acquire takes no share, and a release after it must not push the count below zero.
    missing.release();
    EXPECT_EQ (missing.getOpenCount(), 0);
}
