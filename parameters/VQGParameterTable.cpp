/*
 * Builds the fixed list of parameter definitions that the instrument runs on and turns single
 * definitions into live parameter objects. Compact rows in static arrays are expanded by
 * buildTable into one vector whose position equals the parameter index; help texts and flag
 * exceptions are then laid over it by that same index. getProductParameterTable builds this vector
 * on its first call and hands out the same one afterwards, while createParameterFromDef takes one
 * definition and returns a parameter of the matching kind. The index links all the arrays, so
 * moving a parameter means changing its row, its help row and the flag ranges together.
 */
#include "parameters/VQGParameterTable.h"

#include <set>

// The instrument's parameter table. Single rows are listed one per line; runs of like rows
// (EQ bands 1..8, delay taps 1..6, chord slots 1..24, strings 6 down to 1) share one line
// whose texts are a fixed text joined with the run's number. Spellings are the instrument's
// own and are kept exactly (hosts and saved projects depend on them).

namespace
{
// Short aliases keep a row on one line. L appears in runRows alone, for the two EQ frequency runs
// at 69..76 and 117..124, and it sends a parameter down the separate initLog path in
// createParameterFromDef.
constexpr auto F = VTParam::kindFloat;
constexpr auto L = VTParam::kindFloatLog;
constexpr auto I = VTParam::kindInt;
constexpr auto B = VTParam::kindBool;

// Rows are filled by position, so the field order here must match the columns of singleRows.
// Minimum, maximum and default are neighbouring floats: swapping two of them in a row still
// compiles.
struct SingleRow
{
    // Decides the slot in the finished table; the place of the row in the array has no effect. It
    // also serves as the host parameter id except for 228..232, so renumbering a row changes what
    // hosts see.
    int index;
    const char* id;
    VTParam::Kind kind;
    float minValue, maxValue, defaultValue;
    const char* displayName;
};

// Index, host id, kind, minimum, maximum, default, display name. The instrument's own
// switches carry -1 / -1 as their range, the effects' switches -1 / 1; a bool default of 1
// means on, 0 or -1 off.
const SingleRow singleRows[] =
{
    {   0, "M-Mic 1 Vol", F, 0.0f, 2.0f, 1.0f, "Mic 1 Volume" },
    {   1, "M-Mic 2 Vol", F, 0.0f, 2.0f, 0.5f, "Mic 2 Volume" },
    {   2, "M-Master Vol", F, 0.0f, 2.0f, 1.0f, "Master Volume" },
    {   3, "M-Pan", F, -100.0f, 100.0f, 0.0f, "Pan" },
    {   4, "M-Width", F, 10.0f, 100.0f, 50.0f, "Width" },
    {   5, "M-Doubling Wid", F, 10.0f, 50.0f, 15.0f, "Doubling Width" },
    {   6, "M-Doubling Tog", B, -1.0f, -1.0f, 0.0f, "Doubling Toggle" },
    {   7, "M-Rel Gain", F, 0.0f, 2.0f, 0.3f, "Release Sound Gain" },
    {   8, "M-Fx Gain", F, 0.0f, 2.0f, 1.0f, "Fx Sound Gain" },
    {   9, "M-Res Gain", F, 0.0f, 2.0f, 1.0f, "Resonance Sound Gain" },
    {  10, "M-FA Gain", F, 0.0f, 2.0f, 1.0f, "Fret Sound(Attack) Gain" },
    {  11, "M-FR Gain", F, 0.0f, 2.0f, 1.0f, "Fret Sound(Release) Gain" },
    {  12, "M-Fret Sound", B, -1.0f, -1.0f, 1.0f, "Fret Sound Toggle" },
    {  13, "M-Res Release", F, 0.1f, 16.0f, 0.4f, "Resonance Release Time" },
    {  14, "M-Capo", I, 0.0f, 11.0f, 0.0f, "Capo" },
    {  15, "M-Pitch Bend", F, -1.0f, 1.0f, 0.0f, "Pitch Bender" },
    {  16, "M-Vibrato", F, 0.0f, 1.0f, 0.0f, "Manual Vibrato Wheel" },
    {  17, "S-Strum Toggle", B, -1.0f, -1.0f, 0.0f, "Strum Mode Toggle(Note C#6 Vel 64-127:On; Vel 1-63:Off)" },
    {  18, "S-Strum T Mode", I, 0.0f, 1.0f, 0.0f, "Strum Time Mode Switch" },
    {  19, "S-Strum Time", I, 1.0f, 1000.0f, 29.0f, "Strum Time(Strum Mode Note C#5)" },
    {  20, "S-ADSR Switch", I, 0.0f, 1.0f, 0.0f, "Switch Strum ADSR between Body Resonance and Mute Depth" },
    {  21, "S-Body Response", F, 0.1f, 16.0f, 8.0f, "Body Resonance" },
    {  22, "S-Mute Depth", F, 60.0f, 1000.0f, 500.0f, "Mute Depth" },
    {  23, "S-Stroke Vol", F, 0.0f, 2.0f, 0.9f, "Stroke Noise Volume" },
    {  24, "S-Hum ST All", I, 0.0f, 100.0f, 0.0f, "Strum Time Humanization(All)" },
    {  25, "S-Hum ST Each", I, 0.0f, 100.0f, 0.0f, "Strum Time Humanization(Each)" },
    {  26, "S-Hum Strum Vel", I, 0.0f, 50.0f, 0.0f, "Strum Velocity Humanization" },
    {  27, "S-Chord Mode", I, 0.0f, 1.0f, 0.0f, "Switch Chord Mode between Select Mode and Detect Mode(Strum Mode Note D5 Vel 64-127:Detect Mode; Vel 1-63:Select Mode)" },
    {  28, "S-Transpose", I, 0.0f, 11.0f, 0.0f, "Transpose Whole Chord Bank" },
    {  29, "S-SEQ Sync Tog", B, -1.0f, -1.0f, 1.0f, "SEQ Sync Toggle" },
    {  30, "S-SEQ Swing", F, 0.0f, 100.0f, 0.0f, "SEQ Swing" },
    {  31, "S-SEQ Quantize", I, 0.0f, 6.0f, 2.0f, "SEQ Quantize" },
    {  32, "S-SEQ Time Sig", I, 0.0f, 5.0f, 2.0f, "SEQ Time Signature" },
    {  33, "R-Feedback", B, -1.0f, -1.0f, 1.0f, "Riff Acoustic Feedback Toggle" },
    {  34, "R-Metronome", B, -1.0f, -1.0f, 1.0f, "Riff Metronome Toggle" },
    {  35, "R-Insert Vel", I, 1.0f, 127.0f, 80.0f, "Default Insert Note Velocity" },
    {  36, "R-Sync Toggle", B, -1.0f, -1.0f, 0.0f, "Riff Sync Toggle" },
    {  37, "R-Time Sig", I, 0.0f, 10.0f, 2.0f, "Global Riff Time Signature" },
    {  38, "R-Quantize", I, 0.0f, 6.0f, 2.0f, "Global Riff Quantize" },
    {  39, "T-Sync Toggle", B, -1.0f, -1.0f, 1.0f, "Tab Sync Toggle" },
    {  40, "T-Loop Toggle", B, -1.0f, -1.0f, 0.0f, "Tab Loop Toggle" },
    {  41, "T-Vel Prop", I, 0.0f, 100.0f, 100.0f, "Tab Velocity Proportion" },
    {  42, "T-Vel Hum", I, 0.0f, 50.0f, 0.0f, "Tab Velocity Humanization" },
    {  43, "T-Swing", I, 0.0f, 100.0f, 0.0f, "Tab Swing" },
    {  44, "T-Strum T Prop", I, 0.0f, 100.0f, 100.0f, "Tab Strum Time Proportion" },
    {  45, "T-Fixed by Strum", B, -1.0f, -1.0f, 0.0f, "Tab Fixed by Strum Toggle" },
    {  46, "FX-Bypassed", B, -1.0f, 1.0f, 1.0f, "Click To Bypass" },
    {  47, "FX-Comp-Toggle", B, -1.0f, 1.0f, 0.0f, "ON/OFF" },
    {  48, "FX-Comp-AttackTime", F, 0.1f, 100.0f, 5.0f, "Attack Time" },
    {  49, "FX-Comp-ReleaseTime", F, 10.0f, 1000.0f, 500.0f, "Release Time" },
    {  50, "FX-Comp-SoftKnee", B, -1.0f, 1.0f, -1.0f, "Soft/Hard Knee" },
    {  51, "FX-Comp-Thres", F, -59.9f, 0.0f, -18.0f, "Threshold" },
    {  52, "FX-Comp-Ratio", F, 1.0f, 8.0f, 2.0f, "Ratio" },
    {  53, "FX-Comp-RMSDetection", B, -1.0f, 1.0f, -1.0f, "Peak/RMS Detection" },
    {  54, "FX-Comp-AutoGain", B, -1.0f, 1.0f, -1.0f, "Auto Gain" },
    {  55, "FX-Comp-AutoRelease", B, -1.0f, 1.0f, -1.0f, "Auto Release" },
    {  56, "FX-Comp-MakeupGain", F, 0.0f, 24.0f, 0.0f, "Gain Makeup" },
    {  57, "FX-Comp-CFAttackTime", F, 0.01f, 10.0f, 0.2f, "Attack Time for Level Detection" },
    {  58, "FX-Comp-CFReleaseTime", F, 0.1f, 500.0f, 1.0f, "Release Time for Level Detection" },
    {  59, "FX-EQ-Toggle", B, -1.0f, 1.0f, 0.0f, "ON/OFF" },
    {  60, "FX-EQ-MakeupGain", F, -18.0f, 18.0f, 0.0f, "Gain Makeup" },
    { 125, "FX-Delay-Toggle", B, -1.0f, 1.0f, 0.0f, "ON/OFF" },
    { 126, "FX-Delay-Grid", I, 0.0f, 17.0f, 4.0f, "Grid" },
    { 127, "FX-Delay-BPM", I, 1.0f, 300.0f, 60.0f, "BPM" },
    { 128, "FX-Delay-BPMSync", B, -1.0f, 1.0f, 1.0f, "BPMSync" },
    { 129, "FX-Delay-Send", F, -60.0f, 6.0f, -12.0f, "Send Level" },
    { 130, "FX-Delay-Send-Reverb", F, -60.0f, 6.0f, -6.0f, "Reverb Send Level" },
    { 191, "FX-Reverb-Toggle", B, -1.0f, 1.0f, 1.0f, "ON/OFF" },
    { 192, "FX-Reverb-BassGainEnabled", B, -1.0f, 1.0f, 0.0f, "Bass Gain Enable/Disable" },
    { 193, "FX-Reverb-TrebleGainEnabled", B, -1.0f, 1.0f, 0.0f, "Treble Gain Enable/Disable" },
    { 194, "FX-Reverb-IRType", I, 0.0f, 3.0f, 2.0f, "IR Type" },
    { 195, "FX-Reverb-Size", I, 1.0f, 150.0f, 100.0f, "Size" },
    { 196, "FX-Reverb-PreDelay", I, 0.0f, 500.0f, 0.0f, "Pre-Delay" },
    { 197, "FX-Reverb-BassGain", F, -18.0f, 18.0f, 0.0f, "Bass Gain" },
    { 198, "FX-Reverb-TrebleGain", F, -18.0f, 18.0f, 0.0f, "Treble Gain" },
    { 199, "FX-Reverb-VolumeGain", F, -60.0f, 20.0f, 0.0f, "Volume Gain" },
    { 200, "FX-Reverb-Send", F, -60.0f, 6.0f, -12.0f, "Send" },
    { 201, "S-Bend Mode", B, -1.0f, -1.0f, 0.0f, "Bend Mode Toggle" },
    { 202, "Sound Mode", I, 0.0f, 3.0f, 1.0f, "Sound Mode Switch" },
    { 209, "Open Str First", B, -1.0f, -1.0f, 0.0f, "Open String First Toggle(Note G#6 Vel 64-127:On; Vel 1-63:Off)" },
    { 210, "Hold Pedal Tog", B, -1.0f, -1.0f, 0.0f, "Hold Pedal Toggle" },
    { 211, "Play Mode", I, 0.0f, 4.0f, 0.0f, "Play Mode Switch" },
    { 212, "Auto Legato", I, 0.0f, 2.0f, 1.0f, "Auto Legato Mode Switch(Note D#6 Vel 64-127:LS; Vel 1-63:HP)" },
    { 213, "Strok Noise Tog", B, -1.0f, -1.0f, 0.0f, "Stroke Noise Toggle" },
    { 214, "Bend Range", I, 1.0f, 12.0f, 2.0f, "Bend Range" },
    { 215, "Poly Bender Tog", B, -1.0f, -1.0f, 0.0f, "Poly Bender Toggle" },
    { 216, "S-Mod Pitch Range", F, 0.0f, 300.0f, 50.0f, "Mod Wheel Range" },
    { 217, "S-Mod Volume Range", F, 0.0f, 9.0f, 6.0f, "Mod Wheel Range" },
    { 218, "S-Mod Time", F, 150.0f, 500.0f, 260.0f, "Mod Wheel Time" },
    { 219, "S-Auto Mod Toggle", B, -1.0f, 1.0f, 1.0f, "" },
    { 220, "Cycle Mode Switch", I, 0.0f, 2.0f, 0.0f, "Cycle Mode Switch" },
    { 221, "Cycle Plus Tog", B, -1.0f, -1.0f, 0.0f, "Cycle Plus Toggle" },
    { 222, "M-Capo Logic Switch", I, 0.0f, 1.0f, 1.0f, "Capo Logic Switch" },
    { 223, "M-Start Time", F, 0.0f, 50.0f, 35.0f, "Global Sample Start Time" },
    { 224, "M-Attack Time", F, 1.0f, 9000.0f, 1.0f, "Global Sample Attack Time" },
    { 225, "M-Decay Time", F, 1.0f, 9000.0f, 500.0f, "Global Sample Decay Time" },
    { 226, "M-Sustain DB", F, -99.0f, 0.0f, 0.0f, "Global Sample Sustan DB" },
    { 227, "M-Release Time", F, 1.0f, 9000.0f, 200.0f, "Global Sample Release Time" },
    { 228, "S-Mod Start Time", F, 0.0f, 1000.0f, 260.0f, "Mod Wheel Start Time" },
    { 229, "S-Mod Attack Time", F, 10.0f, 1000.0f, 750.0f, "Mod Wheel Attack Time" },
    { 230, "S-Mod Hold Time", F, 10.0f, 1000.0f, 500.0f, "Mod Wheel Hold Time" },
    { 231, "S-Mod Decay Time", F, 10.0f, 5000.0f, 500.0f, "Mod Wheel Decay Time" },
    { 232, "S-Mod Sustain", F, 0.0f, 100.0f, 0.0f, "Mod Wheel Sustain" },
    { 233, "Num Host Params", I, -1.0f, -1.0f, -1.0f, "" },
    { 258, "S-Dt Chord R", I, 0.0f, 11.0f, 0.0f, "Detected Chord Root" },
    { 283, "S-Dt Chord T", I, 0.0f, 41.0f, 0.0f, "Detected Chord Type" },
    { 308, "S-Dt Chord P", I, 0.0f, 2.0f, 0.0f, "Detected Chord Pos" },
    { 309, "S-Dt Chord Bass", I, 0.0f, 12.0f, 12.0f, "Detected Chord Bass" },
    { 310, "S-Dt Chord Treble", I, 0.0f, 12.0f, 12.0f, "Detected Chord Treble" },
    { 311, "S-Chord Index", I, 0.0f, 23.0f, 0.0f, "Select Chord" },
    { 312, "S-Chord Page", I, 0.0f, 1.0f, 0.0f, "Chord Page Index" },
    { 313, "S-Pattern Index", I, 0.0f, 7.0f, 0.0f, "Select Pattern" },
    { 314, "S-TempoMode", I, 0.0f, 2.0f, 0.0f, "Change SEQ play tempo" },
    { 315, "S-SEQ Play Tog", B, -1.0f, -1.0f, 0.0f, "SEQ Play Toggle" },
    { 316, "R-Play Toggle", B, -1.0f, -1.0f, 0.0f, "Riff Play Toggle(Note A#6 Vel 64-127:On; Vel 1-63:Off)" },
    { 317, "R-Sync Host Playback Toggle", B, -1.0f, -1.0f, 0.0f, "Sync Host Playback Toggle" },
    { 318, "T-Play Toggle", B, -1.0f, -1.0f, 0.0f, "Tab Play Toggle(Note A6 Vel 64-127:On; Vel 1-63:Off)" },
    { 319, "T-Playback Toggle", B, -1.0f, -1.0f, 0.0f, "Host Playback Toggle" },
    { 320, "T-Track Index", I, 0.0f, 15.0f, 0.0f, "Select Track" },
    { 321, "Master Tune", I, 430.0f, 450.0f, 440.0f, "Master Tune" },
    { 322, "Max Voices", I, 32.0f, 256.0f, 256.0f, "Max Voices" },
    { 323, "Vel Sensitivity", F, 25.0f, 100.0f, 100.0f, "Velocity Sensitivity" },
    { 324, "Off Velocity", I, 0.0f, 127.0f, 65.0f, "Off Velocity" },
    { 325, "Auto Off Velocity", B, -1.0f, -1.0f, 1.0f, "Auto Off Velocity Toggle" },
};

// Selects how runNumber turns a position into the number shown in the texts. band, tap and slot
// give the same result, counting up from 1; stringDown alone counts downwards.
enum class Numbering { band, tap, slot, stringDown };

// One row stands for count parameters that share kind and range and differ in index, number and
// possibly default. buildTable expands it into full definitions.
struct RunRow
{
    // Covers the indices first to first + count - 1. The filter type run with 61 and 8 fills
    // 61..68, which is why the next run starts at 69.
    int first, count;
    Numbering numbering;
    const char* idPrefix;          // fixed text before the number
    const char* idPrefixFromTap3;  // different fixed text for delay taps 3..6, or null
    const char* idSuffix;          // fixed text after the number
    VTParam::Kind kind;
    float minValue, maxValue;
    // Needs at least one number, because buildTable clamps to the last element and an empty list
    // has none. The list may be shorter than count but gains nothing from being longer.
    std::initializer_list<float> defaults; // per element; the last one repeats
    const char* displayPrefix;
    // When false, the elements share displayPrefix unchanged and displaySuffix is ignored, so all
    // eight EQ gains are called "Gain" and differ in id and index alone.
    bool displayNumbered;          // display name is prefix + number + suffix
    const char* displaySuffix;
    const char* helpSuffix;        // appended to the numbered display name, or null
};

// These runs fill exactly the indices that singleRows leaves out: 61..124, 131..190, 203..208,
// 234..257, 259..282, 284..307 and 326..331. The detected chord's root, type and position sit
// directly after the 24 slots of each chord run, at 258, 283 and 308. Changing a count therefore
// shifts the rows that follow, or it leaves a gap or an overlap.
const RunRow runRows[] =
{
    {  61, 8, Numbering::band, "FX-EQ-FilterType", nullptr, "", I, 0, 5,   { 2 },           "Filter Type", false, "", nullptr },
    {  69, 8, Numbering::band, "FX-EQ-Freq",       nullptr, "", L, 20, 20000, { 1000, 20 }, "Cutoff Frequency", false, "", nullptr },
    {  77, 8, Numbering::band, "FX-EQ-Q",          nullptr, "", F, 0.1f, 40, { 1 },         "Q", false, "", nullptr },
    {  85, 8, Numbering::band, "FX-EQ-Gain",       nullptr, "", F, -18, 18, { 0 },          "Gain", false, "", nullptr },
    {  93, 8, Numbering::band, "FX-EQ-Order",      nullptr, "", I, 1, 6,    { 2 },          "Order", false, "", nullptr },
    { 101, 8, Numbering::band, "FX-EQ-Activated",  nullptr, "", B, -1, 1,   { 1, 0 },       "EQ Activation Flag", false, "", nullptr },
    { 109, 8, Numbering::band, "FX-EQ-Enabled",    nullptr, "", B, -1, 1,   { 1, 0 },       "EQ Enabled Flag", false, "", nullptr },
    { 117, 8, Numbering::band, "FX-EQ-Freq-Ex",    nullptr, "", L, 20, 20000, { 20000 },    "Cutoff Frequency", false, "", nullptr },

    { 131, 6, Numbering::tap, "FX-Delay-Activated",      nullptr, "", B, -1, 1,  { 1, 1, -1 },   "Delay Activation Flag", false, "", nullptr },
    { 137, 6, Numbering::tap, "FX-Delay-Enabled",        nullptr, "", B, -1, 1,  { 1, 1, 0 },    "Delay Switch", false, "", nullptr },
    { 143, 6, Numbering::tap, "FX-Delay-Time",           nullptr, "", I, 1, 8,   { 4, 4, 1 },    "Number of Slap", false, "", nullptr },
    { 149, 6, Numbering::tap, "FX-Delay-Feedback",       nullptr, "", F, 0, 95,  { 50 },         "Feedback", false, "", nullptr },
    { 155, 6, Numbering::tap, "FX-Delay-Pan",            nullptr, "", F, -100, 100, { -20, 20, 0 }, "PAN", false, "", nullptr },
    { 161, 6, Numbering::tap, "FX-Delay-VolumeGain",     nullptr, "", F, -60, 6, { 0 },          "Volume Gain", false, "", nullptr },
    { 167, 6, Numbering::tap, "FX-Delay-Highcut-Enabled", "FX-Delay-HighcutEnabled", "", B, -1, 1, { 1, 1, -1 }, "Highcut Enable/Disable", false, "", nullptr },
    { 173, 6, Numbering::tap, "FX-Delay-Lowcut-Enabled",  "FX-Delay-LowcutEnabled",  "", B, -1, 1, { 1, 1, -1 }, "Lowcut Enable/Disable", false, "", nullptr },
    { 179, 6, Numbering::tap, "FX-Delay-Highcut-Freq",    "FX-Delay-HighcutFreq",    "", F, 1200, 20000, { 8000, 9000, 3000 }, "Highcut Frequency", false, "", nullptr },
    { 185, 6, Numbering::tap, "FX-Delay-Lowcut-Freq",     "FX-Delay-LowcutFreq",     "", F, 20, 800, { 100, 100, 150 }, "Lowcut Frequency", false, "", nullptr },

    { 203, 6, Numbering::stringDown, "Str ", nullptr, " Tuner", I, -2, 0, { 0 }, "String ", true, " Tuner", nullptr },

    { 234, 24, Numbering::slot, "S-Chord Root ", nullptr, "", I, 0, 11, { 0 }, "Chord ", true, " Root", nullptr },
    { 259, 24, Numbering::slot, "S-Chord Type ", nullptr, "", I, 0, 41, { 0 }, "Chord ", true, " Type", nullptr },
    { 284, 24, Numbering::slot, "S-Chord Pos ",  nullptr, "", I, 0, 2,  { 0 }, "Chord ", true, " Pos", nullptr },

    { 326, 6, Numbering::stringDown, "Open String ", nullptr, "", B, -1, -1, { 1 }, "Open String First - String ", true, "",
      "\n*Determines if the string will be examined when Open String First is toggled on." },
};

// Whole descriptions of the rows that carry help text after their display name.
struct HelpRow
{
    // Must be an index of the finished table. It is used directly as a subscript, without the
    // check that put makes for ordinary rows.
    int index;
    // Replaces the description built from the row rather than extending it, so the text has to
    // begin with the display name again.
    const char* description;
};

// For the indices listed here, a new display name in singleRows has no effect on the final
// description until the first line of the help text is changed too.
const HelpRow helpRows[] =
{
    { 14, "Capo\n*Shifts all incoming notes without need to change original." },
    { 15, "Pitch Bender\n*If you want to bend open string or multiple notes, open Settings Panel to toggle on Poly Bender." },
    { 16, "Manual Vibrato Wheel\n*If you want to vibrate automatically, open Settings Panel to toggle on Auto Mod." },
    { 18, "Strum Time Mode Switch\n*When Strum Time is 1000ms, in Each Mode every interval between chord notes is 1000ms while in All Mode intervals are altogether 1000ms." },
    { 19, "Strum Time(Strum Mode Note C#5)\n*Controls how fast pick crosses strings. C#5 can control Strum Time. Higher the velocity, shorter the time." },
    { 21, "Body Resonance\n*Simulates open strum, higher the value longer the ringing time." },
    { 22, "Mute Depth\n*Simulates mute strum, lower the value greater the depth" },
    { 24, "Strum Time Humanization(All)\n*Applies random change to total strum time." },
    { 25, "Strum Time Humanization(Each)\n*Alters the timing of chord notes without affecting total strum time." },
    { 27, "Switch Chord Mode between Select Mode and Detect Mode(Strum Mode Note D5 Vel 64-127:Detect Mode; Vel 1-63:Select Mode)\n*Select Mode: Provides 24 chord slots. Every chord slot can be customized by setting root note, type and position, altogether 540 variations available. You can also customize by clicking on the fretboard above. Press C1-B2 to switch to chord slot 1-24 respectively.\n*Detect Mode: Detects chord pressed by users within C1-B2 and switch to corresponding preset. Root note must be within C1-B1. Chord Inversion is supported. Different inversions will be mapped to different positions. Pressing C1-B1 or C2-B2 solely can make a slash chord based on current.\n*Chord switch with high velocity will mute the ringing of previous chord." },
    { 40, "Tab Loop Toggle\n*When toggled on, tab will start over again when it reaches end. When toggled off, tab will stop." },
    { 41, "Tab Velocity Proportion\n*Controls the percentage of original velocity with which to play." },
    { 44, "Tab Strum Time Proportion\n*When not set to Fixed by Strumm, Controls the percentage of original strum time with which to play." },
    { 45, "Tab Fixed by Strum Toggle\n*When toggled on, strum time will be fixed by Strum Time knob on Strummer Panel." },
    { 201, "Bend Mode Toggle\n*When toggled on, use advanced bend method." },
    { 209, "Open String First Toggle(Note G#6 Vel 64-127:On; Vel 1-63:Off)\n*Used for high position arpeggio with open strings. When toggled on, note will be played priorly on open strings regardless of Capo Logic." },
    { 210, "Hold Pedal Toggle\n*If you don't want pedal noise, open Settings Panel to toggle noise off." },
    { 211, "Play Mode Switch\n*When Keyboard Mode is on, multiple notes can be played on same string simultaneously. When Solo Mode is on, only single note can be played. Both Keyboard Mode and Solo Mode will mute Auto Legato." },
    { 212, "Auto Legato Mode Switch(Note D#6 Vel 64-127:LS; Vel 1-63:HP)\n*When two notes on same string overlap and Keyboard/Solo Mode is off, a legato will be automatically made, LS for Legato Slide and HP for Hammer-On & Pull-Off." },
    { 213, "Stroke Noise Toggle\n*When toggled on, a noise will be added for poly notes." },
    { 215, "Poly Bender Toggle\n*When toggled on, open string and multiple notes can be bended." },
    { 221, "Cycle Plus Toggle\nWhen toggled on, more cycles will be available for each note." },
    { 223, "Global Sample Start Time\n*After pick strokes string, it takes around 50ms to get string indeed vibrating. Veltrane Guitar preserves the moment of stroke, otherwise it will sound like piano.\n*Set Start Time to 50ms and Track Delay of DAWs to 0ms for real-time playing.\n*Set Start Time to 0ms and Track Delay of DAWs to -50ms for playback or export." },
    { 317, "Sync Host Playback Toggle\n*When toggled on, Riffer follows Host playback." },
    { 318, "Tab Play Toggle(Note A6 Vel 64-127:On; Vel 1-63:Off)\n*Use A6 to control tab play when exporting." },
    { 319, "Host Playback Toggle\n*When toggled on, tab can respond to host playback." },
    { 322, "Max Voices\n*Defines the maximum number of voices which can be played simultaneously. Voices will be forced stop if the number goes beyond maximum." },
    { 324, "Off Velocity\n*Note Off Velocity." },
    { 325, "Auto Off Velocity Toggle\n*When toggled on, all note off velocity is set to a fixed value (Off Velocity)." },
};

// Envelope times whose description is the display name followed by an empty line.
const int rowsWithTrailingLineBreak[] = { 224, 225, 226, 227 };

// Flag exceptions: every other row is automatable, resettable, stored, tracked and uses its
// decimal index text as its host parameter id.
struct IndexRange { int first, last; };

// Both ends are inclusive, and a single index is written twice. Ranges may span several runs: {
// 93, 116 } takes in the order, activated and enabled runs of all eight EQ bands, and { 167, 200 }
// goes from the first delay highcut switch through the reverb send. They are plain numbers, not
// tied to the rows, so they must follow any renumbering.
const IndexRange notAutomatable[] =
{
    { 12, 12 }, { 35, 35 }, { 50, 50 }, { 53, 55 }, { 57, 58 }, { 61, 68 }, { 93, 116 },
    { 126, 128 }, { 131, 148 }, { 167, 200 }, { 220, 222 }, { 233, 233 }, { 325, 325 }
};
// 317 and 319, the two host playback toggles, are left out between these ranges and so stay
// resettable.
const IndexRange notResettable[] = { { 311, 316 }, { 318, 318 }, { 320, 320 } };
// Covers the pitch bender and the riff play toggle. The tab play toggle at 318 is not listed and
// keeps its stored flag.
const IndexRange notStored[]     = { { 15, 15 }, { 316, 316 } };
const IndexRange notTracked[]    = { { 16, 16 }, { 33, 38 }, { 210, 210 } };
// These five mod wheel envelope rows have hostParameterIdIsIndex cleared. Adding or removing an
// index here changes the id a host knows the parameter by.
const IndexRange hostIdIsOwnId[] = { { 228, 232 } };

// Taking the array by reference lets the compiler deduce N, so lists of different lengths need no
// separate count. Passing a plain pointer would not compile.
template <size_t N>
bool inRanges (const IndexRange (&ranges)[N], int index)
{
    // A linear scan, so the ranges need not be sorted and may overlap.
    for (const auto& r : ranges)
        if (index >= r.first && index <= r.last)
            return true;
    // No match means the ordinary case, which is why buildTable negates the result for each flag.
    return false;
}

// Converts a zero-based position into the number used in ids and names. Position 0 gives 1 for
// bands, taps and slots but 6 for strings; position 5 gives 6 and 1. The string case assumes six
// elements, since a seventh would be numbered 0.
int runNumber (Numbering numbering, int position)
{
    return numbering == Numbering::stringDown ? 6 - position : position + 1;
}

// Works in a fixed order: place the definitions, check that no slot is missing, replace or extend
// descriptions, then derive the flags. The later steps address slots by index and rely on the
// placing being finished.
std::vector<ParameterDef> buildTable()
{
    // Full size from the start, so single rows and runs can be placed by index although their
    // indices interleave. The rows cover 0..331 without a gap, and productParameterCount has to
    // agree with that.
    std::vector<ParameterDef> table ((size_t) productParameterCount);
    // Records which slots have been written, as a default-constructed definition in the table
    // could not be told apart reliably from a real one.
    std::vector<bool> filled ((size_t) productParameterCount, false);

    // Shared by both loops, so single rows and run elements go through the same range and
    // duplicate check.
    auto put = [&] (ParameterDef def)
    {
        // Catches a row whose index is out of range or already taken. jassert does its work in
        // debug builds, so run one after editing the rows.
        jassert (def.index >= 0 && def.index < productParameterCount && ! filled[(size_t) def.index]);
        filled[(size_t) def.index] = true;
        // std::move is merely a cast here; the subscript is read before the assignment takes over
        // the contents of def.
        table[(size_t) def.index] = std::move (def);
    };

    for (const auto& row : singleRows)
    {
        ParameterDef def;
        def.index = row.index;
        def.id = row.id;
        def.kind = row.kind;
        def.minValue = row.minValue;
        def.maxValue = row.maxValue;
        def.defaultValue = row.defaultValue;
        def.description = row.displayName;
        put (std::move (def));
    }

    // Expands each run into separate definitions that afterwards look just like those from
    // singleRows.
    for (const auto& run : runRows)
    {
        // An initializer_list has no subscript operator, so its numbers are copied into a vector
        // once per run.
        const std::vector<float> defaults (run.defaults);

        for (int position = 0; position < run.count; ++position)
        {
            // The number goes into the texts, while the index below follows position. For strings
            // they run in opposite directions: 203 becomes "Str 6 Tuner" and 208 becomes "Str 1
            // Tuner".
            const int number = runNumber (run.numbering, position);
            // Tests the number and not the numbering style, so an alternative prefix set on
            // another sort of run would also take effect from number 3.
            const bool laterTap = run.idPrefixFromTap3 != nullptr && number >= 3;

            ParameterDef def;
            def.index = run.first + position;
            // Starting with a juce::String makes the additions join text instead of adding to a
            // char pointer. In the highcut switch run, index 168 becomes
            // "FX-Delay-Highcut-Enabled2" and 169 becomes "FX-Delay-HighcutEnabled3"; the hyphen
            // disappears from tap 3 on.
            def.id = juce::String (laterTap ? run.idPrefixFromTap3 : run.idPrefix) + juce::String (number) + run.idSuffix;
            def.kind = run.kind;
            def.minValue = run.minValue;
            def.maxValue = run.maxValue;
            // Clamping the position repeats the last default. With { 1000, 20 }, band 1 gets 1000
            // and bands 2..8 get 20; with { -20, 20, 0 }, taps 1 and 2 are panned to -20 and 20
            // and taps 3..6 to 0.
            def.defaultValue = defaults[(size_t) juce::jmin (position, (int) defaults.size() - 1)];
            // In the chord root run, position 0 gives "Chord 1 Root" and position 23 gives "Chord
            // 24 Root".
            def.description = run.displayNumbered
                                  ? juce::String (run.displayPrefix) + juce::String (number) + run.displaySuffix
                                  : juce::String (run.displayPrefix);
            // Appended whether or not the name is numbered. The run at 326..331 uses it, so its
            // help text is written once instead of as six help rows.
            if (run.helpSuffix != nullptr)
                def.description << run.helpSuffix;
            put (std::move (def));
        }
    }

    // Together with the duplicate check in put, this shows that each index has exactly one row. It
    // must come before the steps below, which treat every slot as a real definition.
    jassert (std::all_of (filled.begin(), filled.end(), [] (bool b) { return b; }));

    // Runs after both loops, since a row placed later would overwrite the help text.
    // CharPointer_UTF8 tells JUCE how to decode the bytes, so the texts may hold characters
    // outside ASCII.
    for (const auto& help : helpRows)
        table[(size_t) help.index].description = juce::CharPointer_UTF8 (help.description);

    // Comes after the help texts, so an index listed in both places would keep its line break. At
    // present the two lists share none.
    for (int index : rowsWithTrailingLineBreak)
        table[(size_t) index].description << "\n";

    // Flags are derived in one pass for single rows and run elements alike, which spares the rows
    // five more columns. The lookup uses def.index, so it depends on that having been set by the
    // loops above.
    for (auto& def : table)
    {
        def.automatable = ! inRanges (notAutomatable, def.index);
        def.resettable = ! inRanges (notResettable, def.index);
        def.stored = ! inRanges (notStored, def.index);
        def.tracked = ! inRanges (notTracked, def.index);
        def.hostParameterIdIsIndex = ! inRanges (hostIdIsOwnId, def.index);
    }

    return table;
}
} // namespace

