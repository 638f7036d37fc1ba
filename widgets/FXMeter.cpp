/*
 * Turns two levels into bar lengths and reveals that much of the bar image. unlitLength does the
 * conversion for both showLevels and paintBar, so the repaint test agrees with what is drawn.
 */
#include "widgets/FXMeter.h"

FXMeter::FXMeter (juce::Image image, float initialLevel, float minimumLevel, float maximumLevel)
    : leftLevel (initialLevel), rightLevel (initialLevel), meterImage (std::move (image)),
      minimum (minimumLevel), maximum (maximumLevel),
      scale (maximumLevel > minimumLevel ? 1.0f / (maximumLevel - minimumLevel) : 0.0f)
{
}

// With a range of -60 to 0 and a height of 120, a level of -15 gives -15 / 60 * 120 = -30, so 30
// pixels are unlit. Levels at or above the maximum give 0.
int FXMeter::unlitLength (float level) const
{
    const int h = getHeight();
    if (! (level > minimum)) // also a NaN level: nothing lit
        return h;
    const auto e = (int) ((level - maximum) * scale * (float) h);
    return e < 0 ? juce::jmin (h, -e) : 0;
}

bool FXMeter::showLevels (float left, float right)
{
    const bool changes = unlitLength (left) != unlitLength (leftLevel) || unlitLength (right) != unlitLength (rightLevel);
    leftLevel = left;
    rightLevel = right;
    if (changes)
        repaint();
    return changes;
}

void FXMeter::paintBar (juce::Graphics& g, float level, int x)
{
    const int h = getHeight(), b = meterImage.getWidth() / 2;
    const int u = unlitLength (level);
    if (fromBottom)
    {
        // Source coordinates are doubled for the 2x image. With 30 of 120 pixels unlit, 180 image
        // rows from row 60 fill the lower 90 pixels.
        if (h - u > 0)
            g.drawImage (meterImage, x, u, b, h - u, 0, 2 * u, meterImage.getWidth(), 2 * (h - u));
    }
    else
    {
        const int lit = juce::jmin (h, u);
        if (lit > 0)
            g.drawImage (meterImage, x, 0, b, lit, 0, 0, meterImage.getWidth(), 2 * lit);
    }
}

void FXMeter::paint (juce::Graphics& g)
{
    if (meterImage.isNull() || ! (maximum > minimum))
        return;
    paintBar (g, leftLevel, 0);
    paintBar (g, rightLevel, getWidth() - meterImage.getWidth() / 2);
}
