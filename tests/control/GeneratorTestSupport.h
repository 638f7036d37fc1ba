#pragma once

#include "engine/VTControlModule.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTSamplerEngine.h"

#include <vector>

namespace vgk::test::generators
{

/** What reached the engine from a generator, stamped with the test's sample count. */
struct SeenMessage
{
    long sample;
    int status;
    int data1;
    int data2;
    int source;
};

struct SeenEvent
{
    long sample;
    GuitarEvent event;
    bool viaControlModule;
};

/** A control module that records every control message and every generator event (with the
    sample at which it arrived) and does nothing else. Storage is reserved up front so the
    recording itself allocates nothing. */
class GeneratorRecorder : public VTControlModule
{
public:
    explicit GeneratorRecorder (VTSamplerEngine& e) : VTControlModule (&e)
    {
        e.setControlModule (this);
        messages.reserve (1 << 16);
        events.reserve (1 << 16);
    }
    ~GeneratorRecorder() override { engine->setControlModule (nullptr); }

    GuitarEvent handleMidiMessage (const ControlMessage& m, GuitarEvent event) override
    {
        if (messages.size() < messages.capacity())
            messages.push_back ({ now, m.status, m.data1, m.data2, m.source });
        return event;
    }

    void handleGuitarEvent (GuitarEvent& event) override
    {
        if (events.size() < events.capacity())
            events.push_back ({ now, event, true });
    }

    void onBlockStart() override {}

    std::vector<SeenMessage> noteOns() const
    {
        std::vector<SeenMessage> out;
        for (const auto& m : messages)
            if (m.status == 0x90 && m.data2 > 0)
                out.push_back (m);
        return out;
    }

    long now = 0;
    std::vector<SeenMessage> messages;
    std::vector<SeenEvent> events;
};

/** Voices that record every event that reaches the sound (preassigned ones included). */
class RecordingVoices : public VTEngineVoices
{
public:
    explicit RecordingVoices (const long& clock) : now (clock) { events.reserve (1 << 16); }

    void renderFrame (VTMixFrame&, VTMixFrame&, bool) noexcept override {}
    void pruneFinishedVoices() noexcept override {}
    void handleGuitarEvent (const GuitarEvent& e) noexcept override
    {
        if (events.size() < events.capacity())
            events.push_back ({ now, e, false });
    }
    int getActiveVoiceCount() const noexcept override { return 0; }
    void releaseAllVoices() noexcept override {}
    void resetVoices() override {}
    void setVoiceCount (int) override {}
    void forEachActiveVoice (int, float, int, int, float) noexcept override {}

    const long& now;
    std::vector<SeenEvent> events;
};

/** An engine with a recorder and recording voices, rendered one sample at a time so every
    record carries its exact sample. */
struct GeneratorRig
{
    std::atomic<int> stringChannels[6] = { 0, 1, 2, 3, 4, 5 };
    VTSamplerEngine engine { 2, 4096, nullptr, stringChannels };
    GeneratorRecorder recorder { engine };
    RecordingVoices voices { recorder.now };
    float left[1] {}, right[1] {};

    GeneratorRig() { engine.setVoices (&voices); }
    ~GeneratorRig() { engine.setVoices (nullptr); }

    void renderSamples (long n)
    {
        float* ch[2] = { left, right };
        for (long k = 0; k < n; ++k)
        {
            engine.render (ch, 2, 1);
            ++recorder.now;
        }
    }

    std::vector<SeenEvent> voiceEventsOfType (int type) const
    {
        std::vector<SeenEvent> out;
        for (const auto& e : voices.events)
            if (e.event.type == type)
                out.push_back (e);
        return out;
    }
};

} // namespace vgk::test::generators
