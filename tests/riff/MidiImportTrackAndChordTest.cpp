// Which track of a MIDI file the riff import takes, and where a chord's notes land.
#include "riff/VQGRiffer.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct MidiImportChoice : ::testing::Test
{
    std::unique_ptr<VQGRiffer> player;

    MidiImportChoice()
    {
        RifferLinks links;
        links.parameterValue = [] (int) { return 0.0f; };
        player = std::make_unique<VQGRiffer> (std::move (links));
        player->stopGeneratorThread();
    }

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
    for (int i = 0; i < 10; ++i)
        notes.addEvent (at (juce::MidiMessage::textMetaEvent (1, "text " + juce::String (i)), 0));
    notes.addEvent (at (juce::MidiMessage::programChange (1, 25), 0));
    const int keys[] = { 52, 55, 57, 59, 60, 62, 64, 62, 60, 59, 57, 55, 52, 50 };
    for (int i = 0; i < 14; ++i)
    {
        notes.addEvent (at (juce::MidiMessage::noteOn (1, keys[i], (juce::uint8) 100), i * 240.0));
        notes.addEvent (at (juce::MidiMessage::noteOff (1, keys[i]), i * 240.0 + 200.0));
    }
    notes.updateMatchedPairs();
    for (int i = 0; i < 4; ++i)
        controllers.addEvent (at (juce::MidiMessage::controllerEvent (1, 1, i * 10), i * 480.0));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (tempo);
    file.addTrack (notes);
    file.addTrack (controllers);

    const auto imported = importedNotes (file);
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
            track.addEvent (at (juce::MidiMessage::noteOn (1, chord[i], (juce::uint8) 100), i * spread));
            track.addEvent (at (juce::MidiMessage::noteOff (1, chord[i]), 960.0));
        }
        track.updateMatchedPairs();
        juce::MidiFile file;
        file.setTicksPerQuarterNote (480);
        file.addTrack (track);

        const auto imported = importedNotes (file);
        ASSERT_EQ (imported.size(), 5u);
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
