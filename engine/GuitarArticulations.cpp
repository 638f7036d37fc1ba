/*
 * Constant tables of a guitar instrument, with the small functions that translate between
 * articulation ids and strings, keys and their names or colours, and noise types and the keys and
 * articulations they sound. The functions keep no state and change no table, so they can be called
 * in any order. Much of the data is tied together by position or key number alone: moving a key
 * means changing the name lists, the colour ranges and the noise key formulas together. Lookups
 * answer unknown input with a sentinel (-1, nullptr, empty text or the plain colour code), which
 * lets them be chained without checks in between.
 */
#include "engine/GuitarArticulations.h"

namespace GuitarArticulation
{
    // Each row's first + count equals the first of the next row, for example pop 27 + 6 = 33,
    // silentPress. The count does more than give a length: forString and stringOf take 6 as the
    // mark of a per-string family.
    const std::array<Range, 29> ranges {{
        { fretAttack,       6, "fret sound at the attack" },
        { fretRelease,      6, "fret sound at the release" },
        { hitRim,           1, "hit rim" },
        { hitTopMute,       1, "hit top (muted)" },
        { hitTopOpen,       1, "hit top (open)" },
        { hammerOn,         6, "hammer-on" },
        { pullOff,          6, "pull-off" },
        { pop,              6, "pop" },
        { silentPress,      1, "silent press" },
        { releaseSound,     6, "release sound" },
        { resonance,        6, "string resonance" },
        { scratch2,         1, "scratch" },
        { scratch1,         1, "scratch, capo sound" },
        { legatoSlideDown,  6, "legato slide down" },
        { slideGuitar,      6, "slide guitar" },
        { slap,             1, "slap" },
        { slideOut,         6, "slide out" },
        { legatoSlideUp,    6, "legato slide up" },
        { effect1,          1, "effect sound 1" },
        { effect2,          1, "effect sound 2" },
        { naturalHarmonic,  6, "natural harmonic" },
        { palmMute,         6, "palm mute" },
        { slideIn,          6, "slide in" },
        { downstrokeNoise1, 1, "downstroke noise 1" },
        { downstrokeNoise2, 1, "downstroke noise 2" },
        { silentStroke,     1, "silent stroke" },
        { upstrokeNoise1,   1, "upstroke noise 1" },
        { upstrokeNoise2,   1, "upstroke noise 2" },
        { sustain,          6, "sustain" },
    }};

    // Linear scan over the half-open span first .. first + count - 1. The pointer leads into the
    // constant table, so the caller does not own it and it does not expire.
    const Range* findRange (int id) noexcept
    {
        for (const auto& r : ranges)
            if (id >= r.first && id < r.first + r.count)
                return &r;
        return nullptr;
    }

    int forString (int familyFirst, int string) noexcept
    {
        if (string < 0 || string > 5)
            return -1;

        // The row must be a family and begin exactly at familyFirst. 98 passes, while 99 lies in
        // the same row but is refused, since counting from it would run past the family's end.
        const Range* r = findRange (familyFirst);
        if (r == nullptr || r->count != 6 || r->first != familyFirst)
            return -1;

        // Strings count down as ids go up: for sustain (98), string 0 gives 103 and string 5 gives
        // 98.
        return familyFirst + 5 - string;
    }

    int stringOf (int id) noexcept
    {
        const Range* r = findRange (id);
        if (r == nullptr || r->count != 6)
            return -1;

        // Inverse of forString: id 103 in the row starting at 98 gives 98 + 5 - 103 = 0, the sixth
        // string.
        return r->first + 5 - id;
    }
}

// The tests compare numeric ranges, so they depend on the order of the ids: an id inserted inside
// 6..14 or 93..97 becomes non-regular without any edit here. Ids outside 0..103 are not rejected
// and give true.
bool isRegularArticulation (int id) noexcept
{
    using namespace GuitarArticulation;

    if (id >= fretRelease && id <= hitTopOpen)            return false;   // 6..14
    if (id == silentPress || id == scratch2 || id == scratch1 || id == slap)
        return false;
    if (id == effect1 || id == effect2)                   return false;
    if (id >= downstrokeNoise1 && id <= upstrokeNoise2)   return false;   // 93..97
    return true;
}

//==============================================================================
namespace KeySwitchNames
{
    namespace
    {
        using List = std::array<const char*, numKeys>;

        // No bounds check: key must lie in 24..107, or the index falls outside the list.
        constexpr void set (List& l, int key, const char* name) { l[(std::size_t) (key - firstKey)] = name; }

