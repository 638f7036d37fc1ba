// The instrument's editor shell over a real processor playing the demo library: the size
// limits and scale, opening on the stored page, the menu buttons with real clicks, the
// Riffer page taking over the editor, the effects page's delayed OpenGL attach, the tool
// windows, the keys and the update flags.

#include "editor/Vgk2AudioProcessorEditor.h"
#include "editor/Vgk2ImagePreloader.h"
#include "fx/VTFxModuleV1.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "processor/Vgk2AudioProcessor.h"
#include "resources/VGKResources.h"

#include "tests/support/OwnedEditor.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace vgk::test;

namespace
{
class EditorShell : public GuiTest
{
protected:
    void TearDown() override
    {
        editor.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        GuiTest::TearDown();
    }

    Vgk2AudioProcessorEditor& open()
    {
        editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr) << "the processor's editor is the instrument's own";
        window = std::make_unique<ScopedDesktopWindow> (*editor);
        return *editor;
    }

    void close()
    {
        window.reset();
        editor.reset();
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    /** Tool windows open centred on the display, maybe over the menu row: moved off it so the
        next click reaches the button. */
    static void moveAside (juce::Component* toolWindow)
    {
        if (toolWindow != nullptr)
            toolWindow->setTopLeftPosition (1880, 1160);
    }

    vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
};

struct PageCase
{
    int button;
    const char* name;
};
} // namespace

TEST (EditorSizeLimits, FollowTheLargestDisplayAndNeverFallBelowTheMinimum)
{
    struct Case
    {
        int w, h;
        bool rightPanel;
        int minW, maxW, minH, maxH;
    };
    const EditorSizeLimits none;
    const Case cases[] = {
        { 1920, 1040, false, 1280, 1670, 748, 936 },
        { 1366, 768, false, 1280, 1280, 748, 748 },   // 0.87 W and 0.9 H would lie below the minimum
        { 1920, 1040, true, 1440, 1670, 748, 936 },
        { 1000, 700, false, 1280, none.maxWidth, 748, none.maxHeight },   // no room: no maximum
    };
    for (const auto& c : cases)
    {
        const auto l = EditorSizeLimits::compute (c.w, c.h, c.rightPanel, none);
        EXPECT_EQ (l.minWidth, c.minW) << c.w;
        EXPECT_EQ (l.maxWidth, c.maxW) << c.w;
        EXPECT_EQ (l.minHeight, c.minH) << c.h;
        EXPECT_EQ (l.maxHeight, c.maxH) << c.h;
        EXPECT_GE (l.maxWidth, l.minWidth);
        EXPECT_GE (l.maxHeight, l.minHeight);
    }
}

TEST (EditorImagePreloader, LooksUpTheThreeListsByNameAndSkipsMissingOnes)
{
    EXPECT_EQ (vgk::res::hashResourceName ("abc"), 96354u);
    EXPECT_EQ (productImageNames().size(), 14u);
    EXPECT_STREQ (productImageNames().front(), "VGKBody01");
    EXPECT_STREQ (familyImageNames().front(), "GlobalBGVG01");
    EXPECT_STREQ (commonImageNames().back(), "Scale01");
    EXPECT_EQ (preloadResourceName ("TitleVGK"), "TitleVGK_png");

    loadImageResources();   // names the resources lack are skipped
    const auto cached = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) vgk::res::GlobalBGVG01_png);
    EXPECT_TRUE (cached.isValid()) << "the background is decoded ahead of the editor";
}

TEST_F (EditorShell, DecodesTheEditorImagesOnceAndKeepsThemForEveryInstance)
{
    const auto key = (juce::int64) (juce::pointer_sized_int) vgk::res::VGKBody01_png;
    list.editorPageName = "main";
    open();
    close();

    // Nothing but the instances' share holds the images now: the cache keeps them.
    juce::ImageCache::releaseUnusedImages();
    const auto kept = juce::ImageCache::getFromHashCode (key);
    ASSERT_TRUE (kept.isValid()) << "decoded at the first opening and held while an instance lives";

    // A second instance's editor finds the same decoded image.
    Vgk2AudioProcessor second;
    second.getParameterList().editorPageName = "main";
    vgk::test::OwnedEditor<> secondEditor (second.createEditorIfNeeded());
    ASSERT_NE (secondEditor, nullptr);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (key).getPixelData(), kept.getPixelData()) << "not decoded again";
    secondEditor.reset();
}

