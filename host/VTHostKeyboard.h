#pragma once

#include "host/widgets/HostButtons.h"
#include "host/widgets/VTRectSlider.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tesselon
{

/** A key of the on-screen keyboard: a keycap image (normal above, lit below) with its legend
    drawn in the host's face. `lit` means pressed (by the mouse or by the computer key).
    Keys without `onChange` are inert: a blank cap, normal cursor, never lit. */
class VTKeyboardButton : public VTClickButton
{
public:
    VTKeyboardButton (const void* imageData, int imageSize, const juce::String& label,
                      std::function<void (VTKeyboardButton&)> onChange);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    std::function<void (VTKeyboardButton&)> onChange;
};

/** The keyboard panel: two rows of keys laid out like the computer's letter keys (Q..] and
    A..'), a Tab key for the sustain pedal, "[" and "]" for the octave, and two value fields
    for the octave (-2..6) and the note-on velocity (90 at start).

    Note of a key = (12 x octave + semitone + 24) & 0x7F; notes go out on channel 1 with the
    velocity field's value, and end with release velocity 80. Every message goes to `post`
    (the host time-stamps it and queues it for the player's next block).

    Each sounding note is remembered with the key that started it, so the note-off always
    ends the note that was started, whatever the octave did in between; computer keys are
    tested by key code alone (a modifier held at release does not end other notes); turning
    computer keys off (or `releaseHeldKeys`, which the owner calls when it loses the keyboard
    focus) ends every note the computer keys hold.

    Message thread only.
*/
class VTHostKeyboard : public juce::Component,
                       public juce::Button::Listener,
                       public juce::Slider::Listener
{
public:
    using MidiPost = std::function<void (const juce::MidiMessage&)>;
    using KeyDownTest = std::function<bool (int keyCode)>;

    /** `post` receives every message; `isKeyDown` tells whether a key code is down (the
        system's key state unless a test gives its own). */
    explicit VTHostKeyboard (MidiPost post, KeyDownTest isKeyDown = {});
    ~VTHostKeyboard() override;

    /** Called with the new state of the computer-keys toggle. */
    std::function<void (bool)> onComputerKeysToggled;

    /** One key press / key-state change, forwarded by the owner's key listener. */
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

    /** Ends the notes of every held computer key (focus lost, computer keys off). */
    void releaseHeldKeys();

    void changeOctave (int step);
    int getOctave() const noexcept { return octave; }

    /** The note a key index plays at the current octave (-1 for an index without a note). */
    int noteForKeyIndex (int keyIndex) const;

    static int keyIndexForKeyCode (int keyCode);
    static int keyIndexForLabel (const juce::String& label);

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    VTStateButton& getComputerKeysButton() noexcept { return *computerKeysButton; }
    VTStateButton& getSustainButton() noexcept { return *sustainButton; }
    VTRectSlider& getOctaveSlider() noexcept { return *octaveSlider; }
    VTRectSlider& getVelocitySlider() noexcept { return *velocitySlider; }
    VTKeyboardButton& getKey (int keyIndex);
    bool areComputerKeysEnabled() const noexcept { return computerKeysEnabled; }

    static constexpr int homeRowCount = 11, upperRowCount = 12, keyCount = homeRowCount + upperRowCount;
    static constexpr int octaveDownIndex = homeRowCount + 10, octaveUpIndex = homeRowCount + 11;

private:
    struct HeldKey
    {
        int keyCode;
        int keyIndex;
        int note;
    };

    int noteOnForKey (int keyIndex);
    void noteOffForKey (int keyIndex, int note);
    void keyButtonChanged (VTKeyboardButton&);
    void post (const juce::MidiMessage&);
    void postSustain (bool on);

    MidiPost midiPost;
    KeyDownTest keyIsDown;
    int octave = 2;
    std::unique_ptr<VTStateButton> computerKeysButton;
    std::unique_ptr<VTRectSlider> octaveSlider;
    std::unique_ptr<VTRectSlider> velocitySlider;
    std::unique_ptr<VTStateButton> sustainButton;
    std::vector<HeldKey> heldKeys;
    std::array<int, keyCount> mouseNotes;   // note started by the mouse on each key, or -1
    bool computerKeysEnabled = false;
    std::vector<std::unique_ptr<VTKeyboardButton>> upperRowKeys;
    std::vector<std::unique_ptr<VTKeyboardButton>> homeRowKeys;
};

} // namespace tesselon
