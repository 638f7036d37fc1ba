/*
 * Works out tick lengths, per-beat effect flags, tie origins, playable tracks and display texts
 * from the plain song records. Tick lengths start in getWrittenTicks, which getTicks scales by the
 * tuplet pair; measure lengths and beat durations build on that result. No state is kept outside
 * the records, so results depend on what a reader has filled in so far.
 */
#include "tab/TabSong.h"

namespace
{
    // A power of two has one bit set, so clearing the lowest bit leaves 0: 8 & 7 is 0, while 6 & 5
    // is 4. The range test runs first and turns away 0 and negatives.
    bool isPowerOfTwoUpTo64 (int value) noexcept
    {
        return value >= 1 && value <= 64 && (value & (value - 1)) == 0;
    }
}

int TabDuration::getWrittenTicks() const noexcept
{
    int base = tabTicksPerWhole / (value >= 1 ? value : 1);

    // A dotted quarter is 960 + 480 = 1440 ticks, a double-dotted one 960 + 720 = 1680. With both
    // flags set, the single dot wins.
    if (dotted)
        base = base + base / 2;
    else if (doubleDotted)
        base = base + (base * 3) / 4;

    return base;
}

int TabDuration::getTicks() const noexcept
{
    const int base = getWrittenTicks();

    if (tupletEnters < 1 || tupletTimes < 1)
        return base;

    // Multiplying before dividing keeps the truncation small: a triplet eighth is 480 * 2 / 3 =
    // 320. The product is formed in 64 bits so that it cannot overflow an int.
    return (int) ((std::int64_t) base * tupletTimes / tupletEnters);
}

void TabDuration::setTupletNumber (int number) noexcept
{
    tuplet = number;

    // A number without its own case, 3 included, takes 3:2.
    switch (number)
    {
        case 5:  tupletEnters = 5;  tupletTimes = 4; break;
        case 6:  tupletEnters = 6;  tupletTimes = 4; break;
        case 7:  tupletEnters = 7;  tupletTimes = 4; break;
        case 9:  tupletEnters = 9;  tupletTimes = 8; break;
        case 10: tupletEnters = 10; tupletTimes = 8; break;
        case 11: tupletEnters = 11; tupletTimes = 8; break;
        case 12: tupletEnters = 12; tupletTimes = 8; break;
        default: tupletEnters = 3;  tupletTimes = 2; break;
    }
}

int TabTimeSignature::getMeasureTicks() const noexcept
{
    // 6/8 gives 480 * 6 = 2880 ticks.
    return denominator.getTicks() * numerator;
}

bool TabTimeSignature::isUsable (int num, int denominatorValue) noexcept
{
    return num >= 1 && num <= maxNumerator && isPowerOfTwoUpTo64 (denominatorValue);
}

TabTimeSignature TabTimeSignature::fourFour() noexcept
{
    TabTimeSignature signature;
    signature.numerator = 4;
    signature.denominator.value = 4;
    return signature;
}

TabBeat::TabBeat()
{
    voices[1].index = 1;
}

// Call once per note. Flags add up over the beat, but the harmonic type, slide type, picking
// duration and dead-note velocity are those of the last note that had the effect.
void TabBeat::addNoteEffectSummary (const TabNote& note) noexcept
{
    const auto& e = note.effects;

    if (e.hasTremoloPicking)
    {
        hasTremoloPicking = true;
        tremoloPickingDuration = e.tremoloPickingDuration;
    }
    if (e.palmMute)
        hasPalmMute = true;
    if (e.hasHarmonic)
    {
        hasHarmonic = true;
        harmonicType = e.harmonicType;
    }
    if (e.staccato)
        hasStaccato = true;
    if (note.tie)
        hasTiedNote = true;
    if (e.vibrato)
        hasVibrato = true;
    if (e.slide)
    {
        hasSlide = true;
        slideType = e.slideType;
    }
    if (e.hammer)
        hasHammer = true;
    if (e.bend.present)
        hasBend = true;
    if (e.ghost)
        hasGhostNote = true;
    if (e.dead)
    {
        hasDeadNote = true;
        deadNoteVelocity = note.velocity;
    }
    if (e.hasTrill)
        hasTrill = true;
    if (e.accent || e.heavyAccent)
        hasAccent = true;
}

// The search includes the measure still being read, so a tie can continue a note of an earlier
// beat in it. The four indices are written only on success.
bool TabTrack::findTieOrigin (int string, int& measureIndex, int& beatIndex, int& voiceIndex, int& noteIndex) const noexcept
{
    for (int m = (int) measures.size() - 1; m >= 0; --m)
    {
        const auto& beats = measures[(size_t) m].beats;

        for (int b = (int) beats.size() - 1; b >= 0; --b)
        {
            const auto& voices = beats[(size_t) b].voices;

            for (int v = 0; v < (int) voices.size(); ++v)
            {
                const auto& notes = voices[(size_t) v].notes;

                for (int n = (int) notes.size() - 1; n >= 0; --n)
                {
                    if (notes[(size_t) n].string == string)
                    {
                        measureIndex = m;
                        beatIndex = b;
                        voiceIndex = v;
                        noteIndex = n;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

int TabTrack::getStringTuning (int stringNumber, int fallback) const noexcept
{
    for (const auto& s : strings)
        if (s.number == stringNumber)
            return s.tuning;
    return fallback;
}

double getTabBeatDuration (const TabBeat& beat) noexcept
{
    // Voice 0 alone sets the length. Two swung eighths of 480 ticks become 640 and 320, still 960
    // together, so the pair fills the same quarter.
    double ticks = beat.voices[0].duration.getTicks();

    // A triplet feel plays each pair of even notes as the triplet it is named after: two
    // thirds of the pair, then one third (2:1), as the writers of these files play it.
    if (beat.swingMode == 1)
        ticks = ticks * 4.0 / 3.0;
    else if (beat.swingMode == 2)
        ticks = ticks * 2.0 / 3.0;

    return ticks / 960.0;
}

bool isTabTrackPlayable (const TabTrack& track) noexcept
{
    return ! track.isPercussion && ! track.isTwelveString && ! track.isTwoStaff
        && ! track.measures.empty() && track.strings.size() == 6;
}

int findFirstPlayableTrack (const TabSong& song) noexcept
{
    for (size_t i = 0; i < song.tracks.size(); ++i)
        if (isTabTrackPlayable (song.tracks[i]))
            return (int) i;
    return -1;
}

juce::String tabVisibleText (const juce::String& modelText)
{
    return modelText.isEmpty() ? modelText : modelText.substring (1);
}

juce::String tabPlainText (const juce::String& modelText)
{
    const auto shown = tabVisibleText (modelText);
    const char* bytes = shown.toRawUTF8();
    // In UTF-8 each byte of a non-ASCII character is above 127, so testing bytes is enough. The
    // pointer belongs to `shown`, which has to outlive the loop.
    for (int k = 0; k < 500 && bytes[k] != 0; ++k)
        if ((unsigned char) bytes[k] > 127)
            return {};
    return shown;
}
