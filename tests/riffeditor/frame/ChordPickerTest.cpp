// The chord picker under a real window: the row rules, the chord type codes they give, bass
// and position buttons, explicit shapes, the fret diagram, closing with OK, Cancel, Return
// and Escape, and the hide-on-removal helper.

#include "parameters/LocalAppInfo.h"
#include "riffeditor/frame/ChordSelector.h"
#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/riffeditor/frame/FrameTestSupport.h"

namespace
{
using namespace vgk::test;
using namespace vgk::test::frame;

// The callbacks stand in for the frame: the first opens an undo step and writes the picker's chord
// to the block, the second only counts. Until then the picker works on its own chord.
class ChordPicker : public FrameTest
{
protected:
    ChordBlockPtr block;
    int changes = 0, transposes = 0;
    std::unique_ptr<ChordSelector> picker;

    void SetUp() override
    {
        FrameTest::SetUp();
        riffer.setNumMeasures (4);
        block = addChord (0, 1920);   // C major
        picker = std::make_unique<ChordSelector> (riffer, block,
            [this] (ChordBlockPtr b)
            {
                ++changes;
                model.beginNewTransaction ("Change Chord", true);
                model.updateChordBlockChord (b, picker->getChord());
            },
            [this] (ChordBlockPtr) { ++transposes; });
    }
    void TearDown() override
    {
        // The picker's callbacks capture this fixture and it was given the riffer, so it goes
        // before the base class is taken down.
        picker.reset();
        FrameTest::TearDown();
    }

    // The row is needed because a label such as "C" stands in more than one. A missing label
    // records a failure and returns the row's first button, since some reference must be returned.
    SelectorButton& button (ChordSelector::Row row, const juce::String& label)
    {
        for (int i = 0; i < picker->getNumButtons (row); ++i)
            if (picker->getButton (row, i).getLabel() == label)
                return picker->getButton (row, i);
        ADD_FAILURE() << "no button " << label;
        return picker->getButton (row, 0);
    }
    /** A point inside the diagram's cell of a string and fret. */
    static juce::Point<float> cell (int string, int fret)
    {
        // Walks right and then down until the diagram itself reports the wanted fret and string,
        // so the tests hold no layout numbers. 600 and 200 only end a search without a match.
        int x = 0, y = 0;
        while (x < 600 && VTChordMap::fretAt (x) != fret) ++x;
        while (y < 200 && VTChordMap::stringAt (y) != string) ++y;
        return { (float) x + 3.0f, (float) y + 3.0f };
    }
    void press (ChordSelector::Row row, const juce::String& label) { click (button (row, label)); }
    juce::StringArray labelsWhere (ChordSelector::Row row, const std::function<bool (const SelectorButton&)>& property)
    {
        juce::StringArray out;
        for (int i = 0; i < picker->getNumButtons (row); ++i)
            if (property (picker->getButton (row, i)))
                out.add (picker->getButton (row, i).getLabel());
        return out;
    }
    juce::StringArray lit (ChordSelector::Row row) { return labelsWhere (row, [] (const SelectorButton& b) { return b.isSelected(); }); }
    juce::StringArray enabled (ChordSelector::Row row) { return labelsWhere (row, [] (const SelectorButton& b) { return b.isEnabled(); }); }
};
} // namespace

TEST_F (ChordPicker, Sus4OverMaj7AndB5LeavesOnlySeventhAndGivesCodeSix)
{
    ScopedDesktopWindow window (*picker);
    EXPECT_EQ (ChordSelector::pickerWidth, picker->getWidth());
    EXPECT_EQ (ChordSelector::pickerHeight, picker->getHeight());
    press (ChordSelector::extensionRow, "Maj7");
    press (ChordSelector::alterationRow, "b5");
    EXPECT_EQ (23, picker->getType());

    // Maj7 and b5, which made code 23, cannot go with sus4 and are cleared, not just disabled.
    // That leaves the plain sus4 code 6; "7" is offered but not chosen in place of Maj7.
    press (ChordSelector::typeRow, "sus4");
    EXPECT_EQ (6, picker->getType());
    EXPECT_EQ (juce::StringArray ({ "7" }), enabled (ChordSelector::extensionRow));
    EXPECT_TRUE (lit (ChordSelector::extensionRow).isEmpty());
    EXPECT_TRUE (lit (ChordSelector::alterationRow).isEmpty());
    EXPECT_TRUE (enabled (ChordSelector::alterationRow).isEmpty());
    EXPECT_EQ (juce::StringArray ({ "sus4" }), lit (ChordSelector::typeRow));
}

