/*
 * Drives the audio module directly with guitar events and checks which voices start, release, get
 * stolen or end. A rig loads two small instruments into its own pool, sends events to the module
 * and renders frame by frame, removing finished voices after each frame. Event types are given as
 * plain numbers: 0 starts a note, 1 releases it, 2 defers the release, 3 chokes an articulation
 * and 5 chokes everything chokable. The configurator has to be attached before notes start, since
 * its counters show how often the module and its voices report a release or an end.
 */
#include "VoiceTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTConfigurator.h"
#include "engine/VTSamplerEngine.h"
#include "support/AllocationCounter.h"

#include "engine/VTDSVoice.h"
#include "platform/ZeroedPages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vgk::test;

namespace
{
    /** Counts the release notifications the audio module and voices send. */
    struct CountingConfigurator : VTConfigurator
    {
        int released = 0, finished = 0;
        void onVoiceReleased (VTVoice*) noexcept override { ++released; }
        void onVoiceFinished (VTVoice*) noexcept override { ++finished; }
    };

    // Both ends are included, so keys (60, 80) would give 21 keys.
    std::vector<int> keys (int low, int high)
    {
        std::vector<int> k;
        for (int i = low; i <= high; ++i)
            k.push_back (i);
        return k;
    }

    /** Two small instruments in a private pool: the companion instrument "VGKCm" (ids 10
        and 74) and the engine's own "VGKFg" (ids 75 and 81; id 75 only one octave up). */
    struct ModuleRig
    {
        // Group 75 holds keys 52 to 92, twelve above the 40 to 80 of the others, because its notes
        // are looked up an octave higher. Playing key 40 finds zone 52, and key 80 finds zone 92.
        ModuleRig()
        {
            buildCentsTable();
            SmallGroups companion { "VGKCm", { { 10, keys (40, 80) }, { 74, keys (40, 80) } } };
            SmallGroups main { "VGKFg", { { 75, keys (52, 92) }, { 81, keys (40, 80) } } };
            EXPECT_EQ (pool.loadInstrument (companion.write (folder.path()), "VGKCm", 512, memoryOptions (folder.path())), 0);
            EXPECT_EQ (pool.loadInstrument (main.write (folder.path()), "VGKFg", 512, memoryOptions (folder.path())), 0);
            engine.setName ("VGKFg");
            engine.setConfigurator (&configurator);
        }

        // The engine outlives the configurator, which is declared after it, so the pointer is
        // cleared before either is destroyed.
        ~ModuleRig() { engine.setConfigurator (nullptr); }

        // Every event is on string 2, and a test changes the fields it needs afterwards. Passing
        // -1 for articulation and key is meant for the choke that names no note.
        static GuitarEvent event (int type, int articulation, int key, int velocity = 100)
        {
            GuitarEvent e;
            e.type = type;
            e.articulation = articulation;
            e.key = key;
            e.velocity = velocity;
            e.string = 2;
            return e;
        }

        void render (int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                VTMixFrame dry, send;
                // The companion mode is read from the engine for each frame, so a test can switch
                // it without telling the rig.
                module.renderFrame (dry, send, engine.isCompanionMode());
                module.pruneFinishedVoices();
                lastFrame = dry;
            }
        }

        TemporaryFolder folder;
        VTSamplePool pool;
        VTSamplerEngine engine { 2, 512, nullptr, nullptr };
        CountingConfigurator configurator;
        VTAudioModule module { engine, pool };
        VTMixFrame lastFrame;
    };
}