        // Entries shared by both lists: the play-mode keys, the noise keys and the toggles.
        constexpr void setCommon (List& l)
        {
            // A value-initialised list holds null pointers. Filling it with empty text first is
            // what lets keySwitchName return a non-null name for keys that get no entry below.
            for (auto& e : l)
                e = "";

            const char* playModes[] = { "SusC", "NHC", "PMC", "SIOC", "LSC", "HPC", "SGC" };
            for (int i = 0; i < 7; ++i)
                set (l, 24 + i, playModes[i]);

            const char* noises[] = { "ScratchC", "SlapC", "SilentPressC", "SilentStrokeC",
                                     "DownstrokeNoise1C", "UpstrokeNoise1C", "DownstrokeNoise2C",
                                     "UpstrokeNoise2C", "StrumModeToggleC", "PolyRepeater1C",
                                     "AutoLegatoModeSwitchC" };
            // Covers keys 89..99: the eight noise keys 89..96, then three switches at 97..99. The
            // remaining noises therefore sit higher up, at 101..103.
            for (int i = 0; i < 11; ++i)
                set (l, 89 + i, noises[i]);

            set (l, 101, "HitTopOpenC");
            set (l, 102, "HitTopMuteC");
            set (l, 103, "HitRimC");
            set (l, 104, "OpenStringFirstC");
            set (l, 107, "CapoLogicModeC");
        }

        constexpr List makeNormal()
        {
            List l {};
            // Must come first, because setCommon clears the whole list before writing its own
            // names.
            setCommon (l);

            const char* forces[] = { "StringForce6C", "StringForce5C", "StringForce4C", "StringForce3C",
                                     "StringForce2C", "StringForce1C", "CapoForceC" };
            // Keys 31..36 run from string 6 to string 1, and key 37 is the capo force.
            for (int i = 0; i < 7; ++i)
                set (l, 31 + i, forces[i]);
            return l;
        }

        constexpr List makeStrum()
        {
            List l {};
            setCommon (l);

            const char* chords[] = { "StrumChord1",  "StrumChord2",  "StrumChord3",  "StrumChord4",
                                     "StrumChord5",  "StrumChord6",  "StrumChord7",  "StrumChord8",
                                     "StrumChord9",  "StrumChord10", "StrumChord11", "StrumChord12",
                                     "StrumChord13", "StrumChord14", "StrumChord15", "StrumChord16",
                                     "StrumChord17", "StrumChord18", "StrumChord19", "StrumChord20",
                                     "StrumChord21", "StrumChord22", "StrumChord23", "StrumChord24" };
            // Chords 1..24 take keys 36..59. Keys 36 and 37 carry force names in the normal list,
            // so their meaning depends on the mode.
            for (int i = 0; i < 24; ++i)
                set (l, 36 + i, chords[i]);

            // The sequence, arpeggio and strum keys interleave between 60 and 83 without sharing a
            // key, so the order of the three loops does not matter. Keys 80 and 82 stay empty. The
            // same key sets are repeated as colour ranges in strum4 and strum1.
            const int seqKeys[] = { 60, 61, 63, 66, 68, 70, 73, 75 };
            const char* seqs[] = { "StrumPlaySEQ1", "StrumPlaySEQ2", "StrumPlaySEQ3", "StrumPlaySEQ4",
                                   "StrumPlaySEQ5", "StrumPlaySEQ6", "StrumPlaySEQ7", "StrumPlaySEQ8" };
            for (int i = 0; i < 8; ++i)
                set (l, seqKeys[i], seqs[i]);

            const int arpKeys[] = { 62, 64, 65, 67, 69, 71 };
            const char* arps[] = { "ArpStr6", "ArpStr5", "ArpStr4", "ArpStr3", "ArpStr2", "ArpStr1" };
            for (int i = 0; i < 6; ++i)
                set (l, arpKeys[i], arps[i]);

            const int strumKeys[] = { 72, 74, 76, 77, 78, 79, 81, 83 };
            const char* strums[] = { "StrumDSBassOpen", "StrumDSTrebleOpen", "StrumUSOpen", "StrumMute1",
                                     "StrumMute2", "StrumDSBassMute", "StrumDSTrebleMute", "StrumUSMute" };
            for (int i = 0; i < 8; ++i)
                set (l, strumKeys[i], strums[i]);

            set (l, 85, "StrumTimeC");
            set (l, 86, "ChordModeC");
            return l;
        }
    }

