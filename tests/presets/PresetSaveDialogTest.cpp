// The preset save dialogs: name checks with their messages, the target file, the question
// before replacing a file, failures, and what each kind's dialog proposes and writes.

#include "presetui/GlobalPresetSaveDialog.h"
#include "presetui/VTChordFileSaveWindowV1.h"
#include "presetui/VTRiffSaveWindowV1.h"
#include "presetui/VTSEQPatternSaveWindowV1.h"
#include "engine/VTSamplerEngine.h"

#include "PresetWindowTestSupport.h"

using namespace vgk::test;

namespace
{
// Adds to the shared window fixture one compressor preset on disk and three helpers that drive a
// dialog through its own controls. A test shows a dialog, presses save through saveAs, then reads
// the outcome from the alert, the dialog's visibility, the disk or the host. An alert that opens
// has to be answered before the next name is tried on the same dialog.
class SaveDialogs : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because it prepares the folder tree used next. The preset is
        // on disk before the libraries are built so that they can list it: a later test selects it
        // by path without a rescan and expects its category, Jazz.
        PresetWindowTest::SetUp();
        writePreset ("comp/Existing.fxcompstate", "Compressor", "Author=\"Ann\" Category=\"Jazz\"");
        buildLibraries();
    }

    /** Shows the dialog as the bars do and presses save with the name typed in. */
    static void saveAs (PresetSaveDialog& dialog, const juce::String& name)
    {
        // Setting the text without a notification keeps the label's listeners out of it, so the
        // click alone starts the save.
        dialog.getNameLabel()->setText (name, juce::dontSendNotification);
        click (*dialog.getSaveButton());
        // The message loop has to run before the caller looks for an alert, a file or a hidden
        // dialog, since these can follow from messages posted by the click.
        pumpMessages (5);
    }

    // Returns once the dialog is on screen. Waiting for isShowing matters because a component
    // counts as showing only when it and all its parents are visible.
    static void show (PresetSaveDialog& dialog, const VQGParameterList& list)
    {
        vgk::presetui::showCentred (dialog, list, true);
        pumpUntil ([&dialog] { return dialog.isShowing(); });
    }

    /** The message of the open alert, answered with its first button; empty without one. */
    static juce::String takeAlert()
    {
        // An empty result is meaningful too: a test compares with it to prove that a save went
        // through without any question or warning.
        auto* alert = openAlert();
        if (alert == nullptr)
            return {};
        // Title and message are joined by a slash, so one comparison checks both. They are read
        // before the answer, after which the alert may no longer exist.
        const auto text = alert->getName() + "/" + alert->getMessageText();
        answerAlert (true);
        return text;
    }
};
} // namespace

TEST_F (SaveDialogs, NamesAreCheckedBeforeAnythingIsWritten)
{
    // The last argument picks the effect: 1 gives the title FX-Comp and the compressor library's
    // root folder.
    FXPresetSaveDialog dialog (nullptr, list, 1);
    show (dialog, list);
    EXPECT_EQ (dialog.getTitleText(), "FX-Comp");
    EXPECT_EQ (dialog.getFolderPath(), files.path ("comp")) << "the library's root before anything was chosen";

    saveAs (dialog, "");
    EXPECT_EQ (takeAlert(), TRANS ("Info") + "/" + TRANS ("EmptyNameWarning"));
    // Each name holds one refused character. The dot is among them, so a.b is turned down just
    // like a/b. The alert has to be taken inside the loop because the next name goes into the same
    // dialog, which stays open after a refusal.
    for (const auto* name : { "a/b", "a\\b", "a:b", "a*b", "a.b", "a?b", "a\"b", "a<b", "a>b", "a|b" })
    {
        saveAs (dialog, name);
        EXPECT_EQ (takeAlert(), TRANS ("Info") + "/" + TRANS ("InvalidNameWarning")) << name;
        EXPECT_TRUE (dialog.isVisible()) << name;
    }
    // The one file is the Existing preset from SetUp, so a count of 1 proves that none of the
    // eleven refused attempts, one empty and ten invalid, left a file behind.
    EXPECT_EQ (juce::File (files.path ("comp")).getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing written";

    saveAs (dialog, "With Spaces");
    EXPECT_EQ (takeAlert(), "");
    EXPECT_TRUE (juce::File (files.path ("comp/With Spaces.fxcompstate")).existsAsFile());
    EXPECT_FALSE (dialog.isVisible()) << "hidden after a save";
    // Saving also makes the new preset the library's current one, so the library must know the
    // file without the test asking for a rescan.
    EXPECT_EQ (library (1).getCurrentPresetInfo().name, "With Spaces");
}

TEST_F (SaveDialogs, AnExistingFileIsReplacedOnlyAfterOkAndAFailureKeepsTheDialog)
{
    const juce::File existing (files.path ("comp/Existing.fxcompstate"));
    // The old text is the yardstick for both outcomes: it must still match after the refusal and
    // must differ after the confirmed replacement.
    const auto before = existing.loadFileAsString();
    FXPresetSaveDialog dialog (nullptr, list, 1);
    show (dialog, list);

    saveAs (dialog, "Existing");
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getMessageText(), TRANS ("FileAlreadyExisted"));
    // Passing false declines the question. The file keeps its text and the dialog stays open, so
    // another name can be tried.
    answerAlert (false);
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_TRUE (dialog.isVisible());

    // The name Fresh belongs to no file, so the replace question cannot come first and the alert
    // that opens is the one about the failed write.
    host.canWrite = false;
    saveAs (dialog, "Fresh");
    EXPECT_EQ (takeAlert(), TRANS ("Warning") + "/" + TRANS ("Failed2SavePreset"));
    EXPECT_TRUE (dialog.isVisible());

    host.canWrite = true;
    // The same name is asked about again: the earlier refusal has not settled the matter. By the
    // time answerAlert returns, the file is replaced and the dialog hidden.
    saveAs (dialog, "Existing");
    EXPECT_TRUE (answerAlert (true));
    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_FALSE (dialog.isVisible());
}

