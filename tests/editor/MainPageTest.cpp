// The main page over a real processor playing the demo library, with real mouse events: the
// articulation buttons send their key switch and follow the play-mode code, the wheels and
// knobs write their parameters as the Part asks, the meter runs only while the page is
// shown, and the keyboard's skins place and colour the keys.

#include "editor/VQGMainPanel.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "engine/GuitarArticulations.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/support/OwnedEditor.h"
#include "tests/processor/ProcessorLibraryFixture.h"
#include "tests/editor/MainPageFixture.h"
#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
// The tests run on the editor, processor and page that the base fixture builds, and add one helper
// that moves clicks through the audio side and back to the page.
class MainPage : public MainPageEditorTest
{
protected:
    // Runs two silent 256-sample blocks so that what a click queued reaches the control module,
    // then hands the controller's pending updates to the page. A test that reads the module's
    // state straight after a click, without this call, would still see the old code.
    void runBlock()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < 2; ++b)   // the queued records reach the module after a block
            p->processBlock (buffer, midi);
        p->getController().deliverPendingUpdates();
    }
};

// Packs the toggle states into one number, with bit i set when articulation button i is lit. A
// single comparison then also catches a button that is lit but should not be: buttons 0 and 1
// together give 1 + 2 = 3.
int litButtons (VQGMainPanel& page)
{
    int bits = 0;
    for (int i = 0; i < VQGMainPanel::numArticulations; ++i)
        bits |= page.getArticulationButton (i)->getToggleState() ? (1 << i) : 0;
    return bits;
}
} // namespace

TEST_F (MainPage, ArticulationButtonsSendTheirKeySwitchAndFollowTheCode)
{
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 330, 1280, 310));
    EXPECT_EQ (page->getArticulationButton (1)->getBounds(), juce::Rectangle<int> (111, 85, 30, 30));
    EXPECT_EQ (page->getArticulationButton (6)->getBounds(), juce::Rectangle<int> (201, 52, 30, 30));
    EXPECT_EQ (page->getKnob (0)->getX(), 321);
    EXPECT_EQ (page->getKnob (14)->getX(), 678);

    // Palm mute clicked: on then off reach the control module like host MIDI.
    click (*page->getArticulationButton (1));
    runBlock();
    EXPECT_EQ (list.controlModule->getPlayModeCode(), 107);
    // Update flag 15 makes the controller refresh the articulation buttons from the module's
    // play-mode code, so the lit button checked next reflects the code and not just the click.
    p->getController().requestUpdate (15);
    p->getController().deliverPendingUpdates();
    EXPECT_EQ (litButtons (*page), 1 << 1);

    // Pairs a play-mode code with the exact set of buttons it lights. One code can light two
    // buttons, as 108 does with 0 and 1, and a code without a button here, such as 104, must leave
    // them all dark.
    struct Case
    {
        int code, lit;
    };
    const Case cases[] = { { 108, (1 << 0) | (1 << 1) }, { 106, 1 << 2 }, { 112, 1 << 6 }, { 104, 0 }, { 113, 0 } };
    for (const auto& c : cases)
    {
        p->getControlModule().setPlayModeCode (c.code);
        if (p->getControlModule().getPlayModeCode() != c.code)
            continue;   // the module refuses codes it does not know
        // Called directly, with no update flag or delivery, so these cases check only the mapping
        // from code to buttons.
        page->updateArticulationButtons();
        EXPECT_EQ (litButtons (*page), c.lit) << c.code;
    }
}

