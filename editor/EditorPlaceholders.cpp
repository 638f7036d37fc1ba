#include "editor/EditorPlaceholders.h"

#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

EditorPlaceholderPage::EditorPlaceholderPage (const juce::String& titleKey, juce::Image groundImage, int width, int height)
    : title (juce::translate (titleKey)), ground (std::move (groundImage))
{
    // An opaque component must cover its whole area in paint, so a ground image needs twice the
    // page's width and height; without one, the gradient fills everything.
    setOpaque (true);
    setSize (width, height);
}

void EditorPlaceholderPage::paint (juce::Graphics& g)
{
    if (ground.isValid())
    {
        drawImageAtHalfScale (g, 0, 0, ground);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1e21), 0.0f, 0.0f,
                                                 juce::Colour (0xff2c2d31), 0.0f, (float) getHeight(), false));
        g.fillAll();
    }
    g.setColour (juce::Colour (0xffdcdcdc).withAlpha (0.35f));
    g.setFont (getTitleFont());
    g.drawText (title, getLocalBounds(), juce::Justification::centred, false);
}
