// Songs written by two programs that share nothing with this code base (TuxGuitar's GP3, GP4
// and GP5 writers, alphaTab's GP7 writer; tools/gpfixtures makes them and prints how both
// programs read them back). Each must read, play and export as both programs read it.
#include "OutsideFixtures.h"

#include "riff/VQGRiffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace vgk::test::tab;

namespace
{
// A note cut down to what the writers' read-back can be compared on. The reader's notes and the
// expected tables both end up in this form, so one comparison of vectors covers string, fret and
// tie.
struct Note
{
    int string, fret;
    bool tie = false;
    // Ties count in the comparison: a note tied across a bar line that was read as a freshly
    // struck one fails, even with the right string and fret.
    bool operator== (const Note& o) const { return string == o.string && fret == o.fret && tie == o.tie; }
};

/** A beat of voice 0: start from the measure's start and length, both in model ticks (960 a
    quarter), notes by string (1 = highest), vibrato on the beat or any of its notes. */
struct Beat
{
    // Both values are stated although one follows from the other, because expectMeasure checks the
    // start the reader stored and the sum of the durations separately.
    int start, ticks;
    std::vector<Note> notes;
    bool vibrato = false;
};

// What a measure must report. The tempo is the one in force at its start, not just a change
// written there. repeatCount sits on the measure that closes the section and counts the extra
// passes: 1 for a section played twice, 2 for one played three times.
struct Header { int numerator, denominator, tempo; bool repeatStart; int repeatCount; };

// GoogleTest finds this through the namespace of Note and uses it when a vector or map of notes
// differs, so a failure shows "s3f5 tie" instead of raw bytes.
std::ostream& operator<< (std::ostream& os, const Note& n) { return os << "s" << n.string << "f" << n.fret << (n.tie ? " tie" : ""); }

// Reduces a voice to comparable notes, ordered by string, so that the order in which a reader
// appended a chord's notes does not matter. A voice without notes gives an empty vector.
std::vector<Note> notesOf (const TabVoice& voice)
{
    std::vector<Note> notes;
    for (const auto& n : voice.notes)
        notes.push_back ({ n.string, n.fret, n.tie });
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.string < b.string; });
    return notes;
}

// Takes its argument by value and sorts that copy, which leaves the shared tables untouched. The
// tables may list a chord from the low string up: the C chord written 5, 4, 3, 2, 1 comes back as
// 1, 2, 3, 4, 5, the order notesOf gives.
std::vector<Note> sorted (std::vector<Note> notes)
{
    std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.string < b.string; });
    return notes;
}

/** Checks a measure beat by beat: its beats are exactly these, one after the other. */
void expectMeasure (const TabMeasure& measure, const std::vector<Beat>& expected, const std::string& where)
{
    // A failed ASSERT returns from this helper only, not from the test that called it. It keeps
    // the loop from indexing past the beats, and the caller still goes on to its next measure.
    ASSERT_EQ (measure.beats.size(), expected.size()) << where;
    // Sum of the first voice's durations so far. Comparing it and the stored start with the same
    // expected value shows that the beats follow each other without gap or overlap: six triplet
    // eighths of 320 must bring it to 1920, where the half note starts.
    int running = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& b = measure.beats[i];
        const auto& e = expected[i];
        const auto at = where + " beat " + std::to_string (i);
        EXPECT_EQ (running, e.start) << at;
        EXPECT_EQ (b.start - measure.header.start, e.start) << at;
        // The length comes from voice 0 and not from the beat as a whole, because a beat can carry
        // a second voice with another rhythm. In tg-voices.gp5 a half note of 1920 shares its beat
        // with a second-voice note whose successor starts at 960.
        EXPECT_EQ (b.voices[0].duration.getTicks(), e.ticks) << at;
        EXPECT_EQ (notesOf (b.voices[0]), sorted (e.notes)) << at;
        bool vibrato = b.effects.vibrato;
        for (const auto& n : b.voices[0].notes)
            vibrato = vibrato || n.effects.vibrato;
        EXPECT_EQ (vibrato, e.vibrato) << at;
        running += b.voices[0].duration.getTicks();
    }
}

//==============================================================================
// The feature song: a repeated section played twice, a C chord with its diagram, vibrato,
// triplets, 7/8, tempo changes 100 -> 140 -> 90, a note tied across the bar line.
const std::vector<Header> featureHeaders { { 4, 4, 100, true, 0 }, { 4, 4, 100, false, 1 }, { 7, 8, 140, false, 0 }, { 4, 4, 90, false, 0 } };

