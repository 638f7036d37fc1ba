/*
 * Shows which MIDI source drives which parameter, and lets the user assign, learn or clear the
 * source of one control's parameter. The content component is the model of its own table: each
 * cell's text is read from the control's parameter list when asked for, so the list holds the only
 * copy of the assignments. The buttons change that list, then close the window. The window owns
 * the content as a member and the control makes the window through an installed factory, which
 * must be set before the control is asked to show it.
 */
#include "widgets/VTAutomationWindowV1.h"

#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/TextFitProbe.h"
#include "widgets/UiFonts.h"

namespace
{
constexpr int contentWidth = 460, contentHeight = 600;
// Column ids start at 1 because JUCE's table header does not accept 0 as an id.
constexpr int sourceColumn = 1, parameterColumn = 2;

juce::String reservedRowText (int row)
{
    if (row == midiSources::reservedRiffStrum)
        return "Riffer Strum";
    if (row == midiSources::reservedCycleReset)
        return "Cycle Reset (127)";
    return {};
}

/** The id of the parameter at `index` of the control's list; empty for none. */
juce::String parameterId (VTParameterList* list, int index)
{
    if (list == nullptr)
        return {};
    auto* parameter = list->getParameter (index);
    return parameter != nullptr ? parameter->id : juce::String();
}
} // namespace

//==============================================================================
VTAutomationContentV1::CustomTableListBox::CustomTableListBox (VTAutomationContentV1& owner)
    : VTTableListBoxV1 ("CPC list", &owner), content (owner)
{
}

TableRowComp* VTAutomationContentV1::CustomTableListBox::createRowComponent()
{
    return new TableRowCompAccessible (*this);
}

void VTAutomationContentV1::CustomTableListBox::prepareRow (TableRowComp& row, int rowNumber)
{
    // The cast matches what createRowComponent makes; a row of another type is left untouched.
    if (auto* accessible = dynamic_cast<TableRowCompAccessible*> (&row))
    {
        if (rowNumber >= 0 && rowNumber < midiSources::count)
            accessible->setTexts (content.getSourceText (rowNumber), content.getParameterText (rowNumber));
        else
            accessible->setTexts ({}, {});
    }
}

//==============================================================================
VTAutomationContentV1::VTAutomationContentV1 (VTAutomationControl& controlToEdit, juce::Component* window)
    : WhiteComponent (window, true),
      control (controlToEdit),
      icon (loadEmbeddedImage (vgk::res::CPCIcon_png, vgk::res::CPCIcon_pngSize)),
      table (*this),
      assignButton (this, vgk::res::CPCAssign_png, vgk::res::CPCAssign_pngSize),
      learnButton (this, vgk::res::CPCLearn_png, vgk::res::CPCLearn_pngSize),
      clearButton (this, vgk::res::CPCClear_png, vgk::res::CPCClear_pngSize)
{
    auto& header = table.getHeader();
    const int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    header.addColumn ("MIDI CC", sourceColumn, 219, 40, -1, columnFlags);
    header.addColumn ("Controller", parameterColumn, 219, 40, -1, columnFlags);
    addAndMakeVisible (table);

    assignButton.setButtonText (TRANS ("__cpcAssign"));
    learnButton.setButtonText (TRANS ("__cpcMidiLearn"));
    clearButton.setButtonText (TRANS ("__cpcClearCC"));
    for (auto* button : { &assignButton, &learnButton, &clearButton })
    {
        button->setTooltip (button->getButtonText());
        addAndMakeVisible (*button);
    }

    // Comes after the columns and children, because resized() sets the column widths, and before
    // the selection below, because scrolling to a row needs the table to have its height.
    setSize (contentWidth, contentHeight);

    // Each source already driving this parameter is selected in turn: the last one stays
    // selected and is scrolled into view.
    int shown = -1;
    if (auto* list = control.getParameterList())
        for (int row = 0; row < midiSources::count; ++row)
            if (list->getControllerAssignment (row) == control.getParameterIndex())
            {
                // selectRow drops the earlier selection by default, which is why only the last
                // match stays selected.
                table.selectRow (row);
                shown = row;
            }
    if (shown >= 0)
        table.scrollToEnsureRowIsOnscreen (shown);
}

VTAutomationContentV1::~VTAutomationContentV1() = default;

juce::String VTAutomationContentV1::getSourceText (int row) const
{
    return midiSources::name (row);
}

juce::String VTAutomationContentV1::getParameterText (int row) const
{
    // Reserved rows show a fixed text and never consult the list, so they read the same when the
    // control has none.
    if (midiSources::isReserved (row))
        return reservedRowText (row);
    auto* list = control.getParameterList();
    return list != nullptr ? parameterId (list, list->getControllerAssignment (row)) : juce::String();
}

int VTAutomationContentV1::getNumRows()
{
    return midiSources::count;
}

void VTAutomationContentV1::paintRowBackground (juce::Graphics&, int, int, int, bool) {}

void VTAutomationContentV1::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    g.setFont (getTextFont());
    g.setColour (table.findColour (juce::Label::textColourId));
    // The id of any column but the source column draws the parameter text.
    const auto text = columnId == sourceColumn ? getSourceText (row) : getParameterText (row);
    g.drawText (text, 20, 0, juce::jmax (0, width - 20), height, juce::Justification::centredLeft, true);
}

juce::String VTAutomationContentV1::getCellTooltip (int row, int)
{
    if (row < 0 || row >= midiSources::count)
        return {};
    const auto parameter = getParameterText (row);
    // A reserved row's cell text is not a parameter id, so its tip says that nothing is attached.
    if (parameter.isNotEmpty() && ! midiSources::isReserved (row))
        return "CC Name:" + getSourceText (row) + " is attached to parameter " + parameter;
    return "CC Name:" + getSourceText (row) + " is not attached to any parameter";
}