TEST_F (EditorShell, OpensOnTheMainPageWithTheMenuRowLaidOut)
{
    list.editorPageName = "main";
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 640);
    ASSERT_NE (e.getMainPage(), nullptr);
    EXPECT_EQ (e.getCurrentPage(), e.getMainPage());
    EXPECT_TRUE (e.getMainPage()->isVisible());
    EXPECT_EQ (e.getMainPage()->getBounds(), juce::Rectangle<int> (0, 330, 1280, 310));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (e.getMenuButton (i)->getBounds(), juce::Rectangle<int> (10 + 47 * i, 11, 27, 27)) << i;
    EXPECT_TRUE (e.getMenuButton (0)->getToggleState());
    EXPECT_EQ (e.getLibrarySelector()->getBounds(), juce::Rectangle<int> (339, 11, 44, 27));
    EXPECT_EQ (e.getPresetBar()->getBounds(), juce::Rectangle<int> (484, 11, 312, 26));
    EXPECT_EQ (e.getInstrumentView()->getBounds(), juce::Rectangle<int> (0, 0, 1280, 532));
    EXPECT_EQ (e.getSpinner()->getBounds(), juce::Rectangle<int> (615, 167, 50, 50));
    EXPECT_FALSE (e.getSpinner()->isVisible());
    EXPECT_FALSE (e.getCornerResizer()->isVisible());
    EXPECT_EQ (e.getStrumPage(), nullptr) << "pages are built on first use";
    EXPECT_EQ (e.getLibrarySelector()->getIndex(), 0) << "the demo plays the first part";
    EXPECT_EQ (e.getResizeLimits().getMinimumWidth(), 1280);
}

TEST_F (EditorShell, AStoredPageOfNoNameOpensTheMainPageAndRifferOpensAtItsSize)
{
    list.editorPageName = "nowhere";
    auto& e = open();
    EXPECT_EQ (e.getCurrentPage(), e.getMainPage());
    EXPECT_EQ (list.editorPageName, "main");
    close();

    list.editorPageName = "riff";
    list.riffPanelWidth = 1500;
    list.riffPanelHeight = 800;
    auto& riffer = open();
    EXPECT_EQ (riffer.getCurrentPage(), riffer.getRiffPage());
    EXPECT_EQ (riffer.getWidth(), 1500);
    EXPECT_EQ (riffer.getHeight(), 800);
    EXPECT_TRUE (riffer.getCornerResizer()->isVisible());
    EXPECT_FALSE (riffer.getInstrumentView()->isVisible());
    close();
    list.editorPageName = "main";
}

TEST_F (EditorShell, EveryMenuButtonShowsItsPageAndStoresItsName)
{
    list.editorPageName = "main";
    auto& e = open();
    e.setOpenGLEnabled (false);
    const PageCase cases[] = { { 2, "strum" }, { 3, "tab" }, { 4, "fx" }, { 0, "main" }, { 2, "strum" } };
    for (const auto& c : cases)
    {
        click (*e.getMenuButton (c.button));
        EXPECT_EQ (list.editorPageName, c.name);
        auto* page = e.getCurrentPage();
        ASSERT_NE (page, nullptr);
        EXPECT_TRUE (page->isVisible()) << c.name;
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 330, 1280, 310)) << c.name;
        EXPECT_TRUE (e.getMenuButton (c.button)->getToggleState());
        int visiblePages = 0;
        for (juce::Component* other : { (juce::Component*) e.getMainPage(), (juce::Component*) e.getStrumPage(),
                                        (juce::Component*) e.getTabPage(), (juce::Component*) e.getEffectsPage() })
            visiblePages += other != nullptr && other->isVisible() ? 1 : 0;
        EXPECT_EQ (visiblePages, 1) << c.name;
    }
    auto* strum = e.getStrumPage();
    click (*e.getMenuButton (2));
    EXPECT_EQ (e.getStrumPage(), strum) << "a page is built once";
}

