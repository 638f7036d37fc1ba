// Every label and caption of every page, window and dialog fits in English, Chinese and
// French: the editor's pages (main, Riffer, strummer, tab, the effects rack with its four
// editors), the settings window's five pages, the sample editor, the save dialogs, the
// MIDI-learn window and an alert, each built in the language and measured as it is painted.

#include "editor/StrumChordButtons.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "editor/settings/VTSettingsPanelV1.h"
#include "fxui/FxPageCaptions.h"
#include "fxui/VTFXPanelV1.h"
#include "presetui/GlobalPresetSaveDialog.h"
#include "presetui/VTChordFileSaveWindowV1.h"
#include "presetui/VTRiffSaveWindowV1.h"
#include "presetui/VTSEQPatternSaveWindowV1.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/VTPropertyV3.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAutomationWindowV1.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/CaptionPages.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ShippedLanguages.h"
#include "tests/support/OwnedEditor.h"
#include "tests/support/TextFitAudit.h"

using namespace vgk::test;

namespace
{
// Adds nothing to its base; it only gives the tests below a suite name of their own.
class TextsFit : public ShippedLanguageTest
{
};

/** Shows every page of the editor and every tab of its windows, measuring each. */
void auditEditor (Vgk2AudioProcessorEditor& editor, VQGParameterList& list, TextFitAudit& audit, const juce::String& language)
{
    using E = Vgk2AudioProcessorEditor;
    // Each button is paired with the name that goes into the audit's label, so a misfit can be
    // traced to its page.
    const std::pair<int, const char*> pages[] = { { E::mainButton, "main" },  { E::rifferButton, "riffer" },
                                                  { E::strummerButton, "strummer" }, { E::tabButton, "tab" },
                                                  { E::fxButton, "effects" } };
    for (const auto& [button, name] : pages)
    {
        // The page is reached through its real menu button, and the message loop runs before
        // measuring so that work posted by the click is done first.
        click (*editor.getMenuButton (button));
        pumpMessages (20);
        if (button == E::fxButton)
        {
            // The rack shows one tab at a time, so each tab is clicked and measured on its own,
            // labelled with its index from 0.
            auto* rack = editor.getEffectsPage()->getPanel();
            for (int tab = 0; tab < VTFXPanelV1::numPages; ++tab)
            {
                click (*rack->getTab (tab));
                pumpMessages (10);
                audit.audit (editor, language + " effects page " + juce::String (tab));
            }
        }
        else
            audit.audit (editor, language + " " + name + " page");
        if (button == E::strummerButton)
        {
            // Detect mode: the detected chord's displays and their captions.
            auto* strum = editor.getStrumPage();
            // The order matters: 1 turns detection on and is measured, then 0 turns it off again
            // without a measurement, so the steps after this one do not run in detect mode.
            for (const float detect : { 1.0f, 0.0f })
            {
                list.setParameterNotifying (27, detect, true, true);
                // Called directly, so the page is in the new mode before measuring whether or not
                // the parameter's change has reached it by then.
                strum->updateChordMode();
                pumpMessages (5);
                if (detect > 0.5f)
                    audit.audit (editor, language + " strummer page, chord detection");
            }
        }
    }

    click (*editor.getMenuButton (E::settingsButton));
    // The window may appear only once messages have run, so its pointer is fetched after this
    // wait. A failed assertion returns from this helper alone; the calling test carries on with
    // the dialogs.
    ASSERT_TRUE (pumpUntil ([&] { return editor.getSettingsWindow() != nullptr; }));
    auto* settings = editor.getSettingsWindow();
    for (int tab = 0; tab < VTSettingsPanelV1::numTabs; ++tab)
    {
        click (*settings->getTabButton (tab));
        pumpMessages (10);
        audit.audit (*settings, language + " settings tab " + juce::String (tab));
    }
    click (*settings->getCloseButton());
    // Waits for the window to go before the next menu button is clicked.
    pumpUntil ([&] { return editor.getSettingsWindow() == nullptr; });

    click (*editor.getMenuButton (E::editorButton));
    // An if and not an assertion: when no sample editor window appears, the audit simply ends
    // here.
    if (pumpUntil ([&] { return editor.getSampleEditorWindow() != nullptr; }))
        audit.audit (*editor.getSampleEditorWindow(), language + " sample editor");
}

void auditSaveDialogs (VQGParameterList& list, TextFitAudit& audit, const juce::String& language)
{
    // Puts a dialog on the desktop just for the time it is measured. The window is local to the
    // lambda, so it is gone before the caller's dialog is destroyed.
    const auto measure = [&] (PresetSaveDialog& dialog, const juce::String& name)
    {
        ScopedDesktopWindow window (dialog);
        audit.audit (dialog, language + " " + name);
    };
    // A new dialog is built for each kind and destroyed at the end of its round, so no state
    // passes from one kind to the next.
    for (int kind = 1; kind <= 4; ++kind)
    {
        FXPresetSaveDialog dialog (nullptr, list, kind);
        measure (dialog, "effect preset save dialog " + juce::String (kind));
    }
    GlobalPresetSaveDialog global (nullptr, list, nullptr);
    measure (global, "preset save dialog");
    VTChordFileSaveWindowV1 chords (list);
    measure (chords, "chord save dialog");
    // Declared before the dialog that takes it, and so destroyed after it; the same goes for the
    // riff record below.
    VTSEQPattern pattern;
    VTSEQPatternSaveWindowV1 strum (list, pattern, 2, 3, 120);
    measure (strum, "pattern save dialog");
    RiffFileRecord record;
    VTRiffSaveWindowV1 riff (list, record);
    measure (riff, "riff save dialog");
}

/** The MIDI-learn window, as a right click on a bound control opens it. */
void auditMidiLearnWindow (VQGParameterList& list, TextFitAudit& audit, const juce::String& language)
{
    // The least control the window can be opened on: it is tied to the parameter list and ignores
    // changes. It is declared before the window, so it outlives it.
    struct BoundControl : VTAutomationControl
    {
        explicit BoundControl (VTParameterList& l) : VTAutomationControl (&l, 2) {}
        void parameterChanged() override {}
    } control (list);
    VTAutomationWindowV1 window (control);
    pumpMessages (10);
    audit.audit (window, language + " MIDI-learn window");
}

/** An alert's message: at most two lines at full width, in the alert's face (the message
    box is 418 x 57 units). */
void auditAlertMessages (TextFitAudit& audit, const juce::String& language)
{
    for (const char* key : { "InvalidNameWarning", "EmptyNameWarning", "FileAlreadyExisted" })
    {
        // Looked up in the language current at this moment, so useLanguage must have run before
        // this helper.
        const auto text = juce::translate (key);
        juce::AttributedString words (text);
        words.setFont (fontForText (text, getTextFont()));
        words.setJustification (juce::Justification::centred);
        juce::TextLayout layout;
        // Wrapping at the box's width turns text that is too long into extra lines, so only the
        // line count and the height need checking afterwards.
        layout.createLayout (words, 418.0f);
        // Both limits are needed: two lines of 30 units each pass the line count but make 60, over
        // the 57 available. The problem joins the audit's own list, so it is reported with the
        // rest.
        if (layout.getNumLines() > 2 || layout.getHeight() > 57.0f)
            audit.problems.add (language + " alert: \"" + text + "\" takes " + juce::String (layout.getNumLines()) + " lines");
    }
}
} // namespace

