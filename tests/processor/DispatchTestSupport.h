#pragma once

#include "control/VQGLocalCtrlModule.h"
#include "engine/VTClock.h"
#include "control/VTMidiPlayer.h"
#include "control/VTSequencer.h"
#include "control/VTStrummer.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"
#include "instrument/VQGParameterList.h"

#include "../engine/FakeInstrument.h"

#include <array>
#include <memory>
#include <vector>

namespace vgk::test::dispatch
{
/** Voices that record what the dispatch asks of them. */
class RecordingVoices : public VTEngineVoices
{
public:
    void renderFrame (VTMixFrame&, VTMixFrame&, bool) noexcept override {}
    void pruneFinishedVoices() noexcept override {}
    void handleGuitarEvent (const GuitarEvent&) noexcept override {}
    int getActiveVoiceCount() const noexcept override { return activeVoices; }
    void releaseAllVoices() noexcept override { ++releaseAllCalls; }
    void resetVoices() override { ++resetCalls; }
    void setVoiceCount (int count) override { voiceCount = count; ++resetCalls; }   // resets every voice too
    void forEachActiveVoice (int kind, float, int, int, float) noexcept override
    {
        if (kinds.size() < kinds.capacity())
            kinds.push_back (kind);
    }

    void resetRoundRobin() noexcept override { ++roundRobinResets; }

    RecordingVoices() { kinds.reserve (64); }

    int roundRobinResets = 0;
    int activeVoices = 0;
    int releaseAllCalls = 0;
    int resetCalls = 0;
    int voiceCount = 0;
    std::vector<int> kinds;
};

/** A controller that keeps the posted events and the requested update flags. */
class RecordingController : public VTPluginController
{
public:
    RecordingController() : VTPluginController (nullptr) {}
    void requestUpdate (int flag) override
    {
        if (flag >= 0 && flag < (int) flags.size())
            ++flags[(size_t) flag];
    }
    void pumpEvents() override {}

    std::vector<GuitarEvent> takeEvents()
    {
        std::vector<GuitarEvent> events;
        GuitarEvent e;
        while (eventQueue.pop (e))
            events.push_back (e);
        return events;
    }

    std::array<int, 22> flags {};
};

/** A clock that only counts its firings. */
class CountingClock : public VTClock
{
public:
    bool onTick() override { ++ticks; return false; }
    int ticks = 0;
};

/** A riff player without material: it only keeps its play wish. */
class SilentRiffPlayer : public VTMidiPlayerV1
{
public:
    using VTMidiPlayerV1::VTMidiPlayerV1;
    void updateForBlock() override {}
    std::int32_t getLengthTicks() const override { return 0; }
    void chaseNotesAt (int) override {}
    void run() override {}
};

/** A processor that forwards parameter operations to its list, as the product's does. */
class ForwardingProcessor : public FakeInstrument
{
public:
    void setParameterFromSource (int index, float value, VTAutomationControl* source) override
    {
        FakeInstrument::setParameterFromSource (index, value, source);
        if (list != nullptr)
            list->setParameterFromSource (index, value, source);
    }
    void setParameterNotifying (int index, float value, bool notify) override
    {
        FakeInstrument::setParameterNotifying (index, value, notify);
        if (list != nullptr)
            list->setParameterNotifying (index, value, notify, true);
    }

    VQGParameterList* list = nullptr;
};

/** One instance's parameter list wired to an engine, voices, a controller, a control module
    and generator clocks; defaults applied; `prepared` when asked. */
struct DispatchRig
{
    explicit DispatchRig (bool prepare = true)
    {
        processor.list = &list;
        processor.parameterCalls.reserve (1 << 14); // the recording itself must not allocate
        engine.setVoices (&voices);
        list.controlModule = &controlModule;
        list.strummer = &strummer;
        list.sequencer = &sequencer;
        list.riffer = &riffer;
        list.tabPlayer = &tabPlayer;
        list.applyAllParameters();
        if (prepare)
            list.prepared = 1;
    }

    /** Runs the engine's queued generator commands (one rendered sample). */
    void runCommands()
    {
        float left = 0.0f, right = 0.0f;
        float* channels[] = { &left, &right };
        engine.render (channels, 2, 1);
    }

    float value (int index) { return list.getParameter (index)->getValueAsFloat(); }

    ForwardingProcessor processor;
    std::array<std::atomic<int>, 6> channels { 5, 4, 3, 2, 1, 0 };
    VTSamplerEngine engine { 2, 4096, &processor, channels.data() };
    RecordingVoices voices;
    RecordingController controller;
    VQGParameterList list { &processor, &engine, &controller };
    VQGLocalCtrlModule controlModule { &processor, &engine, &list, &controller };
    VTStrummer strummer { &engine };
    VTSequencer sequencer { &engine, &controller };
    SilentRiffPlayer riffer { &engine, &processor };
    CountingClock tabPlayer;
};
} // namespace vgk::test::dispatch
