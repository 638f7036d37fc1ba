/*
 * Checks the control module's rules for capo, play mode codes, forced strings and doubled notes,
 * and how it treats the engine's sample time. The fixture tests set parameters, call the module
 * directly and read the outcome from its getters or from the message or event it hands back. For
 * doubling, a hand-made guitar event takes the place of the one the engine would return for the
 * played note. The sample clock is tested apart, on a module whose other collaborators are null.
 */
#include "CtrlModuleTestSupport.h"

using vgk::test::CtrlModuleFixture;

namespace
{
struct ModuleFixture : CtrlModuleFixture
{
    // Writes all four parameters on every call, so a switch left on by an earlier case goes back
    // to its default.
    void setParams (int playMode, int capo = 0, bool capoLogic = false, bool strum = false)
    {
        set (211, (float) playMode);
        set (14, (float) capo);
        set (222, capoLogic ? 1.0f : 0.0f);
        set (17, strum ? 1.0f : 0.0f);
    }

    // The event a played note would yield once it has been given a string; doubling reads the
    // string and note from it.
    static GuitarEvent started (int string, int note)
    {
        GuitarEvent e;
        e.type = GuitarEvent::noteStart;
        e.string = string;
        e.key = note;
        return e;
    }

    static ControlMessage on (int note) { return ControlMessage::make (0x90, 0, (std::uint8_t) note, 100, 0); }
    static ControlMessage off (int note) { return ControlMessage::make (0x80, 0, (std::uint8_t) note, 0, 0); }
};
} // namespace

TEST_F (ModuleFixture, ConstructionWiresTheEngineAndStartsAtSustainWithNoCapo)
{
    EXPECT_EQ (engine.getControlModule(), &module);
    EXPECT_EQ (module.getPlayModeCode(), 105);
    EXPECT_EQ (module.getEffectiveCapo(), 0);
    EXPECT_EQ (module.getForcedString(), -1);
    EXPECT_FALSE (module.isCapoByKeyArmed());
    EXPECT_TRUE (controller.isUpdatePending (15));
    EXPECT_TRUE (controller.isUpdatePending (16));
    EXPECT_TRUE (controller.isUpdatePending (17));
    EXPECT_TRUE (controller.isUpdatePending (18));
    // An assertion that stops the test, because the next line indexes the first element.
    ASSERT_FALSE (processor.parameterCalls.empty());
    EXPECT_EQ (processor.parameterCalls[0].index, 14);
}

TEST_F (ModuleFixture, CapoIsLimitedByTheLogicSwitchAndNeverBelowTheCapoParameter)
{
    // The effective capo is the request cut to 8, or to 16 with the logic switch on, then raised
    // to the capo parameter if that is higher. The low note is 40 plus the capo. The high fret is
    // the capo plus 12, or plus 4 with the switch on, and the high note is 64 plus that fret. For
    // request 20 with parameter 2 and the switch off: capo 8, low note 48, high fret 20, high note
    // 84.
    struct Case { int request, capoParam; bool logic; int effective, lowNote, highNote, highFret; };
    const Case cases[] = {
        { 20, 2, false, 8, 48, 84, 20 },
        { 0, 2, false, 2, 42, 78, 14 },
        { 20, 0, true, 16, 56, 84, 20 },
        { 5, 0, true, 5, 45, 73, 9 },
        { 12, 10, false, 10, 50, 86, 22 }, // a capo above the limit is never undercut
    };

    for (const auto& c : cases)
    {
        // The parameters come first, since the limit on the request depends on them.
        setParams (0, c.capoParam, c.logic);
        module.setCapo (c.request);
        EXPECT_EQ (module.getEffectiveCapo(), c.effective) << c.request;
        EXPECT_EQ (module.getPositionLowNote(), c.lowNote) << c.request;
        EXPECT_EQ (module.getPositionHighNote(), c.highNote) << c.request;
        EXPECT_EQ (module.getPositionHighFret(), c.highFret) << c.request;
    }
}

// The steps share one module and build on each other: each expectation depends on the code and
// string left by the lines above it.
TEST_F (ModuleFixture, PlayModeCodes)
{
    module.setPlayModeCode (104); // below the codes: ignored
    EXPECT_EQ (module.getPlayModeCode(), 105);

    module.setPlayModeCode (109); // slide in raises a capo of 1 or less to 2
    EXPECT_EQ (module.getEffectiveCapo(), 2);

    module.setPlayModeCode (107);
    module.setPlayModeCode (110); // remembers where to return
    EXPECT_EQ (module.getReturnModeCode(), 107);
    EXPECT_TRUE (module.isShapeReset());
    module.setPlayModeCode (111); // already legato: return code kept
    EXPECT_EQ (module.getReturnModeCode(), 107);

    module.forceString (3);
    EXPECT_EQ (module.getForcedString(), 3);
    module.setPlayModeCode (106); // harmonics free the string
    EXPECT_EQ (module.getForcedString(), -1);
    // While the code is still 106, a new request to force a string is refused as well.
    module.forceString (2);
    EXPECT_EQ (module.getForcedString(), -1);
}

// Forcing a string and capo by key exclude each other, whichever comes second winning.
TEST_F (ModuleFixture, ForcingAStringDisarmsCapoByKeyAndArmingFreesTheString)
{
    module.armCapoByKey (true);
    EXPECT_TRUE (module.isCapoByKeyArmed());
    module.forceString (4);
    EXPECT_FALSE (module.isCapoByKeyArmed());
    module.armCapoByKey (true);
    EXPECT_EQ (module.getForcedString(), -1);
}

