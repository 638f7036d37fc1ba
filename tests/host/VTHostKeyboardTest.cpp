// The keyboard panel: notes from computer keys and from the mouse, octave and sustain keys,
// and notes that always end the way they started (no stuck notes across an octave change, a
// modifier at release, or computer keys switched off).

#include "host/VTHostKeyboard.h"

#include "tests/support/GuiTestSupport.h"

#include <set>

namespace test = vgk::test;
using tesselon::VTHostKeyboard;

namespace
{

/** A keyboard whose messages are recorded and whose "keys down" are the test's. */
struct KeyboardRig
{
    std::vector<juce::MidiMessage> sent;
    std::set<int> down;
    // Declared after `sent` and `down`, which its callbacks use, so it is built after them and
    // destroyed before them. The second look-up covers upper case: if the test pressed 'A' and the
    // panel asks for 'a', the set holds 'A' and the key still counts as down.
    VTHostKeyboard keyboard {
        [this] (const juce::MidiMessage& m) { sent.push_back (m); },
        [this] (int keyCode) { return down.count (keyCode) != 0 || down.count (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) keyCode)) != 0; }
    };

    KeyboardRig()
    {
        keyboard.setSize (613, 87);
        // The notes need the computer keys switched on; the synchronous notification lets the
        // panel react before the first press.
        keyboard.getComputerKeysButton().setToggleState (true, juce::sendNotificationSync);
    }

    void press (int keyCode, juce::ModifierKeys mods = {})
    {
        // The key is marked as down before the panel hears of it, because keyStateChanged names no
        // key and the panel has to ask the callback. In the other order the new note could look
        // released at once.
        down.insert (keyCode);
        keyboard.keyPressed (juce::KeyPress (keyCode, mods, 0));
        keyboard.keyStateChanged (true);
    }

    void release (int keyCode)
    {
        // Erased first for the same reason: the panel finds out which note to end by asking which
        // keys are still down.
        down.erase (keyCode);
        keyboard.keyStateChanged (false);
    }

    std::vector<juce::uint8> bytes (size_t index) const
    {
        // at() throws on a missing message, which fails the test, where a plain index would read
        // past the end.
        const auto& m = sent.at (index);
        return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
    }
};

using Bytes = std::vector<juce::uint8>;

} // namespace

class HostKeyboard : public test::GuiTest
{
};

TEST_F (HostKeyboard, KeysPlayTheirNotesAtTheOctaveWithTheVelocityField)
{
    struct Case { int keyCode; int octave; int note; };
    // The note is (octave + 2) * 12 plus the key's place in semitones: 'a' at octave 2 gives 48,
    // the apostrophe at 6 gives 96 + 17 = 113, and 'a' at -2 gives 0, the lowest MIDI note.
    const Case cases[] = {
        { 'a', 2, 48 }, { 'A', 2, 48 }, { 'w', 2, 49 }, { ';', 2, 64 }, { '\'', 6, 113 }, { 'a', -2, 0 }, { 'p', 0, 39 },
    };
    for (const auto& c : cases)
    {
        KeyboardRig rig;
        // changeOctave takes a step, not a target, so the difference from the present octave is
        // passed: from 2 to 6 that is 4.
        rig.keyboard.changeOctave (c.octave - rig.keyboard.getOctave());
        rig.press (c.keyCode);
        ASSERT_EQ (rig.sent.size(), 1u) << c.keyCode;
        EXPECT_EQ (rig.bytes (0), (Bytes { 0x90, (juce::uint8) c.note, 90 })) << (char) c.keyCode << " at " << c.octave;
        rig.release (c.keyCode);
        ASSERT_EQ (rig.sent.size(), 2u);
        EXPECT_EQ (rig.bytes (1), (Bytes { 0x80, (juce::uint8) c.note, 80 }));
    }

    KeyboardRig silent;
    // Set without a notification, so the panel has to read the slider when the note starts.
    silent.keyboard.getVelocitySlider().setValue (0.0, juce::dontSendNotification);
    silent.press ('a');
    // The velocity goes out as it stands, with the note-on status 0x90, although MIDI receivers
    // treat velocity 0 as a note-off.
    EXPECT_EQ (silent.bytes (0), (Bytes { 0x90, 48, 0 }));
}

