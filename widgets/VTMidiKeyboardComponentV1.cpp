/*
 * Links JUCE's on-screen keyboard to the processor's key state and puts it in a scrolling frame. A
 * mouse press changes the component's own key state, whose listener, the forwarder, first passes
 * the note to the source and then repaints that key. The frame gets its keyboard from a factory,
 * and its other methods cope with there being none.
 */
#include "widgets/VTMidiKeyboardComponentV1.h"

#include "engine/VTMidiKeyboardState.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"

SkinnableMidiKeyboard::SkinnableMidiKeyboard (VTMidiKeyboardState& sourceToPlay, Orientation orientation)
    : juce::MidiKeyboardComponent (keys, orientation),
      source (sourceToPlay)
{
    keys.addListener (&forwarder);

    // The framework's timer is a private base: reached by the one cast that may name it.
    ((juce::Timer*) static_cast<juce::MidiKeyboardComponent*> (this))->stopTimer();
}

bool SkinnableMidiKeyboard::isPollingKeys() const noexcept
{
    return ((const juce::Timer*) static_cast<const juce::MidiKeyboardComponent*> (this))->isTimerRunning();
}

void SkinnableMidiKeyboard::paint (juce::Graphics& g)
{
    ++paintCount;
    juce::MidiKeyboardComponent::paint (g);
}

void SkinnableMidiKeyboard::redrawKey (int note)
{
    // The key's neighbours overlap it (a black key over two white ones): a little wider.
    if (note < getRangeStart() || note > getRangeEnd())
        return;
    const auto area = getRectangleForKey (note).getSmallestIntegerContainer();
    // Expanding adds the width on both sides, so a key 20 wide repaints a strip 60 wide.
    repaint (area.expanded (area.getWidth(), 0));
}

SkinnableMidiKeyboard::~SkinnableMidiKeyboard()
{
    // The forwarder is a member and dies before the key state, which is in a base class, so it has
    // to be detached first.
    keys.removeListener (&forwarder);
}

void SkinnableMidiKeyboard::Forwarder::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int note, float velocity)
{
    source.pressKey (midiChannel, note, velocity);
    keyboard.redrawKey (note);
}

void SkinnableMidiKeyboard::Forwarder::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int note, float)
{
    source.releaseKey (midiChannel, note);
    keyboard.redrawKey (note);
}

//==============================================================================
VTMidiKeyboardComponentV1::VTMidiKeyboardComponentV1 (VTMidiKeyboardState& source, int* skin, const MidiKeyboardFactory& factory)
    : juce::Viewport (juce::String())
{
    // An empty factory, or one that returns null, leaves the frame without a keyboard. Otherwise
    // the viewport takes ownership and deletes it.
    if (factory)
        if (auto keyboard = factory (source, skin))
            setViewedComponent (keyboard.release(), true);
    setScrollBarsShown (false, true, true, true);
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
}

VTMidiKeyboardComponentV1::~VTMidiKeyboardComponentV1()
{
    // The look and feel is a shared object, so the frame lets go of it before its own base classes
    // are destroyed.
    setLookAndFeel (nullptr);
}

SkinnableMidiKeyboard* VTMidiKeyboardComponentV1::getKeyboard() const
{
    return dynamic_cast<SkinnableMidiKeyboard*> (getViewedComponent());
}

int VTMidiKeyboardComponentV1::startPositionFor (int rangeStart, float keyWidth)
{
    // Without this case the formula would give one key width for 24. Starting at 21 with keys 20
    // wide it gives (3 / 2 + 1) * 20 = 40; starting at 36 it gives -100, which is left to the
    // viewport to clamp.
    if (rangeStart == 24)
        return 0;
    return (int) ((float) ((24 - rangeStart) / 2 + 1) * keyWidth);
}

void VTMidiKeyboardComponentV1::reloadSkin()
{
    if (auto* keyboard = getKeyboard())
    {
        // Loading can resize the keyboard, so the key width is read only afterwards.
        keyboard->loadSkinImages();
        setViewPosition (startPositionFor (keyboard->getRangeStart(), keyboard->getKeyWidth()), 0);
    }
    repaint();
}

std::vector<std::pair<int, juce::String>> VTMidiKeyboardComponentV1::octaveNumbers (int rangeStart, int rangeEnd)
{
    std::vector<std::pair<int, juce::String>> numbers;
    // Rounds up to the first C in the range: 21 gives 32 / 12 = 2, so note 24, labelled "0".
    for (int note = ((rangeStart + 11) / 12) * 12; note <= rangeEnd; note += 12)
        numbers.emplace_back (note, juce::String (note / 12 - 2));
    return numbers;
}

void VTMidiKeyboardComponentV1::paintOverChildren (juce::Graphics& g)
{
    auto* keyboard = getKeyboard();
    if (keyboard == nullptr)
        return;

    g.setFont (SharedFonts::dinRegular16().createFont().withHeight (14.0f));
    g.setColour (juce::Colour (0xff787878));

    const int keyWidth = (int) keyboard->getKeyWidth();
    for (const auto& [note, text] : octaveNumbers (keyboard->getRangeStart(), keyboard->getRangeEnd()))
    {
        // Converts from keyboard to frame coordinates: a key at 300 with the view scrolled to 120
        // is labelled at 180.
        const int x = (int) (keyboard->getKeyStartPosition (note) - (float) getViewPositionX());
        g.drawText (text, x, 105, keyWidth, 15, juce::Justification::centred, true);
    }
}

void VTMidiKeyboardComponentV1::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    const int position = juce::roundToInt (newRangeStart);
    if (bar == &getHorizontalScrollBar())
        setViewPosition (position, getViewPositionY());
    else
        setViewPosition (getViewPositionX(), position);
    repaint();
}
