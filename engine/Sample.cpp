/*
 * Holds one recorded sample in memory, either whole or as a head plus cue blocks with the rest
 * read from disk later. The constructor opens the stream, corrects the record against the real
 * frame count and only then reads data, because the reads rely on the corrected loop, cue and
 * block values. Blocks come unzeroed, so what the file did not deliver is filled with silence.
 * Where nothing is preloaded, captureHead can later keep a block handed to it, and stores the
 * state last so that a reader who sees it also sees the data.
 */
#include "engine/Sample.h"

#include "engine/CompactSampleFile.h"

#include <algorithm>
#include <cstring>

namespace
{
    std::atomic<std::int64_t> sampleBytesHeld { 0 };
}

float Sample::sampleMemoryMB() noexcept
{
    return (float) ((double) sampleBytesHeld.load (std::memory_order_relaxed) / (1024.0 * 1024.0));
}

Sample::Sample (const SampleZoneRecord& source, CompactSampleFile* file, std::uint64_t byteOffset,
                const SampleBuildSettings& settings, const float* groupGain_, SampleLoadContext* context)
    : record (source),
      groupGain (groupGain_),
      loading (context),
      streaming (settings.streaming),
      streamBufferFrames (settings.streamBufferFrames),
      purgeAtStart (settings.purgeAtStart)
{
    gain.store (record.gain);
    tune.store (record.tune);
    sampleId.store (record.sampleId);
    updateEffectiveGain();

    // A negative skip would turn into a huge offset in the unsigned cast.
    const auto skip = (std::uint64_t) std::max<std::int64_t> (record.skipFrames, 0);
    bool opened = false;

    if (context != nullptr && streaming && ! purgeAtStart)
    {
        // The header and the head (and cue blocks) after it in one read.
        context->firstRead.resize (firstReadBytes (context->bytesPerFrameGuess));
        opened = stream.openAt (file, byteOffset, skip, context->firstRead.data(), context->firstRead.size());
    }
    else
        opened = stream.openAt (file, byteOffset, skip);

    if (opened)
    {
        validateRecord();

        if (! streaming)
            loadAll();
        else if (purgeAtStart)
        {
            state.store (1, std::memory_order_release);
            headFrames.store (0, std::memory_order_release);
        }
        else
            readStreamingBlocks();

        ok = true;
        if (context != nullptr)
            context->bytesPerFrameGuess = stream.getBytesPerFrame();
    }

    // The context's buffer belongs to the next sample: later reads go to the file.
    stream.dropReadAhead();
    // The context lasts only for the load; blocks allocated later, as in captureHead, must not
    // reach for its arena.
    loading = nullptr;
}

std::size_t Sample::firstReadBytes (int bytesPerFrame) const noexcept
{
    // What readStreamingBlocks reads first: from the skipped frames and the head's start,
    // the head, the cue blocks the cue point asks for at most, and the look-ahead. Values
    // from the database are held to a bound; frames past it are read from the file.
    static constexpr std::int64_t mostFrames = 1 << 18;
    const std::int64_t b = std::max (streamBufferFrames, 1);
    const auto bounded = [] (std::int64_t v) { return std::clamp<std::int64_t> (v, 0, mostFrames); };

    // With blocks of 4096 and a cue at 10000 this gives 10000 / 4096 + 1 = 3, one more than the 2
    // that readStreamingBlocks settles on; its rounding up can use the extra one. With no skip or
    // head offset, frames is then 4 x 4096 + 2 = 16386.
    const auto cueBlocksAtMost = record.cueStart > 0 ? bounded (record.cueStart) / b + 1 : 0;
    const auto frames = bounded (record.skipFrames) + bounded (record.headStartFrame)
                      + std::min (mostFrames, (1 + cueBlocksAtMost) * b) + tailFrames;
    return (std::size_t) SampleStreamHeader::size + (std::size_t) frames * (std::size_t) std::clamp (bytesPerFrame, 1, 6);
}

Sample::~Sample()
{
    sampleBytesHeld.fetch_sub (heldBytes, std::memory_order_relaxed);
}

