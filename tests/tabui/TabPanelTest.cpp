// The Tab page in the instrument's editor over a real processor: its layout and art, the
// enabled states without a song, with drum tracks and while the tab plays, the transport
// buttons, the option toggles, loading and reloading through the file chooser, the track
// list, and the conversions to a strum pattern and to a riff. Real clicks; the processor's
// blocks pump the commands the page posts.

#include "tests/tab/TabTestSupport.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "presetui/PresetWindowSupport.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "processor/Vgk2AudioProcessor.h"
#include "riff/RiffEditModel.h"
#include "tabui/VTTabPanelV1.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "tools/snapshot/subjects/TabSongBuilder.h"

#include "tests/support/OwnedEditor.h"
#include "tests/support/UniqueTempFolder.h"
#include "tests/presets/PresetWindowTestSupport.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

#include <thread>

using namespace vgk::test;

namespace
{
using B = vgk::tabsong::TabSongBuilder;
using Panel = VTTabPanelV1;

class TabPage : public GuiTest
{
protected:
    void TearDown() override
    {
        vgk::presetui::chooserLauncher() = {};
        while (answerAlert (false)) {}
        window.reset();
        editor.reset();
        folder.deleteRecursively();
        GuiTest::TearDown();
    }

    Panel& open()
    {
        list.editorPageName = "tab";
        editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        // At the screen's corner: the page's control row lies 604 pixels down the editor.
        window = std::make_unique<ScopedDesktopWindow> (*editor, juce::Point<int> (0, 0));
        pumpMessages (20);
        return *editor->getTabPage();
    }

    /** Audio blocks: the controller's pump runs after each, so posted commands take effect. */
    void blocks (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            buffer.clear();
            midi.clear();
            p->processBlock (buffer, midi);
        }
    }

    /** Lets the update flags and the controls' refresh poll reach the page. */
    void settle() { pumpMessages (80); }

    /** After a song was installed: waits until the page has taken it (update flag 10, the
        track list's refresh), however slowly the message thread runs. */
    void waitForSong (Panel& page)
    {
        EXPECT_TRUE (pumpUntil ([&] { return page.getButton (Panel::playToggle)->isEnabled()
                                             && page.getTrackList()->getNumItems() > 0; }, 10000));
        settle();
    }

    void install (B& song) { ASSERT_TRUE (player.installSong (song.finishAsLoad())); }

    /** Four measures of quarter notes, markers on the second and the fourth. */
    void installFourMeasures()
    {
        B song (120, "Four");
        song.addTrack();
        for (int m = 0; m < 4; ++m)
        {
            auto& h = song.addMeasure();
            if (m == 1 || m == 3)
                h.markerName = "tPart" + juce::String (m);
            for (int k = 0; k < 4; ++k)
                song.addBeat (4, { B::note (1 + k, 3 + k) });
        }
        install (song);
    }

    juce::File write (const char* name, const std::vector<std::uint8_t>& bytes)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }

    juce::Button& button (Panel& page, Panel::Control c) { return *page.getButton (c); }

    /** Answers the open alert and waits until it has left the modal stack (on a loaded
        machine that can take longer than the answer helper waits), so the next click reaches
        the page. */
    static void answerAndSettle (bool ok)
    {
        EXPECT_TRUE (answerAlert (ok));
        EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 10000));
    }

    /** The first press after an alert closed: on a loaded display server the injected click
        can arrive before the window has the pointer back, so the button's own click is used. */
    static void pressAfterAlert (juce::Button& b, const std::function<bool()>& done)
    {
        b.triggerClick();
        EXPECT_TRUE (pumpUntil (done, 10000));
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    VTTabPlayer& player = p->getTabPlayer();
    vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
    juce::AudioBuffer<float> buffer { 2, 512 };
    juce::MidiBuffer midi;
    vgk::test::UniqueTempFolder scratch { "vgk-tab-page" };
    juce::File folder = scratch.getFile();
};
} // namespace