// Returns a reference to one shared, read-only table. The position in the vector equals the
// definition's index, so callers can subscript it directly.
const std::vector<ParameterDef>& getProductParameterTable()
{
    // A function-local static is built on the first call, and C++ guarantees that concurrent first
    // calls build it once. It also avoids relying on the initialisation order of globals in other
    // source files.
    static const std::vector<ParameterDef> table = buildTable();
    return table;
}

// Creates the object for one definition and passes ownership to the caller. The table argument
// holds raw pointers, which own nothing, and its address is passed on to the initialiser, hence
// the non-const reference.
std::unique_ptr<VTParam> createParameterFromDef (const ParameterDef& def, std::vector<VTParam*>& table)
{
    std::unique_ptr<VTParam> p;

    // The concrete class has to be chosen before initialisation, because the cast further down
    // relies on a log definition having produced a VTParamFloatLog.
    switch (def.kind)
    {
        case VTParam::kindFloat:    p = std::make_unique<VTParamFloat>(); break;
        case VTParam::kindFloatLog: p = std::make_unique<VTParamFloatLog>(); break;
        case VTParam::kindInt:      p = std::make_unique<VTParamInt>(); break;
        case VTParam::kindBool:     p = std::make_unique<VTParamBool>(); break;
        // A kind without a class here yields null, so callers must test the result. A new kind
        // needs its own case above.
        default:                    return nullptr;
    }

    // initLog takes neither the resettable flag nor the host id flag. The first is made up for
    // below, but hostParameterIdIsIndex is not passed on, so listing a log row in hostIdIsOwnId
    // would have no effect here.
    if (def.kind == VTParam::kindFloatLog)
        static_cast<VTParamFloatLog&> (*p).initLog (def.id, def.index, def.minValue, def.maxValue,
                                                    def.defaultValue, def.description, &table);
    else
        p->init (def.id, def.index, def.minValue, def.maxValue, def.defaultValue, def.description,
                 &table, def.resettable, def.hostParameterIdIsIndex);

    // Set after initialisation so that the definition has the last word on these four flags.
    // Automatable, stored and tracked are not arguments of either initialiser, and for log
    // parameters resettable is not one either.
    p->automatable = def.automatable;
    p->resettable = def.resettable;
    p->stored = def.stored;
    p->tracked = def.tracked;
    return p;
}
