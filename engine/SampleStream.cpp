#include "engine/SampleStream.h"

#include "engine/CompactSampleFile.h"
#include "engine/SampleChunkCache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    /** Scratch space of one read: raw PCM before conversion and the frames that precede a
        loop start. */
    struct ReadScratch
    {
        std::vector<unsigned char> staging;
        std::vector<unsigned char> window;   // what a read near the loop's end reads ahead
        std::vector<float> crossfade;

        void ensureAllocated()
        {
            if (staging.empty())
            {
                staging.resize ((size_t) SampleStream::stagingBytes);
                window.resize ((size_t) SampleStream::stagingBytes);
                crossfade.resize ((size_t) SampleStream::crossfadeFrames * 2);
            }
        }
    };

    /** A few scratch slots that reads lease for their duration. A slot is taken with a
        compare-and-swap on its flag, so no two reads ever share one, and its buffers are
        allocated by the first read that takes it. The loader and the disk thread are the
        usual readers; when more read at once than there are slots, the extra read gets a
        scratch of its own for that read.

        Deliberately not thread-local: a thread-local with a destructor inside a loaded
        module is torn down by the C library at thread exit, after the module may be gone,
        and keeps the module from being unloaded. Slots live as long as the module and are
        freed when it is, which no read can outlast. */
    class ScratchPool
    {
    public:
        static constexpr int slotCount = 4;

        ReadScratch* acquire() noexcept
        {
            for (int i = 0; i < slotCount; ++i)
            {
                bool expected = false;
                if (! slots[i].busy.load (std::memory_order_relaxed)
                    && slots[i].busy.compare_exchange_strong (expected, true, std::memory_order_acquire,
                                                              std::memory_order_relaxed))
                    return &slots[i].scratch;
            }
            return nullptr;
        }

        void release (ReadScratch* scratch) noexcept
        {
            for (auto& slot : slots)
                if (&slot.scratch == scratch)
                    slot.busy.store (false, std::memory_order_release);
        }

    private:
        struct Slot
        {
            std::atomic<bool> busy { false };
            ReadScratch scratch;
        };

        Slot slots[slotCount];
    };

    /** Built as the module loads and destroyed as it unloads, after everything else: the
        loader and disk threads that read through it are stopped before then (see
        VTSamplePool::getInstance), even when the process exits under them. */
    ScratchPool scratchSlots;

    ScratchPool& scratchPool() noexcept
    {
        return scratchSlots;
    }

    /** Holds one scratch for the length of a read: a pool slot, or its own when all are taken. */
    class ScratchLease
    {
    public:
        ScratchLease() : pooled (scratchPool().acquire())
        {
            try
            {
                if (pooled == nullptr)
                    own = std::make_unique<ReadScratch>();
                get().ensureAllocated();
            }
            catch (...)
            {
                // Out of memory: hand the slot back so later reads still find it.
                if (pooled != nullptr)
                    scratchPool().release (pooled);
                throw;
            }
        }

        ~ScratchLease()
        {
            if (pooled != nullptr)
                scratchPool().release (pooled);
        }

        ScratchLease (const ScratchLease&) = delete;
        ScratchLease& operator= (const ScratchLease&) = delete;

        ReadScratch& get() noexcept { return pooled != nullptr ? *pooled : *own; }

    private:
        ReadScratch* pooled = nullptr;
        std::unique_ptr<ReadScratch> own;
    };

    std::uint64_t readLittleEndian64 (const unsigned char* bytes) noexcept
    {
        std::uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | bytes[i];
        return value;
    }
}

// ------------------------------------------------------------------------------------------

bool SampleStreamHeader::parse (const unsigned char* bytes) noexcept
{
    if (std::memcmp (bytes, magic, (size_t) magicLength) != 0)
        return false;

    channels = bytes[18];
    if (channels < 1 || channels > 2)
        return false;

    bytesPerSample = bytes[19];
    if (bytesPerSample != 2 && bytesPerSample != 3)
        return false;

    frameCount = readLittleEndian64 (bytes + 20);
    if (frameCount == 0)
        return false;

    return std::memcmp (bytes + 28, tag, 4) == 0;
}

