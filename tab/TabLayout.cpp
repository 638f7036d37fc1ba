/*
 * Gives measures and beats their horizontal positions and finds which beats are beamed, swung or
 * in tuplets. The layout object carries a running x: each measure is opened, its beats are placed
 * in order, then it is closed, and the final x gives the track width. Grouping works inside one
 * measure, tuplet runs first and then time units from small to large, and its passes share one
 * linking routine that respects flags set earlier. Beat starts and durations must be set before
 * grouping, and effect flags before layout.
 */
#include "tab/TabLayout.h"

// Each limit the length fails to exceed costs one unit of width. The comparison is strict, so 960
// ticks passes over four limits and gets 21, while 961 gets 22; 60 ticks or less gets 13.
int layoutBeatWidth (int ticks) noexcept
{
    static constexpr int limits[] = { 2880, 1960, 1440, 960, 720, 480, 360, 240, 180, 120, 90, 60 };

    int width = 25;
    for (const int limit : limits)
    {
        if (ticks > limit)
            return width;
        --width;
    }
    return 13;
}

// The extras add up, so a bend with a trill costs 16. Because it only adds, the caller can pass a
// running position instead of a width.
int addEffectWidth (const TabBeat& beat, int width) noexcept
{
    if (beat.hasBend)
        width += 6;
    if (beat.hasGhostNote)
        width += 3;
    if (beat.hasTrill)
        width += 10;
    return width;
}

void TabTrackLayout::beginMeasure (TabMeasure& measure, const TabMeasure* previous) noexcept
{
    // The measure's own x is taken before the gaps, so its first beat lies 20 to 48 units further
    // right: a first measure with a repeat start uses 3 + 5 + 20 + 20.
    measure.layoutX = x;
    const auto& header = measure.header;

    if (previous == nullptr || header.repeatStart)
        x += 3;
    if (header.repeatStart)
        x += 5;

    if (previous == nullptr
        || header.timeSignature.denominator.value != previous->header.timeSignature.denominator.value
        || header.timeSignature.numerator != previous->header.timeSignature.numerator)
        x += 20;

    x += 20;
}

void TabTrackLayout::placeBeat (TabBeat& beat) noexcept
{
    beat.layoutX = x;
    x = addEffectWidth (beat, x + layoutBeatWidth (beat.getTicks()));
}

void TabTrackLayout::endMeasure (const TabMeasure& measure) noexcept
{
    if (measure.header.repeatCount > 0)
        x += 8;
}

// A closing repeat on the last measure is paid for twice, 8 in endMeasure and 8 here. The running
// x itself is not changed.
int TabTrackLayout::finish (const TabMeasure* lastMeasure) const noexcept
{
    // A track without measures is closed like one without a repeat end.
    if (lastMeasure != nullptr && lastMeasure->header.repeatCount >= 1)
        return x + 8;
    return x + 11;
}

void layoutWholeTrack (TabTrack& track) noexcept
{
    TabTrackLayout layout;
    const TabMeasure* previous = nullptr;

    for (auto& measure : track.measures)
    {
        layout.beginMeasure (measure, previous);
        for (auto& beat : measure.beats)
            layout.placeBeat (beat);
        layout.endMeasure (measure);
        previous = &measure;
    }
    track.layoutWidth = layout.finish (previous);
}

//==============================================================================
void TabMeasure::beamRange (int first, int last)
{
    // A beat can start one link and end one link, so a later pass over the same beats adds only
    // the links still absent.
    const auto qualifies = [this] (int index, bool asStart)
    {
        const auto& beat = beats[(size_t) index];
        return beat.hasNotesInVoiceZero() && ! (asStart ? beat.beamStart : beat.beamEnd) && beat.getTicks() < 960;
    };

    int a = first;
    while (a < last)
    {
        if (! qualifies (a, true))
        {
            ++a;
            continue;
        }

        // Beats that cannot end a link, such as those without notes, are stepped over, so a link
        // may span them. If no end is left in the range, no later start could find one either,
        // hence the return.
        int j = a + 1;
        while (j <= last && ! qualifies (j, false))
            ++j;
        if (j > last)
            return;

        beats[(size_t) a].beamStart = true;
        beats[(size_t) j].beamEnd = true;
        const int group = (int) beamGroups.size();
        beamGroups.push_back ({ a, j });
        // A beat keeps the index of its first link. With four 240-tick beats, unit 480 links 0-1
        // and 2-3, then unit 960 adds 1-2 as a third group, but beats 1 and 2 stay in groups 0 and
        // 1.
        if (beats[(size_t) a].beamGroup == -1)
            beats[(size_t) a].beamGroup = group;
        if (beats[(size_t) j].beamGroup == -1)
            beats[(size_t) j].beamGroup = group;
        // The end of this link is the next candidate start, which chains neighbouring pairs into a
        // longer beam.
        a = j;
    }
}