TEST_F (ChordPicker, RowRulesGiveTheTableCodes)
{
    ScopedDesktopWindow window (*picker);
    press (ChordSelector::typeRow, "min");
    press (ChordSelector::extensionRow, "7");
    EXPECT_EQ (juce::StringArray ({ "b5", "9", "11", "add11" }), enabled (ChordSelector::alterationRow));
    press (ChordSelector::alterationRow, "11");
    EXPECT_EQ (32, picker->getType());

    // A new type keeps what it still allows: code 32 loses its "11" and becomes 2, which is Maj
    // with "7".
    press (ChordSelector::typeRow, "Maj");
    EXPECT_EQ (2, picker->getType()) << "\"7\" stays, \"11\" is cleared";
    EXPECT_EQ (juce::StringArray ({ "7" }), lit (ChordSelector::extensionRow));
    EXPECT_FALSE (button (ChordSelector::alterationRow, "11").isEnabled());

    press (ChordSelector::extensionRow, "6");
    EXPECT_EQ (juce::StringArray ({ "9", "add11" }), enabled (ChordSelector::alterationRow));
    press (ChordSelector::alterationRow, "9");
    EXPECT_EQ (40, picker->getType());
    press (ChordSelector::alterationRow, "add11");
    EXPECT_EQ (17, picker->getType());

    // The lit extension clicked again: none. The lit type or root clicked again: no change.
    press (ChordSelector::extensionRow, "6");
    EXPECT_TRUE (lit (ChordSelector::extensionRow).isEmpty());
    EXPECT_EQ (20, picker->getType()) << "Maj add11";
    press (ChordSelector::typeRow, "Maj");
    press (ChordSelector::rootRow, "C");
    EXPECT_EQ (juce::StringArray ({ "Maj" }), lit (ChordSelector::typeRow));
    EXPECT_EQ (juce::StringArray ({ "C" }), lit (ChordSelector::rootRow));
    EXPECT_EQ (20, picker->getType());
}

// A round trip from a choice to its code and back to the three indices. It also shows that no two
// choices share a code, as both could not come back from it. Choices without a table row give
// userChordType.
TEST_F (ChordPicker, EveryReachableChoiceHasATableRow)
{
    for (int row = 0; row < 8; ++row)
        for (int extension : { 0, 1, 2, 3, 5 })
            for (int alteration : { 0, 1, 2, 3, 4, 5, 6, 7, 9 })
            {
                const int code = ChordSelector::chordTypeFor (row, extension, alteration);
                if (code == userChordType)
                    continue;
                const auto indices = selectorIndicesForType (code);
                EXPECT_EQ (row, indices.triad);
                EXPECT_EQ (extension, indices.extension);
                EXPECT_EQ (alteration, indices.alteration);
            }
    // Extension 5 and alteration 9 stand for none, so row 0 with both is the plain major chord,
    // code 0. Row 8 has no table code.
    EXPECT_EQ (userChordType, ChordSelector::chordTypeFor (8, 5, 9));
    EXPECT_EQ (0, ChordSelector::chordTypeFor (0, 5, 9));
}

