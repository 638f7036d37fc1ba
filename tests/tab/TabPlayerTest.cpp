/*
 * Plays small songs through the tab player and checks the note messages, guitar events and
 * parameter values that come out. The usual path is to build a song, install it on the rig, switch
 * playback on with play(), render a number of samples and then read the rig's records. With a
 * quarter note at 100 samples, every expected time is a multiple or fraction of that, so a
 * whole-note measure takes 400 samples. A few tests skip playback and call the player or its bend
 * function directly, or send commands through the controller's queue. Cases that play a song
 * inside a loop build their own rig, because records and player state would otherwise carry over.
 */
#include "TabPlayerRig.h"
#include "support/AllocationCounter.h"

#include "vocabulary/MusicHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace vgk::test;
using namespace vgk::test::tab;

namespace
{
using B = TabSongBuilder;

/** One whole note per measure, its fret the measure's number (0-based) on string 1. */
void wholeNoteMeasures (B& song, int count)
{
    // Because the fret equals the measure number, startedFrets() reads directly as the order in
    // which the measures were played.
    for (int m = 0; m < count; ++m)
    {
        song.addMeasure();
        song.addBeat (1, { B::note (1, m) });
    }
}

/** Four quarter notes on string 1 with frets base .. base + 3. */
void quarterMeasure (B& song, int base = 0)
{
    // Appends a measure rather than filling an existing one. A different base per measure makes
    // the frets tell which measure a note came from.
    song.addMeasure();
    for (int k = 0; k < 4; ++k)
        song.addBeat (4, { B::note (1, base + k) });
}

struct TabPlayerTest : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so parameters set and events recorded in one
    // test do not reach the next.
    TabPlayerRig r;
};
} // namespace

//==============================================================================
TEST_F (TabPlayerTest, LoopOffStopsAtTheEndAndClearsThePlayToggle)
{
    B song;
    song.addTrack();
    quarterMeasure (song);
    ASSERT_TRUE (r.install (song));

    r.play();
    // The four quarters end at sample 400, so 1000 samples run well past the end. Parameter 40,
    // which the next test switches on for looping, is left at its default here.
    r.run (1000);

    const auto starts = r.events (GuitarEvent::noteStart);
    ASSERT_EQ (starts.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (starts[(size_t) k].event.fret, k);
        // One sample of tolerance allows for playback starting on the sample after the toggle is
        // set and for rounding of beat times.
        EXPECT_NEAR ((double) starts[(size_t) k].sample, k * TabPlayerRig::quarterSamples, 1.0);
        EXPECT_EQ (starts[(size_t) k].event.string, 5);   // string 1 is index 5
    }
    // The player itself must switch parameter 318 off at the end. It must also leave no generator
    // in the engine and go back to the first beat, ready to be played again.
    EXPECT_LT (r.value (318), 0.5f);
    EXPECT_FALSE (r.player.isPlaying());
    EXPECT_EQ (r.rig.engine.getNumGenerators(), 0);
    EXPECT_EQ (r.player.getCurrentBeatPlace(), (VTTabPlayer::BeatPlace { 0, 0 }));
}

TEST_F (TabPlayerTest, LoopOnStartsOverAtTheFirstBeat)
{
    B song;
    song.addTrack();
    quarterMeasure (song);
    ASSERT_TRUE (r.install (song));
    r.set (40, 1.0f);

    r.play();
    // One pass lasts 400 samples, so two full passes end at 800 and the third starts frets 0 and 1
    // at about 800 and 900. Stopping at 950 keeps the next start, due at 1000, out of the list.
    r.run (950);

    EXPECT_EQ (r.startedFrets(), (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 }));
    EXPECT_GT (r.value (318), 0.5f);
    EXPECT_TRUE (r.player.isPlaying());
}

