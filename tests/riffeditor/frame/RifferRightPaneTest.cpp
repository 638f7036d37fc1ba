// The riff editor's right pane and its options page under a real window: the lent page index
// choosing the page and its toggle, the radio toggles, layout, paint and the wheel; each option
// chosen from its list with the mouse writes its exact settings text, the lent value and the
// riffer, and the metronome's sound and velocity reach the riffer's click note only.

#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "riffeditor/frame/RifferRightPane.h"
#include "riffeditor/maps/notemaps/RiffViewerLinks.h"
#include "riff/edits/SortedSelectedElements.h"
#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"
#include "tests/support/TextFitAudit.h"
#include "tests/widgets/ListLookCheck.h"
#include "widgets/UiFonts.h"
#include "widgets/VTSimpleComboBox.h"

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

/** Opens a list with a click, waits for its menu window and clicks item `index` in it. */
void chooseFromList (juce::ComboBox& box, int index)
{
    auto& desktop = juce::Desktop::getInstance();
    // Counted before the click, because the menu is recognised only by the desktop gaining a
    // component. The ASSERTs here leave only this helper, so callers wait for the chosen value
    // themselves and fail there if no choice was made.
    const int windowsBefore = desktop.getNumComponents();
    click (box);
    ASSERT_TRUE (pumpUntil ([&] { return box.isPopupActive() && desktop.getNumComponents() > windowsBefore; }))
        << "the list's menu did not open";
    // The component added last is taken to be the menu, so no other window may open between the
    // click and this line.
    auto* menu = desktop.getComponent (desktop.getNumComponents() - 1);
    ASSERT_NE (menu, nullptr);
    ASSERT_LT (index, menu->getNumChildComponents());
    // Items are addressed by child position, so `index` counts the menu's rows from 0, as
    // getSelectedItemIndex does in the callers.
    auto* item = menu->getChildComponent (index);
    pumpMessages (300); // the menu ignores a release within its first quarter second
    mouseMove (*item, item->getLocalBounds().toFloat().getCentre());
    pumpMessages (150);
    click (*item);
    pumpUntil ([&] { return ! box.isPopupActive(); });
    pumpMessages (20);
}

// A key that was never written reads back as VTPropertyV3::keyNotFound, which the metronome checks
// below rely on.
juce::String storedText (const char* key)
{
    return VTPropertyV3::getValue ("info", "VGK", key).toString();
}

/** A riff viewer stand-in: counts the repaints of its current map. */
class ViewerStandIn : public juce::Component, public SilentRiffViewerLinks
{
public:
    ViewerStandIn() : SilentRiffViewerLinks (false) {}
    void repaintCurrentMap() override { ++mapRepaints; }
    int mapRepaints = 0;
};

// The pane and panels hold pointers into this fixture (`pageIndex`, `cursorTick`, `values`) and
// references to its riffer and selection. Tests build them as locals, so they are gone before the
// members they point to.
class RifferRightPaneTest : public FrameTest
{
protected:
    ScopedDocumentsFolder documents;
    RifferOptionValuesStore values;
    int pageIndex = 1;
    int historyChanges = 0;
    int cursorTick = 0;
    SortedSelectedElements selection { {}, {}, {}, {} };

    void SetUp() override
    {
        FrameTest::SetUp();
        // The settings file has to exist before an option is chosen: a choice writes its text into
        // an existing file but does not create one, as
        // WithoutASettingsFileTheChoiceStillCountsAndNothingIsCreated shows.
        juce::StringPairArray keys;
        keys.set ("Language", "English");
        documents.writeSettings ("info", keys);
        riffer.setNumMeasures (8);
    }