TEST_F (MainPage, WheelsKnobsAndSelectorsWriteTheirParameters)
{
    // The pitch-bend wheel springs back to the centre when released.
    auto* bend = page->getPitchBend();
    // The press starts at y 33 and the drag goes up to y 5; upward travel has to give a positive
    // bend.
    mouseDown (*bend, { 5.0f, 33.0f });
    mouseDrag (*bend, { 5.0f, 5.0f });
    EXPECT_GT (list.getParameterValue (15), 0.0f);
    mouseUp (*bend, { 5.0f, 5.0f });
    EXPECT_FLOAT_EQ (list.getParameterValue (15), 0.0f);

    // The doubling width reports one change, at mouse release.
    auto* width = page->getDoublingWidth();
    // Kept as the reference for both checks: the parameter must still equal it after two drags and
    // differ from it once the button is up.
    const float before = list.getParameterValue (5);
    mouseDown (*width, { 27.0f, 29.0f });
    mouseDrag (*width, { 27.0f, 10.0f });
    mouseDrag (*width, { 27.0f, 0.0f });
    EXPECT_FLOAT_EQ (list.getParameterValue (5), before) << "nothing while dragging";
    mouseUp (*width, { 27.0f, 0.0f });
    EXPECT_NE (list.getParameterValue (5), before);

    // Item ids start at 1 and parameter values at 0, so id 4 is stored as 3. The play-mode
    // selector follows the same rule, with id 5 stored as 4.
    page->getMicMode()->setSelectedId (4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (list.getParameterValue (202), 3.0f) << "abMode";
    page->getPlayMode()->setSelectedId (5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (list.getParameterValue (211), 4.0f) << "octaveMode";
    page->getPlayMode()->setSelectedId (1, juce::sendNotificationSync);

    // Play mode and legato are locked while the riffer plays (update flag 8).
    list.setRifferPlaying (true);
    // The lock reaches the selectors through the controller: the flag is requested and then
    // delivered at once, so the enabled state can be read on the next line without pumping
    // messages.
    p->getController().requestUpdate (8);
    p->getController().deliverPendingUpdates();
    EXPECT_FALSE (page->getPlayMode()->isEnabled());
    EXPECT_FALSE (page->getAutoLegato()->isEnabled());
    list.setRifferPlaying (false);
    p->getController().requestUpdate (8);
    p->getController().deliverPendingUpdates();
    EXPECT_TRUE (page->getPlayMode()->isEnabled());
}

TEST_F (MainPage, TheMeterRunsOnlyWhileThePageIsShownAndShowsTheOutput)
{
    auto* meter = page->getMeter();
    EXPECT_EQ (meter->getBounds(), juce::Rectangle<int> (1190, 36, 30, 97));
    EXPECT_TRUE (meter->isTimerRunning());

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 120), 0);
    for (int b = 0; b < 20; ++b)
    {
        p->processBlock (buffer, midi);
        // The note-on belongs to the first block only. Left in the buffer, it could strike the
        // note again in each of the 20 blocks.
        midi.clear();
    }
    // The meter repaints from its timer, so the message loop has to run before its lines change.
    // The lowest line counts as lit once its colour is no longer 0xff585b5c.
    EXPECT_TRUE (pumpUntil ([meter] { return meter->getLine (0, 0)->getColour() != 0xff585b5cu; }))
        << "the demo's note lights the meter";

    click (*editor->getMenuButton (2));
    EXPECT_FALSE (meter->isTimerRunning());
    click (*editor->getMenuButton (0));
    EXPECT_TRUE (meter->isTimerRunning());
}

TEST_F (MainPage, EveryFaderShowsItsTrackAgainstTheWellItStandsIn)
{
    // The three mixer faders and the five layer faders, each at its lowest value: the cap
    // at the bottom, the whole track above it bare.
    const auto brightness = [] (juce::Colour c) { return (int) c.getRed() + (int) c.getGreen() + (int) c.getBlue(); };
    for (const int index : { 0, 1, 2, 7, 8, 9, 10, 11 })
    {
        auto* fader = page->getKnob (index);
        ASSERT_NE (fader, nullptr) << index;
        // At the minimum the cap is out of the way, so the pixel read near the top of each fader
        // is bare track.
        fader->setValue (fader->getMinimum(), juce::sendNotificationSync);
    }
    // Sample points are laid out in page units and multiplied by the scale. Knob 0 starts at x
    // 321, so its track is read at x 326 and its well at 317 at 1x, and at 652 and 634 at 2x.
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = snapshot (*page, scale);
        for (const int index : { 0, 1, 2, 7, 8, 9, 10, 11 })
        {
            const auto b = page->getKnob (index)->getBounds();
            const int y = juce::roundToInt ((float) (b.getY() + 14) * scale);
            const auto track = image.getPixelAt (juce::roundToInt ((float) b.getX() * scale + 5.0f * scale), y);
            const auto well = image.getPixelAt (juce::roundToInt ((float) (b.getX() - 4) * scale), y);
            // Brightness is the sum of three channels, from 0 to 765, so a gap of 60 equals 20
            // steps in each channel of a grey.
            EXPECT_GE (brightness (track) - brightness (well), 60)
                << "fader " << index << " at " << scale << "x: track " << track.toDisplayString (false)
                << ", well " << well.toDisplayString (false);
        }
    }
}

