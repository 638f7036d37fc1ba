#pragma once

#include "control/VTControlModule.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <vector>

class VTPluginController;
class VTPluginExtAPI;

/** The guitar's control module: the guitarist between the host's MIDI and the engine.

    This class holds the module's state (open strings, hand position, capo, forced string,
    play-mode code, held keys), the doubling of play modes 3 and 4, and the operations other
    parts call to change that state. Until the parameter list is wired in, the parameter
    values it reads arrive through setParameterValues and the values it owns (play-mode
    code, effective capo, forced string, capo by key) are kept here and read through getters.

    Threads: audio thread (inside the engine's render) for everything except construction,
    destruction (message thread) and requestHeldNoteReset (any thread). Nothing allocates
    after construction.
*/
class VQGLocalCtrlModule : public VTControlModule
{
public:
    /** Play-mode codes. */
    enum PlayModeCode
    {
        sustain = 105,
        naturalHarmonics = 106,
        palmMute = 107,
        sustainAndPalmMute = 108,
        slideIn = 109,
        legatoSlide = 110,
        hammerOn = 111,
        slideGuitar = 112
    };

    /** The parameter values the module reads (their parameter numbers in brackets). */
    struct ParameterValues
    {
        int capo = 0;                 ///< "M-Capo" (14)
        bool capoLogicSwitch = false; ///< "M-Capo Logic Switch" (222)
        int playMode = 0;             ///< "Play Mode" (211): 3 doubles a fifth, 4 an octave
        int firstStringTuner = 0;     ///< tuner of the first string (208)
        bool strumMode = false;       ///< "S-Strum Toggle" (17)
    };

    struct DoublingPair
    {
        int playedNote;
        int doubledNote;
    };

    static constexpr int maxDoublingPairs = 128;

    VQGLocalCtrlModule (VTPluginExtAPI* processor, VTSamplerEngine* engine, VTPluginController* controller);
    ~VQGLocalCtrlModule() override;

    // ----- VTControlModule --------------------------------------------------------------------
    GuitarEvent handleMidiMessage (const ControlMessage& message, GuitarEvent event) override;
    ControlMessage transformControlMessage (const ControlMessage& message, const GuitarEvent& produced) override;
    void handleGuitarEvent (GuitarEvent& event) override;
    void onBlockStart() override;
    void requestUpdate (int flag) override;

    // ----- state changes ----------------------------------------------------------------------
    void setCapo (int capo);
    void setPlayModeCode (int code);
    void forceString (int string);
    void armCapoByKey (bool armed);
    void setOpenStringNote (int string, int note);

    /** Any thread: the held-key state is reset at the start of the next sub-block. */
    void requestHeldNoteReset() noexcept { resetRequested.exchange (true); }

    /** Resets the held-key state now (the processor calls it when the transport stops). */
    void resetHeldNotes() noexcept;

    void setParameterValues (const ParameterValues& values) noexcept { params = values; }
    const ParameterValues& getParameterValues() const noexcept { return params; }

    // ----- read by the editor side and tests ----------------------------------------------------
    int getPlayModeCode() const noexcept { return playModeCode; }
    int getEffectiveCapo() const noexcept { return effectiveCapo; }
    int getForcedString() const noexcept { return forcedString; }
    bool isCapoByKeyArmed() const noexcept { return capoByKeyArmed; }
    int getPositionLowNote() const noexcept { return positionLowNote; }
    int getPositionHighNote() const noexcept { return positionHighNote; }
    int getPositionHighFret() const noexcept { return positionHighFret; }
    int getOpenStringNote (int string) const noexcept { return string >= 0 && string < 6 ? openStringNotes[(std::size_t) string] : -1; }
    const std::vector<DoublingPair>& getDoublingPairs() const noexcept { return doublingPairs; }
    int getReturnModeCode() const noexcept { return returnModeCode; }
    bool isShapeReset() const noexcept { return shapeReset; }
    int getPairedSwitchKey() const noexcept { return pairedSwitchKey; }
    int getCapoKeyNote() const noexcept { return capoKeyNote; }

private:
    void resetSlideShapeRange() noexcept;

    VTPluginExtAPI* processor;
    VTPluginController* controller;
    ParameterValues params;

    // Values that live with the parameter list once it is wired in.
    int playModeCode = sustain;
    int effectiveCapo = 0;
    int forcedString = -1;
    bool capoByKeyArmed = false;

    std::array<int, 6> openStringNotes { 40, 45, 50, 55, 59, 64 };
    int positionLowNote = 40;
    int positionHighNote = 80;
    int positionHighFret = 12;
    int lastAppliedCapo = 0;
    bool twentyFrets = true;
    bool followPosition = false;
    std::array<int, 4> slideShapeRange { 20, -1, 127, -1 };
    bool shapeReset = false;
    int returnModeCode = sustain;
    bool scratchToggle = true;
    int strokeNoiseCount = 0;
    int pairedSwitchKey = -1;
    int capoKeyNote = -1;
    int strumActionKey = -1;
    int sequencerKey = -1;
    bool chordLatch = false;
    std::deque<int> heldChordKeys;
    std::atomic<bool> resetRequested { false };
    std::vector<DoublingPair> doublingPairs;
    std::vector<GuitarEvent> slideShape;
};
