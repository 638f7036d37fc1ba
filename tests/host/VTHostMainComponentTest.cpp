// The host's main component on the offline audio device: modules of the last scan load through
// the probe, play MIDI and are recorded; faulty modules fail cleanly; requests during a load;
// destruction during a load; the device setup and tempo kept across runs; the size rule.

#include "host/PluginInfo.h"
#include "host/SettingsFileGuard.h"
#include "host/VTHostMainComponent.h"

#include "engine/DemoLibraryFixture.h"
#include "platform/UserDocumentsFolder.h"
#include "tests/support/FailingWrites.h"
#include "tests/host/HostCoreTestSupport.h"
#include "tests/host/MinimalProcessor.h"
#include "tests/support/HangLimit.h"
#include "tools/demosupport/DemoLibrary.h"

#include <chrono>
#include <cstring>
#include <dlfcn.h>

namespace test = vgk::test;
using tesselon::VTHostMainComponent;

namespace
{
// One message the host wanted to show, kept for the test to check.
struct Message
{
    juce::String title, text;
};

class HostMainComponentTest : public test::GuiTest
{
protected:
    test::HostTestFolders folders;
    // A member, so the variable is set before a test makes its first host and stays set for later
    // ones.
    test::ScopedEnvironmentVariable offline { "TESSELON_AUDIO_DEVICE", juce::String ("offline") };
    std::vector<Message> messages;

    void SetUp() override
    {
        test::GuiTest::SetUp();
        // Stored before a host exists, because the host scans for modules as it starts.
        folders.storePluginsPath (folders.modules.getFullPathName());
    }

    // Waits for the end of the first scan, since a module that the scan did not list is refused.
    // Modules therefore have to be linked into the folder before this call. Both limits are in
    // milliseconds, and tests with faulty modules pass shorter ones.
    std::unique_ptr<VTHostMainComponent> makeHost (int probeLimit = 15000, int answerLimit = 3000)
    {
        VTHostMainComponent::Options options;
        options.probeProgram = juce::File (VGK_BINARY_DIR "/host/tesselon_probe");
        options.probeTimeLimitMilliseconds = probeLimit;
        options.moduleAnswerLimitMilliseconds = answerLimit;
        auto host = std::make_unique<VTHostMainComponent> (options);
        // Messages go into the list instead of a box that would wait for a user. The callback
        // holds this fixture, which outlives the hosts made in a test body.
        host->showMessage = [this] (const juce::String& title, const juce::String& text) { messages.push_back ({ title, text }); };
        // EXPECT and not ASSERT, because ASSERT leaves the function without a value and would not
        // compile here.
        EXPECT_TRUE (test::pumpUntil ([&] { return ! host->getPluginManager().isScanning(); }, 30000));
        return host;
    }

    juce::String modulePath (const char* fileName) const { return folders.modules.getChildFile (fileName).getFullPathName(); }

    // True means that the load ended, not that it succeeded, so callers look at getModule()
    // afterwards. False means that the request was refused or the time ran out.
    static bool loadAndWait (VTHostMainComponent& host, const juce::String& path, int milliseconds = 30000)
    {
        if (! host.requestModuleLoad (path))
            return false;
        return test::pumpUntil ([&] { return ! host.isLoading(); }, milliseconds);
    }

    /** Records while the note sounds; the peak of the saved WAV. */
    float recordNote (VTHostMainComponent& host, int note, int milliseconds)
    {
        const auto file = folders.home.getChildFile ("take.wav");
        // The chooser answers at once with a fixed file, so no dialog opens and the file can be
        // read right after the recording stops.
        host.chooseRecordingFile = [file] (std::function<void (const juce::File&)> done) { done (file); };
        host.setRecording (true);
        auto& collector = host.getPlayer().getMidiMessageCollector();
        // The collector places messages by time stamps in seconds, taken from this same
        // millisecond counter.
        const auto stamp = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
        // Each turn plays one note for 200 ms and rests for 50 ms, so 1000 ms give four notes.
        // Repeating the note lets an instrument that is still loading its samples catch a later
        // one.
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 250)
        {
            collector.addMessageToQueue (juce::MidiMessage::noteOn (1, note, (juce::uint8) 110).withTimeStamp (stamp()));
            test::pumpMessages (200);
            collector.addMessageToQueue (juce::MidiMessage::noteOff (1, note).withTimeStamp (stamp()));
            test::pumpMessages (50);
        }
        host.setRecording (false);
        EXPECT_TRUE (file.existsAsFile());

