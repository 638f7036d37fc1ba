// The settings page: item texts, the layout rule, audio changes that reach the module with
// the values the device runs at, the folder chooser, the update line, and the MIDI inputs
// switched by identifier.

#include "host/SettingsPanel.h"

#include "tools/snapshot/FakeAudioDevice.h"
#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;
using namespace tesselon;

namespace
{

/** Injected MIDI inputs: the switches land in `enabled`. */
struct FakeMidiInputs final : public MidiInputSource
{
    juce::Array<juce::MidiDeviceInfo> devices;
    // Points to the rig's map. The panel owns this object, so a test can only see the switches
    // through a map that lives outside it.
    std::map<juce::String, bool>* enabled;

    FakeMidiInputs (juce::Array<juce::MidiDeviceInfo> d, std::map<juce::String, bool>& e) : devices (std::move (d)), enabled (&e) {}
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return devices; }
    // An identifier not seen before is entered as off by the map's operator[].
    bool isEnabled (const juce::String& id) override { return (*enabled)[id]; }
    void setEnabled (const juce::String& id, bool on) override { (*enabled)[id] = on; }
};

// The surroundings of a settings panel: a device manager opened on the fake audio type, and host
// functions that write each request to `calls` in the order they arrive. The panel uses the
// manager and functions that capture the rig, so a test must declare the rig before its panels and
// keep it where it is.
struct SettingsRig
{
    juce::AudioDeviceManager manager;
    // Set by openFakeAudio; the tests use it to make the device refuse a rate.
    FakeAudioDeviceType* type = nullptr;
    juce::StringArray calls;
    juce::String path = "/opt/modules";
    // The panel's answer function of the latest folder request. A test calls it to play the user's
    // choice, or a cancel.
    std::function<void (const juce::File&)> pendingChoice;
    juce::File chooserStart;
    std::map<juce::String, bool> midiEnabled;
    bool deviceHeld = false;
    // Two inputs share the name "Keys", so only the identifier can tell them apart.
    juce::Array<juce::MidiDeviceInfo> midiDevices { juce::MidiDeviceInfo ("Keys", "keys-1"), juce::MidiDeviceInfo ("Keys", "keys-2"), juce::MidiDeviceInfo ("Pads", "pads-1") };

    SettingsRig() { openFakeAudio (manager, type); }

    SettingsHost host()
    {
        SettingsHost h;
        // Reads `path` at the time of the call, so a test can change it after the rig is built.
        h.getPluginsPath = [this] { return path; };
        h.setPluginsPath = [this] (const juce::String& p) { calls.add ("path " + p); path = p; };
        h.detachModule = [this] { calls.add ("detach"); };
        h.attachModule = [this] { calls.add ("attach"); };
        h.isAudioDeviceHeld = [this] { return deviceHeld; };
        h.setAudioFormat = [this] (double rate, int size) { calls.add ("format " + juce::String (rate, 0) + " " + juce::String (size)); };
        // Answers before it returns, so no messages have to be pumped for the result of the check.
        h.checkForUpdate = [] (std::function<void (UpdateStatus)> done) { done (UpdateStatus::needUpdate); };
        h.openAccountPage = [this] { calls.add ("account"); };
        // No dialog opens; the start folder and the answer function are kept for the test.
        h.chooseFolder = [this] (const juce::String& title, const juce::File& start, std::function<void (const juce::File&)> done)
        {
            calls.add ("choose " + title);
            chooserStart = start;
            pendingChoice = std::move (done);
        };
        return h;
    }

    // The input source gets a copy of `midiDevices` but a reference to `midiEnabled`: a later
    // change to the device list shows only in panels made after it, while the switches are shared
    // by all panels of the rig.
    std::unique_ptr<SettingsPanel> makePanel()
    {
        auto panel = std::make_unique<SettingsPanel> (host(), manager, std::make_unique<FakeMidiInputs> (midiDevices, midiEnabled));
        panel->setSize (1250, 580);
        return panel;
    }
};

// Gives the item's identifier, not its index, as setSelectedId expects. A text that is not in the
// list gives 0, which a ComboBox takes as no selection.
int itemWithText (juce::ComboBox& combo, const juce::String& text)
{
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText (i) == text)
            return combo.getItemId (i);
    return 0;
}

} // namespace

