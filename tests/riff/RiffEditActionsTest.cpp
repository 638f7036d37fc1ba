/*
 * Checks that edits to a riff can be performed, undone and redone without losing anything, alone,
 * merged and in a long random run. The fixture builds a riff in code and writes it out as text,
 * and a table of small builder functions makes one action per case, so two tests can compare that
 * text before and after edits, undo and redo. The tests after them build actions directly and read
 * the values planned at construction, the state after perform and undo, or the queue of rebuild
 * requests. The last two leave the generator thread running and edit beside it.
 */
#include "../riff/RiffLaneChecks.h"
#include "riff/VQGRiffer.h"
#include "riff/edits/ChordBlockActions.h"
#include "riff/edits/ControlPointActions.h"
#include "riff/edits/NoteMoveActions.h"
#include "riff/edits/NotePropertyActions.h"
#include "riff/edits/RiffWideActions.h"
#include "riff/edits/StrumBlockActions.h"
#include "riff/edits/TimingActions.h"
#include "vocabulary/SharedRandom.h"
#include "tests/support/HangLimit.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace
{
using ActionPtr = std::unique_ptr<juce::UndoableAction>;
using namespace riffEdit;

/** A riff built in code with notes on every kind of lane, strum and chord blocks and
    controller points; the generator thread is stopped so the dirty flags can be read. */
struct EditFixture : ::testing::Test
{
    // Declaration order matters: riff is a reference into riffer, so riffer must be built first,
    // and undo comes last so that the actions it owns are destroyed while the riffer still exists.
    VQGRiffer riffer { RifferLinks {} };
    VTRiff& riff = riffer.getRiff();
    juce::UndoManager undo;

    void SetUp() override
    {
        riffer.stopGeneratorThread();
        // The generator is shared, so it is reset to keep a test's random values from depending on
        // the tests run before it.
        sharedRandomGenerator().reset();
    }

    // Makes a note on one of the strings 0 to 5. With add false the note is left out of the riff,
    // which the add cases and the load case in the table need: their actions bring the note in
    // themselves.
    std::shared_ptr<VTRiffToneNote> tone (int start, int end, int string, int fret, int velocity = 100, bool add = true)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        n->endTick = end;
        n->renderMidi();
        if (add)
        {
            riff.addNote (n);
            // The velocity lane gets a raw pointer; the shared pointer held by the riff keeps the
            // note alive. Strum blocks are entered the same way.
            riff.getVelocityLane().insertElement (n.get());
        }
        return n;
    }

    StrumBlockPtr strum (int begin, int end, int type = 0, int ms = 30, int velocity = 100)
    {
        auto b = riffer.createStrumBlock (type, ms, velocity, 0, 0, 0, begin);
        b->setEndTick (end);
        riff.addStrumBlock (b);
        riff.getVelocityLane().insertElement (b.get());
        return b;
    }

    ControlPointPtr point (int lane, int tick, float value, int curve = 0)
    {
        auto p = riffer.createControlPoint (lane, tick, value, curve);
        riff.getControllerLane (lane)->insertPoint (p);
        return p;
    }

    void buildFixtureRiff()
    {
        tone (0, 480, 0, 3);
        tone (480, 960, 2, 5);
        tone (960, 1440, 3, 7);
        tone (960, 1200, 5, 0);
        auto harmonic = tone (1440, 1920, 4, 12);
        harmonic->articulation = riffLanes::naturalHarmonic;
        harmonic->renderMidi();
        auto fx = riffer.createFXNote (90, 6, 100, 200);
        fx->renderMidi();
        riff.addNote (fx);
        riff.getVelocityLane().insertElement (fx.get());
        auto legato = riffer.createLegatoNote (0, 70, 300, 400);
        legato->renderMidi();
        riff.addNote (legato);
        riff.getVelocityLane().insertElement (legato.get());
        strum (1920, 2400);
        strum (2880, 3360, 2);
        riff.addChordBlock (riffer.createChordBlock (0, 0, { 0, 1920 }));
        riff.addChordBlock (riffer.createChordBlock (1, 9, { 1920, 3840 }));
        point (0, 0, 0.0f);
        point (0, 480, 50.0f, 1);
        point (2, 100, 64.0f);
        point (2, 900, 10.0f, 1);
        riff.getVelocityLane().sortIfNeeded();
    }

    /** Everything an edit can change, as text: the 55 lanes, both tracks, two controller
        lanes and the velocity lane's order. */
    std::string snapshot()
    {
        std::ostringstream s;
        // A tone is printed twice, in its pitch lane and in its string lane, so an edit or undo
        // that updates just one of the two shows up as a difference.
        for (int lane = 0; lane < riffLanes::numLanes; ++lane)
        {
            if (riff.getLane (lane).isEmpty())
                continue;
            s << "L" << lane << ":";
            for (const auto& n : riff.getLane (lane).getNotes())
                s << " (" << n->startTick << "," << n->endTick << ",v" << n->velocity << ",p" << n->getPitchIndex()
                  << ",s" << n->getString() << ",f" << n->getProperty (notePropFret) << ",m" << n->muted
                  << ",r" << n->getProperty (notePropReleaseType) << ",rv" << n->getProperty (notePropReleaseVelocity) << ",a" << n->getProperty (notePropArticulation)
                  << ",x" << n->getProperty (notePropFxType) << ",l" << n->getProperty (notePropLegatoType) << ",k" << n->getNoteNumber() << ")";
            s << "\n";
        }
        for (const auto& b : riff.getStrumBlocks())
            s << "S (" << b->startTick << "," << b->endTick << ",t" << b->getStrumType() << ",ms" << b->getStrumTimeMs()
              << ",v" << b->velocity << ",m" << b->muted << ",a" << b->getArticulation() << ",lo" << b->getLowString()
              << ",hi" << b->getHighString() << ",c" << b->getChord().root << "/" << b->getChord().triadIndex
              << ",n" << b->getGeneratedNotes().size() << ")\n";
        for (const auto& c : riff.getChordBlocks())
            s << "C (" << c->beginTick << "," << c->endTick << ",r" << c->chord.root << ",t" << c->chord.triadIndex << ")\n";
        // These are the two controller lanes that the fixture fills and the table's cases edit. A
        // new case on another lane would leave the text unchanged and fail the check that
        // something changed.
        for (int lane : { 0, 2 })
        {
            s << "P" << lane << ":";
            // The tick of the next point is printed too, -1 for the last, so that a wrong link is
            // caught even when the points themselves are in order.
            for (const auto& p : riff.getControllerLane (lane)->getPoints())
                s << " (" << p->tick << "," << p->value << ",c" << p->curveType << ",a" << p->curvePointTickProp << "/"
                  << p->curvePointValueProp << ",n" << (p->next != nullptr ? p->next->tick : -1) << ")";
            s << "\n";
        }
        auto& velocityLane = riff.getVelocityLane();
        velocityLane.sortIfNeeded();
        s << "V:";
        for (auto* e : velocityLane.getElements())
            s << " " << e->startTick << "/" << e->velocity;
        return s.str();
    }

    // release() hands the action to the undo manager, which owns and deletes it from then on. With
    // newTransaction false the action joins the current transaction, where it may merge with the
    // action before it; the merge tests depend on this. A null action makes the result false.
    bool perform (ActionPtr action, const juce::String& name = "edit", bool newTransaction = true)
    {
        if (newTransaction)
            undo.beginNewTransaction (name);
        return undo.perform (action.release());
    }

    /** The first note of a lane; for an emptied string lane the first note of the next
        string lane that has one (a long random run empties lanes). */
    RiffNotePtr noteIn (int lane)
    {
        // A string lane is searched upwards with wrap-around: from lane 53 the order is 53, 54,
        // 49, 50, 51, 52. For a lane below the strings the same lane is tested six times, so an
        // empty one ends in nullptr.
        for (int k = 0; k < 6; ++k)
        {
            const int l = lane < riffLanes::firstStringLane ? lane : riffLanes::firstStringLane + (lane - riffLanes::firstStringLane + k) % 6;
            if (! riff.getLane (l).isEmpty())
                return riff.getLane (l).getNotes().front();
        }
        return nullptr;
    }
    StrumBlockPtr blockAt (int index) { return riff.getStrumBlocks()[(size_t) index]; }
    ChordBlockPtr chordAt (int index) { return riff.getChordBlocks()[(size_t) index]; }
    std::vector<ControlPointPtr> pointsOf (int lane) { return riff.getControllerLane (lane)->getPoints(); }

    // Empties the queue and returns its (kind, id) pairs in the order taken. Tests also call it
    // just to throw away the requests left by their own setup.
    std::vector<std::pair<int, int>> drainDirty()
    {
        std::vector<std::pair<int, int>> items;
        int kind = 0, id = 0;
        while (riffer.takeDirtyItem (kind, id))
            items.emplace_back (kind, id);
        return items;
    }
};

