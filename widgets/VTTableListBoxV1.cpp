/*
 * Provides a table whose rows paint themselves and handle their own mouse events, fetching the
 * model from the table whenever they need it, so a missing model is tolerated. When the table
 * refreshes a row, it creates or reuses the component, lets prepareRow fill in extra data, then
 * calls update, which alone sets the row number and the selected state. Selection requests go back
 * to the table, which refreshes the rows in turn. Opening a row, by double click or by Return,
 * ends in the model's rowDoubleClicked.
 */
#include "widgets/VTTableListBoxV1.h"

#include "widgets/VTLookAndFeelWhite.h"

namespace
{
// Key under which a cell component remembers the column it was made for, so that update can tell
// when a slot has changed column.
const juce::Identifier columnIdProperty { "_tableColumnId" };
}

//==============================================================================
TableRowComp::TableRowComp (VTTableListBoxV1& ownerTable) : owner (ownerTable) {}

TableRowComp::~TableRowComp() = default;

void TableRowComp::update (int newRow, bool isNowSelected)
{
    if (newRow != row || isNowSelected != selected)
    {
        row = newRow;
        selected = isNowSelected;
        repaint();
    }

    auto* model = owner.getModel();
    // The table can ask for rows past the end of the model, for instance to fill the visible
    // height; such a row keeps no cell components.
    if (model == nullptr || row < 0 || row >= owner.getNumRows())
    {
        cells.clear();
        return;
    }

    auto& header = owner.getHeader();
    const int numColumns = header.getNumColumns (true);
    cells.resize ((size_t) numColumns); // slots past the visible columns go

    for (int i = 0; i < numColumns; ++i)
    {
        const int columnId = header.getColumnIdOfIndex (i, true);
        auto& cell = cells[(size_t) i];

        // A component made for another column (the header's order changed) is not reused.
        if (cell != nullptr && (int) cell->getProperties()[columnIdProperty] != columnId)
            cell.reset();

        // The model takes over the old component: it returns it, or deletes it and returns another
        // or null. Letting go of it first prevents a second deletion here.
        auto* existing = cell.release();
        cell.reset (model->refreshComponentForCell (row, columnId, selected, existing));

        if (cell != nullptr)
        {
            cell->getProperties().set (columnIdProperty, columnId);
            // Adding again a component that is already a child does no harm, so reused cells need
            // no separate path.
            addAndMakeVisible (*cell);
            placeCell (i);
        }
    }
}

juce::Component* TableRowComp::getCellComponent (int columnIndex) const
{
    return juce::isPositiveAndBelow (columnIndex, (int) cells.size()) ? cells[(size_t) columnIndex].get() : nullptr;
}

juce::Colour TableRowComp::getBackgroundColour() const
{
    // Passing true counts child components, so the row stays highlighted while the mouse is over
    // one of its cell components.
    if (isMouseOver (true))
        return juce::Colour (selected ? 0xff66d0f4 : 0xffd0f0fa);
    if (selected)
        return juce::Colour (0xffa2e2f6);
    return juce::Colour ((row & 1) != 0 ? 0xfffafafa : 0xffffffff);
}

void TableRowComp::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (getBackgroundColour());
    g.fillRect (0, 0, w, h - 1); // the bottom pixel row stays as the separator

    auto* model = owner.getModel();
    if (model == nullptr)
        return;

    // Comes after the row's own fill, so the model can paint over the stripe and hover colours.
    model->paintRowBackground (g, row, w, h, selected);

    auto& header = owner.getHeader();
    const auto clip = g.getClipBounds();
    const int numColumns = header.getNumColumns (true);
    for (int i = 0; i < numColumns; ++i)
    {
        // A column with a component draws itself; only the others are painted by the model.
        if (getCellComponent (i) != nullptr)
            continue;

        const auto column = header.getColumnPosition (i).withY (0).withHeight (h);
        // Columns run from left to right, so the first one past the clip ends the loop. With a
        // clip from 100 to 200, a column at 0..80 is skipped, one at 80..150 is painted and one
        // starting at 200 stops it.
        if (column.getX() >= clip.getRight())
            break;
        if (column.getRight() <= clip.getX())
            continue;

        // Restores clip and origin after each cell, so the next column is again measured from the
        // row's left edge.
        juce::Graphics::ScopedSaveState state (g);
        if (g.reduceClipRegion (column))
        {
            // The model paints each cell as if it began at 0, 0.
            g.setOrigin (column.getX(), 0);
            model->paintCell (g, row, header.getColumnIdOfIndex (i, true), column.getWidth(), h, selected);
        }
    }
}

