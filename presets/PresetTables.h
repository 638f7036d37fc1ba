#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>

/** The constant tables of the preset libraries: the preset kinds, the settings key of each
    kind's folder, the instrument preset types, the sample-library names and the outline
    lengths of the preset bar's loading capsule.

    Built once (function-local statics, thread-safe) and never written: any thread may read
    them; the preset code itself runs on the message thread.
*/
namespace PresetKind
{
/** The kinds of preset library. Kind 5 (all effects at once) has no library. */
enum : int
{
    instrument = 0,
    compressor = 1,
    echo = 2,
    equaliser = 3,
    reverb = 4,
    sampleTune = 6,
    chordBank = 7,
    strumPattern = 8,
    riff = 9,
    amp = 10
};

/** True for the four effect kinds 1..4. */
constexpr bool isEffect (int kind) noexcept { return kind >= compressor && kind <= reverb; }
} // namespace PresetKind

struct PresetNameHash
{
    size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
};

/** Kind -> the settings key (section "info") naming the kind's root folder:
    0 "GlobalPath", 1 "CompPath", 2 "EchoPath", 3 "EQPath", 4 "ReverbPath", 6 "TunePath",
    7 "ChordPath", 8 "PatternPath", 9 "RiffPath", 10 "AmpPath". Kind 5 has none. */
const std::unordered_map<int, juce::String>& presetFolderKeys();

/** The five instrument preset types: "Lead", "Rhythm", "Strum", "Ambience", "Other". */
const juce::StringArray& presetStyleNames();

/** The four riff types, in the order their index is stored: "Riff", "Fill", "ARP", "Strum". */
const juce::StringArray& riffTypeNames();

/** Lower-case library key -> display name, 15 entries ("fg" "Finger", "st" "Strum",
    "pk" "Pick", ...). */
const std::unordered_map<juce::String, juce::String, PresetNameHash>& libraryNameMap();

/** The library name of an instrument part id: the id without as many leading characters
    as the product code has, lower-cased, looked up in libraryNameMap ("VGKFg" -> "Finger");
    empty when the key is not in the map. */
juce::String libraryNameOfPart (const juce::String& partId, const juce::String& productCode);

/** The preset bar's loading outline runs round a 200 x 26 capsule: one semicircular end
    is 13 pi long, the whole outline 2 x 13 pi + 348. */
constexpr float presetCapsuleArcLength = 40.840706f;
constexpr float presetCapsuleOutlineLength = 2.0f * presetCapsuleArcLength + 348.0f;

/** What the instrument knows of each kind of library: the display name and extension list
    the manager is built with, and the folder it lists when the settings name none. */
struct PresetKindInfo
{
    int kind = -1;
    juce::String displayName;      ///< "Presets", "FX-Comp", ...
    juce::String extensionList;    ///< "*.fxcompstate"; "*.<product code>state" for kind 0
};

/** The info of the kinds 0..4 and 7..10 (kind 6 is made per part: "Samples", "*." + part id;
    kind 0's extension is the lower-case product code + "state"). Unknown kinds give kind -1. */
PresetKindInfo presetKindInfo (int kind, const juce::String& productCode);
