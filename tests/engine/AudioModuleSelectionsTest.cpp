// The voice selections the control module makes through the audio module: chokes by string,
// by strum, and the end of bend following. Small synthetic instruments in a private pool.

#include "VoiceTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTConfigurator.h"
#include "engine/VTSamplerEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace vgk::test;

namespace
{
    /** Hands the strum flag of an event to its voice, as the product's configurator does. */
    struct StrumFlagConfigurator : VTConfigurator
    {
        void setupVoice (NoteSettings& note, const Sample*, EnvelopeSettings&, const GuitarEvent& event,
                         VTVoice*, int) noexcept override
        {
            note.strumVoice = event.strumVoice;
        }
    };

    std::vector<int> keys (int low, int high)
    {
        std::vector<int> k;
        for (int i = low; i <= high; ++i)
            k.push_back (i);
        return k;
    }

    /** String notes (sustain 100, hammer-on 17, resonance 42, palm mute 83) and the sounds
        that ring over a new note on their string (fret sound 2, fret release 8, hit 12,
        silent press 33, scratch 47, slap 60, stroke noise 95). */
    struct SelectionRig
    {
        SelectionRig()
        {
            buildCentsTable();
            SmallGroups companion { "VGKCm", { { 2, keys (40, 80) }, { 8, keys (40, 80) }, { 12, keys (40, 80) },
                                               { 17, keys (40, 80) }, { 33, keys (40, 80) }, { 42, keys (40, 80) },
                                               { 47, keys (40, 80) }, { 60, keys (40, 80) } } };
            SmallGroups main { "VGKFg", { { 83, keys (40, 80) }, { 95, keys (40, 80) }, { 100, keys (40, 80) } } };
            EXPECT_EQ (pool.loadInstrument (companion.write (folder.path()), "VGKCm", 512, memoryOptions (folder.path())), 0);
            EXPECT_EQ (pool.loadInstrument (main.write (folder.path()), "VGKFg", 512, memoryOptions (folder.path())), 0);
            engine.setName ("VGKFg");
            engine.setConfigurator (&configurator);
        }

        ~SelectionRig() { engine.setConfigurator (nullptr); }

        /** Starts a note and returns its voice. */
        VTVoice* start (int articulation, int key, int string, bool strumVoice = false, bool chokable = true)
        {
            GuitarEvent e;
            e.type = GuitarEvent::noteStart;
            e.articulation = articulation;
            e.key = key;
            e.velocity = 100;
            e.string = string;
            e.strumVoice = strumVoice;
            e.chokable = chokable;
            e.followsBend = true;
            const size_t before = module.getActiveVoices().size();
            EXPECT_NE (module.noteStart (e), nullptr) << articulation << " " << key;
            return module.getActiveVoices().size() > before ? module.getActiveVoices().back() : nullptr;
        }

        void render (int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                VTMixFrame dry, send;
                module.renderFrame (dry, send, false);
                module.pruneFinishedVoices();
            }
        }

        TemporaryFolder folder;
        VTSamplePool pool;
        VTSamplerEngine engine { 2, 512, nullptr, nullptr };
        StrumFlagConfigurator configurator;
        VTAudioModule module { engine, pool };
    };
}

TEST (AudioModuleSelections, ANewNoteChokesTheStringNotesOfItsStringWithAnotherKey)
{
    struct Case { const char* what; int articulation; int key; int string; bool chokable; bool choked; };
    const Case cases[] = {
        { "sustain, other key",          100, 60, 3, true,  true },
        { "hammer-on, other key",         17, 62, 3, true,  true },
        { "resonance, other key",         42, 60, 3, true,  true },
        { "palm mute, other key",         83, 59, 3, true,  true },
        { "the key to keep",             100, 64, 3, true,  false },
        { "another string",              100, 60, 2, true,  false },
        { "not chokable",                100, 61, 3, false, false },
        { "fret sound",                    2, 60, 3, true,  false },
        { "fret release noise",            8, 60, 3, true,  false },
        { "hit",                          12, 60, 3, true,  false },
        { "silent press",                 33, 60, 3, true,  false },
        { "scratch",                      47, 60, 3, true,  false },
        { "slap",                         60, 60, 3, true,  false },
        { "stroke noise",                 95, 60, 3, true,  false },
    };

    SelectionRig rig;
    std::vector<VTVoice*> started;
    for (const auto& c : cases)
        started.push_back (rig.start (c.articulation, c.key, c.string, false, c.chokable));
    rig.render (64);

    rig.module.chokeStringVoices (3, 64);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        ASSERT_NE (started[i], nullptr) << cases[i].what;
        EXPECT_EQ (started[i]->choked, cases[i].choked) << cases[i].what;
        EXPECT_EQ (started[i]->isReleasing(), cases[i].choked) << cases[i].what;
    }

    // The choked voices end within their quick release; the others keep sounding.
    rig.render (200);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 10);

    // A string outside the guitar selects nothing.
    rig.module.chokeStringVoices (-1, 64);
    rig.module.chokeStringVoices (6, 64);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 10);
}

