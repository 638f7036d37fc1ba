// The sample editor over the demo library: what its table lists and how it converts, the
// filters and the stable sort, multi-row edits through real cell drags and typing, the
// companions, the close warning, flag 13 and the pool references it holds.

#include "editor/SampleTableConversions.h"
#include "editor/VTSampleEditor.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "engine/Sample.h"
#include "engine/VTSamplePool.h"
#include "parameters/VTPropertyV3.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/support/OwnedEditor.h"
#include "tests/presets/PresetWindowTestSupport.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

#include <set>

using namespace vgk::test;

// The fret cases depend on the kind of sample. Group 98 is a sustained string 1, open at 64, so
// note 67 gives fret 3. Groups 75 to 80 are harmonics, where the pitch is not open note plus fret:
// string 6 is open at 40, and 59 lies 19 semitones above it, the harmonic at fret 7. Likewise 12,
// 24, 28 and 31 semitones give frets 12, 5, 9 and 3. An interval with no listed harmonic, such as
// 65 on string 1, or a group outside the table gives -1.
TEST (SampleTableConversions, FretStringClassAndPitchTexts)
{
    struct FretCase { int code, note, fret; };
    for (const auto& c : { FretCase { 98, 67, 3 }, { 103, 40, 0 }, { 75, 76, 12 }, { 80, 59, 7 }, { 75, 65, -1 }, { 90, 60, -1 },
                           { 79, 69, 5 }, { 76, 87, 9 }, { 78, 81, 3 } })
        EXPECT_EQ (sampletable::fretOfSampleNote (c.code, c.note), c.fret) << c.code << " " << c.note;

    EXPECT_EQ (sampletable::stringOfGroupCode (98), 1);
    EXPECT_EQ (sampletable::stringOfGroupCode (80), 6);
    // 81 is the first code past string 6 of the harmonic groups, so this pins the upper edge of
    // that range.
    EXPECT_EQ (sampletable::stringOfGroupCode (81), -1);
    EXPECT_EQ (sampletable::articulationClassOf (100), sampletable::sustain);
    EXPECT_EQ (sampletable::articulationClassOf (77), sampletable::harmonic);
    EXPECT_EQ (sampletable::articulationClassOf (90), sampletable::notListed);
    EXPECT_EQ (sampletable::articulationClassOfName ("HARMONIC"), sampletable::harmonic);
    EXPECT_EQ (sampletable::articulationClassOfName ("All"), sampletable::notListed);

    // Octaves are numbered so that note 60 is C3; note 40, twenty semitones lower, is therefore
    // E1.
    EXPECT_EQ (sampletable::pitchItemText (40), "E1(40)");
    EXPECT_EQ (sampletable::pitchItemText (60), "C3(60)");
    EXPECT_EQ (sampletable::pitchItemText (84), "C5(84)");
    EXPECT_EQ (sampletable::pitchOfItemText ("E1(40)"), 40);
    // Text without a bracketed number gives 0, which is how the "All" entry is told apart from a
    // real pitch. The closing bracket is not needed, as the next case shows.
    EXPECT_EQ (sampletable::pitchOfItemText ("All"), 0);
    EXPECT_EQ (sampletable::pitchOfItemText ("X(55"), 55);
}

TEST (RowTextSlider, CentresInItsCellAndSpeaksItsName)
{
    // This is a plain TEST without the GuiTest fixture, so JUCE's message manager has to be
    // started here before a component is made.
    juce::ScopedJuceInitialiser_GUI gui;
    WrappedCellTextSlider cell (nullptr, 0.1);
    cell.setRange (0.0, 2.0, 0.1);
    cell.setBounds (0, 0, 101, 26);
    // The slider is 45 wide, and (101 - 45) / 2 = 28 puts it in the middle.
    EXPECT_EQ (cell.getSlider().getBounds(), juce::Rectangle<int> (28, 0, 45, 26));
    cell.setSize (30, 26);
    // (30 - 45) / 2 is -7.5, which integer division cuts towards zero to -7.
    EXPECT_EQ (cell.getSlider().getX(), -7) << "a narrow cell lets it overhang both sides";

    cell.getSlider().setNameText ("Gain");
    // The handler is created directly, so its title and value interface can be checked without the
    // component being on a desktop.
    auto handler = cell.getSlider().createAccessibilityHandler();
    EXPECT_EQ (handler->getTitle(), "Gain");
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    EXPECT_DOUBLE_EQ (value->getRange().getInterval(), 0.1);
    value->setValueAsString ("1.5");
    EXPECT_DOUBLE_EQ (cell.getSlider().getValue(), 1.5);
}

