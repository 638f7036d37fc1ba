/*
 * Turns computer keys and mouse presses on a drawn keyboard into MIDI notes and sustain messages
 * on channel 1. The noteKeys table ties a character to a button index and a semitone, and both
 * kinds of input end in noteOnForKey and noteOffForKey, which post the message and set the
 * button's light. Each kind remembers the note it started, in heldKeys or mouseNotes, so a release
 * stops that same note even if the octave has changed since. The octave is kept in step with its
 * slider, while the velocity is read from its slider at each note-on.
 */
#include "host/VTHostKeyboard.h"

#include "host/widgets/HostFonts.h"
#include "host/widgets/VTLookAndFeel.h"
#include "resources/VGKResources.h"

namespace tesselon
{
namespace
{

const char* const homeRowLabels[VTHostKeyboard::homeRowCount] = { "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'" };
// Key indices run on from the home row: position 1 here, "W", has index 11 + 1 = 12.
const char* const upperRowLabels[VTHostKeyboard::upperRowCount] = { "", "W", "E", "", "T", "Y", "U", "", "O", "P", "[", "]" };

// Links the two ways of finding a key, by key code and by button legend, to the index getKey takes
// and the distance in semitones from the C of the current octave.
struct NoteKey
{
    char keyChar;     // the key's character (letters upper case)
    int keyIndex;
    int semitone;
};

// The 18 note keys: the home row plays the white keys of a piano, the upper row the black.
const NoteKey noteKeys[] = {
    { 'A', 0, 0 },   { 'W', 12, 1 },  { 'S', 1, 2 },   { 'E', 13, 3 },  { 'D', 2, 4 },   { 'F', 3, 5 },
    { 'T', 15, 6 },  { 'G', 4, 7 },   { 'Y', 16, 8 },  { 'H', 5, 9 },   { 'U', 17, 10 }, { 'J', 6, 11 },
    { 'K', 7, 12 },  { 'O', 19, 13 }, { 'L', 8, 14 },  { 'P', 20, 15 }, { ';', 9, 16 },  { '\'', 10, 17 },
};

const NoteKey* findByKeyIndex (int keyIndex)
{
    for (const auto& k : noteKeys)
        if (k.keyIndex == keyIndex)
            return &k;
    return nullptr;
}

// The gaps where a piano has no black key, next to C and between E and F and between B and C.
// Their key indices, 11, 14 and 18, have no entry in noteKeys.
bool isInertUpperPosition (int position)
{
    return position == 0 || position == 3 || position == 7;
}

// The standard MIDI controller number of the sustain pedal.
constexpr int sustainController = 64;
constexpr int releaseVelocity = 80;

} // namespace

//==============================================================================
VTKeyboardButton::VTKeyboardButton (const void* imageData, int imageSize, const juce::String& label,
                                    std::function<void (VTKeyboardButton&)> changeCallback)
    : VTClickButton (nullptr, imageData, imageSize, label),
      onChange (std::move (changeCallback))
{
    // A missing callback marks an inert key, and the mouse and paint methods below test for it in
    // the same way.
    if (! onChange)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    font = getHostTypeface (1, 13.0f);   // the legend: DINPro Medium
}

void VTKeyboardButton::mouseDown (const juce::MouseEvent& e)
{
    // Set before the callback runs, because keyButtonChanged tells a press from a release by the
    // light.
    if (onChange)
        lit = true;
    juce::Button::mouseDown (e);
    if (onChange)
        onChange (*this);
}

void VTKeyboardButton::mouseUp (const juce::MouseEvent& e)
{
    if (onChange)
        lit = false;
    juce::Button::mouseUp (e);
    repaint();
    if (onChange)
        onChange (*this);
}

void VTKeyboardButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! image.isValid())
        return;
    if (! onChange)
    {
        g.drawImage (image, getLocalBounds().toFloat());
        return;
    }
    // A key played from the computer keyboard is lit without its button being down, so either
    // state draws it as pressed.
    const bool pressed = down || lit;
    g.setOpacity (highlighted ? 0.75f : 1.0f);
    drawHalf (g, image, pressed, getLocalBounds());

    // The legend: the art carries no letters, they are drawn in the product's face.
    g.setOpacity (1.0f);
    g.setFont (font);
    g.setColour (pressed ? juce::Colour (0xff1e1e1e) : juce::Colour (0xffd2d2d2));
    // The legend moves down one pixel while the key is pressed.
    g.drawText (getButtonText(), getLocalBounds().withTrimmedBottom (3).translated (0, pressed ? 1 : 0),
                juce::Justification::centred, false);
}