TEST_F (MainPage, KeyColoursFollowStrumModeThroughTheController)
{
    auto* state = p->getKeyboardState();
    EXPECT_EQ (state->getKeyColourMode(), 0);
    list.setStrumMode (true);
    // Changing strum mode queues its own update, so no flag is requested here, but the key colours
    // change only once that update is delivered.
    p->getController().deliverPendingUpdates();
    EXPECT_EQ (state->getKeyColourMode(), 1);
    list.setStrumMode (false);
    p->getController().deliverPendingUpdates();
    EXPECT_EQ (state->getKeyColourMode(), 0);

    p->getControlModule().setPlayModeCode (106);
    p->getController().requestUpdate (15);
    p->getController().deliverPendingUpdates();
    // With strum mode off, play-mode code 106 selects colour mode 2, in which key 50 has code 1
    // because the selected play-mode entry covers it.
    EXPECT_EQ (state->getKeyColourMode(), 2);
    EXPECT_EQ (state->getKeyColourCode (50), 1);
    p->getControlModule().setPlayModeCode (105);
}

//==============================================================================
namespace
{
// The start and end, in pixels, expected for key 61 when white keys are 20 pixels wide.
struct KeyboardCase
{
    int skin;
    float start, end;
};
} // namespace

TEST (OnScreenKeyboard, SkinsPlaceTheKeysOnTheirOwnGrids)
{
    // This test has no fixture to start JUCE, and components need it running. Declared first, it
    // is destroyed after the keyboards.
    juce::ScopedJuceInitialiser_GUI gui;
    VTMidiKeyboardState state;
    const KeyboardCase cases[] = { { 0, 711.0f, 724.0f }, { 2, 712.0f, 722.0f } };
    for (const auto& c : cases)
    {
        // The keyboard is given the address of this variable, so it is declared before the
        // keyboard and outlives it.
        int skin = c.skin;
        VTMidiKeyboardV1 keyboard (state, &skin);
        ASSERT_TRUE (keyboard.hasSkinImages());
        const auto r = keyboard.getKeyPosition (61, 20.0f);
        EXPECT_FLOAT_EQ (r.getStart(), c.start) << c.skin;
        EXPECT_FLOAT_EQ (r.getEnd(), c.end) << c.skin;
        EXPECT_EQ (keyboard.getHeight(), 102);
    }

    int seaboard = 1;
    VTMidiKeyboardV1 keyboard (state, &seaboard);
    // Key 61 is the black key after 60, which has 35 white keys below it counting from note 0: 35
    // * 20 = 700. The black key is centred on the far edge of 60, at 720, and is 19 pixels long, a
    // 38/40 share of the white width.
    const auto r = keyboard.getKeyPosition (61, 20.0f);
    EXPECT_FLOAT_EQ (r.getStart(), 710.0f) << "38-pixel black image: 700 + 20 - 10";
    EXPECT_FLOAT_EQ (r.getLength(), 20.0f * 38.0f / 40.0f);

    // A skin outside 0..2 empties the tables, keeps the size and paints nothing.
    const auto size = keyboard.getBounds();
    seaboard = 7;
    // Writing the variable changes nothing by itself in this test; the reload reads the new skin
    // number and drops the old images.
    keyboard.loadSkinImages();
    EXPECT_FALSE (keyboard.hasSkinImages());
    EXPECT_EQ (keyboard.getBounds(), size);
    juce::Image image (juce::Image::ARGB, 200, 102, true);
    juce::Graphics g (image);
    keyboard.paintEntireComponent (g, false);
}

TEST_F (MainPage, HoveringAKeyNamesItsFunction)
{
    auto* keyboard = page->getKeyboard();
    ASSERT_NE (keyboard, nullptr);
    // Five pixels into key 24 and low on the keyboard, the pointer is on the white key, clear of
    // the black key to its right.
    const float x = keyboard->getKeyStartPosition (24) + 5.0f;
    mouseMove (*keyboard, { x, 90.0f });
    // The index counts from note 24, so that key is 0 and its tooltip is the first entry of the
    // normal key-switch names, translated.
    EXPECT_EQ (keyboard->getHoveredKeyIndex(), 0);
    EXPECT_EQ (keyboard->getTooltip(), juce::translate (KeySwitchNames::normal[0]));
}