using Builder = std::function<ActionPtr (EditFixture&)>;
// The name is more than a label: the seeded run picks out cases by it, by the word riff and by the
// beginnings strum, chord and point. A new case must be named so that those filters still fit what
// its builder needs.
struct RoundTripCase { const char* name; Builder build; };

// Builders take their notes, blocks and points from the fixture when called, not when the table is
// made, as the riff changes between cases. In the note rows the template number picks the
// property; property 5 also takes a flag, true for the start edge and false for the end edge.
// Lanes 49 to 54 are strings 0 to 5, so noteIn (51) begins its search on string 2.
const RoundTripCase roundTripCases[] = {
    { "mute", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<0>> (f.riffer, f.noteIn (49), true); } },
    { "pitch", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<1>> (f.riffer, f.noteIn (49), 20); } },
    { "velocity", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<4>> (f.riffer, f.noteIn (49), 12); } },
    { "start edge", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<5>> (f.riffer, f.noteIn (51), 700, true); } },
    { "end edge", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<5>> (f.riffer, f.noteIn (51), 2000, false); } },
    { "fx type", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<6>> (f.riffer, f.noteIn (riffLanes::fxLane), 9); } },
    { "legato type", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<7>> (f.riffer, f.noteIn (riffLanes::legatoLane), 2); } },
    { "fret", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<8>> (f.riffer, f.noteIn (52), 9); } },
    { "release velocity", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<9>> (f.riffer, f.noteIn (52), 33); } },
    { "release type", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<10>> (f.riffer, f.noteIn (49), 1); } },
    { "articulation", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NotePropertyChangeAction<11>> (f.riffer, f.noteIn (52), 3); } },
    { "group velocity", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupNotesPropertyChangeAction<4>> (f.riffer, std::vector<RiffNotePtr> { f.noteIn (49), f.noteIn (51) }, 9, true); } },
    { "group edges", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupNotesPropertyChangeAction<5>> (f.riffer, std::vector<RiffNotePtr> { f.noteIn (49), f.noteIn (51) }, 60, true); } },
    { "velocity line", [] (EditFixture& f) -> ActionPtr { return GroupElementsVelocityChangeAction::fromVelocityLine (f.riffer, f.riff.getVelocityLane().getElements(), 0.0f, 3000.0f, 10, 120, true); } },
    { "add", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NoteAddAction> (f.riffer, f.tone (100, 300, 1, 4, 90, false)); } },
    { "delete", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NoteDelAction> (f.riffer, f.noteIn (54)); } },
    { "move", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NoteMoveXAction> (f.riffer, f.noteIn (49), 1000); } },
    { "group add", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupNoteAddAction> (f.riffer, std::vector<RiffNotePtr> { f.tone (5, 50, 1, 1, 90, false), f.tone (60, 90, 2, 2, 90, false) }); } },
    { "group humanize", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupNotesMoveXAction> (f.riffer, std::vector<RiffNotePtr> { f.noteIn (49), f.noteIn (51), f.noteIn (riffLanes::fxLane) }, 200, true); } },
    { "group pitch", [] (EditFixture& f) -> ActionPtr { return GroupPitchNotesMoveAction::fromSemitones (f.riffer, std::vector<RiffNotePtr> { f.noteIn (49), f.noteIn (53), f.noteIn (riffLanes::legatoLane) }, 5, 240); } },
    { "group pitch strings", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupPitchNotesMoveAction> (f.riffer, std::vector<RiffNotePtr> { f.noteIn (49), f.noteIn (53) }, std::vector<int> { 0, 4 }, -2, -100); } },
    { "group strings", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupStringNotesMoveAction> (f.riffer, std::vector<RiffNotePtr> { f.noteIn (49), f.noteIn (51), f.noteIn (52) }, 1, 120); } },
    { "force string", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupStringNotesForceChangeStringAndFret> (f.riffer, std::vector<RiffNotePtr> { f.noteIn (51) }, std::vector<int> { 4 }, std::vector<int> { 3 }); } },
    { "new riff", [] (EditFixture& f) -> ActionPtr { return std::make_unique<NewRiffAction> (f.riffer, nullptr); } },
    { "clear riff", [] (EditFixture& f) -> ActionPtr { return std::make_unique<ClearRiffAction> (f.riffer); } },
    { "load riff", [] (EditFixture& f) -> ActionPtr { VTRiff other; other.addNote (f.tone (7, 77, 1, 1, 90, false)); return std::make_unique<LoadRiffAction> (f.riffer, std::move (other)); } },
    { "strum delete", [] (EditFixture& f) -> ActionPtr { return std::make_unique<StrumBlockAddOrDeleteAction> (f.riffer, f.blockAt (0), false); } },
    { "strum group delete", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupStrumBlocksAddOrDeleteAction> (f.riffer, f.riff.getStrumBlocks(), false); } },
    { "strum move", [] (EditFixture& f) -> ActionPtr { return std::make_unique<StrumBlockMoveAction> (f.riffer, f.blockAt (0), 1500); } },
    { "strum group humanize", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupStrumBlocksMoveChangeAction> (f.riffer, f.riff.getStrumBlocks(), 300, true); } },
    { "strum stretch", [] (EditFixture& f) -> ActionPtr { return GroupStrumBlocksMoveXAction::create (f.riffer, f.riff.getStrumBlocks(), 3, 2); } },
    { "strum time", [] (EditFixture& f) -> ActionPtr { return std::make_unique<StrumBlockPropertyChangeAction> (f.riffer, f.blockAt (0), strumPropStrumTime, 900); } },
    { "strum type", [] (EditFixture& f) -> ActionPtr { return std::make_unique<StrumBlockPropertyChangeAction> (f.riffer, f.blockAt (0), strumPropStrumType, 3); } },
    { "strum low string", [] (EditFixture& f) -> ActionPtr { return std::make_unique<StrumBlockPropertyChangeAction> (f.riffer, f.blockAt (0), strumPropLowString, 2); } },
    { "strum mute", [] (EditFixture& f) -> ActionPtr { return std::make_unique<StrumBlockPropertyChangeAction> (f.riffer, f.blockAt (0), strumPropMuted, 1); } },
    { "strum group begin", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupStrumBlocksValueTypePropertyChangeAction> (f.riffer, f.riff.getStrumBlocks(), strumPropStart, 1000, false); } },
    { "strum group type", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupStrumBlocksEnumTypePropertyChangeAction> (f.riffer, f.riff.getStrumBlocks(), strumPropStrumType, 1); } },
    { "strum chord", [] (EditFixture& f) -> ActionPtr { GuitarChord c; c.setAll (2, 1, 1, -1); return std::make_unique<StrumBlockChordChangeAction> (f.riffer, f.blockAt (0), c, 0, 5); } },
    { "chord delete", [] (EditFixture& f) -> ActionPtr { return std::make_unique<GroupChordBlockAddOrDeleteAction> (f.riffer, f.riff.getChordBlocks()); } },
    { "chord move", [] (EditFixture& f) -> ActionPtr { return std::make_unique<ChordBlockMoveAction> (f.riffer, f.chordAt (0), 4000); } },
    { "chord stretch", [] (EditFixture& f) -> ActionPtr { return GroupChordBlockMoveAction::create (f.riffer, f.riff.getChordBlocks(), 1, 2); } },
    { "chord begin", [] (EditFixture& f) -> ActionPtr { return std::make_unique<ChordBlockPropertyChangeAction> (f.riffer, f.chordAt (0), chordPropBegin, 2500); } },
    { "chord update", [] (EditFixture& f) -> ActionPtr { GuitarChord c; c.setAll (7, 2, 1, -1); return std::make_unique<ChordUpdateAction> (f.riffer, f.chordAt (1), c); } },
    { "point delete", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCPointsDelAction> (f.riffer, 2, f.pointsOf (2)); } },
    { "point move", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCPointMoveAction> (f.riffer, 0, f.pointsOf (0)[1], PointPosition { 300, -20.0f }); } },
    { "anchor", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCAnchorPointMoveAction> (f.riffer, 0, f.pointsOf (0)[0], PointPosition { 100, 40.0f }); } },
    { "point ticks", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCPointsTickChangeAction> (f.riffer, 2, std::vector<ControlPointPtr> { f.pointsOf (2)[1] }, -850); } },
    { "point values", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCPointsValueChangeAction> (f.riffer, 2, f.pointsOf (2), 70.0f); } },
    { "point reset", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCPointsValueResetAction> (f.riffer, 0, f.pointsOf (0)); } },
    { "curve type", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCPointsCurveChangeAction> (f.riffer, 2, f.pointsOf (2), 1); } },
    { "curve add", [] (EditFixture& f) -> ActionPtr { return makeControlPointAction<CCCurveAddAction> (f.riffer, 2, 1, 0, std::vector<PointPosition> { { 200, 1.0f }, { 300, 2.0f }, { 400, 3.0f } }); } },
};

