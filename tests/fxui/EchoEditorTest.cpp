// The echo page over a real processor, with real mouse events: tap labels, hovering,
// dragging a point outward and along a ring, double-clicks on the centre line and with six
// taps, removing the selected tap, the send lock against a loaded echo preset, tempo sync,
// the grid selector, when the displays run (and that building the page alone feeds
// nothing), the timer over a playing echo, the half-circles' radii, and the half-circles
// drawn by OpenGL (read back from the frame) and in software.

#include "fx/EffectsUiConstants.h"
#include "fx/VTDelayV1.h"
#include "fxui/VTDelayUIV1.h"

#include "tests/fxui/EffectsRackTestSupport.h"
#include "support/AllocationCounter.h"

#include <cmath>

using namespace vgk::test;

namespace
{
// Drives the echo page with mouse events and parameter changes and checks that the host
// parameters, the echo inside the processor and the page agree. A page test typically changes one
// of them, lets messages arrive through settle() where a view has to catch up, and reads the
// others. Per-tap parameters are addressed as row plus tap index, so the pan of tap 1 is 155 + 1 =
// 156. The DelayGLCore tests push levels without a page, and the last tests compare pixels with a
// picture taken before the push.
constexpr int echoRow = 125, gridRow = 126, tempoRow = 127, syncRow = 128, sendRow = 129, reverbSendRow = 130,
              activatedRow = 131, enabledRow = 137, timeRow = 143, panRow = 155;

// Fixture with the rack already open on the echo page. Tap indices count from 0 here, while the
// labels and the ring numbers in the time parameters count from 1.
class EchoEditor : public EffectsPageTest
{
protected:
    void SetUp() override
    {
        // GuiTest's SetUp is called directly so that openPage() runs below, after shownEditor has
        // been set; the page then comes up with the echo editor visible.
        GuiTest::SetUp();
        rig.module().shownEditor = VTFXPanelV1::echoPage;
        openPage();
        editor = page->getPanel()->getEchoEditor();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests may
        // use editor and points without checking them.
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (editor->isVisible());
        points = editor->getPointsPanel();
    }

    /** Lets the parameter views hear of changes made elsewhere, and change messages arrive. */
    void settle() { pumpMessages (120); }

    VTDelayV1& echo() { return rig.module().getEcho(); }
    int activeTaps() { return echo().getActivatedCount(); }

    /** A point of the grid as the mouse reaches it: the grid works in top-left corners. */
    juce::Point<float> onGrid (float x, float y) const
    {
        // Grid coordinates name the corner of a point's square, so the mouse has to aim one radius
        // further right and down to hit its middle.
        const float r = (float) points->getPointRadius();
        return { x + r, y + r };
    }

    /** Where a tap of time index k and pan p lies, for the mouse. */
    juce::Point<float> gridPoint (int k, float pan) const
    {
        return onGrid ((float) points->getGrid().tapToPoint (k, pan).x, (float) points->getGrid().tapToPoint (k, pan).y);
    }

    // Both pointers are borrowed from the page. A test that replaces the page must fetch the
    // editor again through page->getPanel().
    VTDelayUIV1* editor = nullptr;
    PointsPanel* points = nullptr;
};
} // namespace

TEST_F (EchoEditor, DefaultTapsShowAsPointsAndTheHighestIsSelected)
{
    EXPECT_EQ (activeTaps(), 2);
    // With no mouse event yet, the selection falls on the highest activated tap, here index 1 of
    // taps 0 and 1.
    EXPECT_EQ (points->getSelectedTap(), 1);
    EXPECT_TRUE (points->getPoint (0)->isVisible());
    EXPECT_TRUE (points->getPoint (1)->isVisible());
    EXPECT_TRUE (points->getPoint (1)->isHighlighted());
    for (int t = 2; t < 6; ++t)
        EXPECT_FALSE (points->getPoint (t)->isVisible()) << t;

    // Tap 0: four grid steps at pan -20; tap 1: the same at +20.
    EXPECT_EQ (points->getPointPosition (0), points->getGrid().tapToPoint (3, -20.0f));
    // The time parameter holds the ring number, so its default of 4 is index 3 in the grid's
    // terms.
    EXPECT_EQ (points->getPointPosition (1), points->getGrid().tapToPoint (3, 20.0f));
    // The label joins the pan side with the tap number counted from 1: tap 1 at pan +20 reads R2.
    EXPECT_EQ (editor->getTapLabel()->getText(), "R2");
    EXPECT_EQ (editor->getTapLabel()->findColour (juce::Label::textColourId), juce::Colour (vgk::kEffectColours[1]));
    // There is one row of controls for all taps. Selecting a tap rebinds it to row + tap, here 156
    // for the pan, 144 for the time and 138 for the switch.
    EXPECT_EQ (editor->getPanValue()->getParameterIndex(), panRow + 1);
    EXPECT_EQ (editor->getTimeValue()->getParameterIndex(), timeRow + 1);
    EXPECT_EQ (editor->getTapSwitch()->getParameterIndex(), enabledRow + 1);
    EXPECT_EQ (editor->getPanValue()->getValue(), 20.0);
}

