/*
 * Checks what an installed tab song becomes when it leaves the player: a one-track MIDI file at
 * 480 ticks per quarter, or a strum pattern of the measure the player stands on. A test builds a
 * song beat by beat, installs it in a player rig, then exports or converts it and compares ticks,
 * keys or steps with worked values. Installing has to come first, because an export without a song
 * gives an empty path. The fixture owns the rig and a temporary folder, and both the exports and
 * the folder are removed after each test.
 */
#include "TabPlayerRig.h"

#include <gtest/gtest.h>

using namespace vgk::test::tab;

namespace
{
using B = TabSongBuilder;

struct TabExportTest : ::testing::Test
{
    TabPlayerRig r;
    // createTempFile only picks an unused name and creates nothing on disk.
    juce::File folder = juce::File::createTempFile ("tabexport");

    TabExportTest() { r.player.setExportFolder (folder); }
    ~TabExportTest() override
    {
        // Runs while the player and the folder name both still exist, as members are destroyed
        // only after this body.
        r.player.deleteExportedFiles();
        folder.deleteRecursively();
    }

    /** The exported track: (tick, status, data1) of its channel messages and its metas. */
    juce::MidiMessageSequence exportTrack()
    {
        juce::MidiFile file;
        r.player.exportFile (file);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one. With a wrong track count the caller gets an
        // empty sequence, so its own comparisons fail too instead of dereferencing a missing
        // track. The track is returned as a copy, since the file dies here.
        EXPECT_EQ (file.getNumTracks(), 1);
        EXPECT_EQ (file.getTimeFormat(), 480);
        return file.getNumTracks() == 1 ? *file.getTrack (0) : juce::MidiMessageSequence();
    }

    // The lower limit separates sounding notes from the low control keys in the same track, such
    // as 24 and 29 in the hammer-on test. Ticks keep the order of the track.
    static std::vector<double> noteOnTicks (const juce::MidiMessageSequence& track, int lowestNote)
    {
        std::vector<double> ticks;
        for (const auto* e : track)
            if (e->message.isNoteOn() && e->message.getNoteNumber() >= lowestNote)
                ticks.push_back (e->message.getTimeStamp());
        return ticks;
    }

    static std::vector<double> keyTicks (const juce::MidiMessageSequence& track, int key)
    {
        std::vector<double> ticks;
        for (const auto* e : track)
            if (e->message.isNoteOn() && e->message.getNoteNumber() == key)
                ticks.push_back (e->message.getTimeStamp());
        return ticks;
    }
};
} // namespace

TEST_F (TabExportTest, QuarterNotesAtTheirTicksWithTempoAndMetre)
{
    B song (120);
    song.addTrack();
    song.addMeasure();
    for (int k = 0; k < 4; ++k)
        song.addBeat (4, { B::note (1, 5 + k) });
    ASSERT_TRUE (r.install (song));

    const auto track = exportTrack();
    // Quarters lie 480 ticks apart, but the notes after the first are expected one tick early: 479
    // instead of 480, 959 instead of 960. The first stays at 0, as a file has no negative time.
    // Open string 1 is note 64, so that limit keeps frets 5 to 8.
    EXPECT_EQ (noteOnTicks (track, 64), (std::vector<double> { 0, 479, 959, 1439 }));

    bool tempo = false, metre = false;
    for (const auto* e : track)
    {
        if (e->message.isTempoMetaEvent())
            tempo = juce::roundToInt (e->message.getTempoSecondsPerQuarterNote() * 1.0e6) == 500000;
        if (e->message.isTimeSignatureMetaEvent())
        {
            int n = 0, d = 0;
            e->message.getTimeSignatureInfo (n, d);
            metre = n == 4 && d == 4;
        }
    }
    EXPECT_TRUE (tempo);
    EXPECT_TRUE (metre);
}

TEST_F (TabExportTest, ASongWithoutTempoExportsAt120)
{
    B song (0);
    song.addTrack();
    song.addMeasure();
    song.addBeat (4, { B::note (1, 0) });
    ASSERT_TRUE (r.install (song));
    EXPECT_DOUBLE_EQ (r.list.tabSongTempo.load(), 120.0);

    const auto track = exportTrack();
    bool tempo = false;
    for (const auto* e : track)
        if (e->message.isTempoMetaEvent())
            tempo = juce::roundToInt (e->message.getTempoSecondsPerQuarterNote() * 1.0e6) == 500000;
    EXPECT_TRUE (tempo);
}

TEST_F (TabExportTest, ADownStrokeWritesFromTheSixthStringOn)
{
    for (const int strokeValue : { 16, 0 })
    {
        // A new rig for each stroke value, so that nothing from the first song can reach the
        // second export.
        TabPlayerRig rig;
        rig.player.setExportFolder (folder);
        B song (120);
        song.addTrack();
        song.addMeasure();
        // Chord frets run from string 1, the highest, to string 6, which is why the expected notes
        // below read them backwards.
        auto& b = song.addBeat (4, B::chord ({ 0, 1, 0, 2, 3, 0 }));
        b.effects.strokeDirection = 2;
        b.effects.strokeValue = strokeValue;
        ASSERT_TRUE (rig.install (song));

        juce::MidiFile file;
        rig.player.exportFile (file);
        ASSERT_EQ (file.getNumTracks(), 1);
        std::vector<std::pair<double, int>> notes;
        for (const auto* e : *file.getTrack (0))
            if (e->message.isNoteOn() && e->message.getNoteNumber() >= 40)
                notes.emplace_back (e->message.getTimeStamp(), e->message.getNoteNumber());
        ASSERT_EQ (notes.size(), 6u);

        // A stroke value of 0 counts as 64: 1920 / 6 / 64 = 5 ticks per string.
        const double spacing = strokeValue == 16 ? 22.0 : 7.0;
        const int lowToHigh[] = { 40, 48, 52, 55, 60, 64 };   // E A D G B E with frets 0 3 2 0 1 0
        for (size_t k = 0; k < 6; ++k)
        {
            EXPECT_EQ (notes[k].second, lowToHigh[k]) << strokeValue;
            EXPECT_NEAR (notes[k].first, spacing * (double) k, 0.5) << strokeValue;
        }
    }
}