// One row per entry of featureHeaders, in the same order, since the tests index both with one
// measure number. The lengths fill the metre: 7/8 is 7 x 480 = 3360 ticks, and a triplet eighth is
// 480 x 2 / 3 = 320. The last row opens with the tied end of the note that closes the row before,
// so it takes up time but starts no new note.
const std::vector<std::vector<Beat>> featureBeats {
    { { 0, 960, { { 5, 3 }, { 4, 2 }, { 3, 0 }, { 2, 1 }, { 1, 0 } } }, { 960, 960, { { 3, 2 } }, true },
      { 1920, 960, { { 2, 1 } } }, { 2880, 960, { { 1, 0 } } } },
    { { 0, 320, { { 1, 0 } } }, { 320, 320, { { 1, 1 } } }, { 640, 320, { { 1, 3 } } }, { 960, 320, { { 1, 1 } } },
      { 1280, 320, { { 1, 0 } } }, { 1600, 320, { { 1, 3 } } }, { 1920, 1920, { { 2, 3 } } } },
    { { 0, 480, { { 1, 0 } } }, { 480, 480, { { 1, 1 } } }, { 960, 480, { { 1, 2 } } }, { 1440, 480, { { 1, 3 } } },
      { 1920, 480, { { 1, 4 } } }, { 2400, 480, { { 1, 5 } } }, { 2880, 480, { { 3, 5 } } } },
    { { 0, 960, { { 3, 5, true } } }, { 960, 960, { { 4, 7 } } }, { 1920, 1920, { { 6, 3 } } } }
};

// The tests pick format-specific checks by the ending of these names, and for the extras song by
// the "tg-" prefix as well, so a renamed fixture can silently lose a check.
const char* const featureFiles[] = { "tg-features.gp3", "tg-features.gp4", "tg-features.gp5", "at-features.gp" };

// MIDI keys of the open strings. Tab strings count from 1 at the highest, so the lookup is
// standardOpen[string - 1]: string 5 at fret 3 is 45 + 3 = 48.
constexpr int standardOpen[] = { 64, 59, 55, 50, 45, 40 };   // string 1 .. 6
} // namespace

//==============================================================================
TEST (OutsideWriters, FeatureSongReadsAsTheWritersReadIt)
{
    // The ASSERTs written directly in this loop end the whole test, so files after a failing one
    // are not looked at. SCOPED_TRACE adds the file's name to failures, including those raised
    // inside expectMeasure.
    for (const auto* name : featureFiles)
    {
        SCOPED_TRACE (name);
        const auto loaded = loadFixture (name);
        ASSERT_TRUE (loaded.succeeded()) << loaded.error;
        const auto& song = *loaded.song;
        EXPECT_EQ (song.tempo, 100);
        ASSERT_EQ (song.tracks.size(), 1u);
        const auto& track = song.tracks.front();
        ASSERT_EQ (track.measures.size(), featureHeaders.size());

        for (size_t m = 0; m < featureHeaders.size(); ++m)
        {
            const auto& h = track.measures[m].header;
            const auto& e = featureHeaders[m];
            const auto where = std::string (name) + " measure " + std::to_string (m + 1);
            EXPECT_EQ (h.timeSignature.numerator, e.numerator) << where;
            EXPECT_EQ (h.timeSignature.denominator.value, e.denominator) << where;
            EXPECT_EQ (song.getMeasureTempo (h), e.tempo) << where;
            EXPECT_EQ (h.repeatStart, e.repeatStart) << where;
            EXPECT_EQ (h.repeatCount, e.repeatCount) << where;
            expectMeasure (track.measures[m], featureBeats[m], where);
        }

        // The C chord's diagram keeps its name where the format stores one the model keeps.
        const auto& chord = track.measures[0].beats[0].effects.chord;
        if (juce::String (name).endsWith (".gp4") || juce::String (name).endsWith (".gp5"))
        {
            EXPECT_EQ (tabVisibleText (chord.name), "C");
            // The diagram runs from string 1 to string 6, with -1 for a string that is not played.
            // It agrees with the notes of the beat: 0, 1, 0, 2 and 3 on strings 1 to 5. The
            // strummer's FretShape runs the other way, from string 6 to string 1.
            EXPECT_EQ (chord.frets, (std::vector<int> { 0, 1, 0, 2, 3, -1 }));
        }
    }
}

