#pragma once

#include "control/GuitarNoteList.h"
#include "control/VTControlClocks.h"
#include "engine/VTControlModule.h"
#include "engine/VTControlModule.h"
#include "parameters/ParameterIds.h"
#include "vocabulary/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class VTParameterList;
class VTPluginController;
class VTInstrumentAPI;
class VQGLocalCtrlModule;

/** Where the control module hands work to the strummer side: the keys of strum mode and the
    per-block update of the riff player. The defaults do nothing (strum-mode keys then play
    nothing), so the module works on its own.

    Threads: audio thread, called from inside the control module.
*/
class VQGGeneratorSeam
{
public:
    virtual ~VQGGeneratorSeam() = default;

    /** A note-on that strum mode owns (not a key switch). `event` arrives at its defaults and
        is what the engine sends on for the message. */
    virtual void strumKeyOn (VQGLocalCtrlModule&, const ControlMessage&, GuitarEvent& /*event*/) {}

    /** A note-off while strum mode is on (not a key switch). */
    virtual void strumKeyOff (VQGLocalCtrlModule&, const ControlMessage&, GuitarEvent& /*event*/) {}

    /** Before each sub-block, after a requested reset was applied. */
    virtual void onBlockStart (VQGLocalCtrlModule&) {}
};

/** The guitar's control module: the guitarist between the host's MIDI and the engine.

    The engine hands it every control message at its sample (handleMidiMessage): key switches
    choose play modes, strings, capo, noises and toggles; other notes are placed on a string
    and fret with an articulation, stop the note already on that string (or turn it into a
    legato), bring string-resonance and fret sounds, and are remembered so that their
    note-off finds them again. Generators hand it their events (handleGuitarEvent), and its
    own clocks (release-noise delays, slide smoothers, the shape toggle) play on time.

    Parameters are read from the parameter list and changed only through the processor's
    set-with-notify operation; editor refreshes go out as update flags. Without a parameter
    list the module keeps the table defaults locally (tests and tools).

    Threads: audio thread (inside the engine's render) for everything except construction,
    destruction (message thread) and requestHeldNoteReset (any thread). Every note list has a
    fixed capacity: nothing allocates after construction.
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

    struct DoublingPair
    {
        int playedNote;
        int doubledNote;
    };

    /** One cell of the fretboard display (string 0..5, fret 0..20). The audio thread writes
        it, the editor reads it while painting: each field is a relaxed atomic. */
    struct FretCell
    {
        RelaxedAtomic<int> transpose { 0 };
        RelaxedAtomic<int> auxId { -1 };
        RelaxedAtomic<int> articulation { -1 };
        RelaxedAtomic<int> key { -1 };
        RelaxedAtomic<std::uint32_t> litAtMs { 0 };
        RelaxedAtomic<bool> lit { false };
    };

    static constexpr int maxDoublingPairs = 128;
    static constexpr int maxSoundingNotes = 128;
    static constexpr int maxHarmonicNotes = 64;
    static constexpr int maxStackNotes = 32;
    static constexpr int maxShapeNotes = 32;
    static constexpr int maxRepeatNotes = maxSoundingNotes + maxHarmonicNotes;
    static constexpr int maxHeldChordKeys = 128;

    VQGLocalCtrlModule (VTInstrumentAPI* processor, VTSamplerEngine* engine,
                        VTParameterList* parameterList, VTPluginController* controller);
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

    /** The strummer side (strum-mode keys, riff player's block update); null for none. */
    void setGeneratorSeam (VQGGeneratorSeam* seam) noexcept { generators = seam; }

    /** The keys strum mode remembers while they are held; reset with the held notes. */
    struct HeldStrumKeys
    {
        std::array<int, maxHeldChordKeys> chordKeys {}; ///< held chord keys, ascending
        int numChordKeys = 0;
        int strumActionKey = -1;
        int sequencerKey = -1;
        bool chordLatch = false;
    };

    HeldStrumKeys& getHeldStrumKeys() noexcept { return heldStrumKeys; }

    /** The strum state that controller 118 carries: 0 none, 1 open strum, 2 muted strum. */
    int getStrumState() const noexcept { return strumState; }
    void setStrumState (int state) noexcept { strumState = state; }

    // ----- parameters -------------------------------------------------------------------------
    /** The current value of a product parameter (the table default without a list). */
    float getParam (int index) const noexcept;

    /** Changes a parameter through the processor's set-with-notify operation. */
    void setParam (int index, float value, bool notify = true);

    // ----- read by the editor side, the strummer side and tests -------------------------------
    int getPlayModeCode() const noexcept { return playModeCode; }
    int getEffectiveCapo() const noexcept { return effectiveCapo; }
    int getForcedString() const noexcept { return forcedString; }
    bool isCapoByKeyArmed() const noexcept { return capoByKeyArmed; }
    int getPositionLowNote() const noexcept { return positionLowNote; }
    int getPositionHighNote() const noexcept { return positionHighNote; }
    int getPositionHighFret() const noexcept { return positionHighFret; }
    int getOpenStringNote (int string) const noexcept { return string >= 0 && string < 6 ? openStringNotes[(size_t) string] : -1; }
    /** The live open-string table (six notes, lowest string first); the riff player reads it. */
    const int* getOpenStringNotes() const noexcept { return openStringNotes.data(); }
    const std::vector<DoublingPair>& getDoublingPairs() const noexcept { return doublingPairs; }
    int getReturnModeCode() const noexcept { return returnModeCode; }
    bool isShapeReset() const noexcept { return shapeReset; }
    bool isFollowingPosition() const noexcept { return followPosition; }
    int getPairedSwitchKey() const noexcept { return pairedSwitchKey; }
    int getCapoKeyNote() const noexcept { return capoKeyNote; }
    int getStrokeNoiseCount() const noexcept { return strokeNoiseCount; }
    const GuitarNoteList<maxSoundingNotes>& getSoundingNotes() const noexcept { return soundingNotes; }
    const GuitarNoteList<maxHarmonicNotes>& getHarmonicNotes() const noexcept { return harmonicNotes; }
    const GuitarNoteList<maxStackNotes>& getStringStack (int string) const noexcept { return stringStacks[(size_t) (string < 0 ? 0 : (string > 5 ? 5 : string))]; }
    const GuitarNoteList<maxShapeNotes>& getSlideShape() const noexcept { return slideShape; }
    const GuitarNote& getLastPlayedNote() const noexcept { return lastPlayedNote; }
    const FretCell& getFretCell (int string, int fret) const noexcept;
    VTSlideSmoother& getSlideSmoother (int string) noexcept { return slideSmoothers[(size_t) (string < 0 ? 0 : (string > 5 ? 5 : string))]; }
    VTStateToggle& getStateToggle() noexcept { return stateToggle; }
    VTAutoModWheel& getAutoModWheel() noexcept { return autoModWheel; }
    bool isStrumMode() const noexcept { return getParam (params::strumToggle) > 0.5f; }

    /** Sends a choke-all event through the whole path (control module, MIDI out, voices). */
    void sendChokeAll();

    /** Sends a preassigned event to MIDI output and the voices. */
    void sendDirect (const GuitarEvent& event);

    /** Handles a note-on as if it were a control message of this sample. */
    void handleNoteOnAsMessage (int note, int velocity);

