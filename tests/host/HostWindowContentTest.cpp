// The host window's content on the offline audio device: the browser lists the scan, a
// double-click or a drop loads a module, both keyboards play it into a recording, shortcuts
// pass while computer keys play, focus leaving ends held notes, the tempo is kept across runs,
// the device dialog rebuilds the page, and the built program starts and quits cleanly.

#include "host/HostWindowContent.h"
#include "host/PluginInfo.h"

#include "tests/host/HostCoreTestSupport.h"

#include "tests/host/NativeChildWindows.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace test = vgk::test;
using namespace tesselon;

namespace
{

class HostWindowContentTest : public test::GuiTest
{
protected:
    test::HostTestFolders folders;
    test::ScopedEnvironmentVariable offline { "TESSELON_AUDIO_DEVICE", juce::String ("offline") };
    std::unique_ptr<juce::ApplicationProperties> applicationSettings = test::makeHostApplicationProperties();
    juce::StringArray messages;

    void SetUp() override
    {
        test::GuiTest::SetUp();
        folders.storePluginsPath (folders.modules.getFullPathName());
    }

    std::unique_ptr<HostWindowContent> makeContent (UpdateEndpoints endpoints = {})
    {
        HostWindowContent::Options options;
        options.host.applicationSettings = applicationSettings.get();
        options.host.probeProgram = juce::File (VGK_BINARY_DIR "/host/tesselon_probe");
        options.askForDeviceOnError = false;
        options.updateEndpoints = std::move (endpoints);
        auto content = std::make_unique<HostWindowContent> (nullptr, std::move (options));
        content->getHost().showMessage = [this] (const juce::String& title, const juce::String& text) { messages.add (title + ": " + text); };
        EXPECT_TRUE (test::pumpUntil ([&] { return ! content->getHost().getPluginManager().isScanning(); }, 30000));
        test::pumpMessages (50);   // the scan's change message rebuilds the browser
        return content;
    }

    juce::String modulePath (const char* fileName) const { return folders.modules.getChildFile (fileName).getFullPathName(); }

    /** The browser's item of a module, or null. */
    static PluginItem* findItem (HostWindowContent& content, const juce::String& path)
    {
        auto* view = content.getBrowser().getView();
        for (int g = 0; view != nullptr && g < view->getGroupCount(); ++g)
            for (int i = 0; i < view->getGroup (g).getItemCount(); ++i)
                if (view->getGroup (g).getItem (i).path == path)
                    return &view->getGroup (g).getItem (i);
        return nullptr;
    }

    /** Peak of the saved WAV of a recording started and stopped by the strip's record button
        around `play`. */
    float recordWithStrip (HostWindowContent& content, const std::function<void()>& play)
    {
        const auto file = folders.home.getChildFile ("take.wav");
        file.deleteFile();
        content.getHost().chooseRecordingFile = [file] (std::function<void (const juce::File&)> done) { done (file); };
        test::click (content.getMenuBar().getRecordButton());
        play();
        test::click (content.getMenuBar().getRecordButton());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr || reader->lengthInSamples <= 0)
            return 0.0f;
        juce::Range<float> ranges[2];
        reader->readMaxLevels (0, reader->lengthInSamples, ranges, 2);
        return std::max (ranges[0].getEnd(), -ranges[0].getStart());
    }

    /** Shows the content in a window of its own and waits until the module is loaded. */
    static bool loaded (HostWindowContent& content)
    {
        return test::pumpUntil ([&] { return ! content.getHost().isLoading() && content.getHost().getModule() != nullptr; }, 30000);
    }
};

} // namespace