        juce::WavAudioFormat wav;
        // The reader owns the released stream, and `true` has it deleted also when the file can't
        // be read as WAV.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return 0.0f;
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_GT (reader->lengthInSamples, 0);
        juce::Range<float> ranges[2];
        reader->readMaxLevels (0, reader->lengthInSamples, ranges, 2);
        // The larger swing of the first channel: a range from -0.4 to 0.3 gives 0.4.
        return std::max (ranges[0].getEnd(), -ranges[0].getStart());
    }
};

/** An empty editor of a given size, for the size rule. */
struct SizedEditor final : juce::AudioProcessorEditor
{
    SizedEditor (juce::AudioProcessor& p, int w, int h) : juce::AudioProcessorEditor (p) { setSize (w, h); }
};
} // namespace

TEST_F (HostMainComponentTest, TheTestSynthLoadsThroughTheProbePlaysMidiAndIsRecorded)
{
    folders.linkAllModules();
    auto host = makeHost();
    EXPECT_EQ (host->getDeviceError(), "");
    EXPECT_EQ (host->getDeviceManager().getCurrentAudioDeviceType(), "Offline");
    // No saved setup: the default device with two outputs.
    EXPECT_EQ (host->getDeviceManager().getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 2);

    int changes = 0;
    // Counts the ends of loads, so that a load reported twice would show.
    host->onModuleChanged = [&] { ++changes; };
    EXPECT_FALSE (host->isPollingForLoad()); // idle: no timer
    ASSERT_TRUE (host->requestModuleLoad (modulePath ("Veltrane TestSynth.so")));
    EXPECT_TRUE (host->isPollingForLoad());
    // Pumped here and not through loadAndWait, so that polling can be checked before, during and
    // after the load.
    ASSERT_TRUE (test::pumpUntil ([&] { return ! host->isLoading(); }, 30000));
    EXPECT_FALSE (host->isPollingForLoad());
    ASSERT_NE (host->getModule(), nullptr) << host->getLastLoadError();
    EXPECT_TRUE (messages.empty());
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (host->getCurrentDescription().name, "TestSynth");
    // The player must run the very object the host reports as its module, and the next line checks
    // that this module takes its time from the same player.
    EXPECT_EQ (host->getPlayer().getCurrentProcessor(), host->getModule());
    EXPECT_EQ (host->getModule()->getPlayHead(), &host->getPlayer());
    EXPECT_EQ (host->getEditorPanel().getEditor(), nullptr); // the test synth has no editor

    EXPECT_GT (recordNote (*host, 69, 1000), 0.05f);
}

TEST_F (HostMainComponentTest, TheInstrumentLoadsWithItsEditorAndSoundsFromTheDemoLibrary)
{
    // Written before the module is loaded, so the instrument finds its library settings when it
    // starts.
    vgk::demo::writeDemoSettings (folders.documents.root.getFullPathName().toStdString(), test::demoLibraryFolder(), 4096, true);
    folders.link (test::builtVgk3Module());
    auto host = makeHost();

    ASSERT_TRUE (loadAndWait (*host, modulePath ("VGK3.so"), 60000));
    ASSERT_NE (host->getModule(), nullptr) << host->getLastLoadError();
    ASSERT_NE (host->getEditorPanel().getEditor(), nullptr);
    EXPECT_EQ (host->getCurrentPage(), 0);
    // The host hands out its children by slot; the cast gives null if the slot holds another kind
    // of panel.
    auto* info = dynamic_cast<tesselon::PluginInfo*> (host->getChild (VTHostMainComponent::Child::productPanel));
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->getTitle(), "Veltrane Guitar K");

    // The library loads on the instrument's own thread: play until it answers.
    EXPECT_GT (recordNote (*host, 57, 6000), 0.01f);
}