    std::unique_ptr<RifferRightPane> makePane()
    {
        // The hooks capture the fixture and read it when called, so a later change of `cursorTick`
        // is seen by a pane that is already built.
        RifferRightPaneHooks hooks;
        hooks.onHistoryChanged = [this] { ++historyChanges; };
        hooks.chordBlockAtCursor = [this] { return riff.findChordBlockAt (cursorTick); };
        auto pane = std::make_unique<RifferRightPane> (&pageIndex, riffer, selection, std::move (hooks), &cursorTick,
                                                       values.pointers());
        pane->setSize (156, 640);
        return pane;
    }

    // Each call opens its own transaction, so repeated calls give separate history steps and not
    // one merged step. The closing pump lets the history page take up the change before the test
    // looks at it.
    void edit (int tick)
    {
        model.beginNewTransaction ("Add Note", true);
        auto n = riffer.createToneNote (tick, 100, 2, 3);
        n->endTick = tick + 240;
        n->renderMidi();
        model.addNote (n);
        pumpMessages();
    }
};

using RifferRightPaneFixture = RifferRightPaneTest;
using RifferOptionPanelFixture = RifferRightPaneTest;
} // namespace

//==============================================================================
TEST_F (RifferRightPaneFixture, ThePageIndexChoosesThePageAndItsToggleAtEveryBuild)
{
    // Indices 3 and -1 name no page. Their `shown` of -1 equals no loop index, so the checks below
    // then expect every toggle off and every page hidden.
    struct Case { int index; int shown; };
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, -1 }, { -1, -1 } };
    for (const auto& c : cases)
        for (int build = 0; build < 2; ++build) // a rebuilt pane opens the same page
        {
            pageIndex = c.index;
            auto pane = makePane();
            EXPECT_EQ (c.shown, pane->getShownPage()) << c.index;
            for (int page = 0; page < RifferRightPane::numPages; ++page)
            {
                EXPECT_EQ (page == c.shown, pane->getButton (page).getToggleState()) << c.index << " page " << page;
                EXPECT_EQ (page == c.shown, pane->getPage (page)->isVisible()) << c.index << " page " << page;
                EXPECT_TRUE (pane->getButton (page).isVisible());
            }
            // An index outside the pages is left as it was and not clamped: 3 is still 3 after
            // both builds.
            EXPECT_EQ (c.index, pageIndex) << "building the pane changes no index";
        }

    pageIndex = 0;
    auto pane = makePane();
    const char* tooltips[] = { "__riffHistBtn", "__riffMidiBtn", "__riffOptBtn" };
    for (int page = 0; page < RifferRightPane::numPages; ++page)
        EXPECT_EQ (juce::translate (tooltips[page]), pane->getButton (page).getTooltip());
}

// Every case starts from a fresh pane, so each tests one click from a known page. Clicking the lit
// toggle must not switch it off, or the pane would be left without a page.
TEST_F (RifferRightPaneFixture, TheTogglesActAsRadioButtons)
{
    struct Case { int start; int clicked; int shown; const char* what; };
    const Case cases[] = {
        { 2, 2, 2, "a click on the active toggle keeps it on" },
        { 0, 0, 0, "a click on the active toggle keeps it on" },
        { 0, 2, 2, "history to options" },
        { 2, 1, 1, "options to MIDI tools" },
        { 1, 0, 0, "MIDI tools to history" },
        { 3, 1, 1, "no page to MIDI tools" },
    };
    for (const auto& c : cases)
    {
        pageIndex = c.start;
        auto pane = makePane();
        ScopedDesktopWindow window (*pane);
        click (pane->getButton (c.clicked));
        EXPECT_EQ (c.shown, pane->getShownPage()) << c.what;
        // The lent index has to end at the clicked page in every case: 0 then a click on 2 gives
        // 2, an unknown 3 then a click on 1 gives 1, and a click on the page already open leaves
        // it alone.
        EXPECT_EQ (c.start < 0 || c.start > 2 || c.start != c.clicked ? c.clicked : c.start, pageIndex) << c.what;
        for (int page = 0; page < RifferRightPane::numPages; ++page)
            EXPECT_EQ (page == c.shown, pane->getButton (page).getToggleState()) << c.what << " page " << page;
    }
}