TEST (VTAudioModule, StreamingVoicesShareOneMappingForTheirBuffers)
{
    // 256 voices' stream buffers are one request to the system, not 256 (and as many
    // returns when the instance closes).
    VTSamplePool pool;
    VTSamplerEngine engine { 2, 4096, nullptr, nullptr };
    // Must be set before the module is constructed, because the module creates its voices and
    // their stream buffers in its constructor.
    engine.streaming = 1;
    const auto before = vgk::platform::ZeroedPages::mappingsMade();
    VTAudioModule module { engine, pool };
    // The counter is shared by the whole process, so the test compares it before and after instead
    // of expecting an absolute value.
    EXPECT_EQ (vgk::platform::ZeroedPages::mappingsMade() - before, 1u);
    EXPECT_NE (dynamic_cast<VTDSVoice*> (module.getVoice (VTAudioModule::maxVoices - 1)), nullptr);
    // The engine reports the total in megabytes: the number of voices times the buffer size of one
    // voice at 4096.
    EXPECT_FLOAT_EQ (engine.streamBufferMB.load(), VTAudioModule::maxVoices * VTDSVoice::bufferMegabytes (4096));
}

TEST (VTAudioModule, FindsTheInstrumentByArticulationId)
{
    struct Case { int articulation; int key; bool found; const char* db; int recordedKey; };
    const Case cases[] = {
        { 74, 60, true, "VGKCm", 60 },
        { 10, 45, true, "VGKCm", 45 },
        { 81, 60, true, "VGKFg", 60 },
        { 75, 60, true, "VGKFg", 60 },    // looked up at 72, recorded as 60
        { 75, 85, false, "", 0 },         // 97 has no zone
        { 11, 60, false, "", 0 },         // no such group
    };

    for (const auto& c : cases)
    {
        ModuleRig rig;
        Sample* sample = rig.module.noteStart (ModuleRig::event (0, c.articulation, c.key));
        // Ends the test on a mismatch, so the sample is not read through a null pointer below. A
        // note that finds no sample must also leave the active list empty.
        ASSERT_EQ (sample != nullptr, c.found) << c.articulation << " " << c.key;
        ASSERT_EQ (rig.module.getActiveVoiceCount(), c.found ? 1 : 0);
        if (! c.found)
            continue;

        EXPECT_EQ (sample->getRecord().dbName, c.db);
        // For articulation 75, key 60 plays the sample with root note 72, while the voice still
        // stores 60 as its key. The other articulations use the key unchanged.
        EXPECT_EQ (sample->getRecord().rootNote, c.articulation == 75 ? c.key + 12 : c.key);
        VTVoice* voice = rig.module.getActiveVoices().front();
        EXPECT_EQ (voice->note.key, c.recordedKey);
        EXPECT_EQ (voice->string, 2);

        // A release with the unshifted key finds the voice.
        rig.module.handleGuitarEvent (ModuleRig::event (1, c.articulation, c.key));
        EXPECT_TRUE (voice->isReleasing());
    }
}

// The name of a layer's instrument is the engine name, then "Com" and the layer number. A layer
// without an instrument is skipped and does not stop the layers after it.
TEST (VTAudioModule, EngineNameWithALayerAppendsCom)
{
    ModuleRig rig;
    SmallGroups layer { "VGKFgCom2", { { 81, keys (60, 60) } } };
    ASSERT_EQ (rig.pool.loadInstrument (layer.write (rig.folder.path()), "VGKFgCom2", 512, memoryOptions (rig.folder.path())), 0);

    rig.engine.setLayerCount (2);
    rig.module.noteStart (ModuleRig::event (0, 81, 60));

    // Layer 0 from "VGKFg", layer 1 has no instrument, layer 2 from "VGKFgCom2".
    ASSERT_EQ (rig.module.getActiveVoiceCount(), 2);
    // Layer 2 stands second in the list, since the skipped layer 1 takes no voice.
    EXPECT_EQ (rig.module.getActiveVoices()[1]->layer, 2);
    EXPECT_EQ (rig.module.getActiveVoices()[1]->currentSample()->getRecord().dbName, "VGKFgCom2");
}