void Sample::validateRecord()
{
    const auto frames = stream.getFrameCount();

    // Zero stands for unset here and in loopEnd below, which takes over lastFrame and so must come
    // after its correction.
    if (record.lastFrame == 0)
        record.lastFrame = frames - 1;
    if (record.lastFrame < 0 || record.lastFrame >= frames)
        record.lastFrame = frames - 1;

    if (record.loopEnd == 0)
        record.loopEnd = record.lastFrame;

    // Loop points come from the database: a loop that does not lie inside the stream is
    // dropped rather than followed outside the data.
    if (record.useLoop != 0)
    {
        const bool inside = record.loopStart >= 0 && record.loopStart < record.loopEnd && record.loopEnd <= frames;
        if (! inside || (record.useLoop != 1 && record.useLoop != 2))
        {
            record.useLoop = 0;
            loopDropped = true;
        }
    }

    if (record.cueStart < 0 || record.cueStart >= frames)
    {
        // A cue of 0 means none, so it is not reported as dropped when the stream is empty.
        cueDropped = record.cueStart != 0;
        record.cueStart = 0;
    }

    if (record.headStartFrame < 0 || record.headStartFrame >= std::max<std::int64_t> (frames, 1))
        record.headStartFrame = 0;

    // readStreamingBlocks divides the cue point by this value, so zero must not get through.
    if (streamBufferFrames < 1)
        streamBufferFrames = 1;
}

SampleBlock::SampleBlock (std::size_t floats)
{
    // 4096 mono frames are 16384 bytes and just reach the paged branch. A request for zero floats
    // still allocates one, since a null get() is read elsewhere as nothing allocated yet.
    if (floats * sizeof (float) >= smallestPagedBytes)
        pages = vgk::platform::ZeroedPages (floats);
    else
        heap.reset (new float[std::max<std::size_t> (floats, 1)]);
}

SampleBlock::SampleBlock (std::size_t floats, std::shared_ptr<vgk::platform::PageArena> from)
    : arena (std::move (from))
{
    carved = arena->take (std::max<std::size_t> (floats, 1));
}

SampleBlock Sample::allocateBlock (std::int64_t frames)
{
    // Every caller writes the whole block at once (what the file lacks as silence).
    const auto values = (size_t) std::max<std::int64_t> (frames, 0) * (size_t) std::max (getChannels(), 1);
    SampleBlock block = loading != nullptr ? SampleBlock (values, loading->arena) : SampleBlock (values);
    if (values == 0)
        block.get()[0] = 0.0f;
    const auto bytes = (std::int64_t) (values * sizeof (float));
    heldBytes += bytes;
    sampleBytesHeld.fetch_add (bytes, std::memory_order_relaxed);
    return block;
}

void Sample::loadAll()
{
    const auto frames = stream.getFrameCount();
    if (data.get() == nullptr)
    {
        data = allocateBlock (frames);
        dataFrames = frames;
    }

    std::int64_t delivered = 0;
    stream.readFrames (data.get(), 0, frames, record.useLoop, record.loopStart, record.loopEnd, true, &delivered);
    std::fill (data.get() + delivered * getChannels(), data.get() + frames * getChannels(), 0.0f);
}

std::int64_t Sample::readBlock (std::int64_t startFrame, int count, float* out, float* tail, bool allowLoop,
                               SampleChunkCache* cache)
{
    const int channels = getChannels();
    std::int64_t delivered = 0, tailDelivered = 0;
    std::int64_t next;

    // The block and the frames after it (what interpolation looks ahead to) in one read
    // where the loop allows.
    if (tail != nullptr)
        next = stream.readFramesWithTail (out, startFrame, count, tail, tailFrames, record.useLoop, record.loopStart,
                                          record.loopEnd, allowLoop, &delivered, &tailDelivered, cache);
    else
        next = stream.readFrames (out, startFrame, count, record.useLoop, record.loopStart,
                                  record.loopEnd, allowLoop, &delivered);

    std::fill (out + delivered * channels, out + (std::int64_t) count * channels, 0.0f);
    lastReadFrame.store (next, std::memory_order_relaxed);

    if (tail != nullptr)
        std::fill (tail + tailDelivered * channels, tail + tailFrames * channels, 0.0f);

    return next;
}

