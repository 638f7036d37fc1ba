// The strummer page over a real processor playing the demo library, with real mouse events:
// the strum section's pair swap and gestures, the chord slots and chord map (hand-made
// shapes stored without a rebuild, played, saved and loaded), detect mode, and the
// sequencer section's play, sync, information lines and pattern edits.

#include "editor/VGStrumPanelV2.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "control/VTSequencer.h"
#include "control/VTStrummer.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/support/OwnedEditor.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HangLimit.h"
#include "tests/support/UniqueTempFolder.h"
#include "presets/PresetTables.h"
#include "presets/VTPresetManager.h"
#include "widgets/ImageLoading.h"
#include "resources/VGKResources.h"

#include <thread>

using namespace vgk::test;

namespace
{
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    int begins = 0, ends = 0;
};

class StrumPage : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        list.editorPageName = "strum";
        editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<ScopedDesktopWindow> (*editor);
        page = editor->getStrumPage();
        ASSERT_NE (page, nullptr);
        ASSERT_TRUE (page->isVisible());
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
        GuiTest::TearDown();
    }

    void runBlocks()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < 2; ++b)   // queued records reach the audio side after a block
            p->processBlock (buffer, midi);
        p->getController().deliverPendingUpdates();
    }

    void waitForControls() { pumpMessages (120); }

    /** Moves the editor so that a point of the page lies at the top-left corner of this
        process's part of the screen: the section tested is then on the screen, inside that
        part (the whole editor is wider than a part). */
    void focusOn (juce::Point<int> pagePoint)
    {
        editor->setTopLeftPosition (screenSlot() - pagePoint - page->getPosition());
        pumpMessages (30);
    }

    std::array<int, 6> shownFrets() const
    {
        std::array<int, 6> f {};
        for (int s = 0; s < 6; ++s)
            f[(size_t) s] = page->getChordMap()->getChord().frets[(size_t) s];
        return f;
    }

    /** Clicks the chord map at string s, fret f (page chord map coordinates). */
    void clickMap (int string, int fret)
    {
        const float x = fret == 0 ? 10.0f : 20.0f * fret + 12.0f;
        click (*page->getChordMap(), { x, 12.0f * (5 - string) + 13.0f });
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
    VGStrumPanelV2* page = nullptr;
};
} // namespace

TEST_F (StrumPage, LayoutAndTheReleasePairSwap)
{
    focusOn ({ 40, 10 });
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 330, 1280, 310));
    EXPECT_EQ (page->getKnob (19)->getBounds(), juce::Rectangle<int> (55, 62, 54, 58));
    EXPECT_EQ (page->getValueSlider (26)->getBounds(), juce::Rectangle<int> (249, 224, 50, 18));
    EXPECT_EQ (page->getSelectButton (13)->getBounds(), juce::Rectangle<int> (481, 117, 20, 20));
    EXPECT_EQ (page->getPositionButton (5)->getBounds(), juce::Rectangle<int> (590, 163, 40, 20));
    EXPECT_EQ (page->getPatternButton (5)->getBounds(), juce::Rectangle<int> (1147, 87, 26, 26));
    EXPECT_EQ (page->getNoteIcon (13)->getBounds(), juce::Rectangle<int> (650, 237, 15, 15));
    EXPECT_EQ (page->getGrid()->getBounds(), juce::Rectangle<int> (668, 29, 288, 224));
    EXPECT_EQ (page->getValueSlider (21)->getTextValueSuffix(), "s");

    // Off: body resonance shows; on: mute depth, in the same place.
    EXPECT_TRUE (page->getKnob (21)->isVisible());
    EXPECT_FALSE (page->getKnob (22)->isVisible());
    click (*page->getAdsrSwitch());
    EXPECT_EQ (list.getParameterValue (20), 1.0f);
    EXPECT_FALSE (page->getKnob (21)->isVisible());
    EXPECT_TRUE (page->getKnob (22)->isVisible());
    EXPECT_EQ (page->getKnob (22)->getBounds(), page->getKnob (21)->getBounds());

    // Host automation swaps them back through the switch's change message.
    p->setParameterNotifying (20, 0.0f, true);
    EXPECT_TRUE (pumpUntil ([this] { return page->getKnob (21)->isVisible(); }));
    EXPECT_FALSE (page->getValueSlider (22)->isVisible());
}

