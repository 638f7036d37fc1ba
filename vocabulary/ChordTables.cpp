/*
 * Answers chord queries by linear search over constexpr tables, keeping no state of its own. A
 * type index leads to a name, the name to a formula, and the formula to a pitch-class mask. Scale
 * matching and note moves work on pitches reduced modulo 12 from the root.
 */
#include "vocabulary/ChordTables.h"

int chordTypeIndex (const char* name) noexcept
{
    return vocabIndexOf (chordTypeNames, name);
}

int chordTypeIndex (const juce::String& name) noexcept
{
    return vocabIndexOf (chordTypeNames, name);
}

const ChordFormula* formulaForChordType (int type) noexcept
{
    if (type < 0 || type >= numChordTypes)
        return nullptr;

    const char* name = chordTypeNames[static_cast<std::size_t> (type)];

    // Formulas are ordered for recognition, not by type, so the name joins the tables: type 7,
    // "6", finds entry 12.
    for (const auto& formula : chordFormulas)
        if (std::strcmp (formula.name, name) == 0)
            return &formula;

    return nullptr;
}

std::uint16_t chordTypePitchClassMask (int type) noexcept
{
    std::uint16_t mask = 1;

    if (const auto* formula = formulaForChordType (type))
        for (int i = 1; i < 12; ++i)
            if ((formula->intervalMask >> i) & 1u)
                mask = static_cast<std::uint16_t> (mask | (1u << i));

    return mask;
}

int matchChordOrScale (int root, const PitchClassFlags& flags) noexcept
{
    // C++ remainders keep the sign, so a root of -1 needs the second step to become 11.
    const auto r = ((root % 12) + 12) % 12;

    for (std::size_t entry = 0; entry < chordAndScaleNames.size(); ++entry)
    {
        const auto& candidate = chordAndScaleNames[entry].flags;
        bool same = true;

        for (int i = 0; i < 12 && same; ++i)
            same = (candidate[static_cast<std::size_t> (i)] != 0) == (flags[static_cast<std::size_t> ((r + i) % 12)] != 0);

        // The first match wins: "Altered" has the same flags as "Dim Whole Tone", so the earlier
        // position is returned.
        if (same)
            return static_cast<int> (entry);
    }

    return userChordOrScale;
}

int moveNoteForChordTypeChange (int note, int root, int fromType, int toType) noexcept
{
    if (fromType < 0 || fromType >= numChordTypes || toType < 0 || toType >= numChordTypes)
        return note;

    const auto& from = chordToneTable[static_cast<std::size_t> (fromType)];
    const auto& to = chordToneTable[static_cast<std::size_t> (toType)];
    const auto relative = (((note - root) % 12) + 12) % 12;

    for (std::size_t degree = 0; degree < from.size(); ++degree)
    {
        if (from[degree] == to[degree])
            continue;

        const auto degreePitch = (((majorScaleSteps[degree] + from[degree]) % 12) + 12) % 12;

        // Maj to min on root 60: note 64 is 4 above, matches the third, and becomes 63.
        if (degreePitch == relative)
            return note + to[degree] - from[degree];
    }

    return note;
}
