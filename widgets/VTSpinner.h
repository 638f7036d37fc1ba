#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The busy indicator: a ring of twelve pale petals (rounded bars, or dots) along which a
    grey petal steps clockwise every 75 ms, each step leaving a ghost that fades out over
    500 ms, so a short trail circles the ring. It animates exactly while it is visible. The
    resting petals are painted once into the component's cached image; a step repaints
    nothing of the spinner itself, only the fading snapshots move. The step position
    survives hiding and showing. Message thread. */
class VTSpinner : public juce::Component,
                  private juce::Timer
{
public:
    explicit VTSpinner (int dotStyle);
    ~VTSpinner() override;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    /** One animation step (the timer calls it; tests may too). */
    void timerCallback() override;

    int getStepIndex() const noexcept { return stepIndex; }
    const std::vector<float>& getPhases() const noexcept { return phases; }
    const juce::Path& getPetalPath() const noexcept { return petalPath; }
    bool isAnimating() const { return isTimerRunning(); }

    /** A flashed petal: the petal's path under the step's rotation, grey; its destructor hands
        a snapshot to the desktop's animator to fade out. */
    class ProgressPetal : public juce::Component
    {
    public:
        ProgressPetal (const juce::Path& path, juce::AffineTransform transform);
        ~ProgressPetal() override;
        void paint (juce::Graphics&) override;

    private:
        juce::Path path;
        juce::AffineTransform transform;
    };

private:
    float petalWidth = 0, petalHeight = 0, petalX = 0, petalY = 0;
    juce::Path petalPath;
    int stepIndex = 0;
    int dotStyle = 0;
    std::vector<float> phases;
};
