#include "instrument/VQGParameterList.h"
#include "parameters/VTAutomationControl.h"
#include "processor/VTHostParameters.h"

#include "HostParameterRecorder.h"
#include "ScopedDocumentsFolder.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
/** The least processor that can own host parameters. */
class TestProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** Counts what reaches the dispatch. */
class CountingList : public VQGParameterList
{
public:
    void parameterChanged (int index, float value) override
    {
        ++changes;
        VQGParameterList::parameterChanged (index, value);
    }
    std::atomic<int> changes { 0 };
};

/** Counts the values the framework passes on to the host. */
struct HostListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
    int values = 0, gestures = 0;
};

struct HostFixture : ::testing::Test
{
    vgk::test::ScopedDocumentsFolder documents;
    TestProcessor processor;
    CountingList list;

    void SetUp() override
    {
        list.applyAllParameters();
        createHostParameters (list, processor);
        list.changes = 0;
    }

    juce::RangedAudioParameter& host (int index) { return *vgk::hostparams::frameworkParameterOf (*list.getParameter (index)); }
};
} // namespace

TEST_F (HostFixture, ExactlyTheAutomatableRowsInIndexOrderWithTheirIdsAndNames)
{
    const auto& table = getProductParameterTable();
    std::vector<const ParameterDef*> expected;

    for (const auto& def : table)
        if (def.index <= 232 && def.automatable)
            expected.push_back (&def);

    const auto& hostParams = processor.getParameters();
    ASSERT_EQ (hostParams.size(), 135);
    ASSERT_EQ ((size_t) hostParams.size(), expected.size());

    for (int i = 0; i < hostParams.size(); ++i)
    {
        const auto& def = *expected[(size_t) i];
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParams[i]);
        ASSERT_NE (withId, nullptr);

        const juce::String expectedId = def.index >= 228 ? def.id : juce::String (def.index);
        EXPECT_EQ (withId->getParameterID(), expectedId) << def.index;
        EXPECT_EQ (withId->getName (100), def.id) << def.index;
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_EQ (vgk::hostparams::frameworkParameterOf (*list.getParameter (def.index)), withId);
    }

    // The last five are the mod-wheel envelope rows, which use their own ids as host ids.
    const char* const modIds[] = { "S-Mod Start Time", "S-Mod Attack Time", "S-Mod Hold Time", "S-Mod Decay Time", "S-Mod Sustain" };
    for (int i = 0; i < 5; ++i)
    {
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (hostParams[hostParams.size() - 5 + i]);
        EXPECT_EQ (p->getParameterID(), modIds[i]);
        EXPECT_EQ (p->getName (100), modIds[i]);
    }

    // Not automatable below 233, and everything from 233 on, has no host parameter.
    for (int index : { 12, 35, 61, 127, 222, 233, 300, 325, 331 })
        EXPECT_EQ (list.getParameter (index)->hostParameter, nullptr) << index;
}

TEST_F (HostFixture, MappingsThroughTheHostRanges)
{
    // bool: 0.5 snaps to on with its host parameter.
    EXPECT_FLOAT_EQ (list.getParameter (6)->normalisedToValue (0.5f), 1.0f);
    // int 0..4 ("Play Mode"): 0.5 gives 2.
    EXPECT_FLOAT_EQ (list.getParameter (211)->normalisedToValue (0.5f), 2.0f);
    // log float 20..20000: 0.5 gives the geometric mean.
    EXPECT_NEAR (list.getParameter (69)->normalisedToValue (0.5f), std::sqrt (20.0f * 20000.0f), 0.01f);
    // linear float snaps to 0.01 steps and clamps.
    EXPECT_FLOAT_EQ (list.getParameter (0)->normalisedToValue (0.3333f), 0.67f);
    EXPECT_FLOAT_EQ (list.getParameter (0)->normalisedToValue (7.0f), 2.0f);
}

TEST_F (HostFixture, HostChangesArriveAsRealValues)
{
    host (211).setValueNotifyingHost (0.5f);
    EXPECT_EQ (static_cast<VTParamInt*> (list.getParameter (211))->getValue(), 2);

    host (6).setValueNotifyingHost (1.0f);
    EXPECT_TRUE (static_cast<VTParamBool*> (list.getParameter (6))->getValue());

    host (69).setValueNotifyingHost (0.5f);
    EXPECT_NEAR (static_cast<VTParamFloat*> (list.getParameter (69))->getValue(), 632.4555f, 0.01f);
    EXPECT_EQ (list.changes, 3);
}