TEST_F (HostWindowContentTest, TheBrowserListsTheScanAndADoubleClickLoadsAndMarksTheModule)
{
    folders.linkFixture ("Veltrane TestSynth.so");
    folders.link (test::builtVgk3Module());
    auto content = makeContent();
    test::ScopedDesktopWindow window (*content, { 0, 0 });

    const auto groups = HostWindowContent::browserGroups (content->getHost().getPluginManager());
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[0].title, "Acoustic Guitar");
    ASSERT_EQ (groups[0].items.size(), 1u);
    EXPECT_EQ (groups[0].items[0].path, modulePath ("VGK3.so"));
    EXPECT_EQ (groups[1].title, "unknown type");
    ASSERT_EQ (groups[1].items.size(), 1u);
    EXPECT_EQ (groups[1].items[0].listName, "TestSynth");
    EXPECT_EQ (groups[1].items[0].thumbnailName, "TestSynth");

    auto* item = findItem (*content, modulePath ("Veltrane TestSynth.so"));
    ASSERT_NE (item, nullptr);
    EXPECT_FALSE (item->isCurrent());
    content->getBrowser().getViewport().setViewPosition (0, item->getBoundsInParent().getY());
    test::pumpMessages (20);
    test::doubleClick (*item, item->getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (loaded (*content)) << messages.joinIntoString ("\n");
    EXPECT_EQ (content->getHost().getCurrentDescription().name, "TestSynth");
    EXPECT_TRUE (item->isCurrent());
    EXPECT_TRUE (content->getMenuBar().getPageButton (0).getToggleState());
}

TEST_F (HostWindowContentTest, AFileNamedLikeAModuleThatIsNoneIsListedApartAndSaysWhy)
{
    folders.linkFixture ("Veltrane TestSynth.so");
    ASSERT_TRUE (folders.modules.getChildFile ("Veltrane Notes.so").replaceWithText ("a text file, not a module\n"));
    auto content = makeContent();
    test::ScopedDesktopWindow window (*content, { 0, 0 });

    const auto groups = HostWindowContent::browserGroups (content->getHost().getPluginManager());
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_FALSE (groups[0].unusable);
    EXPECT_TRUE (groups[1].unusable);
    EXPECT_EQ (groups[1].title, HostWindowContent::unusableGroupTitle);

    for (const bool thumbnails : { true, false })
    {
        if (content->getBrowser().isThumbnailMode() != thumbnails)
            test::click (thumbnails ? (juce::Component&) content->getBrowser().getThumbnailButton()
                                    : (juce::Component&) content->getBrowser().getListButton());
        auto* view = content->getBrowser().getView();
        ASSERT_NE (view, nullptr);
        ASSERT_EQ (view->getGroupCount(), 1);
        ASSERT_EQ (view->getUnusableGroupCount(), 1);
        auto& failed = view->getUnusableGroup (0);
        ASSERT_EQ (failed.getItemCount(), 1);
        auto& item = failed.getItem (0);
        EXPECT_EQ (item.displayName, "Veltrane Notes");
        EXPECT_EQ (item.getTooltip(), "it is not a module: the file holds no program code");
        EXPECT_GT (failed.getY(), view->getGroup (0).getBottom());   // below the modules

        // A double-click answers as a module that failed its trial does: it says why.
        messages.clear();
        content->getBrowser().getViewport().setViewPosition (0, failed.getY());
        test::pumpMessages (20);
        test::doubleClick (item, item.getLocalBounds().getCentre().toFloat());
        test::pumpMessages (20);
        ASSERT_EQ (messages.size(), 1) << messages.joinIntoString ("\n");
        EXPECT_TRUE (messages[0].startsWith ("Couldn't create plugin: Veltrane Notes (")) << messages[0];
        EXPECT_TRUE (messages[0].endsWith ("): it is not a module: the file holds no program code")) << messages[0];
        EXPECT_EQ (content->getHost().getModule(), nullptr);
        EXPECT_FALSE (content->getHost().isLoading());
    }
}