    const std::array<const char*, numKeys> normal = makeNormal();
    const std::array<const char*, numKeys> strum  = makeStrum();
}

const char* keySwitchName (int keyColourMode, int key) noexcept
{
    using namespace KeySwitchNames;

    // Checked before the subtraction, since a key below 24 would turn into a huge unsigned index.
    if (key < firstKey || key > lastKey)
        return "";

    // Modes 2 and 3, and unknown modes, fall through to the normal list.
    const auto& list = keyColourMode == 1 ? strum : normal;
    return list[(std::size_t) (key - firstKey)];
}

//==============================================================================
namespace KeyColours
{
    namespace
    {
        constexpr KeyRange normal0[] { { 24, 26 }, { 30, 30 }, { 97, 99 }, { 104, 104 }, { 107, 107 } };
        constexpr KeyRange normal1[] { { 38, 84 } };
        constexpr KeyRange normal2[] { { 27, 29 } };
        constexpr KeyRange normal3[] { { 89, 96 }, { 101, 103 } };
        constexpr KeyRange normal4[] { { 31, 37 } };

        // Differs from normal0 at key 99, which is plain in this mode although both name lists
        // name it. Keys 27..29 likewise have a colour in mode 0 and none here.
        constexpr KeyRange strum0[] { { 24, 26 }, { 30, 30 }, { 97, 98 }, { 104, 104 }, { 107, 107 } };
        constexpr KeyRange strum1[] { { 62, 62 }, { 64, 65 }, { 67, 67 }, { 69, 69 }, { 71, 72 },
                                      { 74, 74 }, { 76, 79 }, { 81, 81 }, { 83, 83 } };
        constexpr KeyRange strum2[] { { 36, 59 }, { 85, 86 } };
        constexpr KeyRange strum3[] { { 89, 96 }, { 101, 103 } };
        constexpr KeyRange strum4[] { { 60, 61 }, { 63, 63 }, { 66, 66 }, { 68, 68 }, { 70, 70 },
                                      { 73, 73 }, { 75, 75 } };

        constexpr KeyRange harmonics1[] { { 40, 72 } };
        constexpr KeyRange capo2[] { { 40, 40 } };

        // Takes the range count from the array type, so adding a range needs no second edit. The
        // entry keeps a pointer to the array, which must have static storage as the ones above do.
        template <std::size_t N>
        constexpr Entry entry (int code, const KeyRange (&r)[N]) { return { code, r, (int) N }; }

        constexpr Entry mode0[] { entry (0, normal0), entry (1, normal1), entry (2, normal2),
                                  entry (3, normal3), entry (4, normal4) };
        constexpr Entry mode1[] { entry (0, strum0), entry (1, strum1), entry (2, strum2),
                                  entry (3, strum3), entry (4, strum4) };
        constexpr Entry mode2[] { entry (1, harmonics1) };
        constexpr Entry mode3[] { entry (2, capo2) };
    }

    // The entry counts are written by hand and must match the lengths of mode0..mode3. An unknown
    // mode gives a null pointer with count 0, which lookup's loop never dereferences.
    Map mapForMode (int mode) noexcept
    {
        switch (mode)
        {
            case 0: return { mode0, 5 };
            case 1: return { mode1, 5 };
            case 2: return { mode2, 1 };
            case 3: return { mode3, 1 };
            default: return { nullptr, 0 };
        }
    }

    int lookup (int mode, int key) noexcept
    {
        const Map map = mapForMode (mode);

        // The first match wins, but ranges within one mode do not overlap, so entry order does not
        // affect the result. An overlapping range added later would make it matter.
        for (int e = 0; e < map.numEntries; ++e)
            for (int r = 0; r < map.entries[e].numRanges; ++r)
                if (key >= map.entries[e].ranges[r].low && key <= map.entries[e].ranges[r].high)
                    return map.entries[e].code;

        return -1;
    }

    int codeFor (int mode, int key) noexcept
    {
        // Key 100 in mode 0 lies in no range: lookup gives -1 and the result is 5. An unknown mode
        // gives 5 for every key in the same way.
        const int code = lookup (mode, key);
        return code < 0 ? plainKey : code;
    }
}

//==============================================================================
namespace GuitarNameLists
{
    // The three riff lists are parallel: one index picks the name, abbreviation and command id of
    // the same articulation.
    const std::array<const char*, 6> riffArticulationNames {
        "Sustain", "Pop", "Natural Harmonic", "Palm Mute", "Slide In", "Slide Guitar" };
    const std::array<const char*, 6> riffArticulationAbbreviations {
        "Sus", "Pop", "NH", "PM", "SI", "SG" };
    const std::array<const char*, 6> riffArticulationCommandIds {
        "__RiffSus", "__RiffPop", "__RiffNH", "__RiffPM", "__RiffSI", "__RiffSG" };