TEST_F (RifferRightPaneFixture, LayoutAndPaint)
{
    pageIndex = 2;
    auto pane = makePane();
    ScopedDesktopWindow window (*pane);
    for (int page = 0; page < RifferRightPane::numPages; ++page)
    {
        // The toggles are 26 wide with gaps of 5, so they start at x 5, 36 and 67 and the last
        // ends at 93. All pages share the area below the 41 pixel bar, here 599 high, whether they
        // are shown or not.
        EXPECT_EQ (juce::Rectangle<int> (5 + 31 * page, 7, 26, 26), pane->getButton (page).getBounds()) << page;
        EXPECT_EQ (juce::Rectangle<int> (0, 41, 156, 640 - 41), pane->getPage (page)->getBounds()) << page;
    }
    // JUCE does not draw what lies behind an opaque component, so the pane must fill its whole
    // area itself.
    EXPECT_TRUE (pane->isOpaque());

    const auto image = snapshot (*pane);
    // x 140 lies right of the last toggle, which ends at 93, so this samples bare bar. Row 40
    // below is the bar's last row, directly above the pages at 41.
    EXPECT_TRUE (pixelNear (image, 140, 20, juce::Colour (0xff282828))) << "the toggle bar";
    EXPECT_TRUE (pixelNear (image, 140, 40, juce::Colours::black)) << "the line under the bar";
    EXPECT_TRUE (pixelNear (image, 2, 40, juce::Colours::black));
    // The options toggle is lit (the accent ring), the others are not.
    auto accentPixels = [&] (int page)
    {
        // Strong blue with little red picks out the accent colour. Counting over the toggle's
        // bounds avoids depending on the exact shape or smoothing of the ring.
        return countPixels (image, pane->getButton (page).getBounds(), [] (juce::Colour c)
                            { return c.getBlue() > 180 && c.getRed() < 90; });
    };
    EXPECT_GT (accentPixels (2), 20);
    EXPECT_EQ (0, accentPixels (0));
    EXPECT_EQ (0, accentPixels (1));
    saveForInspection (image, "rightPaneOptions");
}

TEST_F (RifferRightPaneFixture, TheWheelOverThePaneGoesToTheHistoryOrTheMidiTools)
{
    pageIndex = 0;
    auto pane = makePane();
    ScopedDesktopWindow window (*pane);
    // Forty separate transactions make the history longer than its page, as otherwise there would
    // be nothing to scroll.
    for (int i = 0; i < 40; ++i)
        edit (i * 120);
    auto& bar = pane->getHistoryPanel().getScrollBar();
    EXPECT_DOUBLE_EQ (0.0, bar.getCurrentRangeStart());

    // The pane takes no clicks itself: the wheel reaches it from its toggles (or from the
    // riff editor, which hands it the wheel over the pane).
    auto& overBar = pane->getButton (RifferRightPane::midiToolsPage);
    const auto centre = overBar.getLocalBounds().toFloat().getCentre();
    mouseWheel (overBar, centre, -1.0f);
    // Kept as the reference for the rest of the test: from here on the history must stay exactly
    // here, whichever other page gets the wheel.
    const double scrolled = bar.getCurrentRangeStart();
    EXPECT_GT (scrolled, 0.0) << "the history page takes the wheel";

    click (pane->getButton (RifferRightPane::optionsPage));
    mouseWheel (overBar, centre, -1.0f);
    EXPECT_DOUBLE_EQ (scrolled, bar.getCurrentRangeStart()) << "the hidden history page keeps its place";
    // The last of the six rows ends at 30 + 58 * 5 + 26 = 346, so y 580 is on the empty part of
    // the 599 pixel page and no slider or list lies under the mouse.
    mouseWheel (pane->getOptionPanel(), { 70.0f, 580.0f }, -1.0f); // below the options
    EXPECT_DOUBLE_EQ (scrolled, bar.getCurrentRangeStart());
    EXPECT_EQ (100, values.metronomeVelocity) << "the wheel below the controls changes no option";

    click (pane->getButton (RifferRightPane::midiToolsPage));
    // With the 41 pixel bar taken off, the page has 359 pixels left, which forces the tools to
    // scroll.
    pane->setSize (156, 400); // shorter than the tools column
    auto& toolsBar = pane->getMidiPanel().getScrollBar();
    EXPECT_DOUBLE_EQ (0.0, toolsBar.getCurrentRangeStart());
    mouseWheel (overBar, centre, -1.0f);
    EXPECT_GT (toolsBar.getCurrentRangeStart(), 0.0) << "the MIDI tools take the wheel";
    EXPECT_DOUBLE_EQ (scrolled, bar.getCurrentRangeStart());
}

