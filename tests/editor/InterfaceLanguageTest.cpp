// The words a person reads where no caption names a control follow the interface language:
// the note label's position and tuning texts, the chord picker's note label, the tooltips of
// every icon button and chord slot on every page and window, and the preset browsers'
// filters, buttons and folder chooser; the reverb's room name, the sample table's filters and
// articulations, the placeholder riff name and the riff history's steps. Each is built in
// English, Chinese and French.

#include "fretboard/InstrumentBody.h"
#include "editor/SampleTableConversions.h"
#include "editor/VTSampleEditor.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "editor/settings/VTSettingsPanelV1.h"
#include "fxui/VTFXPanelV1.h"
#include "fxui/VTReverbUIV1.h"
#include "presetui/ChordPresetContent.h"
#include "presetui/FXPresetContent.h"
#include "presetui/GlobalPresetContent.h"
#include "presetui/PatternPresetContent.h"
#include "presetui/PresetSaveDialog.h"
#include "presetui/RiffPresetContent.h"
#include "parameters/LocalAppInfo.h"
#include "riffeditor/frame/ChordNoteLabel.h"
#include "riffeditor/frame/UndoRedoEditor.h"
#include "riffeditor/frame/VTRiffPanel.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/ShippedLanguages.h"
#include "tests/support/OwnedEditor.h"

#include <map>

using namespace vgk::test;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

class InterfaceLanguage : public ShippedLanguageTest
{
};
} // namespace

TEST_F (InterfaceLanguage, TheNoteLabelsNamePositionsAndTuningsInTheLanguage)
{
    ScopedDocumentsFolder documents;
    struct Case
    {
        const char* position;  // string index 1, fret 3, note 48
        const char* tuning;    // the lowest string a semitone down
        const char* picker;    // string index 0, fret 3, note 43
    };
    const Case cases[] = {
        { "String 5, Fret 3, C2", "String 6, Tune -1, D#1", "String 6, Fret 3, G1" },
        { "5\xe5\xbc\xa6, 3\xe5\x93\x81, C2", "6\xe5\xbc\xa6, \xe8\xb0\x83\xe9\x9f\xb3-1, D#1", "6\xe5\xbc\xa6, 3\xe5\x93\x81, G1" },
        { "Corde 5, Case 3, C2", "Corde 6, Accord -1, D#1", "Corde 6, Case 3, G1" },
    };
    for (int language = 0; language < 3; ++language)
    {
        useLanguage (language);
        const auto& c = cases[language];
        NoteLabel label;
        label.setPosition (1, 3, 48);
        EXPECT_EQ (label.getShownText(), utf8 (c.position)) << languageNames[language];
        EXPECT_EQ (InstrumentBody::tunerText (0, -1), utf8 (c.tuning)) << languageNames[language];
        Chord::NoteLabel picker;
        picker.setPosition (0, 3, 43);
        EXPECT_EQ (picker.getText(), utf8 (c.picker)) << languageNames[language];

        // The longest texts the 150-wide label shows (two-digit frets, sharps, -2 tunings)
        // fit in its face, clear of the outline on both sides.
        float widest = 0.0f;
        juce::String longest;
        const auto measure = [&] (const juce::String& text)
        {
            const float width = fontForText (text, getTextFont()).getStringWidthFloat (text);
            if (width > widest)
                std::tie (widest, longest) = std::make_pair (width, text);
        };
        for (int s = 0; s < 6; ++s)
        {
            measure (InstrumentBody::tunerText (s, -2));
            for (const int fret : { 11, 17 })
            {
                label.setPosition (s, fret, 83);
                measure (label.getShownText());
            }
        }
        EXPECT_LE (widest, 150.0f - 2 * 4.0f) << languageNames[language] << ": \"" << longest << "\"";
    }
}

