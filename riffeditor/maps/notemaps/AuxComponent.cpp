/*
 * Splits a strip, 48 px high at scale 1, into two rows and paints one framed icon in each. The
 * scale belongs to the owner and is read only when applySharedScale runs, so call that after
 * changing the value.
 */
#include "riffeditor/maps/notemaps/AuxComponent.h"

#include "riffeditor/maps/RiffEditorImages.h"

#include <cmath>

AuxComponent::AuxComponent (const float* sharedScale) : scale (sharedScale)
{
    setInterceptsMouseClicks (false, false);
    applySharedScale();
}

void AuxComponent::setVerticalScale (float s)
{
    const int total = std::isfinite (s) ? juce::jlimit (0, 4800, (int) (s * 48.0f)) : 48;
    const int h1 = total / 2;
    // An odd pixel goes to row 0: scale 1.15 gives 55 px, so the rows are {0, 28} and {28, 55}.
    const int h0 = total - h1;
    row0 = { 0, h0 };
    row1 = { h0, h0 + h1 };
    setSize (stripWidth, getStripHeight());
}

void AuxComponent::paint (juce::Graphics& g)
{
    const auto& images = getRiffEditorImages();
    for (int i = 0; i < 2; ++i)
    {
        const auto row = getRow (i);
        // Centres the 20 px frame; a row of 20 px or less keeps it at the row's top.
        const int e = row.getLength() > 20 ? (row.getLength() - 20) / 2 : 0;
        const float x = (float) (getWidth() - 30), y = (float) (row.getStart() + e);
        g.setColour (juce::Colour (0xff5a5a5a));
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, 19.0f, 19.0f, 1.5f, 1.0f);
        // Row 0 holds legato notes (lane type 0), row 1 FX notes (lane type 1).
        const auto& icon = images.getAuxLaneImage (i);
        if (icon.isValid())
            g.drawImage (icon, (int) x, (int) y, icon.getWidth() / 2, icon.getHeight() / 2, 0, 0, icon.getWidth(), icon.getHeight());
    }
}