TEST_F (EditorShell, RifferTakesTheWholeEditorAndLeavingItRestoresTheSize)
{
    list.editorPageName = "main";
    list.riffPanelWidth = 1600;
    list.riffPanelHeight = 900;
    auto& e = open();
    click (*e.getMenuButton (1));
    EXPECT_EQ (e.getWidth(), 1600);
    EXPECT_EQ (e.getHeight(), 900);
    EXPECT_EQ (e.getRiffPage()->getBounds(), juce::Rectangle<int> (0, 0, 1600, 900));
    EXPECT_TRUE (e.getCornerResizer()->isVisible());
    EXPECT_LT (e.getIndexOfChildComponent (e.getRiffPage()), e.getIndexOfChildComponent (e.getMenuButton (0)))
        << "the menu buttons stay in front of the Riffer page";

    click (*e.getMenuButton (2));
    EXPECT_EQ (e.getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 640);
    EXPECT_EQ (e.getStrumPage()->getPosition(), juce::Point<int> (0, 330));
    EXPECT_FALSE (e.getCornerResizer()->isVisible());
    EXPECT_TRUE (e.getInstrumentView()->isVisible());

    click (*e.getMenuButton (1));
    EXPECT_EQ (e.getWidth(), 1600);
    EXPECT_EQ (e.getHeight(), 900);
    click (*e.getMenuButton (0));
}

TEST_F (EditorShell, TheEffectsPageAttachesItsRenderingOnce300MillisecondsAfterShowing)
{
    list.editorPageName = "main";
    auto& e = open();

    // OpenGL on: shown at once, attached once about 300 ms later. The page is switched the way
    // a menu button's click switches it, without letting messages run, so what holds before
    // the attach is seen however slow the machine is.
    e.setOpenGLEnabled (true);
    const auto shown = juce::Time::getMillisecondCounterHiRes();
    e.buttonClicked (e.getMenuButton (4));
    auto* fx = e.getEffectsPage();
    ASSERT_NE (fx, nullptr);
    auto* rack = fx->getPanel();
    EXPECT_TRUE (fx->isVisible());
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_FALSE (rack->getContext().isAttached()) << "not attached before its time";
    EXPECT_TRUE (pumpUntil ([rack] { return rack->getContext().isAttached(); }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - shown, 299.0) << "not attached before its time";
    EXPECT_TRUE (rack->isGLActive());
    pumpMessages (400);
    EXPECT_FALSE (e.isTimerRunning()) << "one shot";

    // Left before the attach: the pending attach is cancelled.
    click (*e.getMenuButton (0));
    EXPECT_FALSE (rack->getContext().isAttached());
    EXPECT_FALSE (rack->isGLActive());
    e.buttonClicked (e.getMenuButton (4));
    EXPECT_TRUE (e.isTimerRunning());
    e.buttonClicked (e.getMenuButton (0));
    EXPECT_FALSE (e.isTimerRunning());
    pumpMessages (400);
    EXPECT_FALSE (rack->getContext().isAttached());

    // The same through real clicks, with time between them.
    click (*e.getMenuButton (4));
    pumpMessages (100);
    click (*e.getMenuButton (0));
    EXPECT_FALSE (e.isTimerRunning());
    pumpMessages (400);
    EXPECT_FALSE (rack->getContext().isAttached());

    // OpenGL off: no timer at all.
    e.setOpenGLEnabled (false);
    click (*e.getMenuButton (4));
    EXPECT_FALSE (e.isTimerRunning());
    click (*e.getMenuButton (0));
}

TEST_F (EditorShell, SettingsAndEditorButtonsOpenAndCloseTheirWindows)
{
    list.editorPageName = "main";
    list.animationDisabled = true;
    auto& e = open();

    click (*e.getMenuButton (5));
    auto* settings = e.getSettingsWindow();
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->isOnDesktop());
    EXPECT_EQ (settings->getWidth(), 620);
    EXPECT_EQ (settings->getHeight(), 605);
    EXPECT_FLOAT_EQ (settings->getAlpha(), 1.0f) << "animation off: no fade";
    EXPECT_TRUE (e.getMenuButton (5)->getToggleState());
    moveAside (settings);
    click (*e.getMenuButton (5));
    EXPECT_EQ (e.getSettingsWindow(), nullptr);
    EXPECT_FALSE (e.getMenuButton (5)->getToggleState());

    // The window closing itself (its close button) destroys it and switches the button off.
    click (*e.getMenuButton (5));
    ASSERT_NE (e.getSettingsWindow(), nullptr);
    e.getSettingsWindow()->closeButtonPressed();
    EXPECT_TRUE (pumpUntil ([&e] { return e.getSettingsWindow() == nullptr; }));
    EXPECT_FALSE (e.getMenuButton (5)->getToggleState());

    // Opened the way the button's click opens it, without letting messages run: the fade
    // takes 250 ms of real time, which a loaded machine can spend inside a whole click.
    list.animationDisabled = false;
    e.buttonClicked (e.getMenuButton (5));
    ASSERT_NE (e.getSettingsWindow(), nullptr);
    EXPECT_LT (e.getSettingsWindow()->getAlpha(), 1.0f) << "fades in";
    EXPECT_TRUE (pumpUntil ([&e] { return e.getSettingsWindow()->getAlpha() >= 1.0f; }));
    moveAside (e.getSettingsWindow());
    click (*e.getMenuButton (5));
    EXPECT_EQ (e.getSettingsWindow(), nullptr) << "closed at once; only its image fades";
    EXPECT_FALSE (e.getMenuButton (5)->getToggleState());
    click (*e.getMenuButton (5));
    EXPECT_NE (e.getSettingsWindow(), nullptr) << "a click during the fade opens a fresh window";
    moveAside (e.getSettingsWindow());
    click (*e.getMenuButton (5));

    click (*e.getMenuButton (6));
    ASSERT_NE (e.getSampleEditorWindow(), nullptr);
    EXPECT_EQ (e.getSampleEditorWindow()->getEditor().getWidth(), 916);
    moveAside (e.getSampleEditorWindow());
    // A new instrument part closes the sample editor: the load has happened.
    p->getController().requestUpdate (20);
    p->getController().deliverPendingUpdates();
    EXPECT_EQ (e.getSampleEditorWindow(), nullptr);
    EXPECT_FALSE (e.getMenuButton (6)->getToggleState());
}

