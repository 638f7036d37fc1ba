#include "engine/VTDSVoice.h"

#include "engine/VTDiskStreamer.h"
#include "engine/VoiceRunKernel.h"
#include "platform/PlatformTime.h"
#include "engine/VTInstrumentAPI.h"

#include <algorithm>
#include <chrono>

namespace
{
    std::atomic<std::uint64_t> underrunsOfProcess { 0 };
    std::atomic<std::uint64_t> offlineWaitTimeouts { 0 };

    inline void frameOf (const float* block, int channels, std::int64_t frame, float& left, float& right) noexcept
    {
        if (channels == 1)
            left = right = block[frame];
        else
        {
            left = block[2 * frame];
            right = block[2 * frame + 1];
        }
    }
}

std::uint64_t VTDSVoice::totalUnderruns() noexcept
{
    return underrunsOfProcess.load (std::memory_order_relaxed);
}

std::uint64_t VTDSVoice::totalOfflineWaitTimeouts() noexcept
{
    return offlineWaitTimeouts.load (std::memory_order_relaxed);
}

float VTDSVoice::bufferMegabytes (int frames) noexcept
{
    return (float) (2.0 * bufferChannels * (double) frames * sizeof (float) / (1024.0 * 1024.0));
}

int VTDSVoice::clampedBufferFrames (int frames) noexcept
{
    return frames < 1 ? defaultStreamBufferFrames : std::clamp (frames, minimumStreamBufferFrames, maximumStreamBufferFrames);
}

std::size_t VTDSVoice::bufferFloats (int frames) noexcept
{
    return 2 * (size_t) clampedBufferFrames (frames) * bufferChannels;
}

VTDSVoice::VTDSVoice (VTSamplerEngine* engine_, Listener* listener_, int frames, VTDiskStreamer* streamer_, float* storage)
    : VTVoice (engine_, listener_), streamer (streamer_)
{
    bufferFrames = clampedBufferFrames (frames);

    if (storage == nullptr)
    {
        bufferPages = vgk::platform::ZeroedPages (bufferFloats (bufferFrames));
        storage = bufferPages.data();
    }

    const auto floatsPerBuffer = (size_t) bufferFrames * bufferChannels;
    buffers[0] = storage;
    buffers[1] = storage + floatsPerBuffer;

    for (auto& tag : blockTag)
        tag.store (0);

    holdsSampleFile = true;

    if (engine != nullptr)
        engine->addStreamBufferMB (bufferMegabytes (bufferFrames));
}

VTDSVoice::~VTDSVoice()
{
    if (engine != nullptr)
        engine->addStreamBufferMB (-bufferMegabytes (bufferFrames));
}

// =========================================================================================
// Start and stop (audio thread)
// =========================================================================================

