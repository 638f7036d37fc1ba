// The strum pattern appended to the riff: which strings a stroke takes by velocity, the bar
// it goes to, the mute and single-string keys, the strum time, and the to-riff button's
// refusals (another metre, an empty pattern) that change nothing.

#include "editor/PatternToRiffConverter.h"
#include "editor/VGStrumPanelV2.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "control/VTSequencer.h"
#include "processor/Vgk2AudioProcessor.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riff/VTRiffStrumBlock.h"

#include "tests/support/OwnedEditor.h"
#include "tests/presets/PresetWindowTestSupport.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
GuitarChord sixStrings()
{
    GuitarChord c;   // E major, every string played
    const std::array<int, 6> frets { 0, 2, 2, 1, 0, 0 };
    for (int s = 0; s < 6; ++s)
        c.frets[(size_t) s] = frets[(size_t) s];
    return c;
}

std::vector<int> stringsOf (const VTRiffStrumBlock& block)
{
    std::vector<int> strings;
    for (int s = 0; s < 6; ++s)
        if (s > block.getLowString() && s < block.getHighString())
            strings.push_back (s);
    return strings;
}

class PatternToRiff : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        p->setParameterNotifying (32, 2.0f, true);   // 4/4
        p->setParameterNotifying (31, 2.0f, true);   // 1/16
        riffer.setTimeSignature (4, 4, true);
    }

    PatternToRiffConverter converter (const VTSEQPattern& pattern, PatternToRiffConverter::Settings settings)
    {
        return PatternToRiffConverter (riffer, pattern, 16, LegacyRiffGrid ("4/4", "1/16", 1), std::move (settings));
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    VQGRiffer& riffer = p->getRiffer();
};
} // namespace

TEST (PatternToRiffWindow, StrokesTakeTheirStringsByVelocity)
{
    struct Case { int kind, velocity, strings; std::pair<int, int> window; };
    const Case cases[] = {
        { 0, 80, 6, { 0, 4 } }, { 0, 50, 6, { 0, 3 } }, { 0, 100, 6, { 0, 6 } }, { 0, 50, 3, { 0, 3 } },
        { 1, 100, 6, { 2, 6 } }, { 1, 50, 6, { 2, 5 } }, { 1, 80, 6, { 1, 5 } }, { 1, 50, 4, { 0, 3 } },
        { 2, 20, 6, { 1, 4 } }, { 2, 40, 6, { 0, 3 } }, { 2, 70, 6, { 0, 4 } }, { 2, 120, 6, { 0, 6 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PatternToRiffConverter::strumWindow (c.kind, c.velocity, c.strings), c.window)
            << c.kind << " " << c.velocity << " " << c.strings;
}

TEST_F (PatternToRiff, StrokesMutesAndStringsBecomeElementsOfOneBar)
{
    VTSEQPattern pattern;
    pattern.notes = { { 72, 80, 0, 1 }, { 74, 100, 4, 4 }, { 76, 20, 8, 8 }, { 77, 90, 10, 13 }, { 64, 70, 14, 15 } };
    PatternToRiffConverter::Settings settings;
    settings.chord = sixStrings();
    auto c = converter (pattern, settings);
    ASSERT_TRUE (c.addPattern (2));
    EXPECT_EQ (riffer.getEditModel().getLastTransactionName(), "Add Pattern");

    const auto& blocks = riffer.getRiff().getStrumBlocks();
    ASSERT_EQ (blocks.size(), 4u);
    const int bar = 2 * 1920;
    std::map<int, std::shared_ptr<VTRiffStrumBlock>> byStart;
    for (const auto& b : blocks)
        byStart[(int) b->startTick - bar] = b;

    EXPECT_EQ (stringsOf (*byStart[0]), (std::vector<int> { 0, 1, 2, 3 }));      // Down Bass at 80: lowest four
    EXPECT_GE ((int) byStart[0]->endTick, bar + 240);
    EXPECT_EQ (stringsOf (*byStart[480]), (std::vector<int> { 2, 3, 4, 5 }));    // Down Treble at 100: highest four
    EXPECT_EQ (byStart[960]->getStrumType(), VTRiffStrumBlock::typeUp);
    EXPECT_EQ (stringsOf (*byStart[960]), (std::vector<int> { 2, 3, 4 }));        // Up at 20: second to fourth from the top
    EXPECT_EQ (byStart[1200]->getStrumType(), VTRiffStrumBlock::typeMute1);       // Mute 1: one step, whatever its length
    EXPECT_EQ ((int) byStart[1200]->endTick - (int) byStart[1200]->startTick, 120);

    // The single string: a tone note on string 1 (the second lowest) for its two steps. (The
    // lane also holds the notes the strum blocks generate on that string.)
    RiffNotePtr single;
    for (const auto& n : riffer.getRiff().collectNotes (true, true, { 50 }))
        if ((int) n->startTick == bar + 14 * 120)
            single = n;
    ASSERT_NE (single, nullptr);
    EXPECT_EQ ((int) single->endTick, bar + 16 * 120);

    // Nothing beginning inside the grid, or a bar past the last: nothing added.
    VTSEQPattern outside;
    outside.notes = { { 72, 100, 16, 17 } };
    EXPECT_FALSE (converter (outside, settings).addPattern (3));
    EXPECT_FALSE (c.addPattern (256));
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().size(), 4u);
}

TEST_F (PatternToRiff, EachModeSpreadsTheTimeOverTheStrings)
{
    VTSEQPattern pattern;
    pattern.notes = { { 72, 110, 0, 0 } };
    PatternToRiffConverter::Settings settings;
    settings.chord = sixStrings();
    settings.chord.frets[0] = -1;   // five strings
    settings.eachMode = true;
    settings.strumTimeMs = 300;
    ASSERT_TRUE (converter (pattern, settings).addPattern (0));
    ASSERT_EQ (riffer.getRiff().getStrumBlocks().size(), 1u);
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().front()->getStrumTimeMs(), 1000);   // 4 x 300, at most 1000
}

