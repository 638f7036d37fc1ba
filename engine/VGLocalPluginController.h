#pragma once

#include "engine/UpdateFlags.h"
#include "engine/VTPluginController.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class VTSamplerEngine;

/** The guitar's plug-in controller: pumps the queued records into the engine after every
    block and refreshes the editor on the message thread for each raised update flag.

    Update flags (0..21) are atomic bytes: any thread raises one (a store, never a message),
    several raises before the message thread polls give one refresh, and the poll dispatches
    them in flag order.
    With no editor open the flags are consumed without effect.

    Threads: see VTPluginController. The pump allocates nothing and holds each queue's lock
    only to take one record.
*/
class VGLocalPluginController : public VTPluginController
{
public:
    static constexpr int numUpdateFlags = updates::count;

    /** The tab player as the controller's transport commands need it (audio thread, from
        the pump): commands 22 and 25 step to the previous and next bar with a marker. */
    class TabTransport
    {
    public:
        virtual ~TabTransport() = default;
        virtual bool hasSong() const = 0;
        virtual bool isPlaying() const = 0;
        virtual int getPlayingBar() const = 0;
        virtual int getSelectedBar() const = 0;
        virtual int getNumBars() const = 0;
        virtual bool barHasMarker (int bar) const = 0;
        /** False when the bar or the beat does not exist. */
        virtual bool jumpTo (int bar, int beat) = 0;
    };

    VGLocalPluginController (VTInstrumentAPI* owner, VTSamplerEngine* engine);
    ~VGLocalPluginController() override;

    void requestUpdate (int flag) override;

    /** Called after every update request (any thread, so it must not lock or allocate): the
        owner wakes the poll that delivers the updates. Set once before any thread uses the
        controller. */
    std::function<void()> onUpdateRequested;
    void pumpEvents() override;

    void setTabTransport (TabTransport* transport) noexcept { tabTransport = transport; }

    /** The parameters that start and stop the sequencer and the tab player, which the
        generator's play and stop commands set (the owner names them, as the controller knows
        no parameter table). Set once before any thread uses the controller; -1 leaves a
        command without effect. */
    void setTransportParameters (int sequencerPlay, int tabPlay) noexcept
    {
        sequencerPlayParameter = sequencerPlay;
        tabPlayParameter = tabPlay;
    }

    /** The editor's refresh for one update flag, called on the message thread only while the
        processor has an editor. */
    void setEditorRefresh (std::function<void (int)> refresh) { editorRefresh = std::move (refresh); }

    bool isUpdatePending (int flag) const noexcept;

    /** Chooses the key-colour mode of the on-screen keyboard: 1 in strum mode, 3 while the
        key window is armed, 2 in natural-harmonics mode, else 0 (the processor installs it,
        as the controller knows neither the parameters nor the control module). */
    void setKeyColourModeSource (std::function<int()> source) { keyColourModeSource = std::move (source); }

    /** Message thread (update flags 15 and 18): gives the keyboard state the mode the source
        chooses; the state recomputes its colours only when something changed. */
    void updateKeyboardColourMode();

    /** Message thread: dispatches every raised flag in flag order and lowers it. */
    void deliverPendingUpdates() override;

protected:
    /** One update on the message thread: refreshes the editor, or nothing without one. */
    virtual void dispatchUpdate (int flag);

private:
    int sequencerPlayParameter = -1;
    int tabPlayParameter = -1;
    void handleQueuedEvent (GuitarEvent& event);
    void handleTabCommand (const GuitarEvent& event);

    VTSamplerEngine* engine;
    std::array<std::atomic<std::uint8_t>, numUpdateFlags> updateFlags;
    TabTransport* tabTransport = nullptr;
    std::function<void (int)> editorRefresh;
    std::function<int()> keyColourModeSource;
};