// The timer has to follow whether the pane is really showing, not whether it exists: building it
// starts nothing, the window starts it, and hiding and showing stop and restart it.
TEST_F (RifferRightPaneFixture, TheMidiToolsFollowTheCursorOnlyWhileThePaneIsShown)
{
    auto pane = makePane();
    EXPECT_FALSE (pane->getMidiPanel().isFollowTimerRunning()) << "not yet shown";
    ScopedDesktopWindow window (*pane);
    EXPECT_TRUE (pane->getMidiPanel().isFollowTimerRunning());
    pane->setVisible (false);
    EXPECT_FALSE (pane->getMidiPanel().isFollowTimerRunning());
    pane->setVisible (true);
    EXPECT_TRUE (pane->getMidiPanel().isFollowTimerRunning());
}

TEST_F (RifferRightPaneFixture, RefreshOptionsShowsTheStoredMetronomeValuesWithoutNotifying)
{
    // The values are changed behind a pane that is already built, as a state load would do, so
    // only refreshOptions can bring them into the controls.
    pageIndex = 2;
    auto pane = makePane();
    values.metronomeSound = 3;
    values.metronomeVelocity = 64;
    pane->refreshOptions();
    auto& panel = pane->getOptionPanel();
    EXPECT_EQ (3, panel.getMetronomeBox().getSelectedItemIndex());
    EXPECT_DOUBLE_EQ (64.0, panel.getVelocitySlider().getValue());
    EXPECT_EQ (0, riffer.getMetronomeSound()) << "refreshing is not a choice";
    // JUCE can deliver a combo box change later through the message queue. Without this pump, a
    // notification sent by the refresh would arrive after the check and go unnoticed.
    pumpMessages (20);
    EXPECT_EQ (0, riffer.getMetronomeSound());
}

