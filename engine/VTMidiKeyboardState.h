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
    - `isNoteOn`, `isNoteOnForChannels`: any thread.
    - the key colours: the message thread.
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

    //==============================================================================
    // Key colours: a code 0..5 per key 24..107 (5 a plain key) from the maps of
    // KeyColours (engine/GuitarArticulations), by mode: 0 key switches, 1 strum mode, 2 the
    // selected play-mode entry over the key switches, 3 a movable window of keys over the key
    // switches. Message thread (the controller's flags 15 and 18); the keyboard reads the
    // codes while painting on the same thread.

    static constexpr int lowestKey = firstColouredKey;
    static constexpr int highestKey = firstColouredKey + numColouredKeys - 1;

    /** Recomputes every key's code (coloursChanged is left alone). */
    void updateKeyColours();

    /** A new mode, or the same mode with a selected entry other than 0: stores it, selects
        entry 0, recomputes and marks the colours changed. */
    void setKeyColourMode (int mode);

    /** The controller's choice: recomputes only when the mode changes or an entry other than
        0 is selected; selectedEntry and coloursChanged are left as they are. */
    void chooseKeyColourMode (int mode);

    /** Keys the window spans after its first key; recomputes in mode 3. */
    void setKeyWindowWidth (int width);
    /** The window's first key (mode 3); recomputes in mode 3. */
    void setKeyWindowStart (int key);

    /** Mode 2: the entry of the play-mode list that applies. */
    void setSelectedEntry (int entry) { selectedEntry = entry; updateKeyColours(); }

    int getKeyColourCode (int key) const noexcept;
    int computeKeyColour (int key) const noexcept;
    bool isInKeyWindow (int key) const noexcept;
    int getKeyColourMode() const noexcept { return keyColourMode; }
    int getSelectedEntry() const noexcept { return selectedEntry; }
    int getKeyWindowWidth() const noexcept { return keyWindowWidth; }
    int getKeyWindowStart() const noexcept { return keyWindowStart; }
    /** How many times the codes were recomputed (tests). */
    int getRecomputeCount() const noexcept { return recomputeCount; }

    std::array<int, numColouredKeys> keyColours;
    std::atomic<bool> coloursChanged { true };

private:
    int keyColourMode = 0;
    int selectedEntry = 0;
    int keyWindowWidth = 8;
    int keyWindowStart = firstColouredKey;
    int recomputeCount = 0;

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