namespace
{
// Opens the sample editor window over the demo library for each test. The window refers to the
// parameter list and engine owned by the processor, so it has to go before the processor does;
// TearDown sees to that. A test that edits samples records them in touched so that they can be put
// back.
class SampleEditor : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Starts with nothing unsaved, so a test can see the first edit clear the flag and a close
        // asks only when the test has made it ask.
        list.tuningSaved = true;
        window = std::make_unique<VTSampleEditorWindowV1> (list, &p->getEngine());
        // The window is wider than a test's screen slot: it goes where the whole of it is on
        // the display (each test process has a display of its own).
        window->setTopLeftPosition (20, 20);
        window->setVisible (true);
        window->toFront (true);
    }

    void TearDown() override
    {
        // Cancels every alert a test left open, including any that follow one another, before the
        // window under them is destroyed.
        while (answerAlert (false)) {}
        window.reset();
        // Tune 0 and gain 1.0 are written back, whatever the sample held before. The pointers are
        // still good here, because the processor member outlives TearDown.
        for (auto* s : touched)
        {
            s->setTune (0);
            s->setGain (1.0f);
        }
        GuiTest::TearDown();
    }

    VTSampleEditor& editor() { return window->getEditor(); }
    VTTableListBoxV1& table() { return *editor().getTable(); }

    // Finds the live slider of a cell. A list box keeps components only for rows around the
    // visible area and reuses them when it scrolls, so the row is scrolled into view first, and
    // the returned reference should not be kept across another scroll.
    RowTextSlider& cellSlider (int row, int column)
    {
        table().scrollToEnsureRowIsOnscreen (row);
        auto* rowComponent = dynamic_cast<TableRowComp*> (table().getComponentForRowNumber (row));
        EXPECT_NE (rowComponent, nullptr);
        // Cells are looked up by position among the visible columns, not by column id, hence the
        // conversion.
        auto* cell = dynamic_cast<WrappedCellTextSlider*> (rowComponent->getCellComponent (table().getHeader().getIndexOfColumnId (column, true)));
        EXPECT_NE (cell, nullptr);
        return cell->getSlider();
    }

    /** Drags a cell slider upwards by `pixels` (100 pixels cover its range). */
    void dragCell (int row, int column, float pixels)
    {
        auto& s = cellSlider (row, column);
        // A drag can change every selected row, not just the one under the mouse, so all listed
        // samples are marked for restoring.
        for (int r = 0; r < (int) editor().getRows().size(); ++r)
            touched.insert (editor().getRows()[(size_t) r].sample);
        const auto centre = s.getLocalBounds().getCentre().toFloat();
        // Screen y grows downwards, so an upward drag subtracts the pixels.
        drag (s, centre, centre.translated (0.0f, -pixels), 10);
    }

    void selectRows (std::initializer_list<int> rowsToSelect)
    {
        table().deselectAllRows();
        // The last argument keeps the rows already selected, so the calls build up one multiple
        // selection.
        for (int r : rowsToSelect)
            table().selectRow (r, false, false);
    }

    // Members are built in this order: the list reference is taken from p, so p must stay above
    // it.
    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    std::unique_ptr<VTSampleEditorWindowV1> window;
    std::set<Sample*> touched;
};
} // namespace

TEST_F (SampleEditor, ListsOnlySustainAndHarmonicSamplesWithTheirDerivedColumns)
{
    const auto& rows = editor().getRows();
    ASSERT_FALSE (rows.empty());
    // Counts the expected rows independently of the table, from the strip's samples. The unlisted
    // class is negative, so a class of 0 or more means sustain or harmonic.
    int listedInStrip = 0;
    for (auto* s : editor().getPresetStrip()->getSampleGroups())
        listedInStrip += sampletable::articulationClassOf (s->getArticulationId()) >= 0 ? 1 : 0;
    EXPECT_EQ ((int) rows.size(), listedInStrip) << "every sustain or harmonic sample, no other";
    int previous = -1;
    for (const auto& row : rows)
    {
        EXPECT_GE (sampletable::articulationClassOf (row.sample->getArticulationId()), 0);
        EXPECT_GT (row.index, previous) << "list order until a column is chosen";
        previous = row.index;
    }
    EXPECT_EQ (editor().getWidth(), VTSampleEditor::defaultWidth);
    EXPECT_EQ (editor().getHeight(), VTSampleEditor::defaultHeight);
    // The table keeps 11 pixels free at the left and right and 60 at the top and bottom, giving
    // 894 by 672.
    EXPECT_EQ (table().getBounds(), juce::Rectangle<int> (11, 60, 916 - 22, 792 - 120));

    auto* articulations = editor().getArticulationFilter();
    EXPECT_EQ (articulations->getItemText (0), "All");
    EXPECT_EQ (articulations->getText(), "All");
    // One "All" entry plus 45 pitches, the first being note 40.
    EXPECT_EQ (editor().getPitchFilter()->getNumItems(), 1 + 45);
    EXPECT_EQ (editor().getPitchFilter()->getItemText (1), "E1(40)");
}

