#pragma once

#include "riffeditor/maps/rulers/MapHeadComponent.h"

/** The riff editor's time ruler: a dark band with the note and strum icons at the top, the
    loop row (30 .. 15 px above the bottom) and the play-position row (the last 15 px), bar
    numbers and beat labels. It does not draw the play position; the frame's line over the
    maps does. Message thread. */
class ScoreHeadComponent : public MapHeadComponent
{
public:
    using MapHeadComponent::MapHeadComponent;

    juce::Range<int> getLoopRowRange() const override { return { getHeight() - 30, getHeight() - 15 }; }
    juce::Range<int> getPositionRowRange() const override { return { getHeight() - 15, getHeight() }; }

    void paint (juce::Graphics& g) override;

private:
    void paintLoop (juce::Graphics& g);
    void paintMarks (juce::Graphics& g);
    void paintIcons (juce::Graphics& g);
};