class HostSettings : public test::GuiTest
{
};

TEST_F (HostSettings, ItemTextsOfRatesAndBuffers)
{
    struct Case { double rate; const char* text; };
    // One decimal, rounded: 22050 / 1000 = 22.05 is shown as 22.1.
    for (const auto& c : { Case { 22050, "22.1 khz" }, Case { 44100, "44.1 khz" }, Case { 48000, "48.0 khz" }, Case { 96000, "96.0 khz" } })
        EXPECT_EQ (SettingsPanel::rateText (c.rate), c.text);
    // The time is the buffer's length at the given rate: 512 / 44100 is 11.61 ms and 128 / 48000
    // is 2.67 ms, each shown with one decimal.
    EXPECT_EQ (SettingsPanel::bufferText (512, 44100.0), "512 Samples(11.6 ms)");
    EXPECT_EQ (SettingsPanel::bufferText (128, 48000.0), "128 Samples(2.7 ms)");
}

TEST_F (HostSettings, ControlsFollowTheLayoutRule)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    // The right column starts half a page after the left one: 173 + 1250 / 2 = 798. The rows
    // follow each other every 80 pixels, from 90 to 330, and the MIDI list starts level with the
    // third row. The update button ends at 1100 + 136 = 1236, 14 pixels before the page's edge.
    EXPECT_EQ (panel->getPathButton().getBounds(), juce::Rectangle<int> (173, 90, 311, 50));
    EXPECT_EQ (panel->getMidiSelector().getBounds(), juce::Rectangle<int> (173, 250, 311, 270));
    EXPECT_EQ (panel->getTypeCombo().getBounds(), juce::Rectangle<int> (798, 90, 311, 50));
    EXPECT_EQ (panel->getDeviceCombo().getBounds(), juce::Rectangle<int> (798, 170, 311, 50));
    EXPECT_EQ (panel->getRateCombo().getBounds(), juce::Rectangle<int> (798, 250, 311, 50));
    EXPECT_EQ (panel->getBufferCombo().getBounds(), juce::Rectangle<int> (798, 330, 311, 50));
    EXPECT_EQ (panel->getUpdateButton().getBounds(), juce::Rectangle<int> (1100, 526, 136, 20))
        << "wide enough for the longest status, inside the panel's frame";

    panel->setSize (300, 400);   // narrower than 320: both columns' controls get no width
    EXPECT_EQ (panel->getPathButton().getWidth(), 0);
    EXPECT_EQ (panel->getTypeCombo().getWidth(), 0);
}

TEST_F (HostSettings, StartsWithTheOpenDevicesValuesAndThePath)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    EXPECT_EQ (panel->getTypeCombo().getText(), "Test Audio");
    EXPECT_EQ (panel->getDeviceCombo().getText(), "Speakers");
    EXPECT_EQ (panel->getRateCombo().getText(), "44.1 khz");
    EXPECT_EQ (panel->getBufferCombo().getText(), "512 Samples(11.6 ms)");
    // The three rates the tests choose from: 22.1, 44.1 and 48.0 khz.
    EXPECT_EQ (panel->getRateCombo().getNumItems(), 3);
    EXPECT_EQ (panel->getPathButton().getButtonText(), "/opt/modules");
}

TEST_F (HostSettings, ChoosingTheRateInUseDoesNotDetachTheModule)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    panel->getRateCombo().setSelectedId (itemWithText (panel->getRateCombo(), "44.1 khz"), juce::sendNotificationSync);
    panel->getBufferCombo().setSelectedId (itemWithText (panel->getBufferCombo(), "512 Samples(11.6 ms)"), juce::sendNotificationSync);
    // Lets any notification that is still queued arrive before the log is checked.
    test::pumpMessages (20);
    EXPECT_TRUE (rig.calls.isEmpty()) << rig.calls.joinIntoString (", ");
}