//==============================================================================
VTHostKeyboard::VTHostKeyboard (MidiPost postFunction, KeyDownTest isKeyDown)
    : midiPost (std::move (postFunction)),
      keyIsDown (isKeyDown ? std::move (isKeyDown) : KeyDownTest ([] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); }))
{
    // -1 means that the mouse holds no note on that key.
    mouseNotes.fill (-1);

    computerKeysButton = std::make_unique<VTStateButton> (this, vgk::res::HostKeysToggle_png, vgk::res::HostKeysToggle_pngSize);
    computerKeysButton->setTooltip ("Play with the computer keyboard");
    addAndMakeVisible (*computerKeysButton);

    sustainButton = std::make_unique<VTStateButton> (this, vgk::res::KeyTab_png, vgk::res::KeyTab_pngSize, "Tab");
    sustainButton->font = getHostTypeface (1, 13.0f);
    sustainButton->textColour = juce::Colour (0xffd2d2d2);
    addAndMakeVisible (*sustainButton);

    const auto changed = [this] (VTKeyboardButton& key) { keyButtonChanged (key); };
    for (int n = 0; n < upperRowCount; ++n)
    {
        const bool inert = isInertUpperPosition (n);
        auto key = inert ? std::make_unique<VTKeyboardButton> (vgk::res::KeyEmpty_png, vgk::res::KeyEmpty_pngSize, upperRowLabels[n], nullptr)
                         : std::make_unique<VTKeyboardButton> (vgk::res::HostKey_png, vgk::res::HostKey_pngSize, upperRowLabels[n], changed);
        addAndMakeVisible (*key);
        upperRowKeys.push_back (std::move (key));
    }
    for (int n = 0; n < homeRowCount; ++n)
    {
        auto key = std::make_unique<VTKeyboardButton> (vgk::res::HostKey_png, vgk::res::HostKey_pngSize, homeRowLabels[n], changed);
        addAndMakeVisible (*key);
        homeRowKeys.push_back (std::move (key));
    }

    octaveSlider = std::make_unique<VTRectSlider> (this, -2.0, 6.0, 1.0, vgk::res::InputOct_png, vgk::res::InputOct_pngSize);
    // Without notification, since `octave` already has this value.
    octaveSlider->setValue (octave, juce::dontSendNotification);
    octaveSlider->setTooltip ("Octave");
    addAndMakeVisible (*octaveSlider);

    velocitySlider = std::make_unique<VTRectSlider> (this, 0.0, 127.0, 1.0, vgk::res::InputVel_png, vgk::res::InputVel_pngSize);
    velocitySlider->setValue (90.0, juce::dontSendNotification);
    velocitySlider->setTooltip ("Velocity");
    addAndMakeVisible (*velocitySlider);

    setLookAndFeel (&VTLookAndFeel::getInstance());
}

VTHostKeyboard::~VTHostKeyboard()
{
    setLookAndFeel (nullptr);
    while (! homeRowKeys.empty())
        homeRowKeys.pop_back();
    while (! upperRowKeys.empty())
        upperRowKeys.pop_back();
}

VTKeyboardButton& VTHostKeyboard::getKey (int keyIndex)
{
    jassert (keyIndex >= 0 && keyIndex < keyCount);
    // Indices below homeRowCount are the home row; the rest count on into the upper row.
    return keyIndex < homeRowCount ? *homeRowKeys[(size_t) keyIndex] : *upperRowKeys[(size_t) (keyIndex - homeRowCount)];
}