TEST_F (EditFixture, EveryActionRedoesAndUndoesToTheSameState)
{
    for (const auto& c : roundTripCases)
    {
        // Cases must not see each other's changes: notes, controller points and the undo history
        // are emptied before the riff is built anew.
        riff.clear();
        for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
            riff.getControllerLane (lane)->clearPoints();
        undo.clearUndoHistory();
        buildFixtureRiff();

        const auto original = snapshot();
        ASSERT_TRUE (perform (c.build (*this))) << c.name;
        const auto changed = snapshot();
        // Without this an action that does nothing would pass the undo and redo checks below.
        EXPECT_NE (changed, original) << c.name;
        ASSERT_TRUE (undo.undo()) << c.name;
        EXPECT_EQ (snapshot(), original) << c.name;
        ASSERT_TRUE (undo.redo()) << c.name;
        EXPECT_EQ (snapshot(), changed) << c.name;
    }
}

TEST_F (EditFixture, ASeededRunOfTransactionsUndoesAndRedoesWhole)
{
    buildFixtureRiff();
    const auto original = snapshot();
    juce::Random random (1234);
    int performed = 0;
    for (int step = 0; step < 120; ++step)
    {
        const auto& c = roundTripCases[random.nextInt ((int) std::size (roundTripCases))];
        const juce::String name (c.name);
        // Skipped here are the cases that exchange or empty the whole riff, those whose builder
        // would index a block or point that earlier steps removed, and four more by their full
        // name. Two chord blocks are needed because "chord update" takes chordAt (1), and two
        // points because "point ticks" takes the second point of lane 2.
        if (name.contains ("riff") || (name.startsWith ("strum") && riff.getStrumBlocks().empty())
            || (name.startsWith ("chord") && riff.getChordBlocks().size() < 2)
            || (name.startsWith ("point") && (pointsOf (2).size() < 2 || pointsOf (0).size() < 2))
            || name == "anchor" || name == "point move" || name == "point reset" || name == "curve type")
            continue;
        if (noteIn (49) == nullptr || noteIn (riffLanes::fxLane) == nullptr || noteIn (riffLanes::legatoLane) == nullptr)
            continue;
        // A random false leaves the transaction open, so an action may merge with the one before
        // or share its undo step. The count grows only when the action reports success.
        performed += perform (c.build (*this), name, random.nextBool()) ? 1 : 0;
    }
    EXPECT_GT (performed, 50);
    const auto final = snapshot();
    while (undo.canUndo())
        undo.undo();
    EXPECT_EQ (snapshot(), original);
    while (undo.canRedo())
        undo.redo();
    EXPECT_EQ (snapshot(), final);
}

