// The Riffer page over a real processor: the bottom bar's layout, what the property row shows
// for a natural harmonic, the end and begin editors, the time-signature entry, a fretboard
// click, the key question, and the riff files (previous and next, the unsaved-riff box,
// exports that must not lose the chosen file) in a temporary Documents folder.

#include "riffeditor/frame/VTRiffPanel.h"

#include "fretboard/InstrumentBody.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "processor/RiffPresetLink.h"
#include "platform/XmlContentFile.h"
#include "riff/RiffEditModel.h"

#include "tests/presets/PresetWindowTestSupport.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "widgets/UiFonts.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/widgets/ListLookCheck.h"

#include <cerrno>
#include <string>

#include <unistd.h>

using namespace vgk::test;

namespace
{
// Holds a processor with its library and builds the page on top of it. The riffer belongs to the
// processor, so notes and settings survive a rebuild of the page. Tests add notes directly to the
// riff, select them, and read the page's controls.
class RiffPanelTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The parameter list keeps a plain pointer to a member of this fixture, so TearDown clears
        // it before the member goes.
        p->getParameterList().riffPresetFace = &presetLink;
        // With the generator thread stopped, the tests change the riff from their own thread
        // alone.
        riffer().stopGeneratorThread();
        riffer().setQuantize (4);
        build (1280, 748);
    }
    void TearDown() override
    {
        // Cancels alerts until none is left, so that none is still open when the page it came from
        // is destroyed.
        while (answerAlert (false)) {}
        // The window was made from a reference to the page, so it goes first.
        window.reset();
        page.reset();
        p->getParameterList().riffPresetFace = nullptr;
        GuiTest::TearDown();
    }

    VQGRiffer& riffer() { return p->getRiffer(); }
    RiffEditModel& model() { return riffer().getEditModel(); }

    // Replaces the page at the given size. The desktop window goes with the old page, so a test
    // that needs one calls show() again afterwards.
    void build (int w, int h)
    {
        window.reset();
        page.reset();
        page = std::make_unique<VTRiffPanel> (riffer(), p.processor.get(), p->getParameterList(), &p->getController(), nullptr);
        page->setSize (w, h);
        page->getRiffViewer()->setReady (true);
    }
    // At the top left: the 748-high page would pass the bottom of a display slot of its own.
    void show() { window = std::make_unique<ScopedDesktopWindow> (*page, juce::Point<int> (0, 0)); }

    RiffNotePtr addTone (int start, int end, int string = 1, int fret = 2)
    {
        // The end tick is set before renderMidi, and the link pass runs over the whole riff once
        // the note is in. By default the note lies on string 1, whose lane is firstStringLane + 1.
        auto n = riffer().createToneNote (start, 100, string, fret);
        n->endTick = end;
        n->renderMidi();
        riffer().getRiff().addNote (n);
        riffer().getRiff().linkAllStringNotes (0, riffer().getLengthTicks());
        return n;
    }
    /** A natural harmonic at MIDI 52 (pitch index 14) on string 1, fret 7. */
    RiffNotePtr addHarmonic52()
    {
        auto n = riffer().createToneNote (0, 100, 1, 7);
        n->endTick = 480;
        n->getPropertyRef (notePropArticulation) = 2;
        // A pitch index counts from MIDI note 38, so 52 becomes 14. The same offset turns an index
        // back into a MIDI note in the fretboard test.
        n->setPitchIndex (52 - 38);
        n->renderMidi();
        riffer().getRiff().addNote (n);
        return n;
    }
    void select (std::initializer_list<RiffNotePtr> notes)
    {
        // Adds every note first and notifies once, then pumps messages so that the controls have
        // caught up when the caller reads them. An empty list still notifies.
        auto& sel = page->getRiffViewer()->getSelection();
        for (const auto& n : notes)
            sel.setNoteSelected (true, false, n);
        sel.notifySelectionChanged();
        pumpMessages (5);
    }
    // Counts back from the next index, so after an undo it names the step that is still applied,
    // not the one just taken back.
    juce::String lastStep() { return model().getTransactionName (model().getNextIndex() - 1); }

    ProcessorWithLibrary p;
    RiffPresetLink presetLink { p->getRiffer() };
    std::unique_ptr<VTRiffPanel> page;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