private:
    // ----- MIDI input and key switches ----------------------------------------------------------
    void handlePlayModeKey (int note, int velocity);
    void slideOutOrSlideIn (int velocity);
    void handleNoiseKey (int note, int velocity, GuitarEvent& event);
    void handleRepeatKey (int velocity);
    void releaseRepeatNotes();
    void handleCapoKey (int note, int velocity, GuitarEvent& event);
    void dispatchController (const ControlMessage& message);
    void handleStrumStateController (int value);

    // ----- string, fret and articulation ------------------------------------------------------
    void hostNoteOn (const ControlMessage& message, GuitarEvent& event);
    void placeHostNote (int k, GuitarEvent& event);
    void playLegatoShape (int k, int velocity, GuitarEvent& event);
    void playHarmonicHostNote (int k, GuitarEvent& event);
    void playGeneratorHarmonic (GuitarEvent& event);
    void playGeneratorOrdinary (GuitarEvent& event);
    void playGeneratorLegato (GuitarEvent& event);
    void chooseArticulation (GuitarNote& note) const;
    int articulationForCode (int code, int string, int fret, int velocity) const;
    static int legatoArticulation (int code, int string, int fromFret, int toFret) noexcept;
    void followHand (int fret);
    void applyDetune (GuitarNote& note) const;
    void applyCyclePlus (GuitarNote& note);
    void startSlide (int string, int fromShownFret, int toShownFret, int velocity, int stepVelocity, int requested);
    void widenShapeRange (const GuitarNote& note) noexcept;
    void recomputeShapeRange() noexcept;

    // ----- playing and stopping --------------------------------------------------------------
    bool playOnString (GuitarNote& note);
    void playHarmonic (GuitarNote& note);
    void appendSounding (const GuitarNote& note);
    void stopNote (const GuitarNote& note, int type, int velocity, bool withFretSound);
    void stopEverything (bool choke);
    void hostNoteOff (int note, int releaseVelocity, int channel);
    void updateStacksOnNoteOff (int target, int releaseVelocity);
    void generatorStop (GuitarEvent& event);
    void returnMode();
    int releaseVelocityFor (const GuitarNote& note, int noteOffVelocity) const noexcept;
    void startReleaseNoise (const GuitarNote& note, int velocity);
    void startFretReleaseNoise (const GuitarNote& note, int velocity);
    void lightCell (const GuitarNote& note);
    void unlightCell (const GuitarNote& note);
    void unlightAllCells();

    // ----- helpers ----------------------------------------------------------------------------
    int paramInt (int index) const noexcept;
    bool paramOn (int index) const noexcept { return getParam (index) > 0.5f; }
    int tuner (int string) const noexcept;
    int channelOfString (int string) const noexcept;
    bool midiGuitarMode() const noexcept;
    int velocitySplit() const noexcept;
    double msSinceLastNoteStart() const noexcept;
    const double* beatsPerSampleSource() const noexcept;
    double beatsPerMillisecond() const noexcept;
    void startMillisecondClock (VTClock& clock, double intervalMs, bool fireAtStart);
    void removeClock (VTClock& clock);
    void resetSlideShapeRange() noexcept;

    VTInstrumentAPI* processor;
    VTParameterList* parameterList;
    VTPluginController* controller;
    VQGGeneratorSeam* generators = nullptr;
    std::vector<float> fallbackValues;

    // Values that the editor reads through the getters while the audio thread changes them.
    RelaxedAtomic<int> playModeCode { sustain };
    RelaxedAtomic<int> effectiveCapo { 0 };
    RelaxedAtomic<int> forcedString { -1 };
    RelaxedAtomic<bool> capoByKeyArmed { false };
    int strumState = 0;

    std::array<int, 6> openStringNotes { 40, 45, 50, 55, 59, 64 };
    int positionLowNote = 40;
    int positionHighNote = 80;
    int positionHighFret = 12;
    int lastAppliedCapo = 0;
    bool twentyFrets = true;
    bool followPosition = false;
    int shapeLowFret = 20, shapeHighFret = -1, shapeLowNote = 127, shapeHighNote = -1;
    bool shapeReset = false;
    int returnModeCode = sustain;
    bool scratchToggle = true;
    int strokeNoiseCount = 0;
    int pairedSwitchKey = -1;
    int capoKeyNote = -1;
    HeldStrumKeys heldStrumKeys;
    GuitarNote lastPlayedNote;
    GuitarNote lastStoppedNote;
    GuitarNoteList<maxSoundingNotes> soundingNotes;
    GuitarNoteList<maxHarmonicNotes> harmonicNotes;
    std::array<GuitarNoteList<maxStackNotes>, 6> stringStacks;
    GuitarNoteList<maxShapeNotes> slideShape;
    GuitarNoteList<maxRepeatNotes> repeatNotes;
    std::atomic<bool> resetRequested { false };
    std::vector<DoublingPair> doublingPairs;
    int cycleCounters[9][6][21] {};
    std::array<std::array<FretCell, 21>, 6> fretCells {};
    double fallbackBeatsPerSample = 2.0 / 44100.0;

    // Owned clocks, in construction order.
    std::array<VTCtrlMsgDelay, 6> stringDelays;
    VTCtrlMsgDelay sharedDelay;
    VTStateToggle stateToggle { &shapeReset };
    VTSlideSmoother sharedSmoother;
    std::array<VTSlideSmoother, 6> slideSmoothers;
    VTAutoModWheel autoModWheel;
};
