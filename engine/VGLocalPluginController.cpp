/*
 * Carries work between threads in two directions. Towards the message thread, raising an update
 * sets one byte and calls the wake hook, and a later poll swaps each raised byte back to zero and
 * passes its index to the editor's refresh. On the audio thread, the pump hands queued control
 * messages to the engine first, then sorts the guitar events into engine events, sequencer
 * parameter changes and tab commands.
 */
#include "engine/VGLocalPluginController.h"

#include "engine/VTSamplerEngine.h"
#include "engine/VTMidiKeyboardState.h"
#include "engine/VTInstrumentAPI.h"
#include "platform/ThreadRole.h"
#include "engine/VTMidiKeyboardState.h"
#include "engine/VTInstrumentAPI.h"

VGLocalPluginController::VGLocalPluginController (VTInstrumentAPI* owner, VTSamplerEngine* e)
    : VTPluginController (owner), engine (e)
{
    for (auto& f : updateFlags)
        f.store (0, std::memory_order_relaxed);
}

VGLocalPluginController::~VGLocalPluginController()
{
    eventQueue.clear();
    messageQueue.clear();
}

void VGLocalPluginController::requestUpdate (int flag)
{
    if (flag < 0 || flag >= numUpdateFlags)
        return;

    // The flag is stored before the hook runs, so a poll woken by the hook finds it raised.
    updateFlags[(size_t) flag].store (1);
    if (onUpdateRequested)
        onUpdateRequested();
}

bool VGLocalPluginController::isUpdatePending (int flag) const noexcept
{
    return flag >= 0 && flag < numUpdateFlags && updateFlags[(size_t) flag].load() != 0;
}

void VGLocalPluginController::deliverPendingUpdates()
{
    VGK_EXPECT_MESSAGE_THREAD();
    for (int i = 0; i < numUpdateFlags; ++i)
    {
        // The exchange lowers the flag before its refresh runs, so a request made during the
        // refresh is kept: while 5 is dispatched, a new 7 goes out in this same pass, a new 3 or 5
        // in the next. A failed exchange overwrites `expected`, hence a fresh 1 for each flag.
        std::uint8_t expected = 1;
        if (updateFlags[(size_t) i].compare_exchange_strong (expected, 0))
            dispatchUpdate (i);
    }
}

void VGLocalPluginController::updateKeyboardColourMode()
{
    // Calling an empty std::function would throw, so a source that is not installed ends the call
    // here.
    if (processor == nullptr || ! keyColourModeSource)
        return;
    if (auto* state = processor->getKeyboardState())
        state->chooseKeyColourMode (keyColourModeSource());
}

void VGLocalPluginController::dispatchUpdate (int flag)
{
    if (processor == nullptr || ! processor->hasActiveEditor())
        return;

    if (editorRefresh)
        editorRefresh (flag);
}

void VGLocalPluginController::pumpEvents()
{
    VGK_EXPECT_THREAD (audio);
    // Only the records present when the pump reaches a queue: one posted meanwhile waits
    // for the next block, so a handler that posts can never keep the pump going.
    if (engine != nullptr)
    {
        // Without an engine the control messages stay queued, while the guitar events below are
        // still taken out.
        ControlMessage message;
        for (size_t n = messageQueue.size(); n > 0 && messageQueue.pop (message); --n)
            engine->handleControlMessage (message);
    }

    GuitarEvent event;
    for (size_t n = eventQueue.size(); n > 0 && eventQueue.pop (event); --n)
        handleQueuedEvent (event);
}

void VGLocalPluginController::handleQueuedEvent (GuitarEvent& event)
{
    switch (event.type)
    {
        case 0: case 1: case 3: case 4: case 5:
            if (engine != nullptr)
                engine->sendGuitarEvent (event);
            break;

        case 6:
        case 7:
            if (processor != nullptr && sequencerPlayParameter >= 0)
                processor->setParameterNotifying (sequencerPlayParameter, event.type == 6 ? 1.0f : 0.0f, true);
            break;

        default:
            if (event.type >= 18 && event.type <= 26)
                handleTabCommand (event);
            break;
    }
}

void VGLocalPluginController::handleTabCommand (const GuitarEvent& event)
{
    if (tabTransport == nullptr || ! tabTransport->hasSong())
        return;

    auto& tab = *tabTransport;
    const int current = tab.isPlaying() ? tab.getPlayingBar() : tab.getSelectedBar();
    // With no bars this is -1, which the check in command 26 turns into no jump.
    const int lastBar = tab.getNumBars() - 1;

    switch (event.type)
    {
        case 18:
        case 19:
            if (processor != nullptr && tabPlayParameter >= 0)
                processor->setParameterNotifying (tabPlayParameter, event.type == 18 ? 1.0f : 0.0f, true);
            break;

        case 20:
            // For this command the event's string and fret fields carry the bar and the beat.
            tab.jumpTo (event.shownString, event.shownFret);
            break;

        case 21:
            tab.jumpTo (0, 0);
            break;

        case 22:
            // The search starts one bar back, so a marker on the current bar is passed over: from
            // bar 5 with markers at 2 and 5 it jumps to 2. With no earlier marker the position
            // stays.
            for (int bar = current - 1; bar >= 0; --bar)
            {
                if (tab.barHasMarker (bar))
                {
                    tab.jumpTo (bar, 0);
                    break;
                }
            }
            break;

        case 23:
            if (current >= 1)
                tab.jumpTo (current - 1, 0);
            break;

        case 24:
            if (current < lastBar)
                tab.jumpTo (current + 1, 0);
            break;

        case 25:
            for (int bar = current + 1; bar <= lastBar; ++bar)
            {
                if (tab.barHasMarker (bar))
                {
                    tab.jumpTo (bar, 0);
                    break;
                }
            }
            break;

        case 26:
            if (lastBar >= 0)
                tab.jumpTo (lastBar, 0);
            break;

        default:
            break;
    }
}
