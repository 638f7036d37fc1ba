// MIDI input and key switches of the control module: key-switch notes, noise keys, toggles,
// capo by key, learned controllers, and hostile MIDI.

#include "CtrlModuleTestSupport.h"

#include "vocabulary/SharedRandom.h"

#include <random>

using namespace vgk::test;

namespace
{
// Adds nothing to the fixture; the type exists to give these tests a suite name of their own.
struct MidiInput : CtrlModuleFixture {};
} // namespace

// Keys 24 and 26 give 105 and 107 alone and 108 together, whichever comes first. The paired key
// remembers which of them was down first.
TEST_F (MidiInput, PairedSustainAndPalmMuteKeysGiveTheMixedCode)
{
    on (26);
    EXPECT_EQ (module.getPlayModeCode(), 107);
    on (24);
    EXPECT_EQ (module.getPlayModeCode(), 108);
    EXPECT_EQ (module.getPairedSwitchKey(), 26); // 108 leaves the held key alone

    // Releasing the remembered key clears the pairing, so the next 24 counts as a first key again
    // and gives 105. The same pair is then played in the other order.
    off (26);
    EXPECT_EQ (module.getPairedSwitchKey(), -1);
    on (24);
    EXPECT_EQ (module.getPlayModeCode(), 105);
    EXPECT_EQ (module.getPairedSwitchKey(), 24);
    on (26);
    EXPECT_EQ (module.getPlayModeCode(), 108);
}

// Keys 27 and 30 must also leave an effective capo of at least 2. For the other keys the bound is
// 0, so the capo is in effect not restricted.
TEST_F (MidiInput, PlayModeKeysChooseTheirCodes)
{
    struct Case { int key; int code; int capoAtLeast; };
    const Case cases[] = {
        { 25, 106, 0 }, { 26, 107, 0 }, { 27, 109, 2 }, { 28, 110, 0 }, { 29, 111, 0 }, { 30, 112, 2 }, { 24, 105, 0 },
    };

    for (const auto& c : cases)
    {
        on (c.key);
        EXPECT_EQ (module.getPlayModeCode(), c.code) << c.key;
        EXPECT_GE (module.getEffectiveCapo(), c.capoAtLeast) << c.key;
        // Releases the key before the next row, since a 26 still held could turn the later 24 into
        // the mixed code 108.
        off (c.key);
    }
}

TEST_F (MidiInput, ToggleKeysSwitchAtVelocitySixtyFour)
{
    // The rows run in order on one set of parameters. Key 97 goes on at 64 and off again at
    // velocity 1, which shows that the velocity sets the state and does not flip it. Parameter 212
    // switches between 1 and 2 instead of 0 and 1.
    struct Case { int key; int param; int velocity; float expected; };
    const Case cases[] = {
        { 97, 17, 63, 0.0f }, { 97, 17, 64, 1.0f }, { 97, 17, 1, 0.0f },
        { 99, 212, 64, 2.0f }, { 99, 212, 63, 1.0f },
        { 104, 209, 64, 1.0f }, { 104, 209, 63, 0.0f },
        { 107, 222, 63, 0.0f }, { 107, 222, 127, 1.0f },
    };

    for (const auto& c : cases)
    {
        on (c.key, c.velocity);
        EXPECT_EQ (params.getParameterValue (c.param), c.expected) << c.key << " at " << c.velocity;
    }
}

TEST_F (MidiInput, CapoByKeySetsTheCapoAndSwallowsItsNoteOff)
{
    set (14, 0.0f);
    on (37);
    EXPECT_TRUE (module.isCapoByKeyArmed());

    on (60); // not a capo key: nothing, still armed
    EXPECT_TRUE (module.isCapoByKeyArmed());
    EXPECT_TRUE (takeLog().empty());

    // While armed, a capo key sets the capo to key - 40, here 43 - 40 = 3, and disarms. It sounds
    // only as noise articulation 47 on key 0 with the velocity played.
    const auto e = on (43, 90);
    EXPECT_FALSE (module.isCapoByKeyArmed());
    EXPECT_EQ (module.getEffectiveCapo(), 3);
    EXPECT_EQ (module.getCapoKeyNote(), 43);
    EXPECT_EQ (e.articulation, 47);
    EXPECT_EQ (e.key, 0);
    EXPECT_EQ (e.velocity, 90);

    takeLog();
    off (43);
    EXPECT_TRUE (takeLog().empty()) << "the capo key's note-off is swallowed";
    EXPECT_EQ (module.getCapoKeyNote(), -1);
}