int VTHostKeyboard::keyIndexForKeyCode (int keyCode)
{
    // Key codes may come as lower-case letters while the table holds capitals. Other characters,
    // such as ';', pass unchanged.
    const int upper = (keyCode >= 'a' && keyCode <= 'z') ? keyCode - 'a' + 'A' : keyCode;
    for (const auto& k : noteKeys)
        if (k.keyChar == upper)
            return k.keyIndex;
    return -1;
}

// The mouse path's way into the table: a button carries no index, so its legend is looked up. "["
// and "]" are not in the table and give -1.
int VTHostKeyboard::keyIndexForLabel (const juce::String& label)
{
    for (const auto& k : noteKeys)
        if (label.length() == 1 && label[0] == (juce::juce_wchar) k.keyChar)
            return k.keyIndex;
    return -1;
}

int VTHostKeyboard::noteForKeyIndex (int keyIndex) const
{
    const auto* key = findByKeyIndex (keyIndex);
    // Octave 3 with semitone 0 gives 36 + 0 + 24 = 60, middle C. Octaves from -2 to 6 give notes 0
    // to 113, so the mask changes nothing within that range.
    return key == nullptr ? -1 : (12 * octave + key->semitone + 24) & 0x7f;
}

void VTHostKeyboard::post (const juce::MidiMessage& message)
{
    if (midiPost)
        midiPost (message);
}

void VTHostKeyboard::postSustain (bool on)
{
    post (juce::MidiMessage::controllerEvent (1, sustainController, on ? 127 : 0));
}

// Returns the note it started, or -1 for a key without one. The caller must keep it and hand it to
// noteOffForKey, since working it out again after an octave change would give a different note.
int VTHostKeyboard::noteOnForKey (int keyIndex)
{
    const int note = noteForKeyIndex (keyIndex);
    if (note < 0)
        return -1;
    const auto velocity = (juce::uint8) juce::jmin (127, (int) (juce::uint8) (int) velocitySlider->getValue());
    post (juce::MidiMessage::noteOn (1, note, velocity));
    getKey (keyIndex).setLit (true);
    return note;
}

void VTHostKeyboard::noteOffForKey (int keyIndex, int note)
{
    // A release without a started note posts nothing and leaves the light as it is.
    if (note < 0)
        return;
    post (juce::MidiMessage::noteOff (1, note, (juce::uint8) releaseVelocity));
    getKey (keyIndex).setLit (false);
}

void VTHostKeyboard::changeOctave (int step)
{
    // The same range as the slider's. The slider is then moved without notification, because the
    // octave is already set.
    octave = juce::jlimit (-2, 6, octave + step);
    octaveSlider->setValue (octave, juce::dontSendNotification);
    octaveSlider->repaint();
}

bool VTHostKeyboard::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key press to other components; true uses it up.
    if (! computerKeysEnabled)
        return false;

    const int code = key.getKeyCode();
    // There is no test for a held key here, so the keyboard's auto-repeat goes on stepping the
    // octave until the limit.
    if (code == ']' || code == '[')
    {
        const bool up = code == ']';
        getKey (up ? octaveUpIndex : octaveDownIndex).setLit (true);
        changeOctave (up ? 1 : -1);
        return true;
    }
    if (code == juce::KeyPress::tabKey)
    {
        const bool on = ! sustainButton->getToggleState();
        postSustain (on);
        // Without notification, so that buttonClicked does not post the sustain message a second
        // time.
        sustainButton->setToggleState (on, juce::dontSendNotification);
        return true;
    }

    const int keyIndex = keyIndexForKeyCode (code);
    if (keyIndex < 0)
        return false;
    for (const auto& held : heldKeys)
        if (held.keyIndex == keyIndex)
            return true;   // the keyboard's auto-repeat
    // The key code is stored for the later test of whether the key is still down, and the note for
    // its release.
    heldKeys.push_back ({ code, keyIndex, noteOnForKey (keyIndex) });
    return true;
}

