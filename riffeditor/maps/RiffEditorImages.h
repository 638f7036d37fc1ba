#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The riff editor's shared images, one process-wide set of 45 slots decoded once from the
    embedded art: articulations (slots 0..5 by articulation number), the legato transitions
    (slot 6 + legato type), release types (slot 7 + release type), edit tools (10 + tool),
    context-menu icons (21 + command id), the slide-up mark (41) and the auxiliary lanes
    (42 aux, 43 FX, 44 legato).

    Every accessor checks its index: numbers read from riff files may be anything, and an
    index outside its group gives a null image, which draws nothing. Built on first use
    (thread-safe static); read-only afterwards. Message thread (drawing). */
class RiffEditorImages
{
public:
    static constexpr int numSlots = 45;
    static constexpr int numArticulations = 6;
    static constexpr int numLegatoTypes = 4;
    static constexpr int numReleaseTypes = 3;
    static constexpr int numTools = 11;
    static constexpr int numMenuIcons = 20;

    const juce::Image& getSlot (int slot) const noexcept;
    const juce::Image& getArticulationImage (int articulation) const noexcept;
    const juce::Image& getLegatoImage (int legatoType) const noexcept;
    const juce::Image& getReleaseTypeImage (int releaseType) const noexcept;
    const juce::Image& getToolImage (int tool) const noexcept;
    /** The icon of a context-menu command id 0..19 (null for commands without one). */
    const juce::Image& getMenuIcon (int commandId) const noexcept;
    /** The image of an auxiliary lane by type: 0 legato, 1 FX, 2 aux. */
    const juce::Image& getAuxLaneImage (int laneType) const noexcept;

    std::array<juce::Image, numSlots> slots;
};

const RiffEditorImages& getRiffEditorImages();

/** Draws a 20 x 20 icon into a 10 x 10 square at (x, y); a null image draws nothing. */
void drawRiffIcon (juce::Graphics& g, const juce::Image& icon, int x, int y);