// The first 52 is refused but leaves the capo armed, so the second 52 works without pressing 37
// again. It sets 52 - 40 = 12.
TEST_F (MidiInput, CapoKeysReachFurtherWithTheCapoLogicSwitch)
{
    set (222, 0.0f);
    on (37);
    on (52);
    EXPECT_TRUE (module.isCapoByKeyArmed()) << "above 48 with the logic switch off";

    set (222, 1.0f);
    on (52);
    EXPECT_FALSE (module.isCapoByKeyArmed());
    EXPECT_EQ (module.getEffectiveCapo(), 12);
}

TEST_F (MidiInput, NoiseKeysPlayTheirArticulations)
{
    // Row order matters for key 89: its three presses alternate between 47, 46 and 47. The
    // remaining keys have one fixed articulation each.
    struct Case { int key; int articulation; };
    const Case cases[] = {
        { 89, 47 }, { 89, 46 }, { 89, 47 }, { 90, 60 }, { 93, 93 }, { 94, 96 }, { 95, 94 }, { 96, 97 },
        { 101, 14 }, { 102, 13 }, { 103, 12 },
    };

    for (const auto& c : cases)
    {
        const auto e = on (c.key, 77);
        EXPECT_EQ (e.type, GuitarEvent::noteStart) << c.key;
        EXPECT_EQ (e.articulation, c.articulation) << c.key;
        EXPECT_EQ (e.key, 0) << c.key;
        EXPECT_EQ (e.velocity, 77) << c.key;
        EXPECT_FALSE (e.chokable) << c.key;
    }

    // Keys 91 and 92 silence everything before they start, so the whole log is compared. Emptying
    // it first drops the starts left by the loop.
    takeLog();
    on (91);
    EXPECT_EQ (takeLog(), (std::vector<std::string> { "chokeAll", "start a33 k0 v100" }));
    on (92);
    EXPECT_EQ (takeLog(), (std::vector<std::string> { "chokeAll", "start a95 k0 v100" }));
}

TEST_F (MidiInput, KeyHundredPlaysNothingButItsNoteOffReleasesTheRepeatedNotes)
{
    on (64);
    on (98, 80); // repeat strikes the sounding note again
    takeLog();

    EXPECT_EQ (on (100).type, GuitarEvent::none);
    EXPECT_TRUE (takeLog().empty());

    off (100);
    const auto log = takeLog();
    ASSERT_FALSE (log.empty());
    // 64 sounds open on string 5, and 98 + 5 - 5 gives articulation 98. The release must be the
    // first entry in the log.
    EXPECT_EQ (log[0], "release a98 k64 s5 f0 v100");
}

TEST_F (MidiInput, RepeatKeyStrikesTheSoundingNotesAgain)
{
    on (60);
    on (64);
    takeLog();

    on (98, 70);
    // Both strikes take the repeat key's velocity 70, not the 100 of the original notes, and they
    // come in string order, 4 before 5.
    EXPECT_EQ (takeLog(), (std::vector<std::string> { "start a99 k60 s4 f1 v70", "start a98 k64 s5 f0 v70" }));

    // A new note ends the repeat: the repeated notes are released first.
    on (57);
    const auto log = takeLog();
    // Gives the position of a line, or the log's size if it is missing. The assertion on newNote
    // proves that the start is present, and a missing release would compare as larger and fail.
    const auto at = [&log] (const char* line) { return std::find (log.begin(), log.end(), line) - log.begin(); };
    const auto newNote = at ("start a100 k57 s3 f2 v100");
    ASSERT_LT (newNote, (long) log.size());
    EXPECT_LT (at ("release a99 k60 s4 f1 v100"), newNote);
    EXPECT_LT (at ("release a98 k64 s5 f0 v100"), newNote);
}

TEST_F (MidiInput, StringKeysForceTheNextNote)
{
    // Keys from 31 upwards name the strings from index 0, so 32 forces string 1. Its open note is
    // 45, which puts 64 at fret 19 although it could be played open on string 5.
    set (222, 1.0f);
    on (32); // fifth string
    EXPECT_EQ (module.getForcedString(), 1);
    const auto e = on (64);
    EXPECT_EQ (e.string, 1);
    EXPECT_EQ (e.fret, 19);
    EXPECT_EQ (module.getForcedString(), -1) << "forcing lasts one note";

    // Key 35 forces string 4, whose open note is 59. Note 50 would need a negative fret.
    on (35); // second string, but the note lies below it: nothing sounds, forcing ends
    const auto below = on (50);
    EXPECT_EQ (below.type, GuitarEvent::none);
    EXPECT_EQ (module.getForcedString(), -1);
}

