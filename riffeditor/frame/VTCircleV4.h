#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** A ring of lit segments over a background: the background image is drawn at half size,
    then, for every segment whose flag is on, that segment's frame of a sprite strip (frames
    stacked top to bottom, each twice the component's height). The flags are lent (one byte
    per segment, owned by the caller, such as a chord's twelve pitch-class flags), so the
    ring always shows their current state at the next paint.

    Its size is half the background's pixel size. It takes no mouse input and never
    broadcasts (the base only lets owners register as they do with the other controls).
    Message thread only. */
class VTCircleV4 : public juce::Component,
                   public juce::ChangeBroadcaster
{
public:
    VTCircleV4 (const void* backgroundData, int backgroundSize, const void* segmentData, int segmentSize,
                int numSegments, std::uint8_t* flags);

    /** Stores the root segment and lights it when its flag is off. */
    void setRoot (int segment);
    int getRoot() const noexcept { return root; }
    void setFlags (std::uint8_t* newFlags);
    int getNumSegments() const noexcept { return numSegments; }
    bool isSegmentLit (int segment) const noexcept;

    /** Names drawn on the segments (the art carries no words), centred on a circle of
        `radius` around the middle: dark on a lit segment, light on an unlit one. */
    void setSegmentLabels (const juce::StringArray& labels, float radius, const juce::Font& font);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override {}

private:
    juce::Image background, segments;
    int numSegments = 0;
    std::uint8_t* flags = nullptr;
    int root = 0;
    juce::StringArray labels;
    float labelRadius = 0.0f;
    juce::Font labelFont;
};