TEST_F (HostSettings, ANewRateReachesTheModuleAsTheDeviceRunsIt)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    panel->getRateCombo().setSelectedId (itemWithText (panel->getRateCombo(), "48.0 khz"), juce::sendNotificationSync);
    // The order is part of the check: the module is detached first, hears the new format while it
    // is detached, and is attached last.
    EXPECT_EQ (rig.calls, (juce::StringArray { "detach", "format 48000 512", "attach" }));
    EXPECT_DOUBLE_EQ (rig.manager.getAudioDeviceSetup().sampleRate, 48000.0);

    // A rate the device refuses: the module gets what the device runs at, not the request.
    rig.calls.clear();
    // The fake device then opens at 44100 instead, and that is the rate the module must be given.
    // A module told 22050 would run at another rate than its device.
    rig.type->refusedRate = 22050.0;
    panel->getRateCombo().setSelectedId (itemWithText (panel->getRateCombo(), "22.1 khz"), juce::sendNotificationSync);
    EXPECT_EQ (rig.calls, (juce::StringArray { "detach", "format 44100 512", "attach" }));

    rig.calls.clear();
    // The item texts depend on the rate: 256 / 44100 is 5.8 ms, but at 48000 the same buffer would
    // read 5.3 ms. The item is therefore found only if the list was filled again for the rate the
    // device fell back to; otherwise itemWithText gives 0 and the log stays empty.
    panel->getBufferCombo().setSelectedId (itemWithText (panel->getBufferCombo(), "256 Samples(5.8 ms)"), juce::sendNotificationSync);
    EXPECT_EQ (rig.calls, (juce::StringArray { "detach", "format 44100 256", "attach" }));
    test::pumpMessages (20);   // the cleared combos' notifications find nothing changed
    EXPECT_EQ (rig.calls.size(), 3);
}

TEST_F (HostSettings, WhileAModuleThatStoppedAnsweringHoldsTheDeviceItIsLeftAlone)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    // Set after the panel is made, so the panel has to ask at the time of each change and not once
    // at the start.
    rig.deviceHeld = true;
    panel->getRateCombo().setSelectedId (itemWithText (panel->getRateCombo(), "48.0 khz"), juce::sendNotificationSync);
    panel->getBufferCombo().setSelectedId (itemWithText (panel->getBufferCombo(), "256 Samples(5.8 ms)"), juce::sendNotificationSync);
    test::pumpMessages (20);
    EXPECT_TRUE (rig.calls.isEmpty()) << rig.calls.joinIntoString (", ");
    // The log alone would not show a device reopened behind the module's back, so the manager's
    // own setup is checked as well.
    EXPECT_DOUBLE_EQ (rig.manager.getAudioDeviceSetup().sampleRate, 44100.0);
    EXPECT_EQ (rig.manager.getAudioDeviceSetup().bufferSize, 512);
}

TEST_F (HostSettings, ADeviceThatDoesNotOpenIsShownUnavailable)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    // "Broken" is offered in the list but fails to open.
    panel->getDeviceCombo().setSelectedId (itemWithText (panel->getDeviceCombo(), "Broken"), juce::sendNotificationSync);
    EXPECT_EQ (panel->getDeviceCombo().getText(), SettingsPanel::unavailableText);
    EXPECT_EQ (panel->getRateCombo().getNumItems(), 3);   // the rates stay

    // The list still works after the failure: choosing a device that opens makes it the current
    // one.
    panel->getDeviceCombo().setSelectedId (itemWithText (panel->getDeviceCombo(), "Headphones"), juce::sendNotificationSync);
    test::pumpMessages (20);
    EXPECT_EQ (rig.manager.getCurrentAudioDevice()->getName(), "Headphones");
}

TEST_F (HostSettings, AnotherDeviceGivesTheModuleTheValuesItRunsAt)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    panel->getRateCombo().setSelectedId (itemWithText (panel->getRateCombo(), "48.0 khz"), juce::sendNotificationSync);
    // Drops the entries of the change to 48000, so that the next comparison sees the device change
    // alone.
    rig.calls.clear();

    // The other device will not run at the rate in use: the module gets the rate it opened at.
    rig.type->refusedRate = 48000.0;
    panel->getDeviceCombo().setSelectedId (itemWithText (panel->getDeviceCombo(), "Headphones"), juce::sendNotificationSync);
    EXPECT_EQ (rig.calls, (juce::StringArray { "detach", "format 44100 512", "attach" }));
    // The rate list follows the device too, from the chosen 48.0 back to 44.1 khz.
    EXPECT_EQ (panel->getRateCombo().getText(), "44.1 khz");

    // A device that does not open: the module is attached again, with no new format.
    rig.calls.clear();
    panel->getDeviceCombo().setSelectedId (itemWithText (panel->getDeviceCombo(), "Broken"), juce::sendNotificationSync);
    // The detach comes before the attempt to open, so the attach has to follow on the failing path
    // as well, or the module would stay detached.
    EXPECT_EQ (rig.calls, (juce::StringArray { "detach", "attach" }));
}