TEST_F (MidiInput, ControllersDriveLearnedParametersOnly)
{
    // Removes every assignment first, so that only the ones made below can move a parameter.
    for (int s = 0; s < VTParameterList::numControllerSources; ++s)
        params.setControllerAssignment (s, -1);

    const float before = params.getParameterValue (0);
    cc (7, 127); // nothing learned, nothing pending
    EXPECT_EQ (params.getParameterValue (0), before);

    // With a learn target waiting, the first controller is assigned to it and the target goes back
    // to -1. Controller c is source c + 4, so controller 7 appears at 11.
    params.learnTarget = 0;
    cc (7, 10);
    EXPECT_EQ (params.getControllerAssignment (11), 0);
    EXPECT_EQ (params.learnTarget.load(), -1);

    // The controller range spreads over the parameter's own range: 127 gives 2 and 0 gives 0.
    cc (7, 127);
    EXPECT_FLOAT_EQ (params.getParameterValue (0), 2.0f);
    cc (7, 0);
    EXPECT_FLOAT_EQ (params.getParameterValue (0), 0.0f);

    // Data entry and the parameter-number controllers are never learned.
    for (int c : { 6, 98, 99, 100, 101 })
    {
        params.learnTarget = 2;
        cc (c, 64);
        // The target must stay pending and the source unassigned, so a later, learnable controller
        // can still take it.
        EXPECT_EQ (params.learnTarget.load(), 2) << c;
        EXPECT_EQ (params.getControllerAssignment (c + 4), -1) << c;
    }
    params.learnTarget = -1;
}

TEST_F (MidiInput, PitchBendAndPressureAreLearnable)
{
    for (int s = 0; s < VTParameterList::numControllerSources; ++s)
        params.setControllerAssignment (s, -1);

    // Source 3 is pitch bend. The two data bytes form one 14-bit value, whose lowest and highest
    // settings reach -1 and 1.
    params.setControllerAssignment (3, 15);
    send (0xE0, 0x7F, 0x7F);
    EXPECT_FLOAT_EQ (params.getParameterValue (15), 1.0f);
    send (0xE0, 0, 0);
    EXPECT_FLOAT_EQ (params.getParameterValue (15), -1.0f);

    params.learnTarget = 16;
    // Channel pressure is source 2 and learns in the same way as a controller.
    send (0xD0, 100, 0);
    EXPECT_EQ (params.getControllerAssignment (2), 16);
}

TEST_F (MidiInput, ReservedControllersResetRoundRobinAndCarryTheStrumState)
{
    // A learn target stays pending through the whole test, so any reserved controller that could
    // be learned would use it up.
    params.learnTarget = 2;
    // Only the full value 127 resets the round robin; 100 is ignored.
    cc (119, 100);
    EXPECT_EQ (voices.count ("resetRoundRobin"), 0);
    cc (119, 127);
    EXPECT_EQ (voices.count ("resetRoundRobin"), 1);
    EXPECT_EQ (params.learnTarget.load(), 2) << "119 is never learned";

    cc (118, 10);
    EXPECT_EQ (voices.count ("chokeStrum"), 1);
    cc (118, 100);
    EXPECT_EQ (module.getStrumState(), 1);
    cc (118, 60); // only 0 ends a strum
    EXPECT_EQ (module.getStrumState(), 1);
    cc (118, 0);
    EXPECT_EQ (module.getStrumState(), 0);

    // With palm mute held, 60 starts a strum with state 2, while the same value above left state 1
    // unchanged.
    on (26); // palm mute: a muted strum chokes everything first
    takeLog();
    cc (118, 60);
    EXPECT_EQ (module.getStrumState(), 2);
    EXPECT_EQ (takeLog(), (std::vector<std::string> { "chokeAll" }));
    EXPECT_EQ (params.learnTarget.load(), 2) << "118 is never learned";
    params.learnTarget = -1;
}

TEST_F (MidiInput, StrumModeHandsItsKeysToTheGeneratorSeam)
{
    // Records what the module hands over. In strum mode the playing key 40 goes to the seam both
    // on press and on release, whereas key 89 stays with the module.
    struct Seam : VQGGeneratorSeam
    {
        std::vector<int> ons, offs;
        int blocks = 0;
        void strumKeyOn (VQGLocalCtrlModule&, const ControlMessage& m, GuitarEvent&) override { ons.push_back (m.data1); }
        void strumKeyOff (VQGLocalCtrlModule&, const ControlMessage& m, GuitarEvent&) override { offs.push_back (m.data1); }
        void onBlockStart (VQGLocalCtrlModule&) override { ++blocks; }
    } seam;

    module.setGeneratorSeam (&seam);
    on (97, 100); // strum mode on
    on (40);
    on (89);      // key switches keep working
    off (40);
    render (600);
    // The seam is a local object while the module belongs to the fixture, so it must be detached
    // before the function ends or the module would keep a dangling pointer.
    module.setGeneratorSeam (nullptr);

    EXPECT_EQ (seam.ons, (std::vector<int> { 40 }));
    EXPECT_EQ (seam.offs, (std::vector<int> { 40 }));
    EXPECT_EQ (seam.blocks, 2);
    // The module must not play a key that it handed over, so nothing is sounding.
    EXPECT_TRUE (module.getSoundingNotes().empty());
}