TEST_F (TabPage, LaysOutTheViewerAndOneRowOfControlsOverItsArt)
{
    auto& page = open();
    EXPECT_EQ (editor->getCurrentPage(), &page);
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (0, 330, 1280, 310));
    EXPECT_EQ (page.getViewer()->getBounds(), juce::Rectangle<int> (42, 40, 1188, 183));

    struct Place { Panel::Control control; int x; const char* tooltip; };
    const Place places[] = {
        { Panel::exportButton, 20, "TabExport" },        { Panel::loadButton, 512, "TabLoad" },
        { Panel::reloadButton, 548, "TabReload" },       { Panel::firstBarButton, 584, "Tab1stBar" },
        { Panel::previousMarkerButton, 620, "TabPrevMarker" }, { Panel::playToggle, 656, "TabPlayToggle" },
        { Panel::nextMarkerButton, 692, "TabNextMarker" }, { Panel::lastBarButton, 728, "TabLastBar" },
        { Panel::loopToggle, 764, "TabLoop" },           { Panel::hostSyncToggle, 800, "TabSyncHostPlayback" },
        { Panel::syncToggle, 836, "TabSync" },           { Panel::toRiffButton, 872, "TabConvert2Riff" },
        { Panel::toStrumButton, 908, "TabConvert2Strum" }, { Panel::strumTimeFixedToggle, 1158, "TabStrumTimeFixed" },
    };
    for (const auto& place : places)
    {
        EXPECT_EQ (button (page, place.control).getBounds(), juce::Rectangle<int> (place.x, 274, 26, 26)) << place.tooltip;
        EXPECT_EQ (button (page, place.control).getTooltip(), juce::translate (place.tooltip)) << place.tooltip;
    }
    EXPECT_EQ (page.getSwingSlider()->getBounds(), juce::Rectangle<int> (195, 274, 60, 26));
    EXPECT_EQ (page.getHumaniseSlider()->getBounds(), juce::Rectangle<int> (292, 274, 60, 26));
    EXPECT_EQ (page.getTrackList()->getBounds(), juce::Rectangle<int> (362, 274, 120, 26));
    EXPECT_EQ (page.getVelocityProportionSlider()->getBounds(), juce::Rectangle<int> (991, 274, 60, 26));
    EXPECT_EQ (page.getStrumTimeSlider()->getBounds(), juce::Rectangle<int> (1088, 274, 60, 26));
    EXPECT_EQ (page.getSwingSlider()->getParameterIndex(), 43);
    EXPECT_EQ (page.getStrumTimeSlider()->getParameterIndex(), 44);

    // The art: graphite around the paper the notation is printed on, lit buttons only when on.
    const auto image = snapshot (page);
    const auto paper = pixelAt (image, 600, 120);
    EXPECT_GT (paper.getBrightness(), 0.8f);
    EXPECT_LT (pixelAt (image, 3, 150).getBrightness(), 0.25f);
    EXPECT_LT (pixelAt (image, 1200, 287).getBrightness(), 0.35f);

    // The strum menu offers the eight pattern slots.
    auto menu = page.getStrumMenuButton()->createItemMenu();
    EXPECT_EQ (menu.getNumItems(), 8);
    EXPECT_EQ (page.getPatternEntryTexts()[0], "Pattern 1");
    EXPECT_EQ (page.getPatternEntryTexts()[7], "Pattern 8");
}

TEST_F (TabPage, WithoutASongOnlyLoadingAndTheOptionsWork)
{
    auto& page = open();
    EXPECT_FALSE (button (page, Panel::playToggle).isEnabled());
    EXPECT_FALSE (button (page, Panel::toRiffButton).isEnabled());
    EXPECT_FALSE (button (page, Panel::toStrumButton).isEnabled());
    EXPECT_FALSE (page.getTrackList()->isEnabled());
    EXPECT_EQ (page.getTrackList()->getNumItems(), 0);
    EXPECT_TRUE (button (page, Panel::loadButton).isEnabled());
    EXPECT_TRUE (button (page, Panel::reloadButton).isEnabled());

    // Transport commands need a song: nothing reaches the player.
    click (button (page, Panel::lastBarButton));
    blocks (2);
    EXPECT_FALSE (player.hasSong());
    EXPECT_FLOAT_EQ (list.getParameterValue (318), 0.0f);
}