TEST_F (HostSettings, FolderChooserCancelChangesNothingAndAChoiceIsStored)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    test::ScopedDesktopWindow shown (*panel);
    test::click (panel->getPathButton());
    // The click only asks for a folder; nothing is stored until the answer function is called.
    ASSERT_TRUE (rig.pendingChoice != nullptr);
    EXPECT_EQ (rig.calls[0], juce::String ("choose ") + SettingsPanel::folderChooserTitle);

    rig.pendingChoice (juce::File());   // cancelled, or no folder
    EXPECT_EQ (panel->getPathButton().getButtonText(), "/opt/modules");
    // Still just the "choose" entry: a cancel must not store an empty path over the old one.
    EXPECT_EQ (rig.calls.size(), 1);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The same answer function is called a second time, now with a folder.
    rig.pendingChoice (folder);
    EXPECT_EQ (panel->getPathButton().getButtonText(), folder.getFullPathName());
    EXPECT_EQ (rig.calls[1], "path " + folder.getFullPathName());
}

TEST_F (HostSettings, FolderChooserOpensAtTheFirstExistingFolderOfTheList)
{
    // TemporaryFile only picks an unused path, and a folder is made there. It removes the empty
    // folder again when the test ends.
    const juce::TemporaryFile first, second;
    ASSERT_TRUE (first.getFile().createDirectory());
    ASSERT_TRUE (second.getFile().createDirectory());
    const auto a = first.getFile().getFullPathName(), b = second.getFile().getFullPathName();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The setting is a list separated by semicolons, and the first entry that is an existing
    // absolute folder wins. A missing first entry is passed over, quotes around an entry are taken
    // off, and a relative entry is skipped even though its tail names a real folder. Without a
    // usable entry the chooser starts at the home folder.
    const struct { juce::String setting; juce::File start; } cases[] = {
        { "/no/such/folder;" + a + ";" + b, first.getFile() },
        { "\"" + b + "\";" + a, second.getFile() },
        { "relative/" + a + ";" + b, second.getFile() },
        { "/no/such/folder;/nor/this", home },
        { "", home },
    };
    for (const auto& c : cases)
    {
        // Adds the setting to a failure message, since the rows share the same checks.
        SCOPED_TRACE (c.setting);
        SettingsRig rig;
        rig.path = c.setting;
        auto panel = rig.makePanel();
        test::ScopedDesktopWindow shown (*panel);
        test::click (panel->getPathButton());
        ASSERT_TRUE (rig.pendingChoice != nullptr);
        EXPECT_EQ (rig.chooserStart, c.start);
    }
}

TEST_F (HostSettings, UpdateLineShowsTheCheckResult)
{
    struct Case { UpdateStatus status; const char* text; bool link; };
    const Case cases[] = {
        { UpdateStatus::needUpdate, "Need Update", true },
        { UpdateStatus::upToDate, "Already Up to Date", false },
        { UpdateStatus::unavailable, "Update Check Unavailable", false },
    };
    SettingsRig rig;
    auto panel = rig.makePanel();
    // The whole 1250-pixel page on the screen: the update line is near its right edge.
    test::ScopedDesktopWindow shown (*panel, { 0, 0 });
    for (const auto& c : cases)
    {
        rig.calls.clear();
        // Sets the status directly, so each row is independent of the answer the rig's update
        // check gives.
        panel->showUpdateStatus (c.status);
        EXPECT_EQ (panel->getUpdateButton().getButtonText(), c.text);
        auto& button = panel->getUpdateButton();
        // Measures the text with the font the button is drawn with, so a longer status or a larger
        // font that no longer fits fails here.
        EXPECT_LE (button.getLookAndFeel().getTextButtonFont (button, button.getHeight()).getStringWidthFloat (c.text),
                   (float) button.getWidth())
            << c.text << " is drawn whole";
        int clicks = 0;
        // This takes over the button's onClick, and the account page must still open for "Need
        // Update"; the panel therefore cannot rely on onClick for it.
        panel->getUpdateButton().onClick = [&clicks] { ++clicks; };
        test::click (panel->getUpdateButton());
        EXPECT_EQ (clicks, 1);
        // Just the status that needs an update works as a link. The click on the two others is
        // counted but asks the host for nothing.
        EXPECT_EQ (rig.calls.contains ("account"), c.link) << c.text;
    }
    EXPECT_FALSE (test::isSingleColour (test::snapshot (*panel)));
}