TEST_F (HostWindowContentTest, DroppingAnItemOnTheEditorPanelLoadsItAndElsewhereNot)
{
    folders.linkFixture ("Veltrane TestSynth.so");
    auto content = makeContent();
    test::ScopedDesktopWindow window (*content, { 0, 0 });
    auto* item = findItem (*content, modulePath ("Veltrane TestSynth.so"));
    ASSERT_NE (item, nullptr);

    const auto toLocal = [item] (juce::Component& other, juce::Point<int> p) { return item->getLocalPoint (&other, p).toFloat(); };
    const auto from = item->getLocalBounds().getCentre().toFloat();

    // Dropped on the strip: nothing loads.
    test::drag (*item, from, toLocal (content->getMenuBar(), { 300, 18 }));
    test::pumpMessages (300);
    EXPECT_FALSE (content->getHost().isLoading());
    EXPECT_EQ (content->getHost().getModule(), nullptr);

    auto& panel = content->getHost().getEditorPanel();
    test::drag (*item, from, toLocal (panel, panel.getLocalBounds().getCentre()));
    ASSERT_TRUE (loaded (*content)) << messages.joinIntoString ("\n");
    EXPECT_EQ (content->getHost().getCurrentDescription().name, "TestSynth");
    EXPECT_FALSE (panel.isDropHighlighted());
}

TEST_F (HostWindowContentTest, BothKeyboardsPlayTheModuleIntoARecording)
{
    folders.linkFixture ("Veltrane TestSynth.so");
    auto content = makeContent();
    test::ScopedDesktopWindow window (*content, { 0, 0 });
    ASSERT_TRUE (content->getHost().requestModuleLoad (modulePath ("Veltrane TestSynth.so")));
    ASSERT_TRUE (loaded (*content)) << messages.joinIntoString ("\n");
    content->getHost().toggleInfoAndKeyboard();
    ASSERT_TRUE (content->getKeyboard().isShowing());

    // Silence without a key.
    EXPECT_LT (recordWithStrip (*content, [] { test::pumpMessages (300); }), 0.001f);

    // The on-screen key A, held by the mouse.
    auto& key = content->getKeyboard().getKey (VTHostKeyboard::keyIndexForLabel ("A"));
    const auto centre = key.getLocalBounds().getCentre().toFloat();
    EXPECT_GT (recordWithStrip (*content, [&]
    {
        test::mouseDown (key, centre);
        test::pumpMessages (400);
        test::mouseUp (key, centre);
    }), 0.05f);

    // The computer key A, with computer keys on.
    test::click (content->getKeyboard().getComputerKeysButton());
    test::pumpMessages (20);
    ASSERT_TRUE (content->getKeyboard().areComputerKeysEnabled());
    EXPECT_GT (recordWithStrip (*content, [&]
    {
        EXPECT_TRUE (test::pressKey (content->getHost(), juce::KeyPress ('a')));
        test::pumpMessages (400);
        content->getKeyboard().releaseHeldKeys();
    }), 0.05f);
}

