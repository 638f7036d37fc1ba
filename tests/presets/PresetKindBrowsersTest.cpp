// The chord-bank, strum-pattern and riff browsers: their own filters, searched fields,
// sort orders and load actions, over small libraries of their kinds.

#include "presetui/ChordPresetContent.h"
#include "presetui/PatternPresetContent.h"
#include "presetui/PresetLoadWindows.h"
#include "presetui/RiffPresetContent.h"

#include "PresetWindowTestSupport.h"

using namespace vgk::test;

namespace
{
// Fixture with small chord, pattern and riff libraries. A test opens one browser window, filters,
// searches or sorts, compares the listed names, then double-clicks a row and checks what was
// loaded.
class KindBrowsers : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        // Values picked to tell rules apart: maj occurs in one name and in another preset's
        // author, and the key C is written in both cases.
        writePreset ("chords/Major Set.chords", "Chords", "Author=\"Ann\" Category=\"Pop\" Key=\"C\"");
        writePreset ("chords/Blue.chords", "Chords", "Author=\"Majestic\" Category=\"Jazz\" Key=\"D\"");
        writePreset ("chords/Cold.chords", "Chords", "Author=\"Bob\" Category=\"Rock\" Key=\"c\"");
        writePreset ("chords/Dark.chords", "Chords", "Author=\"Bob\" Category=\"Metal\" Key=\"C\"");

        // As texts the tempos would sort 120, 60, 90; as numbers they sort 60, 90, 120.
        writePreset ("patterns/a slow.strumseq", "Pattern", "Author=\"Ann\" Category=\"Folk\" BPM=\"120\" Time-Signature=\"6/8\" Quantize=\"1/8\"");
        writePreset ("patterns/B fast.strumseq", "Pattern", "Author=\"Bob\" Category=\"Rock\" BPM=\"60\" Time-Signature=\"4/4\" Quantize=\"1/16\"");
        writePreset ("patterns/Waltz.strumseq", "Pattern", "Author=\"Cy\" Category=\"Rock\" BPM=\"90\" Time-Signature=\"6/8\" Quantize=\"1/8\"");

        // Types and categories differ in case on purpose, and two riffs share tempo and time
        // signature to show what sorting does with equal rows.
        writePreset ("riffs/Intro.griff", "Riff", "Author=\"Ann\" Category=\"Rock\" Type=\"Fill\" Tempo=\"120\" Time-Signature=\"4/4\"");
        writePreset ("riffs/Verse.griff", "Riff", "Author=\"Bob\" Category=\"rock\" Type=\"Riff\" Tempo=\"90\" Time-Signature=\"3/4\"");
        writePreset ("riffs/Break.griff", "Riff", "Author=\"Cy\" Category=\"Pop\" Type=\"fill\" Tempo=\"100\" Time-Signature=\"6/8\"");
        writePreset ("riffs/Outro.griff", "Riff", "Author=\"Dee\" Category=\"Rock\" Type=\"fill\" Tempo=\"120\" Time-Signature=\"4/4\"");
        // Comes last, so that the files are on disk when the libraries are built.
        buildLibraries();
    }

    // Opens a browser window with changes as its listener and returns it showing and filled.
    // Messages are pumped until the window is on screen, and again after the list refresh so that
    // pending updates are done before a test reads it. The caller owns the window.
    template <typename Window>
    std::unique_ptr<Window> open()
    {
        auto window = std::make_unique<Window> (&changes, list);
        window->setTopLeftPosition (0, screenSlot().y);
        window->addToDesktop();
        window->setVisible (true);
        pumpUntil ([&window] { return window->isShowing(); });
        window->getContent()->refreshPresetList (false);
        pumpMessages (20);
        return window;
    }

    // The names in their present order as one text, so a single comparison checks both which
    // presets are listed and how they are sorted.
    static juce::String listed (const PresetContent& content) { return names (content.getPresets()).joinIntoString (","); }

    // The row counts in the list as now filtered and sorted. Its area is taken relative to the
    // table, and the click lands 20 pixels in from the left, halfway down the row.
    static void doubleClickRow (PresetContent& content, int row)
    {
        auto& table = *content.getTable();
        const auto area = table.getRowPosition (row, true);
        doubleClick (table, { (float) area.getX() + 20.0f, (float) area.getCentreY() });
        pumpMessages (10);
    }

    // The column is the header's column id, not its position. The header tells the table of a new
    // sort order asynchronously, so messages must be pumped before the list is read.
    static void sortBy (PresetContent& content, int column, bool forwards = true)
    {
        content.getTable()->getHeader().setSortColumnId (column, forwards);
        pumpMessages (10);
    }

    // Counts the change messages a window sends. The test framework makes a new fixture for each
    // test, so the count starts at zero.
    struct Changes : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } changes;
};
} // namespace

