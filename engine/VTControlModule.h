#pragma once

#include "engine/GuitarEvent.h"
#include "engine/ControlMessage.h"

#include <array>
#include <cstdint>
#include <vector>

class VTSamplerEngine;

/** The general base of the guitarist between the host's MIDI and the sampler engine.

    The engine declares it beside itself and calls the guitar control module only through it;
    the control module (control/VQGLocalCtrlModule) implements it.

    The engine hands it every incoming control message at the sample where it falls
    (handleMidiMessage), then asks whether the message makes a follow-on message
    (transformControlMessage); generators hand it their events (handleGuitarEvent). The base
    keeps the sample clock that the engine advances by every block.

    Threads: audio thread only, inside the engine's render, unless an operation says
    otherwise; construction and destruction on the message thread. Nothing here allocates
    after construction.
*/
class VTControlModule
{
public:
    struct TimerEntry
    {
        std::int32_t dueSample = 0;
        bool active = false;
    };

    static constexpr int timerListSize = 45;

    explicit VTControlModule (VTSamplerEngine* engine);
    virtual ~VTControlModule();

    VTControlModule (const VTControlModule&) = delete;
    VTControlModule& operator= (const VTControlModule&) = delete;

    /** Fills `event` (which arrives at its defaults) from one control message; returns it. */
    virtual GuitarEvent handleMidiMessage (const ControlMessage& message, GuitarEvent event) = 0;

    /** The message that follows `message` given the event it produced; the engine handles
        it at once when its valid flag is set. The base makes none. */
    virtual ControlMessage transformControlMessage (const ControlMessage& message, const GuitarEvent& produced);

    /** Assigns string, fret and articulation to a generator's event; may refuse it (type 30). */
    virtual void handleGuitarEvent (GuitarEvent& event) = 0;

    /** Kept for the interface's layout; does nothing. */
    virtual void reservedOperation() {}

    /** Called by the engine before each sub-block. */
    virtual void onBlockStart() = 0;

    /** Extra items of the module: none. */
    virtual const std::vector<int>& getExtraItems();

    /** Called by a delayed-message clock that carries a message code. */
    virtual void onDelayedMessage (int /*code*/) {}

    /** Raises an editor update flag; the base has no controller to raise it on. */
    virtual void requestUpdate (int /*flag*/) {}

    /** Called with the length of each block before the sample counter advances by it: when
        the counter would pass the largest int, active timers are rebased and the counter
        starts again from 0. */
    void rebaseSampleClock (int blockLength) noexcept;

    void advanceSampleClock (int n) noexcept { sampleClock += n; }
    std::int32_t getSampleClock() const noexcept { return sampleClock; }
    void setSampleClock (std::int32_t value) noexcept { sampleClock = value; }

    /** The timer entries (the product schedules nothing in them). */
    std::array<TimerEntry, timerListSize>& getTimers (int list) noexcept { return timers[list & 1]; }

    VTSamplerEngine* getEngine() const noexcept { return engine; }

    /** The engine rate the module's timers count in (the processor sets it in prepareToPlay,
        message thread, never while rendering). Non-positive rates are ignored. */
    void setSampleRate (std::int32_t rate) noexcept
    {
        if (rate > 0)
        {
            sampleRate = rate;
            msPerSample = 1000.0f / (float) rate;
        }
    }

    std::int32_t getSampleRate() const noexcept { return sampleRate; }
    float getMillisecondsPerSample() const noexcept { return msPerSample; }

    int getLowestNote() const noexcept { return lowestNote; }
    int getHighestNote() const noexcept { return highestNote; }

protected:
    VTSamplerEngine* engine;
    std::array<std::array<TimerEntry, timerListSize>, 2> timers {};
    std::vector<TimerEntry*> timerRefs;
    float msPerSample = 1000.0f / 44100.0f;
    std::int32_t sampleClock = 0;
    std::int32_t sampleRate = 44100;
    std::int32_t lowestNote = 40;
    std::int32_t highestNote = 84;
};