void SampleStreamHeader::write (unsigned char* bytes) const noexcept
{
    std::memcpy (bytes, magic, (size_t) magicLength);
    bytes[18] = (unsigned char) channels;
    bytes[19] = (unsigned char) bytesPerSample;
    for (int i = 0; i < 8; ++i)
        bytes[20 + i] = (unsigned char) ((frameCount >> (8 * i)) & 0xff);
    std::memcpy (bytes + 28, tag, 4);
}

// ------------------------------------------------------------------------------------------

bool SampleStream::openAt (CompactSampleFile* compactFile, std::uint64_t byteOffset, std::uint64_t framesToSkip,
                           unsigned char* aheadBytes, std::size_t aheadCapacity)
{
    open = false;
    truncated = false;
    dropReadAhead();

    if (compactFile == nullptr || ! compactFile->isOpen())
        return false;

    file = compactFile;
    baseOffset = byteOffset;
    skipFrames = framesToSkip;

    unsigned char own[SampleStreamHeader::size];
    const bool readingAhead = aheadBytes != nullptr && aheadCapacity >= (std::size_t) SampleStreamHeader::size;
    unsigned char* bytes = readingAhead ? aheadBytes : own;
    const auto wanted = readingAhead ? aheadCapacity : sizeof (own);

    const auto got = compactFile->readAt (byteOffset, bytes, wanted);
    if (got < (std::size_t) SampleStreamHeader::size)
        return false;

    SampleStreamHeader header;
    if (! header.parse (bytes))
        return false;

    if (header.frameCount < framesToSkip)
        return false;

    channels = header.channels;
    sixteenBit = header.bytesPerSample == 2;
    bytesPerFrame = header.channels * header.bytesPerSample;
    declaredFrameCount = header.frameCount;

    // Trust the frame count only as far as the file reaches.
    const auto fileSize = compactFile->size();
    const auto dataStart = byteOffset + (std::uint64_t) SampleStreamHeader::size;
    const auto framesInFile = fileSize > dataStart ? (fileSize - dataStart) / (std::uint64_t) bytesPerFrame : 0;

    auto framesPresent = header.frameCount;
    if (framesPresent > framesInFile)
    {
        truncated = true;
        framesPresent = framesInFile;
    }

    if (framesToSkip <= framesPresent)
    {
        frameCount = framesPresent - framesToSkip;
        dataOffset = (std::uint64_t) SampleStreamHeader::size + framesToSkip * (std::uint64_t) bytesPerFrame;
    }
    else
    {
        frameCount = 0;
        dataOffset = (std::uint64_t) SampleStreamHeader::size;
    }

    if (readingAhead)
    {
        ahead = aheadBytes;
        aheadLength = got;
    }

    open = true;
    return true;
}

// Every streamed sample passes through here on the disk thread; with AVX2 the loop widens
// eight samples at a time where the baseline build widens four (the loader picks the build).
// The conversion and the scaling by a power of two are exact either way. Sanitizer builds
// take the baseline alone (the loader runs a clone's resolver before their runtime is there).
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void SampleStream::convert16 (const unsigned char* in, float* out, std::size_t samples) noexcept
{
    constexpr float scale = 1.0f / 32768.0f;
    // The files are little-endian, as are the machines this builds for; a whole-word load
    // lets the compiler widen eight samples at a time instead of assembling them from bytes.
    for (std::size_t i = 0; i < samples; ++i)
    {
       #if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::int16_t value;
        std::memcpy (&value, in + 2 * i, sizeof value);
       #else
        const auto value = (std::int16_t) (std::uint16_t) (in[2 * i] | (in[2 * i + 1] << 8));
       #endif
        out[i] = (float) value * scale;
    }
}