TEST_F (TabPage, DrumTracksAreListedDisabledAndTheFirstGuitarTrackIsChosen)
{
    auto& page = open();
    B song (100, "Band");
    song.addTrack ("Drums").isPercussion = true;
    song.addTrack ("Guitar");
    song.addTrack ("More Drums").isPercussion = true;
    song.addMeasure();
    for (int t = 0; t < 3; ++t)
        song.addBeat (4, { B::note (1, 2) }, t);
    install (song);
    waitForSong (page);   // update flag 10: the page refreshes after the load

    auto* box = page.getTrackList();
    EXPECT_EQ (box->getNumItems(), 3);
    EXPECT_EQ (box->getText(), "Track 2");
    EXPECT_FALSE (box->isItemEnabled (1));
    EXPECT_TRUE (box->isItemEnabled (2));
    EXPECT_FALSE (box->isItemEnabled (3));
    EXPECT_TRUE (box->isEnabled());
    EXPECT_TRUE (button (page, Panel::playToggle).isEnabled());
    EXPECT_TRUE (button (page, Panel::toRiffButton).isEnabled());
    EXPECT_TRUE (button (page, Panel::toStrumButton).isEnabled());
    EXPECT_EQ (page.getViewer()->getTitleLabel().getText(), "Band");
    EXPECT_EQ (page.getViewer()->getTab()->getShownTrack(), player.getTrack());
}

TEST_F (TabPage, ChoosingATrackInTheListPlaysAndShowsIt)
{
    auto& page = open();
    B song (100, "Two");
    song.addTrack ("Lead");
    song.addTrack ("Rhythm");
    song.addMeasure();
    song.addBeat (4, { B::note (1, 5) }, 0);
    song.addBeat (4, { B::note (6, 3) }, 1);
    install (song);
    waitForSong (page);

    auto* box = page.getTrackList();
    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (list.getParameterValue (320), 1.0f);
    EXPECT_EQ (player.getTrackIndex(), 1);
    EXPECT_EQ (box->getText(), "Track 2");
    EXPECT_EQ (page.getViewer()->getTab()->getShownTrack(), &player.getSong()->tracks[1]);

    // The parameter changed elsewhere (automation): the list follows.
    p->setParameterFromSource (320, 0.0f, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return box->getText() == "Track 1"; }, 10000));
    EXPECT_EQ (box->getText(), "Track 1");
    EXPECT_EQ (page.getViewer()->getTab()->getShownTrack(), &player.getSong()->tracks[0]);
}

TEST_F (TabPage, TransportButtonsMoveThePlayerThroughTheControllersQueue)
{
    auto& page = open();
    installFourMeasures();
    waitForSong (page);
    struct Step { Panel::Control control; int measure; };
    const Step steps[] = { { Panel::lastBarButton, 3 },  { Panel::firstBarButton, 0 },    { Panel::nextMarkerButton, 1 },
                           { Panel::nextMarkerButton, 3 }, { Panel::previousMarkerButton, 1 }, { Panel::previousMarkerButton, 1 } };
    for (const auto& step : steps)
    {
        click (button (page, step.control));
        blocks (1);
        EXPECT_EQ (player.getPlayState().measureIndex, step.measure) << step.control;
    }
}

TEST_F (TabPage, WhileTheTabPlaysLoadingTheTrackListAndStrumConversionWait)
{
    auto& page = open();
    installFourMeasures();
    waitForSong (page);

    auto& play = button (page, Panel::playToggle);
    click (play);
    EXPECT_TRUE (play.getToggleState());
    blocks (4);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_FLOAT_EQ (list.getParameterValue (318), 1.0f);
    settle();
    for (auto c : { Panel::loadButton, Panel::reloadButton, Panel::toStrumButton })
        EXPECT_FALSE (button (page, c).isEnabled()) << c;
    EXPECT_FALSE (page.getTrackList()->isEnabled());
    EXPECT_TRUE (button (page, Panel::toRiffButton).isEnabled());
    EXPECT_FALSE (page.getViewer()->isInterestedInFileDrag ({ "/songs/a.gp5" }));

    click (play);
    blocks (2);
    EXPECT_FALSE (player.isPlaying());
    settle();
    for (auto c : { Panel::loadButton, Panel::reloadButton, Panel::toStrumButton })
        EXPECT_TRUE (button (page, c).isEnabled()) << c;
    EXPECT_TRUE (page.getTrackList()->isEnabled());

    // The song ends by itself (loop off): the player switches 318 off and the page follows.
    p->setParameterFromSource (40, 0.0f, nullptr);
    click (play);
    blocks (2);
    ASSERT_TRUE (player.isPlaying());
    settle();
    ASSERT_FALSE (button (page, Panel::loadButton).isEnabled());
    const int songBlocks = (int) (4 * 2.0 * 48000.0 / 512.0) + 40;
    blocks (songBlocks);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_TRUE (pumpUntil ([&] { return button (page, Panel::loadButton).isEnabled(); }));
    EXPECT_FALSE (play.getToggleState());
}

