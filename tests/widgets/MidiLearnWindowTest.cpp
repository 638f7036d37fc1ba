// The MIDI-learn window: opened from a bound control, it lists the 132 MIDI sources with the
// parameter each drives and assigns, learns and clears the control's source.

#include "widgets/VTAutomationWindowV1.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTStateButton.h"

#include "WidgetTestSupport.h"

#include <atomic>
#include <thread>

using namespace vgk::test::widgets;

namespace
{
/** A bound control with nothing else to do. */
class Control : public VTAutomationControl
{
public:
    // An index of -1 makes a control that is bound to no parameter.
    Control (VTParameterList& list, int index) : VTAutomationControl (&list, index) {}
    void parameterChanged() override {}
};

// Opens the window for a control, works its table and buttons through the content component, and
// then reads the outcome from the parameter list. That list maps a source to a parameter, so a
// source drives at most one parameter while a parameter may have several sources. The table's row
// numbers are the source numbers of that map.
class MidiLearnWindow : public WidgetTest
{
protected:
    // The control hands its window out under a more general type, hence the cast. Messages are
    // pumped so that work the opening has queued is done before a test looks. Opening again for
    // the same control replaces the window, so the reference must not be kept across calls.
    VTAutomationWindowV1& open (VTAutomationControl& control)
    {
        openAutomationWindow (control);
        auto* window = dynamic_cast<VTAutomationWindowV1*> (control.getAutomationWindow());
        EXPECT_NE (window, nullptr);
        vgk::test::pumpMessages();
        return *window;
    }

    // The map goes from source to parameter, so the reverse question needs a scan of all sources.
    // The result is in ascending order and can be compared with a literal list; it is empty when
    // nothing drives the parameter.
    std::vector<int> sourcesOf (int parameter) const
    {
        std::vector<int> sources;
        for (int s = 0; s < VTParameterList::numControllerSources; ++s)
            if (list.getControllerAssignment (s) == parameter)
                sources.push_back (s);
        return sources;
    }
};
} // namespace

TEST_F (MidiLearnWindow, OpensAsTheCpcDialogWithEverySourceAndTheCurrentAssignmentSelected)
{
    Control control (list, 2); // the factory assigns controller 7 (row 11) to parameter 2
    auto& window = open (control);
    auto& content = window.getContent();
    auto& table = content.getTable();

    EXPECT_EQ (window.getName(), "CPC");
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (content.getWidth(), 460);
    EXPECT_EQ (content.getHeight(), 600);
    EXPECT_EQ (table.getName(), "CPC list");
    EXPECT_EQ (table.getNumRows(), 132);
    EXPECT_EQ (table.getSelectedRows().size(), 1);
    EXPECT_TRUE (table.isRowSelected (11));
    // The table is inset by 11 on both sides: 460 - 22 = 438. The first column takes half of that,
    // 219.
    EXPECT_EQ (table.getBounds(), juce::Rectangle<int> (11, 60, 438, 480));
    EXPECT_EQ (content.getAssignButton().getBounds(), juce::Rectangle<int> (339, 552, 26, 26));
    EXPECT_EQ (content.getClearButton().getBounds(), juce::Rectangle<int> (403, 552, 26, 26));
    EXPECT_EQ (table.getHeader().getColumnWidth (1), 219);

    struct Row { int row; const char* source; const char* parameter; };
    // Controller n sits in row n + 4, because rows 0 to 3 hold sources that are not controllers: 7
    // is in row 11, 118 in row 122, and the last one, 127, in row 131.
    const Row rows[] = {
        { 0, "Note On Velocity", "" }, { 2, "Aftertouch", "" }, { 3, "Bend", "M-Pitch Bend" },
        { 11, "7.Volume", "M-Master Vol" }, { 122, "118.Control", "Riffer Strum" }, { 123, "119.Control", "Cycle Reset (127)" },
        { 131, "127.Poly Mode On", "" },
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (content.getSourceText (r.row), r.source) << r.row;
        EXPECT_EQ (content.getParameterText (r.row), r.parameter) << r.row;
    }
    EXPECT_EQ (content.getCellTooltip (11, 1), "CC Name:7.Volume is attached to parameter M-Master Vol");
    EXPECT_EQ (content.getCellTooltip (4, 2), "CC Name:0.BankSel MSB is not attached to any parameter");
    // Row 132 is one past the last row and gives an empty tip.
    EXPECT_EQ (content.getCellTooltip (132, 1), "");
    vgk::test::saveForInspection (vgk::test::snapshot (content, 1.0f), "midiLearn");
}

