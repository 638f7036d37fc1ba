// The riff viewer's input: editor-wide keys, the modifier state of the tool machines, wheel
// routing with Ctrl+wheel zoom under the mouse, mouse-downs seen from the children, and MIDI
// or riff files dropped onto the editor.

#include "riffeditor/frame/RiffViewer.h"

#include "presetui/PresetWindowSupport.h"
#include "riff/RiffEditModel.h"
#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "vocabulary/VocabularyTables.h"

namespace
{
/** Tool ids of the digit keys 1..7. */
constexpr int toolOfDigit[7] = { 0, 9, 7, 8, 4, 3, 2 };

// The letter must be passed in upper case: the key code is compared with it and with its
// lower-case form, so Shift or Caps Lock makes no difference.
bool isKey (const juce::KeyPress& key, char letter)
{
    const int code = key.getKeyCode();
    return code == letter || code == juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) letter);
}

/** 1..7 for the digit keys of either keyboard, 0 for a key that only resets the tool, -1 else. */
int digitOf (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code >= '1' && code <= '7')
        return code - '0';
    // The subtraction relies on the number pad codes being consecutive: numberPad3 - numberPad0
    // gives 3.
    if (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad7)
        return code - juce::KeyPress::numberPad0;
    if (code == '0' || code == '8' || code == '9' || code == juce::KeyPress::numberPad8 || code == juce::KeyPress::numberPad9)
        return 0;
    return -1;
}
} // namespace

// The tests run from the most specific to the most general, and true means the key is used up. A
// Ctrl combination that matches no letter in the first block falls through, which is how
// Ctrl+Delete reaches clearRiff further down. The current map gets a key only after the
// editor-wide ones, and Alt+arrow is tried only when the map has declined it.
bool RiffViewer::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isCtrlDown())
    {
        if (isKey (key, 'A')) { selectAll(); return true; }
        if (isKey (key, 'C')) { copySelection(); return true; }
        if (isKey (key, 'D')) { duplicateSelection(); return true; }
        if (isKey (key, 'V')) { pasteElements(); return true; }
        if (isKey (key, 'X')) { cutSelection(); return true; }
        if (isKey (key, 'Z')) { performEditCommand (mods.isShiftDown() ? 2 : 1); return true; }
    }
    if (isKey (key, 'Q'))
    {
        if (mods.isAltDown())
            quantizeNoteEnds();
        else
            quantizeNoteStarts ({});
        return true;
    }
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        if (mods.isCtrlDown())
            clearRiff();
        else if (! selection->isEmpty())
            deleteSelection();
        // The key counts as handled even when nothing was selected, so it goes no further.
        return true;
    }
    const int digit = digitOf (key);
    if (digit > 0)
    {
        setEditTool ((EditToolState) toolOfDigit[digit - 1]);
        return true;
    }
    // Unlike the digits 1 to 7, this does not return: after the reset to the normal tool the key
    // still goes on to the map.
    if (digit == 0)
        setEditTool (EditToolState::Normal);

    // The arrows step the controller points only while the note map lacks the focus and the
    // current lane has selected points. Otherwise they go to the map below.
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && ! noteMapFocused
        && ! selection->getControlPointSelection (ccLane).empty())
    {
        stepControlPointSelection (code == juce::KeyPress::leftKey);
        return true;
    }
    if (auto* map = getCurrentMap(); map != nullptr && map->keyPressed (key))
        return true;
    // While the riffer follows the host, the position is not moved from here.
    if (! mods.isAltDown() || riffer.isFollowingHost())
        return false;
    if (code == juce::KeyPress::leftKey)
    {
        moveToTick (0);
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        // The last position is one tick before the end: a length of 1920 gives 1919. jmax keeps an
        // empty riff at 0 instead of -1.
        moveToTick (juce::jmax (0, (int) riffer.getLengthTicks() - 1));
        return true;
    }
    return false;
}