TEST_F (SampleEditor, FiltersCombineAndTheSortIsStable)
{
    // Id 1 is "All" in each filter, so string n has id n + 1.
    editor().getStringFilter()->setSelectedId (7, juce::sendNotificationSync);   // string 6
    for (const auto& row : editor().getRows())
        EXPECT_EQ (sampletable::stringOfGroupCode (row.sample->getArticulationId()), 6);
    const auto onString6 = editor().getRows().size();
    ASSERT_GT (onString6, 0u);

    // Id 2 is the first real class; with nothing but "All" in the box, id 1 is chosen instead.
    const int sustainId = editor().getArticulationFilter()->getNumItems() > 1 ? 2 : 1;
    editor().getArticulationFilter()->setSelectedId (sustainId, juce::sendNotificationSync);
    for (const auto& row : editor().getRows())
        EXPECT_EQ (sampletable::articulationClassOf (row.sample->getArticulationId()), sampletable::sustain);
    // Equality is allowed, since string 6 may hold nothing but sustain samples.
    EXPECT_LE (editor().getRows().size(), onString6);

    editor().getPitchFilter()->setSelectedId (2, juce::sendNotificationSync);   // E1(40)
    for (const auto& row : editor().getRows())
        EXPECT_EQ (row.sample->getRecord().rootNote, 40);

    // Back to "All" everywhere, so the sort below runs over the whole list.
    for (auto* box : { editor().getStringFilter(), editor().getArticulationFilter(), editor().getPitchFilter() })
        box->setSelectedId (1, juce::sendNotificationSync);

    // A real click on the "VelLayer" header: ascending by layer, list order within a layer.
    auto& header = table().getHeader();
    // The header gives positions by visible index, so the column id is converted first.
    const auto column = header.getColumnPosition (header.getIndexOfColumnId (VTSampleEditor::layerColumn, true));
    click (header, column.getCentre().toFloat());
    const auto& rows = editor().getRows();
    for (size_t i = 1; i < rows.size(); ++i)
    {
        const int a = rows[i - 1].sample->getRecord().velocityLayer, b = rows[i].sample->getRecord().velocityLayer;
        ASSERT_LE (a, b);
        // Rows of the same layer must keep rising list indexes; an unstable sort could swap them
        // and still pass the layer check above.
        if (a == b)
        {
            EXPECT_LT (rows[i - 1].index, rows[i].index) << "stable";
        }
    }
}

TEST_F (SampleEditor, DraggingOneOfFiveSelectedTunesMovesTheOthersByTheSameChangeClamped)
{
    ASSERT_GE (editor().getRows().size(), 5u);
    const auto& rows = editor().getRows();
    // 98 leaves room for 2 cents only, so any larger change has to stop at 100.
    rows[1].sample->setTune (98);   // clamps at 100
    rows[2].sample->setTune (-20);
    selectRows ({ 0, 1, 2, 3, 4 });
    const int others[4] = { rows[1].sample->getTune(), rows[2].sample->getTune(), rows[3].sample->getTune(), rows[4].sample->getTune() };

    const int start = rows[0].sample->getTune();
    dragCell (0, VTSampleEditor::tuneColumn, 2.5f);   // 200 cents over 100 pixels: about +5
    // The other rows are compared with the change that really happened, not with a fixed 5,
    // because the drag's exact result may be rounded.
    const int change = rows[0].sample->getTune() - start;
    // A change of 3 or more takes row 1 past 100 (98 + 3 = 101); with less, the clamp would not be
    // exercised.
    ASSERT_GT (change, 2);
    EXPECT_EQ (rows[1].sample->getTune(), 100) << "clamped";
    EXPECT_EQ (rows[2].sample->getTune(), -20 + change);
    EXPECT_EQ (rows[3].sample->getTune(), others[2] + change);
    EXPECT_EQ (rows[4].sample->getTune(), others[3] + change);
    EXPECT_FALSE (list.tuningSaved) << "the first edit clears the saved flag";
    EXPECT_TRUE (editor().getPresetStrip()->getLoadButton()->getButtonText().startsWith ("*"));
    juce::ignoreUnused (others[0], others[1]);
}

