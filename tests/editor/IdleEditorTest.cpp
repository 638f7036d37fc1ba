// An open editor at rest wakes nothing of its own, on whichever page it is left: the output
// meter, the riff progress, the on-screen keyboard and the tooltips stop while nothing moves,
// and come back, showing what they showed before, when the instrument plays or the mouse
// returns. Real components over a real processor, with mouse events through the window.

#include "editor/VQGMainPanel.h"
#include "editor/VTMidiKeyboardV1.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/editor/MainPageFixture.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/OwnedEditor.h"
#include "tests/support/RunningTimers.h"

#include "fxui/DisplayRest.h"

using namespace vgk::test;

namespace
{
constexpr juce::uint32 unlit = 0xff585b5c, lowZone = 0xff039a50;

class IdleEditor : public MainPageEditorTest
{
protected:
    /** One block, as the host's audio thread runs it; `note` > 0 starts that note, < 0 ends it. */
    void block (int note = 0)
    {
        juce::MidiBuffer midi;
        if (note > 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 120), 0);
        else if (note < 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, -note), 0);
        buffer.clear();
        p->processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> buffer { 2, 512 };
};

/** The bottom segment of the left column as painted. */
juce::Colour bottomSegment (VTPeakMeterV4& meter)
{
    return pixelAt (snapshot (meter), 5, meter.getHeight() - 1);
}
} // namespace

TEST_F (IdleEditor, TheMeterStopsWhenDarkWakesWithANoteAndFallsBackToDark)
{
    auto* meter = page->getMeter();
    ASSERT_NE (meter, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return ! meter->isTimerRunning(); })) << "dark and silent: it stops";
    EXPECT_TRUE (meter->isResting());
    EXPECT_TRUE (coloursClose (bottomSegment (*meter), juce::Colour (unlit)));

    // A note: the processor's poll hears of it and wakes the meter, which lights.
    block (52);
    EXPECT_TRUE (pumpUntil ([&]
    {
        block();
        return meter->isTimerRunning() && meter->getLine (0, 0)->getColour() != unlit;
    })) << "the note wakes and lights the meter";
    EXPECT_TRUE (coloursClose (bottomSegment (*meter), juce::Colour (lowZone)));

    // The note ends: the meter falls back to dark, visibly, and only then stops.
    block (-52);
    EXPECT_TRUE (pumpUntil ([&]
    {
        block();
        return ! meter->isTimerRunning();
    })) << "silent again: dark, then stopped";
    EXPECT_EQ (meter->getLine (0, 0)->getColour(), unlit);
    EXPECT_TRUE (coloursClose (bottomSegment (*meter), juce::Colour (unlit)));
}

TEST_F (IdleEditor, TheRiffProgressStopsWhenStillAndActivityWakesIt)
{
    auto* button = editor->getPresetBar()->getLoadButton();
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return ! button->isWatching(); })) << "a second without progress";

    block (52);
    EXPECT_TRUE (pumpUntil ([&] { return button->isWatching(); })) << "a note wakes it";
    block (-52);
}

TEST_F (IdleEditor, TheKeyboardRedrawsAPressedKeyWithoutPolling)
{
    auto* keyboard = page->getKeyboard();
    ASSERT_NE (keyboard, nullptr);
    EXPECT_FALSE (keyboard->isPollingKeys());

    const juce::Point<float> key { keyboard->getKeyStartPosition (24) + 5.0f, 90.0f };
    const auto up = pixelAt (snapshot (*keyboard), (int) key.x, (int) key.y);
    pumpMessages (50);
    const int paintsBefore = keyboard->getPaintCount();

    mouseDown (*keyboard, key);
    EXPECT_TRUE (keyboard->getOnScreenState().isNoteOn (1, 24));
    EXPECT_TRUE (pumpUntil ([&] { return keyboard->getPaintCount() > paintsBefore; })) << "the window redraws the key";
    const auto down = pixelAt (snapshot (*keyboard), (int) key.x, (int) key.y);
    EXPECT_FALSE (coloursClose (up, down)) << "drawn pressed";

    const int paintsPressed = keyboard->getPaintCount();
    mouseUp (*keyboard, key);
    EXPECT_TRUE (pumpUntil ([&] { return keyboard->getPaintCount() > paintsPressed; }));
    EXPECT_TRUE (coloursClose (up, pixelAt (snapshot (*keyboard), (int) key.x, (int) key.y))) << "drawn up again";
    EXPECT_FALSE (keyboard->isPollingKeys());
}

