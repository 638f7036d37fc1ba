/*
 * Handles the row buttons and eye toggles beside the controller lane. Clicks write straight into
 * shared state: the riff's slot lanes and visibility, and the current row through a pointer that
 * the pane and its buttons have in common. A button reports a change to a lambda of the pane,
 * which repaints the buttons and then calls the pane's own callback, while a toggle reaches the
 * pane through buttonClicked. Visibility changed elsewhere shows in the toggles after
 * refreshVisibilityToggles.
 */
#include "riffeditor/maps/controllerlane/ControllerLeftPane.h"

#include "resources/VGKResources.h"
#include "riffeditor/maps/controllerlane/ControllerMap.h"
#include "widgets/VTLookAndFeelV1.h"

ControllerButton::ControllerButton (int r, VTRiffer& rf, int* current, SortedSelectedElements& sel, std::function<void()> changed)
    : row (r), riffer (rf), currentRow (current), onChange (std::move (changed)), selection (sel)
{
}

void ControllerButton::paint (juce::Graphics& g)
{
    const int lane = controllerLane::laneOfRow (riffer.getRiff().getSlotLanes(), row);
    // A null currentRow is allowed; the row is then drawn dimmed like one that is not current.
    const bool current = currentRow != nullptr && *currentRow == row;
    g.setColour (juce::Colour (controllerLane::laneColours[(size_t) row]).withAlpha (current ? 1.0f : 0.5f));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, 59.0f, 19.0f }, 2.0f, 1.0f);
    if (lane == controllerLane::noLane)
        return;
    g.setColour (juce::Colours::white);
    g.drawText (getControllerLaneName (lane), 4, 0, 54, 20, juce::Justification::centredLeft, false);
}

void ControllerButton::mouseDown (const juce::MouseEvent& e)
{
    auto& riff = riffer.getRiff();
    const int lane = controllerLane::laneOfRow (riff.getSlotLanes(), row);
    if (e.mods.isRightButtonDown())
    {
        // The menu is rebuilt for each right click because its tick and its "* " marks depend on
        // what the riff holds now.
        buildLaneMenu();
        laneMenu.showMenuAsync (juce::PopupMenu::Options()
                                    .withTargetScreenArea (juce::Rectangle<int> (e.getScreenX(), e.getScreenY(), 1, 1))
                                    .withMinimumNumColumns (4),
                                laneMenuCallback());
        return;
    }
    if (e.getNumberOfClicks() == 2)
    {
        // Shift or Ctrl keeps the selection of other lanes, so points of several lanes can be
        // gathered by double clicks.
        if (! e.mods.isShiftDown() && ! e.mods.isCtrlDown())
            selection.deselectAll();
        // Velocity is lane -1 and has no control points to select, so a double click there can at
        // most deselect.
        if (lane >= 0)
        {
            auto& list = selection.getControlPointSelection (lane);
            clearControlPointSelectionList (list);
            selectControlPoints (list, riff.getControllerLane (lane)->getPoints());
            selection.notifySelectionChanged();
            if (onChange)
                onChange();
        }
        return;
    }
    // A hidden row, or one without a valid lane, cannot become current, and a click on the current
    // row changes nothing.
    if (currentRow != nullptr && *currentRow != row && riff.getSlotVisibility()[(size_t) row] && lane != controllerLane::noLane)
    {
        *currentRow = row;
        // The new row is stored before the callback runs, so listeners reading the shared pointer
        // see it.
        if (onChange)
            onChange();
        repaint();
    }
}

std::function<void (int)> ControllerButton::laneMenuCallback()
{
    // SafePointer turns null when the component is deleted; a captured this would dangle if the
    // button went away while the menu was open.
    juce::Component::SafePointer<ControllerButton> safe (this);
    return [safe] (int id)
    {
        if (safe != nullptr)
            safe->onLaneMenuResult (id);
    };
}

void ControllerButton::buildLaneMenu()
{
    auto& riff = riffer.getRiff();
    const int shown = riff.getSlotLanes()[(size_t) row];
    laneMenu.clear();
    laneMenu.setLookAndFeel (&VTLookAndFeelV1::getInstance());
    laneMenu.addItem (1, getControllerLaneName (riffControllerLanes::velocity), true, shown == riffControllerLanes::velocity);
    // PopupMenu reports 0 for a dismissed menu, so lane numbers are shifted by 2: velocity (-1)
    // has id 1, lane 0 has id 2 and lane 128 has id 130.
    for (int lane = 0; lane < VTRiff::numControllerLanes; ++lane)
    {
        const auto* controller = riff.getControllerLane (lane);
        const bool hasPoints = controller != nullptr && ! controller->isEmpty();
        laneMenu.addItem (lane + 2, (hasPoints ? "* " : "") + getControllerLaneName (lane), true, shown == lane);
    }
}