TEST_F (TabPage, OptionTogglesSetTheirParametersAndGateTheirPartners)
{
    auto& page = open();
    struct Case { Panel::Control toggle; int parameter; };
    // The tempo sync first: host playback on disables it.
    const Case cases[] = { { Panel::loopToggle, 40 }, { Panel::syncToggle, 39 }, { Panel::hostSyncToggle, 319 },
                           { Panel::strumTimeFixedToggle, 45 } };
    for (const auto& c : cases)
    {
        auto& toggle = button (page, c.toggle);
        const bool before = toggle.getToggleState();
        click (toggle);
        EXPECT_EQ (toggle.getToggleState(), ! before) << c.parameter;
        EXPECT_FLOAT_EQ (list.getParameterValue (c.parameter), before ? 0.0f : 1.0f) << c.parameter;
    }
    // Host playback on: the tempo sync is the host's; fixed strum time: the proportion is unused.
    EXPECT_EQ (button (page, Panel::syncToggle).isEnabled(), ! button (page, Panel::hostSyncToggle).getToggleState());
    EXPECT_EQ (page.getStrumTimeSlider()->isEnabled(), ! button (page, Panel::strumTimeFixedToggle).getToggleState());
    click (button (page, Panel::hostSyncToggle));
    click (button (page, Panel::strumTimeFixedToggle));
    EXPECT_EQ (button (page, Panel::syncToggle).isEnabled(), ! button (page, Panel::hostSyncToggle).getToggleState());
    EXPECT_EQ (page.getStrumTimeSlider()->isEnabled(), ! button (page, Panel::strumTimeFixedToggle).getToggleState());

    // Automation of 319 from elsewhere reaches the gate too.
    p->setParameterFromSource (319, 1.0f, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return button (page, Panel::hostSyncToggle).getToggleState(); }, 10000));
    EXPECT_TRUE (button (page, Panel::hostSyncToggle).getToggleState());
    EXPECT_FALSE (button (page, Panel::syncToggle).isEnabled());

    // A slider drag sets its parameter to the slider's value.
    auto* swing = page.getSwingSlider();
    drag (*swing, { 30.0f, 13.0f }, { 30.0f, -37.0f });
    EXPECT_GT (list.getParameterValue (43), 0.0f);
    EXPECT_FLOAT_EQ (list.getParameterValue (43), (float) swing->getValue());
}

TEST_F (TabPage, TheLoadTabChooserWearsTheWhiteLookOfTheOtherDialogs)
{
    auto& page = open();
    click (button (page, Panel::loadButton));
    auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (box, nullptr) << "the framework's chooser, on every system";
    EXPECT_EQ (&box->getLookAndFeel(), &VTLookAndFeelWhite::getInstance());
    pumpMessages (50);

    // Its panel white, its title in the dialogs' text colour.
    const auto image = snapshot (*box, 1.0f);
    saveForInspection (image, "load-tab-chooser");
    EXPECT_TRUE (pixelNear (image, 4, image.getHeight() / 2, juce::Colours::white, 4));
    EXPECT_EQ (box->findColour (juce::FileChooserDialogBox::titleTextColourId), juce::Colour (0xff3c3c3c));

    box->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_FALSE (player.hasSong()) << "cancelled: nothing loaded";
}