TEST_F (TextsFit, EveryLabelAndCaptionOfEveryPageFitsInEveryLanguage)
{
    // Misfits from all three languages are gathered here and checked once at the end, so a single
    // run lists them all instead of stopping at the first.
    juce::StringArray problems;
    for (int language = 0; language < 3; ++language)
    {
        ProcessorWithLibrary p;
        useLanguage (language);
        // Without this check a language switch that did not take effect would measure the same
        // texts again and still pass.
        ASSERT_EQ (LocalAppInfo::getUiLanguage(), language);
        TextFitAudit audit;
        {
            // Painted in software: an OpenGL view, once its context is attached, shows its last
            // frame in a snapshot instead of painting, so what is measured would depend on timing.
            VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "GLEnabled", "false");
            p->getParameterList().animationDisabled = true;
            // Created after the language and the painting settings are in place, so it is built
            // with them. The enclosing block destroys the window first, then the editor, before
            // the save dialogs are built.
            OwnedEditor<Vgk2AudioProcessorEditor> editor (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            ScopedDesktopWindow window (*editor);
            auditEditor (*editor, p->getParameterList(), audit, languageNames[language]);
        }
        auditSaveDialogs (p->getParameterList(), audit, languageNames[language]);
        auditMidiLearnWindow (p->getParameterList(), audit, languageNames[language]);
        auditAlertMessages (audit, languageNames[language]);
        problems.addArray (audit.problems);
    }
    EXPECT_TRUE (problems.isEmpty()) << problems.size() << " texts do not fit:\n" << problems.joinIntoString ("\n");
}

namespace
{
/** Pixels of words (light on the dark pages) in `area` of a page painted at 1x. */
int inkIn (const juce::Image& page, juce::Rectangle<int> area)
{
    // Brightness here is that of the strongest colour channel, so coloured words count as well as
    // white ones: pure orange has brightness 1.0, while a grey of 128 has about 0.5 and is left
    // out.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += page.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    return count;
}

juce::uint64 pixelHash (const juce::Image& image)
{
    // One read-only mapping serves the whole image; getPixelAt would set one up for each pixel.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    juce::uint64 hash = 17;   // unsigned: the hash wraps, as it should
    // Every row but only every third column is read, which is enough to tell whole title images
    // apart. The multiplication makes the hash depend on the order of pixels, so shifted words
    // change it too.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); x += 3)
            hash = hash * 31 + (juce::uint64) data.getPixelColour (x, y).getARGB();
    return hash;
}
} // namespace