TEST (VTAudioModule, StealsTheLastVoiceStartedBeforeTheFirstAndDelaysTheNewNote)
{
    struct Case { std::vector<std::uint32_t> startTimes; int stolen; };
    const Case cases[] = {
        { { 100, 100, 100, 100 }, 0 },   // none earlier than the first: the first
        { { 100, 90, 95, 120 }, 2 },     // the last one earlier than the first (not the earliest)
        { { 100, 120, 80, 130 }, 2 },
        { { 50, 60, 70, 80 }, 0 },
    };

    for (const auto& c : cases)
    {
        ModuleRig rig;
        rig.engine.setPolyphony (4);
        for (int k = 0; k < 4; ++k)
            rig.module.noteStart (ModuleRig::event (0, 10, 50 + k));

        ASSERT_EQ (rig.module.getActiveVoiceCount(), 4);
        rig.render (100);
        // A copy, so that the order before the steal can be compared with the live list at the
        // end.
        std::vector<VTVoice*> active = rig.module.getActiveVoices();
        for (size_t i = 0; i < active.size(); ++i)
            active[i]->startTime = c.startTimes[i];

        rig.module.noteStart (ModuleRig::event (0, 10, 70));
        VTVoice* stolen = active[(size_t) c.stolen];
        EXPECT_TRUE (stolen->restartPending);
        EXPECT_EQ (stolen->note.key, 50 + c.stolen);   // still the old note, in its quick release
        EXPECT_EQ (rig.module.getActiveVoiceCount(), 4);

        // The new note starts on the same voice once the 1 ms quick release has ended.
        int samples = 0;
        // The limit of 1000 frames keeps the test from hanging if the new note does not start.
        while (stolen->note.key != 70 && samples < 1000)
        {
            rig.render (1);
            ++samples;
        }

        // 1 ms is about 44 frames at 44100 Hz, and the range leaves room on both sides.
        EXPECT_GE (samples, 30);
        EXPECT_LE (samples, 60);
        EXPECT_TRUE (stolen->playing);
        EXPECT_FALSE (stolen->restartPending);
        EXPECT_EQ (rig.module.getActiveVoices(), active);   // the voice kept its place
    }
}

TEST (VTAudioModule, TypeTwoStopDefersTheReleaseAndNotifiesOnce)
{
    ModuleRig rig;
    rig.module.noteStart (ModuleRig::event (0, 10, 60));
    VTVoice* voice = rig.module.getActiveVoices().front();

    rig.module.handleGuitarEvent (ModuleRig::event (2, 10, 60));
    EXPECT_TRUE (voice->note.releaseDeferred);
    EXPECT_FALSE (voice->isReleasing());
    EXPECT_EQ (rig.configurator.released, 1);

    rig.render (100);
    EXPECT_TRUE (voice->playing);

    rig.module.handleGuitarEvent (ModuleRig::event (1, 10, 60));
    EXPECT_TRUE (voice->isReleasing());
    // The voice was already reported when its release was deferred, so the real release must not
    // report it again.
    EXPECT_EQ (rig.configurator.released, 1);

    rig.render (10);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 0);
    EXPECT_EQ (rig.configurator.finished, 1);
}

TEST (VTAudioModule, ChokeAllLeavesVoicesThatAreNotChokable)
{
    ModuleRig rig;
    auto chokable = ModuleRig::event (0, 10, 60);
    auto kept = ModuleRig::event (0, 10, 62);
    kept.chokable = false;
    rig.module.noteStart (chokable);
    rig.module.noteStart (kept);

    // The event names no note, so being chokable is what separates the two voices.
    rig.module.handleGuitarEvent (ModuleRig::event (5, -1, -1));
    const auto& active = rig.module.getActiveVoices();
    EXPECT_TRUE (active[0]->choked);
    EXPECT_TRUE (active[0]->isReleasing());
    EXPECT_FALSE (active[1]->choked);
    EXPECT_FALSE (active[1]->isReleasing());
}

TEST (VTAudioModule, ChokeMatchingSilencesEveryVoiceOfTheArticulation)
{
    ModuleRig rig;
    rig.module.noteStart (ModuleRig::event (0, 10, 60));
    rig.module.noteStart (ModuleRig::event (0, 10, 64));
    rig.module.noteStart (ModuleRig::event (0, 74, 60));

    rig.module.handleGuitarEvent (ModuleRig::event (3, 10, 60));
    const auto& active = rig.module.getActiveVoices();
    EXPECT_TRUE (active[0]->choked);
    EXPECT_TRUE (active[1]->choked);     // same articulation, other key
    EXPECT_FALSE (active[2]->choked);    // other articulation
}

