/*
 * Checks the numbers a VGKConfigurator and a VibratoController hand to voices. The first rig calls
 * the configurator directly, with synthetic samples made on demand and voices started by hand, so
 * each test picks an articulation id, sets parameters by index and reads the resulting settings or
 * gains. The second rig loads a small instrument and plays guitar events through an audio module,
 * because the vibrato works on voices started that way. Vibrato changes take two steps there: the
 * change is marked, then taken up by applyPendingChanges() or by rendering.
 */
#include "../engine/VoiceTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTMemoryVoice.h"
#include "engine/VTSamplerEngine.h"
#include "processor/VGKConfigurator.h"
#include "instrument/VQGParameterList.h"
#include "instrument/VibratoController.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace vgk::test;

namespace
{
    // Voices need a listener, but these tests report a finished voice to the configurator
    // themselves, so the callback does nothing.
    struct NoListener : VTVoice::Listener
    {
        void voiceFinished (VTVoice*) override {}
    };

    /** An engine with the guitar configurator and its parameter list, and synthetic samples
        per articulation id. */
    struct ConfiguratorRig
    {
        ConfiguratorRig()
        {
            buildCentsTable();
            engine.setConfigurator (&configurator);
        }

        // The configurator is declared after the engine and so destroyed before it; the engine has
        // to let go of the pointer first.
        ~ConfiguratorRig() { engine.setConfigurator (nullptr); }

        // Changes a parameter and, for a float parameter, ends its glide at once, so a test reads
        // the final value without rendering first. Parameters of another type fail the cast and
        // are just set.
        void set (int index, float value)
        {
            parameters.parameterChanged (index, value);
            if (auto* f = dynamic_cast<VTParamFloat*> (parameters.getParameter (index)))
                f->resetSmoother (f->getValue());
        }

        // Makes the sample on first use and returns the same one for the same id and root note
        // afterwards. The map owns it through a pointer, so the returned address holds while
        // further samples are added.
        Sample* sample (int articulation, int rootNote = 60)
        {
            auto& slot = samples[{ articulation, rootNote }];
            if (slot == nullptr)
                slot = std::make_unique<SyntheticSample> (gridFrames (20000, 2), 2, articulation,
                                                          [&] (SampleZoneRecord& r) { r.rootNote = rootNote; });
            return slot->get();
        }

        /** Runs setupVoice for a note of an articulation and returns the settings. */
        std::pair<NoteSettings, EnvelopeSettings> setup (int articulation, GuitarEvent event = {}, VTVoice* voice = nullptr)
        {
            NoteSettings note;
            EnvelopeSettings envelope;
            // A default event has no key, so it gets 60. The key is also the root note of the
            // sample, which keeps the two matched.
            if (event.key < 0)
                event.key = 60;
            configurator.setupVoice (note, sample (articulation, event.key), envelope, event, voice, 0);
            return { note, envelope };
        }

        /** A playing voice of an articulation. */
        VTVoice* startVoice (int articulation, int rootNote = 60)
        {
            // The rig keeps the voice alive until the end of the test. Callers hold plain
            // pointers, which stay valid when the vector grows because it stores pointers, not
            // voices.
            voices.push_back (std::make_unique<VTMemoryVoice> (&engine, &listener));
            SampleSlot slot;
            slot.sample = sample (articulation, rootNote);
            NoteSettings note;
            note.key = rootNote;
            note.velocity = 100.0f;
            // Starts with default envelope settings and without calling setupVoice(), so a test
            // that wants the configurator's settings or lists calls setup() with the voice itself.
            voices.back()->start (slot, note, EnvelopeSettings {}, 0, 0);
            return voices.back().get();
        }

        VTSamplerEngine engine { 2, 512, nullptr, nullptr };
        VQGParameterList parameters;
        VGKConfigurator configurator { engine, parameters };
        std::map<std::pair<int, int>, std::unique_ptr<SyntheticSample>> samples;
        NoListener listener;
        // Declared last so the voices are destroyed first, while the listener, samples and engine
        // they refer to still exist.
        std::vector<std::unique_ptr<VTVoice>> voices;
    };
}