TEST_F (MidiLearnWindow, ButtonsAssignLearnAndClearTheControlsSource)
{
    struct Case
    {
        const char* what;
        int selectRow; // -1: no row selected
        int button;    // 0 assign, 1 learn, 2 clear
        // The sources that drive parameter 2 after the click.
        std::vector<int> sources;
        // The parameter waiting for a MIDI source, or -1 when none is.
        int learnTarget;
        bool closes;
    };
    // Each round starts with source 11 driving parameter 2. Assign moves the binding rather than
    // adding one, so row 4 leaves { 4 } and not { 4, 11 }. Learn drops the old source at once,
    // before a new one has arrived. The reserved rows leave the map alone and the window open.
    const Case cases[] = {
        { "assign moves the source", 4, 0, { 4 }, -1, true },
        { "assign with no row only removes", -1, 0, {}, -1, true },
        { "learn arms, whatever the selection", 4, 1, {}, 2, true },
        { "clear", 11, 2, {}, -1, true },
        { "reserved row 122 ignores the buttons", 122, 0, { 11 }, -1, false },
        { "reserved row 123 ignores the buttons", 123, 2, { 11 }, -1, false },
    };

    for (const auto& c : cases)
    {
        // The list is shared by all rounds, so the entries an earlier case changed are set again:
        // source 4 free, source 11 on parameter 2, and nothing being learned.
        list.setControllerAssignment (4, -1);
        list.setControllerAssignment (11, 2);
        list.learnTarget = -1;

        Control control (list, 2);
        auto& window = open (control);
        auto& content = window.getContent();
        // The window opens with the row of the current assignment selected, so the case without a
        // row has to clear the selection explicitly.
        if (c.selectRow >= 0)
            content.getTable().selectRow (c.selectRow);
        else
            content.getTable().deselectAllRows();

        // The order must match the numbers in Case::button.
        FXClickButton* buttons[] = { &content.getAssignButton(), &content.getLearnButton(), &content.getClearButton() };
        content.buttonClicked (buttons[c.button]);

        EXPECT_EQ (sourcesOf (2), c.sources) << c.what;
        EXPECT_EQ (list.learnTarget.load(), c.learnTarget) << c.what;
        // Closing hides the window; the control's window object is still there to be asked.
        EXPECT_EQ (! window.isVisible(), c.closes) << c.what;
        // Source 3 is the pitch bend, which drives parameter 15.
        EXPECT_EQ (list.getControllerAssignment (3), 15) << c.what << ": other parameters keep their sources";
    }
}

TEST_F (MidiLearnWindow, AnAssignmentLearnedElsewhereShowsInTheTable)
{
    Control control (list, 13);
    auto& content = open (control).getContent();
    // Row 76 is controller 72, by the offset of 4 between controllers and rows.
    EXPECT_TRUE (content.getTable().isRowSelected (76));

    // The map is changed behind the window's back, so the table is told to refresh before its text
    // is read.
    list.setControllerAssignment (4, 13);
    content.getTable().updateContent();
    EXPECT_EQ (content.getParameterText (4), "M-Res Release");

    // The accessible row of a visible assigned row says so.
    content.getTable().scrollToEnsureRowIsOnscreen (4);
    // A list box has components just for the rows in view, so the row is scrolled in and messages
    // are pumped before its component is requested.
    vgk::test::pumpMessages();
    auto* row = dynamic_cast<TableRowCompAccessible*> (content.getTable().getComponentForRowNumber (4));
    ASSERT_NE (row, nullptr);
    // The spoken text has a space after "CC Name:", which the tooltip text lacks.
    EXPECT_EQ (row->getAccessibleText(), "CC Name: 0.BankSel MSB is attached to parameter M-Res Release");
    auto handler = row->createAccessibilityHandler();
    ASSERT_NE (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::label);
    EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), row->getAccessibleText());
}

