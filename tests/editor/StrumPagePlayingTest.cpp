// The strummer page edits chords and moves the pattern tempo while the sequencer plays on
// an audio thread of its own: the chord map's frets reach the strummer whole, the retime
// reaches the clock, and nothing is shared unsafely (the ThreadSanitizer build runs this).

#include "editor/VGStrumPanelV2.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "control/VTSequencer.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/support/GuiTestSupport.h"

#include <thread>

using namespace vgk::test;

namespace
{
class StrumPagePlaying : public GuiTest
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
        // The chord section at this process's part of the screen.
        editor->setTopLeftPosition (screenSlot() - juce::Point<int> (320, 10) - page->getPosition());
        pumpMessages (30);
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
        GuiTest::TearDown();
    }

    ProcessorWithLibrary p;
    VQGParameterList& list = p->getParameterList();
    std::unique_ptr<Vgk2AudioProcessorEditor> editor;
    std::unique_ptr<ScopedDesktopWindow> window;
    VGStrumPanelV2* page = nullptr;
};
} // namespace

TEST_F (StrumPagePlaying, ChordEditsAndTempoMovesWhileAPatternPlays)
{
    auto& sequencer = p->getSequencer();
    auto* pattern = sequencer.getEditedPattern();
    ASSERT_NE (pattern, nullptr);
    pattern->notes = { { 72, 100, 0, 0 }, { 76, 90, 2, 2 }, { 71, 80, 4, 5 }, { 74, 110, 6, 6 } };
    sequencer.commitPattern();
    p->setParameterNotifying (29, 0.0f, true);    // the pattern's own tempo
    p->setParameterNotifying (315, 1.0f, true);   // play

    std::atomic<bool> done { false };
    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < 400; ++b)
            p->processBlock (buffer, midi);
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
        ++round;
    }
    audioThread.join();
    pumpMessages (50);

    EXPECT_GT (round, 2);
    EXPECT_GT (sequencer.getStepCounter(), 0);
    EXPECT_TRUE (sequencer.isPlayingNow());
    // The last edit is what the record and the strummer's next strum hold.
    const auto slot = page->shownChordSlot();
    EXPECT_EQ (list.chordSlotCopy (slot).frets, map.getChord().frets);
    EXPECT_EQ (list.patternTempo, (double) pattern->tempo);
    p->setParameterNotifying (315, 0.0f, true);
}
