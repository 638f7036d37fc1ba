// The browsers' table: striped rows with hover and selection colours, Return opening the
// selected row, double clicks anywhere on a row, cell components following the columns.

#include "widgets/VTTableListBoxV1.h"

#include "WidgetTestSupport.h"

using namespace vgk::test::widgets;

namespace
{
class Model : public VTTableListBoxModel
{
public:
    int getNumRows() override { return rows; }
    // Paints nothing, so the row colours read in the tests cannot come from the model.
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics& g, int row, int column, int w, int h, bool) override
    {
        g.setColour (juce::Colours::black);
        g.drawText (juce::String (row) + ":" + juce::String (column), 4, 0, w, h, juce::Justification::centredLeft);
    }
    // Follows the JUCE contract for cell components: existing is handed over, and has to be either
    // returned or deleted here. What is returned belongs to the table.
    juce::Component* refreshComponentForCell (int, int column, bool, juce::Component* existing) override
    {
        if (! cellComponents || column != 2)
        {
            delete existing;
            return nullptr;
        }
        if (existing == nullptr)
        {
            // Counts new components only, so reuse leaves the number unchanged.
            ++cellsMade;
            existing = new juce::Component();
        }
        return existing;
    }
    void rowDoubleClicked (int row) override { opened.push_back (row); }
    void cellDoubleClicked (int row, int column, const juce::MouseEvent&) override { cellDoubleClicks.push_back ({ row, column }); }

    int rows = 40;
    bool cellComponents = false;
    int cellsMade = 0;
    std::vector<int> opened;
    std::vector<std::pair<int, int>> cellDoubleClicks;
};

class TableListBox : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The two columns take 240 of the 400 pixels. The rest of the row lies past the last
        // column, where the tests read colours and double click.
        table.getHeader().addColumn ("One", 1, 120);
        table.getHeader().addColumn ("Two", 2, 120);
        table.setSize (400, 300);
        table.setVisible (true);
        table.setMultipleSelectionEnabled (true);
        // A KeyPress handed to keyPressed does not hold down a real key, so the test answers that
        // question itself. The probe is shared by the class, not kept in this table.
        VTTableListBoxV1::returnKeyProbe() = [this] { return returnHeld; };
    }
    void TearDown() override
    {
        // The probe set above holds this fixture's address, so it must be replaced before the
        // fixture is gone.
        VTTableListBoxV1::returnKeyProbe() = [] { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey); };
        WidgetTest::TearDown();
    }

    // Brings the rows up to date first, since row components exist for rows in view. With 300
    // pixels less the 26 of the header, about ten rows fit, so the low row numbers used here are
    // found; callers check for null.
    TableRowComp* rowComponent (int row)
    {
        table.updateContent();
        return dynamic_cast<TableRowComp*> (table.getComponentForRowNumber (row));
    }

    // The table keeps a pointer to the model, so the model is declared before it and destroyed
    // after it.
    Model model;
    VTTableListBoxV1 table { "table", &model };
    bool returnHeld = true;
};
} // namespace

TEST_F (TableListBox, HasTheWhiteLookAndTwentySixPixelRows)
{
    EXPECT_EQ (table.getRowHeight(), 26);
    EXPECT_EQ (table.getHeader().getHeight(), 26);
    // White with zero alpha: the list itself is transparent and what is behind it shows through.
    EXPECT_EQ (table.findColour (juce::ListBox::backgroundColourId), juce::Colour (0x00ffffff));
    EXPECT_FALSE (table.getViewport()->isHorizontalScrollBarShown());
}