//==============================================================================
TEST_F (EditFixture, MergedEditsUndoInOneStepAndMergingBuildsANewAction)
{
    auto n = tone (0, 480, 2, 3);
    // The three edits share one transaction and merge into one action from fret 3 to fret 9. One
    // undo therefore gives 3 back, not 7.
    for (int fret : { 5, 7, 9 })
        perform (std::make_unique<NotePropertyChangeAction<8>> (riffer, n, fret), "Fret", false);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (n->getProperty (notePropFret), 9);
    undo.undo();
    EXPECT_EQ (n->getProperty (notePropFret), 3);
    // Open string 2 is MIDI 50, and the pitch index counts from 38: 50 + 3 - 38 = 15. This shows
    // that undo restores the pitch along with the fret.
    EXPECT_EQ (n->getPitchIndex(), 50 + 3 - 38);

    // Merging answers a new object: the later action is deleted by the undo manager.
    NotePropertyChangeAction<4> first (riffer, n, 10), second (riffer, n, 20);
    std::unique_ptr<juce::UndoableAction> merged (first.createCoalescedAction (&second));
    ASSERT_NE (merged, nullptr);
    EXPECT_NE (merged.get(), &second);
    EXPECT_EQ (dynamic_cast<NotePropertyChangeAction<4>&> (*merged).oldValue, 100);
    EXPECT_EQ (dynamic_cast<NotePropertyChangeAction<4>&> (*merged).newValue, 20);

    undo.beginNewTransaction ("two");
    perform (std::make_unique<NotePropertyChangeAction<4>> (riffer, n, 50), "", false);
    perform (std::make_unique<NotePropertyChangeAction<1>> (riffer, n, 20), "", false);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 2);

    // Both edits are of property 5, but one moves the start and the other the end; merging them
    // would lose one of the two ticks.
    undo.beginNewTransaction ("edges");
    perform (std::make_unique<NotePropertyChangeAction<5>> (riffer, n, 10, true), "", false);
    perform (std::make_unique<NotePropertyChangeAction<5>> (riffer, n, 700, false), "", false);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 2);

    // Tempo changes merge as well: the single undo returns to 120, the tempo before the first of
    // the three.
    undo.beginNewTransaction ("tempo");
    for (float bpm : { 100.0f, 90.0f, 80.0f })
        perform (std::make_unique<ChangeRifferTempoAction> (riffer, bpm, [this] (float t) { riffer.setTempo (t, true); }), "", false);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
    undo.undo();
    EXPECT_FLOAT_EQ (riffer.getRiffTempo(), 120.0f);
}

TEST_F (EditFixture, ReleaseTypesStretchOrCutAtTheNextNoteOnTheString)
{
    struct Case { int end, type, expectedEnd; };
    const Case cases[] = {
        { 500, 1, 1020 },    // ends 500 before the next note: next start + 20
        { 1005, 1, 1005 },   // already overlaps by 5
        { 1030, 0, 1000 },   // type 0 cuts a 30-tick overlap
        { 900, 0, 900 },
    };
    for (const auto& c : cases)
    {
        riff.clear();
        auto n = tone (0, c.end, 1, 2);
        tone (1000, 1400, 1, 5);
        n->releaseType = c.type == 0 ? 1 : 0;
        NotePropertyChangeAction<10> action (riffer, n, c.type);
        action.perform();
        EXPECT_EQ (n->endTick, c.expectedEnd) << c.end;
        // The end tick is not the edited property, but the action may have moved it, so undo must
        // bring it back as well.
        action.undo();
        EXPECT_EQ (n->endTick, c.end);
    }
    // With no later note on the string there is nothing to stretch to, and the end stays at 300.
    riff.clear();
    auto last = tone (0, 300, 1, 2);
    NotePropertyChangeAction<10> alone (riffer, last, 1);
    alone.perform();
    EXPECT_EQ (last->endTick, 300);
}

TEST_F (EditFixture, VelocitiesHumanizeWithinRangeAndSnapOnALine)
{
    auto silent = tone (0, 100, 0, 0, 0);
    auto loud = tone (200, 300, 0, 2, 125);
    // An amount of 0 shows the limits alone: the silent note is lifted from 0 to 1 and 125 stays.
    // Without humanizing, adding 10 gives 0 + 10 = 10 and 125 + 10 = 135, held at 127.
    GroupNotesPropertyChangeAction<4> humanize (riffer, { silent, loud }, 0, true);
    EXPECT_EQ (humanize.newValues, (std::vector<int> { 1, 125 }));
    GroupNotesPropertyChangeAction<4> plus (riffer, { silent, loud }, 10, false);
    EXPECT_EQ (plus.newValues, (std::vector<int> { 10, 127 }));

    // Snapping does not go to the nearest value: 125 lies 2 below 127 and still goes to 100, while
    // 126 goes to 127.
    EXPECT_EQ (snapVelocity (125), 100);
    EXPECT_EQ (snapVelocity (126), 127);
    EXPECT_EQ (snapVelocity (0), 0);
    std::vector<VTRiffElementBase*> elements { silent.get(), loud.get() };
    // Both ends of this line have x = 50, so it has no slope to work with; its first velocity, 40,
    // goes to both notes. The line after it runs from 0 at tick 0 to 127 at tick 200, exactly
    // where the two notes start.
    auto vertical = GroupElementsVelocityChangeAction::fromVelocityLine (riffer, elements, 50.0f, 50.0f, 40, 90, false);
    EXPECT_EQ (vertical->newNoteVelocities, (std::vector<int> { 40, 40 }));
    auto line = GroupElementsVelocityChangeAction::fromVelocityLine (riffer, elements, 0.0f, 200.0f, 0, 127, true);
    EXPECT_EQ (line->newNoteVelocities, (std::vector<int> { 0, 127 }));
}

TEST_F (EditFixture, TimeMovesStretchAndHumanizeInsideTheRiff)
{
    auto a = tone (480, 960, 0, 0);
    auto b = tone (100, 200, 1, 0);
    auto stretch = GroupNotesMoveXAction::fromStretch (riffer, { a, b }, 3, 2);
    EXPECT_EQ (stretch->newPairs, (std::vector<std::pair<int, int>> { { 720, 1440 }, { 150, 300 } }));
    // Fractions are cut off: 100 * 2 / 3 = 66.7 gives 66 and 200 * 2 / 3 = 133.3 gives 133. A
    // divisor of 0 yields no action at all.
    auto third = GroupNotesMoveXAction::fromStretch (riffer, { b }, 2, 3);
    EXPECT_EQ (third->newPairs.front(), std::make_pair (66, 133));
    EXPECT_EQ (GroupNotesMoveXAction::fromStretch (riffer, { b }, 2, 0), nullptr);

    const int length = riffer.getLengthTicks();
    auto late = tone (length - 10, length + 50, 2, 0);
    GroupNotesMoveXAction none (riffer, { late }, 0, true);
    EXPECT_EQ (none.newPairs.front(), std::make_pair (length - 10, length - 1));
    GroupNotesMoveXAction wild (riffer, { a, b, late }, 5000, true);
    // A range of 5000 ticks can throw the notes far past both ends, so the checks are on the
    // limits and not on exact ticks: a start stays within the riff and a note keeps at least one
    // tick of length.
    for (const auto& [s, e] : wild.newPairs)
    {
        EXPECT_GE (s, 0);
        EXPECT_LE (s, length - 1);
        EXPECT_GT (e, s);
    }
}

