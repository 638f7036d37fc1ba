#pragma once

#include "tab/TabByteReader.h"
#include "tab/TabLayout.h"
#include "tab/TabSong.h"

#include <vector>

/** Caps of every tab reader, on top of the checks of each length and count against the bytes
    left: a song larger than these is refused rather than allocated. */
struct TabReadCaps
{
    int maxNotes = 2000000;
    int maxBeats = 500000;
    int maxMeasures = 1000000;      ///< measures of all tracks together
    int maxBeatsPerVoice = 500;
    int maxStrings = 7;
};

/** Reads a Guitar Pro 3 file into a TabSong. Base of the reader family: each step of the
    format is one virtual operation, and the Guitar Pro 4 and 5 readers override the steps
    that differ. Built with the version text the loader matched (compared literally to tell
    layouts apart) and the player's four-string option.

    One reader serves one file: `readSong` once, then the reader is deleted. Every failure
    (truncated data, impossible values, counts beyond the data or the caps) raises
    TabLoadError, leaving the song half filled for the loader to discard.
    Threads: the loading thread; never the audio thread (it allocates). */
class VTGP3Reader
{
public:
    VTGP3Reader (juce::String versionText, bool fourStringMode);
    virtual ~VTGP3Reader();

    /** Reads everything after the 31-byte version header into `song`. */
    virtual void readSong (TabByteReader& in, TabSong& song);

    /** Other caps than the defaults (tests use small ones). */
    void setCaps (const TabReadCaps& newCaps) noexcept { caps = newCaps; }

protected:
    virtual void readInfo (TabByteReader& in, TabSong& song);
    virtual void readMidiChannels (TabByteReader& in);
    virtual void readMeasureHeaders (TabByteReader& in, TabSong& song, int count);
    virtual void readMeasureHeader (TabByteReader& in, TabSong& song, int index);
    virtual void readMarker (TabByteReader& in, TabMeasureHeader& header);
    virtual void readTracks (TabByteReader& in, TabSong& song, int count);
    virtual void readChannel (TabByteReader& in, TabTrack& track);
    virtual void readMeasures (TabByteReader& in, TabSong& song);
    virtual void readVoice (TabByteReader& in, TabTrack& track, TabMeasure& measure, TabTrackLayout& layout);
    virtual int readBeat (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voice);
    virtual TabBeat& getBeatAt (TabMeasure& measure, int start);
    virtual void readDuration (TabByteReader& in, int flags, TabDuration& duration);
    virtual void readChord (TabByteReader& in, int stringCount, TabBeat& beat);
    virtual void readBeatEffects (TabByteReader& in, TabBeat& beat, TabNoteEffects& preset);
    virtual void readTremoloBar (TabByteReader& in, TabBeat& beat);
    virtual int toStrokeDuration (int speed);
    virtual void readMixTableChange (TabByteReader& in, TabMeasure& measure, TabBeat& beat);
    virtual void readNote (TabByteReader& in, TabNote& note, const TabString& string, TabTrack& track, const TabNoteEffects& preset);
    virtual void readNoteEffects (TabByteReader& in, TabNote& note);
    virtual void readBend (TabByteReader& in, TabBend& bend);
    virtual void readGrace (TabByteReader& in, TabGraceNote& grace);
    virtual std::uint32_t readColor (TabByteReader& in);
    virtual int getAlternateEndings (const TabSong& song, int number);

    //==========================================================================
    // Shared steps (not format steps themselves).

    /** Checks the measure and track counts against the bytes left and the caps before
        anything is allocated for them. */
    void checkCounts (const TabByteReader& in, int measureCount, int trackCount) const;
    /** A track's name, strings, port, channel, fret count, capo and colour. */
    void readTrackBody (TabByteReader& in, TabTrack& track);
    /** Applies a signed numerator or denominator byte to the running time signature;
        nonsense reads as 4/4. */
    void applyRunningSignature (TabMeasureHeader& header, int numerator, int denominator);
    /** A beat from its flags to its notes: status, duration, chord, text, effects, mix change
        and notes, which start from the beat effects' harmonic preset or from the defaults.
        Returns the ticks of the voice's duration. */
    int readBeatBody (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voice,
                      bool notesTakePreset, bool statusMarksRest);
    /** The key and key type of a header (bit 0x40), else those of the header before. */
    static void readKey (TabByteReader& in, const TabSong& song, TabMeasureHeader& header, int flags);
    /** The string mask and the notes of one voice of a beat. */
    void readNotes (TabByteReader& in, TabBeat& beat, TabVoice& voice, TabTrack& track, const TabNoteEffects& preset);
    /** The fret byte (or tie search), its checks, and what a tied note takes over. */
    void readFret (TabByteReader& in, TabNote& note, TabTrack& track);
    /** A beat whose start is new or found; counts against the caps. */
    TabBeat& newBeatAt (TabMeasure& measure, int start);
    /** The chord layout without its header bit: name, first fret, six frets when it is not 0. */
    void readPlainChord (TabByteReader& in, int stringCount, TabBeat& beat);
    /** Reads `stored` int frets, keeping those of strings the track has. */
    static void readChordFrets (TabByteReader& in, std::vector<int>& frets, int stored);
    /** Keeps a chord on the beat when at least one fret is 0 or more. */
    static void keepChord (TabBeat& beat, int firstFret, std::vector<int> frets, juce::String name);
    /** Reads the points of a bend or tremolo bar (count already read). */
    void readBendPoints (TabByteReader& in, TabBend& bend, int count);
    /** Sets the item's value unless negative. */
    static void setMixValue (TabMixItem& item, int value) noexcept;
    /** Reads the duration bytes of the mix items whose value read was 0 or more, then the
        tempo rule; returns after the tempo duration. */
    void readMixDurations (TabByteReader& in, const int* values, TabMixTableChange& change);
    /** A mix change's tempo on a beat: the measure's own tempo on its first beat, a change
        from the beat's offset on a later one. */
    static void takeMixTempo (TabMeasure& measure, const TabBeat& beat, int tempo);
    /** Checks and records one more note. */
    void countNote();
    bool isVersion (const char* text) const noexcept { return version == text; }

    juce::String version;
    bool fourStringMode = false;
    TabReadCaps caps;

    std::vector<TabChannel> midiChannels;           ///< only while a song is read
    TabTimeSignature runningSignature;
    std::size_t firstAppendedBeat = 0;              ///< index from which a measure's beats were appended by a later voice
    int noteCount = 0;
    int beatCount = 0;
    std::vector<std::uint32_t> stringsWithNotes;    ///< per track: bit s set once a note on string s was read
};