// The bar runs from 101 to 1178 and is thus 1077 wide. At 1280 the spare width is 203, and half of
// it, 101.5, is rounded down to 101.
TEST_F (RiffPanelTest, BottomBarStartsHalfTheSpareWidthInRoundedDown)
{
    EXPECT_EQ (page->fileBtn->getX(), 101);
    EXPECT_EQ (page->getToolButton (0)->getX(), 220);
    EXPECT_EQ (page->feedbackBtn->getX(), 441);
    EXPECT_EQ (page->quantizeBox->getX(), 1098);
    EXPECT_EQ (page->quantizeBox->getRight(), 1178);
    // The viewer starts at 90 and leaves 50 below it for the bottom bar, 140 in all.
    EXPECT_EQ (page->getRiffViewer()->getBounds(), juce::Rectangle<int> (0, 90, 1280, 748 - 140));
    // One pixel narrower than the bar: the spare width is -1 and half of it, -0.5, goes down to
    // -1. Rounding towards zero would give 0.
    page->setSize (1076, 748);
    EXPECT_EQ (page->fileBtn->getX(), -1);
    page->setSize (1280, 748);
    // Back at the first width, the top controls are measured from the right edge: 1280 - 36 = 1244
    // plus 26 ends at 1270, as does the key box at 1210 + 60.
    EXPECT_EQ (page->fullsizeBtn->getBounds(), juce::Rectangle<int> (1280 - 36, 12, 26, 26));
    EXPECT_EQ (page->riffViewMode->getX(), 1280 - 36 * 6);
    EXPECT_EQ (page->keyBox->getBounds(), juce::Rectangle<int> (1210, 57, 60, 26));
}

// A button's index, a shortcut's digit and the tool are three separate numberings: button 2 is
// draw, while the key 5 is erase and lights button 3.
TEST_F (RiffPanelTest, ToolButtonsTranslateTheirIdsAndLightTheCurrentTool)
{
    show();
    click (*page->getToolButton (2));   // draw
    EXPECT_EQ (page->getRiffViewer()->getNoteToolManager().getForcedTool(), EditToolState::Draw);
    pressKey (*page, juce::KeyPress ('5'));   // erase
    EXPECT_TRUE (page->getToolButton (3)->getToggleState());
    EXPECT_FALSE (page->getToolButton (2)->getToggleState());
}

TEST_F (RiffPanelTest, TheToolbarListsHaveTheListLookOfTheRightPane)
{
    show();
    // A selected note brings up its own lists beside the quantize list, which makes the five
    // counted below.
    select ({ addTone (0, 480) });
    // A list under the mouse could be drawn in its hover look, so the pointer is moved off the
    // page before the check.
    moveMouseAway (*page);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto look = checkListLook (*page, scale);
        EXPECT_GE (look.listsChecked, 5) << "the quantize list and the note's pitch, string, articulation and legato";
        EXPECT_TRUE (look.problems.isEmpty()) << look.problems.joinIntoString ("\n");
    }
}

TEST_F (RiffPanelTest, NothingSelectedShowsOnlyTheName)
{
    show();
    // Selects nothing but still sends the notification, so the row is laid out for an empty
    // selection.
    select ({});
    EXPECT_TRUE (page->getInfoLabel()->isVisible());
    for (juce::Component* c : { (juce::Component*) page->velocitySlider.get(), (juce::Component*) page->pitchBox.get(),
                                (juce::Component*) page->noteBeginEditor.get(), (juce::Component*) page->ccValueSlider.get() })
        EXPECT_FALSE (c->isVisible());
}

TEST_F (RiffPanelTest, AChineseRiffNameIsDrawnInTheFaceThatHasItsGlyphs)
{
    show();
    auto& label = *page->getInfoLabel();
    // Taken before the name changes, as the face and height that the later checks compare with.
    const auto latin = label.getFont();
    const juce::String chinese (juce::CharPointer_UTF8 ("\xe7\xbb\x83\xe4\xb9\xa0\xe6\x9b\xb2"));
    riffer().getRiff().name = chinese;
    // The name is written straight into the riff's field, so the label has to be refreshed by
    // hand.
    page->updateInfoText();
    EXPECT_TRUE (label.getText().startsWith (chinese));
    EXPECT_EQ (label.getFont().getTypefaceName(), fontForText (chinese, latin).getTypefaceName());
    // Without this check the comparison above would also pass if fontForText merely returned the
    // Latin face.
    EXPECT_NE (label.getFont().getTypefaceName(), latin.getTypefaceName()) << "the Latin face has no such glyphs";
    EXPECT_EQ (label.getFont().getHeight(), latin.getHeight());

    riffer().getRiff().name = "Etude";
    page->updateInfoText();
    EXPECT_EQ (label.getFont().getTypefaceName(), latin.getTypefaceName()) << "a Latin name goes back to the Latin face";
}