TEST_F (EditFixture, GroupMovesLeaveEveryLaneSortedWithTheOverlapsARebuildGives)
{
    // Group edits sort each lane once at their end: the lanes must come out as if every note
    // had been moved one by one (key order, the same overlap set).
    std::vector<RiffNotePtr> notes;
    // 37 and 2000 share no factor, so the 300 starts all differ, but they wrap around and arrive
    // out of order. Successive notes on one string start 148 ticks apart and last 60 to 220, so
    // many of them overlap.
    for (int i = 0; i < 300; ++i)
        notes.push_back (tone ((i * 37) % 2000, (i * 37) % 2000 + 60 + (i % 5) * 40, 1 + i % 4, i % 12));
    const std::vector<RiffNotePtr> moved (notes.begin(), notes.begin() + 200);

    auto checkLanes = [this] (const char* step) { expectLanesInOrderWithRebuiltOverlaps (riff, step); };

    std::vector<ActionPtr> actions;
    actions.push_back (std::make_unique<GroupNotesMoveXAction> (riffer, moved, 333, false));
    actions.push_back (GroupPitchNotesMoveAction::fromSemitones (riffer, moved, 2, -100));
    actions.push_back (std::make_unique<GroupStringNotesMoveAction> (riffer, moved, 1, 45));
    for (auto& action : actions)
    {
        ASSERT_NE (action, nullptr);
        action->perform();
        checkLanes ("perform");
    }
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    {
        (*it)->undo();
        checkLanes ("undo");
    }
}

TEST_F (EditFixture, StringMovesKeepThePitchOrItsClassInStandardTuning)
{
    struct Case { int string, fret, delta, newString, newFret; };
    // In the first case string 3 is open at 55 and string 4 at 59: 55 + 7 = 62 = 59 + 3. In the
    // second 57 - 59 = -2, and 12 more is 10. In the third 84 - 59 = 25 lies above fret 20, so 12
    // is taken off to give 13.
    const Case cases[] = {
        { 3, 7, 1, 4, 3 },      // MIDI 62 stays 62
        { 3, 2, 1, 4, 10 },     // fret -2 is not playable: an octave up
        { 5, 20, -1, 4, 13 },   // the highest fret of its pitch class within 20
        { 5, 3, 4, 5, 3 },      // stops at the top string
    };
    for (const auto& c : cases)
    {
        riff.clear();
        auto n = tone (0, 100, c.string, c.fret);
        GroupStringNotesMoveAction action (riffer, { n }, c.delta, 0);
        action.perform();
        EXPECT_EQ (n->getString(), c.newString) << c.string << "/" << c.fret;
        EXPECT_EQ (n->getProperty (notePropFret), c.newFret);
        EXPECT_EQ (n->getMidiNote(), riffer.getOpenStringPitch (c.newString) + c.newFret);
        EXPECT_FALSE (riff.getLane (riffLanes::firstStringLane + c.newString).isEmpty());
        EXPECT_FALSE (riff.getLane (n->getPitchIndex()).isEmpty());
    }
}

TEST_F (EditFixture, HarmonicsRepitchOnTheirTablesAndForcedStringsRespectThem)
{
    auto h = tone (0, 100, 3, 12);
    h->articulation = riffLanes::naturalHarmonic;
    std::vector<int> strings { -1 };
    GroupPitchNotesMoveAction high (riffer, { h }, strings, 30, 0);   // pitch index beyond 34
    EXPECT_EQ (high.newStrings.front(), 0);
    GroupPitchNotesMoveAction table (riffer, { h }, strings, 24 - h->getPitchIndex(), 0);
    EXPECT_EQ (table.newStrings.front(), harmonicString (24));

    const int p = h->getPitchIndex();
    // Picks a string that is neither of the two the harmonic may use: the one after its main
    // string or, when that is the alternative, the next. With main string 2 and alternative 3 it
    // takes 4; the remainder by 6 wraps past string 5.
    GroupStringNotesForceChangeStringAndFret refused (riffer, { h }, { (harmonicString (p) + 1) % 6 == harmonicAltString (p) ? (harmonicString (p) + 2) % 6 : (harmonicString (p) + 1) % 6 }, { 0 });
    EXPECT_FALSE (refused.hasChanges);
    GroupStringNotesForceChangeStringAndFret taken (riffer, { h }, { harmonicString (p) }, { -1 });
    EXPECT_TRUE (taken.hasChanges);
    EXPECT_EQ (taken.newFrets.front(), 12);
}

//==============================================================================
TEST_F (EditFixture, StrumLengthFloorsAndTimingRefits)
{
    // The numbers come to the strum time in ticks plus 10, with 480 ticks per quarter note at
    // denominator 4. At 120 bpm 100 ms is 96 ticks, so 106. At 90 bpm 250 ms is 180 ticks, halved
    // to 90 for a denominator of 8, so 100.
    EXPECT_EQ (minStrumLength (100, 120.0f, 4), 106);
    EXPECT_EQ (minStrumLength (250, 90.0f, 8), 100);
    EXPECT_EQ (minStrumLength (100, 120.0f, 0), 106);   // a denominator of 0 counts as 4
    EXPECT_EQ (minStrumLength (100, 120.0f, -8), 106);

    auto block = strum (0, 50, 0, 30);
    StrumBlockPropertyChangeAction time (riffer, block, strumPropStrumTime, 100);
    time.perform();
    EXPECT_EQ (block->endTick, 106);
    time.undo();
    EXPECT_EQ (block->endTick, 50);
    EXPECT_EQ (block->getStrumTimeMs(), 30);

    StrumBlockPropertyChangeAction(riffer, block, strumPropStrumTime, 100).perform();
    block->setEndTick (150);
    // Twice the tempo doubles the ticks in 100 ms: 192 + 10 = 202, more than the 150 the block
    // has, so it must grow.
    ChangeRifferTempoAction faster (riffer, 240.0f, [this] (float t) { riffer.setTempo (t, true); });
    // Requests from the setup are dropped first, so that the first one read afterwards is the
    // tempo change's own. With a block to refit it is a full rebuild.
    drainDirty();
    faster.perform();
    EXPECT_EQ (block->endTick, 202);
    EXPECT_EQ (drainDirty().front().first, (int) riffDirtyFull);
    faster.undo();
    EXPECT_EQ (block->endTick, 150);

    ChangeRifferTimeSignatureAction sixEight (riffer, 6, 8, [this] (int n, int d) { riffer.setTimeSignature (n, d, true); });
    EXPECT_EQ (sixEight.refit.newEnds.front(), 150);   // the floor drops to 58: nothing grows
}