TEST_F (MidiLearnWindow, RightClickOnAControlOpensItThroughTheWindowAndAssignClicksReachIt)
{
    // Real events: a right click on a knob opens the window; a click on Assign assigns.
    VTKnob knob (&forwarder, 0.01, nullptr, -1, &list, 2, {}, {});
    knob.setSize (54, 58);
    // The mouse events need a component that is in a window on the desktop.
    vgk::test::ScopedDesktopWindow host (knob);
    vgk::test::click (knob, vgk::test::rightButton());
    auto* window = dynamic_cast<VTAutomationWindowV1*> (knob.getAutomationWindow());
    ASSERT_NE (window, nullptr);
    // The click on Assign below needs a window that is really on screen, and that can take some
    // turns of the message loop.
    ASSERT_TRUE (vgk::test::pumpUntil ([&] { return window->isShowing(); }));

    auto& content = window->getContent();
    content.getTable().selectRow (20);
    vgk::test::click (content.getAssignButton());
    // Source 20 has replaced the factory's source 11.
    EXPECT_EQ (sourcesOf (2), std::vector<int> { 20 });
    EXPECT_FALSE (window->isVisible());

    // Opening again replaces the window the control had.
    openAutomationWindow (knob);
    EXPECT_NE (knob.getAutomationWindow(), nullptr);
    // The new window takes its selection from the map, so it shows the row assigned a moment ago.
    EXPECT_TRUE (dynamic_cast<VTAutomationWindowV1*> (knob.getAutomationWindow())->getContent().getTable().isRowSelected (20));
}

TEST_F (MidiLearnWindow, TooltipsArePolledOnlyWhenTheyAreOn)
{
    for (const bool disabled : { false, true })
    {
        // The flag is set before the window opens, because the check concerns a window created
        // under that setting.
        list.tooltipsDisabled = disabled;
        Control control (list, 2);
        EXPECT_EQ (open (control).hasTooltipWindow(), ! disabled);
    }
}

TEST_F (MidiLearnWindow, UnboundControlsAndAMissingFactoryOpenNothing)
{
    Control unbound (list, -1);
    openAutomationWindow (unbound);
    EXPECT_EQ (unbound.getAutomationWindow(), nullptr);

    // The factory is static and shared by all controls, so it is installed again at the end;
    // otherwise later tests in the same process could open no window.
    VTAutomationControl::setAutomationWindowFactory (nullptr);
    // This control has a valid parameter, so the missing factory alone accounts for the absent
    // window.
    Control bound (list, 2);
    bound.showAutomationWindow();
    EXPECT_EQ (bound.getAutomationWindow(), nullptr);
    installAutomationWindowFactory();
}

TEST_F (MidiLearnWindow, TheAudioThreadReadsTheMapWhileTheWindowWritesIt)
{
    // The control module reads the map and the learn target on the audio thread without a
    // lock while the window writes them: every entry is an atomic (checked under TSan).
    std::atomic<bool> stop { false };
    std::atomic<long> reads { 0 };
    std::thread audio ([&]
    {
        while (! stop.load())
        {
            long sum = list.learnTarget.load (std::memory_order_relaxed);
            for (int s = 0; s < VTParameterList::numControllerSources; ++s)
                sum += list.getControllerAssignment (s);
            // Both arms add 1, so the count is the number of complete passes over the map.
            reads.fetch_add (sum != 0 ? 1 : 1);
        }
    });

    Control control (list, 2);
    for (int i = 0; i < 40; ++i)
    {
        // Both buttons used here close the window, so each turn opens it anew.
        auto& content = open (control).getContent();
        // With 40 turns the rows run from 4 to 43, well below the reserved rows 122 and 123, so
        // each click takes effect. Every third turn, starting with the first, arms learning
        // instead of assigning.
        content.getTable().selectRow (4 + i % 100);
        content.buttonClicked (i % 3 == 0 ? &content.getLearnButton() : &content.getAssignButton());
    }
    // The flag has to be set before the join, or the reading loop would not end.
    stop = true;
    audio.join();
    EXPECT_GT (reads.load(), 0);
}