TEST (AudioModuleSelections, AChokeShortensTheLongReleaseOfANoteUnderThePedal)
{
    SelectionRig rig;
    VTVoice* ringing = rig.start (100, 60, 3);
    ringing->envelope.settings.longRelease = true;   // the hold pedal's 90 s release
    ringing->prepareEnvelope();
    rig.render (64);
    GuitarEvent release;
    release.type = GuitarEvent::release;
    release.articulation = 100;
    release.key = 60;
    rig.module.handleGuitarEvent (release);
    ASSERT_TRUE (ringing->isReleasing());
    rig.render (500);
    ASSERT_TRUE (ringing->playing);

    rig.module.chokeStringVoices (3, 62);
    EXPECT_TRUE (ringing->choked);
    rig.render (200);
    EXPECT_FALSE (ringing->playing);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 0);
}

TEST (AudioModuleSelections, StrumMuteChokesOnlyTheVoicesAStrumStarted)
{
    SelectionRig rig;
    VTVoice* strum1 = rig.start (100, 50, 2, true);
    VTVoice* strum2 = rig.start (83, 55, 3, true);
    VTVoice* byHand = rig.start (100, 64, 5, false);
    VTVoice* noise = rig.start (95, 60, 0, true, false);   // not chokable
    rig.render (64);

    rig.module.chokeStrumVoices();

    EXPECT_TRUE (strum1->choked);
    EXPECT_TRUE (strum2->choked);
    EXPECT_FALSE (byHand->choked);
    EXPECT_FALSE (noise->choked);
    rig.render (200);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 2);
}

TEST (AudioModuleSelections, AVoiceThatStopsFollowingTheBendKeepsItsPitch)
{
    SelectionRig rig;
    VTVoice* held = rig.start (100, 60, 4);
    VTVoice* resonance = rig.start (42, 60, 4);       // its resonance voice
    VTVoice* sameKeyOtherArticulation = rig.start (83, 60, 4);
    VTVoice* next = rig.start (100, 52, 2);

    rig.engine.pitchBendFactor = 1.005f;   // the bender just off its rest
    rig.render (8);
    const double unbent = next->increment / 1.005;

    rig.module.stopFollowingBend (60, 100);
    rig.module.stopFollowingBend (60, 42);
    EXPECT_FALSE (held->note.followsBend);
    EXPECT_FALSE (resonance->note.followsBend);
    EXPECT_TRUE (sameKeyOtherArticulation->note.followsBend);
    EXPECT_TRUE (next->note.followsBend);

    // The new note bends on; the held one stays where it was when it let go.
    rig.engine.pitchBendFactor = 1.12f;
    rig.render (8);
    EXPECT_NEAR (next->increment / unbent, 1.12, 1e-5);
    EXPECT_NEAR (held->increment / unbent, 1.005, 1e-5);
    EXPECT_NEAR (resonance->increment / unbent, 1.005, 1e-5);
    EXPECT_NEAR (sameKeyOtherArticulation->increment / unbent, 1.12, 1e-5);
}

TEST (AudioModuleSelections, AStolenVoiceIsJudgedByTheNoteItIsAboutToStart)
{
    struct Case { const char* what; int pendingArticulation; int pendingString; bool pendingStrum; bool dropped; };
    const Case cases[] = {
        { "string choke, string note",   100, 3, false, true },
        { "string choke, fret sound",      2, 3, false, false },
        { "string choke, other string",  100, 1, false, false },
        { "strum mute, strum voice",     100, 1, true,  true },
    };

    for (const auto& c : cases)
    {
        SelectionRig rig;
        rig.engine.setPolyphony (2);
        VTVoice* oldest = rig.start (100, 50, 0);
        rig.start (100, 52, 1);
        rig.render (64);

        // At the limit: the oldest voice is stolen and starts the new note after 1 ms.
        GuitarEvent e;
        e.type = GuitarEvent::noteStart;
        e.articulation = c.pendingArticulation;
        e.key = 60;
        e.velocity = 100;
        e.string = c.pendingString;
        e.strumVoice = c.pendingStrum;
        rig.module.noteStart (e);
        ASSERT_TRUE (oldest->restartPending) << c.what;

        if (c.pendingStrum)
            rig.module.chokeStrumVoices();
        else
            rig.module.chokeStringVoices (3, 64);

        rig.render (200);
        EXPECT_EQ (oldest->playing, ! c.dropped) << c.what;
        EXPECT_EQ (rig.module.getActiveVoiceCount(), c.dropped ? 1 : 2) << c.what;
        if (! c.dropped)
        {
            EXPECT_EQ (oldest->note.key, 60) << c.what;
        }
    }
}

TEST (AudioModuleSelections, SelectionsAllocateNothing)
{
    SelectionRig rig;
    rig.engine.setPolyphony (64);
    for (int k = 0; k < 6; ++k)
        rig.start (100, 50 + k, k, k % 2 == 0);
    rig.render (16);

    AllocationCounter counter;
    for (int round = 0; round < 8; ++round)
    {
        for (int s = 0; s < 6; ++s)
        {
            rig.module.chokeStringVoices (s, 50 + s);
            rig.module.stopFollowingBend (50 + s, 100);
        }
        rig.module.chokeStrumVoices();
        rig.module.resetRoundRobin();
        rig.render (64);
    }
    EXPECT_EQ (counter.count(), 0u);
}