TEST (OutsideWriters, ThreeTracksReadWithTheirOwnTuningsAndCapo)
{
    // Both measures of a track hold the same music, so one row of beats per track is checked
    // twice. Frets are as written, counted from the capo: the capo track's chord is all zeros
    // although it sounds two semitones higher.
    const std::vector<Beat> bass { { 0, 960, { { 4, 0 } } }, { 960, 960, { { 3, 2 } } }, { 1920, 960, { { 2, 2 } } }, { 2880, 960, { { 1, 0 } } } };
    const std::vector<Beat> capo { { 0, 3840, { { 3, 0 }, { 2, 0 }, { 1, 0 } } } };
    const std::vector<Beat> dropD { { 0, 1920, { { 6, 0 } } }, { 1920, 1920, { { 6, 5 }, { 5, 5 } } } };

    for (const auto* name : { "tg-tracks.gp3", "tg-tracks.gp4", "tg-tracks.gp5", "at-tracks.gp" })
    {
        SCOPED_TRACE (name);
        const auto loaded = loadFixture (name);
        ASSERT_TRUE (loaded.succeeded()) << loaded.error;
        const auto& tracks = loaded.song->tracks;
        ASSERT_EQ (tracks.size(), 3u);
        EXPECT_EQ (loaded.firstPlayableTrack, 1) << "the bass has four strings";

        std::vector<int> bassTuning;
        for (const auto& s : tracks[0].strings)
            bassTuning.push_back (s.tuning);
        EXPECT_EQ (bassTuning, (std::vector<int> { 43, 38, 33, 28 }));
        EXPECT_EQ (tracks[1].capo, 2);
        EXPECT_EQ (tracks[2].getStringTuning (6, 0), 38);
        EXPECT_EQ (tracks[2].getStringTuning (5, 0), 45);

        // The position in this array is the track's index in the file, so the order must stay
        // bass, capo, drop D.
        const std::vector<Beat>* expected[] = { &bass, &capo, &dropD };
        for (size_t t = 0; t < 3; ++t)
        {
            ASSERT_EQ (tracks[t].measures.size(), 2u) << "track " << t;
            for (size_t m = 0; m < 2; ++m)
                expectMeasure (tracks[t].measures[m], *expected[t], std::string (name) + " track " + std::to_string (t) + " measure " + std::to_string (m));
        }
        EXPECT_EQ (tracks[1].measures[0].beats[0].effects.strokeDirection, 2) << "a down-stroke";
    }
}

TEST (OutsideWriters, ASecondVoiceKeepsItsNotesAndAddsNoBeatsToTheFirst)
{
    // Guitar Pro 5 carries both voices; the score document reader keeps the first.
    for (const auto* name : { "tg-voices.gp5", "at-voices.gp" })
    {
        SCOPED_TRACE (name);
        const auto loaded = loadFixture (name);
        ASSERT_TRUE (loaded.succeeded()) << loaded.error;
        const auto& measure = loaded.song->tracks.front().measures.front();

        // The first voice's beats are its two halves alone; the second voice's notes stay,
        // some on those beats, the others on beats of their own.
        expectMeasure (measure, { { 0, 1920, { { 1, 0 } } }, { 1920, 1920, { { 1, 3 } } } }, name);

        // Notes of each voice by their start within the measure. Both beat lists are searched
        // because a second-voice note stays in measure.beats when it shares a beat with the first
        // voice, and otherwise has a beat in laterVoiceBeats. Searching both for the first voice
        // too catches stray first-voice notes in laterVoiceBeats.
        std::map<int, std::vector<Note>> first, second;
        for (const auto* beats : { &measure.beats, &measure.laterVoiceBeats })
            for (const auto& b : *beats)
            {
                if (! b.voices[0].notes.empty())
                    first[b.start - measure.header.start] = notesOf (b.voices[0]);
                if (! b.voices[1].notes.empty())
                    second[b.start - measure.header.start] = notesOf (b.voices[1]);
            }
        EXPECT_EQ (first, (std::map<int, std::vector<Note>> { { 0, { { 1, 0 } } }, { 1920, { { 1, 3 } } } }));
        if (juce::String (name).endsWith (".gp5"))
        {
            // The entries at 0 and 1920 fall on the first voice's halves. Those at 960 and 2880
            // cannot be in measure.beats, since expectMeasure has just required exactly two beats
            // there.
            EXPECT_EQ (second, (std::map<int, std::vector<Note>> { { 0, { { 5, 0 } } }, { 960, { { 5, 2 } } },
                                                                   { 1920, { { 5, 3 } } }, { 2880, { { 5, 2 } } } }));
        }
    }
}

