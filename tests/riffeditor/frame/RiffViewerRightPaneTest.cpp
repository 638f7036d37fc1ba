// The right pane inside the riff viewer: built on its first show with the viewer's lent page
// index and options, kept while hidden (its MIDI tools stop following the cursor), the dice
// forgetting selected notes it replaced, and a reload showing the stored metronome values.

#include "riffeditor/frame/RiffViewer.h"

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
class RifferRightPaneInViewer : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (4);
        store.rightPaneVisible = true;
        store.rightPaneIndex = 2;
    }
    void TearDown() override
    {
        window.reset();
        viewer.reset();
        GuiTest::TearDown();
    }

    void build()
    {
        window.reset();
        viewer = std::make_unique<RiffViewer> (nullptr, riffer, nullptr, true, store.pointers(), &playing, &autoScroll,
                                               nullptr, [] {}, [] (const juce::String&) {});
        viewer->setSize (1280, 700);
        viewer->applyRightPaneVisibility();
        viewer->setReady (true);
        // The pane, at the viewer's right edge, lies in this test's own part of the screen.
        window = std::make_unique<ScopedDesktopWindow> (*viewer, screenSlot() - juce::Point<int> (1280 - 160, 0));
    }

    VQGRiffer riffer { RifferLinks {} };
    RiffViewSettingsStore store;
    bool playing = false, autoScrollOn = true;
    RiffAutoScrollSwitch autoScroll { &autoScrollOn, {} };
    std::unique_ptr<RiffViewer> viewer;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

TEST_F (RifferRightPaneInViewer, BuiltOnFirstShowKeptWhileHiddenAndOpenedOnTheLentPage)
{
    store.rightPaneVisible = false;
    build();
    EXPECT_EQ (nullptr, viewer->getRightPane()) << "not built before it is shown";

    store.rightPaneVisible = true;
    viewer->applyRightPaneVisibility();
    viewer->resized(); // as the page does after switching the pane
    auto* pane = viewer->getRightPane();
    ASSERT_NE (nullptr, pane);
    EXPECT_EQ (RifferRightPane::optionsPage, pane->getShownPage());
    EXPECT_TRUE (pane->getMidiPanel().isFollowTimerRunning());
    EXPECT_EQ (juce::Rectangle<int> (1280 - 160, 4, 156, 700 - 8), pane->getBounds());

    click (pane->getButton (RifferRightPane::historyPage));
    EXPECT_EQ (0, store.rightPaneIndex) << "the chosen page is the viewer's setting";

    store.rightPaneVisible = false;
    viewer->applyRightPaneVisibility();
    EXPECT_FALSE (pane->isVisible());
    EXPECT_FALSE (pane->getMidiPanel().isFollowTimerRunning()) << "hidden, the tools stop following";
    store.rightPaneVisible = true;
    viewer->applyRightPaneVisibility();
    EXPECT_EQ (pane, viewer->getRightPane()) << "kept, not rebuilt";
    EXPECT_TRUE (pane->getMidiPanel().isFollowTimerRunning());

    build(); // a new viewer over the same settings opens the same page
    EXPECT_EQ (RifferRightPane::historyPage, viewer->getRightPane()->getShownPage());
}

TEST_F (RifferRightPaneInViewer, TheOptionsAreTheViewersSettings)
{
    store.noteDisplay = 0;
    store.options.metronomeVelocity = 80;
    build();
    auto& options = viewer->getRightPane()->getOptionPanel();
    EXPECT_EQ (0, options.getNoteDisplayBox().getSelectedItemIndex());
    EXPECT_DOUBLE_EQ (80.0, options.getVelocitySlider().getValue());

    // A riff or state load changed the metronome underneath: the viewer's refresh shows it.
    store.options.metronomeSound = 2;
    store.options.metronomeVelocity = 33;
    viewer->refreshFromRiff();
    EXPECT_EQ (2, options.getMetronomeBox().getSelectedItemIndex());
    EXPECT_DOUBLE_EQ (33.0, options.getVelocitySlider().getValue());
}

TEST_F (RifferRightPaneInViewer, TheDiceForgetsTheSelectedNotesItReplaced)
{
    build();
    auto old = riffer.createToneNote (480, 100, 1, 2);
    old->endTick = 960;
    old->renderMidi();
    riffer.getRiff().addNote (old);
    viewer->selectNote (old, true);
    ASSERT_EQ (1u, viewer->getSelectedNotes().size());

    viewer->setInsertPosition (0);
    viewer->getRightPane()->getMidiPanel().getWidgets().generateDiceRiff();
    EXPECT_EQ (juce::String ("Dice Generation"), riffer.getEditModel().getTransactionName (0));
    EXPECT_TRUE (viewer->getSelectedNotes().empty()) << "no selected note outside the riff";
}
