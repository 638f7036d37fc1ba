#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VTRiffPresetFace;

/** The load button of the instrument bar (200 x 26): the preset name on the dark capsule,
    with the riff playback progress drawn as an outline growing clockwise round the capsule
    from the middle of its top edge. Every 100 ms it reads the riff's position and length;
    it repaints only when the outline grew or shrank by half a pixel or more (or reached
    its ends). A riff of length 0, or no riff player, shows no progress. A name ending in
    "*" keeps the "*" visible when the name is too long. An owner that can tell when a riff
    may move (`wake`) lets it stop looking after a second without progress
    (`setStopsWhenStill`), so a button at rest costs no wake-ups. Message thread. */
class PresetMenuButton : public juce::TextButton,
                         private juce::Timer
{
public:
    PresetMenuButton (juce::Button::Listener* listener, VTRiffPresetFace* progressSource);
    ~PresetMenuButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Reads the progress now (the timer does it every 100 ms). */
    void updateProgress();

    /** A second without progress: stop looking until `wake`. */
    void setStopsWhenStill (bool shouldStop) noexcept { stopsWhenStill = shouldStop; }
    /** The riff may move: look again every 100 ms (a no-op while it looks). */
    void wake();
    /** Whether it looks every 100 ms. */
    bool isWatching() const noexcept { return isTimerRunning(); }

    /** Draws an outline of length L round a 200 x 26 capsule (clockwise from the top middle). */
    static void drawProgressOutline (juce::Graphics& g, float length);

    float getProgressFraction() const noexcept { return progressFraction; }
    float getProgressLength() const noexcept { return progressLength; }
    int getPaintCount() const noexcept { return paintCount; }

private:
    void timerCallback() override;
    float readFraction() const;
    void paintText (juce::Graphics& g);

    VTRiffPresetFace* progressSource;
    float progressFraction = 0.0f;
    float progressLength = 0.0f;
    int paintCount = 0;
    int stillTicks = 0;
    bool stopsWhenStill = false;
};
