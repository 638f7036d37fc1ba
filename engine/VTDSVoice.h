#pragma once

#include "engine/CacheHint.h"
#include "engine/CubicInterpolator.h"
#include "engine/VTVoice.h"
#include "platform/ZeroedPages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

class VTDiskStreamer;

/** A voice that plays a sample from disk: the preloaded head and cue blocks first, then two
    stream buffers of B frames that the disk thread refills while the voice plays the other.

    The played frames form one sequence: the head (frames 0 .. its length - 1), the cue
    blocks after it, then stream block 0, 1, 2, ... of B frames each, which continue the file
    from the first frame that was not preloaded (across the loop). Block k lives in buffer
    k mod 2. With B = 1024 and a 1024-frame head, frames 0 .. 1023 come from the head,
    1024 .. 2047 from buffer 0, 2048 .. 3071 from buffer 1, and crossing 2048 asks for
    buffer 0 to be refilled with frames 3072 .. 4095. The request is counted at once, but
    the disk thread is woken for it only when the voice passes the block's mark (its middle,
    here 2560): a pass that runs before then, woken by another voice, serves it too, so the
    thread wakes far less often than voices cross blocks, whatever the host's block size.
    A note's first fill is woken for in the same way, when the preloaded data ahead falls
    below half a buffer (at once when less than that is preloaded); a block found late
    wakes the thread at once. The streamer coalesces the wakes into the pass already due.
    Offline (below) nothing plays late, so the mark lies an eighth of a buffer before the
    block's end instead of halfway (the first fill's, when an eighth of a buffer of the
    preloaded data is left): one pass then serves the requests of most of a block's length,
    and the thread wakes about half as often as in real time, still ahead of the voices.

    Every filled buffer carries a tag (note generation, block index) that the disk thread
    publishes after the data: the voice reads a buffer only when the tag names the block it
    needs for the note it plays. A refill that is late therefore plays silence (and counts an
    underrun), never the previous block or another note's data. In offline rendering (the
    engine's waitForDisk flag, or the processor's non-realtime flag) the voice instead waits
    for the block: it wakes the disk thread and sleeps until the thread has handled the
    wake-up, as often as it takes. A voice that no thread serves stops waiting after 10 s
    of a running (not paused) disk thread, or 120 s in all, and the rest of its note no
    longer waits.

    A sample loaded in memory mode (another instance loaded the instrument without streaming)
    plays from its data as a memory voice would.

    Threads: the audio thread starts, renders and stops the voice; it never touches the disk,
    takes no lock and never waits, except offline. The disk thread runs serviceOwnRequest.
    The two meet only through atomics: the audio thread publishes each note (its sample and
    first file frame) behind a note word and counts refill requests; the disk thread takes
    the requests, reads the note between two reads of the word, fills buffers and publishes
    each with its tag, and keeps the stream's progress to itself. Nothing allocates after
    construction.
*/
class VTDSVoice final : public VTVoice
{
public:
    static constexpr int defaultStreamBufferFrames = 4096;
    static constexpr int minimumStreamBufferFrames = 64;
    static constexpr int maximumStreamBufferFrames = 65536;
    static constexpr int bufferChannels = 2;
    /** How long an offline wait goes on while the disk thread runs without bringing the block,
        and how long in all (a paused thread resumes when a load ends). */
    static constexpr int offlineWaitLimitMilliseconds = 10000;
    static constexpr int offlineWaitPausedLimitMilliseconds = 120000;

    /** Offline waits that reached a limit, in this process (tests and diagnostics). */
    static std::uint64_t totalOfflineWaitTimeouts() noexcept;

    /** Message thread: two zeroed buffers of 2 x B floats, counted in the engine's
        streamBufferMB. B below 1 takes the default; B is kept within 64 .. 65536. Their
        memory becomes resident only when the voice first streams. `storage`, when given,
        holds bufferFloats (B) zeroed floats the voice uses for them instead of a mapping of
        its own; it must outlive the voice. */
    VTDSVoice (VTSamplerEngine* engine, Listener* listener, int streamBufferFrames, VTDiskStreamer* streamer,
               float* storage = nullptr);