TEST_F (RiffPanelTest, ANaturalHarmonicOffersItsPitchesAndOnlyItsStrings)
{
    auto n = addHarmonic52();
    show();
    select ({ n });
    EXPECT_TRUE (page->pitchBox->isVisible());
    // One item for each MIDI note from 38 to 84: 84 - 38 + 1 = 47.
    ASSERT_EQ (page->pitchBox->getNumItems(), 47);
    // Item ids start at 1, so MIDI 38 has id 1 and 84 has id 47. Notes outside 40 to 72 stay in
    // the list but are disabled.
    for (int midi = 38; midi <= 84; ++midi)
        EXPECT_EQ (page->pitchBox->isItemEnabled (midi - 37), midi >= 40 && midi <= 72) << midi;
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ (page->stringBox->isItemEnabled (id), id == 5 || id == 6) << id;
    EXPECT_FALSE (page->releaseTypeBox->isEnabled());
    // The item index starts at 0 and so equals the pitch index, 52 - 38 = 14, where the id is 15.
    EXPECT_EQ (page->pitchBox->getSelectedItemIndex(), 14);
}

TEST_F (RiffPanelTest, EndEditorKeepsEveryNoteATickLongAndGrowsTheRiff)
{
    auto a = addTone (90, 100);
    auto b = addTone (150, 200, 2);
    select ({ a, b });
    // The first note starts at 90, so an end of 50 is held at 91. That moves its end by 100 - 91 =
    // 9 ticks, and the second note's end moves by the same 9, from 200 to 191.
    EXPECT_EQ (page->noteEndEdited (50), 91);
    EXPECT_EQ (a->endTick, 91);
    EXPECT_EQ (b->endTick, 191);

    const int measures = riffer().getRiff().getNumMeasures();
    // A hundred ticks beyond the riff's end, so the edit cannot succeed without adding a measure.
    const int past = riffer().getLengthTicks() + 100;
    model().beginNewTransaction ({}, true);   // a new gesture
    // Typed into the end field's detail editor, as a double click opens it.
    page->noteEndEditor->getDetailEditor().setText (riffer().tickToPosition (past).toText(), false);
    page->noteEndEditor->commitDetailText();
    EXPECT_GT (riffer().getRiff().getNumMeasures(), measures);
    // The first edit lies in an earlier transaction, so a single undo has to bring the ends back
    // to 91 and not to their first values.
    model().undo();
    EXPECT_EQ (riffer().getRiff().getNumMeasures(), measures);
    EXPECT_EQ (a->endTick, 91) << "one undo takes back the ends and the growth";
}

TEST_F (RiffPanelTest, TimeSignatureEntryAcceptsOnlyWholeBeatMetres)
{
    page->timeSignatureEntered ("7/8");
    EXPECT_EQ (riffer().getTimeSignatureText(), "7/8");
    EXPECT_EQ (lastStep(), "Change Timesignature to 7/8");
    model().undo();
    EXPECT_EQ (riffer().getTimeSignatureText(), "4/4");
    // A refused entry leaves three things alone: the metre, the number of undo steps and the text
    // that the label shows.
    for (const char* refused : { "6/6", "0/4", "3/1", "1/4096", "33/4", "x" })
    {
        const int steps = model().getNumTransactions();
        page->timeSignatureEntered (refused);
        EXPECT_EQ (riffer().getTimeSignatureText(), "4/4") << refused;
        EXPECT_EQ (model().getNumTransactions(), steps) << refused;
        EXPECT_EQ (page->timeSigLabel->getText(), "4/4") << refused;
    }
    // Moves away from 4/4 first; otherwise the entry "4" would seem to work even if it were
    // ignored.
    page->timeSignatureEntered ("3/4");
    page->timeSignatureEntered ("4");
    EXPECT_EQ (riffer().getTimeSignatureText(), "4/4");
    // The synchronous notification runs the label's listener before the next line reads the metre.
    page->timeSigLabel->setText ("6/8", juce::sendNotificationSync);
    EXPECT_EQ (riffer().getTimeSignatureText(), "6/8") << "the label's edit reaches the page";
    // These two mark the limits: 32 beats and a 128th unit pass, while a 256th unit is refused, as
    // 33 beats were above.
    EXPECT_FALSE (isValidTimeSignature (4, 256));
    EXPECT_TRUE (isValidTimeSignature (32, 128));
}