TEST_F (EditFixture, TimingWithoutStrumBlocksRebuildsOnlyItsPart)
{
    HostTransportInfo host { 100.0, 4 };
    const std::pair<std::function<ActionPtr()>, int> cases[] = {
        { [&] { return std::make_unique<ChangeRifferTempoAction> (riffer, 100.0f, [] (float) {}); }, riffDirtyTempo },
        { [&] { return std::make_unique<ChangeRifferTimeSignatureAction> (riffer, 3, 4, [] (int, int) {}); }, riffDirtyTimeSignature },
        { [&] { return std::make_unique<ChangeRifferSyncStateAction> (riffer, true, [] (bool) {}, host); }, riffDirtySync },
    };
    for (const auto& [make, kind] : cases)
    {
        drainDirty();
        make()->perform();
        // One request and no more: with no strum block to refit, the full rebuild of the test
        // above is not needed. The id is -1 because the request belongs to no single element.
        EXPECT_EQ (drainDirty(), (std::vector<std::pair<int, int>> { { kind, -1 } }));
    }
}

TEST_F (EditFixture, GroupStrumPropertiesKeepOnlyBlocksTheyChange)
{
    auto a = strum (0, 200, 0, 30, 100);
    auto b = strum (480, 700, 0, 60, 120);
    auto c = strum (960, 1200, 0, 30, 127);
    auto mute = strum (1440, 1600, 2, 30, 90);
    // 100 + 20 = 120, 120 + 20 = 140 is held at 127, and c is already at 127. A block whose value
    // would stay the same is left out of the action, so blocks and values remain paired by index.
    GroupStrumBlocksValueTypePropertyChangeAction velocity (riffer, { a, b, c }, strumPropVelocity, 20, false);
    EXPECT_EQ (velocity.strumBlocks, (std::vector<StrumBlockPtr> { a, b }));
    EXPECT_EQ (velocity.newValues, (std::vector<int> { 120, 127 }));

    // The 60 ms is b's own time, b standing first in the list, with a change of 0 added.
    GroupStrumBlocksValueTypePropertyChangeAction time (riffer, { b, a, c, mute }, strumPropStrumTime, 0, false);
    EXPECT_EQ (time.strumBlocks, (std::vector<StrumBlockPtr> { a, c }));   // b already has it; mute strums skip
    EXPECT_EQ (time.newValues, (std::vector<int> { 60, 60 }));

    GroupStrumBlocksEnumTypePropertyChangeAction same (riffer, { a, b }, strumPropStrumType, 0);
    EXPECT_TRUE (same.strumBlocks.empty());
    EXPECT_TRUE (same.affectedRange.isEmpty());

    // Four steps of 10 ticks merge into one action of 40. One undo puts both blocks back at their
    // first positions.
    undo.beginNewTransaction ("drag");
    for (int step = 0; step < 4; ++step)
        perform (std::make_unique<GroupStrumBlocksMoveChangeAction> (riffer, std::vector<StrumBlockPtr> { a, b }, 10, false), "", false);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (a->startTick, 40);
    undo.undo();
    EXPECT_EQ (a->startTick, 0);
    EXPECT_EQ (b->startTick, 480);

    auto stretched = GroupStrumBlocksMoveXAction::create (riffer, { b }, 3, 2);
    b->setStartAndEnd (960, 1440);
    auto stretch = GroupStrumBlocksMoveXAction::create (riffer, { b }, 3, 2);
    stretch->perform();
    EXPECT_EQ (std::make_pair (b->startTick, b->endTick), std::make_pair (1440, 2160));
    stretch->undo();
    EXPECT_EQ (std::make_pair (b->startTick, b->endTick), std::make_pair (960, 1440));
    EXPECT_EQ (GroupStrumBlocksMoveXAction::create (riffer, { b }, 3, 0), nullptr);
}

TEST_F (EditFixture, NarrowingAStrumReindexesEveryStringItLeft)
{
    GuitarChord allSix;
    allSix.setAll (4, 0, 0, -1);   // E major: all six strings
    auto block = strum (0, 480);
    block->setChord (allSix);
    block->refresh();
    ASSERT_EQ (block->getGeneratedNotes().size(), 6u);

    StrumBlockRows rows;
    // The block is added both before and after its range shrinks to strings 1 to 4. Only the first
    // call can supply strings 0 and 5, which the block no longer covers afterwards.
    rows.add (*block);
    block->setStringRange (1, 4, true);
    rows.add (*block);
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE (rows.contains (riffLanes::firstStringLane + s)) << s;

    auto empty = strum (960, 1200);
    GuitarChord none;
    // A fret of -1 leaves a string silent, so this strum generates no notes. There is then no note
    // to tell which strings it concerns, and all six rows are taken.
    none.frets.fill (-1);
    empty->setChord (none);
    empty->refresh();
    StrumBlockRows all;
    all.add (*empty);
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE (all.contains (riffLanes::firstStringLane + s));
}

//==============================================================================
TEST_F (EditFixture, PointShiftsRelocatePastNeighboursAndStaySorted)
{
    point (2, 100, 1.0f);
    auto p300 = point (2, 300, 2.0f);
    auto p400 = point (2, 400, 3.0f);
    // 300 - 250 = 50 passes the point at 100, while 400 - 250 = 150 stops short of it; the points
    // change order, so their next and prev links must change too.
    CCPointsTickChangeAction shift (riffer, 2, { p300, p400 }, -250);
    shift.perform();
    std::vector<int> ticks;
    for (const auto& p : pointsOf (2))
        ticks.push_back (p->tick);
    EXPECT_EQ (ticks, (std::vector<int> { 50, 100, 150 }));
    EXPECT_EQ (pointsOf (2)[0].get(), p300.get());
    EXPECT_EQ (p300->next->tick, 100);
    EXPECT_EQ (p400->prev->tick, 100);
    shift.undo();
    EXPECT_EQ (pointsOf (2)[2].get(), p400.get());

    // Onto an occupied tick: later lands before the point there, earlier after it.
    auto lone = point (3, 0, 1.0f);
    auto mid = point (3, 500, 2.0f);
    auto end = point (3, 900, 3.0f);
    // A point moved onto an occupied tick stays on the side it came from: 0 + 500 stops in front
    // of mid, and 900 - 400 = 500 ends up behind it.
    CCPointsTickChangeAction (riffer, 3, { lone }, 500).perform();
    EXPECT_EQ (pointsOf (3)[0].get(), lone.get());
    CCPointsTickChangeAction (riffer, 3, { end }, -400).perform();
    EXPECT_EQ (pointsOf (3)[2].get(), end.get());
}