// The note map and the controller map have separate tool managers, so both are given the same
// modifiers, each followed by updateState.
void RiffViewer::modifierKeysChanged (const juce::ModifierKeys& mods)
{
    const auto tools = toolModifiersFrom (mods);
    if (auto* map = getCurrentMap())
    {
        map->getToolManager().setModifiers (tools);
        map->getToolManager().updateState();
    }
    auto& ccTools = controllerMap->getToolManager();
    // Shift has to be read before setModifiers, or the comparison below could not see a change.
    // The controller map is repainted only when Shift was pressed or released.
    const bool shiftBefore = ccTools.shiftDown;
    ccTools.setModifiers (tools);
    ccTools.updateState();
    if (ccTools.shiftDown != shiftBefore)
        controllerMap->repaint();
    chordLane->repaint();
}

//==============================================================================
void RiffViewer::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only events addressed to this component count, so the position can be compared directly with
    // the children's bounds below.
    if (e.eventComponent != this)
        return;
    const auto p = e.getPosition();
    // The event is converted to the target's own coordinates before it is handed on.
    const auto forward = [&] (juce::Component& target)
    {
        target.mouseWheelMove (e.getEventRelativeTo (&target), wheel);
    };
    // The order of the tests sets the priority: Shift goes to the thumbnail bar wherever the mouse
    // is, even with Ctrl held.
    if (thumbnailBar->getBounds().contains (p) || e.mods.isShiftDown())
    {
        forward (*thumbnailBar);
        return;
    }
    const bool pianoView = ! *settings.stringView;
    if (pianoView && verticalBar->getBounds().contains (p))
    {
        forward (*verticalBar);
        return;
    }
    const bool overMap = viewports[mapViewport]->getBounds().contains (p);
    const bool overLane = viewports[controllerViewport]->isVisible() && viewports[controllerViewport]->getBounds().contains (p);
    // This has to come before the plain lane case, or Ctrl+wheel over the lane would change the
    // selected values instead of zooming.
    if (e.mods.isCtrlDown() && (overMap || overLane))
    {
        zoomAt (e, wheel);
        return;
    }
    if (overLane)
    {
        controllerMap->nudgeSelectionValue (wheel.deltaY);
        return;
    }
    if (*settings.rightPaneIndex == 0 && rightPane != nullptr && rightPane->isVisible() && rightPane->getBounds().contains (p))
    {
        forward (*rightPane);
        return;
    }
    // What is left scrolls vertically in the piano view; in the string view the wheel then does
    // nothing.
    if (pianoView)
        forward (*verticalBar);
}

// Zooms so that the tick under the mouse stays under it. The score head and the chord lane take
// their width from the map, so they are resized after it.
void RiffViewer::zoomAt (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* map = getCurrentMap();
    const int x = e.getEventRelativeTo (map).getPosition().x;
    const float z = zoom;
    const float next = wheel.deltaY > 0.0f ? juce::jmin (riffScale::maximumZoom, z * riffScale::zoomInStep)
                                           : juce::jmax (minZoom, z * riffScale::zoomOutStep);
    // At either zoom limit next equals z, so the view does not move and auto-scroll stays as it
    // was.
    if (next != z)
    {
        if (autoScrollLink != nullptr && autoScrollLink->isOn())
            autoScrollLink->set (false);
        // The old scale is saved because the tick must be worked out with it, while the new view
        // position uses pixelsPerTick as it stands after updateZoomAndWidth.
        const float oldPixelsPerTick = pixelsPerTick;
        zoom = next;
        const double tick = (x - riffScale::leftMargin) / (double) oldPixelsPerTick;
        const int contentX = map->getX();
        map->updateZoomAndWidth();
        // contentX + x is the mouse's distance from the left of the visible part. With the map at
        // -300 and the mouse at 500 in it, that is 200; if the tick now lies at 700, the view
        // moves to 500 and the tick is at 200 again.
        map->setViewPositionX ((int) (tick * pixelsPerTick + riffScale::leftMargin - (contentX + x)));
    }
    scoreHead->setSize (map->getWidth(), scoreHead->getHeight());
    scoreHead->updateBarGrid();
    chordLane->setSize (map->getWidth(), chordLaneHeight);
    updatePlayheadMarker();
}

