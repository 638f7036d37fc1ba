/*
 * Paints a text button in two passes, background and then label, so the words lie on top of the
 * skin or pill. The strip layout is worked out from the heights at each paint, so resizing the
 * button can change how many frames its skin is read as. The constructor sets the white look on
 * the button itself, which keeps a parent's look from applying.
 */
#include "widgets/FXClickTextButton.h"

#include "widgets/ImageLoading.h"
#include "widgets/VTImageControl.h"
#include "widgets/VTLookAndFeelWhite.h"

FXClickTextButton::FXClickTextButton (juce::Button::Listener* listener, const void* imageData, int imageSize)
    : juce::TextButton (juce::String()),
      skinImage (loadEmbeddedImage (imageData, imageSize))
{
    if (listener != nullptr)
        addListener (listener);
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void FXClickTextButton::setTextColour (juce::Colour colour)
{
    customTextColour = colour;
    // The flag, not the colour's value, marks a colour as set, so even a transparent one replaces
    // the look's colour.
    customColour = true;
}

void FXClickTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintBackground (g, highlighted, down);
    if (getButtonText().isNotEmpty())
        paintText (g, down);
}

void FXClickTextButton::paintBackground (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds();
    if (skinImage.isValid())
    {
        // Images take the context's current opacity: the frame goes on fully opaque, after the
        // overlay's faint colour.
        const auto drawSkin = [&] (int frame, int frames)
        {
            g.setOpacity (1.0f);
            drawFrame (g, skinImage, frame, frames, bounds);
        };
        // Integer division drops the remainder: a 75-pixel skin gives 2 (one frame) on a 30-pixel
        // button and 5 (two frames) on a 15-pixel one. A zero height gives 0, which matches no
        // layout.
        const int ratio = getHeight() > 0 ? skinImage.getHeight() / getHeight() : 0;
        if (ratio == 2 || ratio == 3)
        {
            if (highlighted)
                drawHoverOverlay (g, *this);
            drawSkin (0, 1);
        }
        else if (ratio == 4 || ratio == 5)
        {
            if (highlighted)
                drawHoverOverlay (g, *this);
            drawSkin (down ? 1 : 0, 2);
        }
        else if (ratio == 6 || ratio == 7)
        {
            // Pressed wins over hover, and no overlay is drawn because hover has its own frame.
            drawSkin (down ? 2 : highlighted ? 1 : 0, 3);
        }
        // A valid skin never falls back to the pill, even when its ratio draws nothing.
        return;
    }

    // Inset by one pixel so the two-pixel outline, centred on this edge, is not clipped.
    const juce::Rectangle<float> pill (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    if (down)
    {
        g.setColour (juce::Colour (0xff00b0ec));
        g.fillRoundedRectangle (pill, 10.0f);
    }
    else
    {
        g.setColour (highlighted ? juce::Colours::white : juce::Colour (0xfff6f6f6));
        g.fillRoundedRectangle (pill, 10.0f);
        g.setColour (highlighted ? juce::Colour (0xff5a5a5a) : juce::Colour (0xff787878));
        g.drawRoundedRectangle (pill, 10.0f, 2.0f);
    }
}

void FXClickTextButton::paintText (juce::Graphics& g, bool down)
{
    auto& lf = getLookAndFeel();
    const auto font = lf.getTextButtonFont (*this, getHeight());
    g.setFont (font);

    if (dynamic_cast<VTLookAndFeelWhite*> (&lf) != nullptr && down)
        g.setColour (juce::Colours::white);
    else if (customColour)
        g.setColour (customTextColour);
    else
        g.setColour (lf.findColour (juce::TextButton::textColourOnId));

    const auto label = getButtonText();
    const int w = getWidth(), h = getHeight();

    if (starSuffix && label.endsWithChar ('*') && font.getStringWidthFloat (label) > (float) w)
    {
        // With a star 6 wide on a button 80 wide, s is 8: the name gets the first 72 pixels, with
        // an ellipsis if needed, and the star the last 8.
        const float s = font.getStringWidthFloat ("*") + 2.0f;
        g.drawText (label.dropLastCharacters (1), 0, 0, (int) ((float) w - s), h, juce::Justification::centred, true);
        g.drawText ("*", juce::Rectangle<float> ((float) (int) ((float) w - s), 0.0f, (float) (int) s, (float) h),
                    juce::Justification::centred, false);
    }
    else if (getName() == "url")
    {
        g.drawText (label, 6, 0, w, h, juce::Justification::left, false);
    }
    else
    {
        g.drawText (label, 0, 0, w, h, juce::Justification::centred, false);
    }
}
