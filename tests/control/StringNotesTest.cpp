// Playing and stopping string notes: same-string stops, legato, stroke noises, release
// noises, fret sounds, resonances, pedal, bend, generator events and doubling.

#include "CtrlModuleTestSupport.h"

#include "support/AllocationCounter.h"

using namespace vgk::test;

namespace
{
// Follows string notes from start to stop and checks what the voices are told on the way. Tests
// send notes or generator events, then look at the drained text log, at the raw events and calls
// recorded in voices, or at the module's own lists of sounding notes. Set-up steps are followed by
// takeLog() where their events would blur the check. The two tests at the end compare no events:
// they run the same material as a warm-up and then again under an allocation counter, which must
// stay at zero.
struct StringNotes : CtrlModuleFixture
{
    // Fixes the placement that the string and fret numbers below rely on, for example 60 on string
    // 4 at fret 1.
    void SetUp() override { set (222, 1.0f); }

    int countLines (const std::vector<std::string>& log, const std::string& prefix)
    {
        // rfind with position 0 can match only at the start, so this is a prefix test. "start a9"
        // would also count "start a93", so prefixes must be long enough to be unambiguous.
        int n = 0;
        for (auto& l : log)
            n += l.rfind (prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    GuitarEvent generatorNote (int type, int string, int fret, int velocity = 90)
    {
        GuitarEvent e;
        e.type = type;
        e.string = string;
        e.fret = fret;
        e.velocity = velocity;
        // The engine edits the event in place. The returned copy therefore shows the module's
        // answer, with type none when the module dealt with the event itself or refused it.
        engine.sendGuitarEvent (e);
        return e;
    }
};
} // namespace

TEST_F (StringNotes, KeyboardModeLetsTwoNotesShareAStringAndSoloModeKeepsOne)
{
    // Both notes lie on string 5 (64 + 5 and 64 + 7), yet both keep sounding in this mode.
    set (211, 1.0f);
    on (69);
    on (71);
    EXPECT_EQ (module.getSoundingNotes().size(), 2);
    off (69);
    off (71);

    set (211, 2.0f);
    on (45);                 // fifth string
    on (71);                 // first string: still stops it
    // An assertion, since the next line reads element 0.
    ASSERT_EQ (module.getSoundingNotes().size(), 1);
    EXPECT_EQ (module.getSoundingNotes()[0].key, 71);
}

TEST_F (StringNotes, AutoLegatoHammerOnChokesTheFirstNoteAndDoesNotComeBack)
{
    set (212, 1.0f);
    on (69);            // first string, fret 5
    takeLog();
    const auto e = on (71);
    // 20 is the hammer-on base and 5 the string index.
    EXPECT_EQ (e.articulation, 20 - 5);
    EXPECT_EQ (e.attackTime, 10.0f);
    const auto log = takeLog();
    // The old note has to be choked before anything of the new one starts.
    EXPECT_EQ (log.front(), "choke a98 k69 s5 f5 v100");
    EXPECT_EQ (voices.count ("voiceEvent"), 1);

    off (71);
    // Key 69 is still down at this point, yet it does not sound again, unlike with play-mode key
    // 29, where the pull-off brings it back.
    EXPECT_TRUE (module.getSoundingNotes().empty()) << "code 105 does not pull back to fret 5";
    EXPECT_EQ (countLines (takeLog(), "start a98"), 0);
}

TEST_F (StringNotes, AutoLegatoSlideTakesTheFirstNotesVelocity)
{
    set (212, 2.0f);
    // The velocities 70 and 120 differ so that the test can tell which note the slide took its
    // velocity from.
    on (69, 70);
    const auto up = on (71, 120);
    EXPECT_EQ (up.articulation, 72 - 5);
    EXPECT_EQ (up.velocity, 70);
    off (69);
    off (71);

    on (71, 70);
    // Sliding down has its own base, 53, against 72 for sliding up.
    const auto down = on (69, 120);
    EXPECT_EQ (down.articulation, 53 - 5);
}

TEST_F (StringNotes, TwoNotesWithinNineMillisecondsGetOneStrokeNoise)
{
    set (213, 1.0f);
    on (60);
    on (64);
    on (67 - 12); // a third note at once: none
    const auto log = takeLog();
    // The k0 in the prefix picks out the noise. All three notes start with no time between them,
    // and still only one stroke is made.
    EXPECT_EQ (countLines (log, "start a93 k0"), 1);
    EXPECT_EQ (module.getStrokeNoiseCount(), 1);

    for (int n : { 60, 64, 55 })
        off (n);
    // Lets the release noises and the stroke window pass, so that the second half starts from
    // silence.
    render (samplesForMs (100));
    takeLog();

    on (60);
    render (samplesForMs (12));
    on (64); // too late for a stroke
    const auto later = takeLog();
    // All four noise articulations are checked, so a stroke of another kind would not slip
    // through.
    for (const char* noise : { "start a93 k0", "start a94 k0", "start a96 k0", "start a97 k0" })
        EXPECT_EQ (countLines (later, noise), 0) << noise;
}

TEST_F (StringNotes, ReleaseNoisesFollowTheNoteOff)
{
    on (60);            // second string, fret 1
    render (100);
    takeLog();
    // Restarts the recorder's clock, so the times below count from the note-off.
    voices.frame = 0;
    voices.activeVoices = 1;   // the note sounds on: the engine mixes, and the recorder counts, every frame

    off (60);
    render (samplesForMs (80));
    std::vector<std::pair<std::string, int>> noises;
    // events and times run in parallel, index by index. Only starts are kept; the releases caused
    // by the note-off are left out.
    for (size_t i = 0; i < voices.events.size(); ++i)
        if (voices.events[i].type == GuitarEvent::noteStart)
            noises.push_back ({ describe (voices.events[i]), voices.times[i] });

    ASSERT_EQ (noises.size(), 2u);
    EXPECT_EQ (noises[0].first, "start a35 k60 s4 f1 v100");
    // 441 and 2205 frames are 10 and 50 ms at 44.1 kHz, with two frames of tolerance.
    EXPECT_NEAR (noises[0].second, 441, 2);
    EXPECT_EQ (noises[1].first, "start a7 k0 s4 f1 v100");
    EXPECT_NEAR (noises[1].second, 2205, 2);
}

TEST_F (StringNotes, AVelocityZeroNoteOffStillRingsOff)
{
    on (60);
    // In MIDI a note-on with velocity 0 is a note-off. It brings no release velocity, so the
    // expected noise carries the note's own, 100.
    send (0x90, 60, 0);
    render (samplesForMs (80));
    const auto log = takeLog();
    EXPECT_NE (std::find (log.begin(), log.end(), "start a35 k60 s4 f1 v100"), log.end());

    set (325, 0.0f); // the note-off's own velocity: 0 means no noise
    on (60);
    send (0x90, 60, 0);
    render (samplesForMs (80));
    EXPECT_EQ (countLines (takeLog(), "start a35"), 0);
}

TEST_F (StringNotes, HoldPedalSilencesReleaseNoisesAndChokesTheRingingNote)
{
    set (210, 1.0f);
    on (60);
    off (60);
    render (samplesForMs (80));
    EXPECT_EQ (countLines (takeLog(), "start a35"), 0);

    // Earlier steps may have choked strings too, so only the difference is compared.
    const int chokesBefore = voices.count ("chokeString");
    // 61 is 59 + 2, on string 4 like the note the pedal is holding.
    on (61); // same string: the ringing note is choked again and the string's voices stop
    const auto log = takeLog();
    EXPECT_EQ (log.front(), "choke a99 k60 s4 f1 v100");
    EXPECT_EQ (voices.count ("chokeString"), chokesBefore + 1);
}

TEST_F (StringNotes, FretSoundIsLimitedToTheSeventeenthFret)
{
    on (83); // first string, fret 19
    const auto log = takeLog();
    // The note lies at fret 19 (64 + 19 = 83), but the fret sound is taken from fret 17: 64 + 17 =
    // 81.
    EXPECT_NE (std::find (log.begin(), log.end(), "start a0 k81 s5 f17 v100"), log.end());
}

TEST_F (StringNotes, NoResonanceWhenTheVoicesAreNearlyAllUsed)
{
    // One free voice is too few for a resonance, two are enough. The resonance of string 5 is 45 -
    // 5 = 40.
    voices.activeVoices = 255; // Max Voices 256, less one
    on (64);
    EXPECT_EQ (countLines (takeLog(), "start a40"), 0);

    voices.activeVoices = 254;
    on (69);
    EXPECT_EQ (countLines (takeLog(), "start a40"), 1);
}

TEST_F (StringNotes, OnlyOneFrettedNoteFollowsTheBendUnlessPolyBendingIsOn)
{
    const auto first = on (60);   // second string, fret 1
    EXPECT_TRUE (first.followsBend);
    const auto open = on (64);    // open string: never bends
    EXPECT_FALSE (open.followsBend);

    const auto higher = on (71);  // first string: the bend stays with the lower string
    EXPECT_FALSE (higher.followsBend);
    off (71);

    const auto lower = on (52);   // fourth string: takes the bend from the second string
    EXPECT_TRUE (lower.followsBend);
    // Giving the bend to the lower string must take it from every voice of note 60, not just the
    // main one; the loop checks the key of each call.
    EXPECT_EQ (voices.count ("stopBend"), 2); // the note and its resonance
    for (auto& c : voices.calls)
    {
        if (std::string (c.what) == "stopBend")
        {
            EXPECT_EQ (c.a, 60);
        }
    }

    // With this on, a new note follows the bend although 52 is still held.
    set (215, 1.0f);
    EXPECT_TRUE (on (55).followsBend);
}

TEST_F (StringNotes, GeneratorNotesPlayAndStopRelativeToTheCapo)
{
    set (14, 2.0f);
    // Fret 3 counts from the capo at 2, so the note lies at fret 5 with key 50 + 5 = 55.
    auto e = generatorNote (GuitarEvent::noteStart, 2, 3);
    EXPECT_EQ (e.type, GuitarEvent::noteStart);
    EXPECT_EQ (e.fret, 5);
    EXPECT_EQ (e.key, 55);
    ASSERT_EQ (module.getSoundingNotes().size(), 1);
    takeLog();

    // The stop names the fret as the generator played it, 3, and must still find the note at fret
    // 5. Its velocity of 40 is not used: the release keeps the 90 of the note.
    auto stop = generatorNote (GuitarEvent::release, 2, 3, 40);
    EXPECT_EQ (stop.type, GuitarEvent::none) << "the module stopped it itself";
    EXPECT_TRUE (module.getSoundingNotes().empty());
    auto log = takeLog();
    ASSERT_FALSE (log.empty());
    EXPECT_EQ (log.front(), "release a101 k55 s2 f5 v90"); // auto off velocity: its own

    render (samplesForMs (60));
    log = takeLog();
    // Both noises follow string 2: 39 - 2 = 37 and 11 - 2 = 9.
    EXPECT_EQ (log, (std::vector<std::string> { "start a37 k55 s2 f5 v90", "start a9 k0 s2 f5 v90" }));

    // String 7 and fret 25 are out of range and are refused by clearing the type.
    EXPECT_EQ (generatorNote (GuitarEvent::noteStart, 7, 3).type, GuitarEvent::none);
    EXPECT_EQ (generatorNote (GuitarEvent::noteStart, 2, 25).type, GuitarEvent::none);
}

TEST_F (StringNotes, AMutedStrumChokesWhatRingsWithAnotherArticulation)
{
    on (64);
    on (26); // palm mute
    module.setStrumState (2);
    takeLog();

    GuitarEvent e;
    e.type = GuitarEvent::noteStart;
    // The strummed string is 0 while the ringing note is on string 5, so the choke has to reach
    // across strings.
    e.string = 0;
    e.fret = 0;
    e.velocity = 80;
    e.strummed = true;
    engine.sendGuitarEvent (e);

    const auto log = takeLog();
    EXPECT_EQ (log.front(), "choke a98 k64 s5 f0 v100");
    EXPECT_TRUE (e.strummed && e.strumVoice && ! e.strumOpen);
    // 86 is the palm-mute base, and string 0 takes nothing off it.
    EXPECT_EQ (e.articulation, 86);
}

TEST_F (StringNotes, DoubledNotesStopWithTheirPlayedNote)
{
    set (211, 3.0f);
    on (71); // first string, fret 7: doubled a fourth below on the second string
    ASSERT_EQ (module.getSoundingNotes().size(), 2);
    EXPECT_EQ (module.getSoundingNotes()[1].string, 4);
    // A fourth below 71 is 66, which is string 4 at the same fret: 59 + 7.
    EXPECT_EQ (module.getSoundingNotes()[1].soundingNote(), 66);

    off (71);
    EXPECT_TRUE (module.getSoundingNotes().empty());
    EXPECT_TRUE (module.getDoublingPairs().empty());
}

TEST_F (StringNotes, ReleaseAllAndChokeAllForgetEverything)
{
    // Key 25 and then 24 switch modes between the notes, so the sounding and harmonic lists both
    // have entries to lose.
    on (60);
    on (25);
    on (64);
    on (24);
    on (67);
    ASSERT_FALSE (module.getSoundingNotes().empty());
    ASSERT_FALSE (module.getHarmonicNotes().empty());
    EXPECT_TRUE (module.getFretCell (4, 1).lit);

    GuitarEvent all;
    all.type = GuitarEvent::chokeAll;
    engine.sendGuitarEvent (all);
    // The type has to survive, unlike that of a single stop the module handles itself, or the
    // voices would never see the event.
    EXPECT_EQ (all.type, GuitarEvent::chokeAll) << "the voices choke everything too";
    EXPECT_TRUE (module.getSoundingNotes().empty());
    EXPECT_TRUE (module.getHarmonicNotes().empty());
    EXPECT_FALSE (module.getFretCell (4, 1).lit);
    for (int s = 0; s < 6; ++s)
        EXPECT_TRUE (module.getStringStack (s).empty());
}

TEST_F (StringNotes, TheShapeToggleFlipsOnce45MillisecondsAfterTheFirstNote)
{
    on (28);
    EXPECT_TRUE (module.isShapeReset());
    on (60);
    render (samplesForMs (20));
    // If this note restarted the 45 ms, the toggle would flip 65 ms after the first note and the
    // check at 46 ms would fail.
    on (67); // joins the shape while it is still forming; the toggle is not restarted
    render (samplesForMs (20));
    EXPECT_TRUE (module.isShapeReset());
    render (samplesForMs (6));
    EXPECT_FALSE (module.isShapeReset());
    EXPECT_EQ (module.getSlideShape().size(), 2);
}

TEST_F (StringNotes, SteadyStatePhrasesAllocateNothing)
{
    // Reserved in advance so that growth of the test's own call list is not counted as an
    // allocation.
    processor.parameterCalls.reserve (100000);
    set (213, 1.0f);
    set (221, 1.0f);

    const int phrase[][3] = {
        { 0x90, 60, 100 }, { 0x90, 64, 90 }, { 0x90, 67, 80 }, { 0x80, 60, 0 }, { 0x80, 64, 0 }, { 0x80, 67, 0 },
        { 0x90, 29, 100 }, { 0x90, 69, 100 }, { 0x90, 71, 100 }, { 0x80, 71, 0 }, { 0x80, 69, 0 },
        { 0x90, 28, 100 }, { 0x90, 69, 100 }, { 0x90, 76, 90 }, { 0x80, 76, 0 }, { 0x80, 69, 0 },
        { 0x90, 25, 100 }, { 0x90, 53, 100 }, { 0x80, 53, 0 }, { 0x90, 24, 100 }, { 0x80, 24, 0 },
        { 0x90, 89, 100 }, { 0x90, 37, 100 }, { 0x90, 43, 100 }, { 0x80, 43, 0 }, { 0x90, 98, 100 }, { 0x80, 98, 0 },
        { 0xB0, 7, 100 }, { 0xB0, 118, 100 }, { 0xB0, 118, 0 }, { 0xE0, 0, 64 }, { 0x90, 97, 100 }, { 0x90, 97, 10 },
    };

    auto runPhrase = [&]
    {
        for (int rep = 0; rep < 4; ++rep)
        {
            int offset = 0;
            for (auto& m : phrase)
            {
                engine.addControlMessage (ControlMessage::make ((std::uint8_t) m[0], (std::uint8_t) (rep * 3), (std::uint8_t) m[1],
                                                                (std::uint8_t) m[2], offset, ControlMessage::fromHost));
                offset += 150;
            }
            // The extra 4000 frames reach past the later release noise, 2205 frames after a
            // note-off.
            render (offset + 4000);
            engine.clearControlMessages();
            engine.getMidiOut().clear();
            // clear() keeps a vector's capacity, so the second run records into memory the first
            // one obtained.
            voices.events.clear();
            voices.times.clear();
            voices.calls.clear();
        }
    };

    runPhrase(); // warm up: first-use buffers of the framework
    AllocationCounter counter;
    runPhrase();
    EXPECT_EQ (counter.count(), 0u);
}

TEST_F (StringNotes, BlocksOfAThousandMessagesAllocateNothing)
{
    processor.parameterCalls.reserve (100000);
    std::vector<ControlMessage> messages;
    // Room for the 1000 messages and at most eight closing note-offs.
    messages.reserve (1100);

    auto fill = [&messages] (unsigned seed)
    {
        messages.clear();
        unsigned x = seed;
        // A fixed generator: the same seed gives the same messages, so the counted block repeats
        // its warm-up exactly. Unsigned overflow wraps by definition, and the shift leaves a value
        // that stays positive as an int.
        auto next = [&x] { x = x * 1664525u + 1013904223u; return (int) (x >> 8); };
        int held[8] = {};
        int numHeld = 0;
        for (int i = 0; i < 1000; ++i)
        {
            // Spreads the messages in rising order over the block; the last one gets 999 * 512 /
            // 1000 = 511, the final frame.
            const int offset = (i * 512) / 1000;
            const auto channel = (std::uint8_t) (i % 16);
            const int r = next() % 100;
            if (i == 0)
                messages.push_back (ControlMessage::make (0x90, 0, (std::uint8_t) (24 + seed % 7), 100, offset));
            else if (r < 3)
                messages.push_back (ControlMessage::make (0xB0, channel, (std::uint8_t) (1 + next() % 100), (std::uint8_t) (next() % 128), offset));
            else if (r < 5)
                messages.push_back (ControlMessage::make (0x90, channel, (std::uint8_t) (89 + next() % 8), 90, offset));
            else if (numHeld > 0 && (r < 50 || numHeld == 8))
            {
                // Releases the oldest held note first. With eight notes held no further one can
                // start, so held never overflows.
                messages.push_back (ControlMessage::make (0x80, channel, (std::uint8_t) held[0], 64, offset));
                for (int k = 1; k < numHeld; ++k)
                    held[k - 1] = held[k];
                --numHeld;
            }
            else
            {
                // Notes run from 40 to 84. The same note may be held twice; each entry still gets
                // its own note-off.
                held[numHeld] = 40 + next() % 45;
                messages.push_back (ControlMessage::make (0x90, channel, (std::uint8_t) held[numHeld], (std::uint8_t) (40 + next() % 88), offset));
                ++numHeld;
            }
        }
        // Ends whatever is still held, so no key stays down into the next block.
        for (int k = 0; k < numHeld; ++k)
            messages.push_back (ControlMessage::make (0x80, 0, (std::uint8_t) held[k], 64, 511));
    };

    auto block = [&]
    {
        engine.clearControlMessages();
        for (const auto& m : messages)
            engine.addControlMessage (m);
        render (512);
        engine.getMidiOut().clear();
        voices.events.clear();
        voices.times.clear();
        voices.calls.clear();
    };

    // Seven seeds, because the first message is key 24 + seed % 7, which covers the play-mode keys
    // 24 to 30.
    for (unsigned seed = 0; seed < 7; ++seed)
    {
        fill (seed);
        block(); // warm up
    }

    for (unsigned seed = 0; seed < 7; ++seed)
    {
        fill (seed);
        // Created after fill(), so that only the engine's block and its tail are counted.
        AllocationCounter counter;
        block();
        render (44100); // release noises and slides run out
        EXPECT_EQ (counter.count(), 0u) << "play-mode key " << 24 + seed;
    }
}