//==============================================================================
TEST (OutsideWriters, PlayerPlaysTheRepeatOnceMoreAndEveryTempoWhereItStarts)
{
    // The repeated section plays twice, so the measures play 1 2 1 2 3 4; a host quarter note
    // is 100 samples at 120 bpm, so a quarter at tempo T lasts 100 x 120 / T samples.
    const int order[] = { 0, 1, 0, 1, 2, 3 };
    for (const auto* name : featureFiles)
    {
        SCOPED_TRACE (name);
        // playWhole gathers the note starts from the rig's own event list, so a new rig for each
        // file keeps one file's notes out of the next file's result.
        TabPlayerRig r;
        auto played = playWhole (r, name);

        std::vector<PlayedNote> expected;
        double at = 0.0;
        for (const int m : order)
            for (const auto& b : featureBeats[(size_t) m])
            {
                for (const auto& n : sorted (b.notes))
                    if (! n.tie)
                        expected.push_back ({ (long) at, n.string, n.fret });
                // Time moves on for a tied beat too, though it adds no expected note. The position
                // stays a double and is cut to a whole sample only in the note, so fractions do
                // not add up. Bars 1 and 2 last 480 samples each at tempo 100, so bar 3 starts at
                // 1920 after the repeat. Its seven eighths at 140 last 300, which puts bar 4 at
                // 2220, and its first new note follows the tied quarter at about 2353.
                at += b.ticks / 960.0 * TabPlayerRig::quarterSamples * 120.0 / featureHeaders[(size_t) m].tempo;
            }

        // The notes of one beat start at one sample, in the order the file lists them.
        const auto bySampleAndString = [] (const PlayedNote& a, const PlayedNote& b)
            { return a.sample != b.sample ? a.sample < b.sample : a.string < b.string; };
        // Comparing exact samples works only while a chord's notes share one start. A strum
        // spreads them, which is why the extras song goes through orderWithinBeats instead.
        std::stable_sort (played.begin(), played.end(), bySampleAndString);

        ASSERT_EQ (played.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR ((double) played[i].sample, (double) expected[i].sample, 2.0) << "note " << i;
            EXPECT_EQ (played[i].string, expected[i].string) << "note " << i;
            EXPECT_EQ (played[i].fret, expected[i].fret) << "note " << i;
        }
    }
}

TEST (OutsideWriters, StrumUnderACapoSoundsTheCapoHigher)
{
    for (const auto* name : { "tg-tracks.gp5", "at-tracks.gp" })
    {
        SCOPED_TRACE (name);
        TabPlayerRig r;
        auto loaded = loadFixture (name);
        ASSERT_TRUE (r.player.installSong (std::move (loaded)));
        // Parameter 320 selects the track by index, and 1 is the one with the capo. The short run
        // below need only reach its first beat, which holds the whole chord.
        r.set (320, 1.0f);
        r.play();
        r.run (50);
        // Strings 3, 2 and 1 open under a capo at 2: G, B and E two semitones up.
        EXPECT_EQ (r.strummer.getOwnChord().frets, (FretShape { -1, -1, -1, 2, 2, 2 }));
    }
}

//==============================================================================
namespace
{
struct ExportedNote { double tick; int key; };

// GoogleTest builds a new fixture for each test, but the files looped over inside one test share
// this rig and folder. The loops therefore delete the exported files before they install the next
// song.
struct OutsideExport : ::testing::Test
{
    TabPlayerRig r;
    // createTempFile only picks an unused path. The constructor hands it to the player before any
    // export can run, and the destructor removes the player's files first and then the folder with
    // anything left in it.
    juce::File folder = juce::File::createTempFile ("outsideexport");

    OutsideExport() { r.player.setExportFolder (folder); }
    ~OutsideExport() override
    {
        r.player.deleteExportedFiles();
        folder.deleteRecursively();
    }

    // Installs a song, selects a track if one is given, and returns a copy of the single exported
    // track, since the MidiFile it came from is local. With a negative index the player's own
    // choice of track stands.
    juce::MidiMessageSequence exportOf (const char* name, int trackIndex = -1)
    {
        EXPECT_TRUE (r.player.installSong (loadFixture (name)));
        if (trackIndex >= 0)
            r.set (320, (float) trackIndex);
        juce::MidiFile file;
        r.player.exportFile (file);
        // ASSERT cannot be used in a function that returns a value. A wrong track count is
        // recorded here, and the empty sequence returned below then fails the callers' own size
        // checks.
        EXPECT_EQ (file.getNumTracks(), 1);
        return file.getNumTracks() == 1 ? *file.getTrack (0) : juce::MidiMessageSequence();
    }

    // Keeps the sounding notes by key range, so key switches must lie outside 38 to 84. The lower
    // limit is the open sixth string in drop D. A lower tuning would lose notes here: the drop-C
    // song's 36 would vanish, and the export helper in OutsideTimingTest.cpp tells key switches by
    // velocity instead.
    static std::vector<ExportedNote> pitches (const juce::MidiMessageSequence& track)
    {
        std::vector<ExportedNote> notes;
        for (const auto* e : track)
            if (e->message.isNoteOn() && e->message.getNoteNumber() >= 38 && e->message.getNoteNumber() <= 84)
                notes.push_back ({ e->message.getTimeStamp(), e->message.getNoteNumber() });
        return notes;
    }
};
} // namespace