TEST_F (RiffPanelTest, FretboardClicksMoveAHarmonicOnlyToItsListedPositions)
{
    auto n = addHarmonic52();
    select ({ n });
    // The text holds two numbers, the string first, as the accepted "2:5" shows by ending on
    // string 2. Neither of these two clicks may move the note.
    page->actionListenerCallback ("9:1");
    page->actionListenerCallback ("3:9");
    EXPECT_EQ (page->getRiffViewer()->getFirstSelectedNote(), n) << "refused and ignored clicks change nothing";
    page->actionListenerCallback ("2:5");
    // Read from the selection again and not through n, so the check holds whether the move edits
    // the note or puts another in its place.
    const auto moved = page->getRiffViewer()->getFirstSelectedNote();
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->getPitchIndex() + 38, 62);
    EXPECT_EQ (moved->getString(), 2);
    EXPECT_EQ (lastStep(), "Update Note");
}

TEST_F (RiffPanelTest, KeyQuestionChangesOrTransposes)
{
    auto n = addTone (0, 480, 1, 2);
    const int pitch = n->getPitchIndex();
    show();
    // The notification is synchronous, so the question is already open on the next line. Answer 0
    // changes the key and leaves the pitches; answer 1 transposes.
    page->keyBox->setSelectedItemIndex (2, juce::sendNotificationSync);
    ASSERT_TRUE (answerAlertWith (0));
    EXPECT_EQ (riffer().getRiff().getKey(), 2);
    EXPECT_EQ (lastStep(), "Change Key");
    EXPECT_EQ (n->getPitchIndex(), pitch);
    // Goes from key 2 to key 4, a real change, so the box asks again.
    page->keyBox->setSelectedItemIndex (4, juce::sendNotificationSync);
    ASSERT_TRUE (answerAlertWith (1));
    EXPECT_EQ (lastStep(), "Transpose Key");
    EXPECT_EQ (riffer().getRiff().getKey(), 4);
}

TEST_F (RiffPanelTest, NewRiffCancelledKeepsTheRiffAndItsHistory)
{
    addTone (0, 480);
    show();
    // Fetches the note from the lane of string 1, where addTone puts it by default. The command
    // needs a selected note to work on and leaves the riff unsaved.
    page->getRiffViewer()->selectNote (riffer().getRiff().getLane (riffLanes::firstStringLane + 1).getNotes().front(), true);
    page->getRiffViewer()->performEditCommand (5);
    // The menu asks before it drops a riff with unsaved changes, so without this the alert below
    // would not open.
    ASSERT_FALSE (riffer().getRiff().isClean());
    const int steps = model().getNumTransactions();
    page->handleFileMenu (1);
    ASSERT_TRUE (answerAlert (false));
    // Cancelling must not add a step or clear the list. Once confirmed, the new riff is itself a
    // named step in the history.
    EXPECT_EQ (model().getNumTransactions(), steps);
    page->handleFileMenu (1);
    ASSERT_TRUE (answerAlert (true));
    EXPECT_EQ (lastStep(), "New Riff");
}

TEST_F (RiffPanelTest, NextAndPreviousWrapRoundTheRiffFolder)
{
    auto* manager = vgk::presetui::presetManagerForKind (p->getParameterList(), 9);
    ASSERT_NE (manager, nullptr);
    const juce::File folder (p.documents.root.getChildFile ("riffs"));
    folder.createDirectory();
    for (const char* name : { "A", "B", "C" })
    {
        // The same riff is saved three times under different names, so after the loop it is "C"
        // and has no unsaved changes.
        auto& riff = riffer().getRiff();
        riff.folder = folder.getFullPathName();
        riff.name = name;
        ASSERT_TRUE (riff.saveRiffFile());
    }
    manager->setRootFolder (folder.getFullPathName());
    ASSERT_EQ (manager->getPresets().size(), 3u);
    // Index 2 is the last of the three files, which makes the next step wrap round.
    manager->setCurrentPresetIndex (2);
    // A riff with unsaved changes would bring up the question instead of stepping, hence the check
    // for no open alert after the step.
    EXPECT_TRUE (riffer().getRiff().isClean());
    page->stepRiffFile (true);
    EXPECT_EQ (openAlert(), nullptr);
    // The new name is read after the messages have been pumped, so loading may finish on the
    // message loop.
    pumpMessages (5);
    EXPECT_EQ (riffer().getRiff().name, "A");
    EXPECT_EQ (manager->getCurrentIndex(), 0);
    // From index 0 a step back wraps to the last file, "C".
    page->stepRiffFile (false);
    pumpMessages (5);
    EXPECT_EQ (riffer().getRiff().name, "C");
}