//==============================================================================
TEST_F (RifferOptionPanelFixture, EachChoiceWritesItsExactText)
{
    // `check` looks at the lent value and, where the option has one, at the riffer's copy, while
    // `key` and `text` cover the settings file.
    struct Case
    {
        int row, item;
        const char* key;        // settings key, or null when the choice is not stored
        const char* text;
        std::function<void()> check;
    };
    // All cases run in this order on one panel, so each choice starts from the one before. A
    // repeated row must name a different item, because a combo box reports only a changed
    // selection.
    const Case cases[] = {
        { RifferOptionPanel::exportRow, 0, "riffExportMode", "None",
          [this] { EXPECT_EQ (0, values.exportMode); EXPECT_EQ (0, riffer.getExportMode()); } },
        { RifferOptionPanel::exportRow, 2, "riffExportMode", "Channel",
          [this] { EXPECT_EQ (2, values.exportMode); EXPECT_EQ (2, riffer.getExportMode()); } },
        { RifferOptionPanel::exportRow, 1, "riffExportMode", "StringAssignment",
          [this] { EXPECT_EQ (1, values.exportMode); EXPECT_EQ (1, riffer.getExportMode()); } },
        { RifferOptionPanel::noteDisplayRow, 2, "riffNoteDisp", "__RiffPitchFret",
          [this] { EXPECT_EQ (2, values.noteDisplay); } },
        { RifferOptionPanel::noteDisplayRow, 6, "riffNoteDisp", "__RiffDispNone",
          [this] { EXPECT_EQ (6, values.noteDisplay); } },
        { RifferOptionPanel::cursorRow, 1, "riffAutoBackToStart", "false",
          [this] { EXPECT_EQ (1, values.cursorMode); } },
        { RifferOptionPanel::cursorRow, 0, "riffAutoBackToStart", "true",
          [this] { EXPECT_EQ (0, values.cursorMode); } },
        { RifferOptionPanel::feedbackRow, 0, "riffInfoBarFeedbackEnabled", "true",
          [this] { EXPECT_TRUE (values.infoBarFeedback); } },
        { RifferOptionPanel::feedbackRow, 1, "riffInfoBarFeedbackEnabled", "false",
          [this] { EXPECT_FALSE (values.infoBarFeedback) << "\"No\" clears the frame's flag"; } },
        { RifferOptionPanel::metronomeRow, 2, nullptr, nullptr,
          [this] { EXPECT_EQ (2, values.metronomeSound); EXPECT_EQ (2, riffer.getMetronomeSound()); } },
    };

    // These starting values differ from the first choice made in their rows: cursor mode 0 is
    // followed by item 1, and a false feedback flag, shown as item 1, is followed by item 0.
    values.noteDisplay = 1;
    values.cursorMode = 0;
    values.infoBarFeedback = false;
    pageIndex = 2;
    auto pane = makePane();
    ScopedDesktopWindow window (*pane);
    auto& panel = pane->getOptionPanel();
    for (const auto& c : cases)
    {
        auto* box = dynamic_cast<juce::ComboBox*> (&panel.getControl (c.row));
        ASSERT_NE (box, nullptr);
        chooseFromList (*box, c.item);
        ASSERT_TRUE (pumpUntil ([&] { return box->getSelectedItemIndex() == c.item; })) << c.row << "/" << c.item;
        // The box shows its new index before its change handler need have run, so the queue is
        // pumped once more before the stored text is read.
        pumpMessages (20);
        if (c.key != nullptr)
        {
            EXPECT_EQ (juce::String (c.text), storedText (c.key)) << c.row << "/" << c.item;
        }
        c.check();
    }
    // A metronome sound was chosen in the last case, so its key would be in the file by now if
    // that choice were stored.
    for (const char* key : { "riffMetronomeSound", "riffMetronomeVel" })
        EXPECT_EQ (juce::String (VTPropertyV3::keyNotFound), storedText (key)) << "the metronome is part of the state";
}

TEST_F (RifferOptionPanelFixture, TheMetronomeSoundsClickWithTheirKeys)
{
    struct Case { int item; int key; };
    // Items 1 to 3 click with key 100 + item, while item 0 has its own key 90. The list already
    // stands at 3, so the first case checks that picking the current item keeps key 103.
    const Case cases[] = { { 3, 103 }, { 1, 101 }, { 2, 102 }, { 0, 90 } }; // 0 is "__RiffFxSlap"
    values.metronomeSound = 3;
    // The riffer is given the same sound as the lent value, so that both agree before the first
    // choice.
    riffer.setMetronomeSound (3);
    RifferOptionPanel panel (riffer, values.pointers());
    panel.setSize (156, 600);
    ScopedDesktopWindow window (panel);
    EXPECT_EQ (juce::translate ("__RiffFxSlap"), panel.getMetronomeBox().getItemText (0));
    for (const auto& c : cases)
    {
        chooseFromList (panel.getMetronomeBox(), c.item);
        ASSERT_TRUE (pumpUntil ([&] { return values.metronomeSound == c.item; })) << c.item;
        EXPECT_EQ (c.key, riffer.getMetronomeMessage().getNoteNumber()) << c.item;
        EXPECT_TRUE (riffer.getMetronomeMessage().isNoteOn());
    }
}

