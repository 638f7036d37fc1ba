#pragma once

#include "control/VTSEQPattern.h"
#include "parameters/ChordBankInfo.h"
#include "parameters/VQGParameterTable.h"
#include "parameters/VTParameterList.h"
#include "vocabulary/GuitarChord.h"
#include "vocabulary/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <thread>
#include <memory>
#include <unordered_map>
#include <vector>

class VTClock;
class VTFxModuleV1;
class VTMidiPlayerV1;
class VTSequencer;
class VTStrummer;
class VTPluginController;
class VTPresetManager;
class VTPresetManagerSet;
class VQGLocalCtrlModule;
class VibratoController;
class VTRiffPresetFace;

/** The instrument's concrete parameter list: the 332 product parameters of the table in
    VQGParameterTable.cpp, the name lookup the state document uses, the view and MIDI
    options read from the settings store, and the working state the pages, the control
    module and the state document share.

    `parameterChanged` stores a value and pushes it to the part of the instrument that owns
    the behaviour (VQGParameterDispatch.cpp); chord banks and strum patterns are loaded and
    saved in VQGParameterListChords.cpp and VQGParameterListPatterns.cpp; the state document
    is `VQGStateDocument`'s. Chord-bank, pattern and file operations run on the message
    thread only.

    Threads: construction and destruction on the message thread (they read and write the
    settings store). `getParameter`, `getParameterValue`, the set operations of the base and
    `parameterChanged` may run on any thread, the audio thread included: no lock, allocation
    or I/O. The option members are written on the message thread and read elsewhere as plain
    values.
*/
class VQGParameterList : public VTParameterList
{
public:
    VQGParameterList (VTInstrumentAPI* processor = nullptr, VTSamplerEngine* engine = nullptr,
                      VTPluginController* controller = nullptr);

    /** Writes the riff-view options back to settings section "info". */
    ~VQGParameterList() override;

    /** Stores a value (clamped to the row's range) and applies it to the engine, the
        control module, the generators, the play toggles and the effects. Indices outside
        0..331, and 233, do nothing. Any thread: no allocation, lock or I/O of its own
        (engine commands and controller events go through their spin-locked queues). */
    void parameterChanged (int index, float value) override;

    /** Float rows: the value; int rows: the integer; bool rows: 1 when on, and when off -1
        for the effects' switches listed in the dispatch, 0 for the others; 233 and indices
        outside 0..331: 0. Any thread. */
    float getParameterValue (int index) override;

    /** Applies every row's default in index order and points the strummer and sequencer at
        the current chord. Message thread, before the first prepareToPlay. */
    void applyAllParameters() override;

    /** The caller has stored the new engine `sampleRate`: recomputes the step values. */
    void sampleRateChanged() override;

    /** Host gesture of an edit from the editor; indices above 232 do nothing. */
    void beginGesture (int index) override;
    void endGesture (int index) override;

    /** Tempo and metre from the host; the generators that follow the host take the new
        step value. Any thread. Returns beats per millisecond. */
    double setHostTempo (double bpm, int numerator, int denominator) override;

    bool isModified() override;

    //==============================================================================
    /** The play toggles: strum mode (17), sequencer (315), riffer (316), tab player (318).
        Only one of the sequencer, the riffer and the tab player plays at a time. Any thread. */
    void setStrumMode (bool on);
    void setSequencerPlaying (bool on);
    void setRifferPlaying (bool on);
    void setTabPlaying (bool on);

    /** The sequencer's speed factor of parameter 314: 1, 2 or 0.5. */
    static double tempoFactor (int mode) noexcept;

    /** Points the strummer at the detected chord (chord mode 1) or at the selected slot
        (311), and gives the sequencer the matching chord notes. */
    void pointStrummerAtCurrentChord();

    /** Sets a parameter as the user would through the processor (notified); without a
        processor, through the list itself. */
    void setNotifying (int index, float value);

    //==============================================================================
    // Chord banks: the 24 chord slots as a ".chords" file or a state-document element.

    /** Stores `info` as the current descriptor and applies the bank file it names; a
        missing, oversized or unparsable file (or a name that is not a plain file name)
        changes nothing more. Message thread. Returns whether a bank was applied. */
    bool loadChordBank (ChordBankInfo info);

    /** Writes the 24 slots to the file `info` names, keeping the "Rating" of the file it
        replaces. Atomic: false, with the old file whole, when writing fails. */
    bool saveChordBank (const ChordBankInfo& info);

    /** Applies a chord-bank element to the slots (entries whose "ID" is outside 1..24 are
        ignored) and resets the transpose to 0. Message thread. */
    void applyChordBank (const juce::XmlElement& element);