TEST_F (TabPlayerTest, RepeatsAndAlternateEndings)
{
    struct Case
    {
        const char* name;
        int measures;
        // Edits the measure headers of the loaded song before it is installed.
        std::function<void (std::vector<TabMeasure>&)> marks;
        std::vector<int> order;
    };

    // The order is given in 0-based measure numbers. In the first case measure 2 sends playback
    // back to measure 1 twice, which gives 1, 2 three times before measure 3 follows.
    const Case cases[] = {
        { "a repeat count of 2 plays the section three times", 4,
          [] (std::vector<TabMeasure>& m) { m[1].header.repeatStart = true; m[2].header.repeatCount = 2; },
          { 0, 1, 2, 1, 2, 1, 2, 3 } },
        { "endings 1 and 2", 4,
          [] (std::vector<TabMeasure>& m)
          {
              // The first pass plays 0 and 1 and jumps back. The second plays 0 again, passes over
              // measure 1 because that ending belongs to the first pass, takes measure 2 and goes
              // on to 3.
              m[0].header.repeatStart = true;
              m[1].header.alternateEndings = 1;
              m[1].header.repeatCount = 1;
              m[2].header.alternateEndings = 2;
          },
          { 0, 1, 0, 2, 3 } },
        { "a second pass without an ending of its own leaves the section", 3,
          [] (std::vector<TabMeasure>& m)
          {
              // On the second pass measure 1 is passed over and no other measure has an ending
              // mark, so playback goes from 0 straight to 2.
              m[0].header.repeatStart = true;
              m[1].header.alternateEndings = 1;
              m[1].header.repeatCount = 1;
          },
          { 0, 1, 0, 2 } },
    };

    for (const auto& c : cases)
    {
        TabPlayerRig rig;
        B song;
        song.addTrack();
        wholeNoteMeasures (song, c.measures);
        auto loaded = song.finishAsLoad();
        // The marks have to be set before the next line, which moves the loaded song into the
        // player.
        c.marks (loaded.song->tracks[0].measures);
        ASSERT_TRUE (rig.player.installSong (std::move (loaded))) << c.name;

        rig.play();
        // Ten measures' worth of samples. The longest order has eight measures, or 3200 samples,
        // so every case must have ended and cleared the toggle by then.
        rig.run (400 * 10);
        EXPECT_EQ (rig.startedFrets(), c.order) << c.name;
        EXPECT_LT (rig.value (318), 0.5f) << c.name;
    }
}

