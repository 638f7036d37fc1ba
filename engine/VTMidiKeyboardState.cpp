/*
 * Moves on-screen key presses to the audio thread through a ring of key events, and tracks which
 * notes sound on which channel in one bit mask per note. One thread queues presses and releases;
 * the next audio block follows the host's MIDI first, then drains the queue and, if asked to, adds
 * those keys to the buffer and to the same masks. Separately, a table of colour codes is worked
 * out from the mode, the selected entry and the key window, so it has to be recomputed when one of
 * them changes.
 */
#include "engine/VTMidiKeyboardState.h"

#include "engine/GuitarArticulations.h"

VTMidiKeyboardState::VTMidiKeyboardState()
{
    for (auto& n : noteChannels)
        n.store (0, std::memory_order_relaxed);

    keyColours.fill (plainKey);
    const auto window = KeyColours::mapForMode (3);
    // The window starts at the first key of the first range in the mode 3 map, or at the lowest
    // coloured key when that map is empty.
    keyWindowStart = window.numEntries > 0 && window.entries[0].numRanges > 0 ? window.entries[0].ranges[0].low : lowestKey;
    updateKeyColours();
}

void VTMidiKeyboardState::push (const KeyEvent& event) noexcept
{
    // Both indices count up freely and are reduced only to address a slot, so their unsigned
    // difference is the fill level even after they wrap: write 300 and read 44 give 256, which is
    // full, while write 260 uses slot 4.
    const auto write = writeIndex.load (std::memory_order_relaxed);
    if (write - readIndex.load (std::memory_order_acquire) >= (std::uint32_t) fifoSize)
        return;   // the audio thread has not run for a long while: drop the key

    fifo[write % fifoSize] = event;
    // Stored after the slot is filled, with release order, so a reader that sees the new index
    // also sees the event.
    writeIndex.store (write + 1, std::memory_order_release);
}

void VTMidiKeyboardState::pressKey (int midiChannel, int note, float velocity) noexcept
{
    if (midiChannel < 1 || midiChannel > 16 || note < 0 || note > 127)
        return;

    // Velocity 0 means a release in the queue, so a very soft press is raised to 1: 0.001 gives
    // 0.127, which rounds to 0 and is stored as 1.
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
    // Messages without a channel, such as system exclusive, report 0 and are ignored.
    const int channel = message.getChannel();
    if (channel < 1 || channel > 16)
        return;

    const auto bit = (std::uint16_t) (1u << (channel - 1));
    // JUCE treats a note-on with velocity 0 as a note-off here, so it clears the bit.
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
    // The host's messages are followed before any key is added, so an added key is not followed
    // twice.
    for (const auto metadata : buffer)
        follow (metadata.getMessage());

    const auto write = writeIndex.load (std::memory_order_acquire);
    auto read = readIndex.load (std::memory_order_relaxed);
    for (; read != write; ++read)
    {
        const auto& key = fifo[read % fifoSize];
        // Without injection the keys are still taken off the queue, so stale presses do not sound
        // when it is turned on again.
        if (! injectOnScreenKeys)
            continue;

        const auto message = key.velocity > 0 ? juce::MidiMessage::noteOn (key.channel, key.note, key.velocity)
                                              : juce::MidiMessage::noteOff (key.channel, key.note);
        buffer.addEvent (message, startSample);
        follow (message);
    }
    // The slots go back to the writer only now, after the last of them has been read.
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
    return midiChannel >= 1 && midiChannel <= 16 && isNoteOnForChannels (1 << (midiChannel - 1), note);
}

bool VTMidiKeyboardState::isNoteOnForChannels (int channelMask, int note) const noexcept
{
    return note >= 0 && note <= 127
        && (noteChannels[(size_t) note].load (std::memory_order_relaxed) & channelMask) != 0;
}

void VTMidiKeyboardState::updateKeyColours()
{
    for (int i = 0; i < numColouredKeys; ++i)
        keyColours[(size_t) i] = computeKeyColour (lowestKey + i);
    ++recomputeCount;
}

int VTMidiKeyboardState::computeKeyColour (int key) const noexcept
{
    switch (keyColourMode)
    {
        case 0:
        case 1:
            return KeyColours::codeFor (keyColourMode, key);

        case 2:
        {
            const auto map = KeyColours::mapForMode (2);
            if (selectedEntry >= 0 && selectedEntry < map.numEntries)
            {
                const auto& entry = map.entries[selectedEntry];
                for (int r = 0; r < entry.numRanges; ++r)
                    if (key >= entry.ranges[r].low && key <= entry.ranges[r].high)
                        return entry.code;
            }
            // The key switches stay coloured; the plain notes of list 0 are left plain.
            const int code = KeyColours::lookup (0, key);
            return code < 0 || code == 1 ? plainKey : code;
        }

        case 3:
        {
            if (isInKeyWindow (key))
            {
                const auto map = KeyColours::mapForMode (3);
                return map.numEntries > 0 ? map.entries[0].code : plainKey;
            }
            return KeyColours::codeFor (0, key);
        }

        default:
            return plainKey;
    }
}

int VTMidiKeyboardState::getKeyColourCode (int key) const noexcept
{
    if (key < lowestKey || key > highestKey)
        return plainKey;
    return keyColours[(size_t) (key - lowestKey)];
}

bool VTMidiKeyboardState::isInKeyWindow (int key) const noexcept
{
    // Both ends count: start 40 and width 8 cover keys 40 to 48, nine keys.
    return key >= keyWindowStart && key <= keyWindowStart + keyWindowWidth;
}

void VTMidiKeyboardState::setKeyColourMode (int mode)
{
    if (mode == keyColourMode && selectedEntry == 0)
        return;
    keyColourMode = mode;
    selectedEntry = 0;
    updateKeyColours();
    coloursChanged.store (true);
}

void VTMidiKeyboardState::chooseKeyColourMode (int mode)
{
    if (mode == keyColourMode && selectedEntry == 0)
        return;
    keyColourMode = mode;
    updateKeyColours();
}

void VTMidiKeyboardState::setKeyWindowWidth (int width)
{
    // Stored in any mode, so a later change to mode 3 picks the width up; only mode 3 needs new
    // colours at once.
    keyWindowWidth = width;
    if (keyColourMode == 3)
    {
        updateKeyColours();
        coloursChanged.store (true);
    }
}

void VTMidiKeyboardState::setKeyWindowStart (int key)
{
    keyWindowStart = key;
    if (keyColourMode == 3)
    {
        updateKeyColours();
        coloursChanged.store (true);
    }
}

VTMidiKeyboardState* createMidiKeyboardState()
{
    return new VTMidiKeyboardState();
}