TEST_F (SaveDialogs, CategoriesAndLibrariesAsEachKindSavesThem)
{
    // The current effect preset's category "Jazz" is proposed; none chosen saves "Rock".
    library (1).selectPresetByPath (files.path ("comp/Existing.fxcompstate"), false);
    // The selection has to precede the construction, because the box already shows the proposed
    // category before the dialog is displayed.
    FXPresetSaveDialog effect (nullptr, list, 1);
    EXPECT_EQ (effect.getCategoryBox()->getText(), "Jazz");
    // Id 0 means no selection in a JUCE combo box, so this leaves the category empty before
    // saving.
    effect.getCategoryBox()->setSelectedId (0, juce::dontSendNotification);
    show (effect, list);
    saveAs (effect, "NoCategory");
    EXPECT_EQ (juce::parseXML (juce::File (files.path ("comp/NoCategory.fxcompstate")))->getStringAttribute ("Category"), "Rock");

    VTSamplerEngine engine (2, 512, nullptr, nullptr);
    // The engine's name decides the library stored with the instrument: VGKPk ends up as
    // Lib="Pick" in the saved file.
    engine.setName ("VGKPk");
    // Set by hand so that the check after the save can show the flag being cleared.
    list.parametersModified = true;
    GlobalPresetSaveDialog instrument (nullptr, list, &engine);
    EXPECT_EQ (instrument.getCategoryBox()->getText(), "Rock") << "the library's default category";
    EXPECT_EQ (instrument.getTypeBox()->getText(), "Lead");
    instrument.getCategoryBox()->setSelectedId (0, juce::dontSendNotification);
    // Item ids count from 1, so id 2 is the second type, Rhythm, while the proposed Lead is the
    // first. The category cleared just before is written as empty here, whereas the effect dialog
    // falls back to Rock.
    instrument.getTypeBox()->setSelectedId (2, juce::dontSendNotification);
    show (instrument, list);
    saveAs (instrument, "Mine");
    auto saved = juce::parseXML (juce::File (files.path ("global/Mine.vgkstate")));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("Category"), "");
    EXPECT_EQ (saved->getStringAttribute ("Lib"), "Pick");
    EXPECT_EQ (saved->getStringAttribute ("Type"), "Rhythm");
    EXPECT_FALSE (list.isModified()) << "a saved instrument is no longer modified";

    // Three inputs cover a known code, a code with the right prefix but an unknown ending, and a
    // name without the prefix. The last two both give an empty text.
    EXPECT_EQ (GlobalPresetSaveDialog::libraryNameOf ("VGKFg"), "Finger");
    EXPECT_EQ (GlobalPresetSaveDialog::libraryNameOf ("VGKZz"), "");
    EXPECT_EQ (GlobalPresetSaveDialog::libraryNameOf ("unnamed"), "");
}