// Looks for bright pixels where a few chosen captions belong, which shows that something is
// written there but not what. Hashes of the title images then tell the languages apart.
TEST_F (TextsFit, EveryPageShowsTheCaptionsOfItsControlsInItsLanguage)
{
    using E = Vgk2AudioProcessorEditor;
    struct Place
    {
        int menuButton;
        const char* what;
        juce::Rectangle<int> area;   // in the page's coordinates
    };
    // The areas are fixed positions, so moving one of these controls on its page means changing
    // its entry here. They cover captions from images as well as drawn ones.
    const Place places[] = {
        { E::mainButton, "Mic 1 (title image)", { 310, 27, 36, 14 } },
        { E::mainButton, "the meter (title image)", { 1183, 142, 44, 14 } },
        { E::mainButton, "the articulation group (drawn)", { 68, 27, 172, 14 } },
        { E::mainButton, "the pedal (drawn)", { 1190, 179, 80, 14 } },
        { E::strummerButton, "strum time (title image)", { 47, 44, 70, 14 } },
        { E::strummerButton, "the envelope knob (drawn)", { 138, 44, 80, 14 } },
        { E::strummerButton, "swing (title image)", { 966, 153, 80, 14 } },
        { E::fxButton, "the compressor's input meter (page art)", { 1146, 21, 44, 14 } },
    };
    juce::uint64 titleHashes[3] = {};
    for (int language = 0; language < 3; ++language)
    {
        ProcessorWithLibrary p;
        useLanguage (language);
        // The effects page painted in software: drawn by OpenGL its art is not in a snapshot.
        VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "GLEnabled", "false");
        p->getParameterList().animationDisabled = true;
        OwnedEditor<E> editor (dynamic_cast<E*> (p->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        ScopedDesktopWindow window (*editor);
        for (const auto& place : places)
        {
            click (*editor->getMenuButton (place.menuButton));
            pumpMessages (20);
            // The effects entry's area lies on the compressor's tab, so that tab must be showing
            // before the snapshot.
            if (place.menuButton == E::fxButton)
                click (*editor->getEffectsPage()->getPanel()->getTab (VTFXPanelV1::compressorPage));
            auto* page = editor->getCurrentPage();
            ASSERT_NE (page, nullptr);
            // Scale 1 makes one page unit one pixel, so the places' areas can be used on the image
            // unchanged.
            const auto image = page->createComponentSnapshot (page->getLocalBounds(), true, 1.0f);
            EXPECT_GT (inkIn (image, place.area), 12) << languageNames[language] << ": no caption over " << place.what;
        }
        const auto& title = editor->getMainPage()->getTitleImage();
        // Hashed while the editor is still alive. An invalid image never reaches pixelHash; its 0
        // is what the French check below expects.
        titleHashes[language] = title.isValid() ? pixelHash (title) : 0u;
    }
    EXPECT_NE (titleHashes[0], titleHashes[1]) << "the Chinese interface shows the Chinese title image";
    EXPECT_EQ (titleHashes[2], 0u) << "French has no title image: the page draws its captions in French";
}

namespace
{
using vgk::captions::SheetSpot;

/** A hash of what the captions' places show. */
juce::uint64 captionHash (const juce::Image& page, const std::vector<SheetSpot>& spots, juce::Point<int> offset)
{
    // All the spots of a page run into one hash in list order, so the languages must list a page's
    // spots in the same order for their hashes to be comparable.
    juce::uint64 hash = 17;
    for (const auto& s : spots)
    {
        // Clipped to the page: a spot partly outside adds only its visible pixels, and one wholly
        // outside adds nothing.
        const auto area = areaOf (s, offset).getIntersection (page.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                hash = hash * 31 + (juce::uint64) page.getPixelAt (x, y).getARGB();
    }
    return hash;
}
} // namespace

TEST_F (TextsFit, EveryCaptionOfEveryPageShowsWordsInTheInterfaceLanguage)
{
    // One map per language, from page name to caption hash, filled in the loop and compared once
    // all three languages are done.
    std::map<juce::String, juce::uint64> hashes[3];
    for (int language = 0; language < 3; ++language)
    {
        ProcessorWithLibrary p;
        useLanguage (language);
        VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), "GLEnabled", "false");
        p->getParameterList().animationDisabled = true;
        OwnedEditor<Vgk2AudioProcessorEditor> editor (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        ScopedDesktopWindow window (*editor);
        for (const auto& page : collectCaptions (*editor, p->getParameterList()))
        {
            // A spot clipped to nothing has no bright pixels and so fails here. The check does not
            // stop the test, so every empty caption is named in one run.
            for (const auto& spot : page.spots)
                EXPECT_GT (inkIn (page.image, areaOf (spot, page.offset).getIntersection (page.image.getBounds())), 6)
                    << languageNames[language] << " " << page.page << ": no words for " << spot.key;
            // The page's name is the key the final comparison looks up, so it must be the same in
            // every language and not a translated one.
            hashes[language][page.page] = captionHash (page.image, page.spots, page.offset);
        }
    }
    // Each language shows its own words on every page, the images' and the drawn ones alike.
    for (const auto& [page, english] : hashes[0])
    {
        // The loop walks the English map while the lookups touch only the other two, so an entry
        // added by a lookup cannot disturb it.
        EXPECT_NE (english, hashes[1][page]) << page << ": Chinese shows the English captions";
        EXPECT_NE (english, hashes[2][page]) << page << ": French shows the English captions";
    }
}
