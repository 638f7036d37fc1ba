// What the instance itself hands its riff player: the live hand position a MIDI import
// starts from, and the report of every riff edit, which makes the instrument's state
// unsaved (the state, and so every instrument preset, holds the riff).

#include "processor/ScopedDocumentsFolder.h"
#include "processor/Vgk2AudioProcessor.h"
#include "riff/RiffEditModel.h"
#include "riff/RiffNotes.h"

#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

juce::MidiFile oneNote (int key)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, key), 480.0);
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    return file;
}

void pump()
{
    vgk::test::pumpMessages (20);
}
} // namespace

TEST (InstanceRiffLinks, AMidiImportStartsAtTheLiveHandPosition)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor instrument;
    auto& riffer = instrument.getRiffer();
    const auto file = oneNote (50);   // D: the open fourth string, or high on the low strings

    struct Case { int hand; int lowestFret; };
    for (const auto c : { Case { 7, 7 }, Case { 5, 5 } })
    {
        SCOPED_TRACE (c.hand);
        instrument.getControlModule().setCapo (c.hand);   // as a hand-position key moves it
        ASSERT_EQ (instrument.getControlModule().getEffectiveCapo(), c.hand);
        ASSERT_TRUE (riffer.importMidiFile ("Hand", &file));
        const auto notes = riffer.getRiff().collectNotes (true, false, {});
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0]->getMidiNote(), 50);
        EXPECT_GE (notes[0]->getProperty (notePropFret), c.lowestFret) << "played in the hand's window";
    }
}

TEST (InstanceRiffLinks, EveryRiffEditMakesTheInstrumentUnsavedUntilItIsSaved)
{
    ScopedDocumentsFolder documents;
    Vgk2AudioProcessor instrument;
    auto& list = instrument.getParameterList();
    auto& model = instrument.getRiffer().getEditModel();
    list.markAllUnmodified();
    ChangeCounter changes;
    list.addChangeListener (&changes);
    pump();
    changes.count = 0;
    ASSERT_FALSE (list.isModified());

    model.beginNewTransaction ("Add Note", true);
    ASSERT_NE (model.addNoteInRow (10, 480), nullptr);
    EXPECT_TRUE (list.isModified()) << "the riff is part of the instrument's state";
    pump();
    EXPECT_EQ (changes.count, 1) << "the preset bar hears of it";

    // A save (or a restore) clears it; an undo afterwards is a change again, although the
    // riff then equals its own file once more.
    list.markAllUnmodified();
    ASSERT_FALSE (list.isModified());
    ASSERT_TRUE (model.undo());
    EXPECT_TRUE (instrument.getRiffer().getRiff().isClean());
    EXPECT_TRUE (list.isModified());

    auto state = instrument.createStateXml();
    ASSERT_NE (state, nullptr);
    ASSERT_TRUE (instrument.restoreState (*state));
    EXPECT_FALSE (list.isModified()) << "a restored state is the saved one";
    list.removeChangeListener (&changes);
}