TEST_F (HostKeyboard, AHeldKeySendsOneNoteOnAndUnmappedKeysNothing)
{
    KeyboardRig rig;
    rig.press ('a');
    rig.keyboard.keyPressed (juce::KeyPress ('a'));   // auto-repeat
    rig.keyboard.keyPressed (juce::KeyPress ('a'));
    EXPECT_EQ (rig.sent.size(), 1u);
    EXPECT_TRUE (rig.keyboard.getKey (0).isLit());

    // The result false lets the framework offer the key to other components.
    for (int code : { 'q', 'r', 'i', 'z', '1' })
        EXPECT_FALSE (rig.keyboard.keyPressed (juce::KeyPress (code))) << (char) code;
    EXPECT_EQ (rig.sent.size(), 1u);
    // 11 is the blank key at Q; 14 and 18 lie three and seven places further, where that row has R
    // and I.
    for (int inert : { 11, 14, 18 })
        EXPECT_EQ (rig.keyboard.getKey (inert).getButtonText(), "");
}

TEST_F (HostKeyboard, TabTogglesTheSustainPedal)
{
    KeyboardRig rig;
    rig.keyboard.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (rig.keyboard.getSustainButton().getToggleState());
    rig.keyboard.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_FALSE (rig.keyboard.getSustainButton().getToggleState());
    ASSERT_EQ (rig.sent.size(), 2u);
    // Controller 64 is the sustain pedal in MIDI: 127 presses it and 0 lets it go.
    EXPECT_EQ (rig.bytes (0), (Bytes { 0xb0, 64, 127 }));
    EXPECT_EQ (rig.bytes (1), (Bytes { 0xb0, 64, 0 }));
}

TEST_F (HostKeyboard, BracketsStepTheOctaveWithinItsRangeAndLightTheirKeys)
{
    KeyboardRig rig;
    // Six steps up from octave 2 would reach 8; the range ends at 6.
    for (int i = 0; i < 6; ++i)
        rig.keyboard.keyPressed (juce::KeyPress (']'));   // held: auto-repeat steps each time
    EXPECT_EQ (rig.keyboard.getOctave(), 6);
    EXPECT_DOUBLE_EQ (rig.keyboard.getOctaveSlider().getValue(), 6.0);
    EXPECT_TRUE (rig.keyboard.getKey (VTHostKeyboard::octaveUpIndex).isLit());
    // `down` was never given the bracket, so the panel finds it released and puts its light out.
    rig.keyboard.keyStateChanged (false);
    EXPECT_FALSE (rig.keyboard.getKey (VTHostKeyboard::octaveUpIndex).isLit());

    // Twelve steps down from 6 would reach -6; the range ends at -2.
    for (int i = 0; i < 12; ++i)
        rig.keyboard.keyPressed (juce::KeyPress ('['));
    EXPECT_EQ (rig.keyboard.getOctave(), -2);
    EXPECT_TRUE (rig.keyboard.getKey (VTHostKeyboard::octaveDownIndex).isLit());
    EXPECT_TRUE (rig.sent.empty());
}

TEST_F (HostKeyboard, ANoteStartedBeforeAnOctaveChangeEndsWithItsOwnNote)
{
    KeyboardRig rig;
    rig.press ('a');
    rig.keyboard.keyPressed (juce::KeyPress (']'));
    // At octave 3 the same key stands for 60, so the panel can't work the note out again: it must
    // keep the 48 it started.
    rig.release ('a');
    ASSERT_EQ (rig.sent.size(), 2u);
    EXPECT_EQ (rig.bytes (1), (Bytes { 0x80, 48, 80 }));   // not 60: the note that sounds ends
}

