// String, fret and articulation assignment, checked through the guitar events that reach
// the voices. Phrases are written as short scripts: "on N V", "off N", "wait MS", "set P V".

#include "CtrlModuleTestSupport.h"

#include <cstdlib>
#include <iostream>

using namespace vgk::test;

namespace
{
// Feeds notes to the guitar module and checks where each one lands: string, fret, sample key,
// transpose and articulation. Strings are numbered from 0, the lowest, and in standard tuning
// their open notes are 40, 45, 50, 55, 59 and 64. The first tests read the event that on() returns
// or hand events straight to the module. The phrase tests go through play(), which drains the log
// after each script line, so their expected tables fix both the order of events and the line that
// caused them. In those phrases a low key from 24 to 30 selects the play mode before the notes
// come.
struct Assignment : CtrlModuleFixture
{
    /** Runs a phrase and returns the event log of everything it sent to the voices. */
    std::vector<std::string> play (std::initializer_list<const char*> script)
    {
        // Drops whatever earlier calls logged, so the result holds only events caused by this
        // script.
        takeLog();
        std::vector<std::string> log;
        for (const char* line : script)
        {
            // Seven characters plus the terminator fill the buffer, which is why the scan is
            // limited to %7s.
            char what[8] = {};
            int a = 0, b = 100;
            // A missing second number leaves b at 100, so "on 60" plays at velocity 100. The off
            // branch scans the line again to tell a given velocity from that default: "off 60" is
            // sent with 64, not 100.
            std::sscanf (line, "%7s %d %d", what, &a, &b);
            const std::string w (what);
            if (w == "on")
                on (a, b);
            else if (w == "off")
                off (a, std::sscanf (line, "%*s %*d %d", &b) == 1 ? b : 64);
            else if (w == "wait")
                render (samplesForMs (a));
            else if (w == "set")
                set (a, (float) b);

            // Draining after every line ties each event to its cause. One line can yield several
            // entries with the same prefix, and a line that triggers nothing adds none.
            for (auto& l : takeLog())
                log.push_back (std::string (line) + ": " + l);
        }

        // Setting the variable, even to an empty value, prints each entry quoted, indented and
        // followed by a comma, ready to be pasted into an expected table.
        if (std::getenv ("VGK_PRINT_LOGS") != nullptr)
            for (auto& l : log)
                std::cout << "        \"" << l << "\",\n";
        return log;
    }
};

using Log = std::vector<std::string>;
} // namespace

TEST_F (Assignment, PlacementFollowsTheCapoLogicSwitch)
{
    set (222, 0.0f);
    auto e = on (66);
    // 59 + 7 = 66. Sustain articulations in these tests count down from 103 by string, so string 4
    // gives 99.
    EXPECT_EQ (e.string, 4);
    EXPECT_EQ (e.fret, 7);
    EXPECT_EQ (e.articulation, 99);
    off (66);

    set (222, 1.0f);
    e = on (66);
    // The same pitch now comes from the next string, 64 + 2 = 66, and the articulation follows the
    // string: 103 - 5 = 98.
    EXPECT_EQ (e.string, 5);
    EXPECT_EQ (e.fret, 2);
    EXPECT_EQ (e.articulation, 98);
}

TEST_F (Assignment, OpenStringFirstPrefersTheOpenString)
{
    set (222, 1.0f);
    on (31, 10); // hand somewhere up the neck first
    on (52, 100);
    off (52);
    module.setCapo (5);

    // Note 59 is string 4 open, but fret 4 of string 3 gives it too (55 + 4), so the switch has a
    // real choice to make.
    set (209, 1.0f);
    auto e = on (59);
    EXPECT_EQ (e.string, 4);
    EXPECT_EQ (e.fret, 0);
    off (59);

    set (330, 0.0f); // the second string does not take part
    // Only the open position is ruled out here; which fretted position replaces it is left free.
    e = on (59);
    EXPECT_NE (e.fret, 0);
}

TEST_F (Assignment, SustainAndPalmMuteSplitByVelocity)
{
    // The second threshold, 80, is the one that splits the two articulations below.
    engine.setVelocityThresholds ({ 40, 80, 110 });
    on (26);
    on (24);
    // An assertion, because the articulation checks below mean nothing unless both keys have
    // combined into the split mode.
    ASSERT_EQ (module.getPlayModeCode(), 108);

    // 81 is the lowest velocity that still gives sustain, 103 - 5 = 98. Velocity 80 itself belongs
    // to palm mute, which counts down from 86: 86 - 5 = 81.
    const auto loud = on (64, 81);
    EXPECT_EQ (loud.articulation, 98);
    off (64);
    const auto soft = on (64, 80);
    EXPECT_EQ (soft.articulation, 81);
}