// Rings are half-circles above the centre (201, 200), and pan is the angle from straight up, with
// 100 at a right angle. The radius is 24 px at index 0, 100 px at index 3 and 200 px at index 7.
// Pan 50 on index 7 is 45 degrees, 141.4 px each way, which rounds to (342, 59).
TEST_F (EchoEditor, GridMapsTimeToRingsAndPanToTheAngle)
{
    const auto& grid = points->getGrid();
    EXPECT_EQ (grid.getCentreX(), 201.0f);
    EXPECT_EQ (grid.getCentreY(), 200.0f);
    struct Case { int k; float pan; juce::Point<int> at; };
    for (const auto& c : { Case { 0, -100.0f, { 177, 200 } }, Case { 7, 0.0f, { 201, 0 } }, Case { 3, 100.0f, { 301, 200 } },
                           Case { 7, 50.0f, { 342, 59 } } })
    {
        EXPECT_EQ (grid.tapToPoint (c.k, c.pan), c.at) << c.k << " " << c.pan;
        // The way back must land on the same spot, or a point would creep each time its position
        // was read and written. The pan gets a tolerance because it is recovered from whole
        // pixels.
        const auto back = grid.pointToTap (c.at);
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (back->timeIndex, c.k);
        EXPECT_NEAR (back->pan, c.pan, 0.5f);
        EXPECT_EQ (back->point, c.at);
    }
    // The centre line at y = 200 still belongs to the grid, as the first case shows; one pixel
    // lower there is no tap.
    EXPECT_FALSE (grid.pointToTap ({ 250, 201 }).has_value()) << "at the grid's bottom edge";
    // A distance outside the rings is clamped to the nearest one rather than refused: 261 px from
    // the centre gives index 7, and 1 px gives index 0.
    EXPECT_EQ (grid.pointToTap ({ 201, 199 - 260 })->timeIndex, 7) << "beyond the outer ring";
    EXPECT_EQ (grid.pointToTap ({ 201, 199 })->timeIndex, 0) << "inside the inner ring";
}

TEST_F (EchoEditor, TapLabelsFollowThePanSide)
{
    // Only a pan above zero counts as right. Dead centre belongs to the left, so 0 gives L2 while
    // 0.5 already gives R2.
    for (auto [pan, label] : { std::pair<float, const char*> { 0.0f, "L2" }, { 0.5f, "R2" }, { -100.0f, "L2" } })
    {
        rig.set (panRow + 1, pan);
        settle();
        EXPECT_EQ (points->getPointLabel (1), juce::String (label)) << pan;
        EXPECT_EQ (editor->getTapLabel()->getText(), juce::String (label)) << pan;
    }
    // An index of -1 stands for no selected tap and must give an empty label.
    EXPECT_EQ (points->getPointLabel (-1), "");
}

TEST_F (EchoEditor, HoveringAPointSelectsItsTapAndRebindsTheRow)
{
    // No button is pressed: moving over a point is enough to select it.
    mouseMove (*points, points->getPointCentre (0));
    EXPECT_EQ (points->getSelectedTap(), 0);
    EXPECT_TRUE (points->getPoint (0)->isHighlighted());
    EXPECT_FALSE (points->getPoint (1)->isHighlighted());
    // The selection itself changes at once, as checked above; the row of controls is read only
    // after messages have arrived.
    settle();
    EXPECT_EQ (editor->getTapLabel()->getText(), "L1");
    EXPECT_EQ (editor->getPanValue()->getParameterIndex(), panRow);
    EXPECT_EQ (editor->getPanValue()->getValue(), -20.0);
    EXPECT_EQ (editor->getTapLabel()->findColour (juce::Label::textColourId), juce::Colour (vgk::kEffectColours[0]));
}