namespace
{
int settingsWindowsOnDesktop()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<Vgk2AudioProcessorEditor::SettingsWindow*> (desktop.getComponent (i)) != nullptr)
            ++count;
    return count;
}

/** Share of the pixels of two same-sized images that match within a small tolerance. */
double matchingShare (const juce::Image& a, const juce::Image& b)
{
    int same = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            same += coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), 6) ? 1 : 0;
    return same / (double) juce::jmax (1, a.getWidth() * a.getHeight());
}
} // namespace

TEST_F (EditorShell, ClosingSettingsTakesTheWindowOffAtOnceAndItsFadingImageLeavesTheScreen)
{
    list.editorPageName = "main";
    list.animationDisabled = false;
    auto& e = open();
    auto& animator = juce::Desktop::getInstance().getAnimator();

    click (*e.getMenuButton (5));
    ASSERT_NE (e.getSettingsWindow(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return ! animator.isAnimating(); }));
    // Over the page, below the menu row, so the next click reaches the Settings button.
    e.getSettingsWindow()->setTopLeftPosition (e.getScreenPosition() + juce::Point<int> (300, 180));
    pumpMessages (150);
    const auto area = e.getSettingsWindow()->getScreenBounds().reduced (30).getIntersection (
        e.getScreenBounds().getIntersection (juce::Desktop::getInstance().getDisplays().getTotalBounds (true)));
    const auto editorArea = area - e.getScreenPosition();
    const auto page = e.createComponentSnapshot (editorArea, true, 1.0f);
    const auto covered = grabScreen (area);
    ASSERT_TRUE (covered.isValid());
    ASSERT_LT (matchingShare (covered, page), 0.5) << "the open window covers the page";

    click (*e.getMenuButton (5));
    EXPECT_EQ (e.getSettingsWindow(), nullptr);
    EXPECT_EQ (settingsWindowsOnDesktop(), 0) << "the window is off the desktop at once";
    EXPECT_TRUE (pumpUntil ([&] { return ! animator.isAnimating(); })) << "the fade ends";
    pumpMessages (150);

    const auto after = grabScreen (area);
    saveForInspection (covered, "settings-close-before");
    saveForInspection (after, "settings-close-after");
    EXPECT_GT (matchingShare (after, page), 0.98) << "the page shows again where the window was";
}

