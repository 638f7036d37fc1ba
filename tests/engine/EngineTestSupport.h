#pragma once

#include "engine/VTClock.h"
#include "engine/VTControlModule.h"
#include "engine/VTConfigurator.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTSamplerEngine.h"

#include <cmath>
#include <vector>

namespace vgk::test
{

/** A control module that turns note-ons and note-offs into shown events on string 0 and
    records where each message fired (sub-block number and sample index). */
class RecordingControlModule : public VTControlModule
{
public:
    struct Fired
    {
        // Counts from 0, and is -1 for a message that arrives before the first onBlockStart.
        int subBlock;
        int sample;
        int note;
        int source;
    };

    explicit RecordingControlModule (VTSamplerEngine& e) : VTControlModule (&e)
    {
        e.setControlModule (this);
        fired.reserve (4096);
        handledEvents.reserve (4096);
    }
    // Calls into the engine, so the engine must outlive this module.
    ~RecordingControlModule() override { engine->setControlModule (nullptr); }

    GuitarEvent handleMidiMessage (const ControlMessage& m, GuitarEvent event) override
    {
        // Logged before the type is looked at, so messages that are not notes appear here too,
        // although their event goes back unchanged.
        fired.push_back ({ subBlocks - 1, engine->getCurrentSample(), m.data1, m.source });

        if (m.isNoteOn())
            event.type = GuitarEvent::noteStart;
        else if (m.isNoteOff())
            event.type = GuitarEvent::release;
        else
            return event;

        event.key = m.data1;
        event.velocity = m.data2;
        event.string = event.shownString = 0;
        event.shown = true;
        return event;
    }

    ControlMessage transformControlMessage (const ControlMessage& m, const GuitarEvent& produced) override
    {
        ControlMessage next = VTControlModule::transformControlMessage (m, produced);
        // A note-on at 60 yields 67. Fed back in, it would climb by sevens to 102, where the limit
        // of 100 ends the chain. The limit also keeps the result at 106 or less, inside the MIDI
        // range.
        if (doubleAtFifth && produced.type == GuitarEvent::noteStart && m.data1 < 100)
        {
            next.data1 = (std::uint8_t) (m.data1 + 7);
            next.valid = 1;
        }
        return next;
    }

    void handleGuitarEvent (GuitarEvent& event) override { handledEvents.push_back (event); }
    void onBlockStart() override { ++subBlocks; }

    std::vector<Fired> fired;
    std::vector<GuitarEvent> handledEvents;
    int subBlocks = 0;
    bool doubleAtFifth = false;
};

/** Voices that record the events they get and sound one sine for the whole render. */
class SineVoices : public VTEngineVoices
{
public:
    void setSine (double frequency, double sampleRate, float amp)
    {
        // Phase step per frame in radians: 440 Hz at 48000 gives about 0.0576.
        increment = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
        amplitude = amp;
        phase = 0.0;
    }

    void renderFrame (VTMixFrame& dry, VTMixFrame&, bool) noexcept override
    {
        const float v = amplitude * (float) std::sin (phase);
        phase += increment;
        // One subtraction is enough as long as the step stays below a full turn, that is, while
        // the frequency is below the sample rate.
        if (phase > 6.283185307179586)
            phase -= 6.283185307179586;
        // Added to the frame rather than assigned, so what is already mixed there survives.
        dry.left += v;
        dry.right += v;
    }

    void pruneFinishedVoices() noexcept override {}
    void handleGuitarEvent (const GuitarEvent& e) noexcept override
    {
        // Drops events once the reserved room is full, because growing the vector here would
        // allocate.
        if (events.size() < events.capacity())
            events.push_back (e);
    }
    int getActiveVoiceCount() const noexcept override { return amplitude != 0.0f ? 1 : 0; }
    void releaseAllVoices() noexcept override {}
    void resetVoices() override {}
    void setVoiceCount (int n) override { voiceCount = n; }
    void forEachActiveVoice (int, float, int, int, float) noexcept override {}

    SineVoices() { events.reserve (4096); }

    std::vector<GuitarEvent> events;
    double phase = 0.0, increment = 0.0;
    float amplitude = 0.0f;
    int voiceCount = 0;
};

/** A clock that counts its starts and firings and can finish after a number of firings. */
class CountingClock : public VTClock
{
public:
    explicit CountingClock (bool* destroyedFlag = nullptr) : destroyed (destroyedFlag) {}
    ~CountingClock() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    void start (double i, double s, const double* st, double p, bool f, bool d) override
    {
        ++starts;
        VTClock::start (i, s, st, p, f, d);
    }

    bool onTick() override
    {
        ++firings;
        fireOffset += 1.0;
        // With finishAfter at 3 the ticks return false, false, true; 0 means the clock does not
        // finish by itself.
        return finishAfter > 0 && firings >= finishAfter;
    }

    int starts = 0;
    int firings = 0;
    int finishAfter = 0;
    bool* destroyed;
};

/** Records the sub-block lengths the engine hands to the output hooks. */
class RecordingConfigurator : public VTConfigurator
{
public:
    void processOutputBlock (float* const*, int, int numFrames, VTFxModuleV1*) noexcept override
    {
        if (blockLengths.size() < blockLengths.capacity())
            blockLengths.push_back (numFrames);
    }

    RecordingConfigurator() { blockLengths.reserve (4096); }
    std::vector<int> blockLengths;
};

inline ControlMessage noteOn (int note, int offset, int velocity = 100, std::uint8_t source = 0)
{
    return ControlMessage::make (0x90, 0, (std::uint8_t) note, (std::uint8_t) velocity, offset, source);
}

} // namespace vgk::test