TEST_F (HostMainComponentTest, FaultyModulesFailCleanlyAndTheHostGoesOn)
{
    folders.linkAllModules();
    // Five seconds instead of fifteen, since the hanging module uses up the whole probe limit.
    auto host = makeHost (5000);

    const struct { const char* module; const char* reason; } cases[] = {
        { "Veltrane CrashSynth.so", "crashed" },
        { "Veltrane HangSynth.so", "did not open" },
    };
    // One host goes through both failures and then loads a working module below, which shows that
    // a failure leaves nothing behind that blocks the next load.
    for (const auto& c : cases)
    {
        messages.clear();
        // The load ends, so this is true even though no module comes of it.
        ASSERT_TRUE (loadAndWait (*host, modulePath (c.module)));
        EXPECT_EQ (host->getModule(), nullptr);
        ASSERT_EQ (messages.size(), 1u) << c.module;
        EXPECT_EQ (messages[0].title, "Couldn't create plugin");
        EXPECT_TRUE (messages[0].text.contains (modulePath (c.module))) << messages[0].text;
        EXPECT_TRUE (messages[0].text.contains (c.reason)) << messages[0].text;
        EXPECT_FALSE (host->isPollingForLoad()); // a failed load leaves no timer running
    }

    // A module the scan did not list (another maker) is never opened.
    messages.clear();
    // Refused within the call: the message is there without any pumping, and no load begins.
    EXPECT_FALSE (host->requestModuleLoad (modulePath ("Veltrane OtherMakerSynth.so")));
    EXPECT_FALSE (host->isLoading());
    EXPECT_EQ (messages.size(), 1u);

    ASSERT_TRUE (loadAndWait (*host, modulePath ("Veltrane TestSynth.so")));
    EXPECT_NE (host->getModule(), nullptr);
}

TEST_F (HostMainComponentTest, ARequestDuringALoadReplacesTheWaitingOneAndRunsAfterIt)
{
    folders.linkAllModules();
    auto host = makeHost (5000);
    std::vector<juce::String> ended;
    // Writes one entry for each load that ends, in order, so the list also shows which requests
    // never ran.
    host->onModuleChanged = [&] { ended.push_back (host->getModule() != nullptr ? host->getCurrentDescription().name : "failed"); };

    // The probe of this module hangs for up to five seconds, so the next two requests surely
    // arrive during its load.
    ASSERT_TRUE (host->requestModuleLoad (modulePath ("Veltrane HangSynth.so")));
    ASSERT_TRUE (host->requestModuleLoad (modulePath ("Veltrane CrashSynth.so")));  // waits
    ASSERT_TRUE (host->requestModuleLoad (modulePath ("Veltrane TestSynth.so")));   // replaces it
    // Waits for two ends and an idle host. Had the crashing module run as well, there would be
    // another "failed" and a second message.
    ASSERT_TRUE (test::pumpUntil ([&] { return ended.size() == 2 && ! host->isLoading(); }, 30000));
    EXPECT_EQ (ended, (std::vector<juce::String> { "failed", "TestSynth" }));
    EXPECT_EQ (messages.size(), 1u); // the hanging module's failure only
}

TEST_F (HostMainComponentTest, DestructionDuringALoadReturnsPromptly)
{
    folders.linkAllModules();
    auto host = makeHost (600000);   // the hanging module's probe outlasts any hang limit
    ASSERT_TRUE (host->requestModuleLoad (modulePath ("Veltrane HangSynth.so")));
    // Gives the load time to get under way, so the destructor meets a load in progress.
    test::pumpMessages (300);
    ASSERT_TRUE (host->isLoading());
    const auto start = std::chrono::steady_clock::now();
    host.reset();
    EXPECT_LT (test::secondsSince (start), test::hangSeconds) << "the probe is stopped, not waited for";
    // Delivers what was still queued for the host, which must not touch the destroyed object.
    test::pumpMessages (100);
}