TEST_F (EchoEditor, DraggingOutwardChangesOnlyTheTimeAndAlongARingOnlyThePan)
{
    // Tap 1 straight up (pan 0) on ring 2.
    rig.set (panRow + 1, 0.0f);
    // Ring number 2 is index 1 in the grid, which the assertion below confirms before anything is
    // dragged.
    rig.set (timeRow + 1, 2.0f);
    settle();
    const auto start = points->getPointCentre (1);
    ASSERT_EQ (points->getPointPosition (1), points->getGrid().tapToPoint (1, 0.0f));

    // Neighbouring rings lie 25 px apart, so 75 px straight up goes from index 1 to index 4,
    // written to the parameter as ring 5. The angle does not change, so the pan must stay exactly
    // 0.
    drag (*points, start, start - juce::Point<float> (0.0f, 75.0f));
    EXPECT_EQ (rig.value (timeRow + 1), 5.0f) << "three rings further out: the ring number, not its index";
    EXPECT_EQ (rig.value (panRow + 1), 0.0f);
    EXPECT_EQ (points->getPointPosition (1), points->getGrid().tapToPoint (4, 0.0f));

    // Along ring 5 to pan +50, in small steps on the ring itself.
    const auto from = points->getPointCentre (1);
    // The move comes before the press so that the point is hovered, and its tap selected, when the
    // drag begins.
    mouseMove (*points, from);
    mouseDown (*points, from);
    // Ten steps of 5 follow the curve. A single straight jump would cut across the inner rings
    // instead of staying on ring 5.
    for (int step = 1; step <= 10; ++step)
        mouseDrag (*points, gridPoint (4, 5.0f * (float) step));
    mouseUp (*points, gridPoint (4, 50.0f));
    EXPECT_EQ (rig.value (timeRow + 1), 5.0f);
    // At a radius of 125 px, one pixel along the ring is about 0.46 degrees or 0.5 of pan, so
    // whole-pixel snapping needs a tolerance of this size.
    EXPECT_NEAR (rig.value (panRow + 1), 50.0f, 0.6f);
    EXPECT_FALSE (points->isDragging());
    settle();
    EXPECT_EQ (editor->getTapLabel()->getText(), "R2");
}

TEST_F (EchoEditor, ADragHeldStillPastTheAutoRepeatStaysOneDrag)
{
    // The panel repeats a held drag every 200 ms: a hand that pauses after the press, and
    // again half-way, still moves the tap to where it lets go.
    rig.set (panRow + 1, 0.0f);
    rig.set (timeRow + 1, 2.0f);
    settle();
    const auto start = points->getPointCentre (1);
    mouseMove (*points, start);
    mouseDown (*points, start);
    // 500 ms is more than two repeat periods, so repeated drag events arrive while the mouse has
    // not moved at all. They must neither end the drag nor start another.
    pumpMessages (500);
    EXPECT_TRUE (points->isDragging()) << "still held after the pause";
    mouseDrag (*points, start - juce::Point<float> (0.0f, 40.0f));
    pumpMessages (500);
    mouseDrag (*points, start - juce::Point<float> (0.0f, 75.0f));
    EXPECT_TRUE (points->isDragging());
    // The total travel counts from the press, not from the last pause: 75 px are three rings, from
    // ring 2 to ring 5.
    mouseUp (*points, start - juce::Point<float> (0.0f, 75.0f));
    EXPECT_FALSE (points->isDragging());
    EXPECT_EQ (rig.value (timeRow + 1), 5.0f) << "three rings further out";
    EXPECT_EQ (rig.value (panRow + 1), 0.0f);
    EXPECT_EQ (points->getPointPosition (1), points->getGrid().tapToPoint (4, 0.0f));
}

TEST_F (EchoEditor, ADragWithinOneGridPositionWritesNothing)
{
    // Straight up on ring 4: a few pixels further out still snap to the same spot.
    rig.set (panRow + 1, 0.0f);
    // The first settle puts the point straight up. At 100 px a pan of 0.25 shifts it by only 0.4
    // px, which rounds away, so the point stays there while the parameter holds a value that a
    // write would replace.
    settle();
    rig.set (panRow + 1, 0.25f);   // a value the grid never writes: any write would show
    settle();
    const auto start = points->getPointCentre (1);
    const auto at = points->getPointPosition (1);
    // 3 px is well under half the 25 px between rings, so the snapped position does not change and
    // no parameter may be written.
    drag (*points, start, start - juce::Point<float> (0.0f, 3.0f), 3);
    EXPECT_EQ (rig.value (panRow + 1), 0.25f);
    EXPECT_EQ (rig.value (timeRow + 1), 4.0f);
    EXPECT_EQ (points->getPointPosition (1), at);
}

