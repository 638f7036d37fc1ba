#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/** The in-memory form of one imported Guitar Pro song: plain value records held by value in
    vectors (song, measure headers, tracks, measures, beats, voices, notes). Indices are the
    only cross-references, so a song can be copied or moved freely.

    Units: 3840 ticks per whole note, 960 per quarter. The first measure starts at tick 960.
    Texts read from the binary formats keep the stored length byte as their first character;
    every consumer shows a text from its second character on (`tabVisibleText`), and a reader
    that fills a text from another source puts one placeholder character ahead of it.

    Filled once by a reader on the loading thread (never the audio thread: it allocates), then
    only read. Invariants the readers guarantee for the player and the viewer: every time
    signature has a numerator of at least 1 and a denominator value that is a power of two
    from 1 to 64; every note's `string` lies within 1..the track's string count; note frets
    lie within -1..99; bend and tremolo-bar point positions lie within 0..1200; capos, tunings
    and tempos lie within `tabBounds`; trill frets within -128..127.
*/

/** The ranges every reader keeps stored numbers in that the player and the export add to
    frets and divide by (a hostile file may hold any int there): a capo within 0..24, an
    open-string tuning within MIDI 0..127, a tempo within 1..1000 when one is given (0 and
    below keep meaning "none", so a song without a tempo plays at 120). */
namespace tabBounds
{
    constexpr int maxCapo = 24;
    constexpr int maxTempo = 1000;

    constexpr int capo (int stored) noexcept { return stored < 0 ? 0 : (stored > maxCapo ? maxCapo : stored); }
    constexpr int tuning (int stored) noexcept { return stored < 0 ? 0 : (stored > 127 ? 127 : stored); }
    constexpr int tempo (int stored) noexcept { return stored <= 0 ? stored : (stored > maxTempo ? maxTempo : stored); }
}

constexpr int tabTicksPerQuarter = 960;
constexpr int tabTicksPerWhole = 3840;
constexpr int tabFirstMeasureStart = 960;

/** A note value with dots and tuplet. */
struct TabDuration
{
    int value = 1;              ///< 1 whole, 2 half, 4 quarter ... 256
    bool dotted = false;
    bool doubleDotted = false;
    int tuplet = 1;             ///< tuplet number as stored
    int tupletEnters = 1;
    int tupletTimes = 1;
    int rhythmId = -1;          ///< rhythm id a score document gave, else -1

    /** Length in ticks, truncating at each step: base = 3840 / value, dots, then
        base * times / enters. A value below 1 or enters below 1 (never produced by the
        readers) reads as a whole note and no tuplet. */
    int getTicks() const noexcept;

    /** Length in ticks with dots but without the tuplet factor. */
    int getWrittenTicks() const noexcept;

    /** Sets `tuplet` and the enters:times pair the Guitar Pro formats give that number. */
    void setTupletNumber (int number) noexcept;
};

struct TabTimeSignature
{
    TabDuration denominator;    ///< default value 1 as the format's running signature starts
    int numerator = 4;

    /** Measure length: ticks of the denominator times the numerator. */
    int getMeasureTicks() const noexcept;

    /** True for a numerator of at least 1 (at most `maxNumerator`) and a denominator of
        1, 2, 4 ... 64. Anything else is read as 4/4, since lengths are divided by it. */
    static bool isUsable (int numerator, int denominatorValue) noexcept;
    static constexpr int maxNumerator = 128;

    /** Numerator 4, denominator value 4. */
    static TabTimeSignature fourFour() noexcept;
};

struct TabLyricLine
{
    int startingMeasure = 0;
    juce::String text;          ///< no leading placeholder character
};

struct TabPageSetup
{
    int pageWidth = 210;
    int pageHeight = 297;
    int margin1 = 10;
    int margin2 = 15;
    int margin3 = 10;
    int margin4 = 10;
    float scoreSize = 1.0f;
    int headerFooterFlags = 0;
    juce::String titleTemplate { "%TITLE%" };
    juce::String subtitleTemplate { "%SUBTITLE%" };
    juce::String artistTemplate { "%ARTIST%" };
    juce::String albumTemplate { "%ALBUM%" };
    juce::String wordsTemplate { "Words by %WORDS%" };
    juce::String musicTemplate { "Music by %MUSIC%" };
    juce::String wordsAndMusicTemplate { "Words & Music by %WORDSMUSIC%" };
    juce::String copyrightTemplate { "Copyright %COPYRIGHT%\nAll Rights Reserved - International Copyright Secured" };
    juce::String pageNumberTemplate { "Page %N%/%P%" };
};

/** A tempo that takes over inside a measure, from `offset` ticks after its start. */
struct TabTempoChange
{
    int offset = 0;
    int tempo = 0;

    bool operator== (const TabTempoChange& o) const noexcept { return offset == o.offset && tempo == o.tempo; }
};