TEST_F (HostMainComponentTest, TheDeviceSetupAndTempoAreKeptAcrossRuns)
{
    // Beside the settings store's file, under the Documents folder: never in the home folder.
    const auto settingsFile = VTHostMainComponent::settingsOptions().getDefaultFile();
    EXPECT_EQ (settingsFile, folders.tesselonInfoFile().getSiblingFile ("Tesselon.xml"));
    EXPECT_EQ (tesselon::TesselonApplication::settingsOptions().getDefaultFile(),
               folders.tesselonInfoFile().getSiblingFile ("Veltrane Sound Host.settings"));
    {
        // Each block is one run of the program: the host is destroyed at its end, and the next
        // block starts from what is on disk.
        auto host = makeHost();
        // The saved tempo 0 means that none was stored, while the strip still shows a usable 60.
        EXPECT_EQ (host->getSavedTempo(), 0.0);
        EXPECT_EQ (host->getTempo(), 60.0); // the strip's start value when nothing was saved
        auto setup = host->getDeviceManager().getAudioDeviceSetup();
        setup.sampleRate = 48000.0;
        setup.bufferSize = 256;
        ASSERT_EQ (host->getDeviceManager().setAudioDeviceSetup (setup, true), "");
        host->setTempo (132.5);
        // The value must change neither the strip nor the file: the blocks below still find 132.5.
        host->setTempo (0.5); // outside 1..999: ignored
    }
    {
        juce::PropertiesFile saved (VTHostMainComponent::settingsOptions());
        EXPECT_EQ (saved.getDoubleValue ("BPM"), 132.5);
        // Null when the value is missing or is not XML, hence the check before it is used.
        auto setup = saved.getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_TRUE (setup->hasTagName ("DEVICESETUP"));
    }
    {
        folders.linkAllModules();
        auto host = makeHost();
        EXPECT_EQ (host->getSavedTempo(), 132.5);
        EXPECT_EQ (host->getDeviceManager().getAudioDeviceSetup().sampleRate, 48000.0);
        EXPECT_EQ (host->getDeviceManager().getAudioDeviceSetup().bufferSize, 256);
        ASSERT_TRUE (loadAndWait (*host, modulePath ("Veltrane TestSynth.so")));
        EXPECT_EQ (host->getPlayer().getTempo(), 132.5); // the module's play head follows the strip
        // The room for a recording follows the device's rate: 48000 * 540 seconds is 25,920,000
        // samples, or nine minutes.
        EXPECT_EQ (host->getPlayer().getRecorder().getCapacity(), (int) (48000.0 * 540));
    }

    // A saved state of another kind is not used: the default device opens with two outputs.
    {
        juce::PropertiesFile saved (VTHostMainComponent::settingsOptions());
        // Well-formed XML with another tag than DEVICESETUP and a single output. Were it used, the
        // channel count below would be 1. The properties object writes it to disk when the block
        // ends.
        saved.setValue ("audioSetup", "<OTHER deviceType=\"Offline\" audioOutputChannels=\"1\"/>");
    }
    auto host = makeHost();
    // 44100 and not the 48000 of the earlier run: the replaced state leaves nothing of the old
    // setup.
    EXPECT_EQ (host->getDeviceManager().getAudioDeviceSetup().sampleRate, 44100.0);
    EXPECT_EQ (host->getDeviceManager().getCurrentAudioDevice()->getActiveOutputChannels().countNumberOfSetBits(), 2);
}

TEST_F (HostMainComponentTest, ASettingIsWrittenWhenItChangesAndAFailedWriteIsShown)
{
    const auto stored = []
    {
        // Opens the file anew at each call, so the checks see what is on disk and not what the
        // host holds in memory.
        return tesselon::openGuardedPropertiesFile (VTHostMainComponent::settingsOptions());
    };
    auto host = makeHost();

    // While the host runs: a crash from here on keeps what was changed.
    host->setTempo (97.0);
    auto setup = host->getDeviceManager().getAudioDeviceSetup();
    setup.bufferSize = 256;
    ASSERT_EQ (host->getDeviceManager().setAudioDeviceSetup (setup, true), "");
    // The save follows the change a little later, through the message loop, so the test pumps
    // until the file shows it.
    EXPECT_TRUE (test::pumpUntil ([&] { return stored()->getDoubleValue ("BPM") == 97.0; }));
    EXPECT_TRUE (test::pumpUntil ([&]
    {
        auto xml = stored()->getXmlValue ("audioSetup");
        return xml != nullptr && xml->getIntAttribute ("audioDeviceBufferSize") == 256;
    }));
    EXPECT_FALSE (host->isSettingsSavePending());
    EXPECT_TRUE (messages.empty());

    // A full disk: the old file stays, the failure is shown once, not at every change.
    {
        // No byte may be written while this object lives, so saves fail as on a full disk; the end
        // of the block lifts it.
        test::ScopedWriteBudget fullDisk (0);
        host->setTempo (98.0);
        EXPECT_TRUE (test::pumpUntil ([&] { return ! messages.empty(); }));
        host->setTempo (99.0);
        // Waits until the second save has been tried too. Otherwise a single message would prove
        // nothing about a repeated failure.
        EXPECT_TRUE (test::pumpUntil ([&] { return ! host->isSettingsSavePending(); }));
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "Couldn't save the settings");
        EXPECT_TRUE (messages[0].text.contains (std::strerror (ENOSPC))) << messages[0].text;
        // The failed saves must leave the last good file whole: neither 98 nor 99 has reached it.
        EXPECT_EQ (stored()->getDoubleValue ("BPM"), 97.0);
        EXPECT_FALSE (host->saveSettingsNow());
    }
    // Room again: the unsaved value is written with the next save.
    EXPECT_TRUE (host->saveSettingsNow());
    EXPECT_EQ (stored()->getDoubleValue ("BPM"), 99.0);
    // Failed and successful saves alike must leave no temporary file beside the settings.
    EXPECT_TRUE (test::temporaryFilesIn (VTHostMainComponent::settingsOptions().getDefaultFile().getParentDirectory()).isEmpty());
}

