#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The table model of every browser table: the framework's table model plus one operation,
    called when a row is opened (double click, or Return with one row selected). */
class VTTableListBoxModel : public juce::TableListBoxModel
{
public:
    virtual void rowDoubleClicked (int row) { juce::ignoreUnused (row); }
};

class VTTableListBoxV1;

/** One row of a VTTableListBoxV1: paints the striped, hover and selection background, asks
    the model for cell components or cell paintings, and turns mouse events into selection,
    clicks, drags and the "row opened" call. Rows are made lazily for the visible rows and
    reused while the list scrolls. Message thread. */
class TableRowComp : public juce::Component,
                     public juce::TooltipClient
{
public:
    explicit TableRowComp (VTTableListBoxV1& owner);
    ~TableRowComp() override;

    /** Shows `newRow` (selected or not): repaints when either changed, then rebuilds the cell
        components whose column moved, and drops all of them past the model's last row. */
    void update (int newRow, bool isNowSelected);

    int getRow() const noexcept { return row; }
    bool isRowSelected() const noexcept { return selected; }

    /** The cell component of a visible column, or null. */
    juce::Component* getCellComponent (int columnIndex) const;

    /** The background colour the row paints in its present state. */
    juce::Colour getBackgroundColour() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    juce::String getTooltip() override;

protected:
    VTTableListBoxV1& owner;

private:
    void placeCell (int columnIndex);
    bool acceptsMouse() const;

    std::vector<std::unique_ptr<juce::Component>> cells;
    int row = -1;
    bool selected = false;
    bool dragging = false;
    bool selectOnMouseUp = false;
};

/** A row that screen readers read as one sentence: which MIDI controller it lists and the
    parameter it drives. */
class TableRowCompAccessible : public TableRowComp
{
public:
    using TableRowComp::TableRowComp;

    void setTexts (const juce::String& controllerName, const juce::String& parameterName);

    /** "CC Name: <controller> is attached to parameter <parameter>", or "... is not attached
        to any parameter" when no parameter is given. */
    juce::String getAccessibleText() const;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::String controller, parameter;
};

/** The white-look table of every browser: 26-pixel rows and header, striped rows with hover
    and selection colours, rows of its own (TableRowComp) and Return opening the selected row.

    Return counts only while the key is physically held, so a Return typed into a text field
    elsewhere and delivered late never opens a row; the probe of the physical key is a seam
    tests replace (`returnKeyProbe`). The model must be a VTTableListBoxModel and outlive the
    table. Message thread. */
class VTTableListBoxV1 : public juce::TableListBox,
                         public juce::KeyListener
{
public:
    VTTableListBoxV1 (const juce::String& name, VTTableListBoxModel* tableModel);
    ~VTTableListBoxV1() override;

    VTTableListBoxModel* getTableModel() const;

    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;

    /** Return with exactly one row selected opens it (`rowDoubleClicked`). */
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::TableListBox::keyPressed;

    /** Whether the Return key is physically down (default: asks the system). */
    static std::function<bool()>& returnKeyProbe();

protected:
    /** Makes the row component; the MIDI-learn table returns accessible rows. */
    virtual TableRowComp* createRowComponent();

    /** Called before a row is updated (the MIDI-learn table sets the row's texts). */
    virtual void prepareRow (TableRowComp& rowComponent, int rowNumber);
};
