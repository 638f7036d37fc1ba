/*
 * Translates a sample's group code and root note into string, class and fret, and converts the
 * class and pitch texts in both directions. fretOfSampleNote builds on the two group code lookups;
 * the rest are independent, stateless conversions.
 */
#include "editor/SampleTableConversions.h"

#include "vocabulary/GuitarStrings.h"

namespace sampletable
{
int stringOfGroupCode (int groupCode) noexcept
{
    if (groupCode >= 98 && groupCode <= 103)
        return groupCode - 97;
    if (groupCode >= 75 && groupCode <= 80)
        return groupCode - 74;
    return -1;
}

int articulationClassOf (int groupCode) noexcept
{
    if (groupCode >= 98 && groupCode <= 103)
        return sustain;
    if (groupCode >= 75 && groupCode <= 80)
        return harmonic;
    return notListed;
}

const char* articulationClassName (int articulationClass) noexcept
{
    switch (articulationClass)
    {
        case sustain: return "Sustain";
        case harmonic: return "Harmonic";
        default: return "";
    }
}

int articulationClassOfName (const juce::String& text)
{
    if (text.equalsIgnoreCase ("sustain"))
        return sustain;
    if (text.equalsIgnoreCase ("harmonic"))
        return harmonic;
    return notListed;
}

int fretOfSampleNote (int groupCode, int rootNote) noexcept
{
    const int string = stringOfGroupCode (groupCode);
    if (string < 0)
        return -1;
    // String 1 is the highest: standardTuning runs from the lowest string up.
    const int open = standardTuning[(size_t) (numGuitarStrings - string)];
    // Semitones above the open string. For a sustain note that is the fret itself, and a root
    // below the open string gives a negative number.
    const int d = rootNote - open;
    if (articulationClassOf (groupCode) == sustain)
        return d;
    // A harmonic sounds higher than the fret it is touched at: 19 semitones up is the one at fret
    // 7. Other distances are not listed.
    switch (d)
    {
        case 12: return 12;
        case 19: return 7;
        case 24: return 5;
        case 28: return 9;
        case 31: return 3;
        default: return -1;
    }
}

juce::String pitchItemText (int note)
{
    static const char* const names[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The second modulo keeps negative notes inside the table: -1 gives 11, not -1.
    const int index = ((note % 12) + 12) % 12;
    return juce::String (names[index]) + juce::String (note / 12 - 2) + "(" + juce::String (note) + ")";
}

int pitchOfItemText (const juce::String& text)
{
    const int open = text.indexOfChar ('(');
    if (open < 0)
        return 0;
    // For "E1(40)" the brackets are at 2 and 5, so the inner text is "40". Text that does not
    // start with a number reads as 0.
    const int close = text.indexOfChar (open + 1, ')');
    const auto inner = close < 0 ? text.substring (open + 1) : text.substring (open + 1, close);
    return inner.getIntValue();
}
} // namespace sampletable