namespace
{
/** What a person can point at on a page: its buttons and every control with a tooltip,
    keyed by their place in the component tree (the same in every language). */
struct Pointable
{
    juce::String where, tooltip;
    bool iconOnly = false;
};
using Pointables = std::map<juce::String, Pointable>;

juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** True when the button shows no words of its own: no text, or a text it does not draw
    (painted with and without it, it looks the same). */
bool isIconOnly (juce::Button& button)
{
    const auto text = button.getButtonText();
    if (text.isEmpty())
        return true;
    const auto withText = paintOf (button);
    button.setButtonText ({});
    const auto withoutText = paintOf (button);
    button.setButtonText (text);
    return samePixels (withText, withoutText);
}

void collect (juce::Component& c, const juce::String& place, const juce::String& where, Pointables& found)
{
    bool clicksHere = false, clicksInside = false;
    c.getInterceptsMouseClicks (clicksHere, clicksInside);
    if (! clicksHere && ! clicksInside)
        return;

    const auto name = where + " > " + juce::String (typeid (c).name()).fromLastOccurrenceOf ("N4juce", false, false)
                    + (c.getName().isNotEmpty() ? " \"" + c.getName() + "\"" : juce::String())
                    + " at " + c.getBounds().toString();
    juce::String tooltip;
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        tooltip = client->getTooltip();

    auto* button = dynamic_cast<juce::Button*> (&c);
    // A button made of buttons (a palette) is named by the buttons inside it.
    const bool palette = button != nullptr
                         && std::any_of (c.getChildren().begin(), c.getChildren().end(),
                                         [] (auto* child) { return dynamic_cast<juce::Button*> (child) != nullptr; });
    if (! c.getBounds().isEmpty() && clicksHere && ((button != nullptr && ! palette) || tooltip.isNotEmpty()))
        found[place] = { name, tooltip, button != nullptr && ! palette && isIconOnly (*button) };

    for (int i = 0; i < c.getNumChildComponents(); ++i)
        collect (*c.getChildComponent (i), place + "/" + juce::String (i), name, found);
}

/** Every page of the editor (each effect), the settings window's tabs, the sample editor,
    the five preset browsers and a save dialog, hidden parts included. */
Pointables collectEverything (ProcessorWithLibrary& p)
{
    using E = Vgk2AudioProcessorEditor;
    Pointables found;
    OwnedEditor<E> editor (dynamic_cast<E*> (p->createEditorIfNeeded()));
    if (editor == nullptr)
    {
        ADD_FAILURE() << "no editor";
        return found;
    }
    ScopedDesktopWindow window (*editor);
    const auto walk = [&] (juce::Component& root, const juce::String& page) { collect (root, page, page, found); };
    for (const int page : { E::mainButton, E::rifferButton, E::strummerButton, E::tabButton })
    {
        click (*editor->getMenuButton (page));
        pumpMessages (20);
        walk (*editor, "page " + juce::String (page));
    }
    click (*editor->getMenuButton (E::fxButton));
    pumpMessages (20);
    for (int tab = 0; tab < VTFXPanelV1::numPages; ++tab)
    {
        click (*editor->getEffectsPage()->getPanel()->getTab (tab));
        pumpMessages (10);
        walk (*editor, "effects " + juce::String (tab));
    }

    click (*editor->getMenuButton (E::settingsButton));
    EXPECT_TRUE (pumpUntil ([&] { return editor->getSettingsWindow() != nullptr; }));
    if (auto* settings = editor->getSettingsWindow())
    {
        for (int tab = 0; tab < VTSettingsPanelV1::numTabs; ++tab)
        {
            click (*settings->getTabButton (tab));
            pumpMessages (10);
            walk (*settings, "settings " + juce::String (tab));
        }
        click (*settings->getCloseButton());
        pumpUntil ([&] { return editor->getSettingsWindow() == nullptr; });
    }
    click (*editor->getMenuButton (E::editorButton));
    EXPECT_TRUE (pumpUntil ([&] { return editor->getSampleEditorWindow() != nullptr; }));
    if (auto* samples = editor->getSampleEditorWindow())
        walk (*samples, "sample editor");

    auto& list = p->getParameterList();
    { GlobalPresetContent c (nullptr, list); walk (c, "instrument presets"); }
    { ChordPresetContent c (nullptr, list); walk (c, "chord banks"); }
    { PatternPresetContent c (nullptr, list); walk (c, "strum patterns"); }
    { RiffPresetContent c (nullptr, list); walk (c, "riffs"); }
    { FXPresetContent c (nullptr, list, 1); walk (c, "effect presets"); }
    { FXPresetSaveDialog c (nullptr, list, 1); walk (c, "effect save dialog"); }
    return found;
}
} // namespace