TEST_F (Assignment, ASustainNoteAtFullVelocityIsAPop)
{
    set (222, 1.0f);
    // Note 60 sits on string 4 at fret 1 (59 + 1), and the pop articulation is again a base number
    // less the string index.
    EXPECT_EQ (on (60, 127).articulation, 32 - 4);
}

TEST_F (Assignment, NaturalHarmonicOfAHostNote)
{
    on (25);
    // No harmonic position gives 53 directly, so a neighbour is transposed: string 1, fret 7 has
    // key 45 + 7 = 52, plus 1. The position is then not shown, as it is not where 53 would be
    // fretted. The articulation is 80 - 1 = 79.
    const auto e = on (53);
    EXPECT_EQ (e.type, GuitarEvent::noteStart);
    EXPECT_EQ (e.string, 1);
    EXPECT_EQ (e.fret, 7);
    EXPECT_EQ (e.transpose, 1);
    EXPECT_EQ (e.key, 52);
    EXPECT_EQ (e.articulation, 79);
    EXPECT_FALSE (e.shown);
    EXPECT_TRUE (e.midiOnly);

    // Fret 12 of string 5 carries key 64 itself, so no transposition is needed and the position
    // may be shown.
    const auto exact = on (64);
    EXPECT_EQ (exact.string, 5);
    EXPECT_EQ (exact.fret, 12);
    EXPECT_TRUE (exact.shown);

    // A note outside the harmonic range is refused by setting the event type to none; it is not
    // moved to the nearest harmonic.
    EXPECT_EQ (on (85).type, GuitarEvent::none) << "above the harmonics";
    EXPECT_EQ (on (39).type, GuitarEvent::none);
}

TEST_F (Assignment, HarmonicMapStaysInsideItsTableWithDetunedStrings)
{
    on (25);
    // Parameters 203 to 208 tune one string each, from the sixth to the first. The loop steps all
    // of them through 0 and -1 and leaves them at -2.
    for (int t = 0; t >= -2; --t)
        for (int s = 0; s < 6; ++s)
            set (203 + s, (float) t);

    set (208, 0.0f); // first string in tune, the others down two semitones
    for (int n = 40; n <= 84; ++n)
    {
        const auto e = on (n);
        // Refused notes are fine here. What matters is that an accepted one has a string index
        // from 0 to 5, whatever the tuning does to the lookup.
        if (e.type == GuitarEvent::noteStart)
        {
            EXPECT_GE (e.string, 0);
            EXPECT_LE (e.string, 5);
        }
        off (n);
    }
}

TEST_F (Assignment, GeneratorHarmonicsOnlyOnHarmonicPositions)
{
    // Shifts generator frets up by two, which is why shownFret is expected at c.fret + 2 and
    // transpose at 2.
    set (14, 2.0f);
    on (25);

    struct Case { int string, fret; bool accepted; int mappedString, mappedFret; };
    // Where the position changes, the pitch does not. A harmonic at fret 9 sounds 28 semitones
    // above the open string and one at fret 7 sounds 19, so string 2, fret 9 (50 + 28 = 78) equals
    // string 4, fret 7 (59 + 19 = 78). The -1 entries belong to refused cases and are never
    // compared.
    const Case cases[] = {
        { 0, 4, false, -1, -1 },
        { 0, 9, true, 0, 9 }, { 1, 9, true, 1, 9 }, { 2, 9, true, 4, 7 }, { 3, 9, true, 5, 7 },
        { 4, 9, false, -1, -1 }, { 5, 9, false, -1, -1 },
        { 0, 7, true, 0, 7 }, { 3, 3, false, -1, -1 }, { 2, 3, true, 2, 3 }, { 4, 5, true, 5, 7 }, { 5, 5, false, -1, -1 },
    };

    for (const auto& c : cases)
    {
        // handleGuitarEvent rewrites the event in place, so each case needs a fresh one.
        GuitarEvent e;
        e.type = GuitarEvent::noteStart;
        e.string = c.string;
        e.fret = c.fret;
        e.velocity = 90;
        module.handleGuitarEvent (e);
        EXPECT_EQ (e.type == GuitarEvent::noteStart, c.accepted) << c.string << " " << c.fret;
        if (c.accepted)
        {
            EXPECT_EQ (e.string, c.mappedString) << c.string << " " << c.fret;
            EXPECT_EQ (e.fret, c.mappedFret) << c.string << " " << c.fret;
            EXPECT_EQ (e.shownString, c.string);
            EXPECT_EQ (e.shownFret, c.fret + 2);
            EXPECT_EQ (e.transpose, 2);
            // The articulation follows the string the sample comes from, not the one played:
            // string 2, fret 9 maps to string 4 and gives 80 - 4 = 76, while the shown string
            // stays 2.
            EXPECT_EQ (e.articulation, 80 - c.mappedString);
        }
    }
}