TEST_F (ChordPicker, BassAndPositionButtons)
{
    ScopedDesktopWindow window (*picker);
    EXPECT_EQ (juce::StringArray ({ "1" }), lit (ChordSelector::positionRow));
    // A bass other than the root (E is 4, C is 0) leaves the numbered positions, so the mode
    // becomes userPosition and no position button is lit.
    press (ChordSelector::bassRow, "E");
    EXPECT_EQ (4, picker->getBass());
    EXPECT_EQ (ChordSelector::userPosition, picker->getChord().voicingMode);
    EXPECT_TRUE (lit (ChordSelector::positionRow).isEmpty());
    EXPECT_FALSE (picker->getButton (ChordSelector::positionRow, 3).isVisible());

    press (ChordSelector::bassRow, "E");
    EXPECT_EQ (0, picker->getBass()) << "the lit bass returns to the root";
    EXPECT_EQ (juce::StringArray ({ "C" }), lit (ChordSelector::bassRow));
    EXPECT_EQ (juce::StringArray ({ "1" }), lit (ChordSelector::positionRow));

    // Labels count from 1 and voicingMode from 0, so "3" gives 2.
    press (ChordSelector::positionRow, "3");
    EXPECT_EQ (2, picker->getChord().voicingMode);
    EXPECT_EQ (juce::StringArray ({ "3" }), lit (ChordSelector::positionRow));

    // The bass was on the root and goes along to the new one, so both become 7.
    press (ChordSelector::rootRow, "G");
    EXPECT_EQ (7, picker->getRoot());
    EXPECT_EQ (7, picker->getBass());
    EXPECT_EQ (juce::StringArray ({ "G" }), lit (ChordSelector::bassRow));
    EXPECT_TRUE (picker->isChordChanged());
}

TEST_F (ChordPicker, AnExplicitShapeShowsUserAndTakesNoPosition)
{
    // The block is changed without the picker knowing, so refreshFromBlock has to follow; until
    // then the picker still holds the C major chord from SetUp.
    block->chord.frets = { 0, 2, 2, 1, 0, 0 };
    block->chord.type = userChordType;
    block->chord.refreshSelectorIndices();
    block->chord.voicingMode = 3;
    picker->refreshFromBlock();
    ScopedDesktopWindow window (*picker);

    EXPECT_EQ (juce::StringArray ({ "user" }), lit (ChordSelector::typeRow));
    EXPECT_FALSE (button (ChordSelector::typeRow, "user").isEnabled());
    EXPECT_TRUE (lit (ChordSelector::extensionRow).isEmpty());
    EXPECT_TRUE (enabled (ChordSelector::alterationRow).isEmpty());
    press (ChordSelector::positionRow, "2");
    EXPECT_TRUE (lit (ChordSelector::positionRow).isEmpty());

    // A disabled button neither toggles nor calls back.
    auto& seventh = button (ChordSelector::extensionRow, "7");
    ASSERT_FALSE (seventh.isEnabled());
    click (seventh);
    EXPECT_FALSE (seventh.isSelected());
    EXPECT_EQ (userChordType, picker->getType());
}