void TabMeasure::groupByUnit (int unit)
{
    const int n = (int) beats.size();
    const int measureStart = header.start;
    const int denominatorTicks = header.timeSignature.denominator.getTicks();
    const int feel = header.tripletFeel;

    int b = 0;
    while (b < n - 1)
    {
        // A group may begin only on a multiple of the unit counted from the measure start.
        if ((beats[(size_t) b].start - measureStart) % unit != 0)
        {
            ++b;
            continue;
        }

        // The sum must hit the unit exactly and needs at least two beats; one beat that fills the
        // unit alone forms no group.
        std::int64_t sum = beats[(size_t) b].getTicks();
        int k = b + 1;
        bool matched = false;
        for (; k < n; ++k)
        {
            sum += beats[(size_t) k].getTicks();
            if (sum == unit)
            {
                matched = true;
                break;
            }
            if (sum > unit)
                break;
        }

        if (! matched)
        {
            ++b;
            continue;
        }

        const int first = beats[(size_t) b].getTicks();
        const int last = beats[(size_t) k].getTicks();
        if ((feel == 1 && unit == 960 && first == 480 && last == 480)
            || (feel == 2 && unit == 480 && first == 240 && last == 240))
        {
            beats[(size_t) b].swingMode = 1;
            beats[(size_t) k].swingMode = 2;
        }

        // In 6/8 and 12/8 the 960 pass made by groupBeats is there for the swing marks alone;
        // beaming it would join beats across the groups of 1440.
        if (! (unit == 960 && denominatorTicks == 480))
            beamRange (b, k);

        b = k + 1;
    }
}

// Groups are only appended and flags only set, never cleared, so this expects a measure that has
// not been grouped before.
void TabMeasure::groupBeats()
{
    const int n = (int) beats.size();
    const auto written = [this] (int index) { return beats[(size_t) index].voices[0].duration.getWrittenTicks(); };

    // Tuplet runs: beam each whole group of written length 120, 240, 480 or 960 inside them.
    int i = 0;
    while (i < n - 1)
    {
        const auto& d = beats[(size_t) i].voices[0].duration;
        if (d.tupletEnters == 1)
        {
            ++i;
            continue;
        }

        int k = i + 1;
        while (k < n && beats[(size_t) k].voices[0].duration.tupletEnters == d.tupletEnters
                     && beats[(size_t) k].voices[0].duration.tupletTimes == d.tupletTimes)
            ++k;

        // Six beats of written length 240 are linked in pairs at g = 480; at g = 960 the first
        // four add up, which adds link 1-2, and the remaining two fall short.
        for (const int g : { 120, 240, 480, 960 })
        {
            std::int64_t before = 0;   // written length of beats i..f - 1
            int f = i;
            while (f <= k - 2)
            {
                if (before % g != 0)
                {
                    before += written (f);
                    ++f;
                    continue;
                }

                std::int64_t sum = written (f);
                int u = f + 1;
                bool matched = false;
                for (; u <= k - 1; ++u)
                {
                    sum += written (u);
                    if (sum == g)
                    {
                        matched = true;
                        break;
                    }
                    if (sum > g)
                        break;
                }

                if (matched)
                {
                    beamRange (f, u);
                    for (int w = f; w <= u; ++w)
                        before += written (w);
                    f = u + 1;
                }
                else
                {
                    before += written (f);
                    ++f;
                }
            }
        }

        tupletGroups.push_back ({ i, k - 1 });
        i = k + 1;
    }

    // Regular units up to the beat.
    const int beatTicks = header.timeSignature.denominator.getTicks();
    // With a 960-tick beat m is 16, giving units 120, 240, 480 and 960; with 480 it is 8 and the
    // units stop at 480.
    const int m = beatTicks / 60;
    for (int b = 2; b <= m; b *= 2)
        groupByUnit (60 * b);

    const auto& signature = header.timeSignature;
    if (signature.denominator.value == 8 && (signature.numerator == 6 || signature.numerator == 12))
    {
        // Three 480-tick beats fill 1440, so six of them in 6/8 are beamed as 0-1-2 and 3-4-5.
        groupByUnit (1440);
        if (header.tripletFeel == 1)
            groupByUnit (960);
    }
}
