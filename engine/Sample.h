#pragma once

#include "engine/SampleStream.h"
#include "engine/SampleZoneRecord.h"
#include "platform/PageArena.h"
#include "platform/ZeroedPages.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CompactSampleFile;

/** One block of sample data (a whole sample, a head or a cue block). Blocks of a few pages
    and more come straight from the system's pages and go back to it when freed: the C
    library keeps freed heap blocks for its own reuse (a thread's arena may keep them for
    good), so a host that closed one instance and opened another held both libraries' worth.
    Smaller blocks come from the heap, where a page each would be mostly waste. A block the
    loader carves from its arena shares the arena's mappings with the rest of the load and
    keeps the arena alive. Not zeroed: whoever takes a block writes all of it. */
class SampleBlock
{
public:
    static constexpr std::size_t smallestPagedBytes = 16384;

    SampleBlock() noexcept = default;
    explicit SampleBlock (std::size_t floats);
    SampleBlock (std::size_t floats, std::shared_ptr<vgk::platform::PageArena> arena);

    float* get() const noexcept
    {
        if (carved != nullptr)
            return carved;
        return pages.data() != nullptr ? pages.data() : heap.get();
    }

private:
    vgk::platform::ZeroedPages pages;
    std::unique_ptr<float[]> heap;
    std::shared_ptr<vgk::platform::PageArena> arena;
    float* carved = nullptr;
};

/** How the samples of one load are built (from the loading engine and the settings). */
struct SampleBuildSettings
{
    bool streaming = true;           // keep a head (and cue blocks) only; the rest is streamed
    int streamBufferFrames = 4096;   // B, frames per stream buffer, head and cue block
    bool purgeAtStart = false;       // streaming: preload nothing, capture the head on first play
};

/** What the samples of one load share on the loader thread: the arena their blocks are
    carved from (one instrument's heads in a few mappings, not one each), and the buffer
    through which each sample's header and first blocks come in one read.

    Threads: the loader's, for the length of one load; never shared between two loads. */
struct SampleLoadContext
{
    std::shared_ptr<vgk::platform::PageArena> arena = std::make_shared<vgk::platform::PageArena>();
    std::vector<unsigned char> firstRead;
    /** Bytes per frame the last stream had: the files of one instrument mostly hold one
        format, so the first read sizes itself for it (a wrong guess only costs a read). */
    int bytesPerFrameGuess = 2;
};

/** One recorded alternate (cycle) of a zone: its record, its stream in a compact file and the
    sample data held in memory (the whole sample in memory mode; the head and cue blocks in
    streaming mode). Every data block is followed in memory by nothing; its 2-frame
    look-ahead ("tail") is kept separately for the interpolator.

    Streaming states: 0 head preloaded; 1 nothing preloaded yet (purge at start); 2 head
    captured from a voice's first disk fill; 3 captured head played since.

    Threads: built and destroyed on the loader thread (or wherever the last instrument
    reference goes). The audio thread reads frames, the record, gain and tune (no lock, no
    allocation); `captureHead` runs on the disk thread and publishes the head before it
    moves the state to 2, so the audio thread reads the head only once the state says so.
    Tune and gain may change on the message thread while voices read them (atomics).
*/
class Sample
{
public:
    static constexpr int tailFrames = 2;

    /** Opens the stream and loads the data. `isOk` tells whether it worked. With a load
        context, the data blocks come from its arena and the stream's header and first
        blocks from one read. */
    Sample (const SampleZoneRecord& record, CompactSampleFile* file, std::uint64_t byteOffset,
            const SampleBuildSettings& settings, const float* groupGain,
            SampleLoadContext* context = nullptr);
    ~Sample();

    Sample (const Sample&) = delete;
    Sample& operator= (const Sample&) = delete;

    bool isOk() const noexcept { return ok; }
    bool isStreaming() const noexcept { return streaming; }
    bool isTruncated() const noexcept { return stream.isTruncated(); }
    const SampleZoneRecord& getRecord() const noexcept { return record; }
    const SampleStream& getStream() const noexcept { return stream; }
    int getChannels() const noexcept { return stream.getChannels(); }
    std::int64_t getFrameCount() const noexcept { return stream.getFrameCount(); }
    float getSampleRate() const noexcept { return stream.getSampleRate(); }
    int getStreamBufferFrames() const noexcept { return streamBufferFrames; }
    int getArticulationId() const noexcept { return record.groupId; }

    // ---- frame reading (audio thread) --------------------------------------------------

    /** One frame of a data block: mono gives its value to both sides. */
    static void readFrame (const float* block, int channels, std::int64_t frame, float& left, float& right) noexcept
    {
        if (channels == 1)
            left = right = block[frame];
        else
        {
            left = block[2 * frame];
            right = block[2 * frame + 1];
        }
    }

    /** Whole sample (memory mode) or head (streaming), channels x getDataFrames() floats. */
    const float* getData() const noexcept { return data.get(); }
    std::int64_t getDataFrames() const noexcept { return dataFrames; }
    const float* getHeadTail() const noexcept { return headTail; }