TEST_F (HostKeyboard, ReleasingAnotherKeyWithShiftHeldLeavesAHeldNoteSounding)
{
    // Held keys are tested by key code alone: a modifier down at the release of one key does
    // not make the other held keys count as released.
    KeyboardRig rig;
    rig.press ('a');
    rig.press ('s', juce::ModifierKeys::shiftModifier);
    rig.release ('s');
    // Two note-ons and one note-off; a fourth message would be the end of 'a', which is still in
    // `down`.
    ASSERT_EQ (rig.sent.size(), 3u);
    EXPECT_EQ (rig.bytes (2), (Bytes { 0x80, 50, 80 }));
    EXPECT_TRUE (rig.keyboard.getKey (0).isLit());
}

TEST_F (HostKeyboard, SwitchingComputerKeysOffEndsTheirNotes)
{
    KeyboardRig rig;
    rig.press ('a');
    rig.press ('k');
    // Both keys are still in `down`, so the note-offs come from the switch itself and not from a
    // release.
    rig.keyboard.getComputerKeysButton().setToggleState (false, juce::sendNotificationSync);
    ASSERT_EQ (rig.sent.size(), 4u);
    EXPECT_EQ (rig.bytes (2), (Bytes { 0x80, 48, 80 }));
    EXPECT_EQ (rig.bytes (3), (Bytes { 0x80, 60, 80 }));
    EXPECT_FALSE (rig.keyboard.keyPressed (juce::KeyPress ('a')));   // ignored while off
    EXPECT_EQ (rig.sent.size(), 4u);

    KeyboardRig focusLost;
    focusLost.press ('d');
    // 'd' is still down here too: the call ends the note without asking for the key's state.
    focusLost.keyboard.releaseHeldKeys();
    ASSERT_EQ (focusLost.sent.size(), 2u);
    EXPECT_EQ (focusLost.bytes (1), (Bytes { 0x80, 52, 80 }));
}

TEST_F (HostKeyboard, MouseKeysPlayWithComputerKeysOffAndEndTheirOwnNote)
{
    KeyboardRig rig;
    rig.keyboard.getComputerKeysButton().setToggleState (false, juce::sendNotificationSync);
    test::ScopedDesktopWindow shown (rig.keyboard);

    auto& keyA = rig.keyboard.getKey (0);
    test::mouseDown (keyA, { 16.0f, 17.0f });
    EXPECT_TRUE (keyA.isLit());
    // The octave changes while the mouse note is held, so the release below must still end 48 and
    // not 60.
    test::click (rig.keyboard.getKey (VTHostKeyboard::octaveUpIndex));
    EXPECT_EQ (rig.keyboard.getOctave(), 3);
    test::mouseUp (keyA, { 16.0f, 17.0f });
    EXPECT_FALSE (keyA.isLit());
    ASSERT_EQ (rig.sent.size(), 2u);
    EXPECT_EQ (rig.bytes (0), (Bytes { 0x90, 48, 90 }));
    EXPECT_EQ (rig.bytes (1), (Bytes { 0x80, 48, 80 }));

    test::click (rig.keyboard.getKey (11));   // the blank key at Q
    EXPECT_EQ (rig.sent.size(), 2u);
    EXPECT_FALSE (rig.keyboard.getKey (11).isLit());
}

TEST_F (HostKeyboard, PanelPaintsItsFrameKeysAndFields)
{
    KeyboardRig rig;
    const auto image = test::snapshot (rig.keyboard);
    EXPECT_TRUE (test::pixelNear (image, 0, 40, juce::Colour (0xff4b4b4b)));
    EXPECT_TRUE (test::pixelNear (image, 3, 3, juce::Colour (0xff3c3c3c)));
    // A key's cap differs from the panel behind it.
    EXPECT_FALSE (test::coloursClose (test::pixelAt (image, 67 + 16, 46 + 8), juce::Colour (0xff3c3c3c), 4));
}