    /** A new "Chords" element from `info` and the 24 slots, copied at once under the chord
        lock (so never half of a transposition). */
    std::unique_ptr<juce::XmlElement> chordBankToXml (const ChordBankInfo& info) const;

    /** A "Chords" element from a descriptor, 24 chords and their position parameters
        (0..2 table variants, 3 a hand-made shape). */
    static std::unique_ptr<juce::XmlElement> chordBankElement (const ChordBankInfo& info, const GuitarChord* chords,
                                                               const int* positions);

    /** Loads a ".chords" file by its path: the descriptor takes its folder and name. */
    bool loadChordBankFile (const juce::File& file);

    /** Why the last chord bank or strum pattern file was refused (empty after a success). */
    juce::String lastContentFileError;

    /** The bank file of `info` (empty path when its folder or name is unusable). */
    static juce::File chordBankFile (const ChordBankInfo& info);

    //==============================================================================
    // Strum patterns: the eight pattern slots as ".strumseq" files or state-document
    // elements. Message thread.

    static constexpr int numPatternSlots = 8;
    static constexpr const char* strumPatternExtension = ".strumseq";
    /** The most steps a pattern may hold; further "Note" elements of a file are ignored. */
    static constexpr int maximumPatternSteps = 4096;

    /** The current slot (parameter 313) becomes a copy of `location`; then the file its
        folder and name give is read into it. A missing, oversized or unparsable file
        leaves the copy (with valid list indexes) and changes nothing else. On success the
        sequencer's grid parameters follow the file and a playing sequencer starts again
        with the new pattern. Returns whether a file was applied. */
    bool loadStrumPattern (const VTSEQPattern& location);

    /** Writes a slot to its file (keeping the "Rating" of the file it replaces), atomically;
        the slot's saved flag becomes the result. */
    bool saveStrumPattern (VTSEQPattern& slot);

    /** Loads a ".strumseq" file into slot 0..7 (the slot selection stays as it is); the
        processor's construction fills the eight slots this way. */
    bool loadStrumPatternFile (int slot, const juce::File& file);

    /** Loads the next / previous pattern of the pattern library's list (as its browser
        lists it) into the current slot, wrapping round, and makes it the library's current
        entry. It steps from the slot's own file when the library lists it, else from the
        library's current entry; other files and patterns that do not read are passed over.
        False, changing nothing, when the library holds no pattern that reads. */
    bool loadNextStrumPattern();
    bool loadPreviousStrumPattern();

    /** The "Pattern" element of a slot (its metadata attributes and one "Note" per step). */
    static std::unique_ptr<juce::XmlElement> strumPatternToXml (const VTSEQPattern& slot);

    /** Reads the metadata attributes of a "Pattern" element into `slot`. */
    static void readStrumPatternMetadata (const juce::XmlElement& element, VTSEQPattern& slot);

    /** Parses a "Pattern" element into the current slot: metadata, steps, the sequencer
        timing of parameter 29, the saved flag and the sequencer's copy. */
    void applyStrumPatternElement (const juce::XmlElement& element, int slotIndex);

    /** The file of a slot (empty path when its folder or name is unusable). */
    static juce::File strumPatternFile (const VTSEQPattern& slot);

    /** Brings a slot's list indexes (category, time signature, quantize) and tempo back
        into their ranges. */
    static void makeIndexesValid (VTSEQPattern& slot) noexcept;

    std::array<VTSEQPattern, numPatternSlots> strumPatternSlots;

    /** The slot parameter 313 selects. */
    int currentPatternSlot() const noexcept;

    /** Loads the next / previous ".chords" file (by name order) of the current bank's
        folder, wrapping round; false when the folder holds none. */
    bool loadNextChordBank();
    bool loadPreviousChordBank();

    //==============================================================================
    /** The state-document "Value" text of one parameter: the sound mode name for 202, the
        decimal text of the value otherwise. */
    juce::String formatStateValue (int index, float value) const;

    /** Reads the "Value" attribute of a state-document "Parameter" element. 202 accepts a
        sound mode name, or the old numbers 1 ("Mono") and 0 ("MS2"). */
    float parseStateValue (const juce::XmlElement& element, int index) const;

    /** Sets the string-assignment export flag, and the channel flag and the engine's
        per-string MIDI output channels to its opposite. */
    void setStringAssignmentExport (bool on);

    /** The index of a host id, or -1. */
    int indexOfName (const juce::String& name) const;

    /** The sound mode names of parameter 202. */
    static const juce::StringArray& getSoundModeNames();

