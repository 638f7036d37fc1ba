/*
 * Converts between musical units: milliseconds and note-value names to ticks, metre text to
 * numbers, and a table row plus root to pitch classes. Lengths are derived from a whole note of
 * 1920 ticks. Bad input yields a fallback or leaves the object unchanged, so callers get no error
 * signal. The position accessors all go through one part-to-field lookup, and both text parsers
 * share one digit reader.
 */
#include "riff/RiffTime.h"

#include "vocabulary/ChordTables.h"
#include "vocabulary/VocabularyTables.h"

#include <cmath>

int riffMsToTicks (int denominator, float tempo, float ms) noexcept
{
    if (denominator <= 0)
        return 0;
    // Denominator 4 at tempo 120 for 500 ms gives 480 * 2 * 0.5 = 480 ticks.
    const float ticks = (float) (1920 / denominator) * (tempo / 60.0f) * ms * 0.001f;
    // Must precede the cast: converting NaN or an out-of-range float to int is undefined.
    if (! std::isfinite (ticks) || std::abs (ticks) > 2.0e9f)
        return 0;
    return (int) ticks;
}

//==============================================================================
std::int32_t* RiffPosition::partPointer (int part) noexcept
{
    switch (part)
    {
        case 0: return &measure;
        case 1: return &beat;
        case 2: return &sixteenth;
        case 3: return &tick;
        default: return nullptr;
    }
}

int RiffPosition::getPart (int part) const noexcept
{
    const auto* p = const_cast<RiffPosition*> (this)->partPointer (part);
    return p != nullptr ? *p : 0;
}

int RiffPosition::getDisplayPart (int part) const noexcept
{
    if (part < 0 || part > 3)
        return 0;
    return getPart (part) + (part < 3 ? 1 : 0);
}

void RiffPosition::setDisplayPart (int part, int value) noexcept
{
    if (auto* p = partPointer (part))
        *p = part < 3 ? value - 1 : value;
}

void RiffPosition::addToPart (int part, int delta) noexcept
{
    if (auto* p = partPointer (part))
        *p += delta;
}

juce::String RiffPosition::toText() const
{
    return juce::String (measure + 1) + "." + juce::String (beat + 1) + "." + juce::String (sixteenth + 1) + "."
           + juce::String (tick);
}

//==============================================================================
namespace
{
int leadingInteger (const juce::String& text)
{
    int value = 0;
    for (auto c : text)
    {
        if (c < '0' || c > '9')
            break;
        // Checked before multiplying: 100000000 can still take one digit without overflowing int,
        // anything larger stops here.
        if (value > 100000000)
            break;
        value = value * 10 + (int) (c - '0');
    }
    return value;
}
} // namespace

std::pair<int, int> parseTimeSignatureText (const juce::String& text)
{
    const int first = text.indexOfChar ('/');
    if (first < 0)
    {
        const int v = leadingInteger (text);
        return { v, v };
    }
    return { leadingInteger (text.substring (0, first)), leadingInteger (text.substring (text.lastIndexOfChar ('/') + 1)) };
}

bool isValidTimeSignature (int numerator, int denominator) noexcept
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, but 6 & 5 is 4.
    return numerator >= 1 && numerator <= maxTimeSignatureNumerator && denominator >= 2
           && denominator <= maxTimeSignatureDenominator && (denominator & (denominator - 1)) == 0;
}

NoteValueTicks noteValueToTicks (int index) noexcept
{
    if (index < 0 || index >= (int) noteValueNames.size())
        return { 120, false };

    const juce::String text (noteValueNames[(size_t) index]);
    const auto after = text.fromFirstOccurrenceOf ("/", false, false);
    if (after.contains ("Tri"))
    {
        const int n = juce::jmax (1, leadingInteger (after));
        // Three triplets fill two plain notes: "1/8Tri" gives 2 * 240 / 3 = 160.
        return { (2 * (1920 / n)) / 3, true };
    }
    return { 1920 / juce::jmax (1, leadingInteger (after)), false };
}

//==============================================================================
void TickRange::unite (const TickRange& other) noexcept
{
    if (other.isEmpty())
        return;
    // Adopt the other range whole, since taking the minimum with -1 would pin begin at -1.
    if (isEmpty())
    {
        begin = other.begin;
        end = other.end > other.begin ? other.end : other.begin;
        return;
    }
    begin = juce::jmin (begin, other.begin);
    end = juce::jmax (end, other.end, begin);
}

void ScaleMask::update() noexcept
{
    if (row < 0 || row >= numChordsAndScales)
        return;
    const auto& flags = chordAndScaleNames[(size_t) row].flags;
    // Flag i belongs to the pitch i semitones above the root; the second modulo keeps negative
    // roots in 0..11, so root -1 starts at 11.
    for (int i = 0; i < 12; ++i)
        pitchClasses[(size_t) (((root + i) % 12 + 12) % 12)] = flags[(size_t) i] != 0 ? 1 : 0;
}
