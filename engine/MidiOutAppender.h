#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/** Adds short MIDI messages to a juce::MidiBuffer in constant time while they arrive in time
    order, as the engine's echoed events do within a block.

    juce::MidiBuffer::addEvent searches the buffer from its start for the insert position,
    so a block of n echoed events costs O(n^2). The appender remembers where the buffer's
    last event lies: a message not earlier than it is written straight after it; an earlier
    one (an event pumped after the block, stamped 0) goes through addEvent. Either way the
    buffer stays sorted by sample position, with equal positions in arrival order, exactly
    as addEvent alone would leave it. Changes made to the buffer by others (a clear, events
    added elsewhere) are noticed and the last event found again.

    Threads: whichever thread owns the buffer (the audio thread for the engine's output).
    No allocation while the buffer's reserved storage lasts (MidiBuffer::ensureSize, and
    MidiBuffer::clear keeps the storage); no lock.
*/
class MidiOutAppender
{
public:
    explicit MidiOutAppender (juce::MidiBuffer& target) noexcept : buffer (target) {}

    /** Adds one short message (a status byte and its data bytes; system exclusive and meta
        events are not taken) at samplePosition. */
    void add (const std::uint8_t* bytes, int numBytes, int samplePosition) noexcept;

private:
    /** Whether the remembered last event is still the buffer's last event. */
    bool lastEventIsKnown() const noexcept;
    void findLastEvent() noexcept;

    static constexpr int headerBytes = (int) (sizeof (std::int32_t) + sizeof (std::uint16_t));

    juce::MidiBuffer& buffer;
    int lastOffset = -1;   // byte offset of the buffer's last event; -1 when empty
    int lastTime = 0;
    int knownSize = 0;     // buffer size in bytes when lastOffset was taken
};
