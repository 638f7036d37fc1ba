#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/FxPointSkin.h"
#include "widgets/VTTransparentComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VTPluginExtAPI;
class VQGParameterList;
class VTCompV1;

/** The compressor's static transfer curve (input dB across, output dB up, -60 to 0 dB on
    both axes in a 209-pixel square at the panel's left) with two handles: the threshold
    handle on the diagonal and the ratio handle on the 0 dB input line, each with a dashed
    line at its height across the whole panel (and so across the level history under it,
    whose dB scale is the output axis's).

    The curve is the compressor's own drawn path, so whatever knee it computes is what is
    shown. Dragging the threshold handle writes the threshold (51) and carries the ratio
    handle with it; dragging the ratio handle writes the ratio (52): at the threshold's height
    it is the largest ratio, 8, at the 0 dB line it is 1. Each drag is one host gesture. A
    drag that would leave the ranges changes nothing, and no drag ever writes a value that is
    not finite: with the threshold at 0 dB every ratio gives the same curve, so ratio drags
    are ignored there.

    Message thread only.
*/
class CPointPanel : public juce::Component
{
public:
    static constexpr int panelWidth = 894, panelHeight = 228;
    static constexpr double largestRatio = 8.0;
    static constexpr double lowestThresholdDb = -59.9;
    /** The handle skins' size (half their 38-pixel art) and half of it; the curve's square
        is panelHeight - handleSize pixels wide. */
    static constexpr int handleSize = 19, halfSize = handleSize / 2;
    static constexpr juce::uint32 curveColour = 0xff00b0ee, thresholdLineColour = 0xff00b0ec;

    enum DragMode { noDrag = -1, thresholdDrag = 0, ratioDrag = 1 };

    CPointPanel (VTPluginExtAPI& processor, VQGParameterList& parameterList);
    ~CPointPanel() override;

    /** Copies the compressor's curve (after applying a threshold, ratio or knee change it has
        not shaped yet) and maps it to pixels. */
    void rebuildCurve();
    /** Moves a handle to the threshold (51) and ratio (52) as the parameter list holds them. */
    void placeThresholdHandle();
    void placeRatioHandle();

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    /** The panel pixel of a curve point (dB in, dB out), unrounded. */
    static juce::Point<float> pixelOf (double inputDb, double outputDb) noexcept;
    /** The same truncated toward zero, as the handles are placed. */
    static juce::Point<int> pixelPointOf (double inputDb, double outputDb) noexcept;
    static double inputDbAtX (double x) noexcept;
    static double outputDbAtY (double y) noexcept;

    juce::Point<int> getThresholdPoint() const noexcept { return thresholdPoint; }
    juce::Point<int> getRatioPoint() const noexcept { return ratioPoint; }
    VTTransparentComponent& getThresholdHandle() const noexcept { return *thresholdHandle.get(); }
    VTTransparentComponent& getRatioHandle() const noexcept { return *ratioHandle.get(); }
    const juce::Path& getCurvePath() const noexcept { return curvePath; }
    int getDragMode() const noexcept { return dragMode; }
    bool isThresholdHighlighted() const noexcept { return thresholdSkin.highlighted; }
    bool isRatioHighlighted() const noexcept { return ratioSkin.highlighted; }

private:
    bool inHandleSquare (juce::Point<int> position, juce::Point<int> point) const noexcept;
    void dragThreshold (int y);
    void dragRatio (int y);
    void moveHandle (VTTransparentComponent& handle, juce::Point<int> point);
    void drawDashedLine (juce::Graphics& g, int y, juce::Colour colour) const;

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTCompV1& compressor;

    juce::Path curvePath;
    FxPointSkin thresholdSkin, ratioSkin;
    ComponentSlot<VTTransparentComponent> thresholdHandle, ratioHandle;

    int dragMode = noDrag;
    double threshold = -18.0, ratio = 2.0;
    juce::Point<int> thresholdPoint, ratioPoint;
};
