#pragma once

#include <cstdint>

class CompactSampleFile;
class SampleChunkCache;

/** The 32-byte header in front of every sample stream of a compact sample file
    (little-endian): the 18-byte magic "vtwvPleaseDontHack", channels (1 or 2), bytes per
    sample (2 or 3), a 64-bit frame count (not 0) and the tag "boom"; then the PCM frames,
    channels interleaved, signed little-endian integers. Streams carry no rate: 44100 Hz. */
struct SampleStreamHeader
{
    static constexpr int size = 32;
    static constexpr int magicLength = 18;
    static constexpr const char* magic = "vtwvPleaseDontHack";
    static constexpr const char* tag = "boom";

    int channels = 0;
    int bytesPerSample = 0;
    std::uint64_t frameCount = 0;

    /** Parses and checks 32 header bytes; false for any field outside the format. */
    bool parse (const unsigned char* bytes) noexcept;

    /** Writes the 32 header bytes. */
    void write (unsigned char* bytes) const noexcept;
};

/** Reads the PCM of one sample stream as interleaved floats, with the loop jump and the
    441-frame loop crossfade.

    Sizes from the file are trusted only as far as the file reaches: a stream whose header
    promises more frames than the file holds is cut to the frames present and marked
    truncated (reads past its end deliver nothing, and the caller zero-fills).

    Threads: opened on the loader thread; read on the loader thread and the disk thread.
    Reads go through positional file reads and scratch buffers each read leases for its own
    length (a few shared slots, never two reads in one), so two threads may read (different
    or the same) streams at once. Never on the audio thread: reading touches the disk, and a
    read may allocate scratch buffers (the first use of a slot, or a read beyond the slots).
*/
class SampleStream
{
public:
    static constexpr int crossfadeFrames = 441;
    static constexpr int stagingBytes = 262272;

    SampleStream() = default;

    /** Checks the header at byteOffset; see the class comment for truncation. With a
        read-ahead buffer, the header and up to aheadBytes - 32 bytes after it come in one
        read into it, and later reads of the stream take what they can from it until
        dropReadAhead (the loader's reads of the head; the buffer must live until then). */
    bool openAt (CompactSampleFile* file, std::uint64_t byteOffset, std::uint64_t skipFrames,
                 unsigned char* ahead = nullptr, std::size_t aheadBytes = 0);

    /** Forgets the read-ahead buffer; every later read goes to the file. Loader thread,
        before the stream is read anywhere else. */
    void dropReadAhead() noexcept { ahead = nullptr; aheadLength = 0; }

    /** Reads `count` frames from startFrame into out (count x channels floats), crossing the
        loop as the loop mode says. Returns the frame at which reading continues; `delivered`
        (optional) receives how many leading frames of out were written. */
    std::int64_t readFrames (float* out, std::int64_t startFrame, std::int64_t count,
                             int loopMode, std::int64_t loopStart, std::int64_t loopEnd,
                             bool allowLoop, std::int64_t* delivered = nullptr) const;

    /** readFrames of `count` frames into out, then of `tailCount` frames from where it
        continues into tail (when it delivered any), as two calls would; away from the loop's
        end and its crossfade both come from one positional read. `tailDelivered` receives
        the frames written to tail. With a chunk cache (the disk thread's), the bytes come
        through it. */
    std::int64_t readFramesWithTail (float* out, std::int64_t startFrame, std::int64_t count,
                                     float* tail, std::int64_t tailCount,
                                     int loopMode, std::int64_t loopStart, std::int64_t loopEnd,
                                     bool allowLoop, std::int64_t* delivered, std::int64_t* tailDelivered,
                                     SampleChunkCache* cache = nullptr) const;

    bool isOpen() const noexcept { return open; }
    bool isTruncated() const noexcept { return truncated; }
    bool is16Bit() const noexcept { return sixteenBit; }
    int getChannels() const noexcept { return channels; }
    int getBytesPerFrame() const noexcept { return bytesPerFrame; }
    std::int64_t getFrameCount() const noexcept { return static_cast<std::int64_t> (frameCount); }
    std::uint64_t getDeclaredFrameCount() const noexcept { return declaredFrameCount; }
    float getSampleRate() const noexcept { return sampleRate; }
    CompactSampleFile* getFile() const noexcept { return file; }
    std::uint64_t getBaseOffset() const noexcept { return baseOffset; }

    /** PCM conversion helpers (public for tests and the library writer). */
    static void convert16 (const unsigned char* in, float* out, std::size_t samples) noexcept;
    static void convert24 (const unsigned char* in, float* out, std::size_t samples) noexcept;

private:
    /** Raw PCM read ahead for one read: up to two stretches of the file (the block, and what
        the loop brings back), each from `first` for `frames` frames. */
    struct ReadWindow
    {
        struct Stretch
        {
            std::int64_t first = 0, frames = 0;
            const unsigned char* bytes = nullptr;
        };

        Stretch stretches[2];
        int count = 0;
    };

    /** What one read works with: its staging bytes, the crossfade's frames and the window
        (null: every read goes to the file). */
    struct ReadBuffers
    {
        unsigned char* staging = nullptr;
        float* fade = nullptr;
        const ReadWindow* window = nullptr;
        SampleChunkCache* cache = nullptr;
    };

    std::int64_t readFramesWith (float* out, std::int64_t startFrame, std::int64_t count,
                                 int loopMode, std::int64_t loopStart, std::int64_t loopEnd,
                                 bool allowLoop, std::int64_t* delivered, const ReadBuffers& buffers) const;
    std::int64_t readPlain (float* out, std::int64_t startFrame, std::int64_t count, const ReadBuffers& buffers) const;
    /** readPlain of count + secondCount frames, the first count into out, the rest into
        second; returns the frames delivered in all. */
    std::int64_t readPlainSplit (float* out, std::int64_t startFrame, std::int64_t count,
                                 float* second, std::int64_t secondCount, const ReadBuffers& buffers) const;
    void applyCrossfade (float* out, std::int64_t blockStart, std::int64_t blockFrames,
                         std::int64_t loopStart, std::int64_t loopEnd, const ReadBuffers& buffers) const;
    /** Reads frames [first, first + frames) raw into bytes; returns the frames read. */
    std::int64_t readRaw (std::int64_t first, std::int64_t frames, unsigned char* bytes, SampleChunkCache* cache) const;
    /** Where frame `frame` of the data lies, in bytes from baseOffset. */
    std::uint64_t relativeOffsetOf (std::int64_t frame) const noexcept
    {
        return dataOffset + (std::uint64_t) frame * (std::uint64_t) bytesPerFrame;
    }

    CompactSampleFile* file = nullptr;
    const unsigned char* ahead = nullptr;   // bytes from baseOffset on, while the loader reads
    std::uint64_t aheadLength = 0;
    std::uint64_t baseOffset = 0;
    std::uint64_t skipFrames = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t frameCount = 0;
    std::uint64_t declaredFrameCount = 0;
    int channels = 0;
    int bytesPerFrame = 0;
    float sampleRate = 44100.0f;
    bool sixteenBit = false;
    bool open = false;
    bool truncated = false;
};
