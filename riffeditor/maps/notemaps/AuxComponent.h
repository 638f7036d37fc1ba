#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The strip beside the two bottom rows of both note maps (legato notes, FX notes): one icon
    per row, its rows scaled with the map's vertical scale. Message thread. */
class AuxComponent : public juce::Component
{
public:
    static constexpr int stripWidth = 74;

    explicit AuxComponent (const float* scale);

    /** Rows of 48 x s px in all: the FX row half of it, the legato row the rest. */
    void setVerticalScale (float scale);
    void applySharedScale() { setVerticalScale (scale != nullptr ? *scale : 1.0f); }

    /** Row 0 legato, row 1 FX, in this strip's coordinates. */
    juce::Range<int> getRow (int index) const noexcept { return index == 0 ? row0 : row1; }
    int getStripHeight() const noexcept { return row1.getEnd() + 5; }

    void paint (juce::Graphics& g) override;

private:
    const float* scale;
    juce::Range<int> row0, row1;
};