TEST_F (TabPage, LoadsAndReloadsThroughTheChooserAndWarnsOnFailure)
{
    auto& page = open();
    const auto bytes = gpfix::writeGpFile (gpfix::makeDemoSong (gpfix::GpVersion::gp5_00));
    const auto good = write ("demo.gp5", bytes);
    const auto damaged = write ("damaged.gp5", std::vector<std::uint8_t> (bytes.begin(), bytes.begin() + 40));

    juce::String answer;
    std::vector<vgk::presetui::ChooserRequest> requests;
    vgk::presetui::chooserLauncher() = [&] (const vgk::presetui::ChooserRequest& r, vgk::presetui::ChooserResult done)
    {
        requests.push_back (r);
        done (answer);
    };

    // Cancelled: nothing happens.
    const auto pathBefore = list.tabFilePath;
    click (button (page, Panel::loadButton));
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Load Tab");
    EXPECT_EQ (requests[0].wildcard, "*.gp3;*.gp4;*.gp5;*.gpx;*.gp");
    EXPECT_FALSE (player.hasSong());
    EXPECT_EQ (openAlert(), nullptr);

    // A damaged file: the translated warning, nothing else changes.
    answer = damaged.getFullPathName();
    click (button (page, Panel::loadButton));
    ASSERT_TRUE (pumpUntil ([] { return openAlert() != nullptr; }));
    EXPECT_EQ (openAlert()->getMessageText(), juce::translate ("Failed2OpenTab"));
    answerAndSettle (true);
    EXPECT_FALSE (player.hasSong());
    EXPECT_EQ (list.tabFilePath, pathBefore);

    // A good file: loaded, shown, remembered as the tab path and its folder as the next start.
    answer = good.getFullPathName();
    pressAfterAlert (button (page, Panel::loadButton), [&] { return player.hasSong(); });
    ASSERT_TRUE (player.hasSong());
    EXPECT_EQ (page.getViewer()->getTitleLabel().getText(), tabPlainText (player.getSong()->title));
    EXPECT_EQ (list.tabFilePath, good.getFullPathName());
    EXPECT_TRUE (button (page, Panel::playToggle).isEnabled());
    EXPECT_EQ (Panel::loadFolder(), folder.getFullPathName());
    click (button (page, Panel::loadButton));
    ASSERT_EQ (requests.size(), 4u);
    EXPECT_EQ (requests[3].start, folder);

    // Reload: the same file again keeps the song's place; a file gone bad keeps the old song.
    const auto* loaded = player.getSong();
    click (button (page, Panel::reloadButton));
    EXPECT_NE (player.getSong(), loaded);
    EXPECT_EQ (openAlert(), nullptr);
    const auto* reloaded = player.getSong();
    good.replaceWithData (bytes.data(), 40);
    click (button (page, Panel::reloadButton));
    ASSERT_TRUE (pumpUntil ([] { return openAlert() != nullptr; }));
    EXPECT_EQ (openAlert()->getMessageText(), "Please convert tab to an alternative format and try again.");
    answerAndSettle (true);
    EXPECT_EQ (player.getSong(), reloaded);
}

TEST_F (TabPage, TheStoredFolderIsUsedUnlessTheSettingIsMissing)
{
    const auto& info = LocalAppInfo::getInstance();
    // No key yet: the default tab folder.
    EXPECT_EQ (Panel::loadFolder(), info.getTabFolder());
    folder.createDirectory();
    VTPropertyV3::setValue ("info", info.getProductCode(), "TabPath", folder.getFullPathName());
    EXPECT_EQ (Panel::loadFolder(), folder.getFullPathName());

    // No settings file at all: the store's answer names no folder either.
    const auto settings = VTPropertyV3::getSettingsFile ("info", info.getProductCode());
    ASSERT_TRUE (settings.deleteFile());
    EXPECT_EQ (VTPropertyV3::getValue ("info", info.getProductCode(), "TabPath").toString(), VTPropertyV3::fileNotFound);
    EXPECT_EQ (Panel::loadFolder(), info.getTabFolder());
}

