#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** The keyboard state shared by the processor (which merges the on-screen keyboard's notes
    into the host's MIDI) and the on-screen keyboard, plus the key colours the keyboard shows.

    Threads: the framework's keyboard state is thread-safe (its own short lock); the colour
    fields are written by the controller and the parameter list and read by the keyboard on
    the message thread.
*/
class VTMidiKeyboardState : public juce::MidiKeyboardState
{
public:
    static constexpr int firstColouredKey = 24;
    static constexpr int numColouredKeys = 84;
    static constexpr int plainKey = 5;

    VTMidiKeyboardState();

    /** Recomputes every key's colour code from the colour mode. Until the key maps of the
        editor exist every key is a plain key. */
    void updateKeyColours();

    std::atomic<int> keyColourMode { 0 };
    std::atomic<int> movableWindowWidth { 8 };
    std::array<int, numColouredKeys> keyColours;
    std::atomic<bool> recomputeRequested { false };
    std::atomic<bool> coloursChanged { true };
};

/** Creates a keyboard state on the heap (the processor's extension part owns it). */
VTMidiKeyboardState* createMidiKeyboardState();
