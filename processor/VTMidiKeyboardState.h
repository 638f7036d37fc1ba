#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

/** The keyboard state shared by the processor and an on-screen keyboard, without a lock: the
    keys the on-screen keyboard plays go to the audio thread through a small single-reader
    FIFO, and the keys that sound (from the host's MIDI and the on-screen keyboard) come back
    as one atomic channel mask per note. It also holds the key colours the keyboard shows.

    Threads:
    - `pressKey`, `releaseKey`: one thread at a time (the message thread); never block, and a
      key pressed while the FIFO is full is dropped.
    - `processNextMidiBuffer`: the audio thread; no lock, no allocation beyond what adding an
      on-screen key to the host's MIDI buffer needs (host buffers hold room for far more).
    - `reset`: while no block runs (prepare).
    - `isNoteOn`, `isNoteOnForChannels`, the colour fields: any thread.
*/
class VTMidiKeyboardState
{
public:
    static constexpr int firstColouredKey = 24;
    static constexpr int numColouredKeys = 84;
    static constexpr int plainKey = 5;

    VTMidiKeyboardState();

    /** The on-screen keyboard pressed or released a key (channel 1..16, note 0..127). */
    void pressKey (int midiChannel, int note, float velocity) noexcept;
    void releaseKey (int midiChannel, int note) noexcept;

    /** Adds the on-screen keys played since the last block at the block's start and follows
        the note-ons and note-offs of the whole buffer into the per-note masks. */
    void processNextMidiBuffer (juce::MidiBuffer& buffer, int startSample, int numSamples, bool injectOnScreenKeys) noexcept;

    /** Forgets every sounding note and every key not yet delivered. */
    void reset() noexcept;

    bool isNoteOn (int midiChannel, int note) const noexcept;
    bool isNoteOnForChannels (int channelMask, int note) const noexcept;

    /** Recomputes every key's colour code from the colour mode. Until the key maps of the
        editor exist every key is a plain key. */
    void updateKeyColours();

    std::atomic<int> keyColourMode { 0 };
    std::atomic<int> movableWindowWidth { 8 };
    std::array<int, numColouredKeys> keyColours;
    std::atomic<bool> recomputeRequested { false };
    std::atomic<bool> coloursChanged { true };

private:
    struct KeyEvent
    {
        std::uint8_t channel = 1, note = 0, velocity = 0;   // velocity 0: a release
    };

    void push (const KeyEvent& event) noexcept;
    void follow (const juce::MidiMessage& message) noexcept;

    static constexpr int fifoSize = 256;
    std::array<KeyEvent, fifoSize> fifo {};
    std::atomic<std::uint32_t> writeIndex { 0 }, readIndex { 0 };

    /** Bit c-1 set: the note sounds on channel c. */
    std::array<std::atomic<std::uint16_t>, 128> noteChannels {};
};

/** Creates a keyboard state on the heap (the processor's extension part owns it). */
VTMidiKeyboardState* createMidiKeyboardState();