TEST_F (IdleEditor, TipsAreLookedForOnlyWhileTheMouseMovesOverTheEditor)
{
    auto& tips = editor->getTooltipWindow();
    auto* keyboard = page->getKeyboard();
    auto* knob = page->getDoublingWidth();
    ASSERT_NE (keyboard, nullptr);
    ASSERT_NE (knob, nullptr);
    ASSERT_TRUE (knob->getTooltip().isNotEmpty());
    // The desktop looks at the pointer while anyone listens to all of its mouse events; the
    // tips never ask it to.
    auto& desktopLook = desktopPointerPoll();

    moveMouseAway (*editor);
    pumpMessages (200);   // whatever the window heard of the real pointer comes first
    EXPECT_FALSE (tips.isWatching());
    EXPECT_FALSE (tips.isLooking());

    const juce::Point<float> key { keyboard->getKeyStartPosition (24) + 5.0f, 90.0f };
    mouseMove (*keyboard, key);
    EXPECT_TRUE (tips.isWatching());
    EXPECT_TRUE (tips.isLooking());
    mouseMove (*page->getMeter(), { 3.0f, 3.0f });
    EXPECT_TRUE (tips.isWatching()) << "from one child to another stays inside";
    EXPECT_FALSE (desktopLook.isTimerRunning());

    // The mouse stops on the knob: its tip appears after the delay, then the look rests with
    // the tip still shown. (The framework shows tips only in the application that has the
    // focus.)
    editor->toFront (true);
    ASSERT_TRUE (pumpUntil ([] { return juce::Process::isForegroundProcess(); }));
    mouseMove (*knob, knob->getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (pumpUntil ([&] { return tips.isVisible(); })) << "the tip appears while the look runs";
    EXPECT_TRUE (pumpUntil ([&] { return ! tips.isLooking(); })) << "the mouse is still: the look rests";
    EXPECT_TRUE (tips.isVisible());
    EXPECT_TRUE (tips.isWatching());

    // A press dismisses it, as it did when the tips heard the desktop's every event.
    mouseDown (*knob, knob->getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (tips.isLooking());
    EXPECT_TRUE (pumpUntil ([&] { return ! tips.isVisible(); }));
    mouseUp (*knob, knob->getLocalBounds().getCentre().toFloat());

    // A move brings the look back; leaving the editor ends it and hides what it showed.
    mouseMove (*keyboard, key);
    EXPECT_TRUE (tips.isLooking());
    moveMouseAway (*editor);
    EXPECT_FALSE (tips.isWatching());
    EXPECT_FALSE (tips.isLooking());
    EXPECT_FALSE (tips.isVisible());
    EXPECT_FALSE (desktopLook.isTimerRunning());
}

namespace
{
/** The editor opened on one page in a window of its own, the pointer away from it. */
class IdleEditorOnEachPage : public GuiTest, public ::testing::WithParamInterface<int>
{
protected:
    ProcessorWithLibrary p;
};
} // namespace

TEST_P (IdleEditorOnEachPage, ComesToRestWithNoFrameworkTimerRunningAndAgainAfterANote)
{
    const char* page = Vgk2AudioProcessorEditor::pageName (GetParam());
    p->getParameterList().editorPageName = page;
    OwnedEditor<Vgk2AudioProcessorEditor> editor (dynamic_cast<Vgk2AudioProcessorEditor*> (p->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    ScopedDesktopWindow window (*editor);
    moveMouseAway (*editor);

    // Whatever the opening started (page builds, first paints, the tips' look at the
    // pointer) settles; then nothing of the editor keeps the framework's timer thread awake.
    std::vector<RunningTimer> running;
    EXPECT_TRUE (pumpUntil ([&]
    {
        running = runningTimers (*editor);
        return running.empty();
    })) << page << ": still running: " << describe (running);

    // A note played and ended, as the host's audio thread runs it: what it set moving (the
    // meter, the riff progress) comes to rest again once the voice has died away.
    juce::AudioBuffer<float> buffer (2, 512);
    const auto block = [&] (int note)
    {
        juce::MidiBuffer midi;
        if (note > 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 120), 0);
        else if (note < 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, -note), 0);
        buffer.clear();
        p->processBlock (buffer, midi);
    };
    block (52);
    for (int i = 0; i < 20; ++i)
        block (0);
    pumpMessages (50);
    block (-52);
    EXPECT_TRUE (pumpUntil ([&]
    {
        block (0);
        running = runningTimers (*editor);
        return running.empty();
    })) << page << ": after a note, still running: " << describe (running);
}

INSTANTIATE_TEST_SUITE_P (Pages, IdleEditorOnEachPage, ::testing::Range (0, 5),
                          [] (const auto& info) { return std::string (Vgk2AudioProcessorEditor::pageName (info.param)); });

namespace
{
/** One effect of the rack: its on row, its tab and whether its display timer runs. */
struct EffectDisplay
{
    const char* name;
    int onRow, tab;
    std::function<juce::Timer* (VTFXPanelV1&)> timer;
    std::function<bool (VTFXPanelV1&)> feedOn;
};

const EffectDisplay effectDisplays[] = {
    { "compressor", 47, VTFXPanelV1::compressorPage, [] (VTFXPanelV1& r) { return (juce::Timer*) r.getCompressorEditor(); },
      [] (VTFXPanelV1& r) { return r.getCompressorEditor()->areDisplaysRunning(); } },
    { "equaliser", 59, VTFXPanelV1::equaliserPage, [] (VTFXPanelV1& r) { return (juce::Timer*) r.getEqualiserEditor(); },
      [] (VTFXPanelV1& r) { return r.getEqualiserEditor()->isActive(); } },
    { "echo", 125, VTFXPanelV1::echoPage, [] (VTFXPanelV1& r) { return (juce::Timer*) r.getEchoEditor(); },
      [] (VTFXPanelV1& r) { return r.getEchoEditor()->areDisplaysRunning(); } },
    { "reverb", 191, VTFXPanelV1::reverbPage, [] (VTFXPanelV1& r) { return (juce::Timer*) r.getReverbEditor(); },
      [] (VTFXPanelV1& r) { return r.getReverbEditor()->isActive(); } },
};

class IdleEffectDisplay : public IdleEditor, public ::testing::WithParamInterface<int>
{
};
} // namespace

TEST_P (IdleEffectDisplay, RestsInSilenceWakesWithANoteAndRestsAgain)
{
    const auto& effect = effectDisplays[GetParam()];
    for (const int row : { 46, effect.onRow })   // the effects and this effect on
        p->setParameterFromSource (row, 1.0f, nullptr);
    click (*editor->getMenuButton (Vgk2AudioProcessorEditor::fxButton));
    auto* rack = editor->getEffectsPage()->getPanel();
    ASSERT_NE (rack, nullptr);
    click (*rack->getTab (effect.tab));
    auto* timer = effect.timer (*rack);
    ASSERT_NE (timer, nullptr);

    // Shown and on: its display runs at its own rate, and with nothing arriving it comes to
    // rest, looking twice a second, its effect's feed still on.
    const auto resting = [timer] { return timer->getTimerInterval() == DisplayRest::restingIntervalMs; };
    EXPECT_TRUE (timer->isTimerRunning());
    EXPECT_FALSE (resting());
    EXPECT_TRUE (pumpUntil (resting)) << "rests in silence";
    EXPECT_TRUE (effect.feedOn (*rack));

    // A note, as the host's audio thread plays it: the processor's poll hears of it and the
    // display ticks again; the note ended and died away, it rests again.
    block (52);
    EXPECT_TRUE (pumpUntil ([&]
    {
        block();
        return timer->isTimerRunning() && ! resting();
    })) << "a note wakes it";
    block (-52);
    EXPECT_TRUE (pumpUntil ([&]
    {
        block();
        return resting();
    })) << "silent again: it rests";
    EXPECT_TRUE (effect.feedOn (*rack));

}

INSTANTIATE_TEST_SUITE_P (Effects, IdleEffectDisplay, ::testing::Range (0, 4),
                          [] (const auto& info) { return std::string (effectDisplays[info.param].name); });