void SampleStream::convert24 (const unsigned char* in, float* out, std::size_t samples) noexcept
{
    constexpr float scale = 1.0f / 2147483648.0f;
    for (std::size_t i = 0; i < samples; ++i)
    {
        const auto bits = ((std::uint32_t) in[3 * i] << 8) | ((std::uint32_t) in[3 * i + 1] << 16)
                        | ((std::uint32_t) in[3 * i + 2] << 24);
        out[i] = (float) (std::int32_t) bits * scale;
    }
}

std::int64_t SampleStream::readPlain (float* out, std::int64_t startFrame, std::int64_t count,
                                      const ReadBuffers& buffers) const
{
    return readPlainSplit (out, startFrame, count, nullptr, 0, buffers);
}

std::int64_t SampleStream::readRaw (std::int64_t first, std::int64_t frames, unsigned char* bytes,
                                    SampleChunkCache* cache) const
{
    const auto relative = relativeOffsetOf (first);
    const auto length = (std::size_t) (frames * bytesPerFrame);

    // What the loader's first read brought in already, then the rest from the file.
    std::size_t copied = 0;
    if (ahead != nullptr && relative < aheadLength)
    {
        copied = (std::size_t) std::min<std::uint64_t> (length, aheadLength - relative);
        std::memcpy (bytes, ahead + relative, copied);
    }

    if (copied < length)
    {
        const auto at = baseOffset + relative + copied;
        copied += cache != nullptr ? cache->read (*file, at, bytes + copied, length - copied)
                                   : file->readAt (at, bytes + copied, length - copied);
    }

    return (std::int64_t) (copied / (std::size_t) bytesPerFrame);
}

std::int64_t SampleStream::readPlainSplit (float* out, std::int64_t startFrame, std::int64_t count,
                                           float* second, std::int64_t secondCount, const ReadBuffers& buffers) const
{
    if (! open || count <= 0 || startFrame < 0 || startFrame >= (std::int64_t) frameCount)
        return 0;

    const auto total = std::min (count + std::max<std::int64_t> (secondCount, 0), (std::int64_t) frameCount - startFrame);

    const std::int64_t framesPerChunk = stagingBytes / bytesPerFrame;
    std::int64_t done = 0;

    // Converts frames [from, from + frames) of the whole read, which sit in the staging
    // bytes, to wherever they belong: out below count, second from there on.
    const auto convertTo = [&] (const unsigned char* bytes, std::int64_t from, std::int64_t frames)
    {
        while (frames > 0)
        {
            const bool first = from < count;
            float* target = first ? out + from * channels : second + (from - count) * channels;
            const auto n = first ? std::min (frames, count - from) : frames;
            const auto samples = (std::size_t) (n * channels);

            if (sixteenBit)
                convert16 (bytes, target, samples);
            else
                convert24 (bytes, target, samples);

            bytes += n * bytesPerFrame;
            from += n;
            frames -= n;
        }
    };

    // Frames the window read ahead are taken from it.
    if (buffers.window != nullptr)
        for (int k = 0; k < buffers.window->count; ++k)
        {
            const auto& stretch = buffers.window->stretches[k];
            if (startFrame >= stretch.first && startFrame + total <= stretch.first + stretch.frames)
            {
                convertTo (stretch.bytes + (startFrame - stretch.first) * bytesPerFrame, 0, total);
                return total;
            }
        }

    auto* staging = buffers.staging;
    while (done < total)
    {
        const auto frames = std::min (framesPerChunk, total - done);

        // Frames that lie whole in one chunk of the cache (most of a voice's refills) are
        // converted from there, without the copy into the staging bytes.
        if (buffers.cache != nullptr)
        {
            const auto relative = relativeOffsetOf (startFrame + done);
            const auto length = (std::size_t) (frames * bytesPerFrame);
            if (relative >= aheadLength
                && buffers.cache->useInPlace (*file, baseOffset + relative, length,
                                              [&] (const unsigned char* bytes) { convertTo (bytes, done, frames); }))
            {
                done += frames;
                continue;
            }
        }

        const auto framesRead = readRaw (startFrame + done, frames, staging, buffers.cache);

        convertTo (staging, done, framesRead);

        done += framesRead;
        if (framesRead < frames)
            break;
    }

    return done;
}