TEST_F (EditorShell, PlainSIsConsumedCtrlShiftSOpensTheSaveDialogOtherKeysPass)
{
    list.editorPageName = "main";
    auto& e = open();
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('s')));
    EXPECT_EQ (e.getPresetBar()->getSaveDialog(), nullptr) << "plain S does nothing";
    EXPECT_FALSE (e.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (pressKey (e, juce::KeyPress ('S', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NE (e.getPresetBar()->getSaveDialog(), nullptr);
}

TEST_F (EditorShell, HostScaleTimesTheScaleSettingGivesTheDesktopScale)
{
    list.editorPageName = "main";
    list.scalingFactor = 3;   // 125 %
    auto& e = open();
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.25f);
    e.setScaleFactor (1.5f);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.875f);
    EXPECT_FLOAT_EQ (e.getInstrumentView()->getNoteLabel()->getScale(), 1.875f);
    close();
    list.scalingFactor = 2;
}

TEST_F (EditorShell, UpdateFlagsReachTheOpenEditorOnlyAndAreNeverReplayed)
{
    auto& controller = p->getController();
    list.tooltipsDisabled = true;
    controller.requestUpdate (12);
    controller.deliverPendingUpdates();   // no editor: consumed without effect
    EXPECT_FALSE (controller.isUpdatePending (12));
    list.tooltipsDisabled = false;

    list.editorPageName = "main";
    auto& e = open();
    EXPECT_TRUE (e.getTooltipWindow().areTipsEnabled());
    controller.requestUpdate (22);
    controller.requestUpdate (-1);
    for (int flag = 0; flag < VGLocalPluginController::numUpdateFlags; ++flag)
        EXPECT_FALSE (controller.isUpdatePending (flag));

    list.tooltipsDisabled = true;
    controller.requestUpdate (12);
    controller.deliverPendingUpdates();
    EXPECT_FALSE (e.getTooltipWindow().areTipsEnabled());
    list.tooltipsDisabled = false;
    controller.requestUpdate (12);
    controller.deliverPendingUpdates();
    EXPECT_TRUE (e.getTooltipWindow().areTipsEnabled());
}

TEST_F (EditorShell, SoundingStringsFollowTheLitFretCells)
{
    list.editorPageName = "main";
    auto& e = open();
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    p->processBlock (buffer, midi);

    bool expected[6] {};
    const auto& module = p->getControlModule();
    for (int s = 0; s < 6; ++s)
        for (int f = 0; f < 21; ++f)
            expected[s] = expected[s] || module.getFretCell (s, f).lit;
    EXPECT_TRUE (expected[0]);
    EXPECT_TRUE (expected[5]);

    p->getController().requestUpdate (14);
    p->getController().deliverPendingUpdates();
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ (e.getInstrumentView()->isStringActive (s), expected[s]) << s;

    midi.clear();
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 1);
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 2);
    p->processBlock (buffer, midi);
}

TEST_F (EditorShell, ShowsTheLoadMessageOnlyWhileTheLastLoadFailed)
{
    list.editorPageName = "main";
    auto& e = open();
    const auto image = snapshot (e);
    EXPECT_FALSE (pixelNear (image, 300, 90, juce::Colour (0xff980000), 60)) << "the demo library loaded";
}

TEST (LoadBanner, AGrownBannerCoversTheHandWindowsMarksWholeOrStopsAboveThem)
{
    // The marks (the hand window's circle and number) lie between y 146 and 165.
    struct Case { int textBottom, bottom; };
    for (const auto c : { Case { 120, 145 }, Case { 135, 145 }, Case { 147, 170 }, Case { 157, 170 },
                          Case { 164, 174 }, Case { 200, 210 } })
    {
        const auto banner = Vgk2AudioProcessorEditor::loadBannerBounds (c.textBottom);
        EXPECT_EQ (banner.getBottom(), c.bottom) << "text ending at " << c.textBottom;
        EXPECT_EQ (banner.withHeight (0), juce::Rectangle<int> (290, 85, 650, 0));
        EXPECT_TRUE (banner.getBottom() < 146 || banner.getBottom() > 165);
    }
}