TEST_F (EchoEditor, DoubleClicksOnTheCentreLineCreateHardPannedTapsUpToSix)
{
    const auto& grid = points->getGrid();
    // The panel reaches below the grid, and a double-click there must not create a tap.
    doubleClick (*points, onGrid (grid.getCentreX(), grid.getHeight() + 3.0f));
    EXPECT_EQ (activeTaps(), 2) << "below the grid's bottom edge";

    struct Case { float dx; float pan; int tap; };
    // 100 px to either side on the centre line means ring 4 with the pan hard right or hard left.
    // The new taps take indices 2 and 3 and become selected.
    for (const auto& c : { Case { 100.0f, 100.0f, 2 }, Case { -100.0f, -100.0f, 3 } })
    {
        doubleClick (*points, onGrid (grid.getCentreX() + c.dx, grid.getCentreY()));
        EXPECT_EQ (points->getSelectedTap(), c.tap);
        // The pan is compared exactly, since on the centre line the angle is a right angle with no
        // rounding involved.
        EXPECT_EQ (rig.value (panRow + c.tap), c.pan);
        EXPECT_EQ (rig.value (timeRow + c.tap), 4.0f) << "100 px out: ring 4";
        // These switches hold 1 for on and -1 for off, not 0. The parameter and the echo's own
        // state are both checked, as either could lag behind the other.
        EXPECT_EQ (rig.value (activatedRow + c.tap), 1.0f);
        EXPECT_EQ (rig.value (enabledRow + c.tap), 1.0f);
        EXPECT_TRUE (echo().isTapActivated (c.tap));
        EXPECT_TRUE (points->getPoint (c.tap)->isVisible());
        EXPECT_TRUE (points->getPoint (c.tap)->isHighlighted());
    }
    settle();
    EXPECT_EQ (editor->getTapLabel()->getText(), "L4");

    // These two clicks fill the remaining indices 4 and 5, which makes the six taps the next click
    // runs into.
    doubleClick (*points, onGrid (grid.getCentreX(), grid.getCentreY() - 150.0f));
    doubleClick (*points, onGrid (grid.getCentreX() - 40.0f, grid.getCentreY() - 40.0f));
    ASSERT_EQ (activeTaps(), 6);
    // Remembers what tap 5 was given, so that a seventh double-click can be shown not to overwrite
    // the last tap.
    const auto before = std::vector<float> { rig.value (panRow + 5), rig.value (timeRow + 5) };
    doubleClick (*points, onGrid (grid.getCentreX() + 40.0f, grid.getCentreY() - 60.0f));
    EXPECT_EQ (activeTaps(), 6) << "six taps: nothing";
    EXPECT_EQ (points->getSelectedTap(), 5);
    EXPECT_EQ (rig.value (panRow + 5), before[0]);
}

TEST_F (EchoEditor, ADoubleClickOnAPointCreatesNoSecondTapThere)
{
    // A point already sits here, so the double-click belongs to it and the count stays at two.
    doubleClick (*points, points->getPointCentre (1));
    EXPECT_EQ (activeTaps(), 2);
}

TEST_F (EchoEditor, RemovingTheSelectedTapSelectsTheHighestRemainingAndTheLastDisablesTheRow)
{
    // Adds tap 2 so that removing tap 1 leaves a gap in the middle. The new tap takes the
    // selection, hence the hover back to tap 1 below.
    doubleClick (*points, onGrid (points->getGrid().getCentreX() + 100.0f, points->getGrid().getCentreY()));
    mouseMove (*points, points->getPointCentre (1));
    ASSERT_EQ (points->getSelectedTap(), 1);

    click (*editor->getRemoveButton());
    // Removal only switches the tap's activated parameter to -1. The other taps keep their
    // indices, so tap 2 stays tap 2 and the row moves on to parameter 157.
    EXPECT_EQ (rig.value (activatedRow + 1), -1.0f);
    EXPECT_FALSE (points->getPoint (1)->isVisible());
    EXPECT_EQ (points->getSelectedTap(), 2) << "the highest remaining";
    EXPECT_EQ (editor->getPanValue()->getParameterIndex(), panRow + 2);

    // Tap 2 goes now, which leaves tap 0 as the highest; the click after that removes the last
    // one.
    click (*editor->getRemoveButton());
    EXPECT_EQ (points->getSelectedTap(), 0);
    click (*editor->getRemoveButton());
    EXPECT_EQ (points->getSelectedTap(), -1);
    EXPECT_EQ (activeTaps(), 0);
    // With no tap selected the row has nothing to edit, so its controls are disabled and the pan
    // field is bound to parameter -1.
    for (juce::Component* c : std::initializer_list<juce::Component*> { editor->getTapSwitch(), editor->getPanValue(), editor->getTimeValue(),
                                                                        editor->getVolumeValue(), editor->getLowCutSwitch() })
        EXPECT_FALSE (c->isEnabled());
    EXPECT_EQ (editor->getPanValue()->getParameterIndex(), -1);
    // The button stays enabled even with no taps left, so its handler has to cope with having no
    // selection.
    EXPECT_TRUE (editor->getRemoveButton()->isEnabled());
    click (*editor->getRemoveButton());   // nothing selected: ignored
    EXPECT_EQ (activeTaps(), 0);

    // A tap removed from the host reaches the panel through the parameter view.
    doubleClick (*points, onGrid (points->getGrid().getCentreX(), points->getGrid().getCentreY() - 100.0f));
    // All indices were free, so the new tap starts again at 0.
    ASSERT_EQ (points->getSelectedTap(), 0);
    rig.set (activatedRow, -1.0f);
    settle();
    EXPECT_EQ (points->getSelectedTap(), -1);
    EXPECT_FALSE (points->getPoint (0)->isVisible());
}