TEST_F (EditFixture, PointValuesClampResetAndCurveTypesComeBackPerPoint)
{
    auto high = point (2, 0, 120.0f);
    auto low = point (2, 100, 50.0f);
    // The limits depend on the lane: here 120 + 10 = 130 is held at 127, while on lane 0 below,
    // -95 - 10 = -105 is held at -100.
    CCPointsValueChangeAction (riffer, 2, { high, low }, 10.0f).perform();
    EXPECT_EQ (high->value, 127.0f);
    EXPECT_EQ (low->value, 60.0f);
    auto bend = point (0, 0, -95.0f);
    CCPointsValueChangeAction (riffer, 0, { bend }, -10.0f).perform();
    EXPECT_EQ (bend->value, -100.0f);

    auto zero = point (4, 0, 0.0f);
    auto mid = point (4, 10, 64.0f, 1);
    CCPointsValueResetAction reset (riffer, 4, { zero, mid });
    EXPECT_EQ (reset.points, (std::vector<ControlPointPtr> { mid }));

    // The points had different curve types, 0 and 1, so undo has to put back one type per point
    // rather than one for the group.
    CCPointsCurveChangeAction curve (riffer, 4, { zero, mid }, 1);
    curve.perform();
    curve.undo();
    EXPECT_EQ (zero->curveType, 0);
    EXPECT_EQ (mid->curveType, 1);

    // Lane numbers outside the existing range give no action. A divisor of 0 does the same for a
    // stretch.
    EXPECT_EQ (makeControlPointAction<CCPointsValueResetAction> (riffer, 129, std::vector<ControlPointPtr>()), nullptr);
    EXPECT_EQ (makeControlPointAction<CCPointsValueResetAction> (riffer, -2, std::vector<ControlPointPtr>()), nullptr);
    EXPECT_EQ (CCPointsTickChangeAction::createStretch (riffer, 2, { high }, 1, 0), nullptr);
}

TEST_F (EditFixture, AnchorsOfDegenerateSegmentsAndLastPointsAreCentred)
{
    auto a = point (2, 100, 10.0f, 0);
    auto b = point (2, 100, 10.0f, 0);   // same tick, same value
    // From a to b there is neither width nor height, so a place between them cannot be expressed
    // as a fraction of the segment; the anchor falls back to the middle.
    CCAnchorPointMoveAction flat (riffer, 2, a, { 100, 10.0f });
    EXPECT_EQ (flat.newAnchor, std::make_pair (0.5f, 0.5f));
    // b is the last point and has no segment after it, so the position asked for has no effect and
    // the anchor is centred. Performing the action still turns the curve type from 0 to 1.
    CCAnchorPointMoveAction last (riffer, 2, b, { 500, 99.0f });
    last.perform();
    EXPECT_EQ (last.newAnchor, std::make_pair (0.5f, 0.5f));
    EXPECT_EQ (b->curveType, 1);
}

TEST_F (EditFixture, LaneRequestsQueueOnceAndNeverDuringAFullRebuild)
{
    auto p = point (2, 0, 1.0f);
    drainDirty();
    CCPointMoveAction (riffer, 2, p, { 10, 2.0f }).perform();
    CCPointMoveAction (riffer, 2, p, { 20, 3.0f }).perform();
    EXPECT_EQ (drainDirty(), (std::vector<std::pair<int, int>> { { riffDirtyLane, 2 } }));

    // A full rebuild covers the lanes too, so the lane request that follows it adds nothing to the
    // queue.
    riffer.markDirty (riffElementNone);
    CCPointMoveAction (riffer, 2, p, { 30, 3.0f }).perform();
    EXPECT_EQ (drainDirty(), (std::vector<std::pair<int, int>> { { riffDirtyFull, -1 } }));

    CCCurveAddAction curve (riffer, 5, 1, 0, { { 480, 1.0f }, { 700, 5.0f }, { 960, 9.0f } });
    // Put in after the action is built and before it runs, so the lane then holds four points:
    // this one and the three of the curve.
    point (5, 600, 1.0f);
    curve.perform();
    EXPECT_EQ (pointsOf (5).size(), 4u);
    curve.undo();
    EXPECT_TRUE (pointsOf (5).empty());   // every point from 480 to 960
}

//==============================================================================
TEST_F (EditFixture, RiffWideActionsReportTheirRangesAndRestore)
{
    riffer.setNumMeasures (8);
    // At 1920 ticks a measure, 8 measures would end at 15360, but the range still runs to 30720,
    // which is 16 measures; 32 measures give the full 61440.
    EXPECT_EQ (NewRiffAction (riffer, nullptr).affectedRange.end, 30720);
    riffer.setNumMeasures (32);
    EXPECT_EQ (NewRiffAction (riffer, nullptr).affectedRange.end, 61440);

    buildFixtureRiff();
    const auto before = snapshot();
    const auto velocityCount = riff.getVelocityLane().getElements().size();
    ClearRiffAction clear (riffer);
    clear.perform();
    EXPECT_TRUE (riff.getVelocityLane().getElements().empty());
    clear.undo();
    EXPECT_EQ (riff.getVelocityLane().getElements().size(), velocityCount);
    EXPECT_EQ (snapshot(), before);

    int key = 0;
    undo.beginNewTransaction ("keys");
    for (int k : { 2, 4, 7 })
        perform (std::make_unique<ChangeRifferKeyAction> (riffer, k, [&] (int v) { key = v; riff.setKey (v); }), "", false);
    EXPECT_EQ (key, 7);
    undo.undo();
    EXPECT_EQ (key, 0);
}

TEST_F (EditFixture, TuningFitsFretsIntoTheLanesAndUndoes)
{
    std::array<int, 6> open { 40, 45, 50, 55, 59, 64 };
    // The riffer reads the open string pitches through this pointer, so writing to the array in
    // the callbacks below retunes it. The array is declared first and so outlives the riffer.
    VQGRiffer tuned (RifferLinks { nullptr, nullptr, nullptr, open.data() });
    tuned.stopGeneratorThread();
    auto& r = tuned.getRiff();
    auto open0 = tuned.createToneNote (0, 90, 0, 0);
    auto fifth = tuned.createToneNote (480, 90, 0, 5);
    auto top = tuned.createToneNote (0, 90, 5, 20);
    for (auto& n : { open0, fifth, top })
        r.addNote (n);

    int tuning = 0;
    // String 0 drops from 40 to 37. Open, it would have pitch index 37 - 38 = -1, below the first
    // lane, so the fret goes up to 1; fret 5 gives 42, which fits, and stays.
    TunerChangeAction down (tuned, 0, 0, -3, [&] (int v) { tuning = v; open[0] = 40 + v; });
    down.perform();
    EXPECT_EQ (open0->fret, 1);
    EXPECT_EQ (fifth->fret, 5);
    EXPECT_EQ (fifth->getMidiNote(), 42);
    down.undo();
    EXPECT_EQ (open0->fret, 0);
    EXPECT_EQ (tuning, 0);

    // The open string rises to 64 + 5 = 69, where fret 20 would be MIDI 89. The fret comes down to
    // 15, which keeps the note at 84, the pitch it had before.
    TunerChangeAction up (tuned, 5, 0, 5, [&] (int v) { open[5] = 64 + v; });
    up.perform();
    EXPECT_EQ (top->fret, 15);
    EXPECT_EQ (top->getMidiNote(), 84);
}

