/*
 * Keeps a juce::MidiBuffer in time order by working on its packed bytes: each event is a 32-bit
 * sample position, a 16-bit length and the message itself. add() checks the remembered last event
 * against the buffer, looks it up again if it no longer fits, then appends or inserts, and updates
 * lastOffset, lastTime and knownSize for the next call.
 */
#include "engine/MidiOutAppender.h"

#include <algorithm>
#include <cstring>

namespace
{
    int eventTime (const std::uint8_t* event) noexcept
    {
        // Messages differ in length, so a header can lie at any address.
        return juce::readUnaligned<std::int32_t> (event);
    }

    int eventTotalSize (const std::uint8_t* event) noexcept
    {
        // A three-byte note-on takes 4 + 2 + 3 = 9 bytes.
        return (int) (sizeof (std::int32_t) + sizeof (std::uint16_t))
             + (int) juce::readUnaligned<std::uint16_t> (event + sizeof (std::int32_t));
    }
}

bool MidiOutAppender::lastEventIsKnown() const noexcept
{
    const int size = buffer.data.size();
    if (size != knownSize)
        return false;

    if (size == 0)
        return lastOffset < 0;

    if (lastOffset < 0 || lastOffset + headerBytes > size)
        return false;

    const std::uint8_t* last = buffer.data.begin() + lastOffset;
    return eventTime (last) == lastTime && lastOffset + eventTotalSize (last) == size;
}

void MidiOutAppender::findLastEvent() noexcept
{
    const int size = buffer.data.size();
    knownSize = size;
    lastOffset = -1;
    lastTime = 0;

    const std::uint8_t* data = buffer.data.begin();
    // Each step is at least the six header bytes, so the walk ends. On an empty buffer lastOffset
    // stays -1, which add() takes as leave to append.
    for (int offset = 0; offset + headerBytes <= size;)
    {
        lastOffset = offset;
        lastTime = eventTime (data + offset);
        offset += eventTotalSize (data + offset);
    }
}

void MidiOutAppender::add (const std::uint8_t* bytes, int numBytes, int samplePosition) noexcept
{
    if (bytes == nullptr || numBytes < 1)
        return;

    // Short messages only; a status byte is required, and the length is the status's own,
    // as MidiBuffer::addEvent would store it.
    const int status = bytes[0];
    if (status < 0x80 || status == 0xF0 || status == 0xF7 || status == 0xFF)
        return;

    // Between 1 and 3 for the status bytes let through above, so the event array below has room.
    const int length = std::min (numBytes, juce::MidiMessage::getMessageLengthFromFirstByte ((std::uint8_t) status));

    if (! lastEventIsKnown())
        findLastEvent();

    if (lastOffset < 0 || samplePosition >= lastTime)
    {
        std::uint8_t event[headerBytes + 3];
        juce::writeUnaligned<std::int32_t> (event, samplePosition);
        juce::writeUnaligned<std::uint16_t> (event + sizeof (std::int32_t), (std::uint16_t) length);
        std::memcpy (event + headerBytes, bytes, (size_t) length);

        lastOffset = buffer.data.size();
        buffer.data.addArray (static_cast<const std::uint8_t*> (event), headerBytes + length);
        lastTime = samplePosition;
        knownSize = buffer.data.size();
        return;
    }

    // Earlier than the last event: inserted in place, before it, so the last event moves
    // up by the size of the insert.
    const int sizeBefore = buffer.data.size();
    buffer.addEvent (bytes, length, samplePosition);
    knownSize = buffer.data.size();
    lastOffset += knownSize - sizeBefore;
}