TEST_F (EchoEditor, SendLockKeepsTheEchoSendsWhenAnEchoPresetLoads)
{
    // The temporary file is deleted when this object goes out of scope, so both loads must happen
    // within the test.
    const juce::TemporaryFile file (".xml");
    const auto preset = file.getFile();
    // The preset is saved with 3 and -30, then the live values move to -12 and -6. The two pairs
    // differ, so each check shows which one won.
    rig.set (sendRow, 3.0f);
    rig.set (reverbSendRow, -30.0f);
    ASSERT_TRUE (rig.module().savePresetFile (preset.getFullPathName(), VTFxModuleV1::delayPreset, "test", "Echo"));
    rig.set (sendRow, -12.0f);
    rig.set (reverbSendRow, -6.0f);

    click (*editor->getSendLockSwitch());
    EXPECT_TRUE (echo().isSendLocked());
    ASSERT_TRUE (rig.module().loadPresetFile (preset.getFullPathName(), VTFxModuleV1::delayPreset));
    // The lock holds the levels inside the echo only. The parameters still take the preset's
    // values, so echo and faders disagree on purpose while it is on.
    EXPECT_EQ (echo().getSendDb(), -12.0f);
    EXPECT_EQ (echo().getReverbSendDb(), -6.0f);
    settle();
    EXPECT_EQ (rig.value (sendRow), 3.0f) << "the parameters, and with them the faders, follow the preset";
    EXPECT_NEAR (editor->getSendValue()->getValue(), 3.0, 1.0e-6);

    click (*editor->getSendLockSwitch());
    EXPECT_FALSE (echo().isSendLocked());
    // Loading the same file again without the lock carries its sends through to the echo.
    ASSERT_TRUE (rig.module().loadPresetFile (preset.getFullPathName(), VTFxModuleV1::delayPreset));
    EXPECT_EQ (echo().getSendDb(), 3.0f);
    EXPECT_EQ (echo().getReverbSendDb(), -30.0f);
}

TEST_F (EchoEditor, AReopenedEditorShowsTheSendLockAsItWasLeft)
{
    EXPECT_FALSE (editor->getSendLockSwitch()->getToggleState());
    click (*editor->getSendLockSwitch());
    ASSERT_TRUE (echo().isSendLocked());

    window.reset();
    // The new page is built before the assignment destroys the old one, so the two exist side by
    // side for a moment. The lock lives in the echo, not in the editor, which is how the new
    // switch knows its state. The fixture's editor and points belong to the old page and are not
    // used from here on.
    page = std::make_unique<FXPanelWrapped> (rig.processor.get(), rig.list, rackGround());
    EXPECT_TRUE (page->getPanel()->getEchoEditor()->getSendLockSwitch()->getToggleState());
    EXPECT_TRUE (echo().isSendLocked());
}

TEST_F (EchoEditor, TempoSyncShowsTheHostTempoInADisabledField)
{
    // 97.6 is not a whole number, so the field has to round it to 98. The echo's own tempo is set
    // to 133 to tell the two apart.
    rig.list->setHostTempo (97.6, 4, 4);
    rig.set (tempoRow, 133.0f);
    ASSERT_TRUE (editor->getTempoSyncSwitch()->getToggleState());
    // Called by hand so that the check does not depend on when the display would next refresh.
    editor->updateTempoDisplay();
    EXPECT_EQ (editor->getTempoValue()->getValue(), 98.0);
    EXPECT_FALSE (editor->getTempoValue()->isEnabled());
    EXPECT_EQ (editor->getTempoValue()->getValueText(), "98") << "still shows its value";

    // Switching sync off by mouse writes -1, brings the echo's own tempo back and enables the
    // field.
    click (*editor->getTempoSyncSwitch());
    EXPECT_EQ (rig.value (syncRow), -1.0f);
    EXPECT_EQ (editor->getTempoValue()->getValue(), 133.0);
    EXPECT_TRUE (editor->getTempoValue()->isEnabled());

    rig.set (syncRow, 1.0f);   // from the host: the value follows, the enabled state stays
    settle();
    // Only the displayed value follows a change from the host; enabling and disabling happens with
    // the click.
    EXPECT_EQ (editor->getTempoValue()->getValue(), 98.0);
    EXPECT_TRUE (editor->getTempoValue()->isEnabled());
}

