#pragma once

#include "parameters/VTAutomationControl.h"
#include "widgets/FXClickButton.h"
#include "widgets/RestingTooltipWindow.h"
#include "widgets/VTTableListBoxV1.h"
#include "widgets/VTWindowWhite.h"
#include "widgets/WhiteComponent.h"

#include <optional>

/** The content of the MIDI-learn window ("CPC"): the table of the 132 MIDI sources with the
    parameter each one drives, and three buttons for the control that opened it: Assign (the
    selected source drives the control's parameter), MIDI Learn (the next MIDI message that
    reaches the control module is assigned) and Clear.

    Every button first removes the parameter's previous assignment (the first source holding
    it), then closes the window. Rows 122 and 123 (controllers 118 and 119) are reserved:
    while one of them is selected no button does anything.

    The assignments are the parameter list's controller map, which the audio thread reads:
    each entry and the learn target are 32-bit atomics written in one store, no lock.
    Message thread. */
class VTAutomationContentV1 : public WhiteComponent,
                              public juce::Button::Listener,
                              public VTTableListBoxModel
{
public:
    VTAutomationContentV1 (VTAutomationControl& control, juce::Component* window);
    ~VTAutomationContentV1() override;

    /** The table that lists the sources: accessible rows carrying their two texts. */
    class CustomTableListBox : public VTTableListBoxV1
    {
    public:
        CustomTableListBox (VTAutomationContentV1& content);

    protected:
        TableRowComp* createRowComponent() override;
        void prepareRow (TableRowComp& row, int rowNumber) override;

    private:
        VTAutomationContentV1& content;
    };

    /** Column 1 and column 2 of a row: the source name, and the id of the parameter the
        source drives (or the fixed meaning of a reserved row; empty when unassigned). */
    juce::String getSourceText (int row) const;
    juce::String getParameterText (int row) const;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::String getCellTooltip (int row, int columnId) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    CustomTableListBox& getTable() noexcept { return table; }
    FXClickButton& getAssignButton() noexcept { return assignButton; }
    FXClickButton& getLearnButton() noexcept { return learnButton; }
    FXClickButton& getClearButton() noexcept { return clearButton; }

private:
    VTAutomationControl& control;
    juce::Image icon;
    CustomTableListBox table;
    FXClickButton assignButton, learnButton, clearButton;
};

/** The MIDI-learn window: a white dialog window titled "CPC" holding the content, always on
    top, centred on the main display, resizable from 380 x 400 up to the display. Tooltips
    (after 123 ms at rest) exist only while the product's tooltip option is on, and are looked
    for only while the mouse moves over the window. The control that opened it owns it;
    closing only hides it. Message thread. */
class VTAutomationWindowV1 : public VTWindowWhite,
                             public AutomationWindowHandle
{
public:
    explicit VTAutomationWindowV1 (VTAutomationControl& control);
    ~VTAutomationWindowV1() override;

    VTAutomationContentV1& getContent() noexcept { return content; }
    bool hasTooltipWindow() const noexcept { return tooltips.has_value(); }

private:
    VTAutomationContentV1 content;
    std::optional<RestingTooltipWindow> tooltips;
};

/** Makes VTAutomationControl::showAutomationWindow open VTAutomationWindowV1. Idempotent;
    the widgets that offer MIDI learn call it before they open the window, the editor when it
    is created. Message thread. */
void installAutomationWindowFactory();

/** Installs the factory and opens the MIDI-learn window of the control. */
void openAutomationWindow (VTAutomationControl& control);