    //==============================================================================
    struct NameHash { size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); } };
    std::unordered_map<juce::String, int, NameHash> nameToIndex;

    /** Smoothed like float parameters; parameter 3 drives them. */
    VTParamFloat panGainLeft, panGainRight;

    juce::String editorPageName { "main" };
    juce::String chordBankFolder, strumPatternFolder, riffPath, tabFilePath, tuningFilePath;
    int riffMetronomeSound = 0;
    int riffMetronomeVel = 100;

    VTPluginController* controller = nullptr;

    /** Slots 0..23: the strummer's chord slots; slot 24: the detected chord. Written on the
        message thread (chord banks, edits, transposition) and by the chord rows of the
        dispatch; read elsewhere only as copies taken under chordLock. */
    static constexpr int numChordSlots = 24;
    std::array<GuitarChord, numChordSlots + 1> chordSlots {};
    /** Held by whoever replaces a chord record, and by the strummer while it copies the one
        it plays: only ever for the copy of one record, or of the bank (a transposition, a
        save). */
    juce::SpinLock chordLock;

    /** A copy of chord record 0..24 taken under the chord lock (slot clamped). Any thread. */
    GuitarChord chordSlotCopy (int slot) const noexcept;

    /** Stores a chord edited fret by fret (the strummer page's chord map) as record 0..24 and
        then its position, root and type parameters (host and bound controls notified),
        without the rebuild a row change makes: the record keeps the edited frets for as
        long as those three rows still describe it, also when the host brings a hand-made
        shape's position 3 back as the row's host maximum 2. Message thread. */
    void storeEditedChord (int slot, const GuitarChord& chord);

    ChordBankInfo chordBank;
    /** Cleared by chord row changes on any thread (host automation included). */
    std::atomic<bool> chordBankUnchanged { true };
    bool loadingChordBank = false;

    //==============================================================================
    // What the dispatch drives. Set by their owners after construction; each may be null.
    VQGLocalCtrlModule* controlModule = nullptr;
    VTFxModuleV1* fxModule = nullptr;
    VTStrummer* strummer = nullptr;
    VTSequencer* sequencer = nullptr;
    VTMidiPlayerV1* riffer = nullptr;
    VTClock* tabPlayer = nullptr;
    /** Mod-wheel vibrato: told of wheel (16), depth (216, 217) and rate (218) changes. */
    VibratoController* vibratoController = nullptr;
    /** The instance's preset libraries (the processor's); null without a processor. */
    VTPresetManagerSet* presetManagers = nullptr;

    /** The riff player as the preset windows see it: installed by the editor for its life
        (the windows live in it), null while no editor is open. */
    VTRiffPresetFace* riffPresetFace = nullptr;
    /** False while the sample editor holds gain or tune edits that were not saved to a
        tuning file (the sample-tune bar marks its name then). Message thread. */
    bool tuningSaved = true;

    /** The preset library of a kind (see VTPresetManagerSet::forKind); null without one. */
    VTPresetManager* presetManagerForKind (int kind, const juce::String& partId = {}) const;

    /** Gives the sequencer the notes its exported files start with (the detected chord's in
        detect mode, else the selected slot's key). A change on another thread (automation
        of the chord mode) is applied by the next call on the message thread: the list's own
        message-thread operations call it, and so may the editor before an export. */
    void refreshSequencerChordNotes();
    void buildSequencerChordNotes();

    /** The effects module: rows 46..200 go to its `applyParameter` after being stored; the
        doubling width (5), the sample rate and the host tempo reach it too. */
    void setFxModule (VTFxModuleV1* module) noexcept { fxModule = module; }

    /** Keys of the on-screen keyboard's window: 16 with capo logic (222) on, else 8. */
    std::atomic<int> keyWindowWidth { 8 };

    /** Play mode (211) and auto legato (212) from before riff playback started. */
    std::int32_t savedPlayMode = 0, savedAutoLegato = 1;
    /** Host position marker of the riffer's host sync (-1: none yet). */
    double lastHostPosition = -1.0;

    /** The voice limit last applied to the engine (2..256). */
    int appliedVoiceCount = 256;
    /** Whether the tab player holds a song; the tab player sets it. */
    std::atomic<bool> tabHasSong { false };
    /** The song tempo of the tab player (120 without a song); the tab player sets it on the
        message thread, the dispatch reads it on any thread. */
    std::atomic<double> tabSongTempo { 120.0 };
    /** The current strum-pattern slot's own tempo; the pattern slots set it. */
    double patternTempo = 120.0;

    /** Hands the sequencer its step interval for the present sync (29), host tempo, pattern
        tempo and speed (314); it restarts its step count at its next sample. Any thread. */
    void retimeSequencerClock();

    /** The velocity the pattern grid gives a note it inserts (1..127; the strummer page's
        "SEQ Default Vel" slider sets it). Message thread. */
    int defaultInsertVelocity = 100;

    // View and MIDI options of settings section "info", named after their keys.
    bool dlgAlwaysOnTop = true;
    bool animationDisabled = false;
    bool tooltipsDisabled = false;
    int kbSkin = 1;
    int scalingFactor = 2;
    bool riffInDark = true;
    int riffExportMode = -1;
    int riffStayAtStop = 0;
    bool riffInfoBarFeedbackEnabled = false;
    int riffNoteDisp = 1;
    bool riffFullsize = false, riffCCVisible = false, riffRightPanelVisible = false,
         riffStringView = false, riffNoteInStringColour = false;
    bool riffTopPanelVisible = true, riffConnectNotesOfSameString = true;
    int riffCCHeight = 160, riffTabHeight = 222, riffPianoHeight = 308, riffPanelHeight = 748,
        riffPanelWidth = 1280, riffRightPanelIndex = 1;
    /** The MIDI options below (and the MIDI guitar mode and channels of the base) are read on
        the audio and generator threads while the settings change them on the message thread:
        relaxed atomics. */
    std::atomic<bool> midiExportChannelMode { false };
    std::atomic<bool> stringAssignmentExport { true };
    std::atomic<bool> midiOut { false };

    /** The export of generated MIDI: 0 one channel per string, 1 key switches (the string
        assignment). Sets both flags above. */
    void setMidiExportMode (int index);
    int getMidiExportMode() const noexcept { return midiExportChannelMode.load (std::memory_order_relaxed) ? 0 : 1; }

    /** The factory MIDI assignments: MIDI source index (3 pitch bend, 4 + n controller n)
        -> parameter index. */
    static constexpr std::array<std::pair<int, int>, 7> factoryControllerAssignments {
        { { 3, 15 }, { 5, 16 }, { 6, 10 }, { 11, 2 }, { 14, 3 }, { 68, 210 }, { 76, 13 } }
    };