TEST_F (StrumPage, KnobsMakeOneGestureTheSequencerValuesNone)
{
    focusOn ({ 40, 10 });
    GestureCounter gestures;
    p->juce::AudioProcessor::addListener (&gestures);
    auto& knob = *page->getKnob (19);
    drag (knob, knob.getLocalBounds().getCentre().toFloat(), knob.getLocalBounds().getCentre().toFloat().translated (0, -20));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_NE (list.getParameterValue (19), 29.0f);

    for (auto* slider : { page->getDefaultVelocitySlider(), page->getTempoSlider() })
    {
        slider->setEnabled (true);
        const auto centre = slider->getLocalBounds().getCentre().toFloat();
        drag (*slider, centre, centre.translated (0, -15));
    }
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (list.defaultInsertVelocity, (int) page->getDefaultVelocitySlider()->getValue());
    EXPECT_EQ (list.patternTempo, (double) (int) page->getTempoSlider()->getValue());
    p->juce::AudioProcessor::removeListener (&gestures);
}

TEST_F (StrumPage, ChordSlotsTwoPagesAndTheirTooltips)
{
    focusOn ({ 320, 10 });
    EXPECT_EQ (page->getSelectButton (0)->getTooltip(), "Switch to Chord 1(Strum Mode Note C1)");
    EXPECT_EQ (page->getSelectButton (12)->getTooltip(), "Switch to Chord 13(Strum Mode Note C2)");
    EXPECT_TRUE (page->getSelectButton (0)->isVisible());
    EXPECT_FALSE (page->getSelectButton (12)->isVisible());

    click (*page->getChordPageButton());
    EXPECT_EQ (list.getParameterValue (312), 1.0f);
    EXPECT_FALSE (page->getSelectButton (0)->isVisible());
    EXPECT_TRUE (page->getSelectButton (12)->isVisible());
    EXPECT_EQ (page->getSelectButton (12)->getBounds(), page->getSelectButton (0)->getBounds());

    click (*page->getSelectButton (14));
    EXPECT_EQ (list.getParameterValue (311), 14.0f);
    EXPECT_EQ (shownFrets(), list.chordSlotCopy (14).frets);
}

TEST_F (StrumPage, EveryChordSlotLiesInsideItsRecessedWell)
{
    // The page's ground art at twice the page's size: the wells are darker than the raised
    // panel round them.
    int size = 0;
    const auto* data = vgk::res::getNamedResource ("StrummerBG01_png", size);
    ASSERT_NE (data, nullptr);
    const auto art = loadEmbeddedImage (data, size);
    ASSERT_EQ (art.getWidth(), 2 * page->getWidth());
    auto brightness = [&art] (juce::Rectangle<int> area) { return averageColour (art, area * 2).getPerceivedBrightness(); };
    const float panel = brightness ({ 330, 258, 290, 8 });
    for (int k = 0; k < 12; ++k)
        for (juce::Component* c : { (juce::Component*) page->getSelectButton (k), (juce::Component*) page->getRootButton (k),
                                    (juce::Component*) page->getTypeButton (k), (juce::Component*) page->getPositionButton (k) })
            EXPECT_LT (brightness (c->getBounds().withY (c->getBottom() + 1).withHeight (2)), panel - 0.02f)
                << "slot " << k << " at " << c->getBounds().toString() << " hangs over the well's edge";
}

