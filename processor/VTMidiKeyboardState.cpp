/*
 * Queues on-screen key presses for the audio thread and tracks which notes sound on which MIDI
 * channel. A press or release is range-checked and put in a ring, which the next processed block
 * drains into the MIDI buffer. Host events and injected keys pass through the same tracking step,
 * so the per-note masks cover both. The queries read only those masks, so a queued key shows as
 * sounding only once a block has delivered it.
 */
#include "processor/VTMidiKeyboardState.h"

VTMidiKeyboardState::VTMidiKeyboardState()
{
    for (auto& n : noteChannels)
        n.store (0, std::memory_order_relaxed);

    keyColours.fill (plainKey);
    updateKeyColours();
}

void VTMidiKeyboardState::push (const KeyEvent& event) noexcept
{
    // The indices run freely and wrap as unsigned numbers, so their difference is the fill count:
    // write 260 and read 4 give 256, a full ring.
    const auto write = writeIndex.load (std::memory_order_relaxed);
    if (write - readIndex.load (std::memory_order_acquire) >= (std::uint32_t) fifoSize)
        return;   // the audio thread has not run for a long while: drop the key

    fifo[write % fifoSize] = event;
    writeIndex.store (write + 1, std::memory_order_release);
}

void VTMidiKeyboardState::pressKey (int midiChannel, int note, float velocity) noexcept
{
    if (midiChannel < 1 || midiChannel > 16 || note < 0 || note > 127)
        return;

    // Velocity 0 marks a release in the queue, so a very soft press is raised to 1: 0.001 scales
    // to 0.127, rounds to 0 and is stored as 1.
    const auto v = (std::uint8_t) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f));
    push ({ (std::uint8_t) midiChannel, (std::uint8_t) note, v });
}

void VTMidiKeyboardState::releaseKey (int midiChannel, int note) noexcept
{
    if (midiChannel < 1 || midiChannel > 16 || note < 0 || note > 127)
        return;

    push ({ (std::uint8_t) midiChannel, (std::uint8_t) note, 0 });
}

void VTMidiKeyboardState::follow (const juce::MidiMessage& message) noexcept
{
    const int channel = message.getChannel();
    if (channel < 1 || channel > 16)
        return;

    const auto bit = (std::uint16_t) (1u << (channel - 1));
    // JUCE treats a note-on with velocity 0 as a note-off, so it clears the bit.
    if (message.isNoteOn())
        noteChannels[(size_t) message.getNoteNumber()].fetch_or (bit, std::memory_order_relaxed);
    else if (message.isNoteOff())
        noteChannels[(size_t) message.getNoteNumber()].fetch_and ((std::uint16_t) ~bit, std::memory_order_relaxed);
    else if (message.isAllNotesOff() || message.isAllSoundOff())
        for (auto& n : noteChannels)
            n.fetch_and ((std::uint16_t) ~bit, std::memory_order_relaxed);
}

void VTMidiKeyboardState::processNextMidiBuffer (juce::MidiBuffer& buffer, int startSample, int numSamples,
                                                 bool injectOnScreenKeys) noexcept
{
    // Must precede the injection below, or the added keys would be followed twice.
    for (const auto metadata : buffer)
        follow (metadata.getMessage());

    const auto write = writeIndex.load (std::memory_order_acquire);
    auto read = readIndex.load (std::memory_order_relaxed);
    for (; read != write; ++read)
    {
        const auto& key = fifo[read % fifoSize];
        // Keys are consumed even when not injected, so they cannot sound late.
        if (! injectOnScreenKeys)
            continue;

        const auto message = key.velocity > 0 ? juce::MidiMessage::noteOn (key.channel, key.note, key.velocity)
                                              : juce::MidiMessage::noteOff (key.channel, key.note);
        buffer.addEvent (message, startSample);
        follow (message);
    }
    // Frees the slots for push only after they have been read.
    readIndex.store (read, std::memory_order_release);
    juce::ignoreUnused (numSamples);
}

void VTMidiKeyboardState::reset() noexcept
{
    readIndex.store (writeIndex.load (std::memory_order_acquire), std::memory_order_release);
    for (auto& n : noteChannels)
        n.store (0, std::memory_order_relaxed);
}

bool VTMidiKeyboardState::isNoteOn (int midiChannel, int note) const noexcept
{
    // The channel test comes first to keep the shift within 0 to 15.
    return midiChannel >= 1 && midiChannel <= 16 && isNoteOnForChannels (1 << (midiChannel - 1), note);
}

bool VTMidiKeyboardState::isNoteOnForChannels (int channelMask, int note) const noexcept
{
    return note >= 0 && note <= 127
        && (noteChannels[(size_t) note].load (std::memory_order_relaxed) & channelMask) != 0;
}

void VTMidiKeyboardState::updateKeyColours()
{
    keyColours.fill (plainKey);
    recomputeRequested.store (false);
    coloursChanged.store (true);
}

VTMidiKeyboardState* createMidiKeyboardState()
{
    return new VTMidiKeyboardState();
}