TEST_F (ChordPicker, OkWritesOneChangeCancelAndEscapeLeaveTheBlock)
{
    ScopedDesktopWindow window (*picker);
    click (picker->getOkButton());
    EXPECT_EQ (0, changes) << "nothing changed: nothing recorded";
    EXPECT_FALSE (picker->isVisible());

    picker->setVisible (true);
    press (ChordSelector::extensionRow, "7");
    EXPECT_TRUE (picker->isChordChanged());
    picker->grabKeyboardFocus();
    pressKey (*picker, juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages (50);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (0, block->chord.type);
    EXPECT_EQ (0, model.getNumTransactions());

    picker->setVisible (true);
    // Reads the chord from the block again and so drops the "7" left from the escaped edit.
    // Without this the next press would click a lit extension and switch it off, and Return would
    // not give type 2.
    picker->refreshFromBlock();
    press (ChordSelector::extensionRow, "7");
    picker->grabKeyboardFocus();
    pressKey (*picker, juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages (50);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_EQ (1, changes);
    EXPECT_EQ (2, block->chord.type);
    EXPECT_EQ (1, model.getNumTransactions());
    EXPECT_EQ (juce::String ("Change Chord"), model.getTransactionName (0));

    picker->setVisible (true);
    click (picker->getTransposeButton());
    EXPECT_EQ (1, transposes);
    EXPECT_FALSE (picker->isVisible());
}

TEST_F (ChordPicker, TheFretDiagramEditsTheChordAndKeepsTwoStrings)
{
    ScopedDesktopWindow window (*picker);
    auto& map = picker->getChordMap();
    // A copy, so the loop clicks the fret each string had at the start even though the picker's
    // chord changes on the way.
    const auto frets = picker->getChord().frets;   // x 3 2 0 1 0
    int muted = 0;
    // String 0 is muted already, so five strings sound. A click on the fret in use mutes its
    // string, and after three of them the diagram refuses to go below two.
    for (int s = 1; s < 6; ++s)
    {
        const auto at = cell (s, frets[(size_t) s]);
        mouseMove (map, at);
        click (map, at);
        pumpMessages (20);
        if (picker->getChord().frets[(size_t) s] < 0)
            ++muted;
    }
    EXPECT_EQ (3, muted) << "muting stops with two strings left";
    EXPECT_EQ (2, picker->getChord().countPlayedStrings());
    EXPECT_TRUE (picker->isChordChanged());

    mouseMove (map, cell (0, 0));
    EXPECT_EQ (0, picker->getNoteLabel().getStringIndex());
    EXPECT_EQ (40, picker->getNoteLabel().getNoteNumber());
    const auto text = picker->getNoteLabel().getText();
    EXPECT_TRUE (text.isNotEmpty());
    moveMouseAway (map);
    EXPECT_EQ (text, picker->getNoteLabel().getText()) << "the last position stays";
}

TEST_F (ChordPicker, TheNoteLabelsTextShowsWholeOverTheDiagramInEveryLanguage)
{
    ScopedDocumentsFolder documents;
    // The destructor sets the language back even when ASSERT_EQ leaves the test early. Declared
    // after documents, it runs while that scoped folder is still in place.
    struct LanguageReset
    {
        ~LanguageReset() { LocalAppInfo::setUiLanguage (-1); }
    } reset;
    ScopedDesktopWindow window (*picker);
    auto& label = picker->getNoteLabel();
    for (int language = 0; language < 3; ++language)
    {
        LocalAppInfo::setUiLanguage (language);
        // String 6, fret 3 ("String 6, Fret 3, G1": a descender in English and French).
        mouseMove (picker->getChordMap(), cell (0, 3));
        ASSERT_EQ (3, label.getFret());
        label.repaint();
        for (const float scale : { 1.0f, 2.0f })
        {
            // Every pixel the label inks is what the picker shows there: nothing lies over it.
            const auto ink = snapshot (label, scale), shown = snapshot (*picker, scale);
            // Turns a label position into picker pixels: at scale 2 a label at x = 10 starts at
            // pixel 20.
            const auto origin = (label.getPosition().toFloat() * scale).roundToInt();
            int inked = 0, hidden = 0, top = ink.getHeight(), bottom = -1;
            for (int y = 0; y < ink.getHeight(); ++y)
                for (int x = 0; x < ink.getWidth(); ++x)
                {
                    // Skips the thin edges of the letters, which mix with what lies behind them;
                    // 160 of 255 is about 63 % cover.
                    if (ink.getPixelAt (x, y).getAlpha() < 160)
                        continue;
                    ++inked;
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                    // The text is light, so a dark pixel in the picker's image means that
                    // something was drawn over it.
                    if (pixelAt (shown, origin.x + x, origin.y + y).getBrightness() < 0.55f)
                        ++hidden;
                }
            const auto where = "language " + juce::String (language) + " at " + juce::String (scale) + "x: " + label.getText();
            // Ink grows with the area and height with the scale: more than 40 pixels and at least
            // 10 rows at 1x, more than 160 and at least 20 at 2x. The label's last row must stay
            // free, as ink there could be a cut descender.
            EXPECT_GT (inked, (int) (40 * scale * scale)) << where;
            EXPECT_EQ (hidden, 0) << where;
            EXPECT_GE ((float) (bottom - top + 1), 10.0f * scale) << where;
            EXPECT_LT (bottom, ink.getHeight() - 1) << "the label's own edge cuts nothing off: " << where;
        }
    }
}

TEST_F (ChordPicker, ClosingForABlockHidesOnlyThePickerOnThatBlock)
{
    auto other = addChord (1920, 3840);
    ChordSelector second (riffer, other, nullptr, nullptr);
    picker->setVisible (true);
    second.setVisible (true);
    closeChordSelectorFor (block);
    EXPECT_FALSE (picker->isVisible());
    EXPECT_TRUE (second.isVisible());
    // Closing goes by the block a picker shows now, not the one it was made with, so the moved
    // picker is found under its new block.
    second.setChordBlock (block);
    closeChordSelectorFor (block);
    EXPECT_FALSE (second.isVisible());
}