    /** The B actually used for a requested B, and the floats of both buffers of one voice. */
    static int clampedBufferFrames (int streamBufferFrames) noexcept;
    static std::size_t bufferFloats (int streamBufferFrames) noexcept;
    ~VTDSVoice() override;

    bool start (const SampleSlot& slot, const NoteSettings& note, const EnvelopeSettings& envelope,
                int companion, int layer) override;

    bool renderSample (float& left, float& right) noexcept override
    {
        return renderSampleWith (*this, left, right);
    }

    /** Runs of frames through the voices' shared block path: a run stays inside the head,
        one cue block or the stream block being played, and the step that leaves it does
        what the frame path's step does (enter the next block, ask for a refill). */
    void renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept override;

    /** Disk thread: serves the voice's pending refill requests. */
    void serviceOwnRequest() override;

    /** Audio thread: asks for a refill (buffer 0 or 1, -1 both) and wakes the disk thread. */
    void requestRefill (int buffer) noexcept;

    // ---- frame source of the per-sample path (audio thread) ----------------------------

    /** position += increment; enters the next stream block when position crosses into it. */
    void advance() noexcept
    {
        position += increment;
        afterStep();
    }

    /** What follows a step: the next stream block, the wake-up at the mark, or the wait for
        a late block offline. A step that stays inside a block that is there, before the
        mark, does nothing and is decided here without a call. */
    void afterStep() noexcept
    {
        if (! memoryFallback && position >= 0.0)
        {
            const auto q = (std::int64_t) position + sequenceOffset;
            if (q < blockEnd && q < wakeMark && (currentReady || currentBlock < 0))
                return;
        }
        afterStepAtEdge();
    }

    /** The stretch of data in memory at `position`: the head, a cue block, or the stream
        block being played once it has arrived (false while it is late). A run inside the
        stream block that is there, before its mark (nearly every run of a streaming note),
        is decided here without a call. */
    VGK_BLOCK_PATH_INLINE bool spanAt (VoiceSpan& span) noexcept
    {
        if (currentReady)
        {
            const auto q = (std::int64_t) position + sequenceOffset;   // the block path starts at position >= 0
            if (q >= blockStart && q < blockEnd && q < wakeMark)
            {
                spanInBlock (span, q);
                return true;
            }
        }
        return spanAtEdge (span);
    }

    /** The frame at `position`, read or interpolated (4-point cubic). Between frames with
        all four neighbours inside the stream block being played (once it is there) or inside
        the head, it is interpolated here; every other frame goes to readAtEdge. */
    void readAt (float& left, float& right) noexcept
    {
        const auto i = (std::int64_t) position;
        const double f = position - (double) i;
        const auto q = i + sequenceOffset;

        if (f >= 2.220446e-16)
        {
            const float* p = nullptr;
            if ((std::uint64_t) (q - 1 - blockStart) < readyInnerFrames)
                p = currentData + (q - 1 - blockStart) * sampleChannels;
            else if ((std::uint64_t) (q - 1) < headInnerFrames)
                p = head + (q - 1) * sampleChannels;

            if (p != nullptr)
            {
                const float z = (float) f - 0.5f;
                if (sampleChannels == 1)
                    left = right = CubicInterpolator::cubic (p[0], p[1], p[2], p[3], z);
                else
                    CubicInterpolator::stereoFrame (p, z, left, right);
                return;
            }
        }

        readAtEdge (left, right);
    }

    // ---- inspection ---------------------------------------------------------------------

