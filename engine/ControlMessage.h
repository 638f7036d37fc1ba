#pragma once

#include <cstdint>

/** One MIDI message on its way into the sampler engine and the control module.

    The processor turns every 2- or 3-byte message of the host's MIDI buffer into one of
    these (source 0), and internal producers (clocks, delayed messages, the plug-in
    controller's queue) build the same record with source 1. The engine fires a record when
    its sub-block sample index equals sampleOffset.

    Plain data, copied by value; 28 bytes. Any thread may build one; the engine reads it on
    the audio thread.
*/
struct ControlMessage
{
    std::int32_t byteCount = 0;        ///< bytes of the MIDI message: 2 or 3
    std::uint8_t status = 0;           ///< status byte AND 0xF0 (0x80 note-off, 0x90 note-on, 0xB0 controller ...)
    std::uint8_t channel = 0;          ///< status byte AND 0x0F
    std::uint8_t data1 = 0;            ///< note or controller number
    std::uint8_t data2 = 0;            ///< velocity or value; 0 for two-byte messages
    std::int32_t sampleOffset = 0;     ///< sample position within the current block
    std::uint8_t valid = 1;            ///< 1 = act on it; a transform with no follow-on message returns 0
    std::uint8_t reserved = 0;
    std::int32_t reservedIndexA = -1;
    std::int32_t reservedIndexB = -1;
    std::uint8_t source = 0;           ///< 0 = host MIDI buffer, 1 = produced inside the instrument

    static constexpr std::uint8_t fromHost = 0;
    static constexpr std::uint8_t fromInside = 1;

    /** Builds a record from raw MIDI bytes. Returns false (and leaves out untouched) unless
        numBytes is 2 or 3 and the first byte is a status byte. */
    static bool fromMidiBytes (ControlMessage& out, const std::uint8_t* bytes, int numBytes,
                               int sampleOffset, std::uint8_t source) noexcept
    {
        if (bytes == nullptr || (numBytes != 2 && numBytes != 3) || (bytes[0] & 0x80) == 0)
            return false;

        ControlMessage m;
        m.byteCount = numBytes;
        m.status = static_cast<std::uint8_t> (bytes[0] & 0xF0);
        m.channel = static_cast<std::uint8_t> (bytes[0] & 0x0F);
        m.data1 = bytes[1];
        m.data2 = numBytes == 3 ? bytes[2] : std::uint8_t (0);
        m.sampleOffset = sampleOffset;
        m.valid = 1;
        m.source = source;
        out = m;
        return true;
    }

    /** A three-byte message (status high nibble, channel 0..15, two data bytes). */
    static ControlMessage make (std::uint8_t statusNibble, std::uint8_t channel, std::uint8_t d1,
                                std::uint8_t d2, int sampleOffset, std::uint8_t source = fromInside) noexcept
    {
        ControlMessage m;
        m.byteCount = 3;
        m.status = static_cast<std::uint8_t> (statusNibble & 0xF0);
        m.channel = static_cast<std::uint8_t> (channel & 0x0F);
        m.data1 = d1;
        m.data2 = d2;
        m.sampleOffset = sampleOffset;
        m.source = source;
        return m;
    }

    bool isNoteOn() const noexcept  { return status == 0x90 && data2 > 0; }
    bool isNoteOff() const noexcept { return status == 0x80 || (status == 0x90 && data2 == 0); }
};

static_assert (sizeof (ControlMessage) == 28, "the control message record is 28 bytes");