TEST_F (EchoEditor, TheGridSelectorListsEighteenNoteValues)
{
    auto* grid = editor->getGridSelector();
    // Six note values in three kinds: plain at 0 to 5, T at 6 to 11 and D at 12 to 17.
    ASSERT_EQ (grid->getNumItems(), 18);
    EXPECT_EQ (grid->getItemText (0), "1/1");
    EXPECT_EQ (grid->getItemText (6), "1/1T");
    EXPECT_EQ (grid->getItemText (17), "1/32D");
    // Combo box ids start at 1 because JUCE keeps 0 for no selection, so the id is always the
    // parameter value plus one.
    EXPECT_EQ (grid->getSelectedId(), 5) << "parameter 126 (4) + 1";
    // The synchronous notification runs the listener before the call returns, so the parameter can
    // be read on the next line without settling. Id 9 becomes value 8.
    grid->setSelectedId (9, juce::sendNotificationSync);
    EXPECT_EQ (rig.value (gridRow), 8.0f);
    rig.set (gridRow, 13.0f);
    // Value 13 is the second entry of the D group, which begins at 12.
    settle();
    EXPECT_EQ (grid->getText(), "1/2D");
}

TEST_F (EchoEditor, TheDisplaysRunOnlyWhileShownWithTheEchoAndEffectsOn)
{
    EXPECT_FALSE (editor->areDisplaysRunning()) << "echo off by default";
    EXPECT_FALSE (echo().areMetersEnabled());
    click (*editor->getEchoSwitch());
    EXPECT_EQ (rig.value (echoRow), 1.0f);
    EXPECT_TRUE (editor->areDisplaysRunning());
    EXPECT_EQ (editor->getTimerInterval(), 20);
    EXPECT_TRUE (echo().areMetersEnabled());

    // Noise through the chain, ticking as the timer would: past the taps' half second the
    // meters and the half-circles show the echo.
    juce::AudioBuffer<float> buffer (2, 441);
    // The fixed seed gives the same noise on each run.
    juce::Random random (3);
    for (int block = 0; block < 150; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 441; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        // 150 blocks of 441 samples make 66150, or 1.5 s at 44.1 kHz, long enough for the
        // half-second taps to sound.
        rig.module().processSliced (buffer.getArrayOfWritePointers(), 2, 441);
        editor->timerCallback();
    }
    EXPECT_FALSE (editor->isIdle());
    // -60 is the floor at which the meters rest, so anything above it means that signal arrived.
    EXPECT_GT (editor->getInputMeter()->leftLevel, -60.0f);
    EXPECT_GT (editor->getInputMeter()->rightLevel, -60.0f);
    EXPECT_GT (editor->getSendMeter()->leftLevel, -60.0f);
    EXPECT_GT (editor->getReverbSendMeter()->rightLevel, -60.0f);
    // 24 px is the inner arc, where a silent half-circle lies; index 100 is the newest point of
    // the history.
    EXPECT_GT (editor->radiusInPixels (DelayGLCore::leftArc, 100), 24.0f);
    EXPECT_GT (editor->radiusInPixels (DelayGLCore::rightArc, 100), 24.0f);

    // Parameter 46 switches the effects as a whole. Each round turns off just one of the two
    // switches, and both are turned on again first, so the stop has a single cause.
    for (auto off : { std::pair<int, float> { 46, -1.0f }, { echoRow, -1.0f } })
    {
        rig.set (46, 1.0f);
        rig.set (echoRow, 1.0f);
        settle();
        ASSERT_TRUE (editor->areDisplaysRunning());
        // Gives the echo fresh signal while its meters are on, so that the checks below show the
        // stop clearing the displays and the input history.
        rig.module().processSliced (buffer.getArrayOfWritePointers(), 2, buffer.getNumSamples());
        rig.set (off.first, off.second);   // a host or preset change
        settle();
        EXPECT_FALSE (editor->areDisplaysRunning()) << off.first;
        EXPECT_FALSE (echo().areMetersEnabled());
        EXPECT_TRUE (editor->isIdle());
        EXPECT_EQ (editor->getArc (DelayGLCore::leftArc).historyRadius (100), editor->getArc (DelayGLCore::leftArc).innerRadius());
        EXPECT_EQ (editor->getSendMeter()->leftLevel, -60.0f);
        EXPECT_EQ (echo().getInputHistory (0).numReady(), 0);
    }

    rig.set (46, 1.0f);
    rig.set (echoRow, 1.0f);
    settle();
    ASSERT_TRUE (editor->areDisplaysRunning());
    // Both switches stay on from here, so only visibility can stop the displays: first another
    // tab, then the hidden page around the editor.
    click (*page->getPanel()->getTab (VTFXPanelV1::equaliserPage));
    EXPECT_FALSE (editor->areDisplaysRunning()) << "another page on show";
    EXPECT_FALSE (echo().areMetersEnabled());
    click (*page->getPanel()->getTab (VTFXPanelV1::echoPage));
    EXPECT_TRUE (editor->areDisplaysRunning());
    page->setVisible (false);
    EXPECT_FALSE (editor->areDisplaysRunning()) << "the whole rack hidden";
}