TEST_F (TabPage, ConvertsTheCurrentMeasureIntoTheChosenPatternSlot)
{
    auto& page = open();
    B song (120, "Strums");
    song.addTrack();
    song.addMeasure();
    for (int k = 0; k < 4; ++k)
        song.addBeat (4, B::chord ({ 0, 1, 0, 2, 3, -1 })).effects.strokeDirection = k % 2 == 0 ? 2 : 1;
    install (song);
    waitForSong (page);

    page.getStrumMenuButton()->onSelection (3);
    const auto& slot = list.strumPatternSlots[2];
    ASSERT_EQ (slot.notes.size(), 4u);
    EXPECT_EQ (slot.notes[0].beginStep, 0);
    EXPECT_EQ (slot.notes[1].beginStep, 4);
    EXPECT_FLOAT_EQ (list.getParameterValue (313), 2.0f);
    EXPECT_EQ (p->getSequencer().getSelectedPattern(), 2);

    page.getStrumMenuButton()->onSelection (0);   // the menu dismissed
    EXPECT_FLOAT_EQ (list.getParameterValue (313), 2.0f);
}

TEST_F (TabPage, ConvertsTheTrackIntoARiffAskingFirstWhenTheRiffHasUnsavedEdits)
{
    auto& page = open();
    installFourMeasures();
    waitForSong (page);
    auto& riffer = p->getRiffer();
    auto& history = riffer.getEditModel();
    const int before = history.getNumTransactions();

    click (button (page, Panel::toRiffButton));
    EXPECT_GT (page.getConvertedMidiFile().getNumTracks(), 0);
    EXPECT_EQ (editor->getCurrentPage(), (juce::Component*) editor->getRiffPage());
    EXPECT_EQ (history.getNumTransactions(), before + 1);
    EXPECT_EQ (history.getTransactionName (history.getNumTransactions() - 1), "Import Midi");

    // Back on the Tab page with unsaved riff edits: Cancel keeps the riff, OK converts.
    click (*editor->getMenuButton (Vgk2AudioProcessorEditor::tabButton));
    ASSERT_EQ (editor->getCurrentPage(), &page);
    riffer.getRiff().setClean (false, false);
    const int after = history.getNumTransactions();
    click (button (page, Panel::toRiffButton));
    ASSERT_TRUE (pumpUntil ([] { return openAlert() != nullptr; }));
    EXPECT_EQ (openAlert()->getMessageText(), juce::translate ("RiffUnsavedWarning"));
    answerAndSettle (false);
    EXPECT_EQ (history.getNumTransactions(), after);

    pressAfterAlert (*editor->getMenuButton (Vgk2AudioProcessorEditor::tabButton),
                     [&] { return editor->getCurrentPage() == &page; });
    click (button (page, Panel::toRiffButton));
    ASSERT_TRUE (pumpUntil ([] { return openAlert() != nullptr; }));
    answerAndSettle (true);
    EXPECT_EQ (history.getNumTransactions(), after + 1);
}

TEST_F (TabPage, OpenedAndClosedManyTimesWhileTheTabPlays)
{
    // The sanitizer builds run this: the page reads the player's place while the audio thread
    // moves it, and pages come and go while update flags 9 are raised.
    B song (180, "Loop");
    song.addTrack();
    for (int m = 0; m < 8; ++m)
    {
        song.addMeasure();
        for (int k = 0; k < 4; ++k)
        {
            song.addBeat (8, { B::note (1 + k, k) });
            song.addBeat (8, { B::note (6 - k, k + 2) });
        }
    }
    install (song);
    p->setParameterFromSource (40, 1.0f, nullptr);
    p->setParameterFromSource (318, 1.0f, nullptr);

    std::atomic<bool> stop { false };
    std::atomic<int> played { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> audioBuffer (2, 512);
        juce::MidiBuffer audioMidi;
        while (! stop.load())
        {
            audioBuffer.clear();
            p->processBlock (audioBuffer, audioMidi);
            ++played;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int k = 0; k < 12; ++k)
    {
        auto& page = open();
        pumpMessages (40);
        const auto image = snapshot (page);
        EXPECT_EQ (image.getWidth(), 1280);
        window.reset();
        editor.reset();
        pumpMessages (5);
    }
    stop = true;
    audio.join();
    EXPECT_GT (played.load(), 12);
    EXPECT_TRUE (player.isPlaying());
}