    int getStreamBufferFrames() const noexcept { return bufferFrames; }
    /** -1 while preloaded data plays, else the stream buffer being played. */
    int getCurrentBuffer() const noexcept { return currentBlock < 0 ? -1 : (int) (currentBlock & 1); }
    std::int64_t getCurrentBlock() const noexcept { return currentBlock; }
    /** Frames of the sequence that are preloaded (head and cue blocks). */
    std::int64_t getPreloadedFrames() const noexcept { return preloadFrames; }
    /** The position at which the stream buffers take over. */
    std::int64_t getStreamStart() const noexcept { return preloadFrames - sequenceOffset; }
    /** The first frame of the file that stream block 0 holds. */
    std::int64_t getStreamFileStart() const noexcept { return streamFileStart; }
    /** Whether stream block `block` of the current note is in its buffer. */
    bool isBlockReady (std::int64_t block) const noexcept;

    /** Refill requests not yet taken by the disk thread, and the buffer last asked for. */
    int getPendingRequests() const noexcept { return pendingRequests.load(); }
    int getRequestedBuffer() const noexcept { return requestedBuffer.load(); }
    /** The next frame of the file to stream (the disk thread's; read while it is idle). */
    std::int64_t getNextFileFrame() const noexcept { return nextFileFrame; }

    std::uint32_t getUnderruns() const noexcept { return underruns.load (std::memory_order_relaxed); }
    std::uint64_t getUnderrunFrames() const noexcept { return underrunFrames.load (std::memory_order_relaxed); }
    static std::uint64_t totalUnderruns() noexcept;

    /** Megabytes of the two stream buffers of one voice with B frames. */
    static float bufferMegabytes (int streamBufferFrames) noexcept;

protected:
    void onStop() noexcept override;

private:
    static std::uint64_t makeTag (std::uint32_t generation, std::int64_t block) noexcept
    {
        return ((std::uint64_t) generation << 32) | (std::uint32_t) (block + 1);
    }

    /** Asks for the lines of the stream block being played that a run from `column` (its
        first frame in the block) reads: the run about to start, or the voice's next block.
        Changes nothing the voice plays. */
    VGK_BLOCK_PATH_INLINE void prefetchRun (std::int64_t column) const noexcept
    {
        // Every voice reads a buffer of its own, a few lines per audio block, one voice after
        // another: hundreds of short streams that the processor's own prefetching loses track
        // of, where memory voices playing one sample at once share its lines. Asking for the
        // lines of the run together, before its loop reaches them one by one, lets their
        // fetches overlap. A run longer than this finds the rest coming as a stream it has
        // recognised.
        CacheHint::fetchRun (currentData + column * sampleChannels, sampleChannels);
    }

    /** The span of the stream block being played, for a run from sequence frame q inside it;
        a run stops at the mark, so the step out of it wakes the disk thread. */
    VGK_BLOCK_PATH_INLINE void spanInBlock (VoiceSpan& span, std::int64_t q) const noexcept
    {
        span.channels = sampleChannels;
        span.base = currentData;
        span.shift = sequenceOffset - blockStart;
        span.innerFrames = readyInnerFrames;
        span.limit = (double) (std::min (wakeMark, blockEnd) - sequenceOffset);
        prefetchRun (q - blockStart);
    }

    /** spanAt for every other run: the head, a cue block, a block just arrived or late, a
        run that reaches the mark, a sample played from memory. */
    bool spanAtEdge (VoiceSpan& span) noexcept;

    void afterStepAtEdge() noexcept;
    void readAtEdge (float& left, float& right) noexcept;
    void frameAt (std::int64_t q, float& left, float& right) noexcept;
    void preloadedFrame (std::int64_t q, float& left, float& right) const noexcept;
    void enterBlock (std::int64_t block) noexcept;
    /** Counts a refill request for `buffer` without waking the disk thread: the wake comes at
        the mark, halfway through the block being played, so that one pass serves what every
        voice asked for meanwhile. */
    void postRefill (int buffer) noexcept;
    void wakeAtMark (std::int64_t q) noexcept;
    void savePreviousFrame (std::int64_t block) noexcept;

