// The voice selections the control module makes through the audio module: chokes by string,
// by strum, and the end of bend following. Small synthetic instruments in a private pool.

#include "VoiceTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTConfigurator.h"
#include "engine/VTSamplerEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace vgk::test;

namespace
{
    /** Hands the strum flag of an event to its voice, as the product's configurator does, and
        counts the release notifications per voice (a fixed table: nothing allocates). */
    struct StrumFlagConfigurator : VTConfigurator
    {
        // Copies the strum flag from the event into the note settings. The tests that mute a strum
        // rely on it to tell strummed voices from voices started by hand.
        void setupVoice (NoteSettings& note, const Sample*, EnvelopeSettings&, const GuitarEvent& event,
                         VTVoice*, int) noexcept override
        {
            note.strumVoice = event.strumVoice;
        }

        // Uses the voice's own slot, or else the first empty one. Slots fill from the front and
        // are not emptied again, so a voice that already has a slot is met before an empty one and
        // gets no second entry. Once 16 voices hold slots, a notification from another voice goes
        // uncounted.
        void onVoiceReleased (VTVoice* voice) noexcept override
        {
            for (auto& r : released)
                if (r.voice == voice || r.voice == nullptr)
                {
                    r.voice = voice;
                    ++r.count;
                    return;
                }
        }

        // Resets the count but keeps the voice pointer, so the slot stays reserved for that voice
        // and its next note counts again from 0.
        void onVoiceFinished (VTVoice* voice) noexcept override
        {
            for (auto& r : released)
                if (r.voice == voice)
                    r.count = 0;   // a finished voice leaves the release list
        }

        // Returns 0 both for a voice without a slot and for one whose last note has finished, so a
        // test must read the count before it renders the voice to its end.
        int releasedCount (const VTVoice* voice) const
        {
            for (const auto& r : released)
                if (r.voice == voice)
                    return r.count;
            return 0;
        }

        struct Released { const VTVoice* voice = nullptr; int count = 0; };
        // A null voice marks a free slot. The array lives inside the configurator, so the
        // allocation tests can run with notifications switched on.
        std::array<Released, 16> released {};
    };

    // Both ends are included: keys (40, 80) gives 41 keys, and a low above high gives an empty
    // list.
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
        // Loads both instruments into the pool before a note can ask for them. The engine takes
        // the name of the main instrument, so the articulations of "VGKFg" are found under the
        // engine's own name and the others in "VGKCm".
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

        // Detaches the configurator while it still exists. Members are destroyed in reverse order,
        // so the configurator goes before the engine, which would otherwise hold a pointer to a
        // destroyed object.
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
            // Set for every note started here, so that stopFollowingBend has a flag to clear.
            e.followsBend = true;
            // A new voice makes the active list longer, while a stolen voice keeps its place in
            // it. Comparing the sizes tells the two apart: with 2 voices at a polyphony of 2, a
            // third note leaves the size at 2 and the caller gets null.
            const size_t before = module.getActiveVoices().size();
            EXPECT_NE (module.noteStart (e), nullptr) << articulation << " " << key;
            return module.getActiveVoices().size() > before ? module.getActiveVoices().back() : nullptr;
        }

        /** Renders and returns the summed magnitude of the output. */
        double render (int frames)
        {
            double sum = 0.0;
            for (int i = 0; i < frames; ++i)
            {
                VTMixFrame dry, send;
                module.renderFrame (dry, send, false);
                // Pruning after each frame keeps the active count current, so a test can read it
                // straight after rendering to see which voices have ended.
                module.pruneFinishedVoices();
                sum += std::abs (dry.left) + std::abs (dry.right) + std::abs (send.left) + std::abs (send.right);
            }
            return sum;
        }

        // Rounds down to whole frames: at 44100 Hz, 3 ms is 132.3 and gives 132.
        int frames (double ms) const { return (int) (engine.getSampleRate() * ms * 0.001); }

        // Builds an event that names a note by articulation and key. The string and the other
        // fields keep their defaults, so a test that uses it shows that the stop is matched
        // without them.
        static GuitarEvent stop (int type, int articulation, int key)
        {
            GuitarEvent e;
            e.type = type;
            e.articulation = articulation;
            e.key = key;
            return e;
        }

        // The order of these members matters: the module refers to the engine and the pool, so it
        // is declared last and destroyed first, while both still exist.
        TemporaryFolder folder;
        VTSamplePool pool;
        VTSamplerEngine engine { 2, 512, nullptr, nullptr };
        StrumFlagConfigurator configurator;
        VTAudioModule module { engine, pool };
    };
}