TEST_F (TabExportTest, HammerOnsHoldTheLegatoKey)
{
    B song (120);
    song.addTrack();
    song.addMeasure();
    auto hammer = B::note (2, 5);
    hammer.effects.hammer = true;
    song.addBeat (4, { hammer });
    song.addBeat (4, { hammer });
    song.addBeat (4, { B::note (2, 7) });
    song.addBeat (4, { B::note (2, 5) });
    ASSERT_TRUE (r.install (song));

    const auto track = exportTrack();
    // Event times: -1 (the first beat), 478, 958, 1438.
    EXPECT_EQ (keyTicks (track, 29), (std::vector<double> { 0, 478 + 480 }));
    EXPECT_EQ (keyTicks (track, 24), (std::vector<double> { 1438 }));
}

TEST_F (TabExportTest, TheFileIsNamedAfterTheTitleAndWrittenWhole)
{
    B song (100, "Intro: why?");
    song.addTrack();
    song.addMeasure();
    song.addBeat (4, { B::note (1, 0) });
    ASSERT_TRUE (r.install (song));

    const auto path = r.player.exportFile();
    ASSERT_TRUE (path.isNotEmpty());
    // The colon and the question mark are dropped from the title and the space stays.
    EXPECT_EQ (juce::File (path).getFileName(), "Intro why.mid");
    EXPECT_TRUE (juce::File (path).isAChildOf (folder));

    // The braces matter: with parentheses this line would declare a function taking a File named
    // path.
    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile read;
    ASSERT_TRUE (read.readFrom (in));
    EXPECT_EQ (read.getNumTracks(), 1);
}

TEST_F (TabExportTest, NothingToWriteGivesAnEmptyPath)
{
    // Must run before the install below, while the player has no song.
    EXPECT_TRUE (r.player.exportFile().isEmpty());   // no song

    B song;
    song.addTrack();
    song.addMeasure();
    song.addBeat (1);
    ASSERT_TRUE (r.install (song));
    juce::MidiFile file;
    EXPECT_TRUE (r.player.exportFile (file).isEmpty());   // rests only
}

TEST_F (TabExportTest, MeasuresBecomeStrumPatterns)
{
    B song;
    song.addTrack();
    song.addMeasure();
    for (int k = 0; k < 8; ++k)
        song.addBeat (8, { B::note (1 + k % 6, k) });
    song.addMeasure();
    song.addBeat (4, B::chord ({ 0, 1, 0, 2, 3, -1 }, 90)).effects.strokeDirection = 2;
    auto& muted = song.addBeat (4, B::chord ({ 0, 1, 0, 2, 3, -1 }, 70));
    muted.effects.strokeDirection = 1;
    for (auto& n : muted.voices[0].notes)
        n.effects.palmMute = true;
    song.addBeat (4);
    auto dead = B::chord ({ 0, 0, -1, -1, -1, -1 }, 50);
    for (auto& n : dead)
        n.effects.dead = true;
    song.addBeat (4, dead);
    ASSERT_TRUE (r.install (song));

    VTSEQPattern pattern;
    // A leftover note that has to vanish: the conversion replaces the pattern's contents, so
    // exactly eight notes are expected, not nine.
    pattern.notes.push_back ({ 1, 1, 1, 1 });
    ASSERT_TRUE (r.player.convertToStrumPattern (pattern));
    ASSERT_EQ (pattern.notes.size(), 8u);
    for (int k = 0; k < 8; ++k)
    {
        const auto& step = pattern.notes[(size_t) k];
        // An eighth covers two of the measure's sixteen steps, and endStep is inclusive: k = 7
        // runs from step 14 to 15. The grid key follows the string alone, not the fret, so k = 7
        // is string 2 and takes gridKeys[9].
        EXPECT_EQ (step.note, vgk::seq::gridKeys[(size_t) (7 + 1 + k % 6)]) << k;
        EXPECT_EQ (step.beginStep, 2 * k);
        EXPECT_EQ (step.endStep, 2 * k + 1);
    }

    // The conversion reads the current measure, so the place has to move to the second one first.
    // The same pattern object is reused and must shrink from eight notes to four.
    ASSERT_TRUE (r.player.jumpTo (1, 0));
    ASSERT_TRUE (r.player.convertToStrumPattern (pattern));
    ASSERT_EQ (pattern.notes.size(), 4u);
    EXPECT_EQ (pattern.notes[0].note, 72);   // a down-stroke
    EXPECT_EQ (pattern.notes[0].velocity, 90);
    EXPECT_EQ (pattern.notes[1].note, 83);   // a palm-muted up-stroke
    EXPECT_EQ (pattern.notes[2].note, 78);   // a rest
    EXPECT_EQ (pattern.notes[2].velocity, 30);
    EXPECT_EQ (pattern.notes[3].note, 77);   // dead notes
    // The fourth quarter: four steps from 12, up to and including 15.
    EXPECT_EQ (pattern.notes[3].beginStep, 12);
    EXPECT_EQ (pattern.notes[3].endStep, 15);
}