TEST_F (KindBrowsers, ChordBanksSearchCategoryAuthorNameAndKeyAndSortKeysIgnoringCase)
{
    auto window = open<VTChordFileLoadWindowV1>();
    auto& content = *window->getContent();
    EXPECT_EQ (content.getTitle(), "Strummer - Chord");
    EXPECT_EQ (content.getRootFolderButton()->getWidth(), 400);
    EXPECT_EQ (listed (content), "Blue,Cold,Dark,Major Set");

    // The synchronous notification runs the field's listeners before setText returns, so the list
    // can be read on the next line.
    content.getSearchField()->setText ("maj", juce::sendNotificationSync);
    EXPECT_EQ (listed (content), "Blue,Major Set") << "author Majestic, name Major Set";
    // Clears the search, so that the sort below covers the four banks again.
    content.getSearchField()->setText ("", juce::sendNotificationSync);

    sortBy (content, 5);
    EXPECT_EQ (listed (content), "Cold,Dark,Major Set,Blue") << "c and C keep their order";

    // After the sort by key, row 0 is Cold.
    doubleClickRow (content, 0);
    EXPECT_EQ (list.chordBank.name, "Cold");
    EXPECT_EQ (list.chordBank.folder, files.path ("chords"));
    EXPECT_EQ (library (7).getCurrentPresetInfo().name, "Cold") << "selected in the library";
    EXPECT_EQ (changes.count, 1) << "the window told the strummer page";
}

TEST_F (KindBrowsers, PatternsFilterBySignatureAndSortTempoAsNumbers)
{
    auto window = open<VTSEQPatternLoadWindowV1>();
    auto& content = dynamic_cast<PatternPresetContent&> (*window->getContent());
    EXPECT_EQ (content.getWidth(), 1220);

    // The two filters work together: 6/8 leaves a slow and Waltz, and Rock then drops a slow,
    // which is Folk.
    content.getTimeSignatureFilterBox()->setSelectedId (5, juce::sendNotificationSync);   // 6/8
    EXPECT_EQ (listed (content), "a slow,Waltz");
    content.getCategoryBox()->setSelectedId (2, juce::sendNotificationSync);              // Rock
    EXPECT_EQ (listed (content), "Waltz");
    // Id 1 lifts the filter in either box, and the sorts below list the three patterns again.
    content.getCategoryBox()->setSelectedId (1, juce::sendNotificationSync);
    content.getTimeSignatureFilterBox()->setSelectedId (1, juce::sendNotificationSync);

    sortBy (content, 7);
    EXPECT_EQ (listed (content), "B fast,Waltz,a slow") << "60 before 90 before 120";
    // Names compare by character code, so B (66) and W (87) come before a (97).
    sortBy (content, 1);
    EXPECT_EQ (listed (content), "B fast,Waltz,a slow") << "upper case first";

    // The search covers the tempo as well: 120 occurs nowhere but in the BPM of a slow.
    content.getSearchField()->setText ("120", juce::sendNotificationSync);
    EXPECT_EQ (listed (content), "a slow");
    content.getSearchField()->setText ("", juce::sendNotificationSync);

    // With the search cleared, row 1 in name order is Waltz. It loads into the strum slot that is
    // current at that moment.
    doubleClickRow (content, 1);
    const auto& slot = list.strumPatternSlots[(size_t) list.currentPatternSlot()];
    EXPECT_EQ (slot.name, "Waltz");
    EXPECT_EQ (slot.folder, files.path ("patterns"));
    EXPECT_EQ (library (8).getCurrentPresetInfo().name, "Waltz");
}