void Sample::readStreamingBlocks()
{
    const int blockFrames = streamBufferFrames;
    const bool allowLoop = record.useLoop != 1;
    const std::int64_t b = blockFrames;
    const auto floatsPerBlock = (size_t) blockFrames * (size_t) std::max (getChannels(), 1);

    std::int64_t cues = 0;
    if (record.cueStart != 0)
    {
        cues = record.cueStart / b;
        record.cueBlockIndex = (int) cues;

        // A cue late in its block gets the following block as well, if the stream goes on that
        // far. With b = 4096 and a cue at 11000, block 2 starts at 8192 and the remainder 2808
        // exceeds 2048, so a stream longer than 12288 frames gets 3 cue blocks; a cue at 10000
        // leaves 1808 and stays at 2. cueBlockIndex keeps the value from before this step.
        if (record.cueStart - b * cues > b / 2 && stream.getFrameCount() - b * cues > b)
            ++cues;
    }

    // The head and its cue blocks share one block: one request to the system per sample,
    // not one per block (a library holds thousands of blocks).
    if (data.get() == nullptr)
    {
        data = allocateBlock ((1 + cues) * b);
        // Only the head counts as dataFrames, although the allocation also holds the cue blocks
        // behind it; readFrameAt relies on this to stop at the head's end.
        dataFrames = blockFrames;
        for (std::int64_t i = 0; i < cues; ++i)
            cueBlocks.push_back (data.get() + (size_t) (1 + i) * floatsPerBlock);
    }
    else if ((std::int64_t) cueBlocks.size() < cues)
    {
        // A head captured from the disk came alone: the cue blocks get a block of their own.
        const auto missing = cues - (std::int64_t) cueBlocks.size();
        cueStorage.push_back (allocateBlock (missing * b));
        for (std::int64_t i = 0; i < missing; ++i)
            cueBlocks.push_back (cueStorage.back().get() + (size_t) i * floatsPerBlock);
    }

    while ((std::int64_t) cueBlockTails.size() < cues)
        cueBlockTails.emplace_back ((size_t) (tailFrames * getChannels()), 0.0f);

    // Each block begins where the previous one ended, so the blocks follow playing order: next
    // moves back when the read goes round an allowed loop.
    auto next = readBlock (record.headStartFrame, blockFrames, data.get(), headTail, allowLoop);
    record.cueBlockCount = (int) cues + 1;

    for (std::int64_t i = 0; i < cues; ++i)
        next = readBlock (next, blockFrames, cueBlocks[(size_t) i], cueBlockTails[(size_t) i].data(), allowLoop);

    headFrames.store (next, std::memory_order_release);
    state.store (0, std::memory_order_release);
}

void Sample::preloadStreaming()
{
    // readStreamingBlocks overwrites both values, setting state to 0, so they are saved and put
    // back: a sample in state 1 is still in state 1 afterwards, now with its data in memory.
    const auto keptHeadFrames = headFrames.load (std::memory_order_acquire);
    const auto keptState = state.load (std::memory_order_acquire);
    readStreamingBlocks();
    headFrames.store (keptHeadFrames, std::memory_order_release);
    state.store (keptState, std::memory_order_release);
}

void Sample::captureHead (const float* block, int frames, std::int64_t nextFrame)
{
    // Existing data is left in place, whether preloaded or captured before, since cueBlocks may
    // point into it and a voice may be reading it.
    if (data.get() != nullptr || headFrames.load (std::memory_order_acquire) != 0 || frames <= 0)
        return;

    auto head = allocateBlock (frames);
    std::memcpy (head.get(), block, (size_t) frames * (size_t) getChannels() * sizeof (float));

    std::int64_t delivered = 0;
    // The block holds only the head itself, so the look-ahead frames are read from the file at
    // nextFrame.
    stream.readFrames (headTail, nextFrame, tailFrames, record.useLoop, record.loopStart, record.loopEnd, true, &delivered);
    std::fill (headTail + delivered * getChannels(), headTail + tailFrames * getChannels(), 0.0f);

    // data, dataFrames and headTail are not atomic, so they must be complete before the release
    // store of state 2. A thread that reads 2 through getState then sees them whole.
    data = std::move (head);
    dataFrames = frames;
    headFrames.store (nextFrame, std::memory_order_release);
    state.store (2, std::memory_order_release);
}

void Sample::readFrameAt (std::int64_t frame, int blockIndex, float& left, float& right) const noexcept
{
    const float* block = nullptr;
    std::int64_t frames = 0;

    if (blockIndex < 1)
    {
        block = data.get();
        frames = dataFrames;
    }
    else if ((size_t) (blockIndex - 1) < cueBlocks.size())
    {
        block = cueBlocks[(size_t) (blockIndex - 1)];
        frames = streamBufferFrames;
    }

    // Before a head exists block is null, and the result is silence.
    if (block == nullptr || frame < 0 || frame >= frames)
    {
        left = right = 0.0f;
        return;
    }

    readFrame (block, getChannels(), frame, left, right);
}

bool Sample::acquireFile() noexcept
{
    auto* file = getFile();
    return file != nullptr && file->acquireIfOpen();
}

void Sample::releaseFile()
{
    if (auto* file = getFile())
        file->release();
}

void Sample::setGain (float newGain) noexcept
{
    gain.store (newGain, std::memory_order_relaxed);
    updateEffectiveGain();
}

void Sample::updateEffectiveGain() noexcept
{
    // The product is cached, so a change of the group's gain takes effect only when this is called
    // again. A gain of 0.5 in a group at 0.8 gives 0.4; without a group pointer the factor is 1.
    effectiveGain.store (gain.load (std::memory_order_relaxed) * getGroupGain(), std::memory_order_relaxed);
}
