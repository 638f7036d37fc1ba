/*
 * A press flips the flag, tells the owner and then repaints, so one paint shows whatever state the
 * owner's callback settled on. setSelected changes the flag without calling back, which lets the
 * owner correct it from inside the callback without recursion.
 */
#include "riffeditor/frame/SelectorButton.h"

#include "widgets/UiFonts.h"

namespace
{
juce::Font buttonFont()
{
    static const FontSpec din ("DINPro", "Regular", 14.0f);
    return din.createFont();
}
} // namespace

SelectorButton::SelectorButton (int i, const juce::String& text, std::function<void (SelectorButton&)> onClick)
    : index (i), label (text), onClickCallback (std::move (onClick))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SelectorButton::setSelected (bool on)
{
    if (selected != on)
    {
        selected = on;
        repaint();
    }
}

bool SelectorButton::isUsable() const
{
    // A button without a parent depends on its own enabled state alone.
    auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void SelectorButton::mouseDown (const juce::MouseEvent&)
{
    if (! isUsable())
        return;
    // The callback may delete this button, so the pointer is checked before repaint touches the
    // object again.
    juce::Component::SafePointer<SelectorButton> safe (this);
    selected = ! selected;
    if (onClickCallback)
        onClickCallback (*this);
    if (safe != nullptr)
        repaint();
}

void SelectorButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (selected ? 0xffa4e8ff : 0xff282828));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (juce::Colour (0xff787878));
    // The half-pixel inset keeps the one-pixel outline inside the bounds; jmax stops a tiny button
    // from giving a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f), juce::jmax (bounds.getHeight() - 1.0f, 0.0f), 3.0f, 1.0f);

    if (! isUsable())
        g.setColour (juce::Colour (0xff787878));
    else
        g.setColour (selected ? juce::Colours::black : juce::Colours::white);
    g.setFont (buttonFont());
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}