TEST_F (SampleEditor, AGainChangeOfOneSelectedRowAddsItsChangeNotItsValue)
{
    ASSERT_GE (editor().getRows().size(), 3u);
    const auto& rows = editor().getRows();
    // Row 1 starts at a different gain so that adding the change (0.5 + 0.2 = 0.7) can be told
    // from copying the value (1.2).
    rows[1].sample->setGain (0.5f);
    selectRows ({ 0, 1, 2 });
    for (int r = 0; r < 3; ++r)
        touched.insert (rows[(size_t) r].sample);

    // Typed: 1.0 to 1.2 on row 0.
    auto& s = cellSlider (0, VTSampleEditor::gainColumn);
    const auto centre = s.getLocalBounds().getCentre().toFloat();
    // A press and release without movement opens the typing field instead of dragging.
    mouseDown (s, centre);
    mouseUp (s, centre);
    ASSERT_TRUE (s.isEditing());
    // The text is set without a notification; the Return key below is what commits it.
    s.getTypingLabel().getCurrentTextEditor()->setText ("1.2", false);
    pressKey (*s.getTypingLabel().getCurrentTextEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_NEAR (rows[0].sample->getGain(), 1.2f, 1.0e-5f);
    EXPECT_NEAR (rows[1].sample->getGain(), 0.7f, 1.0e-5f);
    EXPECT_NEAR (rows[2].sample->getGain(), 1.2f, 1.0e-5f);
    // The effective gain is the sample's own gain multiplied by its group's gain.
    EXPECT_NEAR (rows[1].sample->getEffectiveGain(), 0.7f * rows[1].sample->getGroupGain(), 1.0e-5f);

    // An unselected row changes alone.
    table().deselectAllRows();
    // With nothing selected, the edit has no other rows to carry its change to.
    editor().setCellValue (0.3, 2, VTSampleEditor::gainColumn);
    EXPECT_NEAR (rows[2].sample->getGain(), 0.3f, 1.0e-5f);
    EXPECT_NEAR (rows[1].sample->getGain(), 0.7f, 1.0e-5f);
}

TEST_F (SampleEditor, SelectAllAndDeselectAllActOnPress)
{
    mouseDown (*editor().getSelectAllButton(), { 5.0f, 5.0f });
    mouseUp (*editor().getSelectAllButton(), { 5.0f, 5.0f });
    EXPECT_EQ (table().getNumSelectedRows(), (int) editor().getRows().size());
    mouseDown (*editor().getDeselectAllButton(), { 5.0f, 5.0f });
    mouseUp (*editor().getDeselectAllButton(), { 5.0f, 5.0f });
    EXPECT_EQ (table().getNumSelectedRows(), 0);
}

TEST_F (SampleEditor, ClosingWithUnsavedEditsAsksAndOkLeavesThemUnsaved)
{
    int closes = 0;
    // Counts the window's change messages, which are its request to be closed. The window itself
    // stays alive, since the fixture owns it.
    struct Counter : juce::ChangeListener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; }
    } counter (closes);
    window->addChangeListener (&counter);

    editor().setCellValue (3.0, 0, VTSampleEditor::tuneColumn);
    touched.insert (editor().getRows()[0].sample);
    list.tuningSaved = false;
    window->closeButtonPressed();
    EXPECT_TRUE (answerAlert (false));
    // Gives a late close message time to arrive; without this the zero below would prove little.
    pumpMessages (20);
    EXPECT_EQ (closes, 0) << "Cancel keeps it open";

    window->closeButtonPressed();
    EXPECT_TRUE (answerAlert (true));
    EXPECT_TRUE (pumpUntil ([&closes] { return closes == 1; }));
    EXPECT_FALSE (list.tuningSaved) << "the edits stay in force and stay marked unsaved";
    EXPECT_EQ (editor().getRows()[0].sample->getTune(), 3);

    list.tuningSaved = true;
    window->closeButtonPressed();
    EXPECT_TRUE (pumpUntil ([&closes] { return closes == 2; })) << "saved: closes without asking";
    // The counter is a local and the window lives until TearDown, so it has to be unregistered
    // before it goes out of scope.
    window->removeChangeListener (&counter);
}