void VTAutomationContentV1::paint (juce::Graphics& g)
{
    WhiteComponent::paint (g);

    if (icon.isValid())
        g.drawImage (icon, 18, 22, 27, 27, 0, 0, icon.getWidth(), icon.getHeight());

    // The title has the bar up to the window's buttons (the maximise button begins 78 units
    // from the right edge), room for its longest translation.
    const auto title = TRANS ("CPC");
    const auto font = fontForText (title, getTitleFont());
    // At width 460 the box is 319 wide and ends at 374, 8 units before the maximise button at 382.
    const juce::Rectangle<int> area (55, 27, juce::jmax (0, getWidth() - 55 - 86), 12);
    g.setFont (font);
    g.setColour (juce::Colour (0xff3c3c3c));
    // Reports the same font and box that drawText gets below; change the two together, or the
    // probe measures something that is not drawn.
    vgk::textfit::report (this, title, font, area, juce::Justification::topLeft);
    g.drawText (title, area, juce::Justification::topLeft, true);
}

void VTAutomationContentV1::resized()
{
    WhiteComponent::resized();
    const int w = getWidth(), h = getHeight();
    // At height 600 the table is 480 high and ends at 540, which leaves the bottom 60 units for
    // the buttons at 552.
    table.setBounds (11, 60, juce::jmax (0, w - 22), juce::jmax (0, h - 120));
    assignButton.setBounds (w - 121, h - 48, 26, 26);
    learnButton.setBounds (w - 89, h - 48, 26, 26);
    clearButton.setBounds (w - 57, h - 48, 26, 26);

    // The floor of 40 is the columns' own minimum width. At width 460 each column gets (460 - 21)
    // / 2 = 219, the width it was created with.
    const int columnWidth = juce::jmax (40, (w - 21) / 2);
    table.getHeader().setColumnWidth (sourceColumn, columnWidth);
    table.getHeader().setColumnWidth (parameterColumn, columnWidth);
}

// Serves all three buttons. Each first releases a source that drives the parameter; assign and
// learn then add their own step, and clear needs no branch because the release is its whole work.
// With parameter 12 on source 7 and row 20 selected, assign sets source 7 to -1 and then gives row
// 20 parameter 12.
void VTAutomationContentV1::buttonClicked (juce::Button* button)
{
    auto* window = findParentComponentOfClass<VTWindowWhite>();
    const int last = table.getLastRowSelected();
    // The last selected row counts only while it is still selected; otherwise -1 stands for no
    // row.
    const int row = (last >= 0 && table.isRowSelected (last)) ? last : -1;

    // With a reserved row selected every button does nothing, and the window stays open.
    if (midiSources::isReserved (row))
        return;

    auto* list = control.getParameterList();
    const int parameter = control.getParameterIndex();
    if (list != nullptr)
    {
        for (int source = 0; source < midiSources::count; ++source)
            if (list->getControllerAssignment (source) == parameter)
            {
                // -1 marks a source that drives no parameter. The loop stops at the first match,
                // the lowest-numbered source.
                list->controllerMap[(size_t) source].store (-1);
                break;
            }

        if (button == &assignButton && row >= 0)
            list->setControllerAssignment (row, parameter);
        else if (button == &learnButton)
            list->learnTarget.store (parameter);
    }

    table.updateContent();
    table.repaint();
    // The table is refreshed before the close. After it the code touches only the local `list`, so
    // nothing there relies on this content outliving its window.
    if (window != nullptr)
        window->closeButtonPressed();
    if (list != nullptr)
        list->updateControllerMapModified();
}

//==============================================================================
VTAutomationWindowV1::VTAutomationWindowV1 (VTAutomationControl& control)
    : VTWindowWhite ("CPC"),
      content (control, this)
{
    // Non-owned because the content is a member, which the window must not delete; `true` fits the
    // window to the content's size.
    setContentNonOwned (&content, true);

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
    // The upper limits never fall below the lower ones, even on a display smaller than 380 x 400.
    setResizeLimits (380, 400, juce::jmax (380, area.getWidth()), juce::jmax (400, area.getHeight()));
    setAlwaysOnTop (true);
    setBounds (getBounds().withCentre (area.getCentre()));

    // Tips are left out only when the list is a VQGParameterList that disables them; with another
    // kind of list, or none, the window has them.
    const auto* products = dynamic_cast<const VQGParameterList*> (control.getParameterList());
    if (products == nullptr || ! products->tooltipsDisabled)
        tooltips.emplace (this, 123);

    // Shown last, once size, place and tips are settled; toFront (true) also asks for the keyboard
    // focus.
    setVisible (true);
    toFront (true);
}

VTAutomationWindowV1::~VTAutomationWindowV1()
{
    // The tips go while their parent is whole, and the content is detached before it is destroyed
    // as a member, so the base class is not left with a pointer to it.
    tooltips.reset();
    clearContentComponent();
}

//==============================================================================
namespace
{
std::unique_ptr<AutomationWindowHandle> makeAutomationWindow (VTAutomationControl& control)
{
    return std::make_unique<VTAutomationWindowV1> (control);
}
} // namespace

// Installing again only sets the same function pointer, so repeated calls change nothing.
void installAutomationWindowFactory()
{
    VTAutomationControl::setAutomationWindowFactory (&makeAutomationWindow);
}

void openAutomationWindow (VTAutomationControl& control)
{
    // Must precede the show call, so that the control has a factory to make its window with.
    installAutomationWindowFactory();
    control.showAutomationWindow();
}
