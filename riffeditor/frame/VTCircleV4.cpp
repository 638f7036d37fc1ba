/*
 * Draws a background, the lit frames of a sprite strip and optional labels, all from flags in the
 * caller's memory. Because the flags are read at paint time, a caller that changes them directly
 * has to repaint the ring itself.
 */
#include "riffeditor/frame/VTCircleV4.h"

#include "widgets/ImageLoading.h"

#include <cmath>

VTCircleV4::VTCircleV4 (const void* backgroundData, int backgroundSize, const void* segmentData, int segmentSize,
                        int segmentCount, std::uint8_t* segmentFlags)
    : background (loadEmbeddedImage (backgroundData, backgroundSize)),
      segments (loadEmbeddedImage (segmentData, segmentSize)),
      numSegments (juce::jmax (0, segmentCount)),
      flags (segmentFlags)
{
    // Fixes the height that paint uses to find each frame in the strip; another height would shift
    // the source rows.
    setSize (background.getWidth() / 2, background.getHeight() / 2);
    setInterceptsMouseClicks (false, false);
}

void VTCircleV4::setFlags (std::uint8_t* newFlags)
{
    flags = newFlags;
    repaint();
}

bool VTCircleV4::isSegmentLit (int segment) const noexcept
{
    // Covers null flags and bad indexes, so paint can ask about any segment.
    return flags != nullptr && segment >= 0 && segment < numSegments && flags[segment] != 0;
}

void VTCircleV4::setRoot (int segment)
{
    // The root is stored even when out of range. Lighting it writes into the caller's flags, and
    // the previous root stays lit.
    root = segment;
    if (flags != nullptr && segment >= 0 && segment < numSegments && flags[segment] == 0)
    {
        flags[segment] = 1;
        repaint();
    }
}

void VTCircleV4::setSegmentLabels (const juce::StringArray& newLabels, float radius, const juce::Font& font)
{
    labels = newLabels;
    labelRadius = radius;
    labelFont = font;
    repaint();
}

void VTCircleV4::paint (juce::Graphics& g)
{
    drawImageAtHalfScale (g, 0, 0, background);

    const int h = getHeight();
    for (int i = 0; i < numSegments; ++i)
        if (isSegmentLit (i))
            drawHalfScale (g, segments, { 0, 0, segments.getWidth() / 2, h }, { 0, i * 2 * h, segments.getWidth(), 2 * h });

    if (labels.isEmpty() || numSegments == 0)
        return;
    g.setFont (labelFont);
    const auto centre = getLocalBounds().toFloat().getCentre();
    for (int i = 0; i < juce::jmin (numSegments, labels.size()); ++i)
    {
        // Segment 0 is at the top and the rest follow clockwise: of twelve, segment 3 is at 90
        // degrees, right of the centre.
        const float angle = juce::MathConstants<float>::twoPi * (float) i / (float) numSegments;
        const juce::Point<float> at { centre.x + labelRadius * std::sin (angle), centre.y - labelRadius * std::cos (angle) };
        g.setColour (isSegmentLit (i) ? juce::Colour (0xff141517) : juce::Colour (0xffdcdcdc));
        g.drawText (labels[i], juce::Rectangle<float> (30.0f, 16.0f).withCentre (at), juce::Justification::centred, false);
    }
}
