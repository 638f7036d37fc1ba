#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

/** The one error a tab reader raises on impossible or truncated data. Its message is
    "load tab failed"; only the tab file loader catches it. */
class TabLoadError : public std::runtime_error
{
public:
    TabLoadError() : std::runtime_error ("load tab failed") {}
};

/** Bounded little-endian reader over bytes held in memory (a whole tab file). Reading past
    the end raises TabLoadError; nothing is read from disk.
    Threads: the loading thread; it does not own the bytes. */
class TabByteReader
{
public:
    TabByteReader (const void* data, std::size_t size) noexcept
        : bytes (static_cast<const std::uint8_t*> (data)), total (size) {}

    std::size_t remaining() const noexcept { return total - position; }
    std::size_t getPosition() const noexcept { return position; }

    int readSignedByte() { need (1); return (int) (std::int8_t) bytes[position++]; }
    int readUnsignedByte() { need (1); return (int) bytes[position++]; }

    int readInt()
    {
        need (4);
        const auto* p = bytes + position;
        position += 4;
        return (int) (std::int32_t) ((std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8)
                                     | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24));
    }

    void skipBytes (std::int64_t count)
    {
        if (count <= 0)
            return;
        need ((std::size_t) count);
        position += (std::size_t) count;
    }

    /** An int n, then n bytes as text (empty and nothing more for n <= 0). */
    juce::String readIntText()
    {
        const int n = readInt();
        if (n <= 0)
            return {};
        return readFixedText (n);
    }

    /** `count` bytes as text, ending at the first zero byte. */
    juce::String readFixedText (int count)
    {
        if (count <= 0)
            return {};
        need ((std::size_t) count);
        const auto* start = bytes + position;
        position += (std::size_t) count;
        return bytesToText (start, (std::size_t) count);
    }

    /** Fails unless at least count * bytesEach bytes are left: for counts read from the file,
        before anything is allocated for them. A negative count fails too. */
    void requireCount (std::int64_t count, std::int64_t bytesEach) const
    {
        if (count < 0 || (bytesEach > 0 && count > (std::int64_t) remaining() / bytesEach))
            throw TabLoadError();
    }

    /** Bytes as the model keeps text: UTF-16 after its byte-order mark, else UTF-8 when valid
        (a UTF-8 mark skipped), else Windows-1252; the text ends at the first zero byte. */
    static juce::String bytesToText (const std::uint8_t* data, std::size_t size)
    {
        // The framework reads UTF-16 in place as 16-bit units, so such text is first copied
        // to an aligned buffer (a file puts it at any offset).
        if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
        {
            std::vector<std::uint16_t> aligned ((size + 1) / 2, 0);
            std::memcpy (aligned.data(), data, size);
            return juce::String::createStringFromData (aligned.data(), (int) size);
        }
        return juce::String::createStringFromData (data, (int) size);
    }

private:
    void need (std::size_t count) const
    {
        if (count > total - position)
            throw TabLoadError();
    }

    const std::uint8_t* bytes;
    std::size_t total;
    std::size_t position = 0;
};