TEST_F (PatternToRiff, TheButtonAppendsAfterTheLastBarAndRefusesWhatItCannotAdd)
{
    list.editorPageName = "strum";
    vgk::test::OwnedEditor<Vgk2AudioProcessorEditor> editor (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    auto* page = editor->getStrumPage();
    ASSERT_NE (page, nullptr);
    ScopedDesktopWindow window (*editor, screenSlot() - juce::Point<int> (640, 20) - page->getPosition());
    pumpMessages (30);

    auto* pattern = p->getSequencer().getEditedPattern();
    ASSERT_NE (pattern, nullptr);
    const auto blocksBefore = riffer.getRiff().getStrumBlocks().size();

    // An empty pattern: a warning, and nothing changes (no bars, no page switch).
    pattern->notes.clear();
    EXPECT_EQ (page->appendPatternToRiff(), -1);
    EXPECT_TRUE (answerAlert (true));
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().size(), blocksBefore);
    EXPECT_EQ (editor->getCurrentPage(), page);

    // Another metre in the riff: refused.
    pattern->notes = { { 72, 100, 0, 3 }, { 76, 100, 8, 9 } };
    riffer.setTimeSignature (3, 4, true);
    EXPECT_EQ (page->appendPatternToRiff(), -1);
    EXPECT_TRUE (answerAlert (true));
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().size(), blocksBefore);
    riffer.setTimeSignature (4, 4, true);

    // Twice: the second copy goes after the first bar that holds material.
    const int first = PatternToRiffConverter::firstFreeBar (riffer.getRiff(), riffer.getTicksPerMeasure());
    click (*page->getToRiffButton());
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().size(), blocksBefore + 2);
    EXPECT_GE (riffer.getRiff().getNumMeasures(), first + 1);
    EXPECT_EQ (editor->getCurrentPage(), editor->getRiffPage());
    EXPECT_EQ (page->appendPatternToRiff(), first + 1);
    EXPECT_TRUE (riffer.getEditModel().undo());
    EXPECT_EQ (riffer.getRiff().getStrumBlocks().size(), blocksBefore + 2);
}
