// The fretboard's played-note marks over a real processor playing the demo library: every
// sounding cell carries a lit oval big enough to see at 1x and 2x, with its articulation's
// icon dark on it, and a note at the capo's fret shows over the capo.

#include "fretboard/VQGFretBoard.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"

using namespace vgk::test;

namespace
{
constexpr int capoParameter = 14, capoFret = 3;

class FretboardMarks : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        p->setParameterNotifying (capoParameter, (float) capoFret, true);
        runBlocks ({});
        // Open strings sound at the capo's fret, the others above it.
        runBlocks ({ 43, 50, 59, 62 });
        list.editorPageName = "main";
        editor.reset (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        p->getController().deliverPendingUpdates();
        board = editor->getInstrumentView()->getFretboard();
        ASSERT_NE (board, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        GuiTest::TearDown();
    }

    void runBlocks (std::initializer_list<int> notes)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        for (int b = 0; b < 4; ++b)
        {
            p->processBlock (buffer, midi);
            midi.clear();
        }
    }

    struct Lit
    {
        int string, fret;
    };

    std::vector<Lit> litCells()
    {
        std::vector<Lit> cells;
        for (int s = 0; s < 6; ++s)
            for (int f = 0; f < 21; ++f)
                if (p->getControlModule().getFretCell (s, f).lit)
                    cells.push_back ({ s, f });
        return cells;
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    OwnedEditor<Vgk2AudioProcessorEditor> editor;
    VQGFretBoard* board = nullptr;
};

juce::Rectangle<int> scaled (juce::Rectangle<float> r, float scale)
{
    return (r * scale).getSmallestIntegerContainer();
}
} // namespace

TEST_F (FretboardMarks, EverySoundingCellShowsALitMarkAtBothScalesEvenUnderTheCapo)
{
    const auto cells = litCells();
    ASSERT_GE (cells.size(), 3u);
    ASSERT_TRUE (std::any_of (cells.begin(), cells.end(), [] (const Lit& c) { return c.fret == capoFret; }))
        << "an open string sounds at the capo's fret";
    ASSERT_EQ (board->getCapo(), capoFret);

    const juce::Colour lit (VQGFretBoard::markColour), edge (VQGFretBoard::markEdgeColour);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = snapshot (*board, scale);
        saveForInspection (image, "fretboard-marks@" + juce::String ((int) scale) + "x");
        for (const auto& c : cells)
        {
            const auto oval = VQGFretBoard::markBounds (c.string, c.fret);
            EXPECT_GE (oval.getWidth(), 16.0f);
            EXPECT_GE (oval.getHeight(), 9.0f);
            const auto box = scaled (oval, scale);
            // Most of the oval is the accent (the rest is its dark edge and the icon on it).
            const int accent = countPixelsNear (image, box, lit, 12);
            EXPECT_GE (accent, (int) (0.25f * (float) box.getWidth() * (float) box.getHeight()))
                << "string " << c.string << " fret " << c.fret << " at " << scale << "x";
            // The articulation's icon shows dark in the middle of the oval.
            const auto middle = scaled (juce::Rectangle<float> (10.0f, 10.0f).withCentre (oval.getCentre()), scale);
            EXPECT_GE (countPixels (image, middle, [edge] (juce::Colour p) { return coloursClose (p, edge, 40); }),
                       (int) (4 * scale * scale))
                << "string " << c.string << " fret " << c.fret << " at " << scale << "x";
        }

        // A silent cell beside them is not marked.
        for (int s = 0; s < 6; ++s)
            if (! p->getControlModule().getFretCell (s, 15).lit)
            {
                EXPECT_EQ (countPixelsNear (image, scaled (VQGFretBoard::markBounds (s, 15), scale), lit, 12), 0) << s;
            }
    }
}

TEST (FretboardMarkLayout, MarksOfNeighbouringStringsMeetWithoutCovering)
{
    for (int f = 0; f < VTFretBoardV4::numFrets; ++f)
        for (int s = 1; s < VTFretBoardV4::numStrings; ++s)
        {
            const auto lower = VQGFretBoard::markBounds (s - 1, f), upper = VQGFretBoard::markBounds (s, f);
            EXPECT_LE (upper.getBottom(), lower.getY() + 1.0f) << "fret " << f << " strings " << s - 1 << "/" << s;
            EXPECT_LT (upper.getX(), (float) (VTFretBoardV4::rightEdges[(size_t) f] - VTFretBoardV4::boardX));
        }
}