// Starts one voice per row, then chokes string 3 while keeping key 64. A voice is expected to be
// choked when it is on that string, has another key, is chokable and has one of the string note
// articulations; each row that survives breaks one of these conditions.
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
    // Pointers are kept in row order, so that started[i] belongs to cases[i]. This needs a default
    // polyphony of at least 14, because start returns null for a note that steals a voice.
    std::vector<VTVoice*> started;
    for (const auto& c : cases)
        started.push_back (rig.start (c.articulation, c.key, c.string, false, c.chokable));
    rig.render (64);

    rig.module.chokeStringVoices (3, 64);

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        // Stops the test before the null pointer would be read in the next two checks.
        ASSERT_NE (started[i], nullptr) << cases[i].what;
        EXPECT_EQ (started[i]->choked, cases[i].choked) << cases[i].what;
        // The choked flag and the release must agree: a choke marks the voice and starts its
        // release at once, before another frame is rendered.
        EXPECT_EQ (started[i]->isReleasing(), cases[i].choked) << cases[i].what;
    }

    // The choked voices end within their quick release; the others keep sounding.
    rig.render (200);
    // 14 voices were started and the first 4 rows are choked, which leaves 10.
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 10);

    // A string outside the guitar selects nothing.
    rig.module.chokeStringVoices (-1, 64);
    // Strings are numbered 0 to 5, so -1 and 6 lie just outside the two ends of the range.
    rig.module.chokeStringVoices (6, 64);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 10);
}

// Checks that a choke also acts on a voice that is already releasing, where a long tail would
// otherwise go on sounding beneath the next note.
TEST (AudioModuleSelections, AChokeShortensTheLongReleaseOfANoteUnderThePedal)
{
    SelectionRig rig;
    VTVoice* ringing = rig.start (100, 60, 3);
    ringing->envelope.settings.longRelease = true;   // the hold pedal's 90 s release
    // The setting was changed after the note had started, so the envelope has to be prepared again
    // to take it up.
    ringing->prepareEnvelope();
    rig.render (64);
    GuitarEvent release;
    release.type = GuitarEvent::release;
    release.articulation = 100;
    release.key = 60;
    rig.module.handleGuitarEvent (release);
    ASSERT_TRUE (ringing->isReleasing());
    rig.render (500);
    // Shows that the long release is in force. With the rig's normal release time of 0 the voice
    // would have ended well within these 500 frames, and the choke below would prove nothing.
    ASSERT_TRUE (ringing->playing);

    // Key 62 differs from the ringing key 60, so the voice on string 3 is not the one to keep.
    rig.module.chokeStringVoices (3, 62);
    EXPECT_TRUE (ringing->choked);
    rig.render (200);
    EXPECT_FALSE (ringing->playing);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 0);
}

// The two strummed voices differ in articulation, key and string, so what they share is the strum
// flag. The other two each miss one condition: one was played by hand and the other is not
// chokable.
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
    // Four voices less the two choked ones: the hand-played note and the noise are still active.
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 2);
}

