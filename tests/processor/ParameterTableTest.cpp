/*
 * Checks the product's parameter table against literal expectations, so that a changed id, range,
 * default or flag in a covered row fails a test. The first test establishes that a row's position
 * equals its index, which later ones rely on when they use an index as a subscript. The flag test
 * turns rows into sets of indices and compares those, and the last test builds parameter objects
 * from the rows and checks the pointer table they are registered in. The tests share the read-only
 * rows and two set helpers, and can run in any order.
 */
#include "parameters/VQGParameterTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// One expected row, written as literals so that nothing here is derived from the table under test.
// The rows below are filled by position, so a field added or moved here has to be added or moved
// in them too.
struct ExpectedRow
{
    // Serves both as the subscript into the table and as the label printed when a check on this
    // row fails.
    int index;
    const char* id;
    VTParam::Kind kind;
    float minValue, maxValue, defaultValue;
    const char* description;
};

constexpr auto F = VTParam::kindFloat;
constexpr auto L = VTParam::kindFloatLog;
constexpr auto I = VTParam::kindInt;
constexpr auto B = VTParam::kindBool;

// Spot checks across every block of the table, runs included (first, middle and last
// elements, the taps whose spelling changes, strings counted downward).
const ExpectedRow expectedRows[] = {
    { 0, "M-Mic 1 Vol", F, 0, 2, 1, "Mic 1 Volume" },
    { 6, "M-Doubling Tog", B, -1, -1, 0, "Doubling Toggle" },
    { 13, "M-Res Release", F, 0.1f, 16, 0.4f, "Resonance Release Time" },
    { 14, "M-Capo", I, 0, 11, 0, "Capo\n*Shifts all incoming notes without need to change original." },
    { 19, "S-Strum Time", I, 1, 1000, 29, "Strum Time(Strum Mode Note C#5)\n*Controls how fast pick crosses strings. C#5 can control Strum Time. Higher the velocity, shorter the time." },
    { 46, "FX-Bypassed", B, -1, 1, 1, "Click To Bypass" },
    { 51, "FX-Comp-Thres", F, -59.9f, 0, -18, "Threshold" },
    { 61, "FX-EQ-FilterType1", I, 0, 5, 2, "Filter Type" },
    { 68, "FX-EQ-FilterType8", I, 0, 5, 2, "Filter Type" },
    { 69, "FX-EQ-Freq1", L, 20, 20000, 1000, "Cutoff Frequency" },
    { 70, "FX-EQ-Freq2", L, 20, 20000, 20, "Cutoff Frequency" },
    { 101, "FX-EQ-Activated1", B, -1, 1, 1, "EQ Activation Flag" },
    { 102, "FX-EQ-Activated2", B, -1, 1, 0, "EQ Activation Flag" },
    { 124, "FX-EQ-Freq-Ex8", L, 20, 20000, 20000, "Cutoff Frequency" },
    { 133, "FX-Delay-Activated3", B, -1, 1, -1, "Delay Activation Flag" },
    { 155, "FX-Delay-Pan1", F, -100, 100, -20, "PAN" },
    { 156, "FX-Delay-Pan2", F, -100, 100, 20, "PAN" },
    { 157, "FX-Delay-Pan3", F, -100, 100, 0, "PAN" },
    { 168, "FX-Delay-Highcut-Enabled2", B, -1, 1, 1, "Highcut Enable/Disable" },
    { 169, "FX-Delay-HighcutEnabled3", B, -1, 1, -1, "Highcut Enable/Disable" },
    { 180, "FX-Delay-Highcut-Freq2", F, 1200, 20000, 9000, "Highcut Frequency" },
    { 184, "FX-Delay-HighcutFreq6", F, 1200, 20000, 3000, "Highcut Frequency" },
    { 187, "FX-Delay-LowcutFreq3", F, 20, 800, 150, "Lowcut Frequency" },
    { 200, "FX-Reverb-Send", F, -60, 6, -12, "Send" },
    { 203, "Str 6 Tuner", I, -2, 0, 0, "String 6 Tuner" },
    { 208, "Str 1 Tuner", I, -2, 0, 0, "String 1 Tuner" },
    { 213, "Strok Noise Tog", B, -1, -1, 0, "Stroke Noise Toggle\n*When toggled on, a noise will be added for poly notes." },
    { 219, "S-Auto Mod Toggle", B, -1, 1, 1, "" },
    { 221, "Cycle Plus Tog", B, -1, -1, 0, "Cycle Plus Toggle\nWhen toggled on, more cycles will be available for each note." },
    { 224, "M-Attack Time", F, 1, 9000, 1, "Global Sample Attack Time\n" },
    { 226, "M-Sustain DB", F, -99, 0, 0, "Global Sample Sustan DB\n" },
    { 232, "S-Mod Sustain", F, 0, 100, 0, "Mod Wheel Sustain" },
    { 233, "Num Host Params", I, -1, -1, -1, "" },
    { 234, "S-Chord Root 1", I, 0, 11, 0, "Chord 1 Root" },
    { 257, "S-Chord Root 24", I, 0, 11, 0, "Chord 24 Root" },
    { 258, "S-Dt Chord R", I, 0, 11, 0, "Detected Chord Root" },
    { 282, "S-Chord Type 24", I, 0, 41, 0, "Chord 24 Type" },
    { 307, "S-Chord Pos 24", I, 0, 2, 0, "Chord 24 Pos" },
    { 310, "S-Dt Chord Treble", I, 0, 12, 12, "Detected Chord Treble" },
    { 317, "R-Sync Host Playback Toggle", B, -1, -1, 0, "Sync Host Playback Toggle\n*When toggled on, Riffer follows Host playback." },
    { 323, "Vel Sensitivity", F, 25, 100, 100, "Velocity Sensitivity" },
    { 326, "Open String 6", B, -1, -1, 1, "Open String First - String 6\n*Determines if the string will be examined when Open String First is toggled on." },
    { 331, "Open String 1", B, -1, -1, 1, "Open String First - String 1\n*Determines if the string will be examined when Open String First is toggled on." },
};