TEST (VGKConfigurator, StartTimeDelaysTheSustainedNotes)
{
    // Start points are frames of the 44.1 kHz sample data, whatever rate the engine runs at.
    struct Case { float startTime; int articulation; double position; std::int64_t startFrame; float delay; float engineRate = 44100.0f; };
    // Ids 20, 15 and 26 begin 5 ms after the start time, at most 40 ms in, with an envelope delay
    // of 35 ms less the start time and not below zero. A start time of 20 gives 25 ms, which is
    // 1102 frames at 44.1 kHz: two blocks of 512 are skipped through startFrame, 78 frames remain
    // as the position, and the delay is 15 ms.
    const Case cases[] = {
        { 35.0f, 20, 1764.0, 0, 0.0f },           // 40 ms in
        { 50.0f, 15, 1764.0, 0, 0.0f },
        { 20.0f, 20, 1102.0 - 1024.0, 1024, 0.015f },   // 25 ms in (block 2 of 512), 15 ms envelope delay
        { 0.0f, 26, 220.0, 0, 0.035f },           // 5 ms in
        { 20.0f, 30, 882.0, 0, -1.0f },           // other sustained ids start at the start time itself
        { 20.0f, 5, 0.0, 0, -1.0f },              // fret noises start at the start
        { 35.0f, 20, 1764.0, 0, 0.0f, 48000.0f },
        { 20.0f, 20, 1102.0 - 1024.0, 1024, 0.015f, 48000.0f },
        { 35.0f, 30, 1544.0, 0, -1.0f, 48000.0f },   // 35 ms of 44.1 kHz data, not 1680 frames (38 ms)
    };

    for (const auto& c : cases)
    {
        ConfiguratorRig rig;
        rig.engine.setSampleRate (c.engineRate);
        // The sample keeps its own rate when the engine runs at 48 kHz, which is what the last
        // three cases depend on.
        ASSERT_EQ (rig.sample (c.articulation)->getSampleRate(), 44100.0f);
        rig.set (223, c.startTime);
        const auto [note, envelope] = rig.setup (c.articulation);
        EXPECT_EQ (note.startPosition, c.position) << c.startTime << " " << c.articulation << " at " << c.engineRate;
        EXPECT_EQ (note.startFrame, c.startFrame);
        // A delay of -1 in the table means the case makes no claim about the delay or the curve.
        if (c.delay >= 0.0f)
        {
            EXPECT_NEAR (envelope.delayTime, c.delay, 1e-6f);
            EXPECT_EQ (envelope.curveType, 4);
        }
    }
}

TEST (VGKConfigurator, EnvelopePresetsByArticulation)
{
    ConfiguratorRig rig;
    // Parameters 224, 225 and 227 are in milliseconds while the envelope is in seconds, so 30 is
    // expected as 0.03. Parameter 13 is already in seconds and arrives unchanged as 2.5.
    rig.set (224, 30.0f);    // global attack ms
    rig.set (225, 700.0f);   // decay ms
    rig.set (226, -12.0f);   // sustain dB
    rig.set (227, 400.0f);   // release ms
    rig.set (13, 2.5f);      // resonance release s

    struct Case { int id; float attack, decay, sustain, release; };
    // Ids 30, 81 and 110 take all four global values. Id 50 takes them except for a fixed 5 ms
    // attack. Ids 3, 8 and 95 ignore them, and id 42 takes just its release from parameter 13.
    const Case cases[] = {
        { 3, 0.005f, 0.5f, -99.0f, 0.05f },
        { 8, 0.005f, 0.5f, 0.0f, 10.0f },
        { 95, 0.005f, 0.5f, 0.0f, 10.0f },
        { 30, 0.03f, 0.7f, -12.0f, 0.4f },
        { 81, 0.03f, 0.7f, -12.0f, 0.4f },
        { 42, 0.2f, 0.5f, 0.0f, 2.5f },
        { 50, 0.005f, 0.7f, -12.0f, 0.4f },
        { 110, 0.03f, 0.7f, -12.0f, 0.4f },
    };

    for (const auto& c : cases)
    {
        const auto [note, e] = rig.setup (c.id);
        EXPECT_FLOAT_EQ (e.attackTime, c.attack) << c.id;
        EXPECT_FLOAT_EQ (e.decayTime, c.decay) << c.id;
        EXPECT_FLOAT_EQ (e.sustainLevel, c.sustain) << c.id;
        EXPECT_FLOAT_EQ (e.releaseTime, c.release) << c.id;
        // The 50 ms quick release is common to all these ids, and the release stays normal because
        // the hold pedal parameter was not set.
        EXPECT_FLOAT_EQ (e.quickReleaseTime, 0.05f) << c.id;
        EXPECT_FALSE (e.longRelease) << c.id;
    }
}