TEST (VTAudioModule, CompanionModeStartsAMainAndACompanionVoice)
{
    ModuleRig rig;
    // Switched on before the note, because the mode decides at the start whether a companion voice
    // is added.
    rig.engine.setCompanionMode (true);
    rig.module.noteStart (ModuleRig::event (0, 10, 60));
    ASSERT_EQ (rig.module.getActiveVoiceCount(), 2);
    EXPECT_EQ (rig.module.getActiveVoices()[0]->companion, 0);
    EXPECT_EQ (rig.module.getActiveVoices()[1]->companion, 1);

    // Mixed as two mono sides: the main voice left, the companion right.
    rig.render (10);
    // Both voices play the same note at the same level, so the two sides match. The check against
    // 0.1 rules out that they match because both are silent.
    EXPECT_NEAR (rig.lastFrame.left, rig.lastFrame.right, 1e-6f);
    EXPECT_GT (rig.lastFrame.left, 0.1f);

    rig.module.handleGuitarEvent (ModuleRig::event (1, 10, 60));
    EXPECT_TRUE (rig.module.getActiveVoices()[0]->isReleasing());
    EXPECT_TRUE (rig.module.getActiveVoices()[1]->isReleasing());
}

TEST (VTAudioModule, ResetSilencesEveryVoiceAndPolyphonyLimitsTheActiveList)
{
    ModuleRig rig;
    rig.engine.setPolyphony (8);
    // The first 8 notes fill the limit. The other 12 steal, which replaces notes in place and does
    // not lengthen the list.
    for (int k = 0; k < 20; ++k)
        rig.module.noteStart (ModuleRig::event (0, 10, 45 + k));

    EXPECT_EQ (rig.module.getActiveVoiceCount(), 8);
    rig.module.resetVoices();
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 0);
    // Looks through the whole set of voices and not just the active list, which is already empty
    // at this point.
    for (int i = 0; i < VTAudioModule::maxVoices; ++i)
        EXPECT_FALSE (rig.module.getVoice (i)->playing);
}

TEST (VTAudioModule, NoteWithoutAFreeVoiceIsDropped)
{
    // Fewer usable voices than the polyphony: once they all play, a note finds no voice.
    ModuleRig rig;
    // The default polyphony is above 2, so the third note does not reach the limit that leads to a
    // steal. It finds no free voice, returns null and leaves the two playing voices alone.
    rig.module.setVoiceCount (2);
    EXPECT_NE (rig.module.noteStart (ModuleRig::event (0, 10, 60)), nullptr);
    EXPECT_NE (rig.module.noteStart (ModuleRig::event (0, 10, 61)), nullptr);
    EXPECT_EQ (rig.module.noteStart (ModuleRig::event (0, 10, 62)), nullptr);
    EXPECT_EQ (rig.module.getActiveVoiceCount(), 2);
    for (auto* v : rig.module.getActiveVoices())
        EXPECT_FALSE (v->restartPending);
}

TEST (VTAudioModule, SteadyStateAllocatesNothing)
{
    ModuleRig rig;
    rig.engine.setPolyphony (64);
    rig.render (10);   // first touches

    AllocationCounter counter;
    for (int round = 0; round < 4; ++round)
    {
        for (int k = 0; k < 80; ++k)
            rig.module.handleGuitarEvent (ModuleRig::event (0, k % 2 == 0 ? 10 : 81, 40 + k % 40));
        rig.render (256);
        for (int k = 0; k < 40; ++k)
            rig.module.handleGuitarEvent (ModuleRig::event (k % 3 == 0 ? 2 : 1, 10, 40 + k));
        rig.module.handleGuitarEvent (ModuleRig::event (5, -1, -1));
        rig.render (256);
    }
    EXPECT_EQ (counter.count(), 0u);
}
