#pragma once

#include "engine/GuitarEvent.h"
#include "engine/ControlMessage.h"
#include "engine/VTLockedQueue.h"

#include <juce_events/juce_events.h>

class VTInstrumentAPI;

/** Carries work between the instrument's threads: two queues of guitar events and control
    messages towards the audio thread, and editor update requests back to the message
    thread as atomic flags that the message thread polls (`deliverPendingUpdates`, from the
    processor's timer): the audio thread never posts a message.

    Threads: post... and requestUpdate from any thread (one spin-locked append or one atomic
    store each); pumpEvents on the audio thread after every block; deliverPendingUpdates on
    the message thread.
*/
class VTPluginController
{
public:
    explicit VTPluginController (VTInstrumentAPI* owner) : processor (owner) {}
    virtual ~VTPluginController() = default;

    /** Raises update flag 0..21 (other values are ignored). Any thread. */
    virtual void requestUpdate (int flag) = 0;

    /** Delivers the queued records on the audio thread. */
    virtual void pumpEvents() = 0;

    /** Message thread: acts on the update flags raised since the last call. */
    virtual void deliverPendingUpdates() {}

    /** Any thread: queues a copy of the event. */
    void postGuitarEvent (const GuitarEvent& event) { eventQueue.push (event); }

    /** Any thread: queues a copy of the message. */
    void postControlMessage (const ControlMessage& message) { messageQueue.push (message); }

    VTInstrumentAPI* getProcessor() const noexcept { return processor; }

protected:
    VTInstrumentAPI* processor;
    VTLockedQueue<GuitarEvent> eventQueue;
    VTLockedQueue<ControlMessage> messageQueue;
};