TEST_F (StrumPage, AMapEditIsStoredWithoutARebuildPlayedSavedAndLoaded)
{
    focusOn ({ 320, 10 });
    click (*page->getSelectButton (4));
    ASSERT_EQ (list.getParameterValue (311), 4.0f);
    const auto before = list.chordSlotCopy (4);

    // Slot 5 is C major by default: add a fret the table has not got (string 1 at fret 8).
    clickMap (5, 8);
    const auto edited = page->getChordMap()->getChord();
    ASSERT_EQ (edited.frets[5], 8);
    const auto stored = list.chordSlotCopy (4);
    EXPECT_EQ (stored.frets, edited.frets);     // the user's frets, not a table voicing
    EXPECT_NE (stored.frets, before.frets);
    EXPECT_EQ (list.getParameterValue (238), (float) stored.root);
    EXPECT_EQ (list.getParameterValue (263), (float) stored.type);
    EXPECT_EQ (list.getParameterValue (288), (float) stored.voicingMode);
    EXPECT_EQ (list.getParameterValue (234), (float) list.chordSlotCopy (0).root);   // another slot untouched
    waitForControls();
    EXPECT_EQ (list.chordSlotCopy (4).frets, edited.frets);   // the controls' refresh rebuilt nothing
    ASSERT_EQ (stored.voicingMode, 3);   // a hand-made shape, which the position row cannot hold
    EXPECT_EQ (page->getPositionButton (4)->getShownText(), "User");

    // The strummer plays those frets.
    auto& strummer = p->getStrummer();
    strummer.startStrum (VTStrummer::downBass, false, 100, false, false, false);
    std::array<int, 6> played { -1, -1, -1, -1, -1, -1 };
    for (int i = 0; i < strummer.getPreparedCount(); ++i)
        played[(size_t) strummer.getPreparedNote (i).string] = strummer.getPreparedNote (i).fret;
    EXPECT_EQ (played, edited.frets);

    // A bank saved and loaded keeps them.
    ChordBankInfo info;
    info.folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
    info.name = "strum-page-bank-" + juce::String (juce::Time::currentTimeMillis());
    ASSERT_TRUE (list.saveChordBank (info));
    click (*page->getSelectButton (6));
    clickMap (5, 3);
    ASSERT_TRUE (list.loadChordBank (info));
    EXPECT_EQ (list.chordSlotCopy (4).frets, edited.frets);
    VQGParameterList::chordBankFile (info).deleteFile();

    // A root change on a "User" slot goes back to position 1 first.
    {
        auto* root = page->getRootButton (4);
        root->setIndex (2);
        root->onSelection (root);
        EXPECT_EQ (list.getParameterValue (288), 0.0f);
        EXPECT_EQ (page->getPositionButton (4)->getIndex(), 0);
        EXPECT_EQ (list.getParameterValue (238), 2.0f);
        EXPECT_EQ (list.chordSlotCopy (4).voicingMode, 0);
    }
}

TEST_F (StrumPage, DetectModeHidesTheSlotsAndTheMapIgnoresTheMouse)
{
    focusOn ({ 320, 10 });
    page->showChordLoadWindow();
    ASSERT_TRUE (page->getChordLoadWindow()->isVisible());

    click (*page->getChordModeToggle());
    EXPECT_EQ (list.getParameterValue (27), 1.0f);
    EXPECT_FALSE (page->getChordLoadWindow()->isVisible());
    EXPECT_FALSE (page->getSelectButton (0)->isVisible());
    EXPECT_FALSE (page->getTransposeBox()->isVisible());
    EXPECT_TRUE (page->getDetectBackground()->isVisible());
    EXPECT_TRUE (page->getBassButton()->isVisible());
    EXPECT_EQ (page->getBassButton()->getShownText(), "--");
    EXPECT_EQ (page->shownChordSlot(), 24);

    const auto frets = shownFrets();
    clickMap (2, 5);
    EXPECT_EQ (shownFrets(), frets);
}

TEST_F (StrumPage, LoadingABankResetsTheTransposeBoxWithoutWritingIt)
{
    page->getTransposeBox()->setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (list.getParameterValue (28), 3.0f);
    page->showChordLoadWindow();
    // A loaded bank: the list has reset the transpose; the box follows without writing.
    p->setParameterNotifying (28, 0.0f, false);
    page->getChordLoadWindow()->sendSynchronousChangeMessage();
    EXPECT_EQ (page->getTransposeBox()->getText(), "+0");
    EXPECT_EQ (list.getParameterValue (28), 0.0f);
}

TEST_F (StrumPage, PlayPostsAnEventAndTheAudioSideTurnsItIntoTheParameter)
{
    focusOn ({ 640, 20 });
    list.setParameterNotifying (17, 1.0f, true, true);
    click (*page->getPlayButton());
    EXPECT_EQ (list.getParameterValue (315), 0.0f);   // the page wrote nothing
    runBlocks();
    EXPECT_EQ (list.getParameterValue (315), 1.0f);
    EXPECT_TRUE (pumpUntil ([this] { return ! page->getNewButton()->isEnabled(); }));
    EXPECT_FALSE (page->getCopyButton()->isEnabled());

    click (*page->getPlayButton());
    runBlocks();
    EXPECT_EQ (list.getParameterValue (315), 0.0f);
    EXPECT_TRUE (pumpUntil ([this] { return page->getNewButton()->isEnabled(); }));
}

