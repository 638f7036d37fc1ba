// The host's window and strip: first size, the quit paths (Ctrl+Q, the menu item, the close
// button), the own maximise toggle, fitting to the content, and the strip's controls.

#include "host/MenuBar.h"
#include "host/TesselonMainWindow.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;
using namespace tesselon;

namespace
{

/** Content with fixed sizes the window fits to. */
struct StandInContent final : public MainWindowContent
{
    // The target differs from the 1569 by 742 at which the window opens, so a test can tell the
    // opening size from a later fit to the content.
    juce::Point<int> minimum { 900, 600 }, target { 1000, 650 };
    // Counts calls of updateSize. Tests compare it with an earlier reading, as setting up the
    // window may already have raised it.
    int updates = 0;

    juce::Point<int> getMinimumContentSize() const override { return minimum; }
    juce::Point<int> getTargetContentSize() const override { return target; }
    int getMaximumContentWidth() const override { return 2048; }
    void updateSize() override { ++updates; }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e1e1e)); }
};

// Owns all that a window needs. The window takes commands and menuModel by reference, so they are
// declared before it and outlive it.
struct WindowRig
{
    juce::ApplicationCommandManager commands;
    VTMenuBarModel menuModel { commands };
    int quits = 0;
    // Not owned: it points into the content handed to the window, and dangles once the window is
    // reset.
    StandInContent* content = nullptr;
    std::unique_ptr<TesselonMainWindow> window;

    WindowRig()
    {
        // The raw pointer is kept before the move empties c. The explicit conversion makes the
        // lambda return the base type. The second callback merely counts, so a quit leaves the
        // test process running.
        window = std::make_unique<TesselonMainWindow> (commands, menuModel, [this] (TesselonMainWindow&)
        {
            auto c = std::make_unique<StandInContent>();
            content = c.get();
            return std::unique_ptr<MainWindowContent> (std::move (c));
        }, [this] { ++quits; });
        test::pumpUntil ([this] { return window->isShowing(); });
    }

    // The window goes first, then the queue is pumped, so messages left by its closing are handled
    // while commands and menuModel still exist.
    ~WindowRig() { window.reset(); test::pumpMessages(); }
};

} // namespace

class HostWindow : public test::GuiTest
{
};