TEST_F (Assignment, CyclePlusAlternatesTheNeighbouringSamples)
{
    set (221, 1.0f);
    set (222, 1.0f);

    struct Step { int fret, key, transpose; };
    // Key plus transpose is 69 in every step: 69 + 0, 68 + 1, 70 - 1. The fourth note is back on
    // its own sample.
    const Step expected[] = { { 5, 69, 0 }, { 4, 68, 1 }, { 6, 70, -1 }, { 5, 69, 0 } };
    for (const auto& s : expected)
    {
        const auto e = on (69);
        EXPECT_EQ (e.fret, s.fret);
        EXPECT_EQ (e.key, s.key);
        EXPECT_EQ (e.transpose, s.transpose);
        EXPECT_EQ (e.soundingNote(), 69);
        off (69);
    }
}

TEST_F (Assignment, DetunedStringsShiftTheSample)
{
    set (222, 1.0f);
    set (203, -2.0f); // sixth string down to D

    struct Case { int note, fret, key, transpose; };
    // In each row key plus transpose gives the played note: 43 - 2 = 41, 43 - 1 = 42, 43 + 0 = 43.
    const Case cases[] = {
        { 41, 1, 43, -2 },  // below fret 2: the sample is transposed
        { 42, 1, 43, -1 },  // at fret 2 with -2: one fret and one semitone
        { 43, 1, 43, 0 },   // above: the fret moves by the tuning
    };

    for (const auto& c : cases)
    {
        // Repeated for every case, so that the hand does not start from where the previous note
        // left it.
        on (31, 10);
        const auto e = on (c.note);
        EXPECT_EQ (e.string, 0) << c.note;
        EXPECT_EQ (e.fret, c.fret) << c.note;
        EXPECT_EQ (e.key, c.key) << c.note;
        EXPECT_EQ (e.transpose, c.transpose) << c.note;
        off (c.note);
    }
}

// ----- phrases in every play mode ------------------------------------------------------------

TEST_F (Assignment, PhraseSustain)
{
    // A note starts up to three voices: resonance (45 less the string), fret sound (5 less the
    // string) and the note itself. Open string 64 gets no fret sound and later no a35-type noise.
    // The final wait outlasts both release noises, which come about 10 and 50 ms after the
    // note-off.
    EXPECT_EQ (play ({ "on 24", "on 60 100", "on 64 90", "off 60", "off 64", "wait 60" }), (Log {
        "on 60 100: start a41 k60 s4 f1 v100",
        "on 60 100: start a1 k60 s4 f1 v100",
        "on 60 100: start a99 k60 s4 f1 v100",
        "on 64 90: start a40 k64 s5 f0 v90",
        "on 64 90: start a98 k64 s5 f0 v90",
        "off 60: release a99 k60 s4 f1 v100",
        "off 60: release a41 k60 s4 f1 v100",
        "off 60: release a1 k60 s4 f1 v100",
        "off 64: release a98 k64 s5 f0 v90",
        "off 64: release a40 k64 s5 f0 v90",
        "wait 60: start a35 k60 s4 f1 v100",
        "wait 60: start a6 k0 s5 f0 v90",
    }));
}

TEST_F (Assignment, PhraseHarmonics)
{
    // Harmonics bring neither resonance nor fret sound, and the wait adds no line, which shows
    // that no release noise follows them.
    EXPECT_EQ (play ({ "on 25", "on 53 100", "on 64 90", "off 53", "off 64", "wait 60" }), (Log {
        "on 53 100: start a79 k52 t1 s1 f7 v100",
        "on 64 90: start a75 k64 s5 f12 v90",
        "off 53: release a79 k52 t1 s1 f7 v100",
        "off 64: release a75 k64 s5 f12 v90",
    }));
}

