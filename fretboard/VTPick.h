#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/VTViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plectrum beside the strings while strum mode is on: 58 x 126, its picture at one of six
    positions (0 the bottom of the sweep, 5 the top). A stroke sweeps it across in the time the
    stroke takes; each sweep first jumps to its start, so a stroke arriving mid-sweep restarts
    from the other end. Message thread. */
class VTPick : public juce::Component
{
public:
    VTPick();
    ~VTPick() override;

    void resized() override;

    void setPosition (int p);
    int getPosition() const noexcept { return position; }

    /** Sweeps up from the bottom (a down stroke) / down from the top over max(ms, 70) x 3 / 5
        milliseconds. */
    void animateToTop (int milliseconds);
    void animateToBottom (int milliseconds);

    /** The stroke's duration d for strum time t (ms) and time mode m: 6 t when m is non-zero,
        else t. The sweep then takes max(d, 70) x 3 / 5, applied once, by the animation. */
    static int strokeDuration (int strumTime, int timeMode) noexcept { return timeMode != 0 ? strumTime * 6 : strumTime; }
    static int sweepMilliseconds (int milliseconds) noexcept { return juce::jmax (milliseconds, 70) * 3 / 5; }

    static juce::Point<int> positionOf (int p) noexcept;
    juce::Component* getImage() const noexcept { return image.get(); }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }
    int getLastSweepMilliseconds() const noexcept { return lastSweep; }

private:
    void sweep (int from, int to, int milliseconds);

    int position = 0;
    ComponentSlot<VTSimpleImageComponent> image;
    juce::ComponentAnimator animator;
    int lastSweep = 0;
};
