/*
 * Converts step positions of a riff grid, described by time signature and quantize texts, into
 * ticks. The constructor parses both texts once, with fallbacks for unreadable ones, and the
 * conversions then use only the stored denominator and triplet flag.
 */
#include "riff/LegacyRiffGrid.h"

#include "riff/RiffTime.h"
#include "vocabulary/VocabularyTables.h"

#include <array>
#include <cstdint>

namespace
{
// Parallel to timeSignatureNames: an entry added there needs its step count here at the same
// index.
constexpr std::array<int, 11> stepsOfTimeSignature { 8, 12, 16, 12, 12, 9, 20, 24, 28, 32, 24 };

int saturate (std::int64_t v) noexcept
{
    // Half the int range, so that the sum or difference of two results still fits in an int.
    return (int) juce::jlimit<std::int64_t> (std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2, v);
}
} // namespace

int LegacyRiffGrid::stepsPerMeasure (const juce::String& text) noexcept
{
    for (size_t i = 0; i < timeSignatureNames.size(); ++i)
        if (text.equalsIgnoreCase (timeSignatureNames[i]))
            return stepsOfTimeSignature[i];
    return 8;
}

LegacyRiffGrid::LegacyRiffGrid (const juce::String& tsText, const juce::String& qText, int measures)
    : timeSignatureText (tsText), quantizeText (qText)
{
    totalSteps = saturate ((std::int64_t) measures * stepsPerMeasure (tsText));
    const auto afterSlash = qText.containsChar ('/') ? qText.fromLastOccurrenceOf ("/", false, false) : qText;
    const int d = afterSlash.getIntValue();
    quantizeDenominator = d > 0 ? d : 16;
    measureScale = (float) (16 / quantizeDenominator);
    triplet = tsText.containsIgnoreCase ("tri");

    auto usedTimeSignature = tsText;
    auto usedQuantize = quantizeDenominator == d ? qText : juce::String ("1/16");
    // A triplet suffix moves from the metre to the note value: "3/4Tri" with "1/8" is looked up as
    // "3/4" and "1/8Tri".
    if (tsText.substring (3).equalsIgnoreCase ("tri"))
    {
        usedTimeSignature = tsText.substring (0, 3);
        usedQuantize += "Tri";
    }
    quantizeIndex = vocabIndexOf (noteValueNames, usedQuantize);
    if (quantizeIndex < 0)
        quantizeIndex = 4;
    stepTicks = noteValueToTicks (quantizeIndex).ticks;
    const auto metre = parseTimeSignatureText (usedTimeSignature);
    numerator = metre.first;
    denominator = metre.second;
}

int LegacyRiffGrid::stepsToTicks (int steps) const noexcept
{
    // A sixteenth step is 120 ticks and other denominators scale it: 4 steps at "1/8" are 480 * 2
    // = 960 ticks, or 640 as triplets. The float factor lies just above two thirds, so truncation
    // does not lose a tick there.
    std::int64_t t = (std::int64_t) steps * 120;
    if (quantizeDenominator > 16)
        t /= quantizeDenominator / 16;
    else if (quantizeDenominator < 16)
        t *= 16 / quantizeDenominator;
    if (triplet)
        t = (std::int64_t) ((float) t * 0.6666667f);
    return saturate (t);
}

std::pair<int, int> LegacyRiffGrid::stepsToTickRange (int beginStep, int endStep) const noexcept
{
    const int b = stepsToTicks (beginStep);
    const int e = stepsToTicks (endStep);
    // A reversed range collapses to an empty one at its begin.
    return { b, std::max (b, e) };
}
