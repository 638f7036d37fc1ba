// Every save window as a user reaches it in the editor: the page's own button, a name typed
// into the window, Save pressed. A save that wrote its file closes the window and leaves
// nothing marked unsaved; one the disk refused keeps the window open, says why, and keeps
// the unsaved mark, so switching away still asks.

#include "editor/VGStrumPanelV2.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "fxui/VTEQUIV1.h"
#include "fxui/VTFXPanelV1.h"
#include "presetui/GlobalPresetComponent.h"
#include "presetui/GlobalPresetSaveDialog.h"
#include "presetui/PresetComponent.h"
#include "presetui/VTChordFileSaveWindowV1.h"
#include "presetui/VTRiffSaveWindowV1.h"
#include "presetui/VTSEQPatternSaveWindowV1.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "riff/RiffEditModel.h"
#include "riffeditor/frame/VTRiffPanel.h"

#include "tests/presets/PresetWindowTestSupport.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/FailingWrites.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"
#include "tests/widgets/WidgetTestSupport.h"

using namespace vgk::test;
using vgk::test::widgets::MenuCapture;

namespace
{
using Editor = Vgk2AudioProcessorEditor;

/** One kind of save window: the page it lives on, how the user opens it there, the window,
    and what counts as unsaved for it. */
struct SaveWindowKind
{
    const char* what;
    int page;                                            // the editor's menu button
    std::function<void (Editor&)> open;                  // presses the page's save
    std::function<PresetSaveDialog* (Editor&)> window;
    std::function<void (Vgk2AudioProcessor&)> makeUnsaved;
    std::function<bool (Vgk2AudioProcessor&)> isUnsaved; // empty: the kind keeps no mark
    juce::String extension, rootTag;
};

std::vector<SaveWindowKind> saveWindowKinds (MenuCapture& menus)
{
    auto& menu = menus;
    return {
        { "riff", Editor::rifferButton,
          [&menu] (Editor& e)
          {
              // The riff has no file yet: the file menu's Save opens the save window.
              click (*e.getRiffPage()->fileBtn);
              menu.answer (3);
          },
          [] (Editor& e) -> PresetSaveDialog* { return e.getRiffPage()->getRiffSaveWindow(); },
          [] (Vgk2AudioProcessor& p)
          {
              auto& model = p.getRiffer().getEditModel();
              model.beginNewTransaction ("Add Note", true);
              model.addNoteInRow (10, 480);
          },
          [] (Vgk2AudioProcessor& p) { return ! p.getRiffer().getRiff().isClean(); },
          ".griff", "Riff" },
        { "chord bank", Editor::strummerButton,
          [] (Editor& e) { click (*e.getStrumPage()->getChordSaveButton()); },
          [] (Editor& e) -> PresetSaveDialog* { return e.getStrumPage()->getChordSaveWindow(); },
          [] (Vgk2AudioProcessor& p) { p.getParameterList().chordBankUnchanged = false; },
          [] (Vgk2AudioProcessor& p) { return ! p.getParameterList().chordBankUnchanged.load(); },
          ".chords", "Chords" },
        { "strum pattern", Editor::strummerButton,
          [] (Editor& e) { click (*e.getStrumPage()->getSavePatternButton()); },
          [] (Editor& e) -> PresetSaveDialog* { return e.getStrumPage()->getPatternSaveWindow(); },
          [] (Vgk2AudioProcessor& p)
          {
              auto& list = p.getParameterList();
              list.strumPatternSlots[(size_t) list.currentPatternSlot()].saved = false;
          },
          [] (Vgk2AudioProcessor& p)
          {
              auto& list = p.getParameterList();
              return ! list.strumPatternSlots[(size_t) list.currentPatternSlot()].saved;
          },
          ".strumseq", "Pattern" },
        { "instrument preset", Editor::mainButton,
          [] (Editor& e) { click (*e.getPresetBar()->getSaveButton()); },
          [] (Editor& e) -> PresetSaveDialog* { return e.getPresetBar()->getSaveDialog(); },
          [] (Vgk2AudioProcessor& p)
          {
              // An edit of the riff: the instrument preset holds the riff.
              auto& model = p.getRiffer().getEditModel();
              model.beginNewTransaction ("Add Note", true);
              model.addNoteInRow (12, 960);
          },
          [] (Vgk2AudioProcessor& p) { return p.getParameterList().isModified(); },
          ".vgkstate", "VQG_STATE" },
        { "equaliser preset", Editor::fxButton,
          [] (Editor& e)
          {
              auto* panel = e.getEffectsPage()->getPanel();
              click (*panel->getTab (VTFXPanelV1::equaliserPage));
              click (*panel->getEqualiserEditor()->getPresetStrip()->getSaveButton());
          },
          [] (Editor& e) -> PresetSaveDialog*
          {
              return e.getEffectsPage()->getPanel()->getEqualiserEditor()->getPresetStrip()->getSaveDialog();
          },
          [] (Vgk2AudioProcessor&) {}, {}, ".fxeqstate", "EQ" },
    };
}

/** Types a name into the dialog's name field as a user does: a click opens its editor, the
    old text is selected and replaced, Return ends the edit. */
void typeName (PresetSaveDialog& dialog, const juce::String& name)
{
    auto& field = *dialog.getNameLabel();
    click (field);
    auto* text = field.getCurrentTextEditor();
    ASSERT_NE (text, nullptr) << "a click edits the name";
    pressKey (*text, juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    for (auto c : name)
        pressKey (*text, juce::KeyPress ((int) c, {}, c));
    pressKey (*text, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (field.getText(), name);
}

class SaveWindows : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        p.emplace();
        // The effects page painted in software (its art is not drawn by OpenGL here).
        VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "GLEnabled", "false");
        (*p)->getParameterList().animationDisabled = true;
        editor.reset (dynamic_cast<Editor*> ((*p)->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<ScopedDesktopWindow> (*editor);
    }

    void TearDown() override
    {
        closeLeftoverWindows();
        window.reset();
        editor.reset();
        p.reset();
        GuiTest::TearDown();
    }

    /** Opens the kind's window through its page and waits until it shows. */
    PresetSaveDialog* openWindow (const SaveWindowKind& kind)
    {
        click (*editor->getMenuButton (kind.page));
        pumpMessages (20);
        kind.open (*editor);
        auto* dialog = kind.window (*editor);
        if (dialog != nullptr)
            pumpUntil ([dialog] { return dialog->isShowing(); });
        return dialog;
    }

    /** Leaves the kind with unsaved changes, opens its window and types the name in; null
        (and a failure) when the page opened no window. */
    PresetSaveDialog* openNamed (const SaveWindowKind& kind, const juce::String& name)
    {
        kind.makeUnsaved (**p);
        if (kind.isUnsaved && ! kind.isUnsaved (**p))
            ADD_FAILURE() << "the change does not count as unsaved";
        auto* dialog = openWindow (kind);
        if (dialog == nullptr || ! dialog->isShowing())
        {
            ADD_FAILURE() << "no save window showing";
            return nullptr;
        }
        typeName (*dialog, name);
        return dialog;
    }

    std::optional<ProcessorWithLibrary> p;
    OwnedEditor<Editor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

TEST_F (SaveWindows, EachWindowWritesItsFileClosesAndClearsTheUnsavedMark)
{
    MenuCapture menus;
    auto& processor = **p;
    for (const auto& kind : saveWindowKinds (menus))
    {
        SCOPED_TRACE (kind.what);
        auto* dialog = openNamed (kind, "Saved Take");
        ASSERT_NE (dialog, nullptr);
        const bool modal = dialog->isCurrentlyModal (false);
        click (*dialog->getSaveButton());
        pumpUntil ([dialog] { return ! dialog->isVisible(); });

        EXPECT_EQ (openAlert(), nullptr) << "no failure reported";
        const juce::File file (dialog->getFullPath());
        EXPECT_EQ (file.getFileName(), "Saved Take" + kind.extension);
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        const auto written = juce::parseXML (file);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getTagName(), kind.rootTag);
        EXPECT_FALSE (dialog->isVisible()) << "the window closes";
        if (modal)
        {
            EXPECT_FALSE (dialog->isCurrentlyModal (false)) << "and ends as saved";
        }
        if (kind.isUnsaved)
        {
            EXPECT_FALSE (kind.isUnsaved (processor)) << "nothing is left marked unsaved";
        }
        EXPECT_EQ (dialog->getManager()->getCurrentPresetInfo().path, file.getFullPathName()) << "the library lists it";

        if (juce::String (kind.what) == "riff")
        {
            // The riff is that file now: the page names it without the unsaved mark, and
            // the next plain Save writes there without asking.
            const auto& riff = processor.getRiffer().getRiff();
            EXPECT_EQ (riff.getRiffFile(), file);
            pumpMessages (20);
            const auto info = editor->getRiffPage()->getInfoLabel()->getText();
            EXPECT_TRUE (info.contains ("Saved Take") && ! info.contains ("*")) << info;
            auto* string = written->getChildByName ("String");
            ASSERT_NE (string, nullptr) << "the note added before the save is in the file";
            EXPECT_NE (string->getChildByName ("Note"), nullptr);

            kind.makeUnsaved (processor);
            kind.open (*editor);
            pumpMessages (20);
            EXPECT_FALSE (kind.isUnsaved (processor)) << "a plain Save writes the riff's file";
            EXPECT_FALSE (dialog->isVisible()) << "without asking again";
            EXPECT_EQ (editor->getRiffPage()->getRiffSaveWindow(), dialog);
            EXPECT_NE (written->toString(), juce::parseXML (file)->toString()) << "the new note is in the file";
        }
    }
}

TEST_F (SaveWindows, AWriteTheDiskRefusesKeepsTheWindowTheReasonAndTheUnsavedMark)
{
    MenuCapture menus;
    auto& processor = **p;
    for (const auto& kind : saveWindowKinds (menus))
    {
        SCOPED_TRACE (kind.what);
        auto* dialog = openNamed (kind, "Full Disk");
        ASSERT_NE (dialog, nullptr);
        const bool modal = dialog->isCurrentlyModal (false);
        {
            ScopedWriteBudget full (0);
            click (*dialog->getSaveButton());
            pumpMessages (20);
        }
        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr) << "the failure is reported";
        const auto message = alert->getMessageText();
        EXPECT_TRUE (message.startsWith (TRANS ("Failed2SavePreset"))) << message;
        EXPECT_GT (message.length(), TRANS ("Failed2SavePreset").length() + 1) << "with its reason: " << message;
        ASSERT_TRUE (answerAlert (true));
        pumpMessages (20);

        EXPECT_TRUE (dialog->isShowing()) << "the window stays open for another try";
        if (modal)
        {
            EXPECT_TRUE (dialog->isCurrentlyModal (false)) << "and has not ended as saved";
        }
        EXPECT_FALSE (juce::File (dialog->getFullPath()).existsAsFile());
        if (kind.isUnsaved)
        {
            EXPECT_TRUE (kind.isUnsaved (processor)) << "the edits still count as unsaved";
        }
        click (*dialog->getCloseButton());
        pumpUntil ([dialog] { return ! dialog->isVisible(); });
        if (kind.isUnsaved)
        {
            EXPECT_TRUE (kind.isUnsaved (processor)) << "closing the window saves nothing";
        }
    }
}