TEST_F (HostMainComponentTest, TheRecordingDialogOpensInDocumentsThenWhereTheLastRecordingWent)
{
    const juce::File documents (vgk::platform::getUserDocumentsFolder());
    ASSERT_TRUE (documents.createDirectory());
    auto host = makeHost();
    EXPECT_EQ (host->getRecordingFolder(), documents);

    // The program's own dialog (the framework's, with no desktop chooser installed here).
    const auto openDialogRoot = [&]
    {
        // Starting and stopping at once is enough to bring up the dialog for the file name.
        host->setRecording (true);
        host->setRecording (false);
        // Stays empty if no file browser is found in the dialog, and the comparison by the caller
        // then fails.
        juce::File root;
        EXPECT_TRUE (test::pumpUntil ([&]
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            // The dialog comes up through the message loop, so it may not be there yet; false asks
            // for another round.
            if (modal == nullptr)
                return false;
            if (auto* browser = test::findDescendant<juce::FileBrowserComponent> (*modal))
                root = browser->getRoot();
            modal->exitModalState (0);   // cancelled: nothing is saved
            return true;
        }));
        // The end of a modal state is delivered as a message, so it is let through before the
        // dialog is opened again.
        test::pumpMessages (50);
        return root;
    };
    EXPECT_EQ (openDialogRoot(), documents);

    const auto takes = folders.home.getChildFile ("Takes");
    ASSERT_TRUE (takes.createDirectory());
    // A successful save is what moves the folder: the cancelled dialog before it left Documents in
    // place.
    ASSERT_TRUE (host->saveRecordingTo (takes.getChildFile ("one.wav")).wasOk());
    EXPECT_EQ (host->getRecordingFolder(), takes);
    EXPECT_EQ (openDialogRoot(), takes);

    // A folder that has gone since: back to Documents.
    ASSERT_TRUE (takes.deleteRecursively());
    EXPECT_EQ (host->getRecordingFolder(), documents);
}

TEST_F (HostMainComponentTest, ADamagedSettingsFileIsPutAsideNotRead)
{
    const auto file = VTHostMainComponent::settingsOptions().getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // The value 90 stands before the part that counts as damage, so a reader that kept what it had
    // read so far would return 90 and not the default 0.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"BPM\" val=\"90\"/><?pi inside?>"));
    auto settings = tesselon::openGuardedPropertiesFile (VTHostMainComponent::settingsOptions());
    EXPECT_EQ (settings->getDoubleValue ("BPM", 0.0), 0.0);
    // The old content is kept under the full name with ".damaged" added, not thrown away.
    EXPECT_TRUE (file.getSiblingFile (file.getFileName() + ".damaged").existsAsFile());

    settings->setValue ("BPM", 90.0);
    // Letting go of the object writes the new value; the file set aside must not keep a new one
    // from being saved.
    settings.reset();
    EXPECT_EQ (tesselon::openGuardedPropertiesFile (VTHostMainComponent::settingsOptions())->getDoubleValue ("BPM"), 90.0);
}

