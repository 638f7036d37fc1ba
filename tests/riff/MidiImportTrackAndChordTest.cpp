// Which track of a MIDI file the riff import takes, and where a chord's notes land.
#include "riff/VQGRiffer.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Holds one player per test and turns a MIDI file that a test builds or reads into the notes that
// importing it leaves in the riff.
struct MidiImportChoice : ::testing::Test
{
    std::unique_ptr<VQGRiffer> player;

    MidiImportChoice()
    {
        RifferLinks links;
        // Links are filled before the player is built from them; this one answers 0 for whatever
        // parameter index is asked.
        links.parameterValue = [] (int) { return 0.0f; };
        player = std::make_unique<VQGRiffer> (std::move (links));
        // With the generator thread stopped, the notes a test reads are not shared with a second
        // thread.
        player->stopGeneratorThread();
    }

    // A failed import is recorded with EXPECT, as ASSERT cannot be used in a function that returns
    // a value. Tests call this again on the same player and check exact counts, so they rely on an
    // import replacing the notes of the one before.
    std::vector<RiffNotePtr> importedNotes (const juce::MidiFile& file)
    {
        EXPECT_TRUE (player->importMidiFile ("Import", &file));
        return player->getRiff().collectNotes (true, true, {});
    }

    static juce::MidiMessage at (juce::MidiMessage m, double t) { m.setTimeStamp (t); return m; }
};
} // namespace

TEST_F (MidiImportChoice, NotesComeFromTheFirstTrackThatHoldsThem)
{
    // A tempo track, then a note track that opens with names, texts and a program change, as
    // sequencers write it; a last track with controllers only.
    juce::MidiMessageSequence tempo, notes, controllers;
    tempo.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
    notes.addEvent (at (juce::MidiMessage::textMetaEvent (3, "Guitar"), 0));
    // With the name and the program change these make twelve events before the first note, so a
    // track cannot be told to hold notes from its opening events alone.
    for (int i = 0; i < 10; ++i)
        notes.addEvent (at (juce::MidiMessage::textMetaEvent (1, "text " + juce::String (i)), 0));
    notes.addEvent (at (juce::MidiMessage::programChange (1, 25), 0));
    const int keys[] = { 52, 55, 57, 59, 60, 62, 64, 62, 60, 59, 57, 55, 52, 50 };
    for (int i = 0; i < 14; ++i)
    {
        // A note starts every 240 ticks and lasts 200, which leaves 40 ticks between neighbours;
        // the last one starts at 13 * 240 = 3120.
        notes.addEvent (at (juce::MidiMessage::noteOn (1, keys[i], (juce::uint8) 100), i * 240.0));
        notes.addEvent (at (juce::MidiMessage::noteOff (1, keys[i]), i * 240.0 + 200.0));
    }
    notes.updateMatchedPairs();
    for (int i = 0; i < 4; ++i)
        controllers.addEvent (at (juce::MidiMessage::controllerEvent (1, 1, i * 10), i * 480.0));

    juce::MidiFile file;
    // The start ticks checked below are the file's own ticks, so at 480 per quarter note the
    // import must not scale them.
    file.setTicksPerQuarterNote (480);
    file.addTrack (tempo);
    file.addTrack (notes);
    file.addTrack (controllers);

    const auto imported = importedNotes (file);
    // ASSERT stops the test here, since the loop below indexes fourteen notes.
    ASSERT_EQ (imported.size(), 14u);
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_EQ (imported[(size_t) i]->getMidiNote(), keys[i]) << i;
        EXPECT_EQ (imported[(size_t) i]->startTick, i * 240) << i;
    }
}

TEST_F (MidiImportChoice, ChordNotesTakeDistinctStrings)
{
    // C major as a guitarist holds it (C3 E3 G3 C4 E4), struck together and as a quick strum.
    for (const double spread : { 0.0, 4.0 })
    {
        SCOPED_TRACE (spread);
        juce::MidiMessageSequence track;
        const int chord[] = { 48, 52, 55, 60, 64 };
        for (int i = 0; i < 5; ++i)
        {
            // With a spread of 4 the five notes start at 0, 4, 8, 12 and 16, yet they all end at
            // 960 and so sound together.
            track.addEvent (at (juce::MidiMessage::noteOn (1, chord[i], (juce::uint8) 100), i * spread));
            track.addEvent (at (juce::MidiMessage::noteOff (1, chord[i]), 960.0));
        }
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);

        const auto imported = importedNotes (file);
        ASSERT_EQ (imported.size(), 5u);
        // Sets drop duplicates: two notes put on one string would leave four strings and fail the
        // count.
        std::set<int> strings, pitches;
        for (const auto& n : imported)
        {
            strings.insert (n->getString());
            pitches.insert (n->getMidiNote());
            EXPECT_EQ (player->getOpenStringPitch (n->getString()) + n->getProperty (notePropFret), n->getMidiNote());
        }
        EXPECT_EQ (strings.size(), 5u) << "one string per chord note";
        EXPECT_EQ (pitches, (std::set<int> { 48, 52, 55, 60, 64 }));
    }
}

