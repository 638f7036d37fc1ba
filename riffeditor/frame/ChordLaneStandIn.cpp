/*
 * Paints the riff's chord blocks as a row of named boxes, reading the block list afresh at each
 * paint, so no copy has to be kept in step with the riff.
 */
#include "riffeditor/frame/ChordLaneStandIn.h"

ChordLaneStandIn::ChordLaneStandIn (VTRiffer& r, const float* pixelsPerTick)
    : RiffHorizontalComponent (pixelsPerTick), riffer (r)
{
    setInterceptsMouseClicks (false, false);
    setOpaque (true);
}

void ChordLaneStandIn::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e1e1e));
    const auto clip = g.getClipBounds();
    g.setFont (12.0f);
    for (const auto& block : riffer.getRiff().getChordBlocks())
    {
        const float x0 = tickToX (block->beginTick), x1 = tickToX (block->endTick);
        if (x1 < (float) clip.getX() || x0 > (float) clip.getRight())
            continue;
        // However short its block, a box is at least one pixel wide and so stays visible when
        // zoomed out.
        const auto r = juce::Rectangle<float> (x0, 2.0f, juce::jmax (1.0f, x1 - x0), (float) getHeight() - 4.0f);
        g.setColour (juce::Colour (0xff34363b));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (0xffdcdcdc));
        g.drawText (block->chord.getName(), r.reduced (4.0f, 0.0f), juce::Justification::centredLeft, true);
    }
}