TEST_F (HostMainComponentTest, TheTargetSizeFollowsTheEditorBrowserAndProductPanel)
{
    auto host = makeHost();
    auto browser = std::make_unique<juce::Component>();
    browser->setSize (250, 100);
    // The host takes ownership in the next line, so the test keeps a plain pointer to ask for
    // visibility later.
    auto* browserPointer = browser.get();
    host->setChild (VTHostMainComponent::Child::browser, std::move (browser));
    host->setChild (VTHostMainComponent::Child::productPanel, std::make_unique<juce::Component>());
    host->setChild (VTHostMainComponent::Child::keyboard, std::make_unique<juce::Component>());
    int refits = 0;
    host->onSizeChanged = [&] { ++refits; };

    // Without an editor: the empty panel, and the window does not follow.
    host->updateSize();
    // 1250 + 7 + 250 = 1507 wide and 580 + 62 = 642 high; the 250 is the width the browser was
    // given above.
    EXPECT_EQ (host->getTargetContentSize(), juce::Point<int> (1250 + 7 + 250, 580 + 62));
    EXPECT_EQ (refits, 0);

    test::MinimalProcessor processor;
    auto* editor = new SizedEditor (processor, 800, 600);
    host->getEditorPanel().setEditor (editor, 1.0);

    // The browser adds its own 250 to the target width, and the product panel adds 89 to both
    // heights. With the browser alone the target is 1067 by 670 and the minimum 1110 by 690; the
    // minimum counts 300 for the browser, more than its actual width.
    const struct { bool browser, info; juce::Point<int> target, minimum; } cases[] = {
        { true, false, { 800 + 17 + 250, 600 + 70 }, { 810 + 300, 608 + 82 } },
        { true, true, { 800 + 17 + 250, 600 + 70 + 89 }, { 810 + 300, 608 + 171 } },
        { false, true, { 800 + 17, 600 + 70 + 89 }, { 810 + 6, 608 + 171 } },
        { false, false, { 800 + 17, 600 + 70 }, { 810 + 6, 608 + 82 } },
    };
    for (const auto& c : cases)
    {
        // The calls toggle, so they are made only where the present state differs from the case.
        // From one case to the next just one of the two changes.
        if (browserPointer->isVisible() != c.browser)
            host->toggleBrowser();
        if (host->getChild (VTHostMainComponent::Child::productPanel)->isVisible() != c.info)
            host->toggleInfoAndKeyboard();
        host->updateSize();
        EXPECT_EQ (host->getTargetContentSize(), c.target) << c.browser << c.info;
        EXPECT_EQ (host->getMinimumContentSize(), c.minimum) << c.browser << c.info;
        EXPECT_EQ (host->getChild (VTHostMainComponent::Child::keyboard)->isVisible(), c.info);
    }
    EXPECT_GT (refits, 0);

    // The layout: the page area beside the browser and above the product panel.
    host->toggleBrowser();
    // The last case hid everything, so these two calls show the browser, product panel and
    // keyboard again.
    host->toggleInfoAndKeyboard();
    host->setSize (1400, 900);
    // The page begins at x = 250 + 7 = 257 and is 1400 - 257 - 4 = 1139 wide and 900 - 37 - 95 =
    // 768 high.
    EXPECT_EQ (host->getEditorPanel().getBounds(), juce::Rectangle<int> (257, 38, 1400 - 257 - 4, 900 - 37 - 95));
    EXPECT_EQ (host->getChild (VTHostMainComponent::Child::productPanel)->getBounds(),
               juce::Rectangle<int> (257, 900 - 91, 1400 - 257 - 618, 87));
    // The editor refers to `processor`, which is declared after the host and so destroyed before
    // it. The editor has to go first.
    host->getEditorPanel().clearEditor();
}

TEST_F (HostMainComponentTest, ARecordingNamedWithoutAnExtensionIsSavedAsWavAndAnOwnExtensionIsKept)
{
    auto host = makeHost();
    const auto takes = folders.home.getChildFile ("Takes");
    ASSERT_TRUE (takes.createDirectory());
    int questions = 0;
    bool replace = false;
    // Answers within the call, with whatever `replace` holds at that moment, and counts how often
    // the host asks.
    host->askToReplace = [&] (const juce::File&, std::function<void (bool)> done) { ++questions; done (replace); };

    const auto saveAs = [&] (const juce::String& typed)
    {
        // The callback keeps its own copy of the file, because it stays in the host after saveAs
        // returns.
        host->chooseRecordingFile = [file = takes.getChildFile (typed)] (std::function<void (const juce::File&)> done) { done (file); };
        host->setRecording (true);
        test::pumpMessages (100);
        host->setRecording (false);
    };

    // Only a name without any extension gets ".wav". In "take.2" the ".2" counts as an extension,
    // and the file still holds WAV data.
    const struct { const char* typed; const char* saved; } cases[] = {
        { "first-take", "first-take.wav" },
        { "second take.wav", "second take.wav" },
        { "loud.WAV", "loud.WAV" },
        { "take.2", "take.2" },
    };
    for (const auto& c : cases)
    {
        saveAs (c.typed);
        const auto saved = takes.getChildFile (c.saved);
        EXPECT_TRUE (saved.existsAsFile()) << c.typed;
        // Without a file there is no stream to read, so the case ends here and the remaining names
        // are still tried.
        if (! saved.existsAsFile())
            continue;
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (saved.createInputStream().release(), true));
        EXPECT_NE (reader, nullptr) << c.typed;
    }
    EXPECT_FALSE (takes.getChildFile ("first-take").exists());
    // None of the four files existed before, so there was nothing to ask about.
    EXPECT_EQ (questions, 0);

    // "first-take" again: the dialog asked about "first-take", not about the take saved as
    // "first-take.wav", so that one is replaced only when the user says so.
    const auto first = takes.getChildFile ("first-take.wav");
    // Plain text in place of a take, so that an overwritten file is easy to tell from a kept one.
    ASSERT_TRUE (first.replaceWithText ("the earlier take"));
    saveAs ("first-take");
    EXPECT_EQ (questions, 1);
    EXPECT_EQ (first.loadFileAsString(), "the earlier take");
    replace = true;
    saveAs ("first-take");
    EXPECT_EQ (questions, 2);
    EXPECT_NE (first.loadFileAsString(), "the earlier take");
}