TEST_F (RifferOptionPanelFixture, TheVelocitySliderSetsTheClickVelocityWithinTheMidiRange)
{
    RifferOptionPanel panel (riffer, values.pointers());
    panel.setSize (156, 600);
    ScopedDesktopWindow window (panel);
    auto& slider = panel.getVelocitySlider();
    EXPECT_EQ (juce::String ("metronome velocity"), slider.getName());
    EXPECT_DOUBLE_EQ (100.0, slider.getValue());

    struct Case { float dragY; int velocity; };
    // The drags add up, because the slider is not reset in between. The figures fit 1.27 per
    // pixel, upwards being more: 100 rises to the limit 127, 60 down gives 127 - 76.2 = 50.8, so
    // 51, 400 down stops at 0, and 50 up gives 63.5, so 64.
    const Case cases[] = { { -300.0f, 127 }, { 60.0f, 51 }, { 400.0f, 0 }, { -50.0f, 64 } };
    for (const auto& c : cases)
    {
        const auto centre = slider.getLocalBounds().toFloat().getCentre();
        drag (slider, centre, centre.translated (0.0f, c.dragY));
        EXPECT_EQ (c.velocity, values.metronomeVelocity) << c.dragY;
        // The velocity is a byte type that a failure message would print as a character, hence the
        // cast to int.
        EXPECT_EQ (c.velocity, (int) riffer.getMetronomeMessage().getVelocity()) << c.dragY;
    }
    EXPECT_EQ (juce::String (VTPropertyV3::keyNotFound), storedText ("riffMetronomeVel"));
}

// The panel sits in `between`, which is no viewer, inside `inner` inside `outer`. The search up
// the parents must therefore pass over plain components and go on after the first viewer it finds.
TEST_F (RifferOptionPanelFixture, ANoteDisplayChangeRepaintsEveryViewerAmongItsParents)
{
    ViewerStandIn outer, inner;
    juce::Component between;
    RifferOptionPanel panel (riffer, values.pointers());
    outer.setSize (160, 620);
    outer.addAndMakeVisible (inner);
    inner.setBounds (outer.getLocalBounds());
    inner.addAndMakeVisible (between);
    between.setBounds (inner.getLocalBounds());
    between.addAndMakeVisible (panel);
    panel.setBounds (2, 2, 156, 600);
    ScopedDesktopWindow window (outer);

    chooseFromList (panel.getNoteDisplayBox(), 4);
    ASSERT_TRUE (pumpUntil ([&] { return values.noteDisplay == 4; }));
    // Exactly one repaint each: a second would mean that a viewer was reached twice for a single
    // choice.
    EXPECT_EQ (1, outer.mapRepaints);
    EXPECT_EQ (1, inner.mapRepaints);

    chooseFromList (panel.getExportBox(), 0);
    ASSERT_TRUE (pumpUntil ([&] { return values.exportMode == 0; }));
    EXPECT_EQ (1, outer.mapRepaints) << "other options leave the maps alone";
}