TEST_F (TabPlayerTest, MeasuresWithoutBeatsArePassedOverAndTheSongStillEnds)
{
    B song;
    song.addTrack();
    quarterMeasure (song);
    song.addMeasure();
    song.addMeasure();
    ASSERT_TRUE (r.install (song));

    r.play();
    // The only measure with beats ends at sample 400. If the player got stuck in one of the empty
    // measures, the toggle would still be on after 2000 samples.
    r.run (2000);
    EXPECT_EQ (r.startedFrets(), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_LT (r.value (318), 0.5f);
}

TEST_F (TabPlayerTest, SeekingLandsOnBarsAndBeatBoundariesOnly)
{
    B song;
    song.addTrack();
    for (int m = 0; m < 4; ++m)
        quarterMeasure (song, m * 4);
    ASSERT_TRUE (r.install (song));

    struct Case { double bars; bool located; VTTabPlayer::BeatPlace place; };
    // The whole part of the position is the 0-based measure and the fraction is the place within
    // it. With four quarters the boundaries lie at 0, 0.25, 0.5 and 0.75, so 1.5 is beat 2 of
    // measure 1 and 3.75 is beat 3 of measure 3. Small deviations are accepted on both sides:
    // 1.998 counts as the start of measure 2, and 1.003 as the start of measure 1.
    const Case cases[] = {
        { 2.0, true, { 2, 0 } },
        { 1.998, true, { 2, 0 } },
        { 1.003, true, { 1, 0 } },
        { 1.5, true, { 1, 2 } },
        { 3.75, true, { 3, 3 } },
        { 1.3, false, { 3, 3 } },    // no boundary there: the place stays
        { 7.0, false, { 3, 3 } },    // no such measure
        { -0.5, false, { 3, 3 } },
        { std::nan (""), false, { 3, 3 } },
    };
    // All cases share one player and their order matters: the failing seeks expect { 3, 3 }
    // because that is where the last successful one left it.
    for (const auto& c : cases)
    {
        EXPECT_EQ (r.player.seekToPosition (c.bars), c.located) << c.bars;
        EXPECT_EQ (r.player.getCurrentBeatPlace(), c.place) << c.bars;
    }
}

TEST_F (TabPlayerTest, HarmonicsStartAndStopByOnePath)
{
    struct Case
    {
        const char* name;
        int type, fret, harmonicFret, capo;
        // sounds tells whether anything is sent at all, viaKey whether it goes out as a note
        // message instead of a guitar event.
        bool sounds, viaKey;
    };
    const Case cases[] = {
        { "natural at fret 4 is silent", 0, 4, 0, 0, false, false },
        { "natural at fret 12 plays as an event", 0, 12, 0, 0, true, false },
        { "natural at fret 7 under a capo plays through the keys", 0, 7, 0, 2, true, true },
        { "artificial plays through the keys", 1, 3, 12, 0, true, true },
        { "tapped plays through the keys", 2, 5, 12, 0, true, true },
        { "pinch plays through the keys", 3, 2, 0, 0, true, true },
    };

    for (const auto& c : cases)
    {
        TabPlayerRig rig;
        B song;
        song.addTrack().capo = c.capo;
        song.addMeasure();
        auto n = B::note (2, c.fret);
        n.effects.hasHarmonic = true;
        n.effects.harmonicType = c.type;
        n.effects.harmonicFret = c.harmonicFret;
        song.addBeat (1, { n });
        ASSERT_TRUE (rig.install (song));

        const auto* track = rig.player.getTrack();
        const auto& beat = track->measures[0].beats[0];
        // The note and beat come from the track the player holds, not from the builder's copy, and
        // are handed to the player directly. Nothing is rendered in this test.
        const auto& note = beat.voices[0].notes[0];
        rig.player.startTabNote (note, beat);
        rig.player.stopTabNote (note);

        // String 2 has index 4. A natural harmonic takes its pitch from the fretted position, the
        // other types from harmonicFret, and the capo raises the result.
        const int key = c.capo + harmonicNoteForFret (4, c.type != 0 ? c.harmonicFret : c.fret);
        const auto ons = rig.keys (0x90, key), offs = rig.keys (0x80, key);
        const auto starts = rig.events (GuitarEvent::noteStart), stops = rig.events (GuitarEvent::release);
        EXPECT_EQ (ons.size(), c.sounds && c.viaKey ? 1u : 0u) << c.name;
        // A stop has to take the same path as its start. A key that went on without its key-off,
        // or an event without its release, would leave the note sounding. The silent case must
        // send neither half.
        EXPECT_EQ (offs.size(), ons.size()) << c.name;
        EXPECT_EQ (starts.size(), c.sounds && ! c.viaKey ? 1u : 0u) << c.name;
        EXPECT_EQ (stops.size(), starts.size()) << c.name;
    }
}

TEST_F (TabPlayerTest, HumanisedVelocity)
{
    // Parameter 41 scales the velocity in percent and 42 sets how far it may vary. With 50 and no
    // variation, 100 becomes 50, and an input of 0 is raised to 1, since a note-on with velocity 0
    // means note-off in MIDI.
    r.set (41, 50.0f);
    r.set (42, 0.0f);
    EXPECT_EQ (r.player.humaniseVelocity (100), 50);
    EXPECT_EQ (r.player.humaniseVelocity (0), 1);

    // At full scale with a variation of 10, an input of 127 may fall to 117 but must not pass 127,
    // the highest MIDI velocity. The flag catches a result that stays in range only because it
    // never changes.
    r.set (41, 100.0f);
    r.set (42, 10.0f);
    bool varied = false;
    for (int k = 0; k < 200; ++k)
    {
        const int v = r.player.humaniseVelocity (127);
        EXPECT_GE (v, 117);
        EXPECT_LE (v, 127);
        varied = varied || v != 127;
    }
    EXPECT_TRUE (varied);
}

TEST_F (TabPlayerTest, PlaybackRetunesToTheTrackAndStopRestoresTheTuners)
{
    B song;
    song.addTrack ("Drop D", { 64, 59, 55, 50, 45, 38 });
    quarterMeasure (song);
    ASSERT_TRUE (r.install (song));

    r.play();
    r.run (50);
    // The lowest string is tuned to 38, two semitones under the standard 40, and parameter 203 is
    // that string's tuner. The other five strings match standard tuning, so 204 to 208 stay at
    // zero.
    EXPECT_FLOAT_EQ (r.value (203), -2.0f);
    for (int p = 204; p <= 208; ++p)
        EXPECT_FLOAT_EQ (r.value (p), 0.0f) << p;
    EXPECT_FLOAT_EQ (r.value (214), 12.0f);
    EXPECT_FLOAT_EQ (r.value (211), 0.0f);

    r.set (318, 0.0f);
    // The toggle takes effect while samples are rendered, so a short run is needed before the stop
    // can be observed.
    r.run (2);
    EXPECT_FLOAT_EQ (r.value (203), 0.0f);
    EXPECT_FLOAT_EQ (r.value (214), 2.0f);
    EXPECT_FALSE (r.player.isPlaying());
}

TEST_F (TabPlayerTest, StringsSpreadPastTheTunersSoundTheRestThroughTheEngine)
{
    // Open C, 64 60 55 48 43 36: against standard 0 +1 0 -2 -2 -4. The guitar moves up one
    // (the highest offset); relative to that the strings lie -1 0 -1 -3 -3 -5, so strings
    // 6, 5 and 4 take the tuners' lowest setting and the engine sounds the rest.
    B song;
    song.addTrack ("Open C", { 64, 60, 55, 48, 43, 36 });
    song.addMeasure();
    auto harmonic = B::note (6, 3);
    harmonic.effects.hasHarmonic = true;
    harmonic.effects.harmonicType = 1;
    harmonic.effects.harmonicFret = 12;
    song.addBeat (2, { harmonic });
    song.addBeat (2, { B::note (6, 0) });
    ASSERT_TRUE (r.install (song));

    r.play();
    r.run (50);
    EXPECT_EQ (r.rig.engine.soundingShift, 1);
    // Index 0 is string 6. Its offset of -5 splits into -2 on the tuner and -3 here; strings 5 and
    // 4 split -3 into -2 and -1. The remaining offsets fit the tuners and leave nothing over.
    EXPECT_EQ (r.rig.engine.stringShifts, (std::array<int, 6> { -3, -1, -1, 0, 0, 0 }));
    const float tuners[6] = { -2.0f, -2.0f, -2.0f, -1.0f, 0.0f, -1.0f };   // 203 (string 6) .. 208
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (r.value (203 + k), tuners[k]) << 203 + k;

    // The artificial harmonic goes out as a key, which names its pitch: the sixth string's
    // tuner and its rest are in it (the engine adds the shift of the whole guitar).
    EXPECT_EQ (r.keys (0x90, harmonicNoteForFret (0, 12) - 5).size(), 1u);

    // Brings playback to about sample 250, inside the second half note, so the stop happens while
    // a note is sounding.
    r.run (200);
    r.set (318, 0.0f);
    r.run (2);
    EXPECT_EQ (r.rig.engine.soundingShift, 0);
    EXPECT_EQ (r.rig.engine.stringShifts, (std::array<int, 6> {}));
    for (int p = 203; p <= 208; ++p)
        EXPECT_FLOAT_EQ (r.value (p), 0.0f) << p;
}

TEST_F (TabPlayerTest, BendCurve)
{
    // Each point is a position, here up to 1200, and a bend amount. The scale below turns an
    // amount of 4 into 4 / 24.
    const std::vector<TabBendPoint> rise { { 0, 0 }, { 600, 4 }, { 1200, 4 } };
    const std::vector<TabBendPoint> dip { { 0, 0 }, { 600, -2 } };
    const float scale = 1.0f / 24.0f;

    struct Case { const std::vector<TabBendPoint>* points; int t; bool computes; bool finished; float value; };
    // The rise is exponential: at 304 it gives exp (0.5067 * ln 5) - 1, about 1.26, and at 600
    // exactly 5 - 1 = 4. Only multiples of 8 compute, and 305 is not one. finished turns true at
    // the last point, so not at 600 on this curve, which still has a point at 1200.
    const Case cases[] = {
        { &rise, 304, true, false, (float) ((std::exp (304.0 / 600.0 * std::log (5.0)) - 1.0) / 24.0) },
        { &rise, 305, false, false, 0.0f },   // only every eighth event computes
        { &rise, 600, true, false, 4.0f / 24.0f },
        { &rise, 1200, true, true, 4.0f / 24.0f },
        { &dip, 592, true, false, (float) ((std::exp (-592.0 / 600.0 * std::log (3.0)) - 1.0) / 24.0) },
        { &dip, 600, true, true, -2.0f / 24.0f },
    };
    for (const auto& c : cases)
    {
        float value = 0.0f;
        bool finished = false;
        EXPECT_EQ (VTTabBendModule::valueAt (*c.points, c.t, scale, value, finished), c.computes) << c.t;
        EXPECT_EQ (finished, c.finished) << c.t;
        // When valueAt returns false there is no new value to compare.
        if (c.computes)
        {
            EXPECT_NEAR (value, c.value, 1.0e-5f) << c.t;
        }
    }
    // Pins the formula to a plain number, so that the expected values above do not rest on the
    // formula alone.
    EXPECT_NEAR ((std::exp (304.0 / 600.0 * std::log (5.0)) - 1.0) / 24.0, 0.0525, 5.0e-4);

    // Through the player: a full-tone bend and hold over one beat of 1200 events.
    B song;
    song.addTrack();
    song.addMeasure();
    auto bent = B::note (2, 7);
    bent.effects.bend.present = true;
    bent.effects.bend.points = rise;
    song.addBeat (1, { bent });
    ASSERT_TRUE (r.install (song));
    r.setQuarterSamples (2000.0);   // 1200 events over 8000 samples
    r.play();
    // The point at 600 falls on sample 4000, so sample 2000 is about event 300, where the curve
    // gives roughly 1.24 / 24 = 0.052. A straight line would give 0.083 and fail the upper bound.
    r.run (2000);   // halfway through the rise
    EXPECT_GT (r.value (15), 0.03f);
    EXPECT_LT (r.value (15), 0.08f);
    // Sample 4200 is about event 630, on the flat part between the last two points.
    r.run (2200);
    EXPECT_NEAR (r.value (15), 4.0f / 24.0f, 1.0e-4f);
}

TEST_F (TabPlayerTest, StrumsOfDeadNotesSendTheMuteKeyAndChordsStrum)
{
    B song;
    song.addTrack();
    song.addMeasure();
    // The chord list starts at string 1 and ends at string 6; -1 leaves a string out.
    auto dead = B::chord ({ 0, 0, 0, 0, 0, 0 });
    for (auto& n : dead)
        n.effects.dead = true;
    song.addBeat (4, dead).effects.strokeDirection = 2;
    song.addBeat (4, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 2;
    ASSERT_TRUE (r.install (song));

    r.play();
    // Stops halfway through the second beat, which leaves its strum 50 samples to get through all
    // the strings.
    r.run (150);
    // Six dead notes in one stroke are sent as a single key, not one per string.
    EXPECT_EQ (r.keys (0x90, 77).size(), 1u);
    EXPECT_GT (r.value (17), 0.5f);
    EXPECT_FLOAT_EQ (r.value (283), 41.0f);

    // The chord strums from the bass: five strings, the lowest played first.
    const auto strum = r.events (GuitarEvent::noteStart);
    // Five starts in total also means that the dead beat sent no note events of its own. The first
    // one is on index 1, string 5, because string 6 is not in the chord.
    ASSERT_EQ (strum.size(), 5u);
    EXPECT_EQ (strum.front().event.string, 1);
    EXPECT_TRUE (strum.front().event.strummed);
    // The strummer's shape runs from string 6 to string 1, the reverse of the list given to
    // chord().
    EXPECT_EQ (r.strummer.getOwnChord().frets, (FretShape { -1, 3, 2, 0, 1, 0 }));
}

TEST_F (TabPlayerTest, TrillsAlternateArticulations)
{
    for (const bool up : { true, false })
    {
        TabPlayerRig rig;
        B song;
        song.addTrack();
        song.addMeasure();
        auto n = B::note (3, up ? 5 : 7);
        n.effects.hasTrill = true;
        n.effects.trillFret = up ? 7 : 5;
        n.effects.trillPeriod.value = 16;
        song.addBeat (1, { n });
        ASSERT_TRUE (rig.install (song));
        rig.play();
        // A period of 16 is a sixteenth, 25 samples, so starts at about 0, 25, 50, 75 and 100 fit
        // into the run.
        rig.run (120);

        const auto starts = rig.events (GuitarEvent::noteStart);
        ASSERT_GE (starts.size(), 5u);
        EXPECT_EQ (starts[0].event.articulation, -1);   // the note itself
        for (size_t k = 1; k < 5; ++k)
        {
            // True for the odd starts, which play the trill fret. That is the lower of the two
            // frets when the trill goes down.
            const bool upper = k % 2 == 1;
            EXPECT_EQ (starts[k].event.fret, upper ? n.effects.trillFret : n.fret) << k;
            // The number added depends on the direction of the move: 14 when the new fret is
            // higher, 20 when it is lower. Going up from 5 to 7 gives 17 and coming back gives 23;
            // in the downward trill the order is reversed. The 3 is the note's string number.
            EXPECT_EQ (starts[k].event.articulation, 3 + ((upper == up) ? 14 : 20)) << k;
            EXPECT_NEAR ((double) (starts[k].sample - starts[k - 1].sample), 25.0, 1.0);
        }
    }
}

TEST_F (TabPlayerTest, TremoloPickingFollowsTheVelocityTable)
{
    B song;
    song.addTrack();
    song.addMeasure();
    auto n = B::note (4, 9);
    n.effects.hasTremoloPicking = true;
    n.effects.tremoloPickingDuration.value = 16;
    song.addBeat (1, { n });
    // The rest keeps the song going past sample 400 without adding a note start.
    song.addMeasure();
    song.addBeat (1);
    ASSERT_TRUE (r.install (song));
    r.play();
    r.run (401);

    const auto starts = r.events (GuitarEvent::noteStart);
    // Sixteenths over a whole note make sixteen picks, 25 samples apart, the last at about sample
    // 375. The checks below sample the start, the low point and the end of the velocity pattern.
    ASSERT_GE (starts.size(), 16u);
    EXPECT_EQ (starts[0].event.velocity, 100);
    EXPECT_EQ (starts[1].event.velocity, 60);
    EXPECT_EQ (starts[7].event.velocity, 10);
    EXPECT_EQ (starts[15].event.velocity, 90);
}

TEST_F (TabPlayerTest, GraceNotesComeBeforeTheirNote)
{
    struct Case { int duration; double delayQuarters; };
    // Each step of the duration doubles the delay: 6.25, 12.5 and 25 samples. The run of 60
    // samples covers the longest of them.
    for (const auto& c : { Case { 1, 0.0625 }, Case { 2, 0.125 }, Case { 3, 0.25 } })
    {
        TabPlayerRig rig;
        B song;
        song.addTrack();
        song.addMeasure();
        auto n = B::note (2, 5);
        n.effects.grace.present = true;
        n.effects.grace.fret = 3;
        n.effects.grace.duration = c.duration;
        n.effects.grace.transition = 1;
        song.addBeat (1, { n });
        ASSERT_TRUE (rig.install (song));
        rig.play();
        rig.run (60);

        const auto starts = rig.events (GuitarEvent::noteStart);
        ASSERT_EQ (starts.size(), 2u);
        EXPECT_EQ (starts[0].event.fret, 3);
        EXPECT_EQ (starts[1].event.fret, 5);
        EXPECT_EQ (starts[1].event.articulation, 2 + 66);   // a slide from the grace note
        EXPECT_NEAR ((double) (starts[1].sample - starts[0].sample), c.delayQuarters * TabPlayerRig::quarterSamples, 1.0);
    }
}

TEST_F (TabPlayerTest, SlidesLetRingAndRepeatedNotes)
{
    B song;
    song.addTrack();
    song.addMeasure();
    auto up = B::note (1, 18);
    up.effects.slide = true;
    up.effects.slideType = 3;                                // slide out upwards
    song.addBeat (4, { up });
    auto ring = B::chord ({ 0, 1, 0, -1, -1, -1 });
    for (auto& n : ring)
        n.effects.letRing = true;
    song.addBeat (4, ring);
    song.addBeat (4, { B::note (2, 3) });                    // a new note on a ringing string
    song.addBeat (8, { B::note (5, 2) });
    song.addBeat (8, { B::note (5, 2) });                    // the same note again
    ASSERT_TRUE (r.install (song));
    r.play();
    // The beats start at 0, 100, 200, 300 and 350. Stopping before the end at 400 keeps whatever
    // the player sends when it finishes out of the records.
    r.run (390);

    // The slide's upper note at fret 20 (20 - 18 < 4), with the slide articulation.
    const auto starts = r.events (GuitarEvent::noteStart);
    bool upper = false;
    for (const auto& s : starts)
        upper = upper || (s.event.fret == 20 && s.event.articulation == 1 + 66);
    EXPECT_TRUE (upper);

    // String 2's ring is choked at fret 1; strings 1 and 3 keep ringing.
    const auto chokes = r.events (GuitarEvent::choke);
    // Exactly one choke: the new note at fret 3 ends only the ring on its own string, which is
    // index 4.
    ASSERT_EQ (chokes.size(), 1u);
    EXPECT_EQ (chokes[0].event.string, 4);
    EXPECT_EQ (chokes[0].event.fret, 1);

    // The repeated note is started twice and stopped only after the second.
    int startsOnString5 = 0;
    for (const auto& s : starts)
        startsOnString5 += s.event.string == 1 && s.event.fret == 2 ? 1 : 0;
    EXPECT_EQ (startsOnString5, 2);
    // Index 1 is string 5. The second note starts at 350, so a release before 375 would belong to
    // the first one and cut the second off.
    for (const auto& s : r.events (GuitarEvent::release))
        EXPECT_FALSE (s.event.string == 1 && s.event.fret == 2 && s.sample < 375);
}

TEST_F (TabPlayerTest, TransportCommandsThroughThePump)
{
    B song;
    song.addTrack();
    for (int m = 0; m < 6; ++m)
        quarterMeasure (song, m);
    auto loaded = song.finishAsLoad();
    loaded.song->tracks[0].measures[1].header.markerName = "tA";
    loaded.song->tracks[0].measures[4].header.markerName = "tB";
    ASSERT_TRUE (r.player.installSong (std::move (loaded)));

    // The measure travels in shownString and the beat in shownFret; commands without a target
    // leave both at -1. The event is only queued when posted, so the pump has to run before the
    // place is read.
    auto command = [this] (int type, int measure = -1, int beat = -1)
    {
        GuitarEvent e;
        e.type = type;
        e.shownString = measure;
        e.shownFret = beat;
        r.controller.postGuitarEvent (e);
        r.pump();
        return r.player.getCurrentBeatPlace();
    };

    using P = VTTabPlayer::BeatPlace;
    // Each command starts from the place the one before it left, so these lines depend on their
    // order. From measure 2 the next marker is at 4, and from 4 the previous one is at 1, not the
    // marker it stands on. Types 24 and 23 then step one bar forward and back, while 26 and 21 go
    // to the last and first bar.
    EXPECT_EQ (command (20, 2, 3), (P { 2, 3 }));
    EXPECT_EQ (command (20, 2, 9), (P { 2, 3 }));   // no such beat: nothing
    EXPECT_EQ (command (25), (P { 4, 0 }));          // next marker
    EXPECT_EQ (command (25), (P { 4, 0 }));          // none after: nothing
    EXPECT_EQ (command (22), (P { 1, 0 }));          // previous marker
    EXPECT_EQ (command (24), (P { 2, 0 }));
    EXPECT_EQ (command (23), (P { 1, 0 }));
    EXPECT_EQ (command (26), (P { 5, 0 }));
    EXPECT_EQ (command (24), (P { 5, 0 }));          // already the last bar
    EXPECT_EQ (command (21), (P { 0, 0 }));
}

TEST_F (TabPlayerTest, PlaybackOfARichSongAllocatesNothing)
{
    B song (96);
    song.addTrack();
    song.addMeasure();
    song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 2;
    song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = 1;
    auto bent = B::note (2, 8);
    bent.effects.bend = { true, 1, 100, { { 0, 0 }, { 600, 4 }, { 1200, 4 } } };
    song.addBeat (4, { bent });
    auto trill = B::note (3, 5);
    trill.effects.hasTrill = true;
    trill.effects.trillFret = 7;
    trill.effects.trillPeriod.value = 16;
    song.addBeat (4, { trill });
    auto tremolo = B::note (4, 9);
    tremolo.effects.hasTremoloPicking = true;
    tremolo.effects.tremoloPickingDuration.value = 16;
    song.addBeat (4, { tremolo });
    song.addMeasure();
    auto ring = B::chord ({ 0, 0, 1, 2, 2, 0 });
    for (auto& n : ring)
        n.effects.letRing = true;
    song.addBeat (4, ring);
    auto harmonic = B::note (1, 12);
    harmonic.effects.hasHarmonic = true;
    auto slide = B::note (3, 5);
    slide.effects.slide = true;
    slide.effects.slideType = 2;
    song.addBeat (4, { harmonic, slide });
    auto grace = B::note (2, 5);
    grace.effects.grace.present = true;
    grace.effects.grace.fret = 3;
    auto dead = B::note (5, 0);
    dead.effects.dead = true;
    song.addBeat (4, { grace, dead });
    // The tremolo bar belongs to the beat, not to a note, so it is set through the returned
    // reference.
    auto& bar = song.addBeat (4, { B::note (2, 10) });
    bar.effects.tremoloBar = { true, 6, -200, { { 0, 0 }, { 600, -2 }, { 1200, 0 } } };
    ASSERT_TRUE (r.install (song));
    // The two measures last 800 samples together, so with the loop on the counted run covers about
    // three passes, including the jump back to the start.
    r.set (40, 1.0f);
    r.set (42, 10.0f);
    r.set (43, 20.0f);

    r.play();
    // Gets the start of playback over with before counting begins.
    r.run (2);
    {
        AllocationCounter counter;
        r.run (2400);
        EXPECT_EQ (counter.count(), 0u);
    }
    // Shows that the notes really played; a silent player would also allocate nothing.
    EXPECT_GT (r.events (GuitarEvent::noteStart).size(), 40u);
}