TEST_F (EchoEditor, AMonoEchoLeavesTheRightHalvesAtTheFloor)
{
    click (*editor->getEchoSwitch());
    juce::AudioBuffer<float> buffer (1, 512);
    juce::Random random (5);
    for (int block = 0; block < 10; ++block)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, random.nextFloat() - 0.5f);
        // Only one channel is passed, so nothing may reach the right-hand meters or the right arc.
        rig.module().processSliced (buffer.getArrayOfWritePointers(), 1, 512);
    }
    editor->timerCallback();
    EXPECT_GT (editor->getInputMeter()->leftLevel, -60.0f);
    EXPECT_LE (editor->getInputMeter()->rightLevel, -60.0f);
    EXPECT_LE (editor->getSendMeter()->rightLevel, -60.0f);
    EXPECT_EQ (editor->radiusInPixels (DelayGLCore::rightArc, 100), 24.0f);
}

// Plain fixture without an opened page, because the test has to choose the shown editor before it
// builds the page itself.
class EchoEditorFeed : public GuiTest
{
};

TEST_F (EchoEditorFeed, BuildingThePageWhileAnotherIsShownFeedsNothing)
{
    // Declared before the page so that it is destroyed after it; the page works on this processor.
    EffectsRig rig;
    // The echo is on, which leaves the hidden editor as the only reason for the meters to stay
    // off.
    rig.set (echoRow, 1.0f);
    rig.module().shownEditor = VTFXPanelV1::equaliserPage;
    FXPanelWrapped page (rig.processor.get(), rig.list, rackGround());
    EXPECT_FALSE (rig.module().getEcho().areMetersEnabled());
    EXPECT_FALSE (page.getPanel()->getEchoEditor()->areDisplaysRunning());
}

//==============================================================================
TEST (DelayGLCore, ArcRadiiFollowTheCorrectedSendLevel)
{
    DelayGLCore view ({ 0, 0, 1280, 310 });
    EXPECT_TRUE (view.isIdle());
    struct Case { float peak, gain, pixels; };
    // At gain 0 the radius is 24 + 152 * 10^((peak + 10) / 20): a peak of -10 gives 176 px, and
    // -90 gives 152 * 0.0001 above the inner arc. The factor is capped at 1.2, so 1.6 dB over and
    // 30 dB over both give 206.4 px. A gain of -60 lifts a peak of -100 to -33 dB, where gain 0
    // would leave it at -90.
    for (const auto& c : { Case { -100.0f, 0.0f, 24.0f }, Case { -100.0f, -60.0f, 24.0f + 152.0f * std::pow (10.0f, -33.0f / 20.0f) },
                           Case { -10.0f, 0.0f, 176.0f }, Case { 1.6f - 10.0f, 0.0f, 206.4f }, Case { 20.0f, 0.0f, 206.4f },
                           Case { -90.0f, 0.0f, 24.0f + 152.0f * 1.0e-4f } })
    {
        view.pushLevel (DelayGLCore::leftArc, c.peak, c.gain);
        // Each push lands at index 100, so this reads the value just pushed; the one before it has
        // moved on to 99.
        EXPECT_NEAR (view.radiusInPixels (DelayGLCore::leftArc, 100), c.pixels, 0.01f) << c.peak << " " << c.gain;
    }
    EXPECT_NEAR (24.0f + 152.0f * std::pow (10.0f, -33.0f / 20.0f) - 24.0f, 3.4f, 0.05f) << "about 3.4 px out";
    // The history moved one step left per push; the right arc was never touched.
    EXPECT_NEAR (view.radiusInPixels (DelayGLCore::leftArc, 99), 206.4f, 0.01f);
    EXPECT_EQ (view.radiusInPixels (DelayGLCore::rightArc, 100), 24.0f);

    view.reset();
    // The whole history has to return to the inner arc, not just the newest point, before the view
    // counts as idle.
    for (int i = 0; i < ArcVertexList::numPoints; ++i)
        ASSERT_EQ (view.radiusInPixels (DelayGLCore::leftArc, i), 24.0f);
    EXPECT_TRUE (view.isIdle());
}

TEST (DelayGLCore, PushingAllocatesNothing)
{
    DelayGLCore view ({ 0, 0, 1280, 310 });
    // Comes before the counter so that any set-up done here is not counted, only the pushes and
    // the reset.
    view.startDrawing();
    AllocationCounter counter;
    for (int i = 0; i < 500; ++i)
    {
        // Peaks run from -20 to 9, so quiet and loud levels are both covered.
        view.pushLevel (DelayGLCore::leftArc, -20.0f + (float) (i % 30), -12.0f);
        view.pushLevel (DelayGLCore::rightArc, -25.0f, -12.0f);
    }
    view.reset();
    EXPECT_EQ (counter.count(), 0);
}

