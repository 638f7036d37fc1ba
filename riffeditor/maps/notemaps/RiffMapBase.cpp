/*
 * Sets up and tears down the state shared by both note maps, and holds the small helpers their
 * editing code calls. The constructor copies the context's pointers and marks the audition slots
 * idle, and the destructor releases keys still sounding. The helpers between them turn rows into
 * lanes, post note messages, and pass edits on to the viewer, ruler and selection.
 */
#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "engine/ControlMessage.h"
#include "engine/VTPluginController.h"
#include "riff/RiffEditModel.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"

RiffMapBase::RiffMapBase (const RiffMapContext& context, bool isPianoRoll)
    : RiffHorizontalComponent (context.pixelsPerTick),
      ctx (context),
      riffer (*context.riffer),
      riff (context.riffer->getRiff()),
      editModel (context.riffer->getEditModel()),
      pianoRoll (isPianoRoll)
{
    // The riffer must be set as well: the initialisers above have already dereferenced it.
    jassert (ctx.toolManager != nullptr && ctx.selection != nullptr && ctx.zoom != nullptr);
    auditionKeys.fill (-1);
    auditionStarted.fill (0);
    lastPitchChangeTime = nowMs();
    // Keys reach a map only through the riff viewer, which forwards the keys it leaves.
    setWantsKeyboardFocus (false);
}

RiffMapBase::~RiffMapBase()
{
    // Notes still waiting for their release are released now, so none is left hanging.
    for (int slot = 0; slot < numAuditionSlots; ++slot)
    {
        stopTimer (slot);
        // A slot holding -1 has no key to release.
        if (auditionKeys[(size_t) slot] >= 0)
            postNoteMessage (false, auditionKeys[(size_t) slot], 80);
        auditionKeys[(size_t) slot] = -1;
    }
}

int RiffMapBase::riffLength() const noexcept
{
    return juce::jmax (0, (int) riffer.getLengthTicks());
}

int RiffMapBase::laneOfHoverRow (int row) const noexcept
{
    // With the first string lane at 49, string map row 2 gives lane 51. Piano roll rows, and rows
    // outside 0..5 such as -1 or 47, come back unchanged.
    return ! pianoRoll && row >= 0 && row < 6 ? row + riffLanes::firstStringLane : row;
}

void RiffMapBase::notifyRiffEdited() const
{
    if (auto* v = viewer())
        v->notifyRiffEdited();
}

void RiffMapBase::repaintRuler() const
{
    if (ctx.timeRuler != nullptr)
        ctx.timeRuler->repaint();
}

void RiffMapBase::relinkStrings (TickRange range)
{
    if (! range.isEmpty())
        riff.linkAllStringNotes (range.begin, juce::jmax (range.begin, range.end));
}

juce::int64 RiffMapBase::nowMs() const
{
    return ctx.clockMs ? ctx.clockMs() : juce::Time::currentTimeMillis();
}

juce::ModifierKeys RiffMapBase::realtimeModifiers() const
{
    return ctx.realtimeModifiers ? ctx.realtimeModifiers() : juce::ModifierKeys::getCurrentModifiersRealtime();
}

void RiffMapBase::postNoteMessage (bool on, int key, int velocity) const
{
    // Keys outside 0..127 are dropped here, before the cast to a byte could wrap them.
    if (ctx.pluginController == nullptr || key < 0 || key > 127)
        return;
    ControlMessage m;
    m.byteCount = 3;
    m.status = on ? 0x90 : 0x80;
    m.channel = 0;
    m.data1 = (std::uint8_t) key;
    m.data2 = riffVelocityByte (velocity);
    m.sampleOffset = -1;
    m.source = ControlMessage::fromInside;
    ctx.pluginController->postControlMessage (m);
}

void RiffMapBase::refreshVelocityLane()
{
    const auto& lanes = riff.getSlotLanes();
    for (size_t slot = 0; slot < lanes.size(); ++slot)
    {
        // The first slot holding -1 decides alone: the loop ends there even when that slot is
        // hidden.
        if (lanes[slot] != -1)
            continue;
        if (riff.getSlotVisibility()[slot])
            if (auto* v = viewer(); v != nullptr && v->isControllerMapShowing())
                v->repaintControllerMap();
        return;
    }
}

void RiffMapBase::selectAllNotesOfLane (int lane)
{
    if (lane < 0 || lane >= riffLanes::numLanes)
        return;
    // This is a reference to the shared selection, so listeners are notified only after it is
    // refilled.
    auto& list = ctx.selection->selectedNotes;
    clearNoteSelectionList (list);
    riff.getLane (lane).forEach ([&] (const RiffNotePtr& n) { insertNoteSorted (list, n); });
    notifySelectionChanged();
    repaint();
}