TEST_F (SampleEditor, ShowSampleSelectsItsRowAloneAndScrollsItIntoView)
{
    const auto& rows = editor().getRows();
    // Enough rows that the last one starts outside the visible area and showing it needs a scroll.
    ASSERT_GT (rows.size(), 40u);
    selectRows ({ 0, 1 });
    const auto* last = rows.back().sample;
    editor().showSample (last);
    EXPECT_EQ (table().getNumSelectedRows(), 1);
    EXPECT_TRUE (table().isRowSelected ((int) rows.size() - 1));
    const auto shown = table().getRowPosition ((int) rows.size() - 1, true);
    EXPECT_LE (shown.getBottom(), table().getHeight()) << "scrolled into view";
    // The row's bottom edge must lie within two row heights of the table's, so the table scrolled
    // just far enough.
    EXPECT_GE (shown.getBottom(), table().getHeight() - 2 * table().getRowHeight()) << "as the last visible row";
    // A null sample leaves the selection as it was.
    editor().showSample (nullptr);
    EXPECT_EQ (table().getNumSelectedRows(), 1);
}

TEST_F (SampleEditor, HoldsAPoolReferenceOnItsInstrumentsUntilDestroyed)
{
    auto& pool = VTSamplePool::getInstance();
    const auto name = p->getEngine().getName().toStdString();
    ASSERT_FALSE (editor().getReferencedInstruments().empty());
    const int held = pool.referenceCount (name);
    // Destroying the window gives back exactly one reference. The instrument stays loaded because
    // the processor's engine still uses it.
    window.reset();
    EXPECT_EQ (pool.referenceCount (name), held - 1);
    EXPECT_TRUE (pool.isLoaded (name));
}

TEST_F (SampleEditor, NumComsOutsideItsRangeGivesNoCompanions)
{
    // Zero and a negative, one value above the range, a number too large for a 32-bit int, and
    // text that is no number.
    for (const char* value : { "0", "-3", "17", "999999999999", "abc" })
    {
        VTPropertyV3::setValue ("info", "VGK", "NumComs", value);
        // A new editor is built after each write, as the fixture's own was made before the
        // property changed.
        VTSampleEditor fresh (nullptr, list, &p->getEngine());
        const auto& r = fresh.getRows().front().sample->getRecord();
        EXPECT_TRUE (fresh.companionsOf (r.groupId, r.velocityLayer, r.cycleIndex).empty()) << value;
    }
}


TEST_F (SampleEditor, Flag13SelectsTheRowOfTheSpecialSamplePlayedLast)
{
    // The fixture's window is dropped first, so the only sample editor is the one opened from the
    // main editor's menu.
    window.reset();
    list.animationDisabled = true;
    vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> e (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
    ScopedDesktopWindow shown (*e, { 20, 20 });
    click (*e->getMenuButton (Vgk2AudioProcessorEditor::editorButton));
    auto* opened = e->getSampleEditorWindow();
    ASSERT_NE (opened, nullptr);
    // The menu button is clicked again at the end, so the window must not cover it.
    opened->setTopLeftPosition (960, 300);   // clear of the menu row

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), 0);
    // The note has to go through a processed block before the engine has a last special sample to
    // report.
    p->processBlock (buffer, midi);
    const auto* played = p->getEngine().getLastSpecialZone();
    ASSERT_NE (played, nullptr);
    p->getController().requestUpdate (13);
    // Delivers the requested flag at once, without waiting for the message loop.
    p->getController().deliverPendingUpdates();

    auto& shownTable = *opened->getEditor().getTable();
    ASSERT_EQ (shownTable.getNumSelectedRows(), 1);
    const int row = shownTable.getSelectedRow (0);
    EXPECT_EQ (opened->getEditor().getRows()[(size_t) row].sample, played);
    const auto position = shownTable.getRowPosition (row, true);
    EXPECT_GE (position.getY(), 0);
    EXPECT_LE (position.getBottom(), shownTable.getHeight());

    // The same button closes the window. No sample was edited, so the saved flag from SetUp still
    // holds and no alert appears.
    click (*e->getMenuButton (Vgk2AudioProcessorEditor::editorButton));
    EXPECT_TRUE (pumpUntil ([&e] { return e->getSampleEditorWindow() == nullptr; })) << "saved: closes at once";
}