// Four voices start with the same bend, two of them let go of it, and then the bend moves.
// Comparing the increments shows who followed.
TEST (AudioModuleSelections, AVoiceThatStopsFollowingTheBendKeepsItsPitch)
{
    SelectionRig rig;
    VTVoice* held = rig.start (100, 60, 4);
    VTVoice* resonance = rig.start (42, 60, 4);       // its resonance voice
    VTVoice* sameKeyOtherArticulation = rig.start (83, 60, 4);
    VTVoice* next = rig.start (100, 52, 2);

    rig.engine.pitchBendFactor = 1.005f;   // the bender just off its rest
    // Rendering lets the voices take up the new factor before their increments are read. It must
    // happen before stopFollowingBend, or the held notes would have no bend of 1.005 to keep.
    rig.render (8);
    // Dividing the bend out gives the increment at rest. It serves as the base for all four
    // voices, which works because each plays its sample at the same unbent rate, whatever its key.
    const double unbent = next->increment / 1.005;

    rig.module.stopFollowingBend (60, 100);
    // The selection needs both key and articulation to match, so the resonance takes a call of its
    // own, and articulation 83 on the same key and string goes on following.
    rig.module.stopFollowingBend (60, 42);
    EXPECT_FALSE (held->note.followsBend);
    EXPECT_FALSE (resonance->note.followsBend);
    EXPECT_TRUE (sameKeyOtherArticulation->note.followsBend);
    EXPECT_TRUE (next->note.followsBend);

    // The new note bends on; the held one stays where it was when it let go.
    rig.engine.pitchBendFactor = 1.12f;
    rig.render (8);
    EXPECT_NEAR (next->increment / unbent, 1.12, 1e-5);
    // The held voice keeps the factor it had when it let go, 1.005. It neither jumps back to 1.0
    // nor moves on to 1.12.
    EXPECT_NEAR (held->increment / unbent, 1.005, 1e-5);
    EXPECT_NEAR (resonance->increment / unbent, 1.005, 1e-5);
    EXPECT_NEAR (sameKeyOtherArticulation->increment / unbent, 1.12, 1e-5);
}

// While a stolen voice waits to restart, it still carries its old note. These cases check that a
// choke looks at the pending note instead: its articulation, string and strum flag decide whether
// the restart is dropped.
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
        // The old note is on string 0 and was not strummed, so neither choke would select the
        // voice by what it is playing now.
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
        // chokable is left at its default, which lets the chokes below reach the pending note.
        rig.module.noteStart (e);
        ASSERT_TRUE (oldest->restartPending) << c.what;

        if (c.pendingStrum)
            rig.module.chokeStrumVoices();
        else
            rig.module.chokeStringVoices (3, 64);

        rig.render (200);
        EXPECT_EQ (oldest->playing, ! c.dropped) << c.what;
        // The second voice, on string 1 and played by hand, survives in each case. The count is
        // therefore 1 when the pending note is dropped and 2 when it starts.
        EXPECT_EQ (rig.module.getActiveVoiceCount(), c.dropped ? 1 : 2) << c.what;
        if (! c.dropped)
        {
            EXPECT_EQ (oldest->note.key, 60) << c.what;
        }
    }
}

namespace
{
    /** Two voices at a polyphony of 2; a third note steals the older one, whose old note
        (sustain, key 50) makes its 1 ms quick release before the new note (key 60) starts. */
    struct StolenRig : SelectionRig
    {
        // The order is fixed: the polyphony limit comes first, then two notes fill it, and the
        // third has to steal. Both notes start before anything is rendered, so neither is older by
        // the clock and the first one is taken.
        StolenRig (int newArticulation = 100)
        {
            engine.setPolyphony (2);
            stolen = start (100, 50, 0);
            other = start (100, 52, 1);
            render (64);

            GuitarEvent e;
            e.type = GuitarEvent::noteStart;
            e.articulation = newArticulation;
            e.key = 60;
            e.velocity = 100;
            e.string = 2;
            e.chokable = true;
            module.noteStart (e);
            EXPECT_TRUE (stolen->restartPending);

            // The other voice ends at once (its release time is 0): what sounds after a few
            // milliseconds is the new note alone.
            module.handleGuitarEvent (stop (GuitarEvent::release, 100, 52));
        }

        VTVoice* stolen = nullptr;
        VTVoice* other = nullptr;
    };
}