TEST_F (HostFixture, LogTextHasTwoDecimalsCutToTheHostLength)
{
    auto& h = host (69);
    const float normalised = h.convertTo0to1 (1234.5678f);
    EXPECT_EQ (h.getText (normalised, 0), "1234.57");
    EXPECT_EQ (h.getText (normalised, 4), "1234");
}

TEST_F (HostFixture, NoEchoInEitherDirection)
{
    HostListener listener;
    host (0).addListener (&listener);

    // A host change is applied once and not written back to the host.
    host (0).setValue (host (0).convertTo0to1 (1.5f));
    EXPECT_EQ (list.changes, 1);
    EXPECT_EQ (listener.values, 0);
    EXPECT_FLOAT_EQ (static_cast<VTParamFloat*> (list.getParameter (0))->getValue(), 1.5f);

    // A host value equal to the current one does nothing at all.
    host (0).setValue (host (0).convertTo0to1 (1.5f));
    EXPECT_EQ (list.changes, 1);

    // One editor change is one value for the host and nothing back into the instrument.
    list.beginGesture (0);
    list.setParameterFromSource (0, 0.25f, nullptr);
    list.endGesture (0);
    EXPECT_EQ (list.changes, 2);
    EXPECT_EQ (listener.values, 1);
    EXPECT_EQ (listener.gestures, 1);
    EXPECT_FLOAT_EQ (host (0).convertFrom0to1 (host (0).getValue()), 0.25f);

    host (0).removeListener (&listener);
}

TEST_F (HostFixture, HostAutomationIsIgnoredDuringAnEditorGesture)
{
    list.beginGesture (211);
    host (211).setValue (1.0f);
    EXPECT_EQ (list.changes, 0);
    EXPECT_EQ (static_cast<VTParamInt*> (list.getParameter (211))->getValue(), 0);
    list.endGesture (211);

    host (211).setValue (1.0f);
    EXPECT_EQ (static_cast<VTParamInt*> (list.getParameter (211))->getValue(), 4);
}