TEST_F (StrumPage, SyncShowsTheHostTempoAndTheInformationLines)
{
    focusOn ({ 640, 20 });
    list.setHostTempo (97.4, 4, 4);
    list.setParameterNotifying (31, 2.0f, true, true);
    list.setParameterNotifying (32, 2.0f, true, true);
    auto& slot = list.strumPatternSlots[(size_t) list.currentPatternSlot()];
    slot.tempo = 120;
    if (list.getParameterValue (29) <= 0.5f)
        click (*page->getSyncButton());
    page->updateTempoDisplay();
    page->updatePatternInfo();

    EXPECT_FALSE (page->getTempoSlider()->isEnabled());
    EXPECT_EQ (page->getTempoSlider()->getValue(), 97.0);
    EXPECT_EQ (page->getInfoLine (3)->findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (page->getInfoLine (3)->getText(), "4/4 | 1/16 | 120");
    EXPECT_EQ (page->getInfoLine (0)->getText(), "SEQ#" + juce::String (list.currentPatternSlot() + 1));

    click (*page->getSyncButton());
    EXPECT_EQ (list.getParameterValue (29), 0.0f);
    EXPECT_TRUE (page->getTempoSlider()->isEnabled());
    EXPECT_EQ (page->getTempoSlider()->getValue(), 120.0);
    EXPECT_EQ (page->getInfoLine (3)->findColour (juce::Label::textColourId), juce::Colour (0xffeb9b0f));
}

TEST_F (StrumPage, GridEditsMarkTheSlotAndNewClearsOnlyAFullPattern)
{
    focusOn ({ 640, 20 });
    auto* pattern = p->getSequencer().getEditedPattern();
    ASSERT_NE (pattern, nullptr);
    pattern->notes.clear();
    auto& slot = list.strumPatternSlots[(size_t) list.currentPatternSlot()];
    slot.saved = true;
    page->updatePatternInfo();

    click (*page->getNewButton());
    pumpMessages();
    EXPECT_TRUE (slot.saved);   // an empty pattern is left alone

    list.defaultInsertVelocity = 77;
    click (*page->getGrid(), { 2 * 18.0f + 9.0f, 7 * 16.0f + 8.0f });
    pumpMessages();
    ASSERT_EQ (pattern->notes.size(), 1u);
    EXPECT_EQ (pattern->notes[0].velocity, 77);
    EXPECT_FALSE (slot.saved);
    EXPECT_EQ (page->getInfoLine (2)->getText(), "*" + slot.name);

    click (*page->getNewButton());
    EXPECT_TRUE (pattern->notes.empty());
}

TEST_F (StrumPage, NoteIconsFollowTheStrumModeToggle)
{
    focusOn ({ 640, 20 });
    list.setParameterNotifying (17, 0.0f, true, true);
    page->updateStrumIcons();
    for (int k = 0; k < VGStrumPanelV2::numNoteIcons; ++k)
        EXPECT_FALSE (page->getNoteIcon (k)->isEnabled());
    mouseDown (*page->getNoteIcon (3), { 7.0f, 7.0f });
    EXPECT_FALSE (page->getNoteIcon (3)->isNoteSounding());
    mouseUp (*page->getNoteIcon (3), { 7.0f, 7.0f });

    focusOn ({ 40, 10 });
    click (*page->getStrumModeToggle());
    focusOn ({ 640, 20 });
    EXPECT_EQ (list.getParameterValue (17), 1.0f);
    EXPECT_TRUE (page->getNoteIcon (3)->isEnabled());
    mouseDown (*page->getNoteIcon (3), { 7.0f, 7.0f });
    EXPECT_TRUE (page->getNoteIcon (3)->isNoteSounding());
    mouseUp (*page->getNoteIcon (3), { 7.0f, 7.0f });
    saveForInspection (snapshot (*page, 2.0f), "strum-page");
}

// Chord edits and tempo moves while the sequencer plays on an audio thread of its own: the
// map's frets reach the strummer whole, the retime reaches the clock, and nothing is shared
// unsafely (the ThreadSanitizer build runs this).
TEST_F (StrumPage, ChordEditsAndTempoMovesWhileAPatternPlays)
{
    focusOn ({ 320, 10 });
    auto& sequencer = p->getSequencer();
    auto* pattern = sequencer.getEditedPattern();
    ASSERT_NE (pattern, nullptr);
    pattern->notes = { { 72, 100, 0, 0 }, { 76, 90, 2, 2 }, { 71, 80, 4, 5 }, { 74, 110, 6, 6 } };
    sequencer.commitPattern();
    p->setParameterNotifying (29, 0.0f, true);    // the pattern's own tempo
    p->setParameterNotifying (315, 1.0f, true);   // play

    // The audio thread plays at least 400 blocks and goes on until the user has made a few
    // rounds of edits, however the machine shares its time between the two threads.
    constexpr int minimumRounds = 8;
    std::atomic<bool> done { false };
    std::atomic<int> rounds { 0 };
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < 400 || rounds.load() < minimumRounds; ++b)
        {
            p->processBlock (buffer, midi);
            if (vgk::test::secondsSince (start) > vgk::test::hangSeconds)
                break;
        }
        done = true;
    });

    // Meanwhile the user frets strings on the chord map and moves the tempo.
    auto& map = *page->getChordMap();
    int round = 0;
    while (! done.load())
    {
        const int string = round % 6, fret = 1 + (round * 7) % 12;
        click (map, { 20.0f * fret + 12.0f, 12.0f * (5 - string) + 13.0f });
        page->getTempoSlider()->setValue (60 + (round * 37) % 200, juce::sendNotificationSync);
        pumpMessages();
        rounds = ++round;
    }
    audioThread.join();
    pumpMessages (50);

    EXPECT_GE (round, minimumRounds);
    EXPECT_GT (sequencer.getStepCounter(), 0);
    EXPECT_TRUE (sequencer.isPlayingNow());
    // The last edit is what the record and the strummer's next strum hold.
    const auto slot = page->shownChordSlot();
    EXPECT_EQ (list.chordSlotCopy (slot).frets, map.getChord().frets);
    EXPECT_EQ (list.patternTempo, (double) pattern->tempo);
    p->setParameterNotifying (315, 0.0f, true);
}