TEST_F (InterfaceLanguage, EveryIconButtonAndTooltipOfEveryPageSpeaksTheLanguage)
{
    Pointables found[3];
    for (int language = 0; language < 3; ++language)
    {
        ProcessorWithLibrary p;
        useLanguage (language);
        p->getParameterList().animationDisabled = true;
        found[language] = collectEverything (p);
    }
    ASSERT_GT (found[0].size(), 300u);

    int iconButtons = 0;
    for (const auto& [place, english] : found[0])
    {
        for (int language = 1; language < 3; ++language)
        {
            const auto other = found[language].find (place);
            ASSERT_NE (other, found[language].end()) << languageNames[language] << " lacks " << english.where;
            const auto& tip = other->second.tooltip;
            if (english.iconOnly)
            {
                EXPECT_TRUE (tip.isNotEmpty()) << languageNames[language] << ": no tooltip on " << english.where;
            }
            if (english.tooltip.isNotEmpty())
            {
                EXPECT_NE (tip, english.tooltip) << languageNames[language] << " shows the English tooltip of " << english.where;
                EXPECT_FALSE (tip.startsWith ("__")) << languageNames[language] << " shows a key on " << english.where;
            }
        }
        if (english.iconOnly)
        {
            ++iconButtons;
            EXPECT_TRUE (english.tooltip.isNotEmpty()) << "English: no tooltip on " << english.where;
        }
    }
    EXPECT_GT (iconButtons, 100);
}

TEST_F (InterfaceLanguage, ThePresetWindowsTitlesHeadersFiltersAndButtonsSpeakTheLanguage)
{
    const char* const all[] = { "All", "\xe5\x85\xa8\xe9\x83\xa8", "Tous" };
    juce::String searchTips[3], titles[3][5];
    for (int language = 0; language < 3; ++language)
    {
        ProcessorWithLibrary p;
        useLanguage (language);
        auto& list = p->getParameterList();
        GlobalPresetContent global (nullptr, list);
        RiffPresetContent riffs (nullptr, list);
        PatternPresetContent patterns (nullptr, list);
        ChordPresetContent chords (nullptr, list);
        FXPresetContent reverb (nullptr, list, 4);
        int n = 0;
        for (auto* content : std::initializer_list<PresetContent*> { &global, &riffs, &patterns, &chords, &reverb })
        {
            // The title, in the language, ends before the folder field starts.
            const auto& title = content->getTitle();
            const float right = 58.0f + fontForText (title, getTitleFont()).getStringWidthFloat (title);
            EXPECT_LT (right, (float) content->getRootFolderButton()->getX()) << languageNames[language] << ": " << title;
            titles[language][n++] = title;

            // Each column header shows its whole word, room for the sort arrow included.
            auto& header = content->getTable()->getHeader();
            for (int i = 0; i < header.getNumColumns (true); ++i)
            {
                const int id = header.getColumnIdOfIndex (i, true);
                const auto word = juce::translate (header.getColumnName (id));
                int room = header.getColumnWidth (id) - 8;
                if (header.getSortColumnId() == id)
                    room -= juce::jmin (room, header.getHeight() / 2);
                EXPECT_LE (fontForText (word, getTableHeaderFont()).getStringWidthFloat (word), (float) room)
                    << languageNames[language] << " " << title << ": column \"" << word << "\"";
            }
        }
        for (auto* content : std::initializer_list<PresetContent*> { &global, &riffs, &patterns })
        {
            int filters = 0;
            for (auto* child : content->getChildren())
                if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                {
                    ++filters;
                    EXPECT_EQ (box->getItemText (0), utf8 (all[language])) << languageNames[language];
                    EXPECT_EQ (box->getSelectedId(), 1);
                }
            EXPECT_GE (filters, 2) << languageNames[language];
        }
        // The save dialogs are titled like their browsers.
        FXPresetSaveDialog save (nullptr, list, 4);
        EXPECT_EQ (save.getTitleText(), reverb.getTitle()) << languageNames[language];

        EXPECT_TRUE (global.getSearchButton()->getTooltip().isNotEmpty());
        EXPECT_TRUE (global.getRefreshButton()->getTooltip().isNotEmpty());
        searchTips[language] = global.getSearchButton()->getTooltip() + global.getRefreshButton()->getTooltip()
                             + global.getRootFolderButton()->getTooltip();
    }
    for (int n = 0; n < 5; ++n)
        for (int language = 1; language < 3; ++language)
            EXPECT_NE (titles[language][n], titles[0][n]) << languageNames[language] << " shows the English title";
    EXPECT_NE (searchTips[0], searchTips[1]);
    EXPECT_NE (searchTips[0], searchTips[2]);
}

