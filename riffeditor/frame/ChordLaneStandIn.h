#pragma once

#include "riff/VTRiffer.h"
#include "riffeditor/maps/RiffHorizontalComponent.h"

/** SEAM: the chord lane's place in the riff viewer until the chord lane with its picker
    lands; it draws the riff's chord blocks on the shared time axis and takes no clicks.
    Message thread. */
class ChordLaneStandIn : public RiffHorizontalComponent
{
public:
    ChordLaneStandIn (VTRiffer& riffer, const float* pixelsPerTick);

    void paint (juce::Graphics&) override;

private:
    VTRiffer& riffer;
};
