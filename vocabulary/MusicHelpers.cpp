/*
 * Turns MIDI notes and neck positions into text, cleans file names, and supplies harmonic pitches,
 * a weighted draw and logarithmic interpolation. The helpers keep no state of their own;
 * `weightedRandomIndex` alone advances the shared generator. The text functions build on
 * `midiNoteName`, and the `juce::String` file-name overload does its work through the UTF-8 one.
 */
#include "vocabulary/MusicHelpers.h"

#include "vocabulary/GuitarStrings.h"
#include "vocabulary/SharedRandom.h"
#include "vocabulary/VocabularyTables.h"

#include <cmath>

namespace
{
int floorDiv (int a, int b) noexcept
{
    // Integer division truncates toward zero, so a negative inexact quotient needs one less. Note
    // 11 gives -13 / 12 = -1, corrected to -2, hence "B-2"; without this, notes 0 to 11 would land
    // in the wrong octave.
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool isDroppedFromFileName (unsigned char c) noexcept
{
    if (c < 32)
        return true;
    switch (c)
    {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            return true;
        default:
            return false;
    }
}
} // namespace

juce::String midiNoteName (int note)
{
    return vocabText (noteNames, pitchClassOf (note)) + juce::String (floorDiv (note - 24, 12));
}

juce::String midiNoteNameWithNumber (int note)
{
    return midiNoteName (note) + "(" + juce::String (note) + ")";
}

juce::String stringFretText (const juce::String& pattern, int note, int stringIndex, int fret)
{
    // The replacements run one after another on the growing text. The first two insert only
    // numbers, so they cannot introduce a marker for a later step.
    return pattern.replace ("%1", juce::String (numGuitarStrings - stringIndex))
                  .replace ("%2", juce::String (fret))
                  .replace ("%3", midiNoteName (note));
}

std::string sanitiseFileName (std::string_view utf8)
{
    std::string result;
    result.reserve (utf8.size());

    std::size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<unsigned char> (utf8[i]);

        if (lead < 0x80)
        {
            if (! isDroppedFromFileName (lead))
                result.push_back (static_cast<char> (lead));
            ++i;
            continue;
        }

        // The lead byte's high bits announce up to three continuation bytes.
        int announced = 0;
        if ((lead & 0xe0) == 0xc0)
            announced = 1;
        else if ((lead & 0xf0) == 0xe0)
            announced = 2;
        else if ((lead & 0xf8) == 0xf0)
            announced = 3;
        else
        {
            ++i; // a stray continuation byte or an invalid lead: dropped
            continue;
        }

        int taken = 0;
        while (taken < announced && i + 1 + static_cast<std::size_t> (taken) < utf8.size()
               && (static_cast<unsigned char> (utf8[i + 1 + static_cast<std::size_t> (taken)]) & 0xc0) == 0x80)
            ++taken;

        // A sequence is copied whole or not at all. For bytes e2 82 41, two continuations are
        // announced and one is found: nothing is appended, and the 41 is read next as a character
        // of its own.
        if (taken == announced)
            result.append (utf8.substr (i, static_cast<std::size_t> (announced) + 1));

        // Advance past what was actually there, so a truncated sequence never swallows the
        // next character or runs past the end.
        i += static_cast<std::size_t> (taken) + 1;
    }

    return result;
}

juce::String sanitiseFileName (const juce::String& text)
{
    const auto cleaned = sanitiseFileName (std::string_view (text.toRawUTF8()));
    return juce::String::fromUTF8 (cleaned.data(), static_cast<int> (cleaned.size()));
}

int harmonicInterval (int fret) noexcept
{
    // The values are 12 * log2(n), rounded, for the string's partial n: fret 12 is n = 2, fret 7 n
    // = 3, fret 5 n = 4, fret 9 n = 5 and fret 3 n = 6.
    switch (fret)
    {
        case 3:  return 31;
        case 5:  return 24;
        case 7:  return 19;
        case 9:  return 28;
        case 12: return 12;
        default: return 0;
    }
}

int harmonicNoteForFret (int stringIndex, int fret) noexcept
{
    const int s = (stringIndex >= 0 && stringIndex < numGuitarStrings) ? stringIndex : 0;
    return standardTuning[static_cast<std::size_t> (s)] + harmonicInterval (fret) - 12;
}

int weightedRandomIndex (int count, const int* weights) noexcept
{
    // Drawn ahead of the early returns, so the generator's sequence does not depend on the
    // arguments.
    const auto draw = nextRandom();

    if (count <= 0 || weights == nullptr)
        return -1;

    long long total = 0;
    for (int i = 0; i < count; ++i)
        total += weights[i];

    if (total <= 0)
        return 0;

    // With weights 1 and 3 the total is 4: remainder 0 picks index 0, remainders 1 to 3 pick index
    // 1. The strict comparison below means a weight of 0 is not chosen.
    const auto remainder = static_cast<long long> (draw % static_cast<unsigned long long> (total));

    long long running = 0;
    for (int i = 0; i < count; ++i)
    {
        running += weights[i];
        if (running > remainder)
            return i;
    }

    return count - 1; // only reachable with negative weights
}

int decimalPlacesFor (double x) noexcept
{
    if (x < 0.01)
        return 3;
    if (x < 0.1)
        return 2;
    if (x < 1.0)
        return 1;
    return 0;
}

double signedLog1p (double x) noexcept
{
    if (x == 0.0)
        return 0.0;
    return (x > 0.0 ? 1.0 : -1.0) * std::log1p (std::abs (x));
}

double logInterpolate (double a, double b, double t) noexcept
{
    const double la = signedLog1p (a);
    const double lb = signedLog1p (b);
    // For a = 1, b = 7, t = 0.5 the logarithms are ln 2 and ln 8, their midpoint is ln 4, and the
    // result is 3.
    return std::exp (la + (lb - la) * t) - 1.0;
}