TEST_F (EditFixture, ChordBlocksMergeMovesAndResortOnBegin)
{
    auto a = riffer.createChordBlock (0, 0, { 500, 960 });
    auto b = riffer.createChordBlock (0, 5, { 1920, 3840 });
    riff.addChordBlock (a);
    riff.addChordBlock (b);
    undo.beginNewTransaction ("move");
    // Both moves merge, and b goes from 1920 to 0. Blocks are kept in order of their begin, so it
    // now stands before a.
    perform (std::make_unique<ChordBlockMoveAction> (riffer, b, -960), "", false);
    perform (std::make_unique<ChordBlockMoveAction> (riffer, b, -960), "", false);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (chordAt (0).get(), b.get());   // now at 0..1920, before a
    undo.undo();
    EXPECT_EQ (std::make_pair (b->beginTick, b->endTick), std::make_pair (1920, 3840));
    EXPECT_EQ (chordAt (1).get(), b.get());

    // The end is moved first, so that the begin of 2500 set next still lies before it. Changing
    // the end alone leaves the order as it is.
    ChordBlockPropertyChangeAction (riffer, a, chordPropEnd, 5000).perform();
    EXPECT_EQ (chordAt (0).get(), a.get());
    ChordBlockPropertyChangeAction (riffer, a, chordPropBegin, 2500).perform();
    EXPECT_EQ (chordAt (1).get(), a.get());

    auto half = GroupChordBlockMoveAction::create (riffer, { riffer.createChordBlock (0, 0, { 1000, 1999 }) }, 1, 2);
    EXPECT_EQ (half->newRanges.front().begin, 500);
    EXPECT_EQ (half->newRanges.front().end, 999);
    EXPECT_EQ (GroupChordBlockMoveAction::create (riffer, {}, 1, -1), nullptr);
}

TEST (RiffEditActionsThreads, EditsRunBesideTheGenerator)
{
    VQGRiffer riffer { RifferLinks {} };   // its generator thread runs
    auto& riff = riffer.getRiff();
    auto chord = riffer.createChordBlock (0, 0, { 0, 960 });
    riff.addChordBlock (chord);
    std::vector<ControlPointPtr> points;
    for (int i = 0; i < 20; ++i)
    {
        points.push_back (riffer.createControlPoint (2, i * 100, (float) i, 1));
        riff.getControllerLane (2)->insertPoint (points.back());
    }
    juce::UndoManager undo;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) vgk::test::hangMilliseconds;
    // At least 200 rounds are run, and more until the generator has rebuilt 20 times; the deadline
    // ends the loop if that takes too long, and the count check after the loop then fails.
    for (int round = 0; round < 200 || (riffer.getRebuildCount() < 20 && juce::Time::getMillisecondCounter() < deadline); ++round)
    {
        undo.beginNewTransaction();
        undo.perform (new ChordBlockMoveAction (riffer, chord, round % 2 == 0 ? 480 : -480));
        undo.perform (new ChordUpdateAction (riffer, chord, GuitarChord()));
        undo.perform (new CCPointsValueChangeAction (riffer, 2, points, round % 2 == 0 ? 3.0f : -3.0f));
        // Points start out 100 ticks apart, so a shift of 150 takes this one past a neighbour and
        // the lane has to be reordered while the generator may be at work.
        undo.perform (new CCPointsTickChangeAction (riffer, 2, { points[5] }, round % 2 == 0 ? 150 : -150));
        undo.perform (new CCAnchorPointMoveAction (riffer, 2, points[3], { 350, 4.0f }));
        if (round % 3 == 0)
            undo.undo();
    }
    EXPECT_GE (riffer.getRebuildCount(), 20);
    const auto& lanePoints = riff.getControllerLane (2)->getPoints();
    EXPECT_TRUE (std::is_sorted (lanePoints.begin(), lanePoints.end(), [] (auto& x, auto& y) { return x->tick < y->tick; }));
}

TEST (RiffEditActionsThreads, NoteEditsInPlaceRunBesideTheGeneratorsCopies)
{
    // Velocity, articulation, release and mute edits change a note and its rendered messages
    // in place while the generator copies the notes for a rebuild (the thread sanitizer build
    // sees any copy taken in the middle of an edit).
    VQGRiffer riffer { RifferLinks {} };   // its generator thread runs
    auto& riff = riffer.getRiff();
    std::vector<RiffNotePtr> notes;
    for (int i = 0; i < 12; ++i)
    {
        auto n = riffer.createToneNote (i * 240, 100, i % 6, 3 + i % 5);
        n->endTick = i * 240 + 200;
        n->renderMidi();
        riff.addNote (n);
        riff.getVelocityLane().insertElement (n.get());
        notes.push_back (n);
    }
    // Reads the velocity from the rendered message instead of the note's property, so the test can
    // tell whether undo also rendered the note anew.
    const auto renderedVelocity = [] (const RiffNotePtr& n) { return (int) n->getNoteMessages()[0].getVelocity(); };
    const int originalVelocity = renderedVelocity (notes[0]);

    // The default limits would let the oldest transactions be dropped, and undoing could then not
    // reach the original notes.
    juce::UndoManager undo (1 << 30, 1 << 20);   // keeps the whole history
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) vgk::test::hangMilliseconds;
    int round = 0;
    for (; round < 200 || (riffer.getRebuildCount() < 20 && juce::Time::getMillisecondCounter() < deadline); ++round)
    {
        const auto& n = notes[(size_t) round % notes.size()];
        undo.beginNewTransaction();
        undo.perform (new NotePropertyChangeAction<notePropVelocity> (riffer, n, 20 + round % 100));
        undo.perform (new NotePropertyChangeAction<notePropArticulation> (riffer, n, round % 2));
        undo.perform (new NotePropertyChangeAction<notePropReleaseType> (riffer, n, round % 3));
        undo.perform (new NotePropertyChangeAction<notePropMuted> (riffer, n, round % 4 == 0));
        undo.perform (new GroupNotesPropertyChangeAction<notePropVelocity> (riffer, notes, round % 2 == 0 ? 5 : -5, false));
    }
    EXPECT_GE (riffer.getRebuildCount(), 20);

    // The history is whole: undoing every edit gives back every note as it was, rendered.
    while (undo.undo())
    {
    }
    // undo() answers false once the history is empty, so what is left are the values from
    // creation. The last check is on the rendered message, which undo must have renewed as well.
    for (const auto& n : notes)
    {
        EXPECT_EQ (n->getProperty (notePropVelocity), 100);
        EXPECT_EQ (n->getProperty (notePropArticulation), 0);
        EXPECT_EQ (n->getProperty (notePropReleaseType), 0);
        EXPECT_FALSE (n->muted);
        EXPECT_EQ (renderedVelocity (n), originalVelocity);
    }
}
} // namespace