bool VTDSVoice::start (const SampleSlot& slot, const NoteSettings& newNote, const EnvelopeSettings& newEnvelope,
                       int newCompanion, int newLayer)
{
    if (! VTVoice::start (slot, newNote, newEnvelope, newCompanion, newLayer))
        return false;

    Sample& sample = *sampleSlot.sample;
    const auto& record = sample.getRecord();

    sampleChannels = sample.getChannels() == 1 ? 1 : 2;
    currentBlock = -1;
    currentReady = false;
    underrunCounted = false;
    wakeMark = INT64_MAX;
    readyInnerFrames = 0;
    headInnerFrames = 0;
    currentData = currentTail = nullptr;
    previousLeft = previousRight = 0.0f;
    head = nullptr;
    headLength = 0;
    cueCount = 0;
    cueFrames = sample.getStreamBufferFrames();
    lastPreloadTail = nullptr;
    wrapPosition = HUGE_VAL;
    memoryFallback = ! sample.isStreaming();
    diskUnresponsive = false;
    bool capture = false;

    if (memoryFallback)
    {
        // The whole sample is "preloaded"; the loop lies folded in the data and the voice
        // moves back by one loop once safely past the loop end (as a memory voice does).
        head = sample.getData();
        headLength = head != nullptr ? sample.getDataFrames() : 0;
        preloadFrames = headLength;
        sequenceOffset = note.startFrame;
        streamFileStart = 0;
        endBlock = 0;
        stopsAtEnd = true;

        const auto offset = std::clamp<std::int64_t> (note.startFrame, 0, headLength);
        const auto frames = headLength - offset;
        const auto loop = FoldedLoop::forRecord (record, offset, frames);
        wrapPosition = loop.wrapPosition;
        loopLength = loop.loopLength;
        loopStartPosition = loop.loopStartPosition;
        stopsAtEnd = ! loop.loops;
    }
    else
    {
        const int state = sample.getState();

        if (note.startInStream)
        {
            preloadFrames = 0;
            sequenceOffset = 0;
            streamFileStart = std::max<std::int64_t> (note.startFrame, 0);
        }
        else if (state == 1)
        {
            // Nothing preloaded: the stream starts at frame 0, and its first block becomes
            // the sample's head.
            preloadFrames = 0;
            sequenceOffset = note.startFrame;
            streamFileStart = 0;
            capture = true;
        }
        else
        {
            if (state == 2)
                sample.setState (3);

            head = sample.getData();
            headLength = head != nullptr ? sample.getDataFrames() : 0;
            cueCount = head != nullptr ? sample.getCueBlockCount() : 0;
            preloadFrames = headLength + (std::int64_t) cueCount * cueFrames;
            sequenceOffset = note.startFrame;
            streamFileStart = head != nullptr ? sample.getHeadFrames() : 0;
            lastPreloadTail = cueCount > 0 ? sample.getCueBlockTail (cueCount - 1) : sample.getHeadTail();
        }

        const bool loops = record.useLoop != 0 && (record.useLoop != 1 || streamFileStart <= record.loopEnd);
        const auto remaining = std::max<std::int64_t> (0, sample.getFrameCount() - streamFileStart);
        endBlock = loops ? INT64_MAX : (remaining + bufferFrames - 1) / bufferFrames;
        stopsAtEnd = ! loops;
    }

    headInnerFrames = head != nullptr && headLength >= 4 ? (std::uint64_t) (headLength - 3) : 0;
    note.streamStart = preloadFrames - sequenceOffset;
    blockStart = 0;
    blockEnd = preloadFrames;   // the stream takes over here

    const std::uint32_t gen = ++audioGeneration;
    const std::int64_t firstFrame = std::max<std::int64_t> ((std::int64_t) std::max (position, 0.0), 0) + sequenceOffset;
    const std::int64_t firstBlock = firstFrame >= preloadFrames ? (firstFrame - preloadFrames) / bufferFrames : 0;

    blockTag[0].store (0, std::memory_order_relaxed);
    blockTag[1].store (0, std::memory_order_relaxed);
    playBlock.store (firstBlock, std::memory_order_release);

    sampleSlot.currentBuffer = -1;

    // The note goes to the disk thread without a lock: the word first says "changing", then
    // the note's fields, then the word names the new note (playing), then the request.
    noteWord.store ((std::uint64_t) gen << 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    streamSample.store (&sample, std::memory_order_relaxed);
    streamFirstFrame.store (streamFileStart, std::memory_order_relaxed);
    streamCapture.store (capture, std::memory_order_relaxed);
    requestedBuffer.store (-1, std::memory_order_relaxed);

    if (! memoryFallback)
    {
        noteWord.store (((std::uint64_t) gen << 1) | 1u, std::memory_order_release);
        pendingRequests.store (1, std::memory_order_release);
    }

    if (memoryFallback)
        return true;

    // The first fill is asked for now and woken for when the preloaded data ahead falls
    // below what a block has left at its mark (half a buffer; offline an eighth), as every
    // later block is: a pass that runs before then, woken by another voice, serves it too.
    // With less than that ahead, the thread is woken now.
    const auto firstMark = preloadFrames - (bufferFrames - markFrames());
    if (firstFrame < firstMark)
        wakeMark = firstMark;
    else if (streamer != nullptr)
        streamer->wake();

    if (position >= 0.0 && firstFrame >= preloadFrames)
        enterBlock (firstBlock);

    return true;
}

void VTDSVoice::onStop() noexcept
{
    // The disk thread sees the note end at its next look at the word; a refill it is making
    // meanwhile is published under the old note's tag, which no later note accepts.
    noteWord.store ((std::uint64_t) audioGeneration << 1, std::memory_order_release);
}

// =========================================================================================
// Playing (audio thread)
// =========================================================================================

bool VTDSVoice::isBlockReady (std::int64_t block) const noexcept
{
    return block >= 0 && blockTag[block & 1].load (std::memory_order_acquire) == makeTag (audioGeneration, block);
}

bool VTDSVoice::pollReady() noexcept
{
    if (currentReady || currentBlock < 0)
        return currentReady;

    if (! isBlockReady (currentBlock))
        return false;

    const auto b = (size_t) (currentBlock & 1);
    currentData = buffers[b];
    currentTail = bufferTails[b];
    currentReady = true;
    readyInnerFrames = bufferFrames >= 4 ? (std::uint64_t) (bufferFrames - 3) : 0;
    return true;
}

void VTDSVoice::requestRefill (int buffer) noexcept
{
    requestedBuffer.store (buffer, std::memory_order_relaxed);
    pendingRequests.fetch_add (1, std::memory_order_release);

    if (streamer != nullptr)
        streamer->wake();
}

void VTDSVoice::savePreviousFrame (std::int64_t block) noexcept
{
    // The frame before the new block, kept before the buffer it lives in may be refilled.
    float left = 0.0f, right = 0.0f;

    if (block == 0 && preloadFrames > 0)
        preloadedFrame (preloadFrames - 1, left, right);
    else if (block == currentBlock + 1 && currentReady)
        frameOf (currentData, sampleChannels, bufferFrames - 1, left, right);

    previousLeft = left;
    previousRight = right;
}

void VTDSVoice::enterBlock (std::int64_t block) noexcept
{
    savePreviousFrame (block);

    const int leftBuffer = currentBlock >= 0 ? (int) (currentBlock & 1) : -1;

    currentBlock = block;
    blockStart = preloadFrames + block * bufferFrames;
    blockEnd = blockStart + bufferFrames;
    currentReady = false;
    readyInnerFrames = 0;
    underrunCounted = false;
    currentData = currentTail = nullptr;
    sampleSlot.currentBuffer = (int) (block & 1);

    // From here on the disk thread may refill the buffer just left.
    playBlock.store (block, std::memory_order_release);

    if (leftBuffer >= 0 && block + 1 < endBlock)
        postRefill (leftBuffer);

    if (! pollReady())
    {
        // Late: the thread is needed now, not at the mark.
        wakeAtMark (wakeMark);
        waitForBlockIfOffline();
    }
}

void VTDSVoice::postRefill (int buffer) noexcept
{
    requestedBuffer.store (buffer, std::memory_order_relaxed);
    pendingRequests.fetch_add (1, std::memory_order_release);
    wakeMark = blockStart + markFrames();
}

void VTDSVoice::wakeAtMark (std::int64_t q) noexcept
{
    if (q < wakeMark)
        return;

    // A pass that another voice woke may have served the request already: then there is
    // nothing to wake the thread for.
    wakeMark = INT64_MAX;
    if (streamer != nullptr && pendingRequests.load (std::memory_order_relaxed) > 0)
        streamer->wake();
}

int VTDSVoice::markFrames() const noexcept
{
    // In real time a refill has half a buffer's playing time to arrive, for a disk that is
    // slow to answer; offline a late block is only waited for, so the pass may come later
    // and take more voices' requests along.
    return rendersOffline() ? bufferFrames - bufferFrames / 8 : bufferFrames / 2;
}

bool VTDSVoice::rendersOffline() const noexcept
{
    if (engine == nullptr)
        return false;

    if (engine->waitForDisk)
        return true;

    auto* processor = engine->getProcessor();
    return processor != nullptr && processor->getSecondaryFlag();
}

bool VTDSVoice::stillPlaysThisNote() const noexcept
{
    return noteWord.load (std::memory_order_acquire) == (((std::uint64_t) audioGeneration << 1) | 1u);
}

void VTDSVoice::waitForBlockIfOffline() noexcept
{
    if (currentBlock >= endBlock || diskUnresponsive || ! rendersOffline())
        return;

    // Without a running disk thread nothing would ever arrive.
    if (streamer == nullptr || ! streamer->isThreadAlive())
        return;

    // Offline nobody listens in real time: wait for the data rather than drop it. The disk
    // thread signals every wake-up it has handled, so the wait ends as soon as the refill
    // is there. The limits keep a render from hanging when no thread serves this engine.
    using namespace std::chrono;
    auto& handled = streamer->getWakeUpsHandled();
    const auto started = vgk::platform::monotonicMicroseconds();
    auto last = started;
    std::uint64_t runningMicroseconds = 0;

    for (;;)
    {
        const auto seen = handled.current();

        if (pollReady())
            return;

        // A reset elsewhere stopped the note: nothing more will come for it.
        if (! stillPlaysThisNote() || ! streamer->isThreadAlive())
            break;

        streamer->wake();
        handled.waitForChange (seen, milliseconds (50));

        const auto now = vgk::platform::monotonicMicroseconds();
        if (! streamer->isPaused())
            runningMicroseconds += now - last;
        last = now;

        if (runningMicroseconds >= (std::uint64_t) offlineWaitLimitMilliseconds * 1000
            || now - started >= (std::uint64_t) offlineWaitPausedLimitMilliseconds * 1000)
        {
            offlineWaitTimeouts.fetch_add (1, std::memory_order_relaxed);
            break;
        }
    }

    // The disk thread does not serve this voice (its engine is not registered, or the thread
    // stays paused), or the note was stopped: the rest of it plays on without waiting again.
    diskUnresponsive = true;
}

void VTDSVoice::afterStepAtEdge() noexcept
{
    if (memoryFallback)
    {
        if (position >= wrapPosition)
            wrapBack();
        return;
    }

    if (position < 0.0)
        return;

    const auto q = (std::int64_t) position + sequenceOffset;
    if (q < blockEnd)
    {
        wakeAtMark (q);

        if (currentBlock >= 0 && ! currentReady && ! pollReady())
            waitForBlockIfOffline();
        return;
    }

    enterBlock ((q - preloadFrames) / bufferFrames);
}

void VTDSVoice::renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept
{
    // A run through the preloaded data is not cut at the first fill's mark (a cut there
    // would move where the runs split, and with it the last bit of a frame here and there):
    // the thread is woken as the block starts in which the voice reaches the mark, at most
    // one block early.
    if (currentBlock < 0 && wakeMark != INT64_MAX && ! memoryFallback)
    {
        const double reach = position + (double) n * increment;
        if (reach >= 0.0 && (std::int64_t) reach + sequenceOffset >= wakeMark)
            wakeAtMark (wakeMark);
    }

    renderBlockWith (*this, dry, send, n, companionMode);

    // The lines the next block starts on, asked for now: every other voice renders before
    // that block, time enough for them to come from the outer caches, where asked for as the
    // block starts, its loop would wait for the first of them. At small host blocks a voice
    // reads only a few lines a block, too few for the processor to see a stream in them.
    if (playing && currentReady && position >= 0.0)
    {
        const auto q = (std::int64_t) position + sequenceOffset;
        if (q >= blockStart && q < blockEnd)
            prefetchRun (q - blockStart);
    }
}

bool VTDSVoice::spanAtEdge (VoiceSpan& span) noexcept
{
    span.channels = sampleChannels;
    const auto q = (std::int64_t) position + sequenceOffset;   // the block path starts at position >= 0

    const auto holdFrames = [] (std::int64_t frames) { return frames >= 4 ? (std::uint64_t) (frames - 3) : 0; };

    if (memoryFallback)
    {
        if (head == nullptr)
            return false;

        span.base = head;
        span.shift = sequenceOffset;
        span.innerFrames = holdFrames (headLength);
        span.limit = wrapPosition;
        return true;
    }

    if (q >= preloadFrames)
    {
        // Once the block is there, only the voice's first line is read here.
        if (! currentReady && (currentBlock < 0 || ! pollReady()))
            return false;
        if (q < blockStart || q >= blockEnd)
            return false;

        wakeAtMark (q);
        spanInBlock (span, q);
        return true;
    }

    if (q < headLength)
    {
        span.base = head;
        span.shift = sequenceOffset;
        span.innerFrames = holdFrames (headLength);
        span.limit = (double) (headLength - sequenceOffset);
        return head != nullptr;
    }

    if (cueFrames <= 0 || (q - headLength) / cueFrames >= cueCount)
        return false;

    const auto index = (q - headLength) / cueFrames;

    const auto first = headLength + index * cueFrames;
    span.base = sampleSlot.sample->getCueBlock ((int) index);
    span.shift = sequenceOffset - first;
    span.innerFrames = holdFrames (cueFrames);
    span.limit = (double) (first + cueFrames - sequenceOffset);
    return true;
}

void VTDSVoice::wrapBack() noexcept
{
    position -= loopLength;

    if (position >= wrapPosition)
        position = loopStartPosition + std::fmod (position - loopStartPosition, loopLength);
}

void VTDSVoice::preloadedFrame (std::int64_t q, float& left, float& right) const noexcept
{
    if (q < headLength)
    {
        frameOf (head, sampleChannels, q, left, right);
        return;
    }

    const auto index = (q - headLength) / cueFrames;
    const auto column = q - headLength - index * cueFrames;

    if (index < cueCount)
        frameOf (sampleSlot.sample->getCueBlock ((int) index), sampleChannels, column, left, right);
    else
        left = right = 0.0f;
}

void VTDSVoice::frameAt (std::int64_t q, float& left, float& right) noexcept
{
    left = right = 0.0f;

    if (q < 0)
        return;

    if (q < preloadFrames)
    {
        preloadedFrame (q, left, right);
        return;
    }

    if (memoryFallback)
        return;

    const auto s = q - preloadFrames;
    const auto block = s / bufferFrames;
    const auto column = s - block * bufferFrames;

    if (block == currentBlock)
    {
        if (currentReady || pollReady())
            frameOf (currentData, sampleChannels, column, left, right);
    }
    else if (block == currentBlock + 1 && column < Sample::tailFrames)
    {
        // The look-ahead past a block's end comes with the block itself (its tail).
        const float* tail = currentBlock >= 0 ? (currentReady ? currentTail : nullptr) : lastPreloadTail;
        if (tail != nullptr)
            frameOf (tail, sampleChannels, column, left, right);
    }
    else if (block == currentBlock - 1 && column == bufferFrames - 1)
    {
        left = previousLeft;
        right = previousRight;
    }
}

void VTDSVoice::readAtEdge (float& left, float& right) noexcept
{
    const auto i = (std::int64_t) position;
    const double f = position - (double) i;
    const auto q = i + sequenceOffset;

    if (! memoryFallback && q >= preloadFrames && ! currentReady && ! pollReady())
    {
        // The block is late: silence, never what the buffer held before.
        left = right = 0.0f;

        if (currentBlock < endBlock)
        {
            if (! underrunCounted)
            {
                underrunCounted = true;
                underruns.fetch_add (1, std::memory_order_relaxed);
                underrunsOfProcess.fetch_add (1, std::memory_order_relaxed);
            }
            underrunFrames.fetch_add (1, std::memory_order_relaxed);
        }
        return;
    }

    if (f == 0.0 || std::abs (f) < 2.220446e-16)
    {
        frameAt (q, left, right);
        return;
    }

    // Fast path: all four frames inside one block in memory.
    const float* p = nullptr;

    if (q >= preloadFrames)
    {
        const auto column = q - blockStart;
        if (column >= 1 && column + 2 < bufferFrames)
            p = currentData + (column - 1) * sampleChannels;
    }
    else if (q >= 1 && q + 2 < headLength)
        p = head + (q - 1) * sampleChannels;

    const float z = (float) f - 0.5f;

    if (p != nullptr)
    {
        if (sampleChannels == 1)
            left = right = CubicInterpolator::cubic (p[0], p[1], p[2], p[3], z);
        else
        {
            left = CubicInterpolator::cubic (p[0], p[2], p[4], p[6], z);
            right = CubicInterpolator::cubic (p[1], p[3], p[5], p[7], z);
        }
        return;
    }

    float lm, rm, l0, r0, l1, r1, l2, r2;
    frameAt (q - 1, lm, rm);
    frameAt (q, l0, r0);
    frameAt (q + 1, l1, r1);
    frameAt (q + 2, l2, r2);

    left = CubicInterpolator::cubic (lm, l0, l1, l2, z);
    right = sampleChannels == 1 ? left : CubicInterpolator::cubic (rm, r0, r1, r2, z);
}

// =========================================================================================
// Refills (disk thread)
// =========================================================================================

std::int64_t VTDSVoice::frameAfter (const Sample& sample, std::int64_t frame, std::int64_t count) noexcept
{
    // Where a read of `count` frames from `frame` would continue, without reading.
    const auto frames = sample.getFrameCount();
    if (frame < 0 || frame >= frames || count <= 0)
        return frame;

    const auto& record = sample.getRecord();
    const int mode = record.useLoop;
    const bool pastLoopEnd = mode == 1 && record.loopEnd < frame;
    const bool loopUsable = mode != 0 && record.loopStart >= 0 && record.loopStart < record.loopEnd && record.loopEnd <= frames;

    if (loopUsable && record.loopEnd < frame + count && ! pastLoopEnd)
        return record.loopStart + count - std::clamp<std::int64_t> (record.loopEnd - frame, 0, count);

    const auto next = frame + std::min (count, frames - frame);
    if (loopUsable && mode == 1 && ! pastLoopEnd && next == record.loopEnd)
        return record.loopStart;

    return next;
}

std::int64_t VTDSVoice::refill (int buffer, Sample& sample, std::uint64_t word, std::int64_t block,
                                std::int64_t fileFrame, bool capture)
{
    const auto b = (size_t) buffer;
    blockTag[b].store (0, std::memory_order_release);

    const auto next = sample.readBlock (fileFrame, bufferFrames, buffers[b], bufferTails[b], true,
                                        streamer != nullptr ? &streamer->getChunkCache() : nullptr);

    // A note that ended or changed meanwhile gets nothing more. Were the tag published all
    // the same, it would name the old note, which the voice no longer accepts.
    if (noteWord.load (std::memory_order_acquire) != word)
        return -1;

    blockTag[b].store (makeTag ((std::uint32_t) (word >> 1), block), std::memory_order_release);
    nextBlock = block + 1;
    nextFileFrame = next;

    // Nothing was preloaded: the first block from frame 0 becomes the sample's head.
    if (capture && block == 0 && fileFrame == 0 && next >= fileFrame && sample.getState() == 1)
        sample.captureHead (buffers[b], bufferFrames, next);

    return next;
}

void VTDSVoice::serviceOwnRequest()
{
    // Every request is served by filling whatever the voice needs now. The requests are
    // taken before the note is read: a note started after this read posts a request of its
    // own, so none is lost.
    // A voice with nothing pending is only read: every pass looks at every voice, and a
    // store would take the line from the audio thread for nothing.
    if (pendingRequests.load (std::memory_order_relaxed) <= 0
        || pendingRequests.exchange (0, std::memory_order_acq_rel) <= 0)
        return;

    const auto word = noteWord.load (std::memory_order_acquire);
    if ((word & 1u) == 0)
        return;

    Sample* sample = streamSample.load (std::memory_order_relaxed);
    const auto firstFrame = streamFirstFrame.load (std::memory_order_relaxed);
    const bool capture = streamCapture.load (std::memory_order_relaxed);
    const int requested = requestedBuffer.load (std::memory_order_relaxed);

    // The fields belong to this note only if the word has not moved while they were read.
    std::atomic_thread_fence (std::memory_order_acquire);
    if (noteWord.load (std::memory_order_relaxed) != word || sample == nullptr || requested > 1)
        return;

    if (word != servedNote)
    {
        servedNote = word;
        nextBlock = 0;
        nextFileFrame = firstFrame;
    }

    // Fill up to the block after the one being played; never the buffer being played.
    const auto wanted = std::max<std::int64_t> (playBlock.load (std::memory_order_acquire), 0) + 1;
    std::int64_t block = nextBlock, fileFrame = nextFileFrame;

    while (block <= wanted)
    {
        if (block < wanted - 1)
        {
            // The voice has already passed this block (the disk was late): skip it.
            fileFrame = frameAfter (*sample, fileFrame, bufferFrames);
            ++block;
            continue;
        }

        const auto next = refill ((int) (block & 1), *sample, word, block, fileFrame, capture);
        if (next < 0)
            return;   // the note changed or ended meanwhile

        fileFrame = next;
        ++block;
    }

    // Skipped blocks move the stream on too.
    if (block > nextBlock)
    {
        nextBlock = block;
        nextFileFrame = fileFrame;
    }
}
