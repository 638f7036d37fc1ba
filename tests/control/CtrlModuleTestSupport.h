/*
 * Assembles the guitar's control path for tests, with a fake processor at one end and recording
 * voices at the other. Tests change parameters with set() and play with send(), which performs the
 * engine's handling and the module's follow-up in one call. Guitar events that reach the voices
 * are stored with the frame count at their arrival, and takeLog() or takeEvents() hands them over
 * and empties the store. Time advances only in render(). The fixture's members point at one
 * another, so their declaration order is part of the wiring.
 */
#pragma once

#include "control/VQGLocalCtrlModule.h"
#include "engine/VGLocalPluginController.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTSamplerEngine.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "../engine/FakeInstrument.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vgk::test
{

/** The processor's set-with-notify operation, applied to a parameter list as the product's
    processor does. */
class ForwardingProcessor : public FakeInstrument
{
public:
    // Null until the fixture attaches its list; until then a call reaches only the fake base.
    VQGParameterList* list = nullptr;

    void setParameterNotifying (int index, float value, bool notify) override
    {
        // The base class goes first, so the call is on record before the list reacts to it.
        FakeInstrument::setParameterNotifying (index, value, notify);
        if (list != nullptr)
            list->setParameterNotifying (index, value, notify, false);
    }
};

/** Voices that record every guitar event reaching the sound, and the voice selections the
    control module asks for. Storage is reserved up front so recording never allocates. */
class RecordingVoices : public VTEngineVoices
{
public:
    RecordingVoices()
    {
        events.reserve (1 << 16);
        times.reserve (1 << 16);
        calls.reserve (1024);
    }

    // Counting mixed frames makes this the clock that events are stamped with.
    void renderFrame (VTMixFrame&, VTMixFrame&, bool) noexcept override { ++frame; }
    void pruneFinishedVoices() noexcept override {}
    void handleGuitarEvent (const GuitarEvent& e) noexcept override
    {
        // Once the reserved space is full, further events are dropped, since growing the vector
        // would allocate. Both vectors are filled together, so index i means the same event in
        // each.
        if (events.size() < events.capacity())
        {
            events.push_back (e);
            times.push_back (frame);
        }
    }
    int getActiveVoiceCount() const noexcept override { return activeVoices; }
    void releaseAllVoices() noexcept override {}
    void resetVoices() override {}
    void setVoiceCount (int) override {}
    // Only the kind and the first integer are kept; the other arguments are not recorded.
    void forEachActiveVoice (int kind, float, int a, int, float) noexcept override { record ("voiceEvent", kind, a); }
    void chokeStringVoices (int string, int key) noexcept override { record ("chokeString", string, key); }
    void stopFollowingBend (int key, int articulation) noexcept override { record ("stopBend", key, articulation); }
    void chokeStrumVoices() noexcept override { record ("chokeStrum", 0, 0); }
    void resetRoundRobin() noexcept override { record ("resetRoundRobin", 0, 0); }

    // The text is held by pointer, not copied, so it must outlive the recorder; the string
    // literals used here do.
    struct Call { const char* what; int a, b; };

    void record (const char* what, int a, int b) noexcept
    {
        if (calls.size() < calls.capacity())
            calls.push_back ({ what, a, b });
    }

    int count (const char* what) const
    {
        int n = 0;
        // Compares the text, not the pointer, so any equal string finds its calls.
        for (auto& c : calls)
            n += std::string (c.what) == what ? 1 : 0;
        return n;
    }

    std::vector<GuitarEvent> events;
    std::vector<int> times;   ///< frames rendered before each event arrived
    std::vector<Call> calls;
    int frame = 0;
    // Set this above 0 for tests that depend on time: with no active voice the engine mixes
    // nothing and the frame count stands still.
    int activeVoices = 0;
};

/** One readable line per event: the type, then the fields that matter for it. */
inline std::string describe (const GuitarEvent& e)
{
    // A start with articulation 39, key 62, string 2, fret 3, velocity 100 and no transpose reads
    // "start a39 k62 s2 f3 v100".
    std::ostringstream s;
    switch (e.type)
    {
        case GuitarEvent::noteStart: s << "start"; break;
        case GuitarEvent::release: s << "release"; break;
        case GuitarEvent::releaseByList: s << "releaseList"; break;
        case GuitarEvent::choke: s << "choke"; break;
        // These two concern every voice, so they return at once without any fields.
        case GuitarEvent::releaseAll: return "releaseAll";
        case GuitarEvent::chokeAll: return "chokeAll";
        default: return "none";
    }
    s << " a" << e.articulation << " k" << e.key;
    if (e.transpose != 0)
        s << " t" << e.transpose;
    // A negative string means none was assigned, so string and fret are both left out.
    if (e.string >= 0)
        s << " s" << e.string << " f" << e.fret;
    s << " v" << e.velocity;
    return s.str();
}

/** The whole control path of the guitar with a real parameter list: engine, controller,
    module, recording voices. */
struct CtrlModuleFixture : ::testing::Test
{
    ForwardingProcessor processor;
    VTSamplerEngine engine { 2, 4096, &processor, nullptr };
    VQGParameterList params { &processor, &engine, nullptr };
    VGLocalPluginController controller { &processor, &engine };
    RecordingVoices voices;
    // attach() runs as this member's first argument: after the members above exist, and before the
    // module's constructor, which therefore finds the voices connected and the parameters at their
    // defaults. Moving the module further up would break that.
    VQGLocalCtrlModule module { attach(), &engine, &params, &controller };
    std::vector<float> left = std::vector<float> (8192), right = std::vector<float> (8192);

    ForwardingProcessor* attach()
    {
        processor.list = &params;
        engine.setVoices (&voices);
        controller.setTransportParameters (::params::sequencerPlay, ::params::tabPlay);   // as the processor does
        // Announces each default as a change, so whatever follows the parameters starts from the
        // same values. Indexes without a parameter are skipped.
        for (int i = 0; i < params.getParameterCount(); ++i)
            if (auto* p = params.getParameter (i))
                params.parameterChanged (i, p->defaultValue);
        return &processor;
    }

    // Goes straight to the list, not through the processor.
    void set (int index, float value) { params.setParameterNotifying (index, value, false, false); }

    /** Handles one message now, as the engine does at its sample. */
    GuitarEvent send (std::uint8_t status, int d1, int d2, std::uint8_t channel = 0)
    {
        const auto m = ControlMessage::make (status, channel, (std::uint8_t) d1, (std::uint8_t) d2, 0, ControlMessage::fromHost);
        // The engine must go first, because the module picks its follow-up from the event just
        // produced. A valid follow-up, such as a doubled note, is handled once and not transformed
        // again, so it cannot set off another. The caller gets the event of the original message.
        const auto produced = engine.handleControlMessage (m);
        const auto next = module.transformControlMessage (m, produced);
        if (next.valid != 0)
            engine.handleControlMessage (next);
        return produced;
    }

    GuitarEvent on (int note, int velocity = 100, std::uint8_t channel = 0) { return send (0x90, note, velocity, channel); }
    GuitarEvent off (int note, int velocity = 64, std::uint8_t channel = 0) { return send (0x80, note, velocity, channel); }
    GuitarEvent cc (int controller, int value) { return send (0xB0, controller, value); }

    /** Renders n engine samples (clocks tick, queued messages fire). */
    void render (int n)
    {
        float* ch[2] = { left.data(), right.data() };
        while (n > 0)
        {
            // The engine was built for blocks of 4096: 5000 samples run as 4096 and 904.
            // Afterwards the buffers hold only the last block, from their start.
            const int block = std::min (n, 4096);
            engine.render (ch, 2, block);
            n -= block;
        }
    }

    // Rounds up so that at least the given time passes: 1 ms is 44.1 samples and gives 45.
    static int samplesForMs (double ms) { return (int) std::ceil (ms * 44.1); }

    /** The recorded events since the last call, one line each. */
    std::vector<std::string> takeLog()
    {
        std::vector<std::string> lines;
        for (auto& e : voices.events)
            if (e.type != GuitarEvent::none)
                lines.push_back (describe (e));
        // Events and times are cleared together to keep their indexes matched. Clearing keeps the
        // reserved capacity, so recording goes on without allocating. The voice calls and the
        // frame count are left as they are.
        voices.events.clear();
        voices.times.clear();
        return lines;
    }

    std::vector<GuitarEvent> takeEvents()
    {
        // Draws on the same store as takeLog(), so whichever is called first leaves nothing for
        // the other.
        std::vector<GuitarEvent> out;
        for (auto& e : voices.events)
            if (e.type != GuitarEvent::none)
                out.push_back (e);
        voices.events.clear();
        voices.times.clear();
        return out;
    }
};

} // namespace vgk::test
