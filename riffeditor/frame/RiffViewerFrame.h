#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the frame reads of the riff viewer to draw its outlines and the play-position marker. */
struct RiffViewerFrameState
{
    const bool* rightPaneVisible = nullptr;
    const bool* topPaneVisible = nullptr;
    const bool* ccVisible = nullptr;
    const int* ccHeight = nullptr;
    const juce::Component* rulerViewport = nullptr;
    const juce::Component* mapViewport = nullptr;
    const juce::Component* chordViewport = nullptr;
    const juce::Component* controllerViewport = nullptr;
    const int* playheadX = nullptr;
};

/** The riff viewer's top layer: the black outlines around the note area, the controller lane
    and the right pane, the separators, and the red play-position marker with its line down
    the maps. It never takes a click. Message thread. */
class RiffViewerFrame : public juce::Component
{
public:
    static constexpr float lineWidth = 4.0f;
    static constexpr juce::uint32 markerColour = 0xffec0038;

    explicit RiffViewerFrame (RiffViewerFrameState state);

    void paint (juce::Graphics&) override;

    /** The marker's top y: below the ruler's marks, lower when the top pane is shown. */
    int markerTop() const noexcept;

private:
    RiffViewerFrameState state;
    juce::Path marker;
};