// Sends a stop while the old note is still fading. It must match the pending note in both
// articulation and key to cancel it; a stop for the old note comes too late to matter and must not
// take the new note with it.
TEST (AudioModuleSelections, AStopWithinTheQuickReleaseOfAStolenVoiceReachesTheNoteItIsAboutToStart)
{
    struct Case { const char* what; int type; int articulation; int key; bool newNoteSounds; };
    const Case cases[] = {
        { "release of the new note",            GuitarEvent::release,       100, 60, false },
        { "choke of the new note",              GuitarEvent::choke,         100, 60, false },
        { "release of the old note",            GuitarEvent::release,       100, 50, true },
        { "choke of the old note",              GuitarEvent::choke,         100, 50, true },
        { "release of another articulation",    GuitarEvent::release,        83, 60, true },
        { "choke of another articulation",      GuitarEvent::choke,          83, 60, true },
        { "no stop at all",                     GuitarEvent::none,          100, 60, true },
    };

    for (const auto& c : cases)
    {
        StolenRig rig;
        if (c.type != GuitarEvent::none)
            rig.module.handleGuitarEvent (StolenRig::stop (c.type, c.articulation, c.key));

        // The old note's quick release and the other voice's end, then 100 ms of the rest.
        rig.render (rig.frames (3));
        // The first 3 ms are rendered but not measured, since the old note's 1 ms fade would add
        // to the sum.
        const double late = rig.render (rig.frames (100));

        if (c.newNoteSounds)
        {
            EXPECT_GT (late, 1.0) << c.what;
            EXPECT_EQ (rig.module.getActiveVoiceCount(), 1) << c.what;
            EXPECT_TRUE (rig.stolen->playing) << c.what;
            EXPECT_EQ (rig.stolen->note.key, 60) << c.what;
        }
        else
        {
            // The sum can be compared with exactly 0.0 because no voice is left to add anything to
            // the frames.
            EXPECT_EQ (late, 0.0) << c.what;
            EXPECT_EQ (rig.module.getActiveVoiceCount(), 0) << c.what;
            EXPECT_FALSE (rig.stolen->playing) << c.what;
            // The restart must be cancelled as well; a flag left set could start the note later on
            // a voice that has already ended.
            EXPECT_FALSE (rig.stolen->restartPending) << c.what;
        }
    }
}

TEST (AudioModuleSelections, AStolenVoiceIsTheOldestByTheAudioClockHoweverFastTheAudioGoes)
{
    // Four notes 20 ms of audio apart (the samples last 180 ms) at a polyphony of 2, rendered through the engine far
    // faster than real time (within a millisecond or two of the wall clock): the third note
    // steals the first voice, and the fourth the second, whose note is now the oldest.
    SelectionRig rig;
    rig.engine.setPolyphony (2);
    std::array<float, 512> left {}, right {};
    // Renders in blocks of at most 512 frames, the size of the buffers. At 44100 Hz, 20 ms is 882
    // frames, rendered as 512 and then 370.
    const auto play = [&] (int frames)
    {
        for (int done = 0; done < frames; done += (int) left.size())
        {
            float* channels[2] = { left.data(), right.data() };
            rig.engine.render (channels, 2, std::min ((int) left.size(), frames - done));
        }
    };

    VTVoice* first = rig.start (100, 50, 0);
    play (rig.frames (20));
    VTVoice* second = rig.start (100, 52, 1);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (first->startTime, 0u);
    // Start times count milliseconds of rendered audio: 20 ms after the first note gives about 20,
    // although hardly any real time has passed.
    EXPECT_NEAR ((double) second->startTime, 20.0, 1.0);
    play (rig.frames (20));

    // The result is not used, because start returns null when the note steals a voice.
    rig.start (100, 54, 2);
    EXPECT_TRUE (first->restartPending);
    EXPECT_FALSE (second->restartPending);
    play (rig.frames (20));   // the first note's quick release, then the third note
    EXPECT_EQ (first->note.key, 54);

    // The first voice restarted about 40 ms into the audio, so the second, started at about 20 ms,
    // is now the older one although it comes later in the list.
    rig.start (100, 56, 3);
    EXPECT_FALSE (first->restartPending);
    EXPECT_TRUE (second->restartPending);
    play (rig.frames (20));
    EXPECT_EQ (first->note.key, 54);
    EXPECT_EQ (second->note.key, 56);
}