TEST_F (HostSettings, ALongPathEndsBeforeTheFolderGlyph)
{
    SettingsRig rig;
    auto panel = rig.makePanel();
    auto& path = panel->getPathButton();
    path.setButtonText ({});
    // The button without text is the reference: what differs from it in the later picture comes
    // from the text alone.
    const auto empty = test::snapshot (path);
    path.setButtonText ("/a/very/long/folder/of/modules/that/runs/on/and/on/past/the/field/vst");
    const auto drawn = test::snapshot (path);
    // The strip of `textRight` pixels at the right edge, where the glyph is; withLeft moves the
    // left side and keeps the right one.
    const auto glyph = path.getLocalBounds().withLeft (path.getWidth() - path.textRight);
    int changed = 0;
    for (int y = 0; y < path.getHeight(); ++y)
        for (int x = glyph.getX(); x < path.getWidth(); ++x)
            changed += test::coloursClose (drawn.getPixelAt (x, y), empty.getPixelAt (x, y), 2) ? 0 : 1;
    EXPECT_EQ (changed, 0) << "nothing of the text over the glyph";
    // Without this check the test would also pass if no text were drawn at all. It counts bright
    // pixels to the left of the strip.
    EXPECT_GT (test::countPixels (drawn, path.getLocalBounds().withWidth (glyph.getX()),
                                  [] (juce::Colour c) { return c.getBrightness() > 0.6f; }), 100)
        << "the text itself is drawn";
}

TEST_F (HostSettings, MidiInputsAreSwitchedByIdentifier)
{
    SettingsRig rig;
    // Switched on before the panel is made: row 2 has to read its state from the source.
    rig.midiEnabled["pads-1"] = true;
    auto panel = rig.makePanel();
    test::ScopedDesktopWindow shown (*panel);
    auto& selector = panel->getMidiSelector();
    EXPECT_EQ (selector.getNumRows(), 3);
    EXPECT_EQ (selector.getTable().getRowHeight(), 30);
    EXPECT_TRUE (selector.isDeviceEnabled (2));

    // getCellComponent takes the column first and then the row, here both 1: the second "Keys"
    // input.
    auto* second = dynamic_cast<MidiDeviceItem*> (selector.getTable().getCellComponent (1, 1));
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->deviceName, "Keys");
    test::mouseDown (*second, { 20.0f, 15.0f });
    // The selector is 311 pixels wide, so x = 500 is well outside the row.
    test::mouseUp (*second, { 500.0f, 15.0f });   // released outside the row: still a click
    test::pumpMessages (20);                      // the switch arrives with the change message
    EXPECT_TRUE (rig.midiEnabled["keys-2"]);
    // The input with the same name stays off, which a switch by name could not ensure.
    EXPECT_FALSE (rig.midiEnabled["keys-1"]);
    EXPECT_TRUE (selector.isDeviceEnabled (1));

    // A recycled row shows the state of the device now in it.
    auto* recycled = selector.refreshComponentForCell (0, 1, false, second);
    ASSERT_EQ (recycled, second);
    EXPECT_FALSE (second->enabled);
    EXPECT_EQ (second->row, 0);
    // Puts the item back to row 1, where the table still shows it.
    selector.refreshComponentForCell (1, 1, false, second);

    // The first panel's source has its own copy of the list, so only the panel made next sees no
    // inputs; it must cope with an empty table.
    rig.midiDevices.clear();
    auto empty = rig.makePanel();
    EXPECT_EQ (empty->getMidiSelector().getNumRows(), 0);
}