//==============================================================================
// MIDI files written by other programs (tests/tab/fixtures/outside, EXPECTED.md there).
namespace
{
juce::MidiFile readOutsideFile (const char* name)
{
    juce::MidiFile file;
    juce::FileInputStream in (juce::File (juce::String (VGK_TEST_SOURCE_DIR) + "/tab/fixtures/outside/" + name));
    EXPECT_TRUE (in.openedOk()) << name;
    EXPECT_TRUE (file.readFrom (in)) << name;
    return file;
}

/** Notes that start within a few ticks of each other, in start order: one chord each. */
std::vector<std::vector<RiffNotePtr>> chordsOf (std::vector<RiffNotePtr> notes)
{
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a->startTick < b->startTick; });
    std::vector<std::vector<RiffNotePtr>> chords;
    for (const auto& n : notes)
    {
        // The distance is taken from the chord's first note, not from the previous one: starts 0,
        // 30 and 60 give {0, 30} and {60}. The empty test comes first because back() needs an
        // element.
        if (chords.empty() || n->startTick - chords.back().front()->startTick > 40)
            chords.emplace_back();
        chords.back().push_back (n);
    }
    return chords;
}
} // namespace

TEST_F (MidiImportChoice, OutsideFilesImportTheirFirstNoteTrackWithEveryChordOnDistinctStrings)
{
    struct Case { const char* name; std::vector<std::vector<int>> chords; };
    // Seven steps played three times and eight single notes after them make 29 chords for this
    // file.
    const std::vector<int> section[] = { { 41 }, { 55 }, { 60, 65, 69 }, { 58 }, { 60 }, { 62 }, { 46 } };
    Case tux { "tg-extras.mid", {} };
    for (int pass = 0; pass < 3; ++pass)
        tux.chords.insert (tux.chords.end(), std::begin (section), std::end (section));
    for (const int key : { 67, 68, 70, 72, 51, 41, 43, 44 })
        tux.chords.push_back ({ key });

    const Case cases[] = {
        tux,   // a first track of controllers, tempos and metres; the notes in the second
        { "abc-twovoice.mid", { { 48, 52, 55 }, { 48, 52, 55, 60 }, { 55, 59, 62, 67 }, { 50, 57, 62, 66 },
                                { 52, 59, 64, 67 }, { 52, 55, 59 } } },
        { "abc-chords.mid", { { 60, 64, 67, 72, 76 }, { 60, 64, 67 }, { 72, 76, 79 }, { 64, 67, 72 },
                              { 60 }, { 64 }, { 67 }, { 72 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = readOutsideFile (c.name);
        const auto chords = chordsOf (importedNotes (file));
        ASSERT_EQ (chords.size(), c.chords.size());
        for (size_t i = 0; i < chords.size(); ++i)
        {
            std::vector<int> keys;
            std::set<int> strings;
            // Start values for a search of the lowest and highest fret. A chord of open strings
            // alone leaves 0 - 99 = -99, which passes the reach check.
            int low = 99, high = 0;
            for (const auto& n : chords[i])
            {
                keys.push_back (n->getMidiNote());
                strings.insert (n->getString());
                const int fret = n->getProperty (notePropFret);
                EXPECT_EQ (player->getOpenStringPitch (n->getString()) + fret, n->getMidiNote()) << "chord " << i;
                // Open strings need no finger: frets 0, 3 and 5 span 2, not 5.
                if (fret > 0)
                {
                    low = std::min (low, fret);
                    high = std::max (high, fret);
                }
            }
            // Expected chords are written from low to high, while the notes of a chord come in
            // start order.
            std::sort (keys.begin(), keys.end());
            EXPECT_EQ (keys, c.chords[i]) << "chord " << i;
            EXPECT_EQ (strings.size(), chords[i].size()) << "chord " << i << ": one string per note";
            EXPECT_LE (high - low, 4) << "chord " << i << ": within one hand's reach";
        }
    }
}
