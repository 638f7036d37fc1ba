#pragma once

#include <array>
#include <cstddef>

/** The guitar's fixed vocabulary: articulation ids, key-switch names, key-colour ranges and
    the name lists of the riff editor, the riff file and the state document.

    Articulation ids are the sample-group keys of the instrument. A "family" is six ids, one per
    string, with the highest id for the sixth string (string index 0): id = first + 5 - string.

    Threads: any. Everything here is constant data built at compile time; no function
    allocates, locks or does I/O, so the audio thread may call all of it.
*/
namespace GuitarArticulation
{
    enum Id : int
    {
        fretAttack        = 0,   // family 0..5
        fretRelease       = 6,   // family 6..11
        hitRim            = 12,
        hitTopMute        = 13,
        hitTopOpen        = 14,
        hammerOn          = 15,  // family 15..20
        pullOff           = 21,  // family 21..26
        pop               = 27,  // family 27..32: a sustain note at velocity 127
        silentPress       = 33,
        releaseSound      = 34,  // family 34..39
        resonance         = 40,  // family 40..45: the companion voice
        scratch2          = 46,
        scratch1          = 47,  // also the capo sound
        legatoSlideDown   = 48,  // family 48..53
        slideGuitar       = 54,  // family 54..59
        slap              = 60,
        slideOut          = 61,  // family 61..66
        legatoSlideUp     = 67,  // family 67..72
        effect1           = 73,
        effect2           = 74,
        naturalHarmonic   = 75,  // family 75..80: played 12 semitones above the key
        palmMute          = 81,  // family 81..86
        slideIn           = 87,  // family 87..92
        downstrokeNoise1  = 93,
        downstrokeNoise2  = 94,
        silentStroke      = 95,
        upstrokeNoise1    = 96,
        upstrokeNoise2    = 97,
        sustain           = 98,  // family 98..103

        capoSound         = scratch1,
        numIds            = 104
    };

    /** One row of the articulation table: a single id (count 1) or a six-id family. */
    struct Range
    {
        int first;
        int count;          // 1 or 6
        const char* meaning;
    };

    /** Every id 0..103 is covered by exactly one row, in ascending order. */
    extern const std::array<Range, 29> ranges;

    /** The row that holds id, or nullptr for ids outside 0..103. */
    const Range* findRange (int id) noexcept;

    /** The id of a family for a string (0 sixth .. 5 first); -1 for a string outside 0..5 or a
        first id that does not start a six-id family. */
    int forString (int familyFirst, int string) noexcept;

    /** The string of a family id (0..5), or -1 when id is not part of a family. */
    int stringOf (int id) noexcept;
}

/** False for the ids that are not string notes (6..14, 33, 46, 47, 60, 73, 74, 93..97): these
    neither bend nor follow vibrato. True for every other id. */
bool isRegularArticulation (int id) noexcept;

//==============================================================================
/** Key-switch names, one list per keyboard mode, indexed by key - 24 for keys 24..107.
    Keys with no name give the empty text. */
namespace KeySwitchNames
{
    constexpr int firstKey = 24;
    constexpr int lastKey  = 107;
    constexpr int numKeys  = lastKey - firstKey + 1;   // 84

    extern const std::array<const char*, numKeys> normal;
    extern const std::array<const char*, numKeys> strum;
}

/** The name the editor shows for a key: the strum list while the key-colour mode is 1, the
    normal list otherwise. Keys outside 24..107 give "". Never null. */
const char* keySwitchName (int keyColourMode, int key) noexcept;

//==============================================================================
/** Key-colour ranges of the on-screen keyboard: four maps, one per key-colour mode (0 normal,
    1 strum, 2 natural harmonics, 3 capo by key), each from a colour code 0..4 to inclusive key
    ranges. A key in no range has code 5, a plain key. */
namespace KeyColours
{
    constexpr int numModes = 4;
    constexpr int numCodes = 5;
    constexpr int plainKey = 5;

    struct KeyRange { int low, high; };

    struct Entry
    {
        int code;
        const KeyRange* ranges;
        int numRanges;
    };

    /** The entries of one mode, in code order (codes with no range are left out).
        Returns an empty list for a mode outside 0..3. */
    struct Map { const Entry* entries; int numEntries; };
    Map mapForMode (int mode) noexcept;

    /** The code of the first entry of the mode's map whose ranges cover the key; -1 when none
        does or the mode is unknown. */
    int lookup (int mode, int key) noexcept;

    /** lookup(), with plainKey (5) where nothing covers the key. */
    int codeFor (int mode, int key) noexcept;
}

//==============================================================================
/** Name lists used by the riff editor, the riff file and the state document. Names are stored
    in files as these texts and found again by exact comparison. */
namespace GuitarNameLists
{
    extern const std::array<const char*, 6> riffArticulationNames;
    extern const std::array<const char*, 6> riffArticulationAbbreviations;
    extern const std::array<const char*, 6> riffArticulationCommandIds;

    /** Noise (FX note) types 0..10. Type t sounds key 89 + t below 8, else 93 + t. */
    extern const std::array<const char*, 11> noiseNames;
    extern const std::array<const char*, 11> noiseAbbreviations;
    extern const std::array<const char*, 11> noiseCommandIds;

    extern const std::array<const char*, 4> metronomeSoundNames;
    extern const std::array<const char*, 4> metronomeSoundCommandIds;

    extern const std::array<const char*, 3> legatoNames;
    extern const std::array<const char*, 3> legatoCommandIds;
    extern const char* const slideOutLegatoName;
    extern const char* const slideOutLegatoCommandId;

    extern const std::array<const char*, 2> sampleEditorArticulationNames;

    /** The position of text in a list (exact comparison), or -1. */
    template <std::size_t N>
    int indexOf (const std::array<const char*, N>& list, const char* text) noexcept;
}

/** Noise keys: the key-switch note of a noise type, the type of a key, and what sounds. */
namespace NoiseKeys
{
    /** Key 89 + type for types 0..7, 93 + type for 8..10; -1 for other types. */
    int keyForType (int noiseType) noexcept;

    /** The noise type of a key 89..96 or 101..103; -1 for any other key. */
    int typeForKey (int key) noexcept;

    /** The articulation a noise key plays: 90 slap, 91 silent press, 92 silent stroke,
        93 downstroke 1, 94 upstroke 1, 95 downstroke 2, 96 upstroke 2, 101 hit top open,
        102 hit top muted, 103 hit rim. Key 89 alternates between the two scratches (the
        control module keeps the turn); this answers its first, 47. -1 for other keys. */
    int articulationForKey (int key) noexcept;
}

/** The riff player's metronome click. The index is the position in the metronome sound name
    list (the state document stores that name). Each name sounds its own noise: "Hit Top(mute)"
    plays the muted hit (key 102) and "Hit Top(open)" the open one (key 101). */
namespace MetronomeSound
{
    constexpr int numSounds = 4;

    /** The noise type of index 0..3 (slap, hit top muted, hit top open, hit rim); -1 otherwise. */
    int noiseType (int index) noexcept;

    /** The key that sounds for index 0..3: 90, 102, 101, 103; -1 otherwise. */
    int key (int index) noexcept;
}

//==============================================================================
template <std::size_t N>
int GuitarNameLists::indexOf (const std::array<const char*, N>& list, const char* text) noexcept
{
    if (text == nullptr)
        return -1;

    for (std::size_t i = 0; i < N; ++i)
    {
        const char* a = list[i];
        const char* b = text;
        while (*a != 0 && *a == *b) { ++a; ++b; }
        if (*a == *b)
            return (int) i;
    }
    return -1;
}