TEST_F (MidiInput, StrayNoteOffsAndNotesOutsideTheGuitarDoNothing)
{
    for (int n : { 40, 64, 84, 85, 127, 0, 39 })
        off (n);
    // 38 and 39 lie just under the lowest open string at 40, and 85 is one above fret 20 of the
    // highest string, 64 + 20 = 84. None of these keys may leave an entry in the log.
    for (int n : { 0, 10, 23, 38, 39, 85, 88, 108, 120, 127 })
        on (n);
    EXPECT_TRUE (takeLog().empty());
    EXPECT_TRUE (module.getSoundingNotes().empty());
}

// Outside MIDI guitar mode the channel is ignored: a note started on channel index 15 is ended by
// a note-off on index 4.
TEST_F (MidiInput, NotesFromEveryChannelPlayAndStop)
{
    for (std::uint8_t ch = 0; ch < 16; ++ch)
    {
        on (60, 100, ch);
        EXPECT_EQ (module.getSoundingNotes().size(), 1) << int (ch);
        off (60, 64, (std::uint8_t) ((ch + 5) % 16));
        EXPECT_TRUE (module.getSoundingNotes().empty()) << int (ch);
    }
}

TEST_F (MidiInput, HostileMessageStreamsLeaveNothingHeldAfterReleaseAll)
{
    // The fixed seed makes a failing stream come back the same on every run.
    std::mt19937 random (1234);
    std::uniform_int_distribution<int> byte (0, 255);
    set (221, 1.0f); // Cycle Plus on: every table lookup is exercised too
    set (213, 1.0f);

    for (int round = 0; round < 20; ++round)
    {
        for (int i = 0; i < 500; ++i)
        {
            ControlMessage m;
            // Odd turns offer three bytes and even ones two, so short messages reach the parser as
            // well.
            const std::uint8_t bytes[3] = { (std::uint8_t) byte (random), (std::uint8_t) byte (random), (std::uint8_t) byte (random) };
            if (! ControlMessage::fromMidiBytes (m, bytes, 2 + (i & 1), i % 512, (std::uint8_t) (i & 1)))
            {
                // Raw garbage straight into the record, the way no reader would build it.
                m = ControlMessage::make ((std::uint8_t) (0x80 + (byte (random) & 0x7F)), (std::uint8_t) byte (random),
                                          (std::uint8_t) byte (random), (std::uint8_t) byte (random), i % 512);
            }
            engine.addControlMessage (m);
        }

        // The messages lie at samples 0 to 499, so one block of 512 takes in the whole round
        // before the queues are emptied.
        render (512);
        engine.clearControlMessages();
        engine.getMidiOut().clear();

        // However confused the stream was, one releaseAll must empty the note lists and the stacks
        // of the six strings.
        GuitarEvent releaseAll;
        releaseAll.type = GuitarEvent::releaseAll;
        engine.sendGuitarEvent (releaseAll);

        EXPECT_TRUE (module.getSoundingNotes().empty());
        EXPECT_TRUE (module.getHarmonicNotes().empty());
        EXPECT_TRUE (module.getSlideShape().empty());
        for (int s = 0; s < 6; ++s)
            EXPECT_TRUE (module.getStringStack (s).empty());

        takeLog();
        // Whatever key switches the garbage left behind, back to plain sustain for the next round.
        on (24);
        off (24);
    }
}

TEST_F (MidiInput, MidiGuitarChannelsChooseTheString)
{
    // In this mode the string is 5 minus the channel index, so index 5 plays string 0, and 52 - 40
    // gives fret 12.
    params.midiGuitarMode = true; // channels 6..1 of the strings: 5, 4, 3, 2, 1, 0

    const auto e = on (52, 100, 5);
    EXPECT_EQ (e.string, 0);
    EXPECT_EQ (e.fret, 12);
    EXPECT_TRUE (module.isFollowingPosition());

    off (52, 64, 0); // another string's channel: not this note
    EXPECT_EQ (module.getSoundingNotes().size(), 1);
    off (52, 64, 5);
    EXPECT_TRUE (module.getSoundingNotes().empty());

    // On string 0 this would be fret 69 - 40 = 29. The channel fixes the string, so the note is
    // not moved to a higher one.
    EXPECT_EQ (on (69, 100, 5).type, GuitarEvent::none) << "beyond the sixth string's twentieth fret";
    params.midiGuitarMode = false;
}