TEST_F (StrumPage, PreviousAndNextStepThroughThePatternLibrary)
{
    focusOn ({ 700, 250 });
    vgk::test::UniqueTempFolder scratch ("vgk-patterns");
    for (const char* name : { "Alpha", "Bravo", "Charlie" })
    {
        VTSEQPattern pattern;
        pattern.folder = scratch.getFile().getFullPathName();
        pattern.name = name;
        pattern.notes = { { 72, 100, 0, 3 } };
        ASSERT_TRUE (list.saveStrumPattern (pattern));
    }
    auto* library = list.presetManagerForKind (PresetKind::strumPattern);
    ASSERT_NE (library, nullptr);
    library->setRootFolder (scratch.getFile().getFullPathName());
    library->selectPresetByPath (scratch.getChildFile ("Alpha.strumseq").getFullPathName(), false);

    // A slot nothing was loaded into: its folder is no absolute path.
    auto& slot = list.strumPatternSlots[(size_t) list.currentPatternSlot()];
    slot = VTSEQPattern();

    const auto press = [this] (juce::Component& button)
    {
        click (button);
        p->getController().deliverPendingUpdates();
        return list.strumPatternSlots[(size_t) list.currentPatternSlot()].name;
    };
    EXPECT_EQ (press (*page->getNextButton()), "Bravo");
    EXPECT_EQ (slot.folder, scratch.getFile().getFullPathName());
    EXPECT_EQ (slot.notes.size(), 1u);
    EXPECT_EQ (page->getInfoLine (2)->getText(), "Bravo");
    EXPECT_EQ (press (*page->getNextButton()), "Charlie");
    EXPECT_EQ (press (*page->getNextButton()), "Alpha") << "wraps round";
    EXPECT_EQ (press (*page->getPreviousButton()), "Charlie");
    EXPECT_EQ (library->getCurrentPresetName(), "Charlie") << "the browser shows what was stepped to";
}