private:
    /** The rows a stored edited chord left (see storeEditedChord), per record. */
    // Read by the dispatch on any thread (the detected chord's rows come from the audio thread).
    struct KeptChord
    {
        RelaxedAtomic<bool> armed { false };
        RelaxedAtomic<int> root { 0 }, type { 0 }, position { 0 };
    };
    std::array<KeptChord, numChordSlots + 1> keptChords {};
    RelaxedAtomic<int> chordBeingStored { -1 };

    void readOptions();
    void applyChordSlotRow (int index);
    void transposeChordBank (int newValue);
    void applyCapo (int newCapo);
    void applyCapoLogic (int n);
    void applyPitchBend (float value);
    void applyVibratoWheel (float value);
    void postBendNoise (int articulation);
    void selectChord (int n);
    void applyVoiceCount (int requested);
    void retimeTabClock();
    void applyRiffSync (float value);
    bool isLive() const noexcept { return prepared == 1 && ! restoring.load(); }
    bool stepChordBank (int direction);
    bool stepStrumPattern (int direction);

public:
    /** Set when the sequencer's chord notes wait for the message thread. */
    std::atomic<bool> sequencerChordNotesPending { false };

    /** Message thread: builds the sequencer's chord notes when a change on another thread
        left them waiting (the processor's poll calls it). */
    void applyPendingSequencerChordNotes();

    /** Message thread: what host changes on other threads left for it (the processor's
        poll calls it): the chord bank moved to the stored transpose, the sequencer's edited
        pattern, the open-string notes the editors read, the sequencer's chord notes. */
    void applyPendingMessageThreadChanges();

    /** The open-string notes as the message thread's readers see them (the riff player's
        editing and files, the strummer page, tab export): six MIDI notes, lowest string
        first. Written on the message thread only; a change made on another thread reaches
        it at the next poll. The control module keeps the audio thread's own table. */
    const int* getOpenStringNotesForEditors() const noexcept { return openStringNotesForEditors.data(); }

    /** The thread that built the list (the message thread): the only one that builds the
        sequencer's chord notes directly. */
    const std::thread::id ownerThread = std::this_thread::get_id();

private:
    std::vector<int> chordNotesScratch;
    void writeOptions() const;

    /** True on the thread that built the list (the message thread). */
    bool onOwnerThread() const noexcept { return std::this_thread::get_id() == ownerThread; }

    // Message-thread state that host changes on other threads leave to the poll.
    std::array<int, 6> openStringNotesForEditors { 40, 45, 50, 55, 59, 64 };
    std::atomic<bool> openStringNotesPending { false };
    std::atomic<bool> editedPatternPending { false };
    /** The transpose the chord slots reflect; the stored parameter 28 may be ahead of it
        while a host change on another thread waits for the message thread. */
    std::atomic<int> bankTranspose { 0 };
    std::atomic<bool> transposePending { false };

    void refreshOpenStringNotesForEditors();
    void showEditedPattern();
    void moveChordBankTo (int target);

    std::vector<std::unique_ptr<VTParam>> ownedParameters;

    JUCE_DECLARE_NON_COPYABLE (VQGParameterList)
};