TEST (VGKConfigurator, HoldPedalStrumsAndStartOffset)
{
    ConfiguratorRig rig;
    rig.set (224, 1.0f);
    rig.set (227, 200.0f);
    rig.set (210, 1.0f);
    EXPECT_TRUE (rig.setup (30).second.longRelease);
    EXPECT_FALSE (rig.setup (8).second.longRelease);   // noises keep their own release

    GuitarEvent strum;
    strum.strummed = true;
    strum.startOffset = 0.01f;
    // The pedal goes up again, so the strum checks below see the strum's own release times.
    rig.set (210, 0.0f);
    rig.set (20, 1.0f);      // mute depth
    rig.set (22, 300.0f);
    // With the mute depth at 1 a strummed note gets its own envelope: sustain -40, both releases
    // 0.25 s, and a decay from parameter 22, 300 ms or 0.3 s. The global release of 200 ms is not
    // used.
    auto e = rig.setup (30, strum).second;
    EXPECT_FLOAT_EQ (e.sustainLevel, -40.0f);
    EXPECT_FLOAT_EQ (e.releaseTime, 0.25f);
    EXPECT_FLOAT_EQ (e.decayTime, 0.3f);
    EXPECT_FLOAT_EQ (e.quickReleaseTime, 0.25f);

    rig.set (20, 0.0f);      // body resonance
    rig.set (21, 6.0f);
    // With parameter 20 at zero the release comes from parameter 21 instead, which is in seconds.
    e = rig.setup (30, strum).second;
    EXPECT_FLOAT_EQ (e.releaseTime, 6.0f);

    rig.configurator.setStrumState (2);   // muted strum keeps the preset
    // In strum state 2 the release returns to the global 200 ms although parameter 21 still says 6
    // s. The quick release keeps the strum's 0.25 s.
    e = rig.setup (30, strum).second;
    EXPECT_FLOAT_EQ (e.releaseTime, 0.2f);
    EXPECT_FLOAT_EQ (e.quickReleaseTime, 0.25f);
    // The event's start offset is added to the attack: 1 ms from parameter 224, which is also the
    // minimum, plus 10 ms gives 0.011 s.
    EXPECT_NEAR (e.attackTime, std::max (1.0f / 1000.0f, 0.001f) + 0.01f, 1e-6f);
}

TEST (VGKConfigurator, ReleaseListChokesTheOldestBeyond250)
{
    ConfiguratorRig rig;
    std::vector<VTVoice*> released;
    // Fills the list exactly to its limit; up to here no voice may be choked.
    for (int i = 0; i < 250; ++i)
    {
        released.push_back (rig.startVoice (30));
        rig.configurator.onVoiceReleased (released.back());
    }
    EXPECT_EQ (rig.configurator.getReleaseList().size(), 250u);
    for (auto* v : released)
        EXPECT_FALSE (v->choked);

    released[0]->choked = true;   // already choked: skipped
    VTVoice* extra = rig.startVoice (30);
    rig.configurator.onVoiceReleased (extra);
    // Voice 0 was choked by hand, so the search from the oldest goes on to voice 1. One added
    // voice chokes one listed voice, so voice 2 plays on.
    EXPECT_TRUE (released[1]->choked);
    EXPECT_TRUE (released[1]->isReleasing());
    EXPECT_FALSE (released[2]->choked);
    // A choked voice stays listed until it is reported finished, which is why the size may exceed
    // 250.
    EXPECT_EQ (rig.configurator.getReleaseList().size(), 251u);

    // A voice already listed is not added again; a finished voice leaves the list.
    rig.configurator.onVoiceReleased (extra);
    EXPECT_EQ (rig.configurator.getReleaseList().size(), 251u);
    rig.configurator.onVoiceFinished (extra);
    EXPECT_EQ (rig.configurator.getReleaseList().size(), 250u);

    // All listed voices choked: nothing to choke, the list still grows.
    for (auto* v : rig.configurator.getReleaseList())
        v->choked = true;
    rig.configurator.onVoiceReleased (rig.startVoice (30));
    EXPECT_EQ (rig.configurator.getReleaseList().size(), 251u);
}