TEST (AudioModuleSelections, AChokeSparesTheNoteAStolenVoiceIsAboutToStartWhenItIsNotChokable)
{
    StolenRig rig;
    // Changes the pending note alone. The old note stays chokable, so the new note survives
    // because of its own flag.
    rig.stolen->pendingNote.chokable = false;
    rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::choke, 100, 60));
    rig.render (rig.frames (3));
    EXPECT_GT (rig.render (rig.frames (100)), 1.0);
    EXPECT_EQ (rig.stolen->note.key, 60);
}

// This stop does not cancel the pending note. The deferral is remembered across the restart, and
// the configurator is told once the new note has begun.
TEST (AudioModuleSelections, AStopThroughTheReleaseListLetsTheNoteAStolenVoiceIsAboutToStartRing)
{
    StolenRig rig;
    rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::releaseByList, 100, 60));
    EXPECT_TRUE (rig.stolen->restartPending);

    rig.render (rig.frames (3));
    EXPECT_EQ (rig.stolen->note.key, 60);
    EXPECT_TRUE (rig.stolen->note.releaseDeferred);
    EXPECT_FALSE (rig.stolen->isReleasing());
    EXPECT_EQ (rig.configurator.releasedCount (rig.stolen), 1);   // joined the list as it began
    EXPECT_GT (rig.render (rig.frames (100)), 1.0);

    // A later release ends it, without a second notification.
    rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::release, 100, 60));
    EXPECT_TRUE (rig.stolen->isReleasing());
    // Read before the voice is rendered to its end, because finishing would set the count back to
    // 0.
    EXPECT_EQ (rig.configurator.releasedCount (rig.stolen), 1);
    rig.render (rig.frames (3));
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 0);
}

TEST (AudioModuleSelections, StopsOfAStolenVoicesNextNoteAllocateNothing)
{
    StolenRig rig;
    rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::release, 100, 60));
    rig.render (rig.frames (3));
    // The counted rounds start from an empty module, after one steal and one stop have already
    // run.
    ASSERT_EQ (rig.module.getActiveVoiceCount(), 0);

    AllocationCounter counter;
    for (int round = 0; round < 8; ++round)
    {
        // Cycles through the three kinds of stop: rounds 0, 3 and 6 choke, rounds 1, 4 and 7
        // release, and rounds 2 and 5 go through the release list.
        const int type = round % 3 == 0 ? GuitarEvent::choke : round % 3 == 1 ? GuitarEvent::release
                                                                                : GuitarEvent::releaseByList;
        GuitarEvent a;
        a.type = GuitarEvent::noteStart;
        a.articulation = 100;
        a.velocity = 100;
        a.chokable = true;
        for (int k = 0; k < 3; ++k)   // the third steals
        {
            a.key = 55 + k;
            a.string = k;
            rig.module.handleGuitarEvent (a);
        }
        // Key 57 is still pending here, since nothing has been rendered since it stole the voice
        // of key 55. The release of 55 that follows names the old note of that same voice.
        rig.module.handleGuitarEvent (StolenRig::stop (type, 100, 57));
        rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::release, 100, 55));
        rig.render (rig.frames (3));
        rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::choke, 100, 56));
        // Ends the note that the release list left ringing in rounds 2 and 5, so that each round
        // starts with no active voices.
        rig.module.handleGuitarEvent (StolenRig::stop (GuitarEvent::release, 100, 57));
        rig.render (rig.frames (3));
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 0);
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
            // Each call passes the key that is sounding on that string, so the selection runs
            // without choking the voice. The even strings keep theirs until chokeStrumVoices, and
            // the odd ones play on into later rounds.
            rig.module.chokeStringVoices (s, 50 + s);
            rig.module.stopFollowingBend (50 + s, 100);
        }
        rig.module.chokeStrumVoices();
        rig.module.resetRoundRobin();
        rig.render (64);
    }
    EXPECT_EQ (counter.count(), 0u);
}