TEST_F (Assignment, PhrasePalmMute)
{
    EXPECT_EQ (play ({ "on 26", "on 45 100", "on 52 90", "off 45", "off 52", "wait 60" }), (Log {
        "on 45 100: start a85 k45 s1 f0 v100",
        "on 52 90: start a84 k52 s2 f2 v90",
        "off 45: release a85 k45 s1 f0 v100",
        "off 52: release a84 k52 s2 f2 v90",
        "wait 60: start a9 k0 s2 f2 v90",
    }));
}

TEST_F (Assignment, PhraseSustainAndPalmMute)
{
    engine.setVelocityThresholds ({ 40, 80 });
    // With a threshold at 80, velocity 100 gives sustain with its resonance, while velocity 60
    // gives palm mute alone: 86 - 3 = 83.
    EXPECT_EQ (play ({ "on 26", "on 24", "on 45 100", "on 57 60", "off 45", "off 57", "wait 60" }), (Log {
        "on 45 100: start a44 k45 s1 f0 v100",
        "on 45 100: start a102 k45 s1 f0 v100",
        "on 57 60: start a83 k57 s3 f2 v60",
        "off 45: release a102 k45 s1 f0 v100",
        "off 45: release a44 k45 s1 f0 v100",
        "off 57: release a83 k57 s3 f2 v60",
        "wait 60: start a8 k0 s3 f2 v60",
    }));
}

TEST_F (Assignment, PhraseSlideIn)
{
    EXPECT_EQ (play ({ "on 27", "on 69 100", "off 69", "wait 60" }), (Log {
        "on 69 100: start a40 k69 s5 f5 v100",
        "on 69 100: start a87 k69 s5 f5 v100",
        "off 69: release a87 k69 s5 f5 v100",
        "off 69: release a40 k69 s5 f5 v100",
        "wait 60: start a34 k69 s5 f5 v100",
        "wait 60: start a6 k0 s5 f5 v100",
    }));
    EXPECT_EQ (module.getPlayModeCode(), 105);
}

TEST_F (Assignment, PhraseSlideOut)
{
    // Key 27 acts at once on the sounding note: 71 is choked and a61 starts at the same position
    // with the key's velocity, 90. "off 67" logs nothing because 71 had already choked that note.
    // The a6 noise comes together with the last release, not after the wait.
    EXPECT_EQ (play ({ "on 24", "on 67 100", "on 71 100", "on 27 90", "off 67", "off 71", "wait 60" }), (Log {
        "on 67 100: start a40 k67 s5 f3 v100",
        "on 67 100: start a0 k67 s5 f3 v100",
        "on 67 100: start a98 k67 s5 f3 v100",
        "on 71 100: choke a98 k67 s5 f3 v100",
        "on 71 100: choke a40 k67 s5 f3 v100",
        "on 71 100: start a40 k71 s5 f7 v100",
        "on 71 100: start a15 k71 s5 f7 v100",
        "on 27 90: choke a15 k71 s5 f7 v100",
        "on 27 90: choke a40 k71 s5 f7 v100",
        "on 27 90: start a61 k71 s5 f7 v90",
        "off 71: release a61 k71 s5 f7 v90",
        "off 71: start a6 k0 s5 f7 v90",
    }));
    EXPECT_EQ (module.getPlayModeCode(), 105);
}

TEST_F (Assignment, PhraseLegatoSlide)
{
    // The first wait outlasts the 45 ms in which notes still join one shape. Sliding up uses 72 -
    // 5 = 67. Releasing 71 while 69 is held slides back with 53 - 5 = 48, so a48 is the voice that
    // "off 69" releases.
    EXPECT_EQ (play ({ "on 28", "on 69 100", "wait 60", "on 71 100", "off 71", "off 69", "wait 60" }), (Log {
        "on 69 100: start a40 k69 s5 f5 v100",
        "on 69 100: start a0 k69 s5 f5 v100",
        "on 69 100: start a98 k69 s5 f5 v100",
        "on 71 100: choke a98 k69 s5 f5 v100",
        "on 71 100: choke a40 k69 s5 f5 v100",
        "on 71 100: start a40 k71 s5 f7 v100",
        "on 71 100: start a67 k71 s5 f7 v100",
        "off 71: release a67 k71 s5 f7 v100",
        "off 71: release a40 k71 s5 f7 v100",
        "off 71: choke a67 k71 s5 f7 v100",
        "off 71: choke a40 k71 s5 f7 v100",
        "off 71: start a48 k69 s5 f5 v100",
        "off 69: release a48 k69 s5 f5 v100",
        "wait 60: start a34 k69 s5 f5 v100",
        "wait 60: start a6 k0 s5 f5 v100",
    }));
    EXPECT_EQ (module.getPlayModeCode(), 105);
}