// Collects the indices of the rows the predicate accepts. It takes a plain function pointer, so
// the lambdas passed in cannot capture anything. Because the result is a set, the order of rows
// plays no part, and a failed comparison prints the indices of both sides.
std::set<int> indicesWhere (bool (*predicate) (const ParameterDef&))
{
    std::set<int> result;
    for (const auto& def : getProductParameterTable())
        if (predicate (def))
            result.insert (def.index);
    return result;
}

// Both ends are included: range (61, 68) gives the eight indices 61 to 68. A first above last
// gives an empty set.
std::set<int> range (int first, int last)
{
    std::set<int> result;
    for (int i = first; i <= last; ++i)
        result.insert (i);
    return result;
}
} // namespace

TEST (ParameterTable, HasEveryIndexOnceWithUniqueIds)
{
    const auto& table = getProductParameterTable();
    // The same 332 sizes the pointer table in ParametersBuiltFromRows, so a row added to the table
    // means changing it there as well.
    ASSERT_EQ (table.size(), 332u);

    // A set drops duplicates, so its final size falls below 332 as soon as two rows share an id.
    std::set<juce::String> ids;
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (table[i].index, (int) i);
        EXPECT_TRUE (table[i].id.isNotEmpty()) << i;
        ids.insert (table[i].id);
    }
    EXPECT_EQ (ids.size(), 332u);
}

TEST (ParameterTable, RowsMatch)
{
    const auto& table = getProductParameterTable();

    for (const auto& row : expectedRows)
    {
        // The cast subscript finds the right row only while position and index agree, which
        // HasEveryIndexOnceWithUniqueIds checks.
        const auto& def = table[(size_t) row.index];
        EXPECT_EQ (def.id, juce::String (row.id)) << row.index;
        EXPECT_EQ (def.kind, row.kind) << row.index;
        EXPECT_FLOAT_EQ (def.minValue, row.minValue) << row.index;
        EXPECT_FLOAT_EQ (def.maxValue, row.maxValue) << row.index;
        EXPECT_FLOAT_EQ (def.defaultValue, row.defaultValue) << row.index;
        EXPECT_EQ (def.description, juce::String (row.description)) << row.index;
    }
}

TEST (ParameterTable, Flags)
{
    const auto notAutomatable = indicesWhere ([] (const ParameterDef& d) { return ! d.automatable; });
    std::set<int> expected { 12, 35, 50, 53, 54, 55, 57, 58, 220, 221, 222, 233, 325 };
    for (auto r : { range (61, 68), range (93, 116), range (126, 128), range (131, 148), range (167, 200) })
        expected.insert (r.begin(), r.end());
    EXPECT_EQ (notAutomatable, expected);

    int hostVisible = 0;
    for (const auto& def : getProductParameterTable())
        hostVisible += (def.index <= 232 && def.automatable) ? 1 : 0;
    // Indices 0 to 232 are 233 rows. The set above has 100 members, of which 233 and 325 lie
    // outside that span, so 98 are taken off and 135 remain.
    EXPECT_EQ (hostVisible, 135);

    EXPECT_EQ (indicesWhere ([] (const ParameterDef& d) { return ! d.resettable; }), (std::set<int> { 311, 312, 313, 314, 315, 316, 318, 320 }));
    EXPECT_EQ (indicesWhere ([] (const ParameterDef& d) { return ! d.stored; }), (std::set<int> { 15, 316 }));
    EXPECT_EQ (indicesWhere ([] (const ParameterDef& d) { return ! d.tracked; }), (std::set<int> { 16, 33, 34, 35, 36, 37, 38, 210 }));
    // These five rows do not use their index as the host id; the last test checks both sides of
    // that edge, at 227 and 228.
    EXPECT_EQ (indicesWhere ([] (const ParameterDef& d) { return ! d.hostParameterIdIsIndex; }), range (228, 232));
}

TEST (ParameterTable, ParametersBuiltFromRows)
{
    // Starts as null pointers, one slot per index, for createParameterFromDef() to fill in. The
    // objects belong to the vector below, so the raw pointers here are good only as long as it
    // lives.
    std::vector<VTParam*> table (332, nullptr);
    std::vector<std::unique_ptr<VTParam>> owned;

    for (const auto& def : getProductParameterTable())
        owned.push_back (createParameterFromDef (def, table));

    for (int i = 0; i < 332; ++i)
    {
        // Stops at the first mismatch, since the next line dereferences the pointer. Comparing
        // equal positions works because the rows come in index order.
        ASSERT_EQ (table[(size_t) i], owned[(size_t) i].get());
        EXPECT_EQ (table[(size_t) i]->getKind(), getProductParameterTable()[(size_t) i].kind);
    }

    EXPECT_EQ (table[228]->hostParameterId, "S-Mod Start Time");
    EXPECT_EQ (table[227]->hostParameterId, "227");
    EXPECT_FALSE (table[316]->stored);
    EXPECT_FALSE (table[320]->resettable);
}