/** A write that fails as on a full disk for files in a folder named "exports". */
static ssize_t failInExportsFolder (int descriptor, const void* data, size_t size)
{
    char path[4096] = {};
    // A write gets a descriptor and no path, so the path is read from the link that Linux keeps
    // under /proc/self/fd. readlink adds no terminating zero, which is why the length is used
    // below.
    const auto length = ::readlink (("/proc/self/fd/" + std::to_string (descriptor)).c_str(), path, sizeof (path) - 1);
    // The slashes on both sides match a folder of that name and not a file called "exports". If
    // the link cannot be read, length is -1 and the write goes through as normal.
    if (length > 0 && std::string (path, (size_t) length).find ("/exports/") != std::string::npos)
    {
        // The caller reads the reason from errno, and ENOSPC is what becomes the "No space left"
        // expected in the alert.
        errno = ENOSPC;
        return -1;
    }
    return ::write (descriptor, data, size);
}

TEST_F (RiffPanelTest, AFailedExportLeavesTheChosenFileAsItWas)
{
    addTone (0, 480);
    const juce::File folder (p.documents.root.getChildFile ("exports"));
    folder.createDirectory();
    const auto target = folder.getChildFile ("song.mid");
    // Earlier content in the target shows whether a failed export has touched the file.
    ASSERT_TRUE (target.replaceWithText ("keep me"));
    {
        // The disk of the chosen folder is full (the riff's own export folder is not): the
        // export fails, and the alert says why.
        const auto previous = vgk::xmlfile::testing::setWriteFunction (&failInExportsFolder);
        // An EXPECT and not an ASSERT: a failure here must still reach the next line, which puts
        // the real write function back.
        EXPECT_FALSE (page->exportTo (0, target));
        vgk::xmlfile::testing::setWriteFunction (previous);
    }
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->getMessageText().contains ("No space left")) << alert->getMessageText();
    // Closes the alert, so that the export below starts with none open.
    answerAlert (true);
    EXPECT_EQ (target.loadFileAsString(), "keep me");

    EXPECT_TRUE (page->exportTo (0, target));
    EXPECT_NE (target.loadFileAsString(), "keep me");
    // The header chunk of a MIDI file takes 14 bytes, so a larger file holds something after it.
    EXPECT_GT (target.getSize(), 14);
}

TEST_F (RiffPanelTest, AnExportThatCannotBeMadeSaysWhy)
{
    addTone (0, 480);
    const juce::File folder (p.documents.root.getChildFile ("chosen"));
    folder.createDirectory();
    const auto target = folder.getChildFile ("song.mid");
    ASSERT_TRUE (target.replaceWithText ("keep me"));
    // Both kinds export to the same target, whose old text must survive each of them.
    for (const int kind : { 0, 1 })
    {
        {
            // Every disk is full: the riff's own export file cannot be written either.
            vgk::test::ScopedWriteBudget fullDisk (0);
            // The budget of 0 ends with this block, so the alert and the file are examined with
            // normal writes again.
            EXPECT_FALSE (page->exportTo (kind, target)) << kind;
        }
        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr) << "kind " << kind << ": a failed export is not silent";
        EXPECT_TRUE (alert->getMessageText().contains ("No space left")) << alert->getMessageText();
        answerAlert (true);
        EXPECT_EQ (target.loadFileAsString(), "keep me") << kind;
    }
}