struct TabMeasureHeader
{
    int number = 0;             ///< 1-based
    bool doubleBar = false;
    int key = 0;                ///< 0..7 sharps, 8..14 = 1..7 flats
    int keyType = 0;            ///< 0 major, 1 minor
    int start = tabFirstMeasureStart;
    TabTimeSignature timeSignature;
    int tempo = 0;              ///< the tempo the measure starts at
    std::vector<TabTempoChange> tempoChanges;   ///< later in the measure, by offset (score documents)
    juce::String markerName;
    std::uint32_t markerColour = 0;
    bool repeatStart = false;
    int alternateEndings = 0;   ///< bit k = ending k + 1
    int repeatCount = 0;        ///< repeats at the end of the measure, 0 = no repeat end
    int tripletFeel = 0;        ///< 0 none, 1 eighths, 2 sixteenths
};

struct TabBendPoint
{
    int position = 0;           ///< 0..1200
    int value = 0;
    bool vibrato = false;
};

struct TabBend
{
    bool present = false;
    int type = 0;
    int value = 0;
    std::vector<TabBendPoint> points;
};

struct TabGraceNote
{
    bool present = false;
    bool dead = false;
    int duration = 1;
    int velocity = 100;
    int fret = 0;
    int transition = 0;         ///< 0 none, 1 slide, 2 bend, 3 hammer
};

struct TabNoteEffects
{
    TabBend bend;
    bool hasHarmonic = false;
    int harmonicType = 0;       ///< 0 natural, 1 artificial, 2 tapped, 3 pinch, 4 semi
    int harmonicFret = 0;
    TabGraceNote grace;
    bool hasTrill = false;
    int trillFret = 0;
    TabDuration trillPeriod;
    bool hasTremoloPicking = false;
    TabDuration tremoloPickingDuration;
    int leftFinger = 0;
    int rightFinger = 0;
    bool hasFingering = false;
    bool vibrato = false;
    bool dead = false;
    bool slide = false;
    int slideType = 6;          ///< 0 shift, 1 legato, 2 out down, 3 out up, 4 in from below, 5 in from above, 6 none
    bool hammer = false;
    bool ghost = false;
    bool accent = false;
    bool heavyAccent = false;
    bool palmMute = false;
    bool staccato = false;
    bool letRing = false;
};

struct TabNote
{
    int duration = 0;           ///< note-level duration code as stored
    int tuplet = 0;
    int fret = -1;
    int velocity = 100;
    int string = 1;             ///< 1 = highest string
    bool tie = false;
    bool isTieStart = false;
    int tieOriginMeasure = -1;
    int tieOriginBeat = -1;
    int tieOriginNote = -1;
    TabNoteEffects effects;
    int scoreId = -1;
    bool isTapped = false;
    int midiNote = 0;
};

struct TabVoice
{
    TabDuration duration;
    std::vector<TabNote> notes;
    int index = 0;
    bool notRest = true;
};

struct TabChord
{
    int firstFret = 0;
    std::vector<int> frets;     ///< one per string, -1 = not played; empty = no chord
    juce::String name;

    bool isPresent() const noexcept { return ! frets.empty(); }
};

struct TabMixItem
{
    int value = 0;
    int duration = 0;
    bool allTracks = false;
};

struct TabMixTableChange
{
    TabMixItem volume, balance, chorus, reverb, phaser, tremolo, instrument;
    juce::String tempoName;
    int tempo = 0;              ///< negative = no change
    int tempoDuration = 0;
    bool hasAllTracksFlags = false;
    bool tempoHidden = true;
};

struct TabBeatEffects
{
    int strokeDirection = 0;    ///< 0 none, 1 up, 2 down
    int strokeValue = 0;        ///< 4, 8, 16, 32 or 64 from the binary formats
    bool rasgueado = false;
    int pickStroke = 0;
    bool hasPickStroke = false;
    TabChord chord;
    bool fadeIn = false;
    bool vibrato = false;
    TabBend tremoloBar;
    bool tapping = false;
    bool slapping = false;
    bool popping = false;
};

struct TabBeat
{
    TabBeat();

    TabMixTableChange mixChange;
    juce::String text;
    int start = tabFirstMeasureStart;
    TabBeatEffects effects;
    bool beamEnd = false;
    bool beamStart = false;
    int swingMode = 0;          ///< 0 plain, 1 long (x 4/3), 2 short (x 2/3): a triplet feel
    int layoutX = 0;
    int beamGroup = -1;

    // Summary of the notes' effects (addNoteEffectSummary).
    bool hasTiedNote = false;
    bool hasPalmMute = false;
    bool hasHarmonic = false;
    int harmonicType = 0;
    bool hasStaccato = false;
    bool hasVibrato = false;
    bool hasTremoloPicking = false;
    TabDuration tremoloPickingDuration;
    bool hasSlide = false;
    int slideType = 6;
    bool hasHammer = false;
    bool hasBend = false;
    bool hasGhostNote = false;
    bool hasDeadNote = false;
    int deadNoteVelocity = 0;
    bool hasTrill = false;
    bool hasAccent = false;

    std::array<TabVoice, 2> voices; ///< always two, index 0 and 1
    int scoreId = -1;
    int dynamicVelocity = 0;
    bool isGraceBeat = false;