TEST (VGKConfigurator, ResonanceListKeepsOnePerNoteAndTwelveAtMost)
{
    ConfiguratorRig rig;
    GuitarEvent event;
    event.key = 60;

    // The first and second voice share note 60. Passing a voice to setup() is what enters it in
    // the resonance list, so setting up the second one chokes the first.
    VTVoice* first = rig.startVoice (41, 60);
    rig.setup (41, event, first);
    VTVoice* second = rig.startVoice (41, 60);
    rig.setup (41, event, second);
    EXPECT_TRUE (first->choked);
    EXPECT_FALSE (second->choked);

    std::vector<VTVoice*> others;
    for (int k = 0; k < 11; ++k)
    {
        // Eleven different notes, 61 to 71, so none of them chokes another for sharing its note.
        // Ids 41 and 42 share one list.
        event.key = 61 + k;
        others.push_back (rig.startVoice (42, 61 + k));
        rig.setup (42, event, others.back());
    }
    // 13 listed now (first choked): the 13th entry choked the oldest unchoked one.
    EXPECT_TRUE (second->choked);
    // One voice is choked for going over the limit, and the search stops at the second voice,
    // which is older than this one.
    EXPECT_FALSE (others[0]->choked);
}

TEST (VGKConfigurator, ArticulationGains)
{
    ConfiguratorRig rig;
    rig.set (10, 0.8f);
    rig.set (7, 0.3f);
    rig.set (9, 1.2f);

    struct Case { int id; float left, right; bool fixed; };
    // The expected gains follow from the values above: id 2 gives 0.8 x 0.5 = 0.4 on the left and
    // 0.4 x 1.25 = 0.5 on the right, and id 43 gives 1.2 x 1.25 = 1.5. The ids marked fixed do not
    // depend on these parameters.
    const Case cases[] = {
        { 2, 0.4f, 0.5f, false },          // p10 x 0.5, h 1.25
        { 36, 0.3f, 0.3f, false },         // p7
        { 43, 1.5f, 1.5f, false },         // p9 x 1.25
        { 20, 1.25f, 1.25f, true },
        { 63, 1.5f, 1.5f, true },
        { 83, 0.75f, 0.75f, true },
        { 55, 1.0f, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        const Sample* s = rig.sample (c.id);
        float g = 0, h = 0;
        // Returns true when the id has a fixed gain and then fills in g and h. For the ids that
        // follow a parameter it returns false.
        EXPECT_EQ (rig.configurator.fixedArticulationGain (s, g, h), c.fixed) << c.id;
        // Both channels go in as 1, so what comes out is the gain itself.
        float left = 1.0f, right = 1.0f;
        rig.configurator.voiceGainForArticulation (left, right, s, nullptr);
        EXPECT_NEAR (left, c.left, 1e-5f) << c.id;
        EXPECT_NEAR (right, c.right, 1e-5f) << c.id;
        if (c.fixed)
        {
            EXPECT_FLOAT_EQ (g, c.left);
            // h is the ratio of the right gain to the left one, not a gain of its own.
            EXPECT_FLOAT_EQ (h * g, c.right);
        }
    }
}

TEST (VGKConfigurator, MicrophoneModesAndDoubling)
{
    struct Case { int mode; bool doubling; float left, right; };
    // The left buffer carries the first microphone and the right one the second. In modes 1 and 2
    // the second is scaled by its volume and a mode factor, then subtracted on the left and added
    // on the right. Mode 1 gives 0.5 x 0.5 x 0.707946 = 0.177, so 0.623 and 0.977. Mode 2 also
    // lowers the right side to 0.9.
    const Case cases[] = {
        { 0, false, 0.8f, 0.8f },                                  // mic 2 discarded
        { 2, false, 0.8f - 0.5f * 0.5f * 0.841395f, (0.8f + 0.5f * 0.5f * 0.841395f) * 0.9f },
        { 3, true, 0.8f, 0.4f },                                   // doubling ignores the mode
        { 1, false, 0.8f - 0.5f * 0.5f * 0.707946f, 0.8f + 0.5f * 0.5f * 0.707946f },
    };

    for (const auto& c : cases)
    {
        ConfiguratorRig rig;
        rig.set (0, 1.0f);
        rig.set (1, 0.5f);
        rig.set (202, (float) c.mode);
        rig.set (6, c.doubling ? 1.0f : 0.0f);

        float left[4] = { 0.8f, 0.8f, 0.8f, 0.8f }, right[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
        // With doubling on, the two buffers pass as they are: 0.4 stays 0.4 although parameter 1
        // is at 0.5.
        if (c.doubling)
            for (float& r : right) r = 0.4f;
        float* staging[2] = { left, right };
        // Mixes in place, so the results are read from the same two arrays. The last of the four
        // frames is checked.
        rig.configurator.processMixBlock (staging, 4, nullptr);
        EXPECT_NEAR (left[3], c.left, 1e-5f) << c.mode;
        EXPECT_NEAR (right[3], c.right, 1e-5f) << c.mode;
    }
}

TEST (VGKConfigurator, OutputFrameAppliesPanAndMasterVolume)
{
    ConfiguratorRig rig;
    rig.set (2, 0.5f);
    // The pan gains are set on their own parameter objects, and their smoothers are moved to the
    // value at once, since one single frame is processed.
    rig.parameters.panGainLeft.setValue (0.25f);
    rig.parameters.panGainLeft.resetSmoother (0.25f);
    rig.parameters.panGainRight.setValue (1.0f);
    rig.parameters.panGainRight.resetSmoother (1.0f);

    float left = 1.0f, right = 1.0f;
    rig.configurator.processOutputFrame (left, right);
    // The master volume of 0.5 multiplies each pan gain: 0.5 x 0.25 = 0.125 on the left and 0.5 x
    // 1 = 0.5 on the right.
    EXPECT_NEAR (left, 0.125f, 1e-6f);
    EXPECT_NEAR (right, 0.5f, 1e-6f);
}

//==============================================================================
namespace
{
    /** An engine with an audio module over a small instrument, the configurator and the
        vibrato controller bound to the product parameters. */
    struct VibratoRig
    {
        VibratoRig()
        {
            buildCentsTable();
            // One group of articulation 81 with root notes 60, 62 and 64, the same articulation
            // and keys that play() is called with.
            SmallGroups instrument { "VGKFg", { { 81, { 60, 62, 64 } } } };
            // Loading returns 0 on success. This is an EXPECT because the fatal ASSERT macros
            // cannot be used in a constructor.
            EXPECT_EQ (pool.loadInstrument (instrument.write (folder.path()), "VGKFg", 512, memoryOptions (folder.path())), 0);
            engine.setName ("VGKFg");
            engine.setConfigurator (&configurator);
            controller.bindProductParameters();
            // Connects the two sides, so that notes set up while the vibrato is active can join
            // the controller's voices.
            configurator.setVibratoController (&controller);
        }

        ~VibratoRig() { engine.setConfigurator (nullptr); }

        // Unlike the set() of ConfiguratorRig this leaves the smoothers alone, so values glide
        // here as they do in play.
        void set (int index, float value)
        {
            parameters.parameterChanged (index, value);
        }

        // Plays one note through the module and returns its voice, which is the last of the active
        // ones. Whether the vibrato may reach the voice is decided here, by followsModulation.
        VTVoice* play (int key, bool followsModulation)
        {
            GuitarEvent e;
            e.type = 0;
            e.articulation = 81;
            e.key = key;
            e.velocity = 100;
            e.followsModulation = followsModulation;
            module.handleGuitarEvent (e);
            return module.getActiveVoices().back();
        }

        // Declared first so that it is destroyed last, after the pool that loaded the instrument
        // from it. The module comes last because it refers to both the engine and the pool.
        TemporaryFolder folder;
        VTSamplePool pool;
        VTSamplerEngine engine { 2, 512, nullptr, nullptr };
        VQGParameterList parameters;
        VGKConfigurator configurator { engine, parameters };
        VibratoController controller { &engine, &parameters };
        VTAudioModule module { engine, pool };
    };
}

TEST (VibratoController, WheelStartsAndStopsTheVibratoOfModulatedVoices)
{
    VibratoRig rig;
    VTVoice* modulated = rig.play (60, true);
    VTVoice* plain = rig.play (62, false);

    rig.set (16, 0.5f);
    rig.controller.markWheelChanged();
    // The controller takes up the marked change here; setting parameter 16 by itself is not what
    // the checks below rely on.
    rig.controller.applyPendingChanges();
    EXPECT_TRUE (rig.controller.isActive());
    EXPECT_TRUE (modulated->isVibratoActive());
    EXPECT_FALSE (plain->isVibratoActive());
    EXPECT_FLOAT_EQ (modulated->getVibrato().wheelTarget, 0.5f);

    // Voices started while active join the list.
    VTVoice* later = rig.play (64, true);
    EXPECT_TRUE (later->isVibratoActive());
    // The modulated voice and the later one. The plain voice is not counted.
    EXPECT_EQ (rig.controller.getVoices().size(), 2u);

    rig.set (16, 0.0f);
    rig.controller.markWheelChanged();
    rig.controller.applyPendingChanges();
    // The controller is inactive as soon as the wheel is at zero, but the voice keeps its vibrato
    // running with a target of zero so that the depth does not jump.
    EXPECT_FALSE (rig.controller.isActive());
    EXPECT_FLOAT_EQ (modulated->getVibrato().wheelTarget, 0.0f);
    EXPECT_TRUE (modulated->isVibratoActive());   // it fades through the wheel smoothing
}

TEST (VibratoController, WheelWithoutVoicesStillActivates)
{
    VibratoRig rig;
    rig.set (16, 0.3f);
    rig.controller.markWheelChanged();
    rig.controller.applyPendingChanges();
    // The active state follows the wheel and not the number of voices, so the first note played
    // afterwards starts with vibrato.
    EXPECT_TRUE (rig.controller.isActive());
    EXPECT_TRUE (rig.controller.getVoices().empty());

    EXPECT_TRUE (rig.play (60, true)->isVibratoActive());
}

TEST (VibratoController, RateFollowsTheModTimeThroughTheSmoother)
{
    VibratoRig rig;
    // A different period is set before the note starts, so the later change to 200 ms gives the
    // smoother somewhere to move from.
    rig.set (218, 260.0f);
    VTVoice* voice = rig.play (60, true);
    rig.set (16, 1.0f);
    rig.controller.markWheelChanged();
    rig.controller.applyPendingChanges();
    ASSERT_TRUE (voice->isVibratoActive());

    rig.set (218, 200.0f);
    rig.controller.markRateChanged();
    rig.controller.applyPendingChanges();
    auto& vibrato = voice->getVibrato();
    // Parameter 218 is a period in milliseconds: 1000 / 200 gives a rate of 5 per second.
    EXPECT_FLOAT_EQ (vibrato.rate, 5.0f);
    EXPECT_FLOAT_EQ (vibrato.rateSmoother.target, 5.0f);

    // The number of frames in 0.1 s, after which the rate smoother must have reached its target.
    const int steps = (int) std::floor (rig.engine.getSampleRate() * 0.1f);
    for (int i = 0; i < steps; ++i)
        vibrato.rateSmoother.next();
    EXPECT_FLOAT_EQ (vibrato.rateSmoother.current, 5.0f);
}

TEST (VibratoController, VibratoModulatesAfterItsDelayWithoutAllocating)
{
    VibratoRig rig;
    rig.set (228, 10.0f);    // start 10 ms
    rig.set (229, 20.0f);    // attack
    rig.set (216, 100.0f);   // one semitone
    rig.set (217, 6.0f);
    VTVoice* voice = rig.play (60, true);
    rig.set (16, 1.0f);
    // There is no applyPendingChanges() call in this test, so rendering has to take up the change.
    rig.controller.markWheelChanged();

    std::vector<float> left (512), right (512);
    float* channels[2] = { left.data(), right.data() };
    rig.engine.render (channels, 2, 512);   // first touches

    // Counting starts after the first block, which is allowed to allocate. From here on rendering
    // must not.
    AllocationCounter counter;
    float lowest = 10.0f, highest = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        rig.engine.render (channels, 2, 512);
        lowest = std::min (lowest, voice->getVibrato().pitchRatio);
        highest = std::max (highest, voice->getVibrato().pitchRatio);
        // Marks a change after every block, so the handling of rate changes is covered by the
        // allocation count too.
        rig.controller.markRateChanged();
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_LT (lowest, 1.001f);
    EXPECT_GT (highest, 1.01f);
    // 100 cents is a ratio of about 1.0595, so a full upward swing stays below 1.06, while the
    // lower bound above shows that the pitch did move.
    EXPECT_LT (highest, 1.06f);
}

TEST (VGKConfigurator, VoiceEventsChangeReleasesOfSoundingVoices)
{
    ConfiguratorRig rig;
    rig.set (223, 20.0f);
    VTVoice* note = rig.startVoice (30, 60);
    VTVoice* noise = rig.startVoice (8, 60);
    const double r = rig.engine.getSampleRate();

    // Kind 1: a release override for one key, with a curve (6: the start-time delay, curve 1).
    rig.configurator.onVoiceEvent (note, 1, 300.0f, 61, 3, 0.0f, 0);
    // The event names key 61 and the voice plays 60, so the release keeps the zero it was started
    // with.
    EXPECT_FLOAT_EQ (note->envelope.settings.releaseTime, 0.0f);   // other key: unchanged
    rig.configurator.onVoiceEvent (note, 1, 300.0f, 60, 6, 0.0f, 0);
    EXPECT_FLOAT_EQ (note->envelope.settings.releaseTime, 0.3f);
    EXPECT_FLOAT_EQ (note->envelope.settings.quickReleaseTime, 0.3f);
    EXPECT_EQ (note->envelope.settings.curveType, 1);
    // Same rule as for new notes: 35 ms less the start time of 20 ms.
    EXPECT_NEAR (note->envelope.settings.delayTime, 0.015f, 1e-6f);
    // The length is in frames and cut to a whole number; the cast has to match the configurator's
    // own rounding.
    EXPECT_EQ (note->envelope.settings.releaseLength, (std::uint64_t) (0.3f * r));

    // Kind 2: the hold pedal lengthens the release of notes, not of noises.
    rig.set (210, 1.0f);
    rig.configurator.onVoiceEvent (note, 2, 0.0f, 0, 0, 0.0f, 0);
    rig.configurator.onVoiceEvent (noise, 2, 0.0f, 0, 0, 0.0f, 0);
    EXPECT_TRUE (note->envelope.settings.longRelease);
    // With the pedal down the release runs for 90 s, counted in frames.
    EXPECT_EQ (note->envelope.settings.releaseLength, (std::uint64_t) (90.0 * r));
    EXPECT_FALSE (noise->envelope.settings.longRelease);

    rig.set (210, 0.0f);
    rig.configurator.onVoiceEvent (note, 2, 0.0f, 0, 0, 0.0f, 0);
    EXPECT_FALSE (note->envelope.settings.longRelease);
    // Lifting the pedal returns to the 0.3 s set by the kind 1 event, so the pedal must not
    // overwrite releaseTime itself.
    EXPECT_EQ (note->envelope.settings.releaseLength, (std::uint64_t) (r * 0.3f));
}

TEST (VGKConfigurator, ArticulationGainsAreReadOncePerRunAtRestAndSteppedByTheRunsWhileTheyGlide)
{
    // A sustained note whose gain follows smoothed parameter 10: frame by frame against the
    // block path, in two rigs of their own (each voice alone steps its smoother), while the
    // parameter rests, glides to a new value and rests again.
    struct Side
    {
        // Each side has its own parameter list, because both voices step the smoother as they
        // render and would advance a shared one twice.
        ConfiguratorRig rig;
        VTMemoryVoice voice { &rig.engine, &rig.listener };
        std::vector<float> left = std::vector<float> (24000), right = std::vector<float> (24000);

        Side()
        {
            rig.set (10, 0.8f);
            SampleSlot slot;
            slot.sample = rig.sample (2);
            NoteSettings note;
            note.key = 60;
            note.velocity = 100.0f;
            note.transpose = 3;
            EnvelopeSettings envelope;
            envelope.attackTime = 0.002f;
            envelope.decayTime = 0.2f;
            envelope.sustainLevel = -6.0f;
            envelope.releaseTime = 0.05f;
            envelope.holdTime = 0.01f;
            EXPECT_TRUE (voice.start (slot, note, envelope, 0, 0));
        }
    };

    Side frames, blocks;
    auto* smoother = dynamic_cast<VTParamFloat*> (blocks.rig.parameters.getParameter (10));
    ASSERT_NE (smoother, nullptr);

    float g = 0.0f, h = 0.0f;
    const Sample* sample = blocks.rig.sample (2);
    int block = 0;
    // Both sides move on in blocks of 200 frames: at rest until 6000, gliding from there, settled
    // by 18000 and released at 21000.
    for (int done = 0; done < 24000; done += 200, ++block)
    {
        if (done == 6000)
            for (Side* side : { &frames, &blocks })
                side->rig.parameters.parameterChanged (10, 0.4f);   // the smoother glides from here

        if (done == 6000)
        {
            // Returns false while the smoother moves, since one gain for a whole run would be
            // wrong then.
            EXPECT_FALSE (blocks.rig.configurator.steadyArticulationGain (sample, g, h)) << "a moving smoother is read frame by frame";
        }
        if (done == 18000)
        {
            // Settled: the gain is what a read would give, and asking took no step.
            const float before = smoother->getSmoothedValue();
            ASSERT_TRUE (blocks.rig.configurator.steadyArticulationGain (sample, g, h));
            // An exact comparison: the query must not advance the smoother, or the block side
            // would run ahead of the frame side.
            EXPECT_EQ (smoother->getSmoothedValue(), before);
            float left = 1.0f, right = 1.0f;
            blocks.rig.configurator.voiceGainForArticulation (left, right, sample, nullptr);
            EXPECT_EQ (left, g);
            EXPECT_EQ (right, h * g);
            // Parameter 10 has arrived at 0.4, and id 2 takes half of it on the left.
            EXPECT_NEAR (g, 0.2f, 1e-5f);
        }
        if (done == 21000)
            for (Side* side : { &frames, &blocks })
                side->voice.startRelease();

        // The reference side: one call per frame, which reads the gain each time.
        for (int i = 0; i < 200; ++i)
            frames.voice.renderSample (frames.left[(size_t) (done + i)], frames.right[(size_t) (done + i)]);

        std::vector<float> sendLeft (200), sendRight (200);
        // The dry output goes straight into the long buffers at the current position. The sends
        // are scratch space that is not compared.
        float* dry[2] = { blocks.left.data() + done, blocks.right.data() + done };
        float* send[2] = { sendLeft.data(), sendRight.data() };
        blocks.voice.renderBlock (dry, send, 200, false);
    }

    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < frames.left.size(); ++i)
    {
        peak = std::max (peak, std::abs (frames.left[i]));
        worst = std::max ({ worst, std::abs (frames.left[i] - blocks.left[i]), std::abs (frames.right[i] - blocks.right[i]) });
    }
    // Without this, two silent outputs would count as equal.
    EXPECT_GT (peak, 0.05f) << "the voice must sound";
    EXPECT_LT (worst, 1.0e-6f);
    // Confirms that the reference did not use the block path, so two different paths were
    // compared.
    EXPECT_EQ (frames.voice.getBlockPathFrames(), 0u);
    EXPECT_GT (blocks.voice.getBlockPathFrames(), 12000u) << "the frames at rest go through the runs";
    EXPECT_EQ (frames.voice.playing, blocks.voice.playing);

    // While the smoother glides (thousands of frames from 6000 on), the runs step it as the
    // frame path's reads do: the same gains, the same output, bit for bit.
    int mismatches = 0;
    // Covers the first 2000 frames of the glide with exact equality, and gives up after five
    // differences to keep the output short.
    for (size_t i = 6000; i < 8000 && mismatches < 5; ++i)
        if (frames.left[i] != blocks.left[i] || frames.right[i] != blocks.right[i])
        {
            ADD_FAILURE() << "frame " << i << ": " << blocks.left[i] << " instead of " << frames.left[i];
            ++mismatches;
        }

    // And the frames of the glide went through the runs too: all the note's frames did.
    size_t played = frames.left.size();
    // Trims the silent end, leaving the number of frames up to the last one that sounded.
    while (played > 0 && frames.left[played - 1] == 0.0f)
        --played;
    ASSERT_GT (played, 10000u) << "the note sounds past the glide";
    // Allows up to 64 sounding frames outside the block path. Falling back to single frames for
    // the whole glide would miss this by far.
    EXPECT_GE (blocks.voice.getBlockPathFrames() + 64u, (std::uint64_t) played);
}