TEST_F (RifferOptionPanelFixture, ControlsShowTheLentValuesAndLieInTheirRows)
{
    values = { true, 2, 5, 1, 90, 1 };
    RifferOptionPanel panel (riffer, values.pointers());
    panel.setSize (156, 600);
    // One entry for each row. The -1 belongs to the velocity slider, which the cast below skips,
    // and the 0 to the feedback list, where the first item stands for the flag being true.
    const int shown[] = { 2, 5, 1, -1, 1, 0 };
    for (int row = 0; row < RifferOptionPanel::numRows; ++row)
    {
        // Rows repeat every 58 pixels with the control 30 below the row's top, so row 2 has its
        // control at y 146.
        EXPECT_EQ (juce::Rectangle<int> (2, 30 + 58 * row, 152, 26), panel.getControl (row).getBounds()) << row;
        if (auto* box = dynamic_cast<juce::ComboBox*> (&panel.getControl (row)))
        {
            EXPECT_EQ (shown[row], box->getSelectedItemIndex()) << row;
        }
    }
    EXPECT_DOUBLE_EQ (90.0, panel.getVelocitySlider().getValue());

    // An export mode the list does not know shows the riffer's own.
    values.exportMode = -1;
    // The lent mode -1 and the riffer's mode 1 differ on purpose, so the index shown tells which
    // of the two the list used.
    riffer.setExportMode (1);
    RifferOptionPanel unknown (riffer, values.pointers());
    EXPECT_EQ (1, unknown.getExportBox().getSelectedItemIndex());
    EXPECT_EQ (-1, values.exportMode) << "showing is not choosing";

    const auto image = snapshot (panel);
    for (int row = 0; row < RifferOptionPanel::numRows; ++row)
    {
        const int controlY = 30 + 58 * row;
        // The strip from 4 to 24 pixels into the row lies above the control, so bright pixels
        // there can only come from the label.
        EXPECT_GT (countPixels (image, { 0, row * 58 + 4, 156, 20 }, [] (juce::Colour c) { return c.getBrightness() > 0.8f; }), 15)
            << "the label of row " << row;
        // Both samples are just outside the control, which starts at x 2 and is 26 high: one pixel
        // above it and two below its lower edge, for row 0 at y 29 and 58.
        EXPECT_TRUE (pixelNear (image, 1, controlY - 1, juce::Colours::black)) << row;
        EXPECT_TRUE (pixelNear (image, 1, controlY + 26 + 2, juce::Colours::black)) << row;
    }
    saveForInspection (image, "rifferOptions");
}

TEST_F (RifferOptionPanelFixture, ValuesThatAreNotLentAreKeptByThePage)
{
    // Only the velocity is lent here. The page must work with its own values for the others and
    // still write through the one pointer it was given.
    RifferOptionValues partly;
    partly.metronomeVelocity = &values.metronomeVelocity;
    RifferOptionPanel panel (riffer, partly);
    panel.setSize (156, 600);
    ScopedDesktopWindow window (panel);
    EXPECT_EQ (1, panel.getNoteDisplayBox().getSelectedItemIndex()) << "the usual note display";
    chooseFromList (panel.getExportBox(), 2);
    // `values.exportMode` is not connected to this panel, so the riffer is the place to see the
    // choice arrive. The text is read without further pumping, so it has to be stored along with
    // the riffer's mode.
    ASSERT_TRUE (pumpUntil ([&] { return riffer.getExportMode() == 2; }));
    EXPECT_EQ (juce::String ("Channel"), storedText ("riffExportMode"));
    const auto centre = panel.getVelocitySlider().getLocalBounds().toFloat().getCentre();
    drag (panel.getVelocitySlider(), centre, centre.translated (0.0f, -300.0f));
    EXPECT_EQ (127, values.metronomeVelocity);
}

TEST_F (RifferOptionPanelFixture, WithoutASettingsFileTheChoiceStillCountsAndNothingIsCreated)
{
    // SetUp wrote this file, so it is removed before the panel is built and the choice below meets
    // a missing file.
    documents.configs().getChildFile ("VGK_info.xml").deleteFile();
    RifferOptionPanel panel (riffer, values.pointers());
    panel.setSize (156, 600);
    ScopedDesktopWindow window (panel);
    chooseFromList (panel.getCursorBox(), 1);
    ASSERT_TRUE (pumpUntil ([&] { return values.cursorMode == 1; }));
    EXPECT_FALSE (documents.configs().getChildFile ("VGK_info.xml").exists());
}

