// Songs from outside writers whose reading, timing or pitch once went wrong here: a GP4
// tapped harmonic, a tempo change in the middle of a bar (alphaTab, GP7), a triplet feel and
// a drop-C track (TuxGuitar). Each plays and exports as both writers read it.
#include "OutsideFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vgk::test::tab;

namespace
{
struct Expected { int start, ticks, string, fret; };

/** The first voice of a measure, beat by beat: start from the measure's start, length, and
    the lowest-numbered string's note. */
void expectBeats (const TabMeasure& measure, const std::vector<Expected>& expected, const std::string& where)
{
    ASSERT_EQ (measure.beats.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& b = measure.beats[i];
        const auto at = where + " beat " + std::to_string (i);
        EXPECT_EQ (b.start - measure.header.start, expected[i].start) << at;
        EXPECT_EQ (b.getTicks(), expected[i].ticks) << at;
        ASSERT_FALSE (b.voices[0].notes.empty()) << at;
        const auto first = *std::min_element (b.voices[0].notes.begin(), b.voices[0].notes.end(),
                                              [] (const TabNote& x, const TabNote& y) { return x.string < y.string; });
        EXPECT_EQ (first.string, expected[i].string) << at;
        EXPECT_EQ (first.fret, expected[i].fret) << at;
    }
}

/** Note-on times and keys of an export, and its tempo events (tick, bpm). */
struct Exported
{
    std::vector<std::pair<double, int>> notes, tempos;
};

Exported exportOf (TabPlayerRig& r, const char* name)
{
    const auto folder = juce::File::createTempFile ("outsidetiming");
    r.player.setExportFolder (folder);
    EXPECT_TRUE (r.player.installSong (loadFixture (name)));
    juce::MidiFile file;
    r.player.exportFile (file);
    Exported out;
    if (file.getNumTracks() == 1)
        for (const auto* e : *file.getTrack (0))
        {
            const auto& m = e->message;
            // The export's key switches (articulations, string selects) all go at velocity 30.
            if (m.isNoteOn() && m.getVelocity() != 30)
                out.notes.push_back ({ m.getTimeStamp(), m.getNoteNumber() });
            if (m.isTempoMetaEvent())
                out.tempos.push_back ({ m.getTimeStamp(), juce::roundToInt (60.0 / m.getTempoSecondsPerQuarterNote()) });
        }
    r.player.deleteExportedFiles();
    folder.deleteRecursively();
    return out;
}

void expectStarts (const std::vector<PlayedNote>& played, const std::vector<double>& samples)
{
    ASSERT_EQ (played.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR ((double) played[i].sample, samples[i], 2.0) << "note " << i;
}
} // namespace

//==============================================================================
TEST (OutsideTiming, TappedHarmonicKeepsTheBeatsAfterIt)
{
    // TuxGuitar writes the tapped harmonic as GP4 stores it (its type byte alone), as an
    // artificial harmonic in GP3 and as a natural one in GP5; every file reads on past it.
    struct Case { const char* name; int type; } cases[] = {
        { "tg-harmonics.gp3", 1 }, { "tg-harmonics.gp4", 2 }, { "tg-harmonics.gp5", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto loaded = loadFixture (c.name);
        ASSERT_TRUE (loaded.succeeded()) << loaded.error;
        const auto& measures = loaded.song->tracks.at (0).measures;
        ASSERT_EQ (measures.size(), 2u);
        expectBeats (measures[0], { { 0, 960, 3, 5 }, { 960, 960, 2, 3 }, { 1920, 1920, 1, 0 } }, "bar 1");
        expectBeats (measures[1], { { 0, 3840, 4, 2 } }, "bar 2");
        EXPECT_EQ (measures[0].beats[2].voices[0].notes.size(), 2u);

        const auto& harmonic = measures[0].beats[0].voices[0].notes.at (0).effects;
        EXPECT_TRUE (harmonic.hasHarmonic);
        EXPECT_EQ (harmonic.harmonicType, c.type);
        EXPECT_FALSE (measures[0].beats[1].voices[0].notes.at (0).effects.hasHarmonic);
    }
}

//==============================================================================
// alphaTab's song: four quarters at 120 | two quarters at 120, then 80 from the third beat |
// two quarters and a half at 80.
TEST (OutsideTiming, TempoChangeInsideABarTakesOverAtItsBeat)
{
    const auto loaded = loadFixture ("at-tempo.gp");
    ASSERT_TRUE (loaded.succeeded()) << loaded.error;
    const auto& song = *loaded.song;
    const auto& measures = song.tracks.at (0).measures;
    ASSERT_EQ (measures.size(), 3u);
    EXPECT_EQ (song.tempo, 120);
    EXPECT_EQ (song.getMeasureTempo (measures[0].header), 120);
    EXPECT_EQ (song.getMeasureTempo (measures[1].header), 120);
    EXPECT_EQ (measures[1].header.tempoChanges, (std::vector<TabTempoChange> { { 1920, 80 } }));
    EXPECT_EQ (song.getMeasureTempo (measures[2].header), 80);
    expectBeats (measures[1], { { 0, 960, 2, 0 }, { 960, 960, 2, 1 }, { 1920, 960, 2, 2 }, { 2880, 960, 2, 3 } }, "bar 2");

    // A quarter lasts 100 samples at 120 and 150 at 80.
    TabPlayerRig r;
    expectStarts (playWhole (r, "at-tempo.gp"), { 0, 100, 200, 300, 400, 500, 600, 750, 900, 1050, 1200 });

    // The export holds the change at its beat: bar 2 starts at 1920, its third beat at 2880.
    TabPlayerRig e;
    const auto exported = exportOf (e, "at-tempo.gp");
    EXPECT_EQ (exported.tempos, (std::vector<std::pair<double, int>> { { 0.0, 120 }, { 2880.0, 80 } }));
}

//==============================================================================
// TuxGuitar's song: eight eighths in triplet feel at 150, then a whole note. Both writers
// swing each pair as a triplet quarter and a triplet eighth.
TEST (OutsideTiming, TripletFeelSwingsTwoToOne)
{
    const auto loaded = loadFixture ("tg-swing.gp5");
    ASSERT_TRUE (loaded.succeeded()) << loaded.error;
    EXPECT_EQ (loaded.song->tracks.at (0).measures.at (0).header.tripletFeel, 1);

    // A quarter at 150 lasts 80 samples: each pair is 53 1/3 and 26 2/3.
    std::vector<double> starts;
    for (int pair = 0; pair < 4; ++pair)
    {
        starts.push_back (pair * 80.0);
        starts.push_back (pair * 80.0 + 160.0 / 3.0);
    }
    starts.push_back (320.0);
    TabPlayerRig r;
    expectStarts (playWhole (r, "tg-swing.gp5"), starts);

    // Exported at 480 ticks a quarter: the long eighth lasts 320 ticks, the short one 160.
    TabPlayerRig e;
    const auto exported = exportOf (e, "tg-swing.gp5");
    ASSERT_EQ (exported.notes.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_NEAR (exported.notes[i].first, starts[i] * 6.0, 3.0) << "note " << i;
}

//==============================================================================
// TuxGuitar's drop-C song: 62 57 53 48 43 36. The tuners reach two semitones down, so the
// player moves the whole guitar down two and tunes the sixth string two below that.
TEST (OutsideTiming, DropCMovesTheGuitarDownWhileItPlays)
{
    for (const auto* name : { "tg-dropc.gp4", "tg-dropc.gp5" })
    {
        SCOPED_TRACE (name);
        TabPlayerRig r;
        ASSERT_TRUE (r.player.installSong (loadFixture (name)));
        r.play();
        r.run (10);
        EXPECT_EQ (r.rig.engine.soundingShift, -2);
        EXPECT_FLOAT_EQ (r.value (203), -2.0f);   // string 6
        for (int p = 204; p <= 208; ++p)
            EXPECT_FLOAT_EQ (r.value (p), 0.0f) << p;
        // The frets go out as written: the shift moves what plays them.
        EXPECT_EQ (r.startedFrets().front(), 0);

        r.set (318, 0.0f);
        r.run (10);
        EXPECT_EQ (r.rig.engine.soundingShift, 0);
        EXPECT_FLOAT_EQ (r.value (203), 0.0f);
    }
}

TEST (OutsideTiming, DropCExportsTheFilesPitches)
{
    TabPlayerRig r;
    const auto exported = exportOf (r, "tg-dropc.gp5");
    std::vector<int> keys;
    for (const auto& n : exported.notes)
        keys.push_back (n.second);
    std::sort (keys.begin() + 3, keys.end());   // the last beat's two notes together
    EXPECT_EQ (keys, (std::vector<int> { 36, 45, 62, 41, 60 }));
}
