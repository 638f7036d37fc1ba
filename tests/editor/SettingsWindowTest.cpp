// The settings window over a real processor playing the demo library, opened from the
// editor's Settings button and driven with real clicks and keys: the tabs, closing, the live
// voice read-out, the switches, the stored options and the links.

#include "editor/Vgk2AudioProcessorEditor.h"
#include "tests/support/UniqueTempFolder.h"
#include "editor/settings/VTSettingsPanelV1.h"
#include "engine/VTSamplerEngine.h"
#include "platform/MakerWebLinks.h"
#include "platform/UserValueStore.h"
#include "presetui/PresetWindowSupport.h"
#include "parameters/LocalAppInfo.h"
#include "processor/Vgk2AudioProcessor.h"
#include "parameters/VTPropertyV3.h"

#include "tests/support/OwnedEditor.h"
#include "tests/presets/PresetWindowTestSupport.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

#include <cstdlib>
#include <sys/stat.h>
#include <string>
#include <vector>

using namespace vgk::test;

namespace
{
/** Points the configuration folder at a fresh temporary folder while alive. */
struct ScopedConfigFolder
{
    // Both members are initialised before this body runs, although they stand below it, so folder
    // already holds its path. The variable belongs to the whole process, and the destructor clears
    // it without putting an earlier value back, so two of these objects must not be alive at once.
    ScopedConfigFolder()
    {
        folder.createDirectory();
        ::setenv (vgk::platform::configFolderVariable, folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedConfigFolder()
    {
        ::unsetenv (vgk::platform::configFolderVariable);
        folder.deleteRecursively();
    }
    // Has to stay above folder: members are initialised in the order of declaration, and folder
    // takes its path from this one.
    vgk::test::UniqueTempFolder scratch { "vgk-config" };
    juce::File folder = scratch.getFile();
};

// Reads an option back from the property store instead of the parameter list, which tells a saved
// option from one changed in memory alone. The result is text, so a switch compares with "true" or
// "false", and a missing key comes back as VTPropertyV3::keyNotFound.
juce::String stored (const char* key)
{
    return VTPropertyV3::getValue ("info", LocalAppInfo::getInstance().getProductCode(), key).toString();
}

// Fixture that owns a processor, its editor and the desktop window around the editor. The members
// are declared in order of dependence, so even without TearDown the window would go first and the
// processor last.
class SettingsWindow : public GuiTest
{
protected:
    void TearDown() override
    {
        // Answers alerts one after another until a call reports that there was none, so that no
        // alert outlives the editor.
        while (answerAlert (false)) {}
        // The desktop window was built over *editor, so it has to go before the editor does. The
        // processor p is a member and outlives both.
        window.reset();
        editor.reset();
        GuiTest::TearDown();
    }

    // Builds the editor and opens the panel through the same button a user clicks. The returned
    // reference holds until the panel closes or the editor is reset; a test that goes on after
    // closing has to ask the editor for the new panel.
    VTSettingsPanelV1& openSettings()
    {
        // Set before the editor and the panel are built, so both start with the flag already on.
        list.animationDisabled = true;
        // JUCE hands back the base class and leaves deletion to the caller, hence the cast and the
        // owning holder.
        editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        window = std::make_unique<ScopedDesktopWindow> (*editor);
        click (*editor->getMenuButton (Vgk2AudioProcessorEditor::settingsButton));
        auto* panel = editor->getSettingsWindow();
        // An ASSERT cannot stand here: it expands to a bare return, which does not compile in a
        // function that returns a reference.
        EXPECT_NE (panel, nullptr);
        panel->setTopLeftPosition (screenSlot() + juce::Point<int> (0, 0));
        return *panel;
    }

    // Declared first because list is bound to this processor's parameter list while the fixture is
    // being built.
    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

TEST_F (SettingsWindow, AlwaysOpensOnTheSystemPageWhateverWasShownLast)
{
    // A pointer and not a reference, because the panel closes halfway through and the variable is
    // then aimed at its successor.
    auto* panel = &openSettings();
    EXPECT_EQ (panel->getWidth(), 620);
    EXPECT_EQ (panel->getHeight(), 605);
    EXPECT_EQ (panel->getCurrentPage(), panel->getSystemPage());
    EXPECT_TRUE (panel->getSystemPage()->isVisible());
    // The page spans 11 to 609 of the panel's 620 pixels, which leaves the same 11 on the right.
    // It ends at 60 + 523 = 583, while the About page ends 30 pixels higher, at 553.
    EXPECT_EQ (panel->getSystemPage()->getBounds(), juce::Rectangle<int> (11, 60, 598, 523));
    EXPECT_EQ (panel->getAboutPage()->getBounds(), juce::Rectangle<int> (11, 60, 598, 493));

    click (*panel->getTabButton (VTSettingsPanelV1::aboutTab));
    EXPECT_TRUE (panel->getAboutPage()->isVisible());
    EXPECT_FALSE (panel->getSystemPage()->isVisible());
    EXPECT_FALSE (panel->getTabButton (VTSettingsPanelV1::systemTab)->getToggleState());
    click (*panel->getTabButton (VTSettingsPanelV1::aboutTab));
    EXPECT_TRUE (panel->getAboutPage()->isVisible()) << "the tab of the page shown keeps it";

    click (*panel->getCloseButton());
    // The panel need not be gone when the click returns, so the test runs the message loop until
    // the editor reports none.
    EXPECT_TRUE (pumpUntil ([this] { return editor->getSettingsWindow() == nullptr; }));
    // The menu button is a toggle, so it has to fall back to off along with the panel; the next
    // click then opens a new one.
    EXPECT_FALSE (editor->getMenuButton (Vgk2AudioProcessorEditor::settingsButton)->getToggleState());

    click (*editor->getMenuButton (Vgk2AudioProcessorEditor::settingsButton));
    panel = editor->getSettingsWindow();
    ASSERT_NE (panel, nullptr);
    // About was the page shown when the first panel closed, so finding the System page here shows
    // that the last page is not carried over.
    EXPECT_EQ (panel->getCurrentPage(), panel->getSystemPage());
    EXPECT_TRUE (panel->getTabButton (VTSettingsPanelV1::systemTab)->getToggleState());
}

TEST_F (SettingsWindow, EscapeClosesLikeTheCloseButtonOtherKeysPassOn)
{
    auto& panel = openSettings();
    // Called directly because the return value matters: in JUCE, false lets the key travel on to
    // the parent components, while true ends its journey.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_NE (editor->getSettingsWindow(), nullptr);
    EXPECT_TRUE (pressKey (panel, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([this] { return editor->getSettingsWindow() == nullptr; }));
}

TEST_F (SettingsWindow, TooltipsFollowTheSettingWhenOpenedAndOnFlag12)
{
    // Set before opening, so this first check covers the value the panel picks up while it is
    // built; the second covers a change made while it is open.
    list.tooltipsDisabled = true;
    auto& panel = openSettings();
    EXPECT_FALSE (panel.getTooltipWindow().areTipsEnabled());
    list.tooltipsDisabled = false;
    p->getController().requestUpdate (12);
    // Delivers the requested update inside the test, so the next line needs no message pumping.
    p->getController().deliverPendingUpdates();
    EXPECT_TRUE (panel.getTooltipWindow().areTipsEnabled());
}

TEST_F (SettingsWindow, VoiceLimitIsDisabledWhileVoicesSoundAndMemoryReadsInMegabytes)
{
    // The text has two decimals and no space before the unit, and zero keeps the same form.
    EXPECT_EQ (SystemPage::memoryText (812.5f), "812.50MB");
    EXPECT_EQ (SystemPage::memoryText (0.0f), "0.00MB");

    auto* page = openSettings().getSystemPage();
    EXPECT_TRUE (page->getVoiceLimitSlider()->isEnabled());

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    p->processBlock (buffer, midi);
    // If the note started no voice, the checks below would have nothing to measure, so the test
    // stops here.
    ASSERT_GT (p->getEngine().getActiveVoiceCount(), 0);
    // The page finds out about voices by polling, so the slider changes some time after
    // processBlock, and only while messages are running.
    EXPECT_TRUE (pumpUntil ([page] { return ! page->getVoiceLimitSlider()->isEnabled(); })) << "the voice poll disables it";
    EXPECT_FALSE (page->getVoiceLimitValue()->isEnabled());
    EXPECT_NE (page->getVoicesLabel()->getText(), "0");
    EXPECT_TRUE (page->getMemoryLabel()->getText().endsWith ("MB"));

    // processBlock uses this buffer for input and output alike. Without the clear, whatever the
    // last block left in it would go back in as new input.
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    p->processBlock (buffer, midi);
    // Runs blocks until the released voice has died away. The limit of 400 blocks is 204,800
    // samples, about 4.3 seconds at 48 kHz, and keeps a voice that never ends from hanging the
    // test.
    for (int i = 0; i < 400 && p->getEngine().getActiveVoiceCount() > 0; ++i)
    {
        midi.clear();
        p->processBlock (buffer, midi);
    }
    ASSERT_EQ (p->getEngine().getActiveVoiceCount(), 0);
    EXPECT_TRUE (pumpUntil ([page] { return page->getVoiceLimitSlider()->isEnabled(); }));
    EXPECT_TRUE (page->getVoiceLimitValue()->isEnabled());
    EXPECT_EQ (page->getVoicesLabel()->getText(), "0");
}

TEST_F (SettingsWindow, SwitchesSendOneOnAndMinusOneOff)
{
    auto& panel = openSettings();
    auto* polyBend = panel.getSystemPage()->getPolyBendSwitch();
    // The starting state is not assumed. From off, two clicks go on, off; from on, the third click
    // makes it off, on, off. Either way the switch ends off through a real click, so the value
    // checked next was sent by that click and is no leftover default.
    const bool was = polyBend->getToggleState();
    click (*polyBend);
    click (*polyBend);
    if (was)
        click (*polyBend);
    EXPECT_FALSE (polyBend->getToggleState());
    // Asks just for a value below one half, which 0 and -1 both meet; the on value below is
    // compared exactly.
    EXPECT_LT (list.getParameterValue (215), 0.5f);
    click (*polyBend);
    EXPECT_FLOAT_EQ (list.getParameterValue (215), 1.0f);

    click (*panel.getTabButton (VTSettingsPanelV1::sampleTab));
    auto* page = panel.getSamplePage();
    // The button's index is also the value it sends: button 2 gives 2 and button 0 gives 0.
    click (*page->getCycleModeButton (2));
    EXPECT_FLOAT_EQ (list.getParameterValue (220), 2.0f);
    click (*page->getCycleModeButton (0));
    EXPECT_FLOAT_EQ (list.getParameterValue (220), 0.0f);
    const float before = list.getParameterValue (220);
    click (*page->getResetButton());
    EXPECT_FLOAT_EQ (list.getParameterValue (220), before) << "the reset changes no parameter";
}

TEST_F (SettingsWindow, ChosenFolderStoresItsParentOnlyInAnExistingSamplePathValue)
{
    // Created before the value file's path is asked for and before the panel opens, so that both
    // work inside the temporary folder.
    const ScopedConfigFolder config;
    const auto valueFile = vgk::platform::userValues::file();
    const auto key = SystemPage::samplePathKey();
    auto* page = openSettings().getSystemPage();
    const auto library = juce::File (juce::String (demoLibraryFolder()));
    // The same library under another name (the processor refuses the folder it has).
    const auto alias = config.folder.getChildFile ("links").getChildFile ("Guitar");
    ASSERT_TRUE (alias.getParentDirectory().createDirectory());
    ASSERT_TRUE (library.createSymbolicLink (alias, true));

    // No stored value: nothing is created.
    page->folderChosen (alias.getFullPathName());
    // The chosen library is loaded in the background, so the test waits for the loader before it
    // looks at the results.
    p->waitForLoader();
    EXPECT_EQ (page->getFolderLabel()->getText(), alias.getFullPathName());
    EXPECT_FALSE (valueFile.exists());

    ASSERT_TRUE (valueFile.getParentDirectory().createDirectory());
    // The second key is there to show that storing the folder rewrites one value and keeps the
    // rest of the file.
    ASSERT_TRUE (valueFile.replaceWithText ("other=1\n" + key + "=/old/place\n"));
    page->folderChosen (library.getFullPathName());
    p->waitForLoader();
    EXPECT_EQ (page->getFolderLabel()->getText(), library.getFullPathName());
    // The folder above the library is what gets stored: choosing /data/Libraries/Guitar would
    // store /data/Libraries.
    EXPECT_EQ (vgk::platform::userValues::read (key), library.getParentDirectory().getFullPathName());
    EXPECT_EQ (vgk::platform::userValues::read ("other"), "1");

    // A refused folder (the one in use) changes neither the label nor the value.
    ASSERT_TRUE (valueFile.replaceWithText (key + "=/old/place\n"));
    page->folderChosen (library.getFullPathName());
    while (answerAlert (true)) {}
    EXPECT_EQ (vgk::platform::userValues::read (key), "/old/place");

    page->folderChosen ({});   // a cancelled chooser
    EXPECT_EQ (page->getFolderLabel()->getText(), library.getFullPathName());
}

TEST_F (SettingsWindow, BrowseOpensOneFolderChooserTitledSelectNewPath)
{
    std::vector<vgk::presetui::ChooserRequest> requests;
    // Takes the place of the real folder dialog, which would wait for a user. It notes the request
    // and answers at once with an empty result, the same as a cancelled dialog.
    vgk::presetui::chooserLauncher() = [&requests] (const vgk::presetui::ChooserRequest& r, vgk::presetui::ChooserResult done)
    {
        requests.push_back (r);
        done ({});
    };
    auto* page = openSettings().getSystemPage();
    const auto label = page->getFolderLabel()->getText();
    click (*page->getBrowseButton());
    // The second click shows that a cancelled chooser does not block the next one: two clicks have
    // to give two requests.
    click (*page->getBrowseButton());
    vgk::presetui::chooserLauncher() = nullptr;
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].title, "Select New Path");
    EXPECT_NE (requests[0].flags & juce::FileBrowserComponent::canSelectDirectories, 0);
    EXPECT_EQ (requests[0].flags & juce::FileBrowserComponent::canSelectFiles, 0);
    EXPECT_EQ (page->getFolderLabel()->getText(), label) << "cancelled: nothing changes";
}

TEST_F (SettingsWindow, MidiPageInvertsChannelsAndKeepsExactlyOneExportModeOn)
{
    auto& panel = openSettings();
    click (*panel.getTabButton (VTSettingsPanelV1::midiTab));
    auto* page = panel.getMidiPage();
    ASSERT_EQ (page->getChannelBoxCount(), 6);
    // The ids 1 to 6 all differ, so a reversal shows in every box. The synchronous notification
    // runs the page's handler before setSelectedId returns.
    for (int j = 0; j < 6; ++j)
        page->getChannelBox (j)->setSelectedId (j + 1, juce::sendNotificationSync);
    click (*page->getInvertButton());
    for (int j = 0; j < 6; ++j)
    {
        EXPECT_EQ (page->getChannelBox (j)->getSelectedId(), 6 - j);
        // Box 0 went from 1 to 6 and the list holds 5 for it, because the list counts channels
        // from 0 and the box from 1.
        EXPECT_EQ (list.midiGuitarChannels[(size_t) j].load(), 5 - j) << "the list keeps 0..15";
        // Box j stores string 6 - j's channel as the user sees it.
        EXPECT_EQ (stored (("midiGuitarChannel" + juce::String (6 - j)).toRawUTF8()), juce::String (6 - j));
    }

    // This order switches both ways and also clicks a mode that is already on, which must not turn
    // both modes off.
    for (int i : { 0, 1, 1, 0, 0 })
    {
        click (*page->getExportButton (i));
        const bool byChannel = page->getExportButton (0)->getToggleState();
        EXPECT_NE (byChannel, page->getExportButton (1)->getToggleState()) << "exactly one is on";
        EXPECT_EQ (stored ("midiExportMode"), byChannel ? "channel" : "strman");
        EXPECT_EQ (list.midiExportChannelMode.load(), byChannel);
        EXPECT_EQ (list.stringAssignmentExport.load(), ! byChannel);
    }

    const bool out = list.midiOut.load();
    click (*page->getMidiOutSwitch());
    EXPECT_EQ (list.midiOut.load(), ! out);
    EXPECT_EQ (stored ("midiOut"), out ? "false" : "true");
    click (*page->getGuitarModeSwitch());
    EXPECT_EQ (stored ("midiGuitarMode"), list.midiGuitarMode.load() ? "true" : "false");
}

/** The status byte of the first note-on the processor sends out for a host note `key`;
    0 when none leaves. The note is released and left to die away afterwards. */
int noteOnStatusOut (Vgk2AudioProcessor& processor, int key)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    // The buffer now holds what the processor sends. A note-on status byte is 0x90 plus the
    // channel less one, so the raw byte gives the message type and the channel in one number.
    int status = 0;
    for (const auto event : midi)
        if (status == 0 && event.getMessage().isNoteOn())
            status = event.data[0];

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    // The note-off goes in with the first block alone, because the buffer is cleared after each
    // pass. Eight blocks are 4096 samples, about 85 ms at 48 kHz.
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
    }
    return status;
}

TEST_F (SettingsWindow, PerStringChannelExportSendsEachStringOnItsChannel)
{
    auto& panel = openSettings();
    click (*panel.getTabButton (VTSettingsPanelV1::midiTab));
    auto* page = panel.getMidiPage();
    if (! page->getMidiOutSwitch()->getToggleState())
        click (*page->getMidiOutSwitch());
    ASSERT_TRUE (list.midiOut.load());

    // Clicks only when the mode is off, so it works whatever mode was stored before. A failed
    // ASSERT inside leaves this lambda, not the test.
    const auto chooseExport = [page] (int i)
    {
        if (! page->getExportButton (i)->getToggleState())
            click (*page->getExportButton (i));
        ASSERT_TRUE (page->getExportButton (i)->getToggleState());
    };

    // Key switches: every note on channel 1.
    page->getChannelBox (0)->setSelectedId (9, juce::sendNotificationSync);    // string 6
    chooseExport (1);
    // Box 0 is set to channel 9 by now, yet the note leaves with 0x90, channel 1: the boxes do not
    // count in this mode.
    EXPECT_EQ (noteOnStatusOut (*p, 40), 0x90);

    // One channel per string: the low E (only string 6 reaches key 40) on channel 9, the
    // high C (only string 1 reaches key 84) on channel 12.
    chooseExport (0);
    page->getChannelBox (5)->setSelectedId (12, juce::sendNotificationSync);   // string 1
    // Channel 9 gives 0x90 + 8 = 0x98, and channel 12 gives 0x90 + 11 = 0x9B.
    EXPECT_EQ (noteOnStatusOut (*p, 40), 0x98);
    EXPECT_EQ (noteOnStatusOut (*p, 84), 0x9B);

    // A project reopened later: a new instance reads the stored mode and channels, and a
    // restored state keeps them.
    juce::MemoryBlock state;
    p->getStateInformation (state);
    window.reset();
    editor.reset();
    Vgk2AudioProcessor reopened;
    reopened.waitForLoader();
    // The block size announced here matches the 512 samples that noteOnStatusOut passes to
    // processBlock.
    reopened.prepareToPlay (48000.0, 512);
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    // Restoring a state can start another load, so the loader is awaited a second time before any
    // note is played.
    reopened.waitForLoader();
    EXPECT_EQ (noteOnStatusOut (reopened, 40), 0x98);
    EXPECT_EQ (noteOnStatusOut (reopened, 84), 0x9B);
}

TEST_F (SettingsWindow, MidiPageBuildsAtMostSixChannelBoxes)
{
    // Built directly, without the editor, so that 12 can be passed where the other test passes 6.
    // Valid box indices stay 0 to 5, and index 6 gives null.
    VTSettingsPanelV1 panel (p.processor.get(), &list, &p->getEngine(), &p->getController(), 12);
    EXPECT_EQ (panel.getMidiPage()->getChannelBoxCount(), 6);
    EXPECT_EQ (panel.getMidiPage()->getChannelBox (6), nullptr);
}

TEST_F (SettingsWindow, DisplayOptionsAreStoredAndMirroredTogether)
{
    // Written before the panel is built, to give the page a known start. The switch works the
    // other way round from the stored value: "true" shows it off, and switching it on stores
    // "false".
    VTPropertyV3::setValue ("info", "VGK", "GLEnabled", "true");
    {
        auto& panel = openSettings();
        click (*panel.getTabButton (VTSettingsPanelV1::displayTab));
        auto* page = panel.getDisplayPage();
        EXPECT_FALSE (page->getSwitch (DisplayPage::openGLSwitch)->getToggleState());

        click (*page->getSwitch (DisplayPage::openGLSwitch));
        EXPECT_EQ (stored ("GLEnabled"), "false");

        const bool onTop = list.dlgAlwaysOnTop;
        click (*page->getSwitch (DisplayPage::onTopSwitch));
        EXPECT_EQ (list.dlgAlwaysOnTop, ! onTop);
        EXPECT_EQ (stored ("DlgAlwaysOnTop"), onTop ? "false" : "true");
        EXPECT_EQ (panel.isAlwaysOnTop(), ! onTop) << "the open window follows at once";

        click (*page->getSwitch (DisplayPage::tooltipSwitch));
        EXPECT_TRUE (list.tooltipsDisabled);
        EXPECT_EQ (stored ("TooltipEnabled"), "false");
        p->getController().deliverPendingUpdates();
        EXPECT_FALSE (panel.getTooltipWindow().areTipsEnabled()) << "through flag 12";

        click (*page->getSwitch (DisplayPage::animationSwitch));
        // openSettings turned the flag on, so the click is expected to change it; comparing flag
        // and switch checks that the two agree rather than which way they went.
        EXPECT_TRUE (list.animationDisabled == page->getSwitch (DisplayPage::animationSwitch)->getToggleState());

        // JUCE keeps id 0 of a combo box for "nothing selected", so ids start at 1 and the list
        // holds the id less one: id 3 gives skin 2, and id 4 below gives scaling index 3.
        page->getSkinBox()->setSelectedId (3, juce::sendNotificationSync);
        EXPECT_EQ (list.kbSkin, 2);
        EXPECT_EQ (stored ("KBSkin"), "Dark Keys") << "the untranslated name, which the next start knows";
        EXPECT_TRUE (p->getController().isUpdatePending (1));

        page->getScaleBox()->setSelectedId (4, juce::sendNotificationSync);
        EXPECT_EQ (list.scalingFactor, 3);
        EXPECT_EQ (stored ("ScalingFactor"), "125");
        p->getController().deliverPendingUpdates();
    }

    // A missing value shows OpenGL on (its switch off).
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    for (auto* e = xml->getFirstChildElement(); e != nullptr; e = e->getNextElement())
        if (e->getStringAttribute ("name") == "GLEnabled")
        {
            // Passing true also deletes the element, so the loop has to end here; stepping on from
            // e would read freed memory.
            xml->removeChildElement (e, true);
            break;
        }
    ASSERT_TRUE (xml->writeTo (file));
    // Makes sure the store sees the edited file. If it still returned the "false" saved above, the
    // last check would not be testing a missing value.
    ASSERT_EQ (stored ("GLEnabled"), VTPropertyV3::keyNotFound);
    VTSettingsPanelV1 fresh (p.processor.get(), &list, &p->getEngine(), &p->getController(), 6);
    EXPECT_FALSE (fresh.getDisplayPage()->getSwitch (DisplayPage::openGLSwitch)->getToggleState());
}

TEST_F (SettingsWindow, LinksReachOnlyTheLauncherWithTheFixedHttpsAddresses)
{
    // Checks the built-in addresses at compile time, so a bad one stops the build. The calls below
    // try the rule on refused forms: plain http, no host, a space, and a quote with a semicolon.
    static_assert (vgk::platform::makerWebLinksAreSafe());
    EXPECT_FALSE (vgk::platform::isSafeFixedLink ("http://example.com"));
    EXPECT_FALSE (vgk::platform::isSafeFixedLink ("https://"));
    EXPECT_FALSE (vgk::platform::isSafeFixedLink ("https://example.com/a b"));
    EXPECT_FALSE (vgk::platform::isSafeFixedLink ("https://example.com/\"; rm"));

    std::vector<std::string> opened;
    // Records the address instead of starting a browser and reports success. It refers to a local
    // vector, so it is removed before the first ASSERT can leave the test.
    vgk::platform::makerLinkOpener() = [&opened] (const std::string& address)
    {
        opened.push_back (address);
        return true;
    };
    auto& panel = openSettings();
    click (*panel.getTabButton (VTSettingsPanelV1::aboutTab));
    for (int i = 0; i < AboutPage::numLinks; ++i)
        click (*panel.getAboutPage()->getLinkButton (i));
    vgk::platform::makerLinkOpener() = nullptr;

    ASSERT_EQ (opened.size(), (size_t) AboutPage::numLinks);
    for (int i = 0; i < AboutPage::numLinks; ++i)
        EXPECT_EQ (opened[(size_t) i], vgk::platform::makerWebLinks[(size_t) i]);
}

TEST_F (SettingsWindow, PagesPaintTheirGroupsAndCaptions)
{
    auto& panel = openSettings();
    for (int t = 0; t < VTSettingsPanelV1::numTabs; ++t)
    {
        click (*panel.getTabButton (t));
        const auto image = snapshot (panel);
        // The page's bounds are relative to the panel, as are the snapshot's pixels, so they can
        // be used as image coordinates directly.
        const auto page = panel.getPage (t)->getBounds();
        // The page's grey ground, and dark caption text on it.
        EXPECT_TRUE (coloursClose (pixelAt (image, page.getX() + 5, page.getY() + 5), juce::Colour (0xffd4d4d4), 3)) << t;
        // Looks at the top 120 rows of the page. The ground's brightness is 212 / 255, about 0.83,
        // so it never counts as dark, and more than 50 dark pixels have to come from something
        // drawn on it.
        EXPECT_GT (countPixels (image, page.withHeight (120), [] (juce::Colour c) { return c.getBrightness() < 0.3f; }), 50) << t;
    }
}

TEST (UserValueStore, ParentFolderIsCutAtTheLastSeparator)
{
    struct Case { const char* path; const char* parent; };
    // The cut is purely textual: a trailing separator is all that "/a/b/" loses, a name without a
    // separator stays whole, and a folder directly under the root keeps the "/".
    for (const auto& c : { Case { "/data/Libraries/Guitar", "/data/Libraries" }, Case { "/Guitar", "/" },
                           Case { "Guitar", "Guitar" }, Case { "/a/b/", "/a/b" } })
        EXPECT_EQ (vgk::platform::parentFolderText (c.path), c.parent) << c.path;
}

TEST (UserValueStore, ReadsHostileFilesSafelyAndOverwritesOnlyExistingKeys)
{
    const ScopedConfigFolder config;
    using namespace vgk::platform;
    EXPECT_EQ (userValues::read ("k"), "UnFound");
    EXPECT_FALSE (userValues::overwriteExisting ("k", "v"));
    EXPECT_FALSE (userValues::file().exists()) << "nothing is created";

    ASSERT_TRUE (userValues::file().getParentDirectory().createDirectory());
    // The first line has no equals sign and the second has no key; neither may keep the lines
    // after them from being read.
    ASSERT_TRUE (userValues::file().replaceWithText ("garbage line\n=x\nk=old\nother=keep\n"));
    EXPECT_EQ (userValues::read ("k"), "old");
    EXPECT_FALSE (userValues::overwriteExisting ("missing", "v"));
    // A line break in a value would add a second line to the file, so the call is refused and the
    // old value stays.
    EXPECT_FALSE (userValues::overwriteExisting ("k", "two\nlines"));
    EXPECT_TRUE (userValues::overwriteExisting ("k", "new"));
    EXPECT_EQ (userValues::read ("k"), "new");
    EXPECT_EQ (userValues::read ("other"), "keep");

    // Ten bytes over the limit, filled with zeros. Reading and overwriting both have to refuse it,
    // and its size must not change.
    juce::MemoryBlock huge (userValues::maximumFileBytes + 10, true);
    ASSERT_TRUE (userValues::file().replaceWithData (huge.getData(), huge.getSize()));
    EXPECT_EQ (userValues::read ("k"), "UnFound");
    EXPECT_FALSE (userValues::overwriteExisting ("k", "v"));
    EXPECT_EQ (userValues::file().getSize(), (juce::int64) huge.getSize()) << "left alone";

    // A pipe would block a plain reader for ever; an endless device would fill the memory.
    const auto expectRefused = [] (const char* what)
    {
        EXPECT_EQ (userValues::read ("k"), "UnFound") << what;
        EXPECT_FALSE (userValues::overwriteExisting ("k", "v")) << what;
        // Removes the pipe or the link itself, not the link's target, and frees the name for the
        // next case.
        EXPECT_TRUE (userValues::file().deleteFile()) << what;
    };
    ASSERT_TRUE (userValues::file().deleteFile());
    // mkfifo fails when the name is taken, hence the deletion before it. Mode 0600 lets the owner
    // read and write, so a refusal cannot come from missing permissions.
    ASSERT_EQ (::mkfifo (userValues::file().getFullPathName().toRawUTF8(), 0600), 0);
    expectRefused ("pipe");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (userValues::file(), true));
    expectRefused ("link to /dev/zero");
}