TEST_F (HostMainComponentTest, AModuleThatStopsAnsweringWhilePlayingIsAbandonedAndTheHostGoesOn)
{
    // It passes its trial opening, plays a few blocks, then never returns from its callback.
    const auto stalling = folders.linkFixture ("Veltrane StallSynth.so");
    folders.linkFixture ("Veltrane TestSynth.so");
    // The answer limit is cut to one second, because this test waits through it.
    auto host = makeHost (15000, 1000);
    ASSERT_TRUE (loadAndWait (*host, stalling.getFullPathName()));
    ASSERT_NE (host->getModule(), nullptr) << host->getLastLoadError();

    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the counter read below
    // belongs to the copy the host is playing. The handle also keeps the library in memory until
    // dlclose.
    void* handle = dlopen (stalling.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE (handle, nullptr);
    const auto blocksPlayed = reinterpret_cast<int (*)()> (dlsym (handle, "testsynthBlocksPlayed"));
    ASSERT_NE (blocksPlayed, nullptr);
    ASSERT_TRUE (test::pumpUntil ([&] { return blocksPlayed() > 8; }));   // inside its stalled block now
    const auto recording = folders.home.getChildFile ("kept.wav");
    host->chooseRecordingFile = [recording] (std::function<void (const juce::File&)> done) { done (recording); };
    // Started while the module is already stuck, so the save further down shows that a recording
    // can still be ended and written in that state.
    host->setRecording (true);

    // Loading another module lets go of it: the wait ends, the host says what happened and
    // abandons the module (kept, never deleted) instead of waiting for ever.
    messages.clear();
    // The request itself is accepted. The load then ends without a module, because the old one
    // can't be let go within the limit.
    EXPECT_TRUE (host->requestModuleLoad (modulePath ("Veltrane TestSynth.so")));
    EXPECT_TRUE (test::pumpUntil ([&] { return ! host->isLoading(); }));
    // ASSERT, since front() on an empty list is undefined.
    ASSERT_FALSE (messages.empty());
    EXPECT_EQ (messages.front().title, "Module stopped answering");
    EXPECT_TRUE (messages.front().text.contains ("StallSynth")) << messages.front().text;
    EXPECT_EQ (host->getModule(), nullptr);
    EXPECT_TRUE (host->isAudioDeviceHeld());
    // The description is cleared together with the module, so the host does not go on naming one
    // it no longer uses.
    EXPECT_TRUE (host->getCurrentDescription().fileOrIdentifier.isEmpty());

    // The device stays with it, so a load is refused with the reason rather than waiting on it;
    // the recording made so far is still saved.
    messages.clear();
    // The same module as before, so the refusal comes from the held device and not from the scan's
    // list.
    EXPECT_FALSE (host->requestModuleLoad (modulePath ("Veltrane TestSynth.so")));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_TRUE (messages[0].text.contains ("still held by")) << messages[0].text;
    host->setRecording (false);
    EXPECT_TRUE (recording.existsAsFile());
    // There is no longer a module that could be given back, and the call says so without waiting.
    EXPECT_FALSE (host->detachModule());

    // Closing the window does not wait for it either.
    host.reset();
    // Given back after the host is gone, so the library stays loaded through the host's whole
    // destruction.
    dlclose (handle);
}