    /** Cue blocks held after the head: the record's cueBlockCount minus 1 (which counts the head). */
    int getCueBlockCount() const noexcept { return static_cast<int> (cueBlocks.size()); }
    const float* getCueBlock (int index) const noexcept { return cueBlocks[(size_t) index]; }
    const float* getCueBlockTail (int index) const noexcept { return cueBlockTails[(size_t) index].data(); }

    /** One frame of the head (blockIndex below 1) or of cue block blockIndex - 1; frames
        outside the block read as silence. */
    void readFrameAt (std::int64_t frame, int blockIndex, float& left, float& right) const noexcept;

    /** Frame of the whole sample in memory mode (silence outside the data). */
    void readMemoryFrame (std::int64_t frame, float& left, float& right) const noexcept
    {
        if (frame < 0 || frame >= dataFrames) { left = right = 0.0f; return; }
        readFrame (data.get(), getChannels(), frame, left, right);
    }

    // ---- streaming (disk thread, loader thread) ----------------------------------------

    /** Reads `count` frames from startFrame into out (count x channels floats) and the 2
        frames after them into tail (2 x channels floats); undelivered frames are zero.
        Returns the frame after the block (across the loop when allowed); with a chunk cache
        (the disk thread's) the bytes come through it. */
    std::int64_t readBlock (std::int64_t startFrame, int count, float* out, float* tail, bool allowLoop,
                            SampleChunkCache* cache = nullptr);

    /** Reads the head and cue blocks again (whatever purge-at-start says); headFrames kept. */
    void preloadStreaming();

    /** Memory mode: holds every frame (loop folded in as the loop crossfade says). */
    void loadAll();

    /** Keeps a voice's first disk fill as the head when nothing is preloaded (state 1). */
    void captureHead (const float* block, int frames, std::int64_t nextFrame);

    int getState() const noexcept { return state.load (std::memory_order_acquire); }
    void setState (int newState) noexcept { state.store (newState, std::memory_order_release); }
    std::int64_t getHeadFrames() const noexcept { return headFrames.load (std::memory_order_acquire); }
    std::int64_t getLastReadFrame() const noexcept { return lastReadFrame.load (std::memory_order_relaxed); }
    bool wasLoopDropped() const noexcept { return loopDropped; }
    bool wasCueDropped() const noexcept { return cueDropped; }

    /** Holds or releases the compact file for a voice (no-op when the stream is not open).
        Holding never opens the file (the loader keeps a streamed instrument's files open),
        so the audio thread may call both. */
    bool acquireFile() noexcept;
    void releaseFile();
    CompactSampleFile* getFile() const noexcept { return stream.isOpen() ? stream.getFile() : nullptr; }

    // ---- tuning (message thread writes, audio thread reads) ----------------------------

    float getGain() const noexcept { return gain.load (std::memory_order_relaxed); }
    void setGain (float newGain) noexcept;
    float getEffectiveGain() const noexcept { return effectiveGain.load (std::memory_order_relaxed); }
    void updateEffectiveGain() noexcept;
    float getGroupGain() const noexcept { return groupGain != nullptr ? *groupGain : 1.0f; }
    int getTune() const noexcept { return tune.load (std::memory_order_relaxed); }
    void setTune (int cents) noexcept { tune.store (cents, std::memory_order_relaxed); }
    int getSampleId() const noexcept { return sampleId.load (std::memory_order_relaxed); }
    void setSampleId (int id) noexcept { sampleId.store (id, std::memory_order_relaxed); }

    /** Megabytes of sample data held by every Sample of the process. */
    static float sampleMemoryMB() noexcept;

private:
    SampleBlock allocateBlock (std::int64_t frames);
    std::size_t firstReadBytes (int bytesPerFrame) const noexcept;
    void readStreamingBlocks();
    void validateRecord();

    SampleZoneRecord record;
    SampleStream stream;
    const float* groupGain = nullptr;
    SampleLoadContext* loading = nullptr;   // during the constructor only

    bool ok = false;
    bool streaming = false;
    int streamBufferFrames = 0;
    bool purgeAtStart = false;

    SampleBlock data;                  // streaming: the head, then the cue blocks
    std::int64_t dataFrames = 0;
    float headTail[2 * tailFrames] {};
    std::vector<float*> cueBlocks;     // in data, or in cueStorage
    std::vector<SampleBlock> cueStorage;
    std::vector<std::vector<float>> cueBlockTails;
    std::int64_t heldBytes = 0;

    std::atomic<std::int64_t> headFrames { 0 };
    std::atomic<std::int64_t> lastReadFrame { 0 };
    bool loopDropped = false;
    bool cueDropped = false;
    std::atomic<int> state { 0 };

    std::atomic<float> gain { 1.0f };
    std::atomic<float> effectiveGain { 1.0f };
    std::atomic<int> tune { 0 };
    std::atomic<int> sampleId { 0 };
};