void SampleStream::applyCrossfade (float* out, std::int64_t blockStart, std::int64_t blockFrames,
                                   std::int64_t loopStart, std::int64_t loopEnd, const ReadBuffers& buffers) const
{
    float* fade = buffers.fade;
    // Loop points near the start shorten the fade to the frames that exist before them.
    const auto length = std::min<std::int64_t> ({ (std::int64_t) crossfadeFrames, loopStart, loopEnd });
    if (length <= 0 || blockFrames <= 0)
        return;

    const auto fadeBegin = loopEnd - length;
    const auto first = std::max (blockStart, fadeBegin);
    const auto last = std::min (blockStart + blockFrames, loopEnd);
    if (first >= last)
        return;

    std::fill (fade, fade + (size_t) crossfadeFrames * 2, 0.0f);
    readPlain (fade, loopStart - length, length, buffers);

    const auto lengthF = (float) length;
    for (auto frame = first; frame < last; ++frame)
    {
        const auto k = frame - fadeBegin;
        const float keep = (float) (length - k) / lengthF;
        const float take = (float) k / lengthF;
        float* target = out + (frame - blockStart) * channels;
        for (int c = 0; c < channels; ++c)
            target[c] = target[c] * keep + fade[(size_t) (k * channels + c)] * take;
    }
}

std::int64_t SampleStream::readFrames (float* out, std::int64_t startFrame, std::int64_t count,
                                       int loopMode, std::int64_t loopStart, std::int64_t loopEnd,
                                       bool allowLoop, std::int64_t* delivered) const
{
    if (delivered != nullptr)
        *delivered = 0;

    if (! open || count <= 0 || startFrame < 0 || startFrame >= (std::int64_t) frameCount)
        return startFrame;

    ScratchLease lease;
    const ReadBuffers buffers { lease.get().staging.data(), lease.get().crossfade.data(), nullptr };
    return readFramesWith (out, startFrame, count, loopMode, loopStart, loopEnd, allowLoop, delivered, buffers);
}

std::int64_t SampleStream::readFramesWith (float* out, std::int64_t startFrame, std::int64_t count,
                                           int loopMode, std::int64_t loopStart, std::int64_t loopEnd,
                                           bool allowLoop, std::int64_t* delivered, const ReadBuffers& buffers) const
{
    if (delivered != nullptr)
        *delivered = 0;

    const auto frames = (std::int64_t) frameCount;
    if (! open || count <= 0 || startFrame < 0 || startFrame >= frames)
        return startFrame;

    const bool pastLoopEnd = loopMode == 1 && loopEnd < startFrame;
    const bool loopUsable = loopMode != 0 && loopStart >= 0 && loopStart < loopEnd && loopEnd <= frames;

    if (loopUsable && loopEnd < startFrame + count && (loopMode != 1 || allowLoop) && ! pastLoopEnd)
    {
        const auto first = std::clamp<std::int64_t> (loopEnd - startFrame, 0, count);
        const auto got = readPlain (out, startFrame, first, buffers);
        applyCrossfade (out, startFrame, got, loopStart, loopEnd, buffers);

        if (got < first)
            std::fill (out + got * channels, out + first * channels, 0.0f);

        const auto rest = count - first;
        const auto gotAfterLoop = readPlain (out + first * channels, loopStart, rest, buffers);

        if (delivered != nullptr)
            *delivered = got < first ? got : first + gotAfterLoop;

        return loopStart + rest;
    }

    const auto got = readPlain (out, startFrame, std::min (count, frames - startFrame), buffers);
    const auto next = startFrame + got;

    if (delivered != nullptr)
        *delivered = got;

    if (loopUsable && loopMode == 1 && allowLoop && ! pastLoopEnd && loopEnd - crossfadeFrames < next)
    {
        applyCrossfade (out, startFrame, got, loopStart, loopEnd, buffers);
        if (next == loopEnd)
            return loopStart;
    }

    return next;
}