TEST_F (GuiTest, TheEditorsLoadMessageGrowsToHoldEveryLineOfItsDetail)
{
    // No settings at all: the message names the missing file with its whole path, which
    // wraps to more lines than the 60-pixel banner holds. No other instance is alive here:
    // instances share what they loaded by name, so another one would lend this one its library.
    std::unique_ptr<Vgk2AudioProcessor> failed;
    {
        ScopedDocumentsFolder empty (false);
        failed = std::make_unique<Vgk2AudioProcessor>();
        failed->waitForLoader();
    }
    ASSERT_NE (failed->getLoadStatusText(), "Success");
    failed->getParameterList().editorPageName = "main";
    vgk::test::OwnedEditor<> failedEditor (failed->createEditorIfNeeded());
    ASSERT_NE (failedEditor, nullptr);
    {
        ScopedDesktopWindow shown (*failedEditor);
        const auto image = snapshot (*failedEditor);
        EXPECT_TRUE (pixelNear (image, 600, 90, juce::Colour (0xff670d0e), 12)) << "the banner's top";
        // The banner's bottom, right of the text, and the lowest row of white text: the red
        // reaches below the last line, which lies below the 60-pixel banner's own bottom.
        const auto isBanner = [&] (int x, int y) { return pixelNear (image, x, y, juce::Colour (0xff680d0e), 12); };
        int bannerBottom = 90;
        while (bannerBottom < 400 && isBanner (900, bannerBottom + 1))
            ++bannerBottom;
        int lastText = 0;
        for (int y = 85; y < 400; ++y)
            for (int x = 290; x < 730; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200
                                                            && isBanner (900, y))
                    lastText = y;
        EXPECT_GT (lastText, 85 + 60) << "the detail wraps past the short banner";
        EXPECT_GT (bannerBottom, lastText) << "the banner behind the last line";

        // Nothing of the guitar under the banner shows through between its words (the hand
        // window's marks lie there): the banner reads the same with the guitar hidden, but for
        // the framework's rounding at its edge.
        auto* view = dynamic_cast<Vgk2AudioProcessorEditor&> (*failedEditor).getInstrumentView();
        ASSERT_NE (view, nullptr);
        const juce::Rectangle<int> banner (290, 85, 650, bannerBottom - 85);
        view->setVisible (false);
        const auto withoutGuitar = snapshot (*failedEditor);
        view->setVisible (true);
        int differing = 0;
        juce::Rectangle<int> where;
        for (int y = banner.getY(); y < banner.getBottom(); ++y)
            for (int x = banner.getX(); x < banner.getRight(); ++x)
                if (! pixelNear (image, x, y, withoutGuitar.getPixelAt (x, y), 3))
                {
                    ++differing;
                    where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                }
        EXPECT_EQ (differing, 0) << "pixels of the guitar show through the banner, within " << where.toString();
    }
    failedEditor.reset();
}

TEST_F (EditorShell, OpensAndClosesRepeatedlyWhileTheInstrumentPlays)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int round = 0; round < 20; ++round)
    {
        list.editorPageName = round % 3 == 0 ? "fx" : (round % 3 == 1 ? "strum" : "main");
        auto& e = open();
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 45 + round % 12, (juce::uint8) 90), 0);
        p->processBlock (buffer, midi);
        p->getController().requestUpdate (14);
        p->getController().requestUpdate (16);
        pumpMessages (5);
        click (*e.getMenuButton ((round + 1) % 5 == 1 ? 0 : (round + 1) % 5));
        close();
        p->getController().requestUpdate (14);
        p->getController().deliverPendingUpdates();
    }
    list.editorPageName = "main";
}

