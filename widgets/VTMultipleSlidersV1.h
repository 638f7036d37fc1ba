#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A row of draggable threshold handles over a list of values 1..127 that the caller owns
    (the MIDI page's velocity-layer thresholds): 127 at the left edge, 0 at the right. The
    values stay strictly decreasing and positive: a drag step that would break that is
    dropped, and the first value never goes above 125. Ctrl-click resets the list (four
    values: 95, 63, 47, 31; n values: evenly spaced). The handle under the pointer is
    selected and drawn highlighted; a drag moves the selected one. No listener is told: the
    caller reads its list. Message thread. */
class VTMultipleSlidersV1 : public juce::Component,
                            public juce::SettableTooltipClient
{
public:
    explicit VTMultipleSlidersV1 (std::vector<int>* values);

    /** The left edge of handle i's box. */
    int handleX (int i) const;
    int getSelected() const noexcept { return selected; }

    /** The reset values for a list of `count` thresholds. */
    static std::vector<int> defaultValues (int count);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr int handleWidth = 15;

private:
    int selected = -1;
    std::vector<int>* values;
    juce::Array<juce::Image> handleImages;
    int grabX = 0;
    int grabOffset = 0;
};