TEST_F (OutsideExport, FeatureSongExportsItsNotesTemposAndMetres)
{
    for (const auto* name : featureFiles)
    {
        SCOPED_TRACE (name);
        const auto track = exportOf (name);

        std::vector<std::pair<double, int>> tempos;
        std::vector<std::tuple<double, int, int>> metres;
        for (const auto* e : track)
        {
            const auto& m = e->message;
            // A tempo event stores whole microseconds per quarter, so the value read back is
            // seldom exact: 140 bpm is stored as 428571 and comes back a little above 140.
            // Rounding restores the number in the song.
            if (m.isTempoMetaEvent())
                tempos.push_back ({ m.getTimeStamp(), juce::roundToInt (60.0 / m.getTempoSecondsPerQuarterNote()) });
            if (m.isTimeSignatureMetaEvent())
            {
                int n = 0, d = 0;
                m.getTimeSignatureInfo (n, d);
                metres.push_back ({ m.getTimeStamp(), n, d });
            }
        }

        // The file is written straight through (no repeats): measures start at 0, 1920,
        // 3840 and 3840 + 1680 ticks, each written a tick or two early.
        ASSERT_EQ (tempos.size(), 3u);
        // Three events for four measures: the first two share tempo and metre, and only changes
        // are written. The export has 480 ticks a quarter against the model's 960, so two 4/4 bars
        // end at 3840 and the 7/8 bar adds 7 x 240 = 1680, which gives 5520.
        EXPECT_EQ (tempos[0], (std::pair<double, int> { 0.0, 100 }));
        EXPECT_NEAR (tempos[1].first, 3840.0, 3.0);
        EXPECT_EQ (tempos[1].second, 140);
        EXPECT_NEAR (tempos[2].first, 5520.0, 3.0);
        EXPECT_EQ (tempos[2].second, 90);
        ASSERT_EQ (metres.size(), 3u);
        EXPECT_EQ (metres[0], (std::tuple<double, int, int> { 0.0, 4, 4 }));
        EXPECT_NEAR (std::get<0> (metres[1]), 3840.0, 3.0);
        // Numerator and denominator are packed into one number so that one comparison covers both:
        // 7/8 becomes 708 and 4/4 becomes 404.
        EXPECT_EQ (std::get<1> (metres[1]) * 100 + std::get<2> (metres[1]), 708);
        EXPECT_NEAR (std::get<0> (metres[2]), 5520.0, 3.0);
        EXPECT_EQ (std::get<1> (metres[2]) * 100 + std::get<2> (metres[2]), 404);

        std::vector<ExportedNote> expected;
        double at = 0.0;
        for (const auto& measure : featureBeats)
            for (const auto& b : measure)
            {
                for (const auto& n : sorted (b.notes))   // written by string number
                    if (! n.tie)
                        expected.push_back ({ at, standardOpen[n.string - 1] + n.fret });
                // Model ticks are halved to export ticks. The exported list is compared in the
                // order it was written, without sorting, so a chord must come out string by
                // string: the C chord gives 64, 60, 55, 52, 48.
                at += b.ticks / 2.0;
            }

        auto exported = pitches (track);
        ASSERT_EQ (exported.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (exported[i].tick, expected[i].tick, 10.0) << "note " << i;
            EXPECT_EQ (exported[i].key, expected[i].key) << "note " << i;
        }
        r.player.deleteExportedFiles();
    }
}

TEST_F (OutsideExport, TracksExportInTheirOwnTuningWithTheCapo)
{
    // firstKeys must be in ascending order, because the exported keys are sorted before the
    // comparison. It may span several beats: the drop-D track's three keys are its first note, 38,
    // and the two notes of its second beat, 38 + 5 and 45 + 5.
    struct Case { const char* name; int track; std::vector<int> firstKeys; };
    const Case cases[] = {
        { "tg-tracks.gp5", 2, { 38, 43, 50 } },   // drop D: D2, then D2 and A2 at fret 5
        { "at-tracks.gp", 2, { 38, 43, 50 } },
        { "tg-tracks.gp5", 1, { 57, 61, 66 } },   // open G, B, E under a capo at 2
        { "at-tracks.gp", 1, { 57, 61, 66 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " track " + std::to_string (c.track));
        const auto notes = pitches (exportOf (c.name, c.track));
        ASSERT_GE (notes.size(), c.firstKeys.size());
        std::vector<int> keys;
        for (size_t i = 0; i < c.firstKeys.size(); ++i)
            keys.push_back (notes[i].key);
        std::sort (keys.begin(), keys.end());
        EXPECT_EQ (keys, c.firstKeys);
        r.player.deleteExportedFiles();
    }
}

TEST_F (OutsideExport, DropDTrackBecomesARiffOnItsLowString)
{
    // Tab to riff: the export handed to the riff player's import, as the tab panel does.
    const auto track = exportOf ("tg-tracks.gp5", 2);
    juce::MidiFile file;
    // A message sequence carries bare tick numbers without a resolution. The new file must declare
    // the 480 the export was written in, or the import would stretch or shrink every length.
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);

    RifferLinks links;
    links.parameterValue = [] (int) { return 0.0f; };
    VQGRiffer riffer (std::move (links));
    riffer.stopGeneratorThread();
    ASSERT_TRUE (riffer.importMidiFile ("Drop D", &file));
    const auto notes = riffer.getRiff().collectNotes (true, true, {});
    ASSERT_FALSE (notes.empty());
    EXPECT_EQ (notes.front()->getMidiNote(), 38);
    // The riff counts strings from 0 at the lowest, while the tab counts from 1 at the highest, so
    // the tab's string 6 is 0 here. Key 38 can only be that string played open in drop D.
    EXPECT_EQ (notes.front()->getString(), 0);
}