TEST_F (InterfaceLanguage, ChineseTableHeadersAreTallEnoughToRead)
{
    // The headers of the MIDI-learn window, the preset browsers and the sample editor, drawn
    // at 1x as their tables draw them: Chinese glyphs need 12 pixels for their strokes.
    useLanguage (1);
    auto& lf = VTLookAndFeelWhite::getInstance();
    for (const char* word : { "Controller", "Name", "Author" })
    {
        juce::TableHeaderComponent header;
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        {
            juce::Graphics g (image);
            lf.drawTableHeaderColumn (g, header, word, 1, 200, 24, false, false, 0);
        }
        int top = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth() - 2; ++x)   // the column's right edge is a rule
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
        ASSERT_GE (top, 0) << word;
        EXPECT_GE (bottom - top + 1, 12) << juce::translate (word);
        EXPECT_GE (top, 1) << juce::translate (word) << " stays inside the header";
        EXPECT_LE (bottom, 22) << juce::translate (word) << " stays inside the header";
    }
}

TEST_F (InterfaceLanguage, RoomNamesSampleFiltersThePlaceholderRiffNameAndHistoryStepsReadInTheLanguage)
{
    struct Words
    {
        const char* rooms[4];
        const char* all;
        const char* sustain;
        const char* untitled;
        const char* addNote;
    };
    const Words words[] = {
        { { "Room", "Small hall", "Hall", "Large hall" }, "All", "Sustain", "Untitled", "Add Note" },
        { { "\xe6\x88\xbf\xe9\x97\xb4", "\xe5\xb0\x8f\xe5\x8e\x85", "\xe5\xa4\xa7\xe5\x8e\x85",
            "\xe5\xa4\xa7\xe5\x9e\x8b\xe5\x8e\x85\xe5\xa0\x82" },
          "\xe5\x85\xa8\xe9\x83\xa8", "\xe5\xbb\xb6\xe9\x9f\xb3", "\xe6\x9c\xaa\xe5\x91\xbd\xe5\x90\x8d",
          "\xe6\xb7\xbb\xe5\x8a\xa0\xe9\x9f\xb3\xe7\xac\xa6" },
        { { "Pi\xc3\xa8" "ce", "Petite salle", "Salle", "Grande salle" }, "Tous", "Tenue", "Sans titre", "Ajout de note" },
    };
    using E = Vgk2AudioProcessorEditor;
    for (int language = 0; language < 3; ++language)
    {
        // The riff is made before any language is chosen, as a stored riff without a name of
        // its own carries the English placeholder.
        LocalAppInfo::setUiLanguage (-1);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        ProcessorWithLibrary p;
        useLanguage (language);
        const auto& w = words[language];
        const juce::String in (languageNames[language]);
        p->getParameterList().animationDisabled = true;
        OwnedEditor<E> editor (dynamic_cast<E*> (p->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        ScopedDesktopWindow window (*editor);

        // The reverb names its room in the value row, whole in its field.
        click (*editor->getMenuButton (E::fxButton));
        pumpMessages (20);
        auto* rack = editor->getEffectsPage()->getPanel();
        click (*rack->getTab (VTFXPanelV1::reverbPage));
        pumpMessages (10);
        auto* reverb = rack->getReverbEditor();
        ASSERT_NE (reverb, nullptr);
        for (int room = 0; room < 4; ++room)
        {
            click (*reverb->getImpulseTab (room));
            pumpMessages (5);
            const auto* name = reverb->getImpulseName();
            const auto text = name->getText();
            EXPECT_EQ (text, utf8 (w.rooms[room])) << in << ", room " << room;
            const auto font = name->getFont();
            EXPECT_LE (font.getStringWidthFloat (text), (float) (name->getWidth() - name->getBorderSize().getLeftAndRight()))
                << in << ": \"" << text << "\" does not fit its field";
        }

        // The riff made with no name shows the placeholder of the language; a step of its
        // history reads in the language too.
        click (*editor->getMenuButton (E::rifferButton));
        pumpMessages (20);
        auto* riffPage = editor->getRiffPage();
        ASSERT_NE (riffPage, nullptr);
        EXPECT_TRUE (riffPage->getInfoLabel()->getText().startsWith (utf8 (w.untitled))) << in << ": "
                                                                                          << riffPage->getInfoLabel()->getText();
        auto& riffer = riffPage->getRiffer();
        auto& model = riffer.getEditModel();
        model.beginNewTransaction ("Add Note", true);
        auto note = riffer.createToneNote (0, 100, 2, 3);
        note->endTick = 240;
        note->renderMidi();
        model.addNote (note);
        pumpMessages (5);
        UndoRedoEditor history (model, {});   // the history page's list
        ASSERT_GE (model.getNumTransactions(), 1);
        EXPECT_EQ (model.getTransactionName (model.getNumTransactions() - 1), "Add Note") << "recorded by its English name";
        EXPECT_EQ (history.getShownName (model.getNumTransactions() - 1), utf8 (w.addNote)) << in;

        // The sample table's filters start on "All" of the language and filter by their items,
        // whatever the words read.
        click (*editor->getMenuButton (E::editorButton));
        ASSERT_TRUE (pumpUntil ([&] { return editor->getSampleEditorWindow() != nullptr; }));
        auto& samples = editor->getSampleEditorWindow()->getEditor();
        for (auto* box : { samples.getStringFilter(), samples.getArticulationFilter(), samples.getPitchFilter() })
            EXPECT_EQ (box->getItemText (0), utf8 (w.all)) << in;
        auto* articulations = samples.getArticulationFilter();
        ASSERT_GT (articulations->getNumItems(), 1);
        EXPECT_EQ (articulations->getItemText (1), utf8 (w.sustain)) << in;
        const auto everyRow = samples.getRows().size();
        articulations->setSelectedId (articulations->getItemId (1), juce::sendNotificationSync);
        ASSERT_FALSE (samples.getRows().empty()) << in;
        for (const auto& row : samples.getRows())
            EXPECT_EQ (sampletable::articulationClassOf (row.sample->getArticulationId()), sampletable::sustain) << in;
        articulations->setSelectedId (1, juce::sendNotificationSync);
        EXPECT_EQ (samples.getRows().size(), everyRow) << in << ": \"" << w.all << "\" lets every row through";
    }
}