TEST_F (Assignment, PhraseLongLegatoSlidePlaysFretByFret)
{
    // Five frets are too far for one sample, so "on 74" logs nothing itself and the frets follow
    // during the wait. 100 ms reach frets 6, 7 and 8 before "off 74" cuts the slide short. The
    // choke then carries the target, fret 10, and the way back is a single a48 start.
    EXPECT_EQ (play ({ "on 28", "on 69 100", "wait 60", "on 74 100", "wait 100", "off 74", "off 69", "wait 60" }), (Log {
        "on 69 100: start a40 k69 s5 f5 v100",
        "on 69 100: start a0 k69 s5 f5 v100",
        "on 69 100: start a98 k69 s5 f5 v100",
        "wait 100: choke a98 k69 s5 f5 v100",
        "wait 100: choke a40 k69 s5 f5 v100",
        "wait 100: start a40 k70 s5 f6 v100",
        "wait 100: start a67 k70 s5 f6 v100",
        "wait 100: choke a67 k70 s5 f6 v100",
        "wait 100: choke a40 k70 s5 f6 v100",
        "wait 100: start a40 k71 s5 f7 v100",
        "wait 100: start a67 k71 s5 f7 v100",
        "wait 100: choke a67 k71 s5 f7 v100",
        "wait 100: choke a40 k71 s5 f7 v100",
        "wait 100: start a40 k72 s5 f8 v100",
        "wait 100: start a67 k72 s5 f8 v100",
        "off 74: release a67 k72 s5 f8 v100",
        "off 74: release a40 k72 s5 f8 v100",
        "off 74: choke a67 k74 s5 f10 v100",
        "off 74: start a48 k69 s5 f5 v100",
        "off 69: release a48 k69 s5 f5 v100",
        "wait 60: start a34 k69 s5 f5 v100",
        "wait 60: start a6 k0 s5 f5 v100",
    }));
}

TEST_F (Assignment, PhraseHammerOnAndPullOff)
{
    // The hammer-on uses 20 - 5 = 15 and the pull-off back to the held 69 uses 26 - 5 = 21.
    // Neither repeats the fret sound a0.
    EXPECT_EQ (play ({ "on 29", "on 69 100", "wait 60", "on 71 100", "off 71", "off 69", "wait 60" }), (Log {
        "on 69 100: start a40 k69 s5 f5 v100",
        "on 69 100: start a0 k69 s5 f5 v100",
        "on 69 100: start a98 k69 s5 f5 v100",
        "on 71 100: choke a98 k69 s5 f5 v100",
        "on 71 100: choke a40 k69 s5 f5 v100",
        "on 71 100: start a40 k71 s5 f7 v100",
        "on 71 100: start a15 k71 s5 f7 v100",
        "off 71: release a15 k71 s5 f7 v100",
        "off 71: release a40 k71 s5 f7 v100",
        "off 71: choke a15 k71 s5 f7 v100",
        "off 71: choke a40 k71 s5 f7 v100",
        "off 71: start a21 k69 s5 f5 v100",
        "off 69: release a21 k69 s5 f5 v100",
        "wait 60: start a34 k69 s5 f5 v100",
        "wait 60: start a6 k0 s5 f5 v100",
    }));
    EXPECT_EQ (module.getPlayModeCode(), 105);
}

TEST_F (Assignment, PhraseSlideGuitar)
{
    // One voice per note; the wait is there to show that no release noise follows.
    EXPECT_EQ (play ({ "on 30", "on 69 100", "off 69", "wait 60" }), (Log {
        "on 69 100: start a54 k69 s5 f5 v100",
        "off 69: release a54 k69 s5 f5 v100",
    }));
}