TEST_F (HostWindowContentTest, ShortcutsPassWhileComputerKeysPlayAndFocusLeavingEndsHeldNotes)
{
    auto content = makeContent();
    test::ScopedDesktopWindow window (*content, { 0, 0 });
    auto& keyboard = content->getKeyboard();
    auto& keyA = keyboard.getKey (VTHostKeyboard::keyIndexForLabel ("A"));

    // Computer keys off: the host does not take the keys.
    EXPECT_FALSE (test::pressKey (content->getHost(), juce::KeyPress ('a')));
    EXPECT_FALSE (keyA.isLit());

    content->getKeyboard().getComputerKeysButton().setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (keyboard.areComputerKeysEnabled());
    EXPECT_FALSE (test::pressKey (content->getHost(), juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (test::pressKey (content->getHost(), juce::KeyPress ('a', juce::ModifierKeys::altModifier, 0)));
    EXPECT_FALSE (keyA.isLit());
    EXPECT_TRUE (test::pressKey (content->getHost(), juce::KeyPress ('a')));
    EXPECT_TRUE (keyA.isLit());

    // Another window takes the focus: the held note ends.
    juce::TextEditor elsewhere;
    elsewhere.setSize (100, 30);
    test::ScopedDesktopWindow other (elsewhere, test::screenSlot() + juce::Point<int> (0, 700));
    elsewhere.grabKeyboardFocus();
    test::pumpMessages (20);
    EXPECT_FALSE (keyA.isLit());

    // Computer keys off again: keys pass.
    content->getKeyboard().getComputerKeysButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (test::pressKey (content->getHost(), juce::KeyPress ('s')));
}

TEST_F (HostWindowContentTest, WebPagesOpenOnlyThroughTheLauncherAndTheProductPanelFollowsTheRequest)
{
    folders.linkFixture ("Veltrane TestSynth.so");
    folders.link (test::builtVgk3Module());
    UpdateEndpoints endpoints;
    endpoints.accountPage = "https://example.org/account";
    auto content = makeContent (endpoints);
    juce::StringArray opened;
    content->openWebLink = [&opened] (const juce::String& address) { opened.add (address); };

    // The product panel shows where the host places it, with the product last asked for.
    auto* info = dynamic_cast<PluginInfo*> (content->getHost().getChild (VTHostMainComponent::Child::productPanel));
    ASSERT_NE (info, nullptr);
    EXPECT_FALSE (info->isVisible());
    content->getHost().toggleInfoAndKeyboard();
    ASSERT_TRUE (info->isVisible());
    const int w = content->getHost().getWidth(), h = content->getHost().getHeight();
    const int left = content->getBrowser().getRight() + 3;
    EXPECT_EQ (info->getBounds(), juce::Rectangle<int> (left, h - 91, w - left - 618, 87));
    EXPECT_EQ (content->getKeyboard().getBounds(), juce::Rectangle<int> (info->getRight() + 1, h - 91, 613, 87));

    ASSERT_TRUE (content->getHost().requestModuleLoad (modulePath ("VGK3.so"), false));
    EXPECT_EQ (info->getTitle(), ProductCatalogue::builtIn().find ("VGK3").displayName);
    EXPECT_TRUE (info->getTitle().isNotEmpty());
    ASSERT_TRUE (content->getHost().requestModuleLoad (modulePath ("Veltrane TestSynth.so"), false));
    EXPECT_TRUE (info->getTitle().isEmpty()); // outside the catalogue: an empty panel

    // The panel's link goes to the content's launcher; a page it does not have opens nothing.
    info->openLink ("https://example.org/product");
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.org/product" }));
    info->getProductPageButton().triggerClick();
    test::pumpMessages (5);
    EXPECT_EQ (opened.size(), 1);

    // "Need Update" opens the account page; without one it does nothing.
    auto& settings = content->getSettingsPage();
    settings.buttonClicked (&settings.getUpdateButton());
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.org/product", "https://example.org/account" }));
    content.reset();
    content = makeContent();
    content->openWebLink = [&opened] (const juce::String& address) { opened.add (address); };
    content->getSettingsPage().buttonClicked (&content->getSettingsPage().getUpdateButton());
    EXPECT_EQ (opened.size(), 2);
}

TEST_F (HostWindowContentTest, TheTempoIsKeptAcrossRunsAndStartsTheStrip)
{
    {
        auto content = makeContent();
        EXPECT_DOUBLE_EQ (content->getMenuBar().getTempoSlider().getValue(), 60.0);
        content->getMenuBar().getTempoSlider().setValue (133.0, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (content->getHost().getTempo(), 133.0);
    }
    auto content = makeContent();
    EXPECT_DOUBLE_EQ (content->getMenuBar().getTempoSlider().getValue(), 133.0);
}

TEST_F (HostWindowContentTest, TheDeviceDialogShowsAPageOfItsOwnAndTheHostsPageIsRebuiltAfterIt)
{
    auto content = makeContent();
    auto* pageBefore = &content->getSettingsPage();
    content->askForDevice();
    auto* dialog = content->getDeviceDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Select Audio Device");
    EXPECT_EQ (dialog->getBackgroundColour(), juce::Colours::white);
    ASSERT_NE (dialog->getContentComponent(), nullptr);
    EXPECT_GE (dialog->getContentComponent()->getWidth(), 1250);
    EXPECT_GE (dialog->getContentComponent()->getHeight(), 580);
    EXPECT_TRUE (test::pumpUntil ([dialog] { return dialog->isShowing(); }));

    EXPECT_TRUE (test::pressKey (*dialog->getContentComponent(), juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (test::pumpUntil ([&] { return content->getDeviceDialog() == nullptr && &content->getSettingsPage() != pageBefore; }));
    EXPECT_EQ (content->getSettingsPage().getParentComponent(), &content->getHost());
    EXPECT_EQ (content->getHost().getChild (VTHostMainComponent::Child::settingsPage), &content->getSettingsPage());

    // A dialog still up when the content goes is closed with it.
    content->askForDevice();
    ASSERT_NE (content->getDeviceDialog(), nullptr);
    juce::Component::SafePointer<juce::DialogWindow> open (content->getDeviceDialog());
    content.reset();
    test::pumpMessages (20);
    EXPECT_EQ (open.getComponent(), nullptr);
}


/** The instrument's VST2 editor, loaded again and again through the browser as a user does,
    with the browser shown and hidden between loads: each time its one native window sits in
    the editor panel, at the editor's place and size (not at the window's top-left over the
    strip, and never twice), also when the module moved it to the top-left after the host
    had placed it. */
TEST_F (HostWindowContentTest, TheModulesEditorSitsInTheEditorPanelOnEveryLoad)
{
    folders.link (test::builtVgk3Module());
    auto content = makeContent();
    test::ScopedDesktopWindow window (*content, { 0, 0 });
    const auto path = modulePath ("VGK3.so");

    for (int load = 0; load < 6; ++load)
    {
        SCOPED_TRACE ("load " + juce::String (load + 1));
        if (load == 2 || load == 4)
        {
            test::click (content->getMenuBar().getBrowserButton());
            test::pumpMessages (100);
        }
        if (content->getBrowser().isVisible())
        {
            auto* item = findItem (*content, path);
            ASSERT_NE (item, nullptr);
            test::doubleClick (*item, item->getLocalBounds().getCentre().toFloat());
        }
        else
        {
            ASSERT_TRUE (content->getHost().requestModuleLoad (path));
        }
        ASSERT_TRUE (loaded (*content)) << messages.joinIntoString ("\n");
        auto* editor = content->getHost().getEditorPanel().getEditor();
        ASSERT_NE (editor, nullptr);

        // Where the editor is in the window, and where its native window is.
        const auto expected = content->getLocalArea (editor, editor->getLocalBounds());
        ASSERT_GT (expected.getY(), 36) << "below the strip";

        // Every other load, the module's own request to put its window at the top-left comes
        // after the host placed it, as it does now and then on a busy display.
        if (load % 2 == 1)
            test::moveChildWindows (*content, { 0, 0 });
        std::vector<juce::Rectangle<int>> windows;
        test::pumpUntil ([&]
        {
            windows = test::mappedChildWindows (*content);
            return windows.size() == 1 && windows[0] == expected;
        });
        EXPECT_EQ (windows.size(), 1u) << test::describe (windows);
        EXPECT_TRUE (! windows.empty() && windows[0] == expected) << "expected " << expected.toString() << ", found " << test::describe (windows);

        // And it stays there while the plug-in settles.
        test::pumpMessages (500);
        windows = test::mappedChildWindows (*content);
        EXPECT_TRUE (windows.size() == 1 && windows[0] == expected) << "expected " << expected.toString() << ", found " << test::describe (windows);
    }
}

/** The built program: starts with the offline device, and on an interrupt quits through the
    application's orderly shutdown, which saves the device setup and the tempo. */
TEST_F (HostWindowContentTest, TheBuiltProgramStartsAndQuitsCleanly)
{
    const juce::File program (VGK_BINARY_DIR "/host/Tesselon");
    ASSERT_TRUE (program.existsAsFile());
    folders.linkFixture ("Veltrane TestSynth.so");

    const std::string path = program.getFullPathName().toStdString();
    char* arguments[] = { const_cast<char*> (path.c_str()), nullptr };
    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, path.c_str(), nullptr, nullptr, arguments, environ), 0);

    // It stays up by itself.
    int status = 0;
    bool exited = false;
    for (int waited = 0; waited < 3000 && ! exited; waited += 100)
    {
        exited = waitpid (pid, &status, WNOHANG) == pid;
        juce::Thread::sleep (100);
    }
    ASSERT_FALSE (exited) << "the program ended by itself: " << status;

    kill (pid, SIGINT);
    for (int waited = 0; waited < 20000 && ! exited; waited += 50)
    {
        exited = waitpid (pid, &status, WNOHANG) == pid;
        if (! exited)
            juce::Thread::sleep (50);
    }
    if (! exited)
    {
        kill (pid, SIGKILL);
        waitpid (pid, &status, 0);
        FAIL() << "the program did not quit";
    }
    EXPECT_TRUE (WIFEXITED (status)) << status;
    EXPECT_EQ (WEXITSTATUS (status), 0);

    // Its settings sit beside the settings store's file under the Documents folder; the home
    // folder gets none.
    const auto saved = folders.documents.root.findChildFiles (juce::File::findFiles, true, "Tesselon.xml");
    ASSERT_EQ (saved.size(), 1);
    EXPECT_EQ (saved[0], folders.tesselonInfoFile().getSiblingFile ("Tesselon.xml"));
    EXPECT_FALSE (folders.home.getChildFile ("Veltrane Sound").exists());
    EXPECT_TRUE (folders.home.findChildFiles (juce::File::findFiles, true, "*.settings").isEmpty());
    const auto text = saved[0].loadFileAsString();
    EXPECT_TRUE (text.contains ("\"BPM\"")) << text;
}

TEST_F (HostWindowContentTest, RestingThePointerOnTheRecordButtonShowsItsTipInTheRealWindow)
{
    juce::ApplicationCommandManager commands;
    VTMenuBarModel menuModel { commands };
    auto window = std::make_unique<TesselonMainWindow> (commands, menuModel, HostWindowContent::factory (applicationSettings.get()),
                                                        [] {});
    ASSERT_TRUE (test::pumpUntil ([&] { return window->isShowing(); }));
    auto* content = dynamic_cast<HostWindowContent*> (window->getMainComponent());
    ASSERT_NE (content, nullptr);
    auto& record = content->getMenuBar().getRecordButton();
    ASSERT_TRUE (record.isShowing());

    const auto& tips = window->getTooltipWindow();
    test::mouseMove (record, record.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (test::pumpUntil ([&] { return tips.isShowing(); }));

    // The tip is the record button's, on screen beside the pointer, in the host's tip colours.
    const auto tipBounds = tips.getScreenBounds();
    EXPECT_LT (tipBounds.getCentre().getDistanceFrom (record.getScreenBounds().getCentre()), 120) << tipBounds.toString();
    const auto grab = test::grabScreen (tipBounds);
    EXPECT_GT (test::countPixelsNear (grab, grab.getBounds(), juce::Colour (0xff006092), 8), grab.getWidth() * grab.getHeight() / 3);
    EXPECT_EQ (const_cast<juce::TooltipWindow&> (tips).getTipFor (record), "Record");

    // Moving away hides it again.
    test::moveMouseAway (record);
    EXPECT_TRUE (test::pumpUntil ([&] { return ! tips.isShowing(); }));
    window.reset();
    test::pumpMessages();
}