TEST_F (RiffPanelTest, SaveWritesTheRiffFolderChildFileOrAsksForAName)
{
    const juce::File folder (p.documents.root.getChildFile ("riffs2"));
    folder.createDirectory();
    auto& riff = riffer().getRiff();
    riff.folder = folder.getFullPathName();
    riff.name = "Intro";
    // The file found further down is Intro.griff, so this field does not decide the name that
    // saving looks for.
    riff.extension = ".vriff";
    show();
    page->saveRiff();
    EXPECT_NE (page->getRiffSaveWindow(), nullptr) << "no file yet: the save window asks";
    // Drops the save window from the first attempt before the second one.
    page->riffSaveWindow.reset();
    ASSERT_TRUE (folder.getChildFile ("Intro.griff").replaceWithText ("<Riff/>"));
    addTone (0, 480);
    page->saveRiff();
    // The placeholder is 7 bytes long, so more than 100 shows that the riff itself was written
    // over it.
    EXPECT_GT (folder.getChildFile ("Intro.griff").getSize(), 100);
}

TEST_F (RiffPanelTest, AStrumLeadMovesTheVelocityAndArticulationControls)
{
    auto block = riffer().createStrumBlock (0, 30, 100, 0, 0, 0, 480);
    block->setEndTick (960);
    riffer().getRiff().addStrumBlock (block);
    show();
    auto& sel = page->getRiffViewer()->getSelection();
    // Selecting the block does not stand alone here: the notification follows, and the pump lets
    // the page update its controls.
    sel.selectStrumBlock (block);
    sel.notifySelectionChanged();
    pumpMessages (5);
    // Lays the row out once more, now with the strum controls showing, before positions are
    // compared.
    page->resized();
    EXPECT_TRUE (page->strumTypeBox->isVisible());
    EXPECT_EQ (page->velocityIcon->getX(), page->strumTypeBox->getRight() + 10);
    EXPECT_EQ (page->articulationBox->getX(), page->strumTimeSlider->getRight() + 10);
    EXPECT_TRUE (page->strumReleaseBtn->isVisible());
    EXPECT_FALSE (page->getInfoLabel()->isVisible());

    // A mute strum shows no articulation, release, gradient or strum time.
    riffer().getEditModel().setStrumBlockProperty (block, strumPropStrumType, 2);
    // The property was changed with the selection left as it was, so the page is told by hand to
    // look at the block again.
    sel.notifySelectionChanged();
    pumpMessages (5);
    for (juce::Component* c : { (juce::Component*) page->articulationBox.get(), (juce::Component*) page->releaseTypeBox.get(),
                                (juce::Component*) page->strumVelGradientSlider.get(), (juce::Component*) page->strumTimeSlider.get(),
                                (juce::Component*) page->strumReleaseBtn.get() })
        EXPECT_FALSE (c->isVisible());
    // Velocity and the begin position remain for a mute strum.
    EXPECT_TRUE (page->velocitySlider->isVisible());
    EXPECT_TRUE (page->noteBeginEditor->isVisible());
}

TEST_F (RiffPanelTest, ControllerPointsOfTheShownLaneFillTheControllerControls)
{
    auto& riff = riffer().getRiff();
    // Slot 0 shows lane 8. The lane number is one above the controller's, so controller 7 is lane
    // 8.
    riff.getSlotLanes()[0] = 8;   // controller 7
    riff.setCcAtTop (0);
    // Lane 8, tick 960, value 90 and curve 0, which the checks at the end read back from the
    // controls.
    auto point = riffer().createControlPoint (8, 960, 90.0f, 0);
    riff.getControllerLane (8)->insertPoint (point);
    // The slots were set on the riff behind the page's back, so a new page is built to read them.
    build (1280, 748);
    show();
    auto* viewer = page->getRiffViewer();
    selectOnlyControlPoint (viewer->getLaneSelection (8), point);
    // The point was selected without the fixture's select(), so the controls are refreshed by a
    // direct call.
    page->updateSelectionControls (false, false);
    EXPECT_TRUE (page->ccLaneBox->isVisible());
    EXPECT_EQ (page->ccLaneBox->getSelectedItemIndex(), 8);
    EXPECT_EQ ((int) page->ccValueSlider->getValue(), 90);
    EXPECT_EQ (page->ccCurveBox->getSelectedItemIndex(), 0);
    EXPECT_TRUE (page->noteOnIcon->isVisible());
    EXPECT_EQ (page->ccPositionEditor->getTick(), 960);
    EXPECT_FALSE (page->velocitySlider->isVisible());
}

