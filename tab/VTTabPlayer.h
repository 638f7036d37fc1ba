#pragma once

#include "engine/GuitarEvent.h"
#include "engine/VTClock.h"
#include "control/VTFileExporter.h"
#include "control/VTSEQPattern.h"
#include "engine/VGLocalPluginController.h"
#include "tab/TabFileLoader.h"
#include "tab/TabSong.h"
#include "tab/VTTabModules.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class VTParameterList;
class VTPluginController;
class VTInstrumentAPI;
class VTSamplerEngine;
class VTStrummer;

/** What the tab player reaches of its surroundings; every pointer may be null (tests, tools).
    All of them outlive the player. */
struct TabPlayerLinks
{
    VTSamplerEngine* engine = nullptr;        ///< key switches, events, strummer registration
    VTPluginController* controller = nullptr; ///< update flags 2, 3 and 9
    VTInstrumentAPI* processor = nullptr;     ///< parameter changes with notification
    VTParameterList* parameters = nullptr;    ///< values, ranges, the clock steps
    VTStrummer* strummer = nullptr;           ///< plays the strummed beats
    const int* openStringNotes = nullptr;     ///< six MIDI notes, lowest string first (export)
    std::atomic<bool>* hasSongFlag = nullptr; ///< told whether a song is installed
    std::atomic<double>* songTempo = nullptr; ///< told the song's playback tempo
};