//==============================================================================
TEST (OutsideWriters, SyncChangedWhileStoppedDoesNotDelayTheFirstBeat)
{
    TabPlayerRig r;
    ASSERT_TRUE (r.player.installSong (loadFixture ("tg-tracks.gp5")));
    // Parameter 39, the sync switch that playWhole turns off, goes on and off again before play
    // starts. The first note must still come within two samples of the start.
    r.set (39, 1.0f);
    r.set (39, 0.0f);
    r.play();
    r.run (20);
    const auto starts = r.events (GuitarEvent::noteStart);
    ASSERT_FALSE (starts.empty());
    EXPECT_LE (starts.front().sample, 2);
}

//==============================================================================
// A second voice that starts notes where the first has none (TuxGuitar, GP5): the first
// voice keeps its own time, in the reader, the player and the export.
TEST_F (OutsideExport, SecondVoiceBetweenFirstVoiceBeatsMovesNothing)
{
    const auto loaded = loadFixture ("tg-voices2.gp5");
    ASSERT_TRUE (loaded.succeeded()) << loaded.error;
    const auto& measures = loaded.song->tracks.front().measures;
    ASSERT_EQ (measures.size(), 2u);
    expectMeasure (measures[0], { { 0, 1920, { { 1, 0 } } }, { 1920, 1920, { { 1, 3 } } } }, "bar 1");
    expectMeasure (measures[1], { { 0, 960, { { 2, 1 } } }, { 960, 960, { { 2, 3 } } }, { 1920, 1920, { { 2, 5 } } } }, "bar 2");

    // Starts are counted from the first bar, so the second bar's entries begin at 3840. The note
    // at 3840 + 1440 falls between the first voice's beats at 960 and 1920, so it is found only
    // through laterVoiceBeats.
    std::map<int, std::vector<Note>> second;
    for (const auto& measure : measures)
        for (const auto* beats : { &measure.beats, &measure.laterVoiceBeats })
            for (const auto& b : *beats)
                if (! b.voices[1].notes.empty())
                    second[b.start - measures[0].header.start] = notesOf (b.voices[1]);
    EXPECT_EQ (second, (std::map<int, std::vector<Note>> {
                           { 0, { { 5, 0 } } }, { 960, { { 5, 2 } } }, { 1920, { { 5, 3 } } }, { 2880, { { 5, 2 } } },
                           { 3840, { { 4, 2 } } }, { 3840 + 1440, { { 4, 4 } } }, { 3840 + 1920, { { 4, 5 } } } }));

    // Played: halves, then quarters, quarter, half at 120 (a quarter is 100 samples).
    TabPlayerRig player;
    // Playing uses a rig of its own, because the fixture's rig makes the export further down.
    const auto played = playWhole (player, "tg-voices2.gp5");
    const std::vector<std::tuple<long, int, int>> expectedPlay { { 0, 1, 0 }, { 200, 1, 3 }, { 400, 2, 1 }, { 500, 2, 3 }, { 600, 2, 5 } };
    ASSERT_EQ (played.size(), expectedPlay.size());
    for (size_t i = 0; i < played.size(); ++i)
    {
        EXPECT_NEAR ((double) played[i].sample, (double) std::get<0> (expectedPlay[i]), 2.0) << i;
        EXPECT_EQ (played[i].string, std::get<1> (expectedPlay[i])) << i;
        EXPECT_EQ (played[i].fret, std::get<2> (expectedPlay[i])) << i;
    }

    // Exported at 480 ticks a quarter: E4, G4 a half later, then C4, D4, E4.
    const auto notes = pitches (exportOf ("tg-voices2.gp5"));
    // Keys are open string plus fret: 64 + 0 and 64 + 3 on string 1, then 59 + 1, 59 + 3 and 59 +
    // 5 on string 2. None of the second voice's notes may appear.
    const std::vector<std::pair<double, int>> expectedExport { { 0, 64 }, { 960, 67 }, { 1920, 60 }, { 2400, 62 }, { 2880, 64 } };
    ASSERT_EQ (notes.size(), expectedExport.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_NEAR (notes[i].tick, expectedExport[i].first, 3.0) << i;
        EXPECT_EQ (notes[i].key, expectedExport[i].second) << i;
    }
}