namespace
{
/** Plays the instrument from a thread of its own, as a host's audio thread: a note every 16
    blocks, for the object's lifetime. */
class AudioThread
{
public:
    explicit AudioThread (Vgk2AudioProcessor& processor)
        : thread ([this, &processor]
          {
              juce::AudioBuffer<float> buffer (2, 256);
              juce::MidiBuffer midi;
              for (int n = 0; ! stop.load(); ++n)
              {
                  midi.clear();
                  if (n % 16 == 0)
                      midi.addEvent (juce::MidiMessage::noteOn (1, 45 + (n / 16) % 12, (juce::uint8) 100), 0);
                  buffer.clear();
                  processor.processBlock (buffer, midi);
                  std::this_thread::sleep_for (std::chrono::milliseconds (2));
              }
          })
    {
    }
    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

private:
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** Pixels of the area that are fully opaque. */
int opaquePixels (const juce::Image& image, juce::Rectangle<int> area)
{
    return countPixels (image, area, [] (juce::Colour c) { return c.getAlpha() == 255; });
}
} // namespace

// Under the virtual display OpenGL is Mesa's llvmpipe, a renderer that draws on the CPU: with
// OpenGL on in the settings and nothing keeping it on such a renderer, the effects page makes
// its context once, learns what draws it, and goes back to the page's software paint for this
// window; the setting stays as the user chose it. CTest runs each test in a process of its
// own, so the first attach here is the process's first context.
TEST_F (EditorShell, OnASoftwareRendererTheEffectsPagePaintsInSoftwareAndTheSettingStays)
{
    const auto product = LocalAppInfo::getInstance().getProductCode();
    VTPropertyV3::setValue ("info", product, "GLEnabled", "true");
    list.fxModule->shownEditor = VTFXPanelV1::equaliserPage;
    list.editorPageName = "fx";
    const juce::Rectangle<int> equaliserPage (60, 0, 1220, 310);   // right of the tabs
    const int pageArea = equaliserPage.getWidth() * equaliserPage.getHeight();

    // The page with OpenGL off in the settings: its software paint.
    VTPropertyV3::setValue ("info", product, "GLEnabled", "false");
    juce::Image softwarePaint;
    {
        auto& e = open();
        ASSERT_FALSE (e.isOpenGLEnabled());
        softwarePaint = snapshot (*e.getEffectsPage()->getPanel());
        ASSERT_GT (opaquePixels (softwarePaint, equaliserPage), pageArea * 99 / 100) << "the page's art, painted";
        close();
    }
    VTPropertyV3::setValue ("info", product, "GLEnabled", "true");

    {
        const ScopedSoftwareOpenGL productChoice (false);
        auto& e = open();
        auto* rack = e.getEffectsPage()->getPanel();
        // On a slow run (a sanitizer build) the context may already have learnt its renderer
        // and fallen back while the editor opened; either way the editor took the setting.
        ASSERT_TRUE (e.isOpenGLEnabled() || rack->hasFallenBackToSoftware()) << "the setting says on";

        ASSERT_TRUE (pumpUntil ([rack] { return rack->hasFallenBackToSoftware(); }));
        pumpMessages (300);
        EXPECT_TRUE (OpenGLComponent::isProcessRendererSoftware());
        EXPECT_FALSE (rack->getContext().isAttached());
        EXPECT_EQ (rack->getContext().getRawContext(), nullptr);
        EXPECT_FALSE (rack->isGLActive());
        EXPECT_FALSE (rack->getEqualiserEditor()->isGLDrawn());
        EXPECT_FALSE (e.isOpenGLEnabled()) << "OpenGL counts as off for this window";
        EXPECT_EQ (Vgk2AudioProcessor::readSetting ("info", "GLEnabled"), "true") << "the user's setting is kept";

        // The page's own software paint, its art and views, as before the attach.
        const auto painted = snapshot (*rack);
        saveForInspection (painted, "effects-page-software-fallback");
        EXPECT_GT (opaquePixels (painted, equaliserPage), pageArea * 99 / 100);
        int changed = 0;
        for (int y = equaliserPage.getY(); y < equaliserPage.getBottom(); ++y)
            for (int x = equaliserPage.getX(); x < equaliserPage.getRight(); ++x)
                if (! coloursClose (painted.getPixelAt (x, y), softwarePaint.getPixelAt (x, y), 8))
                    ++changed;
        EXPECT_LT (changed, pageArea / 100) << "the page as with OpenGL off";

        // Leaving the page and coming back makes no context again.
        click (*e.getMenuButton (Vgk2AudioProcessorEditor::mainButton));
        click (*e.getMenuButton (Vgk2AudioProcessorEditor::fxButton));
        EXPECT_FALSE (e.isTimerRunning());
        pumpMessages (400);
        EXPECT_FALSE (rack->getContext().isAttached());
        EXPECT_GT (opaquePixels (snapshot (*rack), equaliserPage), pageArea * 99 / 100);
        close();
    }

    // With the switch the test program sets, OpenGL stays on the software renderer.
    auto& e = open();
    auto* rack = e.getEffectsPage()->getPanel();
    ASSERT_TRUE (pumpUntil ([rack] { return rack->getContext().getRawContext() != nullptr; }));
    pumpMessages (300);
    EXPECT_TRUE (rack->getContext().isAttached());
    EXPECT_TRUE (rack->isGLActive());
    EXPECT_FALSE (rack->hasFallenBackToSoftware());
    EXPECT_TRUE (e.isOpenGLEnabled());
    EXPECT_TRUE (OpenGLComponent::isSoftwareRenderer (rack->getRendererName())) << rack->getRendererName();
    EXPECT_LT (opaquePixels (snapshot (*rack), equaliserPage), pageArea / 2)
        << "the page's art is OpenGL's to draw then";
    list.editorPageName = "main";
}

// A host builds the editor (here on the effects page, where the project was saved) and shows
// its window afterwards: the page's displays start when the window shows, by themselves.
TEST_F (EditorShell, AnEditorBuiltOnTheEffectsPageStartsItsDisplaysWhenItsWindowShows)
{
    for (const int row : { 46, 59 })   // the effects and the equaliser on
        p->setParameterFromSource (row, 1.0f, nullptr);
    list.fxModule->shownEditor = VTFXPanelV1::equaliserPage;
    list.editorPageName = "fx";

    // In a host's window: the editor goes into the window's content, the window is shown later.
    juce::Component hostWindow;
    hostWindow.setSize (1280, 640);
    editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    hostWindow.addAndMakeVisible (*editor);
    auto* rack = editor->getEffectsPage()->getPanel();
    auto* equaliser = rack->getEqualiserEditor();
    pumpMessages (50);
    EXPECT_FALSE (equaliser->isActive()) << "nothing runs while the window is hidden";
    EXPECT_FALSE (equaliser->isTimerRunning());

    {
        ScopedDesktopWindow shown (hostWindow);
        EXPECT_TRUE (equaliser->isActive());
        EXPECT_TRUE (equaliser->isTimerRunning());

        // Drawing: with the instrument playing, the spectra arrive and the OpenGL view draws
        // frame after frame.
        ASSERT_TRUE (pumpUntil ([rack] { return rack->getContext().getRawContext() != nullptr; }));
        const AudioThread audio (*p);
        pumpMessages (300);
        const int frames = rack->getRenderedFrames();
        EXPECT_TRUE (pumpUntil ([rack, frames] { return rack->getRenderedFrames() >= frames + 10; }))
            << "the view draws as the spectra come";
        EXPECT_EQ (rack->getLastRenderedPage(), VTFXPanelV1::equaliserPage);
    }
    hostWindow.removeChildComponent (editor.get());
    editor.reset();

    // The editor itself as the window, as other hosts show it.
    auto& e = open();
    EXPECT_TRUE (e.getEffectsPage()->getPanel()->getEqualiserEditor()->isActive());
    close();
    list.editorPageName = "main";
}

TEST_F (EditorShell, OpensAndClosesAHundredTimesWhileAnAudioThreadPlays)
{
    // As in a host: the audio thread plays the demo the whole time while the message thread
    // builds and tears down the editor on every page. The sanitizer builds run this one to
    // catch a race or a use after free between the two.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([this, &stop, &blocks]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int n = 0; ! stop.load(); ++n)
        {
            midi.clear();
            const int note = 45 + (n / 16) % 12;
            if (n % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
            else if (n % 16 == 12)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            p->processBlock (buffer, midi);
            blocks.fetch_add (1);
            std::this_thread::yield();
        }
    });