TEST_F (SaveDialogs, ChordPatternAndRiffDialogsProposeTheirOwnValues)
{
    // The trailing asterisk must not reach the proposed file name. The indices count from 0, so
    // key 11 is B, the last of the twelve notes from C, and category 3 is Jazz.
    list.chordBank.name = "Bank*";
    list.chordBank.keyIndex = 11;
    list.chordBank.categoryIndex = 3;
    VTChordFileSaveWindowV1 chord (list);
    EXPECT_EQ (chord.getNameLabel()->getText(), "Bank");
    EXPECT_EQ (chord.getKeyBox()->getText(), "B");
    EXPECT_EQ (chord.getCategoryBox()->getText(), "Jazz");
    chord.getKeyBox()->setSelectedId (3, juce::dontSendNotification);   // D
    show (chord, list);
    saveAs (chord, "Bank");
    // Box ids are one above the stored index, so the chosen id 3 arrives at the host as key index
    // 2.
    EXPECT_EQ (host.chordBank.keyIndex, 2);
    EXPECT_EQ (host.chordBank.name, "Bank");
    EXPECT_TRUE (juce::File (files.path ("chords/Bank.chords")).existsAsFile());

    VTSEQPattern pattern;
    pattern.category = 1;
    // The proposed name comes from the list's current pattern slot, not from the pattern handed to
    // the dialog. The asterisk is dropped here as well.
    list.strumPatternSlots[(size_t) list.currentPatternSlot()].name = "x*";
    // The numbers after the pattern are the time signature index, the quantize index and the
    // tempo: 2 shows as 4/4 and 3 as 1/8. The first two reach the host unchanged.
    VTSEQPatternSaveWindowV1 strum (list, pattern, 2, 3, 120);
    EXPECT_EQ (strum.getNameLabel()->getText(), "x");
    EXPECT_EQ (strum.getTimeSignatureBox()->getText(), "4/4");
    EXPECT_EQ (strum.getQuantizeBox()->getText(), "1/8");
    EXPECT_EQ (strum.getCategoryBox()->getText(), "Pop");
    strum.getBpmField()->setText ("95.5", juce::dontSendNotification);
    show (strum, list);
    saveAs (strum, "x");
    // The typed 95.5 is cut to a whole number; rounding would have given 96.
    EXPECT_EQ (host.pattern.bpm, 95);
    EXPECT_EQ (host.pattern.timeSignatureIndex, 2);
    EXPECT_EQ (host.pattern.quantizeIndex, 3);

    RiffFileRecord record;
    // Two asterisks are used to show that the whole trailing run is removed, not just one
    // character.
    record.name = "Groove**";
    record.categoryIndex = 4;
    record.typeIndex = 1;
    VTRiffSaveWindowV1 riffDialog (list, record);
    EXPECT_EQ (riffDialog.getNameLabel()->getText(), "Groove");
    EXPECT_EQ (riffDialog.getTypeBox()->getText(), "Fill");
    EXPECT_EQ (riffDialog.getCategoryBox()->getText(), "Blues");
    show (riffDialog, list);
    saveAs (riffDialog, "Groove");
    EXPECT_TRUE (juce::File (files.path ("riffs/Groove.griff")).existsAsFile()) << "riffs are always .griff";
    EXPECT_EQ (host.riff.typeIndex, 1);
}

TEST_F (SaveDialogs, EscapeHidesAndBrowseOnlyFillsInFolderAndName)
{
    FXPresetSaveDialog dialog (nullptr, list, 2);
    show (dialog, list);
    // The folder lies outside the library, and the chosen file has an extension that is not the
    // library's. The dialog takes the folder and the bare name, picked, and drops the .ext.
    const auto elsewhere = files.folder ("elsewhere/deeper");
    ScopedChooserAnswer chooser (elsewhere + "/picked.ext");
    click (*dialog.getBrowseButton());
    // The request may arrive after the click has returned, so the test waits for it and asserts
    // the count before it reads the first entry.
    pumpUntil ([&chooser] { return ! chooser.requests.empty(); });
    ASSERT_EQ (chooser.requests.size(), 1u);
    EXPECT_EQ (chooser.requests[0].title, "Save File As");
    EXPECT_EQ (chooser.requests[0].wildcard, "*.fxechostate");
    EXPECT_EQ (dialog.getFolderPath(), elsewhere);
    EXPECT_EQ (dialog.getNameLabel()->getText(), "picked");
    EXPECT_EQ (juce::File (elsewhere).getNumberOfChildFiles (juce::File::findFiles), 0) << "nothing written yet";

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pumpUntil ([&dialog] { return ! dialog.isVisible(); });   // the close button's click is delivered later
    EXPECT_FALSE (dialog.isVisible());
    // Returning false tells JUCE that the key was not used, so it can be offered to other
    // components.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
}
