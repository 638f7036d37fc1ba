#pragma once

#include "riff/VTRiffer.h"
#include "riff/edits/SortedSelectedElements.h"
#include "widgets/VTSimpleStateButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The name button of one controller row: shows the row's lane in the row's colour (opaque
    for the current row), makes the row current on a click, selects all of its lane's points
    on a double click, and offers every lane in a menu on a right click ("Velocity", then the
    129 controller lanes, "* " before lanes holding points). Choosing a lane another row
    shows swaps the two rows, so no lane is shown twice.

    The row's lane number comes from the riff (files may hold anything): a number outside
    -1..128 shows no name and cannot become current; choosing a lane in the menu repairs it.
    The menu is asynchronous; a result arriving after the button is gone does nothing.
    Message thread only. */
class ControllerButton : public juce::Component
{
public:
    ControllerButton (int row, VTRiffer& riffer, int* currentRow, SortedSelectedElements& selection, std::function<void()> onChange);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Rebuilds the lane menu from the riff (ids: 1 velocity, 2 + lane). */
    void buildLaneMenu();
    /** The menu's answer: 0 dismissed; otherwise the row shows lane id - 2. */
    void onLaneMenuResult (int id);
    /** What the asynchronous menu calls with its answer: onLaneMenuResult while this button
        exists, nothing after it is gone. */
    std::function<void (int)> laneMenuCallback();
    const juce::PopupMenu& getLaneMenu() const noexcept { return laneMenu; }
    int getRow() const noexcept { return row; }

private:
    int row;
    VTRiffer& riffer;
    int* currentRow;
    std::function<void()> onChange;
    SortedSelectedElements& selection;
    juce::PopupMenu laneMenu;
};

/** Left of the controller lane: five rows, each a ControllerButton and an eye toggle that
    shows or hides the row. Hiding a row empties its lane's selection and, for the current
    row, leaves no row current. The row state (lanes, visibility) belongs to the riff; the
    current row to the riff viewer. Message thread only. */
class ControllerLeftPane : public juce::Component,
                           public juce::Button::Listener
{
public:
    static constexpr int numRows = 5;

    ControllerLeftPane (VTRiffer& riffer, int* currentRow, SortedSelectedElements& selection, std::function<void()> onChange);
    ~ControllerLeftPane() override;

    /** Sets every toggle from the riff without notification and repaints. */
    void refreshVisibilityToggles();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    ControllerButton& getButton (int row) { return *buttons[(size_t) row]; }
    VTSimpleStateButton& getToggle (int row) { return *toggles[(size_t) row]; }

private:
    VTRiffer& riffer;
    int* currentRow;
    std::function<void()> onChange;
    SortedSelectedElements& selection;
    std::array<std::unique_ptr<ControllerButton>, numRows> buttons;
    std::array<std::unique_ptr<VTSimpleStateButton>, numRows> toggles;
};