TEST_F (HostFixture, HostValueChangesDoNotAllocate)
{
    auto& h = host (0);
    auto& b = host (6);

    vgk::test::AllocationCounter counter;
    for (int i = 0; i < 200; ++i)
    {
        h.setValue ((float) (i % 10) / 10.0f);
        b.setValue ((float) (i % 2));
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST_F (HostFixture, RepeatedValuesReachTheHostOnce)
{
    HostListener listener;
    host (0).addListener (&listener);

    // 0.333 lies between the host's 0.01 steps: the host hears 0.33 once.
    list.setParameterFromSource (0, 0.333f, nullptr);
    list.setParameterFromSource (0, 0.333f, nullptr);
    EXPECT_EQ (listener.values, 1);
    EXPECT_FLOAT_EQ (static_cast<VTParamFloat*> (list.getParameter (0))->getValue(), 0.333f);

    // Int and bool rows likewise.
    host (211).addListener (&listener);
    list.setParameterFromSource (211, 3.0f, nullptr);
    list.setParameterFromSource (211, 3.0f, nullptr);
    EXPECT_EQ (listener.values, 2);

    host (0).removeListener (&listener);
    host (211).removeListener (&listener);
}

namespace
{
class QuietControl : public VTAutomationControl
{
public:
    QuietControl (VTParameterList& l, int index) : VTAutomationControl (&l, index) {}
    void parameterChanged() override {}
};
} // namespace

TEST_F (HostFixture, HostAutomationWhileTheEditorBindsAndSetsControls)
{
    // Host automation on one thread, the editor on this one: attaching and detaching controls
    // must not race with the refresh the host change triggers.
    std::atomic<bool> done { false };
    auto& h = host (0);

    std::thread automation ([&]
    {
        for (int i = 0; i < 3000; ++i)
            h.setValue ((float) (i % 100) / 100.0f);
        done = true;
    });

    for (int i = 0; ! done.load() || i < 50; ++i)
    {
        QuietControl control (list, 0);
        list.setParameterFromSource (0, (float) (i % 3) * 0.5f, &control);
    }

    automation.join();
    const float v = static_cast<VTParamFloat*> (list.getParameter (0))->getValue();
    EXPECT_GE (v, 0.0f);
    EXPECT_LE (v, 2.0f);
}

using vgk::test::HostParameterRecorder;

TEST_F (HostFixture, RenderingThreadChangesReachTheHostThroughThePollOnly)
{
    // One row of each kind: linear float, logarithmic float, int, bool.
    struct Case { int index; float value; };
    const Case cases[] = { { 0, 1.25f }, { 69, 2000.0f }, { 211, 3.0f }, { 6, 1.0f } };

    for (const auto& c : cases)
    {
        HostParameterRecorder listener;
        auto& h = host (c.index);
        h.addListener (&listener);
        const float hostBefore = h.getValue();
        list.changes = 0;

        // The block's thread: no host call, no lock, no allocation (a real-time context under
        // make rtsan), only the flag.
        std::thread rendering ([&]
        {
            const VTParameterList::ScopedRenderingThread marker (list);
            vgk::test::AllocationCounter counter;
            list.setParameterNotifying (c.index, c.value, true, true);
            EXPECT_EQ (counter.count(), 0u) << c.index;
        });
        rendering.join();

        EXPECT_EQ (listener.values, 0) << c.index;
        EXPECT_FLOAT_EQ (h.getValue(), hostBefore) << c.index;
        EXPECT_FLOAT_EQ (list.getParameterValue (c.index), c.value) << c.index;

        // The poll sends it once, inside a gesture, without echoing it into the instrument.
        list.deliverPendingHostUpdates();
        EXPECT_EQ (listener.values, 1) << c.index;
        EXPECT_FALSE (listener.onOtherThread);
        EXPECT_NEAR (h.convertFrom0to1 (h.getValue()), c.value, 0.01f) << c.index;
        EXPECT_EQ (list.changes, 1) << c.index;
        EXPECT_EQ (listener.begins, 1) << c.index;
        EXPECT_EQ (listener.ends, 0) << c.index;

        // The move has stopped: the next poll ends the gesture, later ones do nothing.
        list.deliverPendingHostUpdates();
        list.deliverPendingHostUpdates();
        EXPECT_EQ (listener.ends, 1) << c.index;
        EXPECT_EQ (listener.values, 1) << c.index;
        EXPECT_FLOAT_EQ (list.getParameterValue (c.index), c.value) << c.index;

        h.removeListener (&listener);
    }
}

TEST_F (HostFixture, AContinuingMoveIsOneGestureAndTheEditorCanTakeItOver)
{
    HostParameterRecorder listener;
    host (0).addListener (&listener);

    const auto moveOnRenderingThread = [this] (float value)
    {
        std::thread rendering ([&]
        {
            const VTParameterList::ScopedRenderingThread marker (list);
            list.setParameterNotifying (0, value, true, false);
        });
        rendering.join();
    };

    // Three polls with news: one gesture, three values, the last one is the host's.
    for (float v : { 0.5f, 0.75f, 1.0f })
    {
        moveOnRenderingThread (v);
        list.deliverPendingHostUpdates();
    }
    EXPECT_EQ (listener.begins, 1);
    EXPECT_EQ (listener.values, 3);
    EXPECT_FLOAT_EQ (host (0).convertFrom0to1 (host (0).getValue()), 1.0f);

    // The editor grabs the knob while the gesture is open: the host still sees one gesture.
    list.beginGesture (0);
    list.setParameterFromSource (0, 0.25f, nullptr);
    list.deliverPendingHostUpdates();
    list.endGesture (0);
    list.deliverPendingHostUpdates();
    EXPECT_EQ (listener.begins, 1);
    EXPECT_EQ (listener.ends, 1);
    EXPECT_EQ (listener.values, 4);
    EXPECT_FLOAT_EQ (host (0).convertFrom0to1 (host (0).getValue()), 0.25f);

    // The same value moved to again on the rendering thread is no news to the host.
    moveOnRenderingThread (0.25f);
    list.deliverPendingHostUpdates();
    list.deliverPendingHostUpdates();
    EXPECT_EQ (listener.values, 4);
    EXPECT_EQ (listener.begins, listener.ends);

    host (0).removeListener (&listener);
}