//==============================================================================
// The extras song (TuxGuitar, GP3/GP4/GP5; alphaTab, GP7): 3/4 at 80 with a section played three times,
// then 5/8 at 160 and 6/8 at 60; a drop-D track under a capo at 3 with a dotted quarter, a
// strum, quarter triplets and a note tied across the bar line; in TuxGuitar's, a
// five-string bass.
namespace
{
const std::vector<Header> extrasHeaders { { 3, 4, 80, true, 0 }, { 3, 4, 80, false, 2 }, { 5, 8, 160, false, 0 }, { 6, 8, 60, false, 0 } };

// Frets are counted from the capo at 3, so the player and export tests add 3. A quarter triplet is
// 960 x 2 / 3 = 640, and three of them fill two quarters. The last row starts with the tied end of
// the note that closes the 5/8 bar.
const std::vector<std::vector<Beat>> extrasBeats {
    { { 0, 1440, { { 6, 0 } } }, { 1440, 480, { { 4, 2 } } }, { 1920, 960, { { 3, 2 }, { 2, 3 }, { 1, 2 } } } },
    { { 0, 640, { { 3, 0 } } }, { 640, 640, { { 3, 2 } } }, { 1280, 640, { { 3, 4 } } }, { 1920, 960, { { 6, 5 } } } },
    { { 0, 480, { { 1, 0 } } }, { 480, 480, { { 1, 1 } } }, { 960, 480, { { 1, 3 } } }, { 1440, 480, { { 1, 5 } } }, { 1920, 480, { { 5, 3 } } } },
    { { 0, 1440, { { 5, 3, true } } }, { 1440, 480, { { 6, 0 } } }, { 1920, 480, { { 6, 2 } } }, { 2400, 480, { { 6, 3 } } } }
};

// Differs from standardOpen only in string 6, and does not include the capo: that string played
// open under it sounds 38 + 3 = 41.
constexpr int dropD[] = { 64, 59, 55, 50, 45, 38 };   // string 1 .. 6
const char* const extrasFiles[] = { "tg-extras.gp3", "tg-extras.gp4", "tg-extras.gp5", "at-extras.gp" };

/** Orders a beat's notes by `order` within each beat: a strum spreads them over a few
    samples or ticks, so `time` only says which beat (the last start at or a little before). */
template <typename T, typename Time, typename Order>
void orderWithinBeats (std::vector<T>& notes, const std::vector<double>& beatStarts, Time time, Order order)
{
    // Gives the number of beat starts at or before the note, with 5 units of slack for a note that
    // comes slightly early. With starts 0, 225 and 300, a note at 298 and one at 312 both give 3,
    // the third beat. beatStarts must ascend, and a strum must end more than 5 units before the
    // next beat or its last notes would count towards that one.
    const auto beatOf = [&] (const T& n)
        { return std::upper_bound (beatStarts.begin(), beatStarts.end(), time (n) + 5.0) - beatStarts.begin(); };
    std::stable_sort (notes.begin(), notes.end(), [&] (const T& a, const T& b)
        { return beatOf (a) != beatOf (b) ? beatOf (a) < beatOf (b) : order (a) < order (b); });
}
} // namespace

TEST (OutsideWriters, ExtrasSongReadsAsTheWritersReadIt)
{
    for (const auto* name : extrasFiles)
    {
        SCOPED_TRACE (name);
        const auto loaded = loadFixture (name);
        ASSERT_TRUE (loaded.succeeded()) << loaded.error;
        const auto& song = *loaded.song;
        EXPECT_EQ (song.tempo, 80);
        const bool withBass = juce::String (name).startsWith ("tg-");   // alphaTab's song has the guitar only
        ASSERT_EQ (song.tracks.size(), withBass ? 2u : 1u);
        EXPECT_EQ (loaded.firstPlayableTrack, 0);

        const auto& guitar = song.tracks[0];
        EXPECT_EQ (guitar.capo, 3);
        for (int s = 1; s <= 6; ++s)
            EXPECT_EQ (guitar.getStringTuning (s, 0), dropD[s - 1]) << "string " << s;
        if (withBass)
        {
            std::vector<int> bass;
            for (const auto& s : song.tracks[1].strings)
                bass.push_back (s.tuning);
            EXPECT_EQ (bass, (std::vector<int> { 43, 38, 33, 28, 23 }));
        }

        ASSERT_EQ (guitar.measures.size(), extrasHeaders.size());
        for (size_t m = 0; m < extrasHeaders.size(); ++m)
        {
            const auto& h = guitar.measures[m].header;
            const auto& e = extrasHeaders[m];
            const auto where = std::string (name) + " measure " + std::to_string (m + 1);
            EXPECT_EQ (h.timeSignature.numerator * 100 + h.timeSignature.denominator.value, e.numerator * 100 + e.denominator) << where;
            EXPECT_EQ (song.getMeasureTempo (h), e.tempo) << where;
            EXPECT_EQ (h.repeatStart, e.repeatStart) << where;
            EXPECT_EQ (h.repeatCount, e.repeatCount) << where;
            expectMeasure (guitar.measures[m], extrasBeats[m], where);
        }
        EXPECT_EQ (guitar.measures[0].beats[2].effects.strokeDirection, 2) << "a down-stroke";
    }
}