TEST_F (RiffPanelTest, TheFeedbackButtonGovernsTheMapsAndTheInfoBarOptionTheVelocitySlider)
{
    // Each change of the button, the option or the host's parameter counts from the next
    // audition on, with no click on the page in between.
    struct Case { bool option, button; int mapAuditions, sliderAuditions; };
    // The last case repeats the first, to show that both sounds return after having been off.
    const Case cases[] = { { true, true, 1, 1 }, { false, true, 1, 0 }, { true, false, 0, 0 }, { false, false, 0, 0 }, { true, true, 1, 1 } };
    show();
    auto n = addTone (0, 480);
    select ({ n });
    auto* map = page->getRiffViewer()->getCurrentMap();
    ASSERT_NE (map, nullptr);
    const auto busySlots = [map]
    {
        // A slot counts as busy while it holds a key of 0 or more; a negative key means that it is
        // free.
        int busy = 0;
        for (int s = 0; s < RiffMapBase::numAuditionSlots; ++s)
            busy += map->getAuditionKey (s) >= 0 ? 1 : 0;
        return busy;
    };
    int velocity = 60;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("option ") + (c.option ? "on" : "off") + ", button " + (c.button ? "on" : "off"));
        p->getParameterList().riffInfoBarFeedbackEnabled = c.option;
        p->setParameterFromSource (33, c.button ? 1.0f : 0.0f, nullptr);
        // Slots taken by earlier cases may still be busy, so each step is judged by the
        // difference. Over the five cases 2 + 1 + 0 + 0 + 2 = 5 auditions are expected.
        int before = busySlots();
        map->auditionNote (n, true);
        EXPECT_EQ (busySlots() - before, c.mapAuditions);
        before = busySlots();
        // The velocity rises by one in each case because a slider set to the value it already has
        // sends no change.
        page->velocitySlider->setValue (++velocity, juce::sendNotificationSync);
        // The note takes the new velocity in every case, including those where no sound is due.
        EXPECT_EQ (n->velocity, velocity);
        EXPECT_EQ (busySlots() - before, c.sliderAuditions);
    }
}

TEST_F (RiffPanelTest, TheTopPaneShowsTheWholeGuitarBodyAtEveryWidth)
{
    // The wood of the body is warm; the pane's backdrop around it is a cool grey.
    const auto isWood = [] (juce::Colour c) { return c.getRed() > c.getBlue() + 40; };

    for (const int width : { 1280, 1400, 1702, 2200 })
    {
        SCOPED_TRACE (width);
        build (width, 900);
        auto* container = page->getRiffViewer()->getInstrumentBodyContainer();
        ASSERT_NE (container, nullptr);
        auto* body = container->getBody();
        ASSERT_NE (body, nullptr);
        // The container may start hidden, and the body is to be drawn whatever the page's own
        // choice.
        if (! container->isVisible())
            container->setVisible (true);
        // At scale 1 a pixel of the image is a point of the container, so the body's coordinates
        // can be used on it directly.
        const auto image = container->createComponentSnapshot (container->getLocalBounds(), true, 1.0f);

        // Along the body's middle line, from where the component ends to the pane's edge: the
        // lower bout goes on, and ends within the pane or runs off its edge, never in a
        // straight cut with backdrop beside it.
        const int y = body->getY() + 220;
        // Stays at -1 if no wood is found to the right of the body component.
        int lastWood = -1;
        for (int x = body->getRight(); x < container->getWidth(); ++x)
            if (isWood (image.getPixelAt (x, y)))
                lastWood = x;
        // Where the component already reaches the pane's edge there is nothing beside it to look
        // at.
        if (container->getWidth() > body->getRight())
        {
            // Wood must reach 150 pixels past the component or the pane's last column, whichever
            // comes first. With a right edge at 1000, a pane 1100 wide needs 1099 and one 1400
            // wide needs 1150.
            EXPECT_GE (lastWood, juce::jmin (container->getWidth() - 1, body->getRight() + 150)) << "the lower bout is missing";
            // Applies when the outline closes inside the pane. If the wood runs off the edge,
            // there is no end to compare.
            if (lastWood < container->getWidth() - 1)
            {
                for (int dy : { -150, -100, 100, 150 })   // it closes in a curve: narrower above and below
                {
                    // Finds the last wood pixel in a row above or below the middle line. It must
                    // lie further left than the middle one, and a row without wood gives -1 and
                    // passes.
                    EXPECT_LT (juce::jmax (-1, [&] {
                                   int last = -1;
                                   for (int x = body->getRight(); x < container->getWidth(); ++x)
                                       if (isWood (image.getPixelAt (x, y + dy)))
                                           last = x;
                                   return last;
                               }()), lastWood) << dy;
                }
            }
        }
    }
}