std::int64_t SampleStream::readFramesWithTail (float* out, std::int64_t startFrame, std::int64_t count,
                                               float* tail, std::int64_t tailCount,
                                               int loopMode, std::int64_t loopStart, std::int64_t loopEnd,
                                               bool allowLoop, std::int64_t* delivered, std::int64_t* tailDelivered,
                                               SampleChunkCache* cache) const
{
    *delivered = 0;
    *tailDelivered = 0;

    const auto frames = (std::int64_t) frameCount;
    if (! open || count <= 0 || startFrame < 0 || startFrame >= frames)
        return startFrame;

    // The loop is out of play for both reads when it is unusable, when a loop that ends at
    // the release is not followed (or was passed), or when both reads end before its
    // crossfade begins; then they are one stretch of the file.
    const bool loopUsable = loopMode != 0 && loopStart >= 0 && loopStart < loopEnd && loopEnd <= frames;
    const bool loopIgnored = ! loopUsable || (loopMode == 1 && (! allowLoop || loopEnd < startFrame));
    const bool beforeFade = startFrame + count + std::max<std::int64_t> (tailCount, 0) < loopEnd - crossfadeFrames;

    ScratchLease lease;
    ReadBuffers buffers { lease.get().staging.data(), lease.get().crossfade.data(), nullptr, cache };

    if (! loopIgnored && ! beforeFade)
    {
        // Near the loop's end the reads are the block up to the loop end, the frames before
        // the loop start (the crossfade), the frames after it and the tail: two stretches
        // of the file at most, read ahead once each (one, where they meet).
        ReadWindow window;
        const auto extra = std::max<std::int64_t> (tailCount, 0);
        std::int64_t firsts[2] = { startFrame, std::max<std::int64_t> (0, loopStart - crossfadeFrames) };
        std::int64_t ends[2] = { std::min (frames, startFrame + count + extra), std::min (frames, loopStart + count + extra) };
        int stretches = 2;

        if (firsts[0] <= ends[1] && firsts[1] <= ends[0])
        {
            firsts[0] = std::min (firsts[0], firsts[1]);
            ends[0] = std::max (ends[0], ends[1]);
            stretches = 1;
        }

        std::int64_t needed = 0;
        for (int k = 0; k < stretches; ++k)
            needed += std::max<std::int64_t> (0, ends[k] - firsts[k]) * bytesPerFrame;

        if (needed <= (std::int64_t) lease.get().window.size())
        {
            auto* bytes = lease.get().window.data();
            for (int k = 0; k < stretches; ++k)
            {
                auto& stretch = window.stretches[window.count++];
                stretch.first = firsts[k];
                stretch.bytes = bytes;
                stretch.frames = ends[k] > firsts[k] ? readRaw (firsts[k], ends[k] - firsts[k], bytes, cache) : 0;
                bytes += std::max<std::int64_t> (0, ends[k] - firsts[k]) * bytesPerFrame;
            }
            buffers.window = &window;
        }

        const auto next = readFramesWith (out, startFrame, count, loopMode, loopStart, loopEnd, allowLoop, delivered, buffers);
        if (*delivered > 0 && tailCount > 0)
            readFramesWith (tail, next, tailCount, loopMode, loopStart, loopEnd, allowLoop, tailDelivered, buffers);
        return next;
    }

    const auto got = readPlainSplit (out, startFrame, count, tail, tailCount, buffers);
    *delivered = std::min (got, count);
    *tailDelivered = *delivered > 0 ? got - *delivered : 0;
    return startFrame + *delivered;
}
