#pragma once

#include "control/VQGLocalCtrlModule.h"
#include "vocabulary/GuitarChord.h"

#include <array>

class VTStrummer;
class VTParameterList;
class VTMidiPlayerV1;

/** The keys of strum mode, handed over by the control module while "S-Strum Toggle" is on:
    chord keys 36..59 (select or detect mode), single strings (62 64 65 67 69 71), strum
    actions (72 74 76 77 78 79 81 83), step-sequencer patterns (60 61 63 66 68 70 73 75),
    the strum time (85) and the chord mode (86).

    Chords: the strummer's current chord is the selected bank chord in select mode and the
    detected chord in detect mode. With chord slots wired (24 bank chords and the detected
    chord at 24, as the parameter list keeps them) the keys point the strummer at the right
    slot themselves; without them they use whatever chord the strummer points at.

    The held keys, the chord latch and the keys of the running strum and pattern live in the
    control module (HeldStrumKeys), so its held-note reset clears them.

    Threads: audio thread only, inside the control module's MIDI handling. Nothing here
    allocates; the chord-change events are collected in a fixed array.
*/
class VQGStrumModeKeys : public VQGGeneratorSeam
{
public:
    static constexpr int numChordSlots = 25;   ///< 24 bank chords, then the detected chord
    static constexpr int detectedSlot = 24;

    VQGStrumModeKeys (VTStrummer& strummer, VTSamplerEngine* engine, VTParameterList* parameterList = nullptr);

    /** The parameter list's chord slots (null: the strummer's own chord pointer is used). */
    void setChordSlots (std::array<GuitarChord, numChordSlots>* slots, juce::SpinLock* lock = nullptr) noexcept;

    /** The riff player whose block update runs before each sub-block (null for none). */
    void setMidiPlayer (VTMidiPlayerV1* player) noexcept { midiPlayer = player; }

    // ----- VQGGeneratorSeam -------------------------------------------------------------------
    void strumKeyOn (VQGLocalCtrlModule& module, const ControlMessage& message, GuitarEvent& event) override;
    void strumKeyOff (VQGLocalCtrlModule& module, const ControlMessage& message, GuitarEvent& event) override;
    void onBlockStart (VQGLocalCtrlModule& module) override;

    // ----- key map ------------------------------------------------------------------------------
    /** 0..5 for the single-string keys, else -1. */
    static int singleStringOf (int key) noexcept;
    /** 0..7 for the strum-action keys, else -1. */
    static int strumActionOf (int key) noexcept;
    /** 0..7 for the pattern keys, else -1. */
    static int patternOf (int key) noexcept;
    static bool isChordKey (int key) noexcept { return key >= 36 && key <= 59; }

    int getStrokeNoiseCount() const noexcept { return strokeNoiseCount; }

private:
    void chordKeyOn (VQGLocalCtrlModule& module, int key, int velocity);
    void detectChord (VQGLocalCtrlModule& module, int key, GuitarChord& detected);
    void chordChange (VQGLocalCtrlModule& module, const GuitarChord& oldChord, const GuitarChord& newChord, int velocity);
    void legatoChordChange (VQGLocalCtrlModule& module, const GuitarChord& oldChord, const GuitarChord& newChord, int velocity);
    void singleStringOn (VQGLocalCtrlModule& module, int string, int velocity);
    void strumActionOn (VQGLocalCtrlModule& module, int key, int action, int velocity);
    void patternKeyOn (VQGLocalCtrlModule& module, int key, int pattern);
    void syncStrummerChord (VQGLocalCtrlModule& module) noexcept;
    /** A copy of the strummer's chord (taken under the chord lock). */
    GuitarChord currentChord() const noexcept;
    void storeDetected (const GuitarChord& chord) noexcept;
    GuitarChord* detectedChord() noexcept;
    float strumTimeFromNormalised (float normalised) const noexcept;

    VTStrummer& strummer;
    VTSamplerEngine* engine;
    VTParameterList* parameterList;
    std::array<GuitarChord, numChordSlots>* chordSlots = nullptr;
    juce::SpinLock* chordLock = nullptr;
    VTMidiPlayerV1* midiPlayer = nullptr;
    GuitarChord fallbackChord;
    int strokeNoiseCount = 0;
    std::array<GuitarEvent, 6> singleStringNotes {};
    std::array<bool, 6> singleStringHeld {};
    std::array<GuitarEvent, 4 * VQGLocalCtrlModule::maxSoundingNotes> pendingEvents {};
    int numPendingEvents = 0;
    double fallbackBeatsPerSample = 2.0 / 44100.0;
};