    /** Disk thread: reads stream block `block` from fileFrame into `buffer` and publishes
        it if the note is still `gen`; returns the next file frame, or -1 when the note
        changed or ended meanwhile. */
    std::int64_t refill (int buffer, Sample& sample, std::uint64_t word, std::int64_t block,
                         std::int64_t fileFrame, bool capture);
    bool pollReady() noexcept;
    bool stillPlaysThisNote() const noexcept;
    void waitForBlockIfOffline() noexcept;
    bool rendersOffline() const noexcept;
    /** How far into a stream block its mark lies: half a buffer in real time, seven eighths
        offline. */
    int markFrames() const noexcept;
    void wrapBack() noexcept;
    static std::int64_t frameAfter (const Sample& sample, std::int64_t frame, std::int64_t count) noexcept;

    // Set at construction, read by both threads.
    VTDiskStreamer* streamer = nullptr;
    int bufferFrames = defaultStreamBufferFrames;   // B
    vgk::platform::ZeroedPages bufferPages;   // both buffers, without shared storage; resident once the voice first streams
    float* buffers[2] {};

    // The fields below are grouped by the thread that writes them, each group on cache lines
    // of its own: the disk thread's stores would otherwise keep taking the audio thread's
    // lines away from it (and back) on every pass.

    // Audio thread. The first line holds all that a run of the block path, a step and a
    // read between frames look at while the voice plays inside a block that is there (or
    // inside the head): one line per voice and audio block, as a memory voice's. What only
    // the edges of a block and the start of a note need follows on lines of its own.
    alignas (64) const float* currentData = nullptr;
    std::int64_t sequenceOffset = 0;     // sequence frame of position 0
    std::int64_t currentBlock = -1;
    std::int64_t blockStart = 0, blockEnd = 0;   // sequence frames of the block being played
    std::int64_t wakeMark = INT64_MAX;   // sequence frame at which a posted refill wakes the disk thread (none: max)
    // Frames q - 1 of the block being played (from blockStart; 0 until it is there) at which
    // all four frames of an interpolation lie inside it.
    std::uint64_t readyInnerFrames = 0;
    int sampleChannels = 2;
    bool currentReady = false;
    bool memoryFallback = false;         // the sample is in memory: it plays from its data

    alignas (64) std::uint32_t audioGeneration = 0;
    std::int64_t preloadFrames = 0;      // P
    std::int64_t streamFileStart = 0;
    const float* head = nullptr;
    std::int64_t headLength = 0;
    std::uint64_t headInnerFrames = 0;   // as readyInnerFrames, for the head
    int cueCount = 0;
    int cueFrames = 0;
    const float* lastPreloadTail = nullptr;
    std::int64_t endBlock = INT64_MAX;   // first stream block wholly past the data
    bool underrunCounted = false;
    bool diskUnresponsive = false;
    const float* currentTail = nullptr;
    float previousLeft = 0.0f, previousRight = 0.0f;

    // Memory-mode samples.
    double wrapPosition = HUGE_VAL;
    double loopLength = 0.0;
    double loopStartPosition = 0.0;

    std::atomic<std::uint32_t> underruns { 0 };
    std::atomic<std::uint64_t> underrunFrames { 0 };

    // The hand-over, written by the audio thread (the request count by both). The note word
    // is generation << 1, plus 1 while the note streams; the audio thread writes the word and
    // the note's fields, the disk thread reads them.
    alignas (64) std::atomic<std::uint64_t> noteWord { 0 };
    std::atomic<Sample*> streamSample { nullptr };
    std::atomic<std::int64_t> streamFirstFrame { 0 };
    std::atomic<bool> streamCapture { false };
    std::atomic<int> requestedBuffer { -1 };
    std::atomic<int> pendingRequests { 0 };
    std::atomic<std::int64_t> playBlock { 0 };

    // Disk thread: the tags and tails it publishes with each block, and the stream's progress
    // for the note it serves.
    alignas (64) std::atomic<std::uint64_t> blockTag[2];
    float bufferTails[2][Sample::tailFrames * bufferChannels] {};
    std::uint64_t servedNote = 0;
    std::int64_t nextBlock = 0;
    std::int64_t nextFileFrame = 0;
};
