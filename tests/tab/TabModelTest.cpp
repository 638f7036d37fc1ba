/*
 * Checks the tab song's data model and its layout arithmetic without any file or player. Small
 * helpers build durations, beats and whole measures by hand. The model tests then compare tick
 * counts, defaults and note summaries, and the layout tests compare positions, swing modes, and
 * beam and tuplet groups. Ticks count 960 to a quarter, and a song's first beat starts at 960
 * rather than 0.
 */
#include "tab/TabLayout.h"
#include "tab/TabSong.h"

#include <gtest/gtest.h>

namespace
{
    // Enters and times give the tuplet ratio, so the default 1:1 is a plain note.
    TabDuration duration (int value, bool dotted = false, bool doubleDotted = false, int enters = 1, int times = 1)
    {
        TabDuration d;
        d.value = value;
        d.dotted = dotted;
        d.doubleDotted = doubleDotted;
        d.tupletEnters = enters;
        d.tupletTimes = times;
        return d;
    }

    // Fills only the first voice. Without a note the voice keeps its duration but counts as a rest
    // for beaming.
    TabBeat noteBeat (int value, int enters = 1, int times = 1, bool withNote = true)
    {
        TabBeat beat;
        beat.voices[0].duration = duration (value, false, false, enters, times);
        if (withNote)
            beat.voices[0].notes.emplace_back();
        return beat;
    }

    /** A measure of beats with their starts laid end to end from the measure's start. */
    TabMeasure measureOf (std::vector<TabBeat> beats, int numerator = 4, int denominator = 4, int feel = 0)
    {
        TabMeasure m;
        m.header.start = 960;
        m.header.timeSignature.numerator = numerator;
        // Has to be set, as a new header's denominator is 1 and not 4.
        m.header.timeSignature.denominator.value = denominator;
        m.header.tripletFeel = feel;
        int start = 960;
        for (auto& b : beats)
        {
            b.start = start;
            // Beats take their starts from the ticks of those before them: two quarters start at
            // 960 and 1920.
            start += b.getTicks();
        }
        m.beats = std::move (beats);
        return m;
    }

    std::vector<TabBeatGroup> groups (std::initializer_list<std::pair<int, int>> pairs)
    {
        std::vector<TabBeatGroup> result;
        for (auto [a, b] : pairs)
            result.push_back ({ a, b });
        return result;
    }
}