TEST_F (TableListBox, RowsAreStripedAndShowHoverAndSelection)
{
    vgk::test::ScopedDesktopWindow window (table);
    struct Case { int row; bool selected; bool hovered; juce::uint32 colour; };
    // Row 3 has the odd stripe and row 4 the even one. Selection and hover replace the stripe, and
    // both together give a colour of their own.
    const Case cases[] = {
        { 3, false, false, 0xfffafafa }, { 4, false, false, 0xffffffff }, { 5, true, false, 0xffa2e2f6 },
        { 6, false, true, 0xffd0f0fa }, { 7, true, true, 0xff66d0f4 },
    };
    for (const auto& c : cases)
    {
        // selectRow drops the earlier selection by default, so no case inherits a selected row.
        c.selected ? table.selectRow (c.row) : table.deselectAllRows();
        auto* row = rowComponent (c.row);
        ASSERT_NE (row, nullptr);
        if (c.hovered)
            vgk::test::mouseMove (*row, { 300.0f, 10.0f });
        else
            vgk::test::moveMouseAway (*row);

        const auto image = vgk::test::snapshot (*row);
        // x 300 is past the columns, so no cell text can fall on the pixel read.
        EXPECT_TRUE (vgk::test::pixelNear (image, 300, 5, juce::Colour (c.colour))) << "row " << c.row;
        EXPECT_EQ (image.getPixelAt (300, row->getHeight() - 1).getAlpha(), 0) << "the bottom line is left as the separator";
    }
}

TEST_F (TableListBox, ReturnOpensTheRowOnlyWithOneRowSelectedAndTheKeyHeld)
{
    struct Case { std::vector<int> selected; bool held; bool handled; std::vector<int> opened; };
    const Case cases[] = {
        { {}, true, false, {} }, { { 3 }, true, true, { 3 } }, { { 3, 4 }, true, false, {} }, { { 3 }, false, false, {} },
    };
    for (const auto& c : cases)
    {
        model.opened.clear();
        table.deselectAllRows();
        for (int r : c.selected)
            table.selectRow (r, false, false);
        returnHeld = c.held;
        // The return value says whether the key was used. With no row, with two rows, or with the
        // key not held, it is false and nothing opens.
        EXPECT_EQ (table.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &table), c.handled);
        EXPECT_EQ (model.opened, c.opened);
    }
    EXPECT_FALSE (table.keyPressed (juce::KeyPress ('a'), &table));
}

TEST_F (TableListBox, DoubleClickOpensTheRowAlsoPastTheLastColumn)
{
    // Real events through the window.
    vgk::test::ScopedDesktopWindow window (table);
    auto* row = rowComponent (2);
    ASSERT_NE (row, nullptr);

    // x 350 is past the 240 pixels of columns: the row opens, but there is no cell to report.
    vgk::test::doubleClick (*row, { 350.0f, 10.0f });
    EXPECT_EQ (model.opened, std::vector<int> { 2 });
    EXPECT_TRUE (model.cellDoubleClicks.empty());

    vgk::test::doubleClick (*row, { 130.0f, 10.0f });
    // The list is not cleared in between, so the second entry is this double click. x 130 lies in
    // the second column, which begins at 120, so the cell is reported as well.
    EXPECT_EQ (model.opened, (std::vector<int> { 2, 2 }));
    ASSERT_EQ (model.cellDoubleClicks.size(), 1u);
    EXPECT_EQ (model.cellDoubleClicks[0], std::make_pair (2, 2));
}

TEST_F (TableListBox, CellComponentsFollowTheirColumnsAndStopAtTheLastRow)
{
    // Switched on before the row is fetched, so its first update already asks for cell components.
    model.cellComponents = true;
    auto* row = rowComponent (1);
    ASSERT_NE (row, nullptr);
    ASSERT_NE (row->getCellComponent (1), nullptr);
    // The index is the place of the column on screen, not its id: place 1 holds column 2, which
    // begins after the 120 pixels of the first.
    EXPECT_EQ (row->getCellComponent (1)->getX(), 120);
    const int made = model.cellsMade;

    // Column 2 moves to the front: its component is made again for its new place.
    table.getHeader().moveColumn (2, 0);
    row->update (1, false);
    ASSERT_NE (row->getCellComponent (0), nullptr);
    // The component carries the id of its column, which lets the row notice that another column
    // has taken the place.
    EXPECT_EQ ((int) row->getCellComponent (0)->getProperties()["_tableColumnId"], 2);
    EXPECT_EQ (row->getCellComponent (0)->getX(), 0);
    // Column 1 is now in second place, and the model gives it no component, so the old one must be
    // gone.
    EXPECT_EQ (row->getCellComponent (1), nullptr);
    EXPECT_GT (model.cellsMade, made);

    // Past the model's last row the row holds no cell components.
    row->update (model.rows + 5, false);
    EXPECT_EQ (row->getCellComponent (0), nullptr);
}