//==============================================================================
class EchoCircleGL : public GuiTest
{
};

TEST_F (EchoCircleGL, HalfCirclesAreDrawnBelowTheirCentresAndNothingAfterAReset)
{
    EffectsRig rig;
    rig.module().shownEditor = VTFXPanelV1::echoPage;
    CapturingRack rack (*rig.processor, *rig.list);
    rack.setSize (1280, 310);
    // OpenGL needs a real window to attach to, so the rack goes on the desktop before startGL().
    ScopedDesktopWindow shown (rack, rackWindowPosition());
    auto* editor = rack.getEchoEditor();
    ASSERT_TRUE (editor->isVisible());
    rack.startGL();

    // The reference for the comparisons below: the page with no level pushed yet. The shader is
    // checked only after this frame, once there has been something to render.
    const auto baseline = rack.captureFrame();
    ASSERT_TRUE (baseline.isValid());
    ASSERT_EQ (baseline.getWidth(), 1280);
    ASSERT_TRUE (editor->hasProgram()) << "the circle shader builds on this machine";

    // The echo is off by default in this rig, so the view is started by hand and fed directly.
    editor->startDrawing();
    // One push per point replaces the whole history, which turns both outlines into plain
    // half-circles of constant radius.
    for (int i = 0; i < ArcVertexList::numPoints; ++i)
    {
        editor->pushLevel (DelayGLCore::leftArc, -10.0f, 0.0f);   // 176 px all round
        editor->pushLevel (DelayGLCore::rightArc, -100.0f, 0.0f); // the inner arc only
    }
    const auto drawn = rack.captureFrame();
    saveForInspection (drawn, "echo-circle-gl");

    auto changed = [&] (juce::Point<int> p) { return ! coloursClose (drawn.getPixelAt (p.x, p.y), baseline.getPixelAt (p.x, p.y), 3); };
    // The left centre is at (344, 30). 100 px below it lies between the 24 px inner arc and the
    // 176 px outline.
    EXPECT_TRUE (changed ({ 344, 30 + 100 })) << "inside the left band, below its centre";
    // 150 px left and 10 px down is 150.3 px from the centre, still inside the outline.
    EXPECT_TRUE (changed ({ 344 - 150, 40 })) << "the left band near its left end";
    EXPECT_FALSE (changed ({ 344, 30 + 190 })) << "outside the 176 px outline";
    EXPECT_FALSE (changed ({ 344, 30 + 10 })) << "inside the inner arc";
    // The right centre is at (909, 30). Its outline equals its inner arc, so the band has no area
    // to fill.
    EXPECT_FALSE (changed ({ 909, 30 + 100 })) << "the right band collapsed onto its inner arc";

    const auto colourIn = drawn.getPixelAt (344, 130), colourOut = baseline.getPixelAt (344, 130);
    EXPECT_GT (colourIn.getBlue(), colourOut.getBlue()) << "a translucent blue";

    editor->reset();
    const auto cleared = rack.captureFrame();
    int differing = 0;
    // Every second pixel in both directions is enough to catch a leftover band and quarters the
    // work.
    for (int y = 0; y < 310; y += 2)
        for (int x = 0; x < 1280; x += 2)
            if (! coloursClose (cleared.getPixelAt (x, y), baseline.getPixelAt (x, y), 3))
                ++differing;
    EXPECT_EQ (differing, 0) << "idle: nothing over the background";
    EXPECT_GT (editor->getDrawnFrames(), 0);
}

TEST_F (EchoCircleGL, TheSoftwareFallbackDrawsTheSameBands)
{
    EffectsRig rig;
    rig.module().shownEditor = VTFXPanelV1::echoPage;
    // startGL() is never called here, so the snapshots come from the software painting.
    FXPanelWrapped page (rig.processor.get(), rig.list, rackGround());
    auto* editor = page.getPanel()->getEchoEditor();
    const auto before = snapshot (*editor);

    editor->startDrawing();
    for (int i = 0; i < ArcVertexList::numPoints; ++i)
        editor->pushLevel (DelayGLCore::leftArc, -10.0f, 0.0f);
    const auto after = snapshot (*editor);
    saveForInspection (after, "echo-circle-software");

    EXPECT_FALSE (coloursClose (after.getPixelAt (344, 130), before.getPixelAt (344, 130), 3));
    // 195 px below the centre is outside the 176 px outline and must look as before.
    EXPECT_TRUE (coloursClose (after.getPixelAt (344, 225), before.getPixelAt (344, 225), 3));
    // The right arc received no level, so its band must stay empty in software too.
    EXPECT_TRUE (coloursClose (after.getPixelAt (909, 130), before.getPixelAt (909, 130), 3));
}