TEST (TabModel, DurationTicksTruncateAtEachStep)
{
    // The plain length is 3840 / value; dots are applied to it, then the tuplet. A dotted
    // sixteenth in 5:4 goes 240, 360, 360 * 4 / 5 = 288. A value of 0 counts as a whole note, and
    // a tuplet with 0 entering notes is ignored.
    struct Case { TabDuration d; int ticks; } cases[] = {
        { duration (4), 960 },
        { duration (4, true), 1440 },
        { duration (4, false, true), 1680 },
        { duration (8, false, false, 3, 2), 320 },
        { duration (16, true, false, 5, 4), 288 },
        { duration (1), 3840 },
        { duration (256), 15 },
        { duration (0), 3840 },                 // never produced by a reader: no division by zero
        { duration (4, false, false, 0, 2), 960 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.d.getTicks(), c.ticks) << c.d.value << " " << c.d.tupletEnters;

    // One object serves all numbers, so each call has to replace the ratio before it. The unlisted
    // 13 follows 12:8 and falls back to 3:2, while the tuplet field still keeps 13.
    TabDuration t;
    for (auto [number, enters, times] : { std::tuple { 3, 3, 2 }, { 5, 5, 4 }, { 6, 6, 4 }, { 7, 7, 4 }, { 9, 9, 8 },
                                          { 10, 10, 8 }, { 11, 11, 8 }, { 12, 12, 8 }, { 13, 3, 2 }, { 0, 3, 2 } })
    {
        t.setTupletNumber (number);
        EXPECT_EQ (t.tuplet, number);
        EXPECT_EQ (t.tupletEnters, enters);
        EXPECT_EQ (t.tupletTimes, times);
    }
}

TEST (TabModel, BeatDurationSwingsAsATriplet)
{
    // A swung pair of eighths is a triplet quarter and a triplet eighth (2:1), not a dotted
    // eighth and a sixteenth (3:1); the pair keeps its length.
    auto beat = noteBeat (8);
    // Durations are in quarters. The two swung eighths, 2/3 and 1/3, still add up to 1.
    EXPECT_DOUBLE_EQ (getTabBeatDuration (beat), 0.5);
    beat.swingMode = 1;
    EXPECT_DOUBLE_EQ (getTabBeatDuration (beat), 2.0 / 3.0);
    beat.swingMode = 2;
    EXPECT_DOUBLE_EQ (getTabBeatDuration (beat), 1.0 / 3.0);
    // The same factor of 4/3 applies to shorter notes: 1/4 * 4/3 = 1/3.
    auto sixteenth = noteBeat (16);
    sixteenth.swingMode = 1;
    EXPECT_DOUBLE_EQ (getTabBeatDuration (sixteenth), 1.0 / 3.0);
}

TEST (TabModel, DefaultsOfNewRecords)
{
    TabSong song;
    EXPECT_TRUE (song.hideTempo);
    EXPECT_EQ (song.pageSetup.pageWidth, 210);
    EXPECT_EQ (song.pageSetup.margin2, 15);
    EXPECT_EQ (song.pageSetup.copyrightTemplate, "Copyright %COPYRIGHT%\nAll Rights Reserved - International Copyright Secured");
    EXPECT_EQ (song.getPlaybackTempo(), 120);
    // A negative tempo is replaced only when it is read for playback, with the same 120 that a new
    // song reports.
    song.tempo = -5;
    EXPECT_EQ (song.getPlaybackTempo(), 120);
    song.tempo = 90;
    EXPECT_EQ (song.getPlaybackTempo(), 90);

    TabBeat beat;
    ASSERT_EQ (beat.voices.size(), 2u);
    EXPECT_EQ (beat.voices[1].index, 1);
    EXPECT_TRUE (beat.voices[0].notRest);
    EXPECT_FALSE (beat.effects.chord.isPresent());
    EXPECT_EQ (beat.start, 960);
    // Here, as for fret and tieOriginMeasure below, -1 means none, because 0 is a real index or an
    // open string.
    EXPECT_EQ (beat.beamGroup, -1);
    EXPECT_EQ (TabTrack().colour, 0xFFFF0000u);
    EXPECT_EQ (TabMeasureHeader().timeSignature.numerator, 4);
    EXPECT_EQ (TabMeasureHeader().timeSignature.denominator.value, 1);

    TabNote note;
    EXPECT_EQ (note.fret, -1);
    EXPECT_EQ (note.velocity, 100);
    EXPECT_EQ (note.effects.slideType, 6);
    EXPECT_EQ (note.effects.grace.velocity, 100);
    EXPECT_EQ (note.effects.grace.duration, 1);
    EXPECT_EQ (note.tieOriginMeasure, -1);
}

TEST (TabModel, NoteSummaryOnlySetsAndLastNoteWins)
{
    TabBeat beat;
    TabNote a;
    a.effects.slide = true;
    a.effects.slideType = 1;
    a.effects.dead = true;
    a.velocity = 31;
    a.effects.heavyAccent = true;
    TabNote b;
    b.effects.slide = true;
    b.effects.slideType = 4;
    b.tie = true;
    // The second note is neither dead nor accented, but it must not clear what the first one set,
    // including the dead note's velocity of 31. Only slideType is overwritten, as both notes
    // slide.
    beat.addNoteEffectSummary (a);
    beat.addNoteEffectSummary (b);
    EXPECT_TRUE (beat.hasSlide);
    EXPECT_EQ (beat.slideType, 4);
    EXPECT_TRUE (beat.hasDeadNote);
    EXPECT_EQ (beat.deadNoteVelocity, 31);
    EXPECT_TRUE (beat.hasAccent);
    EXPECT_TRUE (beat.hasTiedNote);
    EXPECT_FALSE (beat.hasBend);
}

TEST (TabLayout, BeatWidthsByTicks)
{
    // Each limit belongs to the narrower side: 960 gives 21 and 961 gives 22. Below the last limit
    // the width stays at 13, so 60 and 15 ticks take the same space.
    for (auto [ticks, width] : { std::pair { 3840, 25 }, { 2881, 25 }, { 2880, 24 }, { 1961, 24 }, { 1960, 23 }, { 1920, 23 },
                                 { 960, 21 }, { 961, 22 }, { 480, 19 }, { 320, 18 }, { 240, 17 }, { 120, 15 }, { 61, 14 },
                                 { 60, 13 }, { 15, 13 } })
        EXPECT_EQ (layoutBeatWidth (ticks), width) << ticks;
}

TEST (TabLayout, TrackPositionsFromRepeatsSignaturesAndEffects)
{
    TabTrack track;
    track.measures.push_back (measureOf ({ noteBeat (4), noteBeat (4), noteBeat (2) }));
    auto second = measureOf ({ noteBeat (1) });
    second.header.repeatStart = true;
    second.header.repeatCount = 2;
    // Set on the beat itself, since the layout reads these summary flags; the note inside carries
    // no effect.
    second.beats[0].hasBend = true;
    second.beats[0].hasTrill = true;
    track.measures.push_back (second);
    track.measures.push_back (measureOf ({ noteBeat (1) }, 3, 4));

    layoutWholeTrack (track);
    EXPECT_EQ (track.measures[0].layoutX, 8);
    EXPECT_EQ (track.measures[0].beats[0].layoutX, 51);
    EXPECT_EQ (track.measures[0].beats[1].layoutX, 51 + 21);
    EXPECT_EQ (track.measures[0].beats[2].layoutX, 51 + 42);
    // The last beat of the first measure is a half note, 23 wide, so the second measure starts at
    // 51 + 42 + 23 = 116.
    const int secondStart = 51 + 42 + 23;
    EXPECT_EQ (track.measures[1].layoutX, secondStart);
    EXPECT_EQ (track.measures[1].beats[0].layoutX, secondStart + 8 + 20);   // repeat start, no signature change
    // In numbers 116 + 28 + 25 + 16 + 8 = 193. The third measure changes the signature to 3/4,
    // which adds another 20 before its beat, and the total width comes to 193 + 76 = 269.
    const int third = secondStart + 28 + 25 + 16 + 8;                       // width, bend and trill, repeat end
    EXPECT_EQ (track.measures[2].layoutX, third);
    EXPECT_EQ (track.layoutWidth, third + 20 + 20 + 25 + 11);

    TabTrack empty;
    layoutWholeTrack (empty);
    // Equal to the starting 8 plus the closing 11 of the track above.
    EXPECT_EQ (empty.layoutWidth, 19);
}

TEST (TabLayout, SwingAndBeamsOfEightEighthsWithTripletFeel)
{
    std::vector<TabBeat> beats;
    for (int i = 0; i < 8; ++i)
        beats.push_back (noteBeat (8));
    auto m = measureOf (beats, 4, 4, 1);
    m.groupBeats();

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (m.beats[(size_t) i].swingMode, i % 2 == 0 ? 1 : 2) << i;
    // Two eighths fill one 960-tick quarter, so beams stop at every quarter. Groups hold the first
    // and last beat index, both inclusive.
    EXPECT_EQ (m.beamGroups, groups ({ { 0, 1 }, { 2, 3 }, { 4, 5 }, { 6, 7 } }));
    EXPECT_TRUE (m.tupletGroups.empty());
}

TEST (TabLayout, SixEightGroupsInDottedQuarters)
{
    std::vector<TabBeat> beats;
    for (int i = 0; i < 6; ++i)
        beats.push_back (noteBeat (8));
    auto plain = measureOf (beats, 6, 8);
    plain.groupBeats();
    // A dotted quarter is 1440 ticks, or three eighths. Each half is a chain of two segments
    // sharing their middle beat, and no segment joins beats 2 and 3.
    EXPECT_EQ (plain.beamGroups, groups ({ { 0, 1 }, { 1, 2 }, { 3, 4 }, { 4, 5 } }));

    auto swung = measureOf (beats, 6, 8, 1);
    swung.groupBeats();
    EXPECT_EQ (swung.beamGroups, plain.beamGroups);
    EXPECT_EQ (swung.beats[0].swingMode, 1);
    EXPECT_EQ (swung.beats[1].swingMode, 2);
}

TEST (TabLayout, TupletsWholeNotesAndSixteenths)
{
    auto whole = measureOf ({ noteBeat (1) });
    whole.groupBeats();
    EXPECT_TRUE (whole.beamGroups.empty());
    EXPECT_TRUE (whole.tupletGroups.empty());

    auto triplet = measureOf ({ noteBeat (8, 3, 2), noteBeat (8, 3, 2), noteBeat (8, 3, 2), noteBeat (4), noteBeat (2) });
    triplet.groupBeats();
    // The tuplet is one group over all three beats, whereas its beam is made of two segments. The
    // quarter and the half join neither.
    EXPECT_EQ (triplet.tupletGroups, groups ({ { 0, 2 } }));
    EXPECT_EQ (triplet.beamGroups, groups ({ { 0, 1 }, { 1, 2 } }));

    // The full passes beam four sixteenths by halves first, then join the middle pair.
    auto sixteenths = measureOf ({ noteBeat (16), noteBeat (16), noteBeat (16), noteBeat (16), noteBeat (4), noteBeat (2) });
    sixteenths.groupBeats();
    // The order of the groups is part of the result, as the vectors are compared element by
    // element.
    EXPECT_EQ (sixteenths.beamGroups, groups ({ { 0, 1 }, { 2, 3 }, { 1, 2 } }));
}

TEST (TabLayout, BeamRangeChainsSegmentsAndSpansRests)
{
    auto run = measureOf ({ noteBeat (16), noteBeat (16), noteBeat (16), noteBeat (16) });
    run.beamRange (0, 3);
    EXPECT_EQ (run.beamGroups, groups ({ { 0, 1 }, { 1, 2 }, { 2, 3 } }));
    // An inner beat belongs to two segments but keeps the index of the first: beat 1 ends group 0,
    // starts group 1 and stays at 0.
    const int expected[] = { 0, 0, 1, 2 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (run.beats[(size_t) i].beamGroup, expected[i]);

    // A rest and a quarter inside the range are spanned; running the pass again adds nothing.
    auto spanned = measureOf ({ noteBeat (8), noteBeat (8, 1, 1, false), noteBeat (4), noteBeat (8) });
    spanned.beamRange (0, 3);
    spanned.beamRange (0, 3);
    EXPECT_EQ (spanned.beamGroups, groups ({ { 0, 3 } }));
}