bool VTHostKeyboard::keyStateChanged (bool isKeyDown)
{
    if (! computerKeysEnabled)
        return false;
    // Key presses are dealt with in keyPressed; from here on it is about releases.
    if (isKeyDown)
        return true;

    if (! keyIsDown (']'))
        getKey (octaveUpIndex).setLit (false);
    if (! keyIsDown ('['))
        getKey (octaveDownIndex).setLit (false);

    // The callback does not say which key went up, so each held key is tested. Several released
    // together are all ended in one pass.
    for (auto it = heldKeys.begin(); it != heldKeys.end();)
    {
        if (keyIsDown (it->keyCode))
        {
            ++it;
            continue;
        }
        // Copied first, because erasing invalidates the iterator and the entry it points to.
        const auto held = *it;
        it = heldKeys.erase (it);
        noteOffForKey (held.keyIndex, held.note);
    }
    return true;
}

void VTHostKeyboard::releaseHeldKeys()
{
    // The list is emptied before any note-off is posted, so nothing called from there finds the
    // old entries.
    const auto held = std::exchange (heldKeys, {});
    for (const auto& key : held)
        noteOffForKey (key.keyIndex, key.note);
    getKey (octaveUpIndex).setLit (false);
    getKey (octaveDownIndex).setLit (false);
}

void VTHostKeyboard::keyButtonChanged (VTKeyboardButton& button)
{
    if (&button == &getKey (octaveUpIndex) || &button == &getKey (octaveDownIndex))
    {
        // The octave buttons act on the press; their release changes nothing.
        if (button.isLit())
            changeOctave (&button == &getKey (octaveUpIndex) ? 1 : -1);
        return;
    }

    const int keyIndex = keyIndexForLabel (button.getButtonText());
    if (keyIndex < 0)
        return;
    auto& started = mouseNotes[(size_t) keyIndex];
    if (button.isLit())
    {
        // A second press before a release starts no second note, which would overwrite the stored
        // one and leave it sounding.
        if (started < 0)
            started = noteOnForKey (keyIndex);
    }
    else
    {
        // Takes the stored note and clears its slot in one step, ready for the next press.
        noteOffForKey (keyIndex, std::exchange (started, -1));
    }
}

void VTHostKeyboard::buttonClicked (juce::Button* button)
{
    if (button == sustainButton.get())
    {
        postSustain (sustainButton->getToggleState());
    }
    else if (button == computerKeysButton.get())
    {
        computerKeysEnabled = computerKeysButton->getToggleState();
        // With the keys switched off, keyStateChanged returns early and would miss the releases,
        // so the sounding notes are ended now.
        if (! computerKeysEnabled)
            releaseHeldKeys();
        if (onComputerKeysToggled)
            onComputerKeysToggled (computerKeysEnabled);
    }
}

void VTHostKeyboard::sliderValueChanged (juce::Slider* slider)
{
    // Notes already sounding keep their stored pitch. The velocity slider needs no case, as it is
    // read at each note-on.
    if (slider == octaveSlider.get())
        octave = juce::jlimit (-2, 6, (int) octaveSlider->getValue());
}

void VTHostKeyboard::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff4b4b4b));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 515.0f, 87.0f), 1.0f);
    g.setColour (juce::Colour (0xff3c3c3c));
    // One pixel smaller on each side than the 515 x 87 frame, which stays visible around it.
    g.fillRect (1, 1, 513, 85);
}

void VTHostKeyboard::resized()
{
    sustainButton->setBounds (7, 7, 44, 34);
    computerKeysButton->setBounds (3, getHeight() - 40, 32, 32);
    // Keys are 33 wide with a gap of 5, hence the step of 38. The twelfth starts at 56 + 38 * 11 =
    // 474 and ends at 507, inside the 515-pixel frame; the sliders begin at 516.
    for (int n = 0; n < upperRowCount; ++n)
        upperRowKeys[(size_t) n]->setBounds (56 + 38 * n, 7, 33, 34);
    for (int n = 0; n < homeRowCount; ++n)
        homeRowKeys[(size_t) n]->setBounds (67 + 38 * n, 46, 33, 34);
    octaveSlider->setBounds (516, 0, 97, 43);
    velocitySlider->setBounds (516, 44, 97, 43);
}

} // namespace tesselon