TEST_F (RifferOptionPanelFixture, ItsListsHaveTheListLookOfTheOtherPagesAndTheValuesOneColumn)
{
    RifferOptionPanel panel (riffer, values.pointers());
    panel.setSize (156, 600);
    ScopedDesktopWindow window (panel);
    // A control under the mouse may be drawn highlighted, which would disturb the comparison of
    // the lists' look.
    moveMouseAway (panel);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto look = checkListLook (panel, scale);
        // Six rows less the velocity slider leave five lists. The count guards against a check
        // that finds no lists and so reports no problems.
        EXPECT_EQ (look.listsChecked, 5);
        EXPECT_TRUE (look.problems.isEmpty()) << look.problems.joinIntoString ("\n");
    }
    // A cast to a reference throws when the type is wrong, so another kind of control in this row
    // fails the test instead of being read wrongly.
    auto& velocity = dynamic_cast<VTTextSlider&> (panel.getControl (RifferOptionPanel::velocityRow));
    // Both sides are in the panel's coordinates: each control's own x plus the distance at which
    // its text begins inside it.
    EXPECT_EQ (velocity.getX() + velocity.getTextArea().getX(), panel.getExportBox().getX() + panel.getExportBox().textIndent);
    EXPECT_TRUE (velocity.getTextJustification().testFlags (juce::Justification::left));
}

TEST_F (RifferOptionPanelFixture, EveryChoiceFitsItsListInEveryLanguage)
{
    // The language and the mappings are shared by the whole process. The destructor puts them back
    // even when an ASSERT returns early, so later tests do not run in the last language tried.
    struct LanguageReset
    {
        ~LanguageReset()
        {
            LocalAppInfo::setUiLanguage (-1);
            juce::LocalisedStrings::setCurrentMappings (nullptr);
        }
    } reset;
    const auto shipped = juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("resources").getChildFile ("translations");
    // One file for each language of the loop. With fewer, a language would be measured with
    // untranslated keys and not its real texts.
    ASSERT_EQ (LocalAppInfo::getInstance().installTranslationFiles (shipped), 3);
    for (int language = 0; language < 3; ++language)
    {
        // The language is switched before the panel is built, and each round builds a new one, so
        // no text from the previous language is left in it.
        LocalAppInfo::setUiLanguage (language);
        RifferOptionPanel panel (riffer, values.pointers());
        panel.setSize (156, 600);
        for (int row = 0; row < RifferOptionPanel::numRows; ++row)
        {
            auto* box = dynamic_cast<juce::ComboBox*> (&panel.getControl (row));
            if (box == nullptr)
                continue;
            // A list that draws its own text, or the framework's inner label.
            auto room = 0.0f;
            auto font = getTextFont();
            if (auto* custom = dynamic_cast<VTSimpleCustomComboBox*> (box))
                room = (float) custom->getTextRoom();
            else if (auto* text = static_cast<VTSimpleComboBox*> (box)->getTextLabel())
            {
                // The label's border is taken off, because text can use only the width inside it.
                // The label may also have its own font, so that one is measured with.
                room = (float) text->getBorderSize().subtractedFrom (text->getLocalBounds()).getWidth();
                font = text->getFont();
            }
            // The room stays 0 if neither kind of list gave a width, and the test then stops here
            // rather than judge texts against nothing.
            ASSERT_GT (room, 0.0f) << row;
            // Every item is measured, not just the selected one, since any of them can become the
            // text shown in the closed list.
            for (int i = 0; i < box->getNumItems(); ++i)
                EXPECT_LE (font.getStringWidthFloat (box->getItemText (i)), room)
                    << "language " << language << ", row " << row << ": " << box->getItemText (i);
        }
        // And every label and caption of the page (the whole editor's are measured by
        // TextsFit.EveryLabelAndCaptionOfEveryPageFitsInEveryLanguage).
        TextFitAudit audit;
        audit.audit (panel, "language " + juce::String (language));
        EXPECT_TRUE (audit.problems.isEmpty()) << audit.problems.joinIntoString ("\n");
    }
}