void TableRowComp::placeCell (int columnIndex)
{
    if (auto* cell = getCellComponent (columnIndex))
        cell->setBounds (owner.getHeader().getColumnPosition (columnIndex).withY (0).withHeight (owner.getRowHeight()));
}

void TableRowComp::resized()
{
    for (int i = 0; i < (int) cells.size(); ++i)
        placeCell (i);
}

bool TableRowComp::acceptsMouse() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void TableRowComp::mouseEnter (const juce::MouseEvent&)
{
    if (acceptsMouse())
        repaint();
}

void TableRowComp::mouseExit (const juce::MouseEvent&)
{
    if (acceptsMouse())
        repaint();
}

void TableRowComp::mouseDown (const juce::MouseEvent& e)
{
    if (! acceptsMouse())
        return;

    dragging = false;
    selectOnMouseUp = false;

    if (selected)
    {
        // A press on a selected row leaves the selection alone until the release, so that a drag
        // can carry all the selected rows.
        selectOnMouseUp = true;
        return;
    }

    owner.selectRowsBasedOnModifierKeys (row, e.mods, false);
    const int columnId = owner.getHeader().getColumnIdAtX (e.x);
    // Column id 0 means that no column lies at this x; the row is still selected, but no cell is
    // clicked.
    if (columnId != 0)
        if (auto* model = owner.getModel())
            model->cellClicked (row, columnId, e);
}

void TableRowComp::mouseDrag (const juce::MouseEvent& e)
{
    auto* model = owner.getModel();
    // The dragging flag lets one press start at most one drag.
    if (! acceptsMouse() || model == nullptr || ! e.mouseWasDraggedSinceMouseDown() || dragging)
        return;

    juce::SparseSet<int> rows;
    // A selected row takes the whole selection along; an unselected row 4 gives just the range 4
    // to 5, whose end is excluded.
    if (owner.isRowSelected (row))
        rows = owner.getSelectedRows();
    else
        rows.addRange ({ row, row + 1 });

    const auto description = model->getDragSourceDescription (rows);
    // An empty description means there is nothing to drag. The flag stays false, so the next
    // movement asks the model again.
    if (description.isVoid() || (description.isString() && description.toString().isEmpty()))
        return;

    dragging = true;
    owner.startDragAndDrop (e, rows, description, true);
}

void TableRowComp::mouseUp (const juce::MouseEvent& e)
{
    // Finishes the selection put off by mouseDown, but only for a real click, so after a drag the
    // selection stays as it was.
    if (! acceptsMouse() || ! selectOnMouseUp || ! e.mouseWasClicked())
        return;

    // The last argument marks this as the mouse-up half, in which the list may reduce a multiple
    // selection to this row.
    owner.selectRowsBasedOnModifierKeys (row, e.mods, true);
    const int columnId = owner.getHeader().getColumnIdAtX (e.x);
    if (columnId != 0)
        if (auto* model = owner.getModel())
            model->cellClicked (row, columnId, e);
}

void TableRowComp::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! acceptsMouse())
        return;

    // The row opens wherever it is double-clicked, also past the last column.
    if (auto* model = owner.getTableModel())
        model->rowDoubleClicked (row);

    const int columnId = e.x >= 0 ? owner.getHeader().getColumnIdAtX (e.x) : 0;
    if (columnId != 0)
        if (auto* model = owner.getModel())
            model->cellDoubleClicked (row, columnId, e);
}

