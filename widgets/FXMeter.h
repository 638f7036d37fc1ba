#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A two-channel bar meter cut from one lit bar image (2x, full height): the left bar at the
    left edge, the right bar at the right edge, each revealing the image's rows in place (not
    stretched). From the bottom, the lit length follows the level between minimum and
    maximum; with `fromBottom` cleared (gain reduction) the bar hangs from the top and shows
    the distance below the maximum. It keeps no history: the owner writes both levels on its
    meter timer (`showLevels`). A meter whose minimum is not below its maximum draws
    nothing. Message thread. */
class FXMeter : public juce::Component,
                public juce::SettableTooltipClient
{
public:
    FXMeter (juce::Image image, float initialLevel, float minimum, float maximum);

    void paint (juce::Graphics&) override;

    /** The unlit length from the top, in pixels, for a level (component height for a level at
        or below the minimum). */
    int unlitLength (float level) const;

    /** Writes both levels and repaints only when the bars' lit lengths change (returned), so
        a meter that keeps still costs no painting (and no frame of an OpenGL page). */
    bool showLevels (float left, float right);

    float leftLevel = 0.0f, rightLevel = 0.0f;
    juce::Image meterImage;
    bool fromBottom = true;
    float minimum = 0.0f, maximum = 0.0f;
    float scale = 0.0f;

private:
    void paintBar (juce::Graphics& g, float level, int x);
};