TEST_F (KindBrowsers, RiffsFilterByTypeAndCategoryAndAskBeforeDroppingEdits)
{
    auto window = open<VTRiffLoadWindowV1>();
    auto& content = dynamic_cast<RiffPresetContent&> (*window->getContent());
    EXPECT_EQ (content.getTable()->getHeader().getNumColumns (true), 10);

    // Outro has its type written as fill and still passes, so case is ignored. Verse fails on its
    // type and Break on its category.
    content.getTypeBox()->setSelectedId (3, juce::sendNotificationSync);       // Fill
    content.getCategoryBox()->setSelectedId (2, juce::sendNotificationSync);   // Rock
    EXPECT_EQ (listed (content), "Intro,Outro");
    content.getTypeBox()->setSelectedId (1, juce::sendNotificationSync);
    content.getCategoryBox()->setSelectedId (1, juce::sendNotificationSync);

    sortBy (content, 7);
    EXPECT_EQ (listed (content), "Verse,Break,Intro,Outro") << "tempo as numbers, equal ones keep their order";
    // Descending order does not simply reverse the rows: Intro and Outro, both 4/4, keep their
    // order.
    sortBy (content, 6, false);
    EXPECT_EQ (listed (content), "Break,Intro,Outro,Verse") << "time signatures as texts, descending";

    // Unsaved edits: Cancel keeps the riff, OK loads and names it after the file.
    riff.record.unedited = false;
    // A counter away from zero, so that savedCounter below can be seen to have taken its value.
    riff.record.editCounter = 7;
    // Row 1 is Intro in the order just set. Unsaved edits bring up an alert first, and nothing is
    // loaded until it is answered.
    doubleClickRow (content, 1);
    ASSERT_TRUE (answerAlert (false));
    EXPECT_TRUE (riff.loads.empty());
    doubleClickRow (content, 1);
    ASSERT_TRUE (answerAlert (true));
    pumpMessages (10);
    ASSERT_EQ (riff.loads.size(), 1u);
    // The player receives the name Riff.griff whatever the file is called; the record takes Intro
    // from the file.
    EXPECT_EQ (riff.loads[0], "Riff.griff");
    EXPECT_EQ (riff.record.name, "Intro");
    EXPECT_EQ (riff.record.folder, files.path ("riffs"));
    EXPECT_TRUE (riff.record.unedited);
    EXPECT_EQ (riff.record.savedCounter, 7);
    EXPECT_EQ (riff.resets, 1);
    EXPECT_EQ (library (9).getCurrentPresetInfo().name, "Intro");
    // One message for the whole test, so the cancelled attempt sent none besides that of the load.
    EXPECT_EQ (changes.count, 1);
}

TEST_F (KindBrowsers, ARiffFileThatDoesNotParseLoadsNothing)
{
    // The text ends inside an attribute value, so it cannot be parsed as XML.
    const auto broken = files.write ("riffs/Broken.griff", "<Riff Tempo=\"1");
    int loaded = 0;
    loadRiffPresetFile (list, broken, [&loaded] { ++loaded; });
    EXPECT_EQ (loaded, 0);
    EXPECT_TRUE (riff.loads.empty());

    // This file is well formed, which leaves the missing player as the reason that nothing loads.
    list.riffPresetFace = nullptr;
    loadRiffPresetFile (list, files.path ("riffs/Intro.griff"), [&loaded] { ++loaded; });
    EXPECT_EQ (loaded, 0) << "without a riff player nothing is loaded";
}