juce::String TableRowComp::getTooltip()
{
    // A tooltip request brings no mouse event, so the column comes from the present mouse
    // position.
    const int columnId = owner.getHeader().getColumnIdAtX (getMouseXYRelative().x);
    if (columnId == 0)
        return {};
    auto* model = owner.getModel();
    return model != nullptr ? model->getCellTooltip (row, columnId) : juce::String();
}

//==============================================================================
void TableRowCompAccessible::setTexts (const juce::String& controllerName, const juce::String& parameterName)
{
    controller = controllerName;
    parameter = parameterName;
}

juce::String TableRowCompAccessible::getAccessibleText() const
{
    if (parameter.isNotEmpty())
        return "CC Name: " + controller + " is attached to parameter " + parameter;
    return "CC Name: " + controller + " is not attached to any parameter";
}

namespace
{
class RowTextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit RowTextValue (const TableRowCompAccessible& r) : rowComponent (r) {}

    bool isReadOnly() const override { return true; }
    // Read from the row on each query, so a row reused for another controller gives its current
    // text.
    juce::String getCurrentValueAsString() const override { return rowComponent.getAccessibleText(); }
    void setValueAsString (const juce::String&) override {}

private:
    const TableRowCompAccessible& rowComponent;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> TableRowCompAccessible::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::label, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<RowTextValue> (*this) });
}

//==============================================================================
VTTableListBoxV1::VTTableListBoxV1 (const juce::String& name, VTTableListBoxModel* tableModel)
    : juce::TableListBox (name, tableModel)
{
    // The table is its own key listener: listeners are asked before a component's own key
    // handling, so Return gets here before the list box can act on it.
    addKeyListener (this);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ffffff));
    setRowHeight (26);
    getViewport()->setSingleStepSizes (20, 26);
    setHeaderHeight (26);
    getViewport()->setScrollBarsShown (true, false, true, false);
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
}

VTTableListBoxV1::~VTTableListBoxV1()
{
    removeKeyListener (this);
    // The look is a shared object that the table does not own, so it is only detached here, before
    // the base class is destroyed.
    setLookAndFeel (nullptr);
}

VTTableListBoxModel* VTTableListBoxV1::getTableModel() const
{
    // Null when no model is set or when it is of another type; callers must check.
    return dynamic_cast<VTTableListBoxModel*> (getModel());
}

TableRowComp* VTTableListBoxV1::createRowComponent()
{
    return new TableRowComp (*this);
}

void VTTableListBoxV1::prepareRow (TableRowComp&, int) {}

juce::Component* VTTableListBoxV1::refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing)
{
    auto* rowComponent = dynamic_cast<TableRowComp*> (existing);
    if (rowComponent == nullptr)
    {
        // The table hands over ownership of the old component, so one of another type must be
        // deleted here; null is fine.
        delete existing;
        rowComponent = createRowComponent();
    }

    // No range check comes before this call, so an override must cope with a row number past the
    // model's end.
    prepareRow (*rowComponent, rowNumber);
    rowComponent->update (rowNumber, isRowSelected);
    return rowComponent;
}

std::function<bool()>& VTTableListBoxV1::returnKeyProbe()
{
    // One probe shared by all tables: replacing it through the returned reference changes each of
    // them.
    static std::function<bool()> probe = [] { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey); };
    return probe;
}

bool VTTableListBoxV1::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false leaves the key to the next handler.
    if (key.getKeyCode() != juce::KeyPress::returnKey || ! returnKeyProbe()())
        return false;

    if (getNumSelectedRows() != 1)
        return false;

    if (auto* tableModel = getTableModel())
        tableModel->rowDoubleClicked (getSelectedRow (0));
    return true;
}
