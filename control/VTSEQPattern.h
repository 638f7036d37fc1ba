#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/** One strum pattern: a grid of steps on which strum-mode keys start and end.

    The parameter list keeps eight of them as pattern slots (edited on the message thread);
    the sequencer plays a shared copy on the audio thread. A plain value.
*/
struct VTSEQPattern
{
    struct Note
    {
        std::int32_t note = 0;        ///< the MIDI key (a strum-mode key)
        std::int32_t velocity = 100;
        std::int32_t beginStep = 0;   ///< 0-based, inclusive
        std::int32_t endStep = 0;     ///< 0-based, inclusive
    };

    juce::String folder;
    juce::String name;
    bool saved = false;
    juce::String author;
    std::int32_t category = 0;        ///< index into musicStyleNames
    std::int32_t timeSignature = 2;   ///< index into timeSignatureNames; the grid uses 0..5
    std::int32_t quantize = 2;        ///< index into syncRateNames ("1/64" .. "1/1")
    std::int32_t tempo = 120;         ///< the pattern's own tempo in beats per minute
    std::vector<Note> notes;
};

/** Grid rules shared by the sequencer, the pattern grid and the tab player. Any thread. */
namespace vgk::seq
{
/** Steps in a pattern: 8 for "2/4"; 12 for "3/4", "6/8" and "4/4Tri"; 9 for "3/4Tri"; 16 for
    "4/4" and any other index. */
int stepsPerPattern (int timeSignature) noexcept;

/** Ticks (1/480 quarter note) per step: 20 for the triplet metres, else 30, doubled once per
    quantize index (clamped to 0..6): "1/16" gives 120, "1/1" 1920. */
int stepTicks (int timeSignature, int quantize) noexcept;

/** The 14 keys of the pattern grid, one per row from top to bottom. */
inline constexpr std::array<int, 14> gridKeys { 83, 81, 79, 78, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62 };

/** The kind of a grid key: "U.Stroke", "D.Stroke", "Mute" or "Single"; empty for other keys. */
const char* gridKeyKind (int key) noexcept;

inline constexpr std::array<const char*, 4> strokeNames { "Down", "Up", "Mute2", "Mute1" };
inline constexpr std::array<const char*, 2> strumReleaseNames { "strummerRel", "settingsRel" };
inline constexpr std::array<const char*, 4> strumCommandIds { "__strumDn", "__strumUp", "__strumMute2", "__strumMute1" };

/** Tuning choices, three per string from the sixth string to the first. */
inline constexpr std::array<std::array<const char*, 3>, 6> tuningChoices { {
    { "E1", "D#1", "D1" }, { "A1", "G#1", "G1" }, { "D2", "C#2", "C2" },
    { "G2", "F#2", "F2" }, { "B2", "A#2", "A2" }, { "E3", "D#3", "D3" } } };
} // namespace vgk::seq