    /** Sets the summary flags from one note; flags are only ever set. */
    void addNoteEffectSummary (const TabNote& note) noexcept;

    /** True when voice 0 holds at least one note. */
    bool hasNotesInVoiceZero() const noexcept { return ! voices[0].notes.empty(); }

    /** Ticks of voice 0's duration. */
    int getTicks() const noexcept { return voices[0].duration.getTicks(); }
};

/** A pair of beat indices within a measure. */
struct TabBeatGroup
{
    int first = 0;
    int last = 0;

    bool operator== (const TabBeatGroup& o) const noexcept { return first == o.first && last == o.last; }
};

struct TabMeasure
{
    /** The first voice's beats, one after the other: what plays, draws and exports. A later
        voice's notes ride on the beat that starts with theirs. */
    std::vector<TabBeat> beats;
    /** Beats of a later voice that start where the first voice has no beat (their first
        voice is empty): kept for their notes, outside the first voice's timeline. */
    std::vector<TabBeat> laterVoiceBeats;
    std::vector<TabBeatGroup> beamGroups;
    std::vector<TabBeatGroup> tupletGroups;
    TabMeasureHeader header;
    int layoutX = 0;
    int scoreId = -1;

    /** Tuplet groups, beams and swing marks of the whole measure (after its beats are read). */
    void groupBeats();
    /** One regular grouping pass with a unit in ticks. */
    void groupByUnit (int unit);
    /** The beam pass over beats first..last. */
    void beamRange (int first, int last);
};

struct TabString
{
    int number = 1;             ///< 1 = highest string
    int tuning = 0;             ///< MIDI note of the open string
};

struct TabChannel
{
    int channel = 0;
    int effectChannel = 0;
    int instrument = 25;
    int volume = 127;
    int balance = 64;
    int chorus = 0;
    int reverb = 0;
    int phaser = 0;
    int tremolo = 0;
};

struct TabTrack
{
    int fretCount = 0;
    int number = 0;
    int capo = 0;
    bool isPercussion = false;
    bool isTwelveString = false;
    bool isBanjo = false;
    bool isTwoStaff = false;
    juce::String name;
    std::vector<TabMeasure> measures;
    std::vector<TabString> strings;   ///< at most 7
    int port = 0;
    TabChannel channel;
    std::uint32_t colour = 0xFFFF0000u;
    int layoutWidth = 0;

    /** The note a tied note on `string` continues: measures from the last backwards, beats
        from the last to the first, voices in order, notes from the last to the first; the
        first note on that string. False when there is none. */
    bool findTieOrigin (int string, int& measureIndex, int& beatIndex, int& voiceIndex, int& noteIndex) const noexcept;

    /** The open-string MIDI note of tab string `number` (1 = highest) in this track's own
        tuning, or `fallback` when the track has no such string. */
    int getStringTuning (int number, int fallback) const noexcept;
};

struct TabSong
{
    juce::String title, subtitle, artist, album, words, music, copyright, tabAuthor, instructions, notices;
    int lyricsTrack = 0;
    std::vector<TabLyricLine> lyricLines;
    TabPageSetup pageSetup;
    juce::String tempoName;
    int tempo = 0;
    bool hideTempo = true;
    int key = 0;
    int octave = 0;
    std::vector<TabMeasureHeader> measureHeaders;
    int tripletFeel = 0;
    std::vector<TabTrack> tracks;

    /** The tempo to play at: `tempo`, or 120 when the song gives none (0 or below). */
    int getPlaybackTempo() const noexcept { return tempo > 0 ? tempo : 120; }
    /** The tempo a measure plays at: its header's tempo (the readers carry every tempo change
        on to the measures after it), or the playback tempo when the header gives none. */
    int getMeasureTempo (const TabMeasureHeader& header) const noexcept { return header.tempo > 0 ? header.tempo : getPlaybackTempo(); }
    /** The tempo a beat `offset` ticks after its measure's start plays at: the last change of
        the measure at or before it, else the measure's. */
    int getTempoAt (const TabMeasureHeader& header, int offset) const noexcept
    {
        int inForce = getMeasureTempo (header);
        for (const auto& change : header.tempoChanges)
            if (change.offset <= offset && change.tempo > 0)
                inForce = change.tempo;
        return inForce;
    }
};

/** A beat's length in quarter notes, swing included. */
double getTabBeatDuration (const TabBeat& beat) noexcept;

/** A track the guitar can play: not percussion, twelve-string or two-staff, with at least
    one measure and exactly six strings. */
bool isTabTrackPlayable (const TabTrack& track) noexcept;

/** Index of the first playable track, or -1. */
int findFirstPlayableTrack (const TabSong& song) noexcept;

/** A model text as shown: without its leading placeholder character. */
juce::String tabVisibleText (const juce::String& modelText);

/** A model text as the views show titles, markers and beat texts: as `tabVisibleText`, or
    empty when it holds a character outside plain ASCII within its first 500 bytes (texts of
    another code page would show as garbage). */
juce::String tabPlainText (const juce::String& modelText);