TEST (OutsideWriters, ExtrasSongPlaysThreeTimesAtEachTempoUnderTheCapo)
{
    // Bars 1 2 1 2 1 2 3 4; the player's frets carry the capo.
    const int order[] = { 0, 1, 0, 1, 0, 1, 2, 3 };
    for (const auto* name : extrasFiles)
    {
        SCOPED_TRACE (name);
        TabPlayerRig r;
        auto played = playWhole (r, name);

        std::vector<PlayedNote> expected;
        std::vector<double> starts;
        double at = 0.0;
        for (const int m : order)
            for (const auto& b : extrasBeats[(size_t) m])
            {
                starts.push_back (at);
                // The written fret plus the capo is what the player reports. A tied note adds
                // nothing to the expected list, but its beat has already been entered in starts.
                for (const auto& n : sorted (b.notes))
                    if (! n.tie)
                        expected.push_back ({ (long) at, n.string, n.fret + 3 });
                // The tempo counts quarters in the eighth-note metres too. Bars 1 and 2 take 900
                // samples together at 80, so three passes end at 2700. The 5/8 bar at 160 adds
                // 187.5, and bar 4 starts at 2887.5.
                at += b.ticks / 960.0 * TabPlayerRig::quarterSamples * 120.0 / extrasHeaders[(size_t) m].tempo;
            }
        const auto sample = [] (const PlayedNote& n) { return (double) n.sample; };
        const auto string = [] (const PlayedNote& n) { return n.string; };
        orderWithinBeats (played, starts, sample, string);

        ASSERT_EQ (played.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Wide enough for the spread of a strum, yet less than the shortest distance between
            // beats, 37.5 samples for an eighth at 160.
            EXPECT_NEAR ((double) played[i].sample, (double) expected[i].sample, 20.0) << "note " << i;
            EXPECT_EQ (played[i].string, expected[i].string) << "note " << i;
            EXPECT_EQ (played[i].fret, expected[i].fret) << "note " << i;
        }
        // The strum's shape on the bare neck: strings 3, 2, 1 at frets 2, 3, 2 above the capo.
        EXPECT_EQ (r.strummer.getOwnChord().frets, (FretShape { -1, -1, -1, 5, 6, 5 }));
    }
}

TEST_F (OutsideExport, ExtrasSongExportsEveryMetreAndTempoOnItsBarLine)
{
    for (const auto* name : extrasFiles)
    {
        SCOPED_TRACE (name);
        const auto track = exportOf (name);

        // Straight through, 480 ticks a quarter: bars at 0, 1440, 2880 and 2880 + 1200.
        std::vector<std::tuple<double, int, int>> metres;
        std::vector<std::pair<double, int>> tempos;
        for (const auto* e : track)
        {
            const auto& m = e->message;
            if (m.isTempoMetaEvent())
                tempos.push_back ({ m.getTimeStamp(), juce::roundToInt (60.0 / m.getTempoSecondsPerQuarterNote()) });
            if (m.isTimeSignatureMetaEvent())
            {
                int n = 0, d = 0;
                m.getTimeSignatureInfo (n, d);
                metres.push_back ({ m.getTimeStamp(), n, d });
            }
        }
        EXPECT_EQ (tempos, (std::vector<std::pair<double, int>> { { 0.0, 80 }, { 2880.0, 160 }, { 4080.0, 60 } }));
        EXPECT_EQ (metres, (std::vector<std::tuple<double, int, int>> { { 0.0, 3, 4 }, { 2880.0, 5, 8 }, { 4080.0, 6, 8 } }));

        std::vector<ExportedNote> expected;
        std::vector<double> starts;
        double at = 0.0;
        for (const auto& measure : extrasBeats)
            for (const auto& b : measure)
            {
                starts.push_back (at);
                // Left unsorted, as both lists are put in order below. The strum's keys are 55 + 3
                // + 2 = 60, 59 + 3 + 3 = 65 and 64 + 3 + 2 = 69.
                for (const auto& n : b.notes)
                    if (! n.tie)
                        expected.push_back ({ at, dropD[n.string - 1] + 3 + n.fret });
                at += b.ticks / 2.0;
            }
        auto exported = pitches (track);
        const auto tick = [] (const ExportedNote& n) { return n.tick; };
        const auto key = [] (const ExportedNote& n) { return n.key; };
        // An exported note has no string number, so the key decides the order within a beat. Both
        // lists need the same sorting, or a strummed chord would be compared note against wrong
        // note.
        orderWithinBeats (exported, starts, tick, key);
        orderWithinBeats (expected, starts, tick, key);
        ASSERT_EQ (exported.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (exported[i].tick, expected[i].tick, 70.0) << "note " << i;   // the strum spreads 60 ticks
            EXPECT_EQ (exported[i].key, expected[i].key) << "note " << i;
        }
        r.player.deleteExportedFiles();
    }
}