    // The position in these three lists is the noise type used by NoiseKeys, so reordering them
    // changes which key a name sounds.
    const std::array<const char*, 11> noiseNames {
        "Scratch", "Slap", "Silent Press", "Silent Stroke", "Downstroke Noise 1", "Upstroke Noise 1",
        "Downstroke Noise 2", "Upstroke Noise 2", "Hit Top(Open)", "Hit Top(Mute)", "Hit Rim" };
    const std::array<const char*, 11> noiseAbbreviations {
        "Scr", "Sla", "M", "SS", "DN1", "UN1", "DN2", "UN2", "HTO", "HTM", "HR" };
    const std::array<const char*, 11> noiseCommandIds {
        "__RiffFxS1", "__RiffFxSlap", "__RiffFxSP", "__RiffFxSStroke", "__RiffFxDStroke1",
        "__RiffFxUStroke1", "__RiffFxDStroke2", "__RiffFxUStroke2", "__RiffFxHTO", "__RiffFxHTM",
        "__RiffFxHR" };

    // Has its own order and spelling: "Hit Top(mute)" here is "Hit Top(Mute)" in noiseNames, so an
    // exact search for one in the other list fails. MetronomeSound::noiseType maps between the two
    // by position.
    const std::array<const char*, 4> metronomeSoundNames {
        "Slap", "Hit Top(mute)", "Hit Top(open)", "Hit Rim" };
    const std::array<const char*, 4> metronomeSoundCommandIds {
        "__RiffFxSlap", "__RiffFxHTM", "__RiffFxHTO", "__RiffFxHR" };

    const std::array<const char*, 3> legatoNames { "No Legato", "Legato Slide", "Hammer-On/Pull-Off" };
    const std::array<const char*, 3> legatoCommandIds { "__RiffNoLegato", "__RiffLegatoSlide", "__RiffLegatoHP" };
    // Kept apart from the three-entry legato lists, so a search of those does not find it.
    const char* const slideOutLegatoName = "SO";
    const char* const slideOutLegatoCommandId = "__RiffLegatoSO";

    const std::array<const char*, 2> sampleEditorArticulationNames { "Sustain", "Harmonic" };
}

//==============================================================================
namespace NoiseKeys
{
    int keyForType (int noiseType) noexcept
    {
        if (noiseType < 0 || noiseType > 10)
            return -1;
        // Two formulas because keys 97..100 are not noise keys: type 7 gives 96 and type 8 gives
        // 101.
        return noiseType < 8 ? 89 + noiseType : 93 + noiseType;
    }

    // Inverse of keyForType: key 102 gives 102 - 93 = 9. Keys 97..100 fall between the two blocks
    // and give -1.
    int typeForKey (int key) noexcept
    {
        if (key >= 89 && key <= 96)   return key - 89;
        if (key >= 101 && key <= 103) return key - 93;
        return -1;
    }

    int articulationForKey (int key) noexcept
    {
        using namespace GuitarArticulation;

        // A table rather than arithmetic, because ids do not follow key order: keys 93, 94, 95 and
        // 96 give ids 93, 96, 94 and 97.
        switch (key)
        {
            case 89:  return scratch1;
            case 90:  return slap;
            case 91:  return silentPress;
            case 92:  return silentStroke;
            case 93:  return downstrokeNoise1;
            case 94:  return upstrokeNoise1;
            case 95:  return downstrokeNoise2;
            case 96:  return upstrokeNoise2;
            case 101: return hitTopOpen;
            case 102: return hitTopMute;
            case 103: return hitRim;
            default:  return -1;
        }
    }
}

namespace MetronomeSound
{
    int noiseType (int index) noexcept
    {
        // Positions in the noise list: 1 "Slap", 9 "Hit Top(Mute)", 8 "Hit Top(Open)", 10 "Hit Rim".
        // The muted and open hits follow the metronome names, so each name plays its own sound.
        constexpr int types[numSounds] { 1, 9, 8, 10 };
        return index >= 0 && index < numSounds ? types[index] : -1;
    }

    int key (int index) noexcept
    {
        // A bad index passes through as -1, which keyForType also answers with -1. Index 1 gives
        // type 9 and then key 93 + 9 = 102.
        return NoiseKeys::keyForType (noiseType (index));
    }
}