/** Plays one track of an imported Guitar Pro song through the guitar, beat by beat, as a
    clock the sampler engine ticks once per sample; writes the track as a MIDI file; turns a
    measure into a strum pattern.

    Every note is a guitar event or a three-byte control message handed to the engine at
    once; bends and vibrato move instrument parameters. Beat lengths and swing are in song
    quarter notes: with "T-Sync Toggle" off the clock's interval is host tempo / song tempo.

    Song hand-over. A load runs the readers on the message thread, then installs the result:
    playback is switched off (parameter 318, and the engine's removal of the clock), and the
    song, the indices, the module list and the let-ring lists are swapped under the install
    lock, which is held only for those assignments. Every audio-thread entry (tick, start,
    stop, jumpTo, seekToPosition, the controller's transport queries) takes that lock with a
    try-lock and does nothing while it is held; a clock still registered after a swap stays
    silent until the engine stops it. The old song is freed on the message thread after the
    lock is released. Modules and let-ring lists point into the installed song; they are
    emptied under the lock before a song goes.

    Threads:
    - audio thread: tick, start, stop, onTick, jumpTo, seekToPosition, the TabTransport
      queries, startTabNote, stopTabNote, sendHarmonicNote, humaniseVelocity. No allocation
      (modules come from fixed pools, let-ring lists have a fixed capacity), no I/O, no lock
      but the install lock's try-lock.
    - message thread: construction, destruction, loadTabFile, reloadTab, installSong,
      exportFile, convertToStrumPattern, the view getters (getSong, getTrack).
    - selectTrack: the parameter dispatch, on whichever thread sets parameter 320; it waits
      for the install lock, which no thread holds for more than a few assignments.
    - requestRetime, getCurrentBeatPlace, isPlaying, hasSong: any thread (atomics).
*/
class VTTabPlayer : public VTClock,
                    public VTFileExporter,
                    public VGLocalPluginController::TabTransport
{
public:
    static constexpr int letRingCapacity = 32;
    static constexpr int moduleCapacity = 112;
    static constexpr int stringKeyBase = 36;

    explicit VTTabPlayer (TabPlayerLinks links);
    ~VTTabPlayer() override;

    //==============================================================================
    // The clock (audio thread).
    bool tick() override;
    void start (double interval, double scale, const double* step, double startPosition,
                bool fireAtStart, bool deleteWhenDone) override;
    void stop() override;
    /** One tab event; called by tick with the install lock held. */
    bool onTick() override;

    /** Parameter 39 changed: the next tick takes the new interval, restarts the position at 0
        and waits one interval for the next beat. Any thread. */
    void requestRetime (double newInterval) noexcept;

    //==============================================================================
    // Files (message thread).

    /** Loads a Guitar Pro file and installs it; false (and nothing changes) when the path is
        not absolute or the file does not give a song with a playable track. */
    bool loadTabFile (const juce::String& path);

    /** Loads the file again and keeps the track, measure, beat and repeat counters where the
        new song has them. False when the file no longer loads (the old song stays). */
    bool reloadTab (const juce::String& path);

    /** Installs a loaded song (see the class comment); false for a failed load. */
    bool installSong (TabLoadResult loaded);

    //==============================================================================
    // Export and conversion (message thread).

    /** Writes the played track as a standard MIDI file in the export folder, named after the
        song's title; its path, or empty when there was nothing to write or writing failed. */
    juce::String exportFile() override;

    /** Fills `midiFile` with the played track (one track, 480 ticks per quarter note) and
        returns the song title as shown; empty when there was nothing to write. */
    juce::String exportFile (juce::MidiFile& midiFile);

    /** The current measure as a strum pattern (its steps are replaced); false without a song. */
    bool convertToStrumPattern (VTSEQPattern& pattern);

    //==============================================================================
    // Track choice.
    bool selectTrack (int index);
    /** Message thread. */
    bool isTrackPlayable (int index) const;

    //==============================================================================
    // Transport (audio thread).

    /** Locates to a position in bars: a whole bar (within 0.005) or a beat boundary inside
        one. False when there is no song or no boundary matches. */
    bool seekToPosition (double bars) noexcept;

    /** Makes (measure, beat) the next beat to play; restarts the clock in place when playing. */
    bool jumpTo (int measure, int beat) override;

    // The plug-in controller's transport commands.
    bool hasSong() const override { return songInstalled.load(); }
    bool isPlaying() const override { return playing.load(); }
    int getPlayingBar() const override { return commandBar(); }
    int getSelectedBar() const override { return commandBar(); }
    int getNumBars() const override;
    bool barHasMarker (int bar) const override;

    //==============================================================================
    // Notes (audio thread).

    /** Starts one tab note of `onBeat` as a guitar event (or, for harmonics played through
        the keys, as a key); velocity < 0 means the note's own velocity. */
    void startTabNote (const TabNote& note, const TabBeat& onBeat, int velocity = -1);
    /** Stops a note by the path that started it. */
    void stopTabNote (const TabNote& note);
    int humaniseVelocity (int velocity);
    void sendHarmonicNote (const TabNote& note, bool on);

    /** The common send path of every event: control module, MIDI out, voices. */
    void sendEvent (GuitarEvent& event);
    /** A three-byte note message to the engine (status 0x90 or 0x80). */
    void sendKey (int status, int note, int velocity);
    /** A guitar event of the generators' form on a tab string (1 = highest). */
    static GuitarEvent makeNoteEvent (int type, int tabString, int fret, int velocity) noexcept;

    int getCapo() const noexcept;
    float getParameterValue (int index) const;
    /** Sets a parameter's real value with notification, as the user would. */
    void setParameter (int index, float value);
    /** Sets a parameter to its value at a normalised position. */
    void setParameterNormalised (int index, float normalised);

    //==============================================================================
    // Views (message thread unless said).

    const TabSong* getSong() const noexcept { return song.get(); }
    const TabTrack* getTrack() const noexcept;
    /** Any thread. */
    int getTrackIndex() const noexcept { return publishedTrack.load(); }

    struct BeatPlace
    {
        int measure = -1;
        int beat = -1;
        bool operator== (const BeatPlace& o) const noexcept { return measure == o.measure && beat == o.beat; }
    };

    /** The beat the views highlight: the next beat while a restart is pending, else the beat
        played last. Any thread. */
    BeatPlace getCurrentBeatPlace() const noexcept;

    bool isFourStringMode() const noexcept { return fourStringMode; }

    /** Running modules (tests, benchmarks). Audio thread or a quiet player. */
    int getModuleCount() const noexcept { return moduleCount; }
    const VTTabModule* getModule (int index) const noexcept { return modules[(size_t) index]; }

    /** The next beat to play and the repeat counters (tests). Audio thread or a quiet player. */
    struct PlayState
    {
        int measureIndex, beatIndex, lastMeasureIndex, lastBeatIndex, repeatPass, endingPass;
        bool restartPending;
    };
    PlayState getPlayState() const noexcept;

private:
    struct StringState
    {
        bool hammer = false;
        bool slide = false;
        int slideType = 6;

        bool isLegatoSlide() const noexcept { return slide && (slideType == 0 || slideType == 1); }
    };

    struct LetRingList
    {
        std::array<const TabNote*, letRingCapacity> notes {};
        int count = 0;

        void add (const TabNote* n) noexcept { if (count < letRingCapacity) notes[(size_t) count++] = n; }
        void clear() noexcept { count = 0; }
    };

    // Locked parts (the caller holds the install lock).
    void startLocked (double newInterval, double newScale, const double* newStep, double newStartPosition,
                      bool fireAtStart, bool newDeleteWhenDone);
    void stopLocked();
    bool jumpToLocked (int measure, int beat);
    bool selectTrackLocked (int index);
    void tickModules();
    void retuneToTrack();
    /** The engine sounds notes as written again (no shift, no string's rest). */
    void resetSoundingShifts() noexcept;
    void advance();
    /** How much longer than at the song's first tempo a beat of `measure` lasts. */
    double tempoScale (int measure, const TabBeat& played) const noexcept;
    void publishPlace() noexcept;
    int commandBar() const;

    // Beat scheduling (VTTabPlayerBeats.cpp).
    void playBeat();
    void playBeatEvents (const TabBeat& b);
    void playStrum (const TabBeat& b);
    void playPlainNotes (const TabBeat& b);
    bool decideNoteStart (const TabNote& note, const TabBeat& b);
    void scheduleNoteOffs();
    void stopLetRingNotes (bool keepTieStarts);
    const TabBeat* findNextBeat() const noexcept;
    double beatLengthWithTiedNext (const TabBeat& b) const noexcept;

    // Modules.
    bool appendModule (VTTabModule* module) noexcept;
    void removeModuleAt (int index) noexcept;
    void clearModules() noexcept;
    VTTabNoteModule* addNoteModule (const TabModuleNote& note, bool startMode, double interval);
    VTTabBendModule* addBendModule (const TabModuleNote& note, double interval);
    const double* moduleStep() const noexcept;
    double clockStart() const noexcept;

    TabPlayerLinks links;

    mutable juce::SpinLock installLock;

    // Song and place (audio thread under the lock; the message thread swaps them under it).
    std::unique_ptr<TabSong> song;
    int trackIndex = 0;
    const TabTrack* track = nullptr;
    int measureIndex = -1, beatIndex = -1;
    int lastMeasureIndex = -1, lastBeatIndex = -1;
    const TabBeat* beat = nullptr;
    const TabBeat* lastBeat = nullptr;
    bool restartPending = false;
    int repeatPass = -1, endingPass = -1;
    int savedAutoLegato = 0;
    std::array<StringState, 6> stringState {};
    std::array<LetRingList, 6> letRingNotes {};

    std::array<VTTabModule*, moduleCapacity> modules {};
    int moduleCount = 0;
    VTTabModulePool<VTTabNoteModule, 48> notePool;
    VTTabModulePool<VTTabBendModule, 32> bendPool;
    VTTabModulePool<VTTabTrillModule, 16> trillPool;
    VTTabModulePool<VTTabTremoloPickingModule, 16> tremoloPool;

    bool fourStringMode = false;

    // Published for other threads.
    std::atomic<bool> songInstalled { false };
    std::atomic<bool> playing { false };
    std::atomic<int> publishedTrack { 0 };
    std::atomic<std::int64_t> publishedPlace { -1 };
    std::atomic<bool> holdPlayback { false };   ///< silent until the engine stops or restarts the clock
    std::atomic<bool> retimePending { false };
    std::atomic<double> retimeInterval { 1.0 };

    double fallbackStep = 0.0;

    friend class TabMidiExportBuilder;

    JUCE_DECLARE_NON_COPYABLE (VTTabPlayer)
};