TEST_F (ModuleFixture, DoublingPlacesTheSecondNoteOnANeighbouringString)
{
    // Strings count from 0, the lowest. Mode 3 adds 7 semitones one string up: note 55 on string 2
    // becomes 62 on string 3. The top string has no neighbour above, so it goes down 5 semitones
    // to string 4 instead. Mode 4 moves 12 semitones and two strings, and turns downwards from
    // string 4 for the same reason.
    struct Case { const char* name; int playMode; int string; int note; int doubledNote; int doubledString; };
    const Case cases[] = {
        { "mode 3: a fifth up on the next string",        3, 2, 55, 62, 3 },
        { "mode 3: first string doubles a fourth below",  3, 5, 67, 62, 4 },
        { "mode 4: an octave up two strings higher",      4, 0, 45, 57, 2 },
        { "mode 4: second string doubles an octave below",4, 4, 62, 50, 2 },
    };

    for (const auto& c : cases)
    {
        setParams (c.playMode);
        // The result is the extra note-on to play next; the string forced at the same time is what
        // puts it on the intended neighbour.
        const auto next = module.transformControlMessage (on (c.note), started (c.string, c.note));
        EXPECT_EQ (next.valid, 1) << c.name;
        EXPECT_EQ (next.data1, c.doubledNote) << c.name;
        EXPECT_EQ (module.getForcedString(), c.doubledString) << c.name;

        // A note-off carries no string, so an empty event will do: the partner comes from the pair
        // stored at the note-on, which is then removed.
        const auto offNext = module.transformControlMessage (off (c.note), GuitarEvent {});
        EXPECT_EQ (offNext.valid, 1) << c.name;
        EXPECT_EQ (offNext.data1, c.doubledNote) << c.name;
        EXPECT_TRUE (module.getDoublingPairs().empty()) << c.name;

        // With the pair gone, a repeated note-off must not release the partner twice.
        const auto again = module.transformControlMessage (off (c.note), GuitarEvent {});
        EXPECT_EQ (again.valid, 0) << c.name;
    }
}

TEST_F (ModuleFixture, NothingIsDoubledOutsideModesThreeAndFourOrInStrumModeOrHarmonics)
{
    setParams (0);
    EXPECT_EQ (module.transformControlMessage (on (55), started (2, 55)).valid, 0);

    setParams (3, 0, false, true);
    EXPECT_EQ (module.transformControlMessage (on (55), started (2, 55)).valid, 0);

    setParams (3);
    module.setPlayModeCode (106);
    EXPECT_EQ (module.transformControlMessage (on (55), started (2, 55)).valid, 0);
    // Back to 105, or the last case would be refused because of the harmonics code and prove
    // nothing about the strings.
    module.setPlayModeCode (105);

    // Note 90 on the sixth string: two strings up it would need fret 52, and there is no
    // string two below, so nothing is doubled.
    setParams (4);
    EXPECT_EQ (module.transformControlMessage (on (90), started (0, 90)).valid, 0);
    EXPECT_TRUE (module.getDoublingPairs().empty());
}

TEST_F (ModuleFixture, HeldNoteResetRequestedFromAnotherThreadTakesEffectOnce)
{
    module.requestHeldNoteReset();
    module.onBlockStart();
    EXPECT_EQ (module.getPairedSwitchKey(), -1);
    module.onBlockStart(); // consumed: nothing more to do
    EXPECT_EQ (module.getCapoKeyNote(), -1);
}

TEST_F (ModuleFixture, GeneratorNoteStartsAreRelativeToTheCapoAndRestartTheSampleCounter)
{
    setParams (0, 3);
    float l[64], r[64];
    float* ch[2] = { l, r };
    // Moves the counter off zero first, so the restart checked below can be seen.
    engine.render (ch, 2, 64);
    EXPECT_EQ (engine.getSampleCounter(), 64);

    GuitarEvent e = started (1, 50);
    // The fret is counted from the capo: 2 with a capo of 3 becomes 5 on the neck. The event is
    // changed in place and its key stays as it was.
    e.fret = 2;
    module.handleGuitarEvent (e);
    EXPECT_EQ (e.type, GuitarEvent::noteStart);
    EXPECT_EQ (e.fret, 5);
    EXPECT_EQ (e.key, 50);
    EXPECT_EQ (engine.getSampleCounter(), 0);
    EXPECT_TRUE (controller.isUpdatePending (14));
}

TEST (ControlModuleBase, SampleClockRebasesBeforeItWouldOverflow)
{
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    VQGLocalCtrlModule module (nullptr, &engine, nullptr, nullptr);

    auto& timers = module.getTimers (0);
    // Lies 135 samples behind the clock set below. Rebasing subtracts the clock, 2147483000 -
    // 2147483135 = -135, and the timer stays active.
    timers[0] = { 2147483000, true };
    // Already below zero before the rebase, so it is switched off.
    timers[1] = { -5, true };
    // An inactive timer is not shifted and keeps its 100.
    timers[2] = { 100, false };

    module.setSampleClock (2147483647 - 512);
    // 511 more samples end at 2147483646, which still fits. With 512 the sum reaches the largest
    // int itself, and that already triggers the rebase.
    module.rebaseSampleClock (511);
    EXPECT_EQ (module.getSampleClock(), 2147483647 - 512); // still room

    module.rebaseSampleClock (512);
    EXPECT_EQ (module.getSampleClock(), 0);
    EXPECT_EQ (timers[0].dueSample, 2147483000 - (2147483647 - 512));
    EXPECT_TRUE (timers[0].active);
    EXPECT_FALSE (timers[1].active);
    EXPECT_EQ (timers[2].dueSample, 100);
}
