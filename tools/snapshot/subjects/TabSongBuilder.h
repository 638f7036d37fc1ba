#pragma once

#include "tab/TabFileLoader.h"
#include "tab/TabLayout.h"
#include "tab/TabSong.h"

#include <array>
#include <memory>
#include <vector>

/** Builds tab songs from the model records directly, the way the readers leave them (note
    summaries, tie origins, beat groups, layout): the Tab page's demo songs and the player's
    tests use it. Tools and tests only. */
namespace vgk::tabsong
{

class TabSongBuilder
{
public:
    explicit TabSongBuilder (int tempo = 120, const juce::String& title = "Song")
    {
        song = std::make_unique<TabSong>();
        song->tempo = tempo;
        song->title = "t" + title;
    }

    /** A six-string guitar track (or another kind when changed afterwards). */
    TabTrack& addTrack (const juce::String& name = "Guitar",
                        const std::array<int, 6>& tuningHighToLow = { 64, 59, 55, 50, 45, 40 })
    {
        auto& t = song->tracks.emplace_back();
        t.number = (int) song->tracks.size();
        t.name = "t" + name;
        t.fretCount = 24;
        for (int s = 0; s < 6; ++s)
            t.strings.push_back ({ s + 1, tuningHighToLow[(size_t) s] });
        for (const auto& h : song->measureHeaders)
        {
            auto& m = t.measures.emplace_back();
            m.header = h;
        }
        return t;
    }

    /** A measure on every track; its header is returned for marks (repeats, markers...). */
    TabMeasureHeader& addMeasure (int numerator = 4, int denominator = 4)
    {
        auto& h = song->measureHeaders.emplace_back();
        h.number = (int) song->measureHeaders.size();
        h.timeSignature.numerator = numerator;
        h.timeSignature.denominator.value = denominator;
        for (auto& t : song->tracks)
            t.measures.emplace_back();
        return h;
    }

    /** A beat of `value` (1 whole .. 64) on the last measure of a track. */
    TabBeat& addBeat (int value, std::vector<TabNote> notes = {}, int trackIndex = 0)
    {
        auto& b = song->tracks[(size_t) trackIndex].measures.back().beats.emplace_back();
        b.voices[0].duration.value = value;
        b.voices[0].notes = std::move (notes);
        b.voices[0].notRest = ! b.voices[0].notes.empty();
        return b;
    }

    static TabNote note (int string, int fret, int velocity = 100)
    {
        TabNote n;
        n.string = string;
        n.fret = fret;
        n.velocity = velocity;
        return n;
    }

    static TabNote tied (int string)
    {
        TabNote n;
        n.string = string;
        n.tie = true;
        return n;
    }

    static std::vector<TabNote> chord (const std::array<int, 6>& fretsHighToLow, int velocity = 100)
    {
        std::vector<TabNote> notes;
        for (int s = 0; s < 6; ++s)
            if (fretsHighToLow[(size_t) s] >= 0)
                notes.push_back (note (s + 1, fretsHighToLow[(size_t) s], velocity));
        return notes;
    }

    /** Summaries, tie origins, measure starts, beat groups and layout, as a reader leaves
        them. */
    std::unique_ptr<TabSong> finish()
    {
        int start = tabFirstMeasureStart;
        for (size_t m = 0; m < song->measureHeaders.size(); ++m)
        {
            auto& h = song->measureHeaders[m];
            h.start = start;
            start += h.timeSignature.getMeasureTicks();
        }

        for (auto& t : song->tracks)
        {
            for (size_t m = 0; m < t.measures.size(); ++m)
            {
                auto& measure = t.measures[m];
                measure.header = song->measureHeaders[m];
                int at = measure.header.start;
                for (size_t b = 0; b < measure.beats.size(); ++b)
                {
                    auto& beat = measure.beats[b];
                    beat.start = at;
                    at += beat.getTicks();
                    for (auto& n : beat.voices[0].notes)
                    {
                        if (n.tie)
                            linkTie (t, (int) m, (int) b, n);
                        beat.addNoteEffectSummary (n);
                    }
                }
                measure.groupBeats();
            }
            layoutWholeTrack (t);
        }
        return std::move (song);
    }

    /** The finished song as a successful load of its first playable track. */
    TabLoadResult finishAsLoad()
    {
        TabLoadResult result;
        result.song = finish();
        result.firstPlayableTrack = findFirstPlayableTrack (*result.song);
        result.trackCount = (int) result.song->tracks.size();
        return result;
    }

private:
    static void linkTie (TabTrack& t, int measure, int beat, TabNote& n)
    {
        for (int m = measure; m >= 0; --m)
        {
            auto& beats = t.measures[(size_t) m].beats;
            for (int b = (m == measure ? beat - 1 : (int) beats.size() - 1); b >= 0; --b)
            {
                auto& notes = beats[(size_t) b].voices[0].notes;
                for (int k = (int) notes.size() - 1; k >= 0; --k)
                {
                    auto& origin = notes[(size_t) k];
                    if (origin.string != n.string)
                        continue;
                    origin.isTieStart = true;
                    n.fret = origin.fret;
                    n.tieOriginMeasure = m;
                    n.tieOriginBeat = b;
                    n.tieOriginNote = k;
                    return;
                }
            }
        }
    }

    std::unique_ptr<TabSong> song;
};

} // namespace vgk::tabsong