TEST_F (HostWindow, FirstSizeIsLimitedByTheDisplay)
{
    struct Case { juce::Rectangle<int> area; juce::Point<int> size; };
    // Width and height are limited separately: 1600 by 720 keeps the full width of 1569 but cuts
    // the height from 742 to 720.
    const Case cases[] = {
        { { 0, 0, 1920, 1200 }, { 1569, 742 } },
        { { 0, 0, 1280, 700 }, { 1280, 700 } },
        { { 0, 0, 1600, 720 }, { 1569, 720 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (TesselonMainWindow::firstSize (c.area), c.size) << c.area.toString();

    // The real window is expected at the uncut size, so this part needs a display with room for
    // 1569 by 742.
    WindowRig rig;
    EXPECT_EQ (rig.window->getName(), "Tesselon");
    EXPECT_EQ (rig.window->getWidth(), 1569);
    EXPECT_EQ (rig.window->getHeight(), 742);
    EXPECT_FALSE (rig.window->isResizable());
    EXPECT_TRUE (rig.window->isUsingNativeTitleBar());
}

TEST_F (HostWindow, MenuShowsOneFileMenuWithQuit)
{
    WindowRig rig;
    EXPECT_EQ (rig.menuModel.getMenuBarNames(), juce::StringArray ("File(F)"));
    auto menu = rig.menuModel.getMenuForIndex (0, "File(F)");
    juce::PopupMenu::MenuItemIterator items (menu);
    // The iterator stands before the first item until next() is called; the second call returning
    // false proves that Quit is the sole entry.
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Quit");
    EXPECT_EQ (items.getItem().itemID, (int) TesselonMainWindow::quitCommandID);
    EXPECT_FALSE (items.next());
    EXPECT_EQ (rig.menuModel.getMenuForIndex (1, {}).getNumItems(), 0);

    juce::ApplicationCommandInfo info (0);
    rig.window->getCommandInfo (TesselonMainWindow::quitCommandID, info);
    EXPECT_EQ (info.shortName, "Quit");
    EXPECT_EQ (info.description, "Exit Tesselon");
    EXPECT_EQ (info.categoryName, "General");
}

TEST_F (HostWindow, CtrlQTheQuitItemAndTheCloseButtonEndTheProgram)
{
    WindowRig rig;
    // The count runs on through the three routes, so each must call the quit callback exactly
    // once. The close button is checked without pumping, so its callback has to run before
    // closeButtonPressed returns.
    test::pressKey (*rig.window, juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0));
    test::pumpMessages (20);
    EXPECT_EQ (rig.quits, 1);

    rig.commands.invokeDirectly (TesselonMainWindow::quitCommandID, false);   // what the menu item does
    test::pumpMessages (20);
    EXPECT_EQ (rig.quits, 2);

    rig.window->closeButtonPressed();
    EXPECT_EQ (rig.quits, 3);
}

TEST_F (HostWindow, MaximiseTwiceRestoresTheBounds)
{
    WindowRig rig;
    const auto before = rig.window->getBounds();
    rig.window->maximiseButtonPressed();
    EXPECT_TRUE (rig.window->isOwnMaximised());
    // Just the position is checked while maximised, since the size depends on the display. The
    // second press must bring back position and size alike.
    EXPECT_EQ (rig.window->getPosition(), juce::Point<int> (0, 0));
    rig.window->maximiseButtonPressed();
    EXPECT_FALSE (rig.window->isOwnMaximised());
    EXPECT_EQ (rig.window->getBounds(), before);
}

TEST_F (HostWindow, FitsToTheContentsSizesAndAsksForThemWhenMoved)
{
    WindowRig rig;
    ASSERT_NE (rig.content, nullptr);
    // Changing the field alone tells the window nothing; onSizeChanged makes it read the sizes
    // again. The 700 includes the menu bar, which leaves the content 680 high, starting at y 20.
    rig.content->target = { 1100, 700 };
    rig.content->onSizeChanged();
    EXPECT_EQ (rig.window->getWidth(), 1100);
    EXPECT_EQ (rig.window->getHeight(), 700);
    EXPECT_EQ (rig.window->getConstrainer()->getMinimumWidth(), 900);
    // The size rule counts 20 pixels of menu bar above the content.
    EXPECT_EQ (rig.content->getBounds(), juce::Rectangle<int> (0, TesselonMainWindow::menuBarHeight, 1100, 700 - TesselonMainWindow::menuBarHeight));

    const int updates = rig.content->updates;
    // Moves sideways without resizing, so the extra updateSize call can come from the move alone.
    rig.window->setTopLeftPosition (rig.window->getX() + 10, rig.window->getY());
    EXPECT_GT (rig.content->updates, updates);

    const auto image = test::snapshot (*rig.window);
    EXPECT_TRUE (test::pixelNear (image, 2, 2, juce::Colour (0xff1e1e1e)));   // the menu bar in the host's greys
}

//==============================================================================
class HostMenuBar : public test::GuiTest
{
};

TEST_F (HostMenuBar, ControlsSitRightAlignedAndActOnTheHost)
{
    // One shared log for all the callbacks, so the final comparison checks their order as well as
    // their arguments, and an unexpected tempo call among the first five entries would show.
    juce::StringArray calls;
    MenuBarHost host;
    host.showPage = [&calls] (int page) { calls.add ("page " + juce::String (page)); };
    host.toggleBrowser = [&calls] { calls.add ("browser"); };
    host.toggleInfoAndKeyboard = [&calls] { calls.add ("info"); };
    host.setRecording = [&calls] (bool on) { calls.add (on ? "record on" : "record off"); };
    host.setTempo = [&calls] (double bpm) { calls.add ("tempo " + juce::String (bpm, 0)); };
    host.setGain = [&calls] (float gain) { calls.add ("gain " + juce::String (gain, 2)); };

    MenuBar bar (host, 0.0);
    bar.setSize (1569, 36);
    // Laid out from the right edge: the info button ends at 1565, 4 pixels short of 1569. The
    // buttons beside it step left by 33, their width of 32 plus a gap of 1, giving 1500 and 1467.
    EXPECT_EQ (bar.getInfoButton().getBounds(), juce::Rectangle<int> (1533, 3, 32, 32));
    EXPECT_EQ (bar.getBrowserButton().getX(), 1500);
    EXPECT_EQ (bar.getRecordButton().getX(), 1467);
    EXPECT_EQ (bar.getVolumeSlider().getBounds(), juce::Rectangle<int> (1402, 3, 60, 32));
    EXPECT_EQ (bar.getTempoSlider().getX(), 1311);
    EXPECT_EQ (bar.getPageButton (1).getX(), 1252);
    EXPECT_EQ (bar.getPageButton (0).getX(), 1219);
    EXPECT_DOUBLE_EQ (bar.getTempoSlider().getValue(), 60.0);
    EXPECT_TRUE (bar.getPageButton (0).getToggleState());

    test::ScopedDesktopWindow shown (bar, { 0, 0 });
    test::click (bar.getPageButton (0));   // the page shown: the host ignores it
    test::click (bar.getPageButton (1));
    EXPECT_TRUE (bar.getPageButton (1).getToggleState());
    EXPECT_FALSE (bar.getPageButton (0).getToggleState());
    test::click (bar.getBrowserButton());
    test::click (bar.getInfoButton());
    test::click (bar.getRecordButton());
    test::click (bar.getRecordButton());
    // The drag ends at y 66, below both the slider and the 36-pixel strip, so it must be followed
    // outside them.
    test::drag (bar.getVolumeSlider(), { 30.0f, 16.0f }, { 30.0f, 66.0f }, 5);
    // The page already shown may be reported again (the host ignores it); the drag reports
    // every step, ending half way down the range.
    calls.removeString ("page 0");
    EXPECT_EQ (calls[calls.size() - 1], "gain 0.50");
    // Keeps the first five entries and drops the gain reports, whose number is not fixed here.
    calls.removeRange (5, calls.size() - 5);
    EXPECT_EQ (calls, (juce::StringArray { "page 1", "browser", "info", "record on", "record off" })) << calls.joinIntoString (", ");

    const int before = calls.size();
    // Lights the button without calling showPage, so the host can bring the strip in line with its
    // page and not be called back.
    bar.showPageButton (0);
    EXPECT_TRUE (bar.getPageButton (0).getToggleState());
    EXPECT_EQ (calls.size(), before);
}

TEST_F (HostMenuBar, TempoStartsAtTheSavedTempoAboveOne)
{
    struct Case { double saved; double shown; };
    // The saved value must exceed 1 to count: 1.0 itself still gives 60, while 5000 is held to the
    // upper limit of 999.
    for (const auto& c : { Case { 0.0, 60.0 }, Case { 1.0, 60.0 }, Case { 128.0, 128.0 }, Case { 5000.0, 999.0 } })
    {
        MenuBar bar ({}, c.saved);
        EXPECT_DOUBLE_EQ (bar.getTempoSlider().getValue(), c.shown) << c.saved;
    }
}
