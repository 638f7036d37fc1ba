/*
 * Builds the outlines of the title and footer bands whenever the size changes, and paints them
 * over the shadow and card.
 */
#include "widgets/WhiteComponent.h"

WhiteComponent::WhiteComponent (juce::Component* dragTarget, bool footer)
    : DraggableComponent (dragTarget), hasFooter (footer)
{
}

void WhiteComponent::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();

    // The paths depend on the size, so they are rebuilt here and merely filled in paint. At width
    // 400 the band runs from x = 11 to 389.
    headerPath.clear();
    headerPath.startNewSubPath (11, 59);
    headerPath.lineTo (11, 14);
    headerPath.quadraticTo (13, 13, 14, 11);
    headerPath.lineTo (w - 14, 11);
    headerPath.quadraticTo (w - 13, 13, w - 11, 14);
    headerPath.lineTo (w - 11, 59);
    headerPath.closeSubPath();

    footerPath.clear();
    if (hasFooter)
    {
        footerPath.startNewSubPath (11, h - 60);
        footerPath.lineTo (11, h - 14);
        footerPath.quadraticTo (14, h - 13, 14, h - 11);
        footerPath.lineTo (w - 14, h - 11);
        footerPath.quadraticTo (w - 13, h - 13, w - 11, h - 14);
        footerPath.lineTo (w - 11, h - 60);
        footerPath.closeSubPath();
    }
}

void WhiteComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Clamping keeps a component smaller than 20 pixels from giving a negative size; the empty
    // panel is then skipped.
    const juce::Rectangle<int> panel (10, 10, juce::jmax (0, w - 20), juce::jmax (0, h - 20));

    if (! panel.isEmpty())
    {
        // The shadow comes first so that the card covers its middle.
        shadow.drawForRectangle (g, panel);
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (panel.toFloat(), 8.0f);
    }

    if (getName() == "settings")
    {
        g.setColour (juce::Colour (0xfff6f4f0));
        g.fillRoundedRectangle (14.0f, 14.0f, (float) juce::jmax (0, w - 28), (float) juce::jmax (0, h - 28), 4.0f);
    }

    // The gradient ends at y = 49 while the band reaches 59, so its last 10 pixels keep the end
    // colour.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8e8), 0.0f, 1.0f, juce::Colour (0xffd0d0d0), 0.0f, 49.0f, false));
    g.fillPath (headerPath);

    if (hasFooter)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8e8), 0.0f, (float) h - 50.0f,
                                                 juce::Colour (0xffd0d0d0), 0.0f, (float) h - 1.0f, false));
        g.fillPath (footerPath);
    }
}