    // On the effects page the OpenGL view is attached, then the window goes before the editor,
    // as a host closes it, mostly before the view's first frame: the context is closed with
    // its window, while the window exists and no other thread holds it (otherwise the driver
    // kept several MB each time; the leak checker of the address-sanitizer build sees that).
    const char* pages[] = { "main", "fx", "strum", "tab", "riff" };
    for (int round = 0; round < 100; ++round)
    {
        SCOPED_TRACE (round);
        list.editorPageName = pages[round % 5];
        auto& e = open();
        pumpMessages (2);
        if (auto* fx = e.getEffectsPage(); fx != nullptr && fx->isVisible())
        {
            ASSERT_TRUE (e.isOpenGLEnabled());
            auto* rack = fx->getPanel();
            ASSERT_TRUE (pumpUntil ([rack] { return rack->getContext().isAttached(); }));
            window.reset();
            EXPECT_FALSE (rack->getContext().isAttached()) << "closed with its window";
            EXPECT_FALSE (rack->isGLActive());
        }
        close();
    }
    stop = true;
    audio.join();
    list.editorPageName = "main";
    EXPECT_GT (blocks.load(), 100) << "the audio thread played all along";
}

TEST_F (EditorShell, CtrlSAlsoSavesTheRiffOverItsOwnFile)
{
    list.editorPageName = "main";
    auto& e = open();
    click (*e.getMenuButton (1));
    ASSERT_NE (e.getRiffPage(), nullptr);
    const auto folder = p.documents.root.getChildFile ("riffs");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    auto& riff = p->getRiffer().getRiff();
    riff.folder = folder.getFullPathName();
    riff.name = "Verse";
    const auto file = folder.getChildFile ("Verse.griff");
    ASSERT_TRUE (file.replaceWithText ("<Riff/>"));
    EXPECT_TRUE (pressKey (e, juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_GT (file.getSize(), 100) << "written over the riff's own file";
    EXPECT_TRUE (riff.isClean());
    click (*e.getMenuButton (0));
}