void ControllerButton::onLaneMenuResult (int id)
{
    if (id <= 0 || id > VTRiff::numControllerLanes + 1)
        return;
    const int lane = id - 2;
    auto& lanes = riffer.getRiff().getSlotLanes();
    const int old = lanes[(size_t) row];
    if (lane == old)
        return;
    if (lane >= 0)
        clearControlPointSelectionList (selection.getControlPointSelection (lane));
    // If row 0 shows lane 1 and row 3 shows lane 7, choosing 7 for row 0 gives lane 1 to row 3.
    // The search must run before this row is overwritten, or the old lane would be lost.
    for (int other = 0; other < ControllerLeftPane::numRows; ++other)
        if (other != row && lanes[(size_t) other] == lane)
        {
            lanes[(size_t) other] = old;
            break;
        }
    lanes[(size_t) row] = lane;
    if (onChange)
        onChange();
}

//==============================================================================
ControllerLeftPane::ControllerLeftPane (VTRiffer& rf, int* current, SortedSelectedElements& sel, std::function<void()> changed)
    : riffer (rf), currentRow (current), onChange (std::move (changed)), selection (sel)
{
    setOpaque (true);
    const auto& visible = riffer.getRiff().getSlotVisibility();
    for (int row = 0; row < numRows; ++row)
    {
        buttons[(size_t) row] = std::make_unique<ControllerButton> (row, riffer, currentRow, selection, [this]
        {
            // The buttons are repainted together because a click dims the former current row, and
            // a lane choice can change the name on a second row.
            for (auto& b : buttons)
                b->repaint();
            if (onChange)
                onChange();
        });
        addAndMakeVisible (*buttons[(size_t) row]);
        toggles[(size_t) row] = std::make_unique<VTSimpleStateButton> (this, vgk::res::RiffButtonEye_png, vgk::res::RiffButtonEye_pngSize, 0);
        toggles[(size_t) row]->setToggleState (visible[(size_t) row], juce::dontSendNotification);
        toggles[(size_t) row]->setTooltip (juce::translate ("__riffCCRowVisible"));
        addAndMakeVisible (*toggles[(size_t) row]);
    }
}

ControllerLeftPane::~ControllerLeftPane()
{
    // The toggles are members and outlive this destructor body, so the pane takes itself off their
    // listener lists first.
    for (auto& t : toggles)
        t->removeListener (this);
}

void ControllerLeftPane::refreshVisibilityToggles()
{
    const auto& visible = riffer.getRiff().getSlotVisibility();
    // Notifying here would send the values back through buttonClicked, which writes the riff and
    // fires onChange.
    for (int row = 0; row < numRows; ++row)
        toggles[(size_t) row]->setToggleState (visible[(size_t) row], juce::dontSendNotification);
    repaint();
}

void ControllerLeftPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

void ControllerLeftPane::resized()
{
    for (int row = 0; row < numRows; ++row)
    {
        // Rows are 30 pixels apart and 20 high, so row 4 covers y 130 to 150.
        const int y = 10 + 30 * row;
        buttons[(size_t) row]->setBounds (20, y, 60, 20);
        toggles[(size_t) row]->setBounds (4, y, 13, 20);
    }
}

void ControllerLeftPane::buttonClicked (juce::Button* button)
{
    int row = 0;
    // The toggle is found by address; for an unknown button the loop stops at numRows and nothing
    // is changed.
    while (row < numRows && toggles[(size_t) row].get() != button)
        ++row;
    if (row == numRows)
        return;
    auto& riff = riffer.getRiff();
    riff.getSlotVisibility()[(size_t) row] = button->getToggleState();
    if (! button->getToggleState())
    {
        // A hidden row cannot stay current. Showing it again does not make it current; that takes
        // a click on its name.
        if (currentRow != nullptr && *currentRow == row)
        {
            *currentRow = -1;
            buttons[(size_t) row]->repaint();
        }
        // Points of a hidden row are deselected so that later edits of the selection do not change
        // points the user cannot see.
        const int lane = controllerLane::laneOfRow (riff.getSlotLanes(), row);
        if (lane != controllerLane::noLane)
            clearControlPointSelectionList (selection.getControlPointSelection (lane));
    }
    if (onChange)
        onChange();
}