//==============================================================================
void RiffViewer::mouseDown (const juce::MouseEvent& e)
{
    const bool pickerShown = chordPicker != nullptr && chordPicker->isVisible();
    // A press outside the chord lane replaces a shown picker through refreshMidiTools; without a
    // picker nothing happens.
    if (e.eventComponent != chordLane.get())
    {
        if (pickerShown)
            refreshMidiTools();
        return;
    }
    if (e.mods.isRightButtonDown())
        return;

    // The lane's own mouse-down has run already: it tells which block was pressed and
    // whether a double click asked for the picker.
    const auto& pressed = chordLane->getPressedBlock();
    // A single click never opens the picker. It only moves a shown one to another block, or treats
    // a press on no block like a press outside the lane.
    if (e.getNumberOfClicks() < 2)
    {
        if (! pickerShown)
            return;
        if (pressed == nullptr)
            refreshMidiTools();
        else if (pressed != chordPicker->getChordBlock())
            chordPicker->setChordBlock (pressed);
        return;
    }
    if (! chordLane->takePickerRequest())
        return;
    if (pickerShown)
    {
        // The same block is not set again, so the picker is left as it is.
        if (pressed != nullptr && pressed != chordPicker->getChordBlock())
            chordPicker->setChordBlock (pressed);
    }
    else if (pressed != nullptr)
    {
        openChordPicker (pressed);
    }
}

// endsWith respects case, so the caller must pass the path in lower case already.
bool RiffViewer::isMidiFilePath (const juce::String& lower)
{
    return lower.endsWith (".mid") || lower.endsWith (".midi");
}

bool RiffViewer::isRiffFilePath (const juce::String& lower)
{
    return lower.endsWith (riffFileExtension) || lower.endsWith (familyRiffFileExtension);
}

// Only the first path decides whether the drag is accepted, and none is accepted during playback.
bool RiffViewer::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (*isPlaying || files.isEmpty())
        return false;
    const auto lower = files[0].toLowerCase();
    return isMidiFilePath (lower) || isRiffFilePath (lower);
}

// The question depends on whether the riff has unsaved changes at this moment. The action is moved
// into the confirmation helper, so callers must not count on it having run when this returns.
void RiffViewer::askBeforeReplacing (std::function<void()> action)
{
    const bool ask = ! riffer.getRiff().isClean();
    vgk::presetui::runAfterConfirmation (
        ask,
        vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon, juce::translate ("Warning"),
                                            juce::translate ("RiffUnsavedWarning"), this),
        this, std::move (action));
}

void RiffViewer::importMidi (const juce::String& path)
{
    // The transaction is begun before the import so that the edits that follow fall under its
    // name.
    riffer.getEditModel().beginNewTransaction ("Load New Riff From Midi", true);
    riffer.importMidiFile (path, nullptr);
}

void RiffViewer::filesDropped (const juce::StringArray& files, int, int)
{
    // Checked again here, as playback can have started since the drag was accepted.
    if (*isPlaying)
        return;
    // The first path with a known ending is used and the rest are ignored, since both branches
    // return.
    for (const auto& path : files)
    {
        const auto lower = path.toLowerCase();
        if (isMidiFilePath (lower))
        {
            // The action may run after the viewer is gone, so it holds a SafePointer and its own
            // copy of the path.
            juce::Component::SafePointer<RiffViewer> self (this);
            askBeforeReplacing ([self, path]
            {
                if (self != nullptr)
                    self->importMidi (path);
            });
            return;
        }
        if (isRiffFilePath (lower))
        {
            juce::Component::SafePointer<RiffViewer> self (this);
            askBeforeReplacing ([self, path]
            {
                if (self != nullptr && self->loadRiffFile)
                    self->loadRiffFile (path);
            });
            return;
        }
    }
}
