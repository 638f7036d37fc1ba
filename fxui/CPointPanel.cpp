/*
 * Draws the compressor's transfer curve and turns vertical drags of its two handles into threshold
 * and ratio values. A press picks the handle and opens a gesture, each drag step converts the
 * mouse height to dB, writes the parameter and refreshes handles and curve, and the release closes
 * the gesture. Painting uses only the cached path and handle points, so a changed value shows
 * after the place and rebuild methods have run and a repaint follows.
 */
#include "fxui/CPointPanel.h"

#include "fx/VTCompV1.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"

#include <cmath>

namespace
{
constexpr int thresholdRow = params::compressorThreshold, ratioRow = params::compressorRatio;

// The curve's range (the compressor's) and the side of its square in pixels.
constexpr double rangeLow = VTCompV1::curveMinDb;
constexpr double square = CPointPanel::panelHeight - CPointPanel::handleSize;

VTCompV1& compressorOf (VQGParameterList& list)
{
    // Checked in debug builds only. The panel keeps the returned reference, so the module must
    // exist before construction and its compressor must outlive the panel.
    jassert (list.fxModule != nullptr);
    return list.fxModule->getCompressor();
}

/** The output level at 0 dB input for a threshold and ratio (a ratio outside 1..8 or not
    finite counts as the nearest sensible one). */
double outputAtZero (double t, double r)
{
    if (! std::isfinite (r) || r < 1.0)
        r = 1.0;
    // Above the threshold the output rises by 1/r dB per input dB: threshold -20 and ratio 4 give
    // -20 + 5 = -15 dB at 0 dB input.
    return t - t / juce::jmin (r, CPointPanel::largestRatio);
}
} // namespace

CPointPanel::CPointPanel (VTPluginExtAPI& ext, VQGParameterList& parameterList)
    : processor (ext), parameters (parameterList), compressor (compressorOf (parameterList))
{
    thresholdSkin = FxPointSkin::fromImageData (vgk::res::FXPoint01_png, vgk::res::FXPoint01_pngSize);
    ratioSkin = thresholdSkin;
    // The handles must exist before the place methods below dereference them.
    for (auto* slot : { &thresholdHandle, &ratioHandle })
        addAndMakeVisible (slot->emplace (handleSize, handleSize));
    setInterceptsMouseClicks (true, true);
    setSize (panelWidth, panelHeight);

    rebuildCurve();
    placeThresholdHandle();
    placeRatioHandle();
}

CPointPanel::~CPointPanel()
{
    ratioHandle.reset();
    thresholdHandle.reset();
}

//==============================================================================
juce::Point<float> CPointPanel::pixelOf (double inputDb, double outputDb) noexcept
{
    // With a -60 dB range, 0 dB in lies at x 219 and -60 at x 10, while 0 dB out lies at y 9 and
    // -60 at y 218. Both divisors carry a sign because rangeLow is negative and y grows downwards.
    return { (float) (inputDb * square / -rangeLow + (panelHeight - halfSize)),
             (float) (outputDb * square / rangeLow + halfSize) };
}

juce::Point<int> CPointPanel::pixelPointOf (double inputDb, double outputDb) noexcept
{
    const auto p = pixelOf (inputDb, outputDb);
    // -18 dB out maps to 71.7 and becomes row 71, which reads back as about -17.8 dB; one pixel is
    // worth about 0.29 dB.
    return { (int) p.x, (int) p.y };
}

double CPointPanel::inputDbAtX (double x) noexcept
{
    return (x - (panelHeight - halfSize)) * -rangeLow / square;
}

double CPointPanel::outputDbAtY (double y) noexcept
{
    // Inverse of the y half of pixelOf; the two must change together or a dragged handle would
    // leave the mouse.
    return (y - halfSize) * rangeLow / square;
}

//==============================================================================
void CPointPanel::rebuildCurve()
{
    // The compressor shapes its curve on a thread of its own a little after a change; shape
    // it now so the drawing never lags the values just set.
    compressor.updateGainTable();
    const auto elements = compressor.getCurve().getCurve().getPath();

    curvePath.clear();
    for (const auto& e : elements)
    {
        switch (e.kind)
        {
            case PathElement::start: curvePath.startNewSubPath (pixelOf (e.a, e.b)); break;
            case PathElement::line:  curvePath.lineTo (pixelOf (e.a, e.b)); break;
            case PathElement::curve:
            {
                // A curve element has one control point (a, b) and an end (c, d); the cubic takes
                // that point for both of its controls.
                const auto control = pixelOf (e.a, e.b);
                curvePath.cubicTo (control, control, pixelOf (e.c, e.d));
                break;
            }
            default: break;
        }
    }
}

void CPointPanel::moveHandle (VTTransparentComponent& handle, juce::Point<int> point)
{
    handle.setTopLeftPosition (point.x - halfSize, point.y - halfSize);
}

void CPointPanel::placeThresholdHandle()
{
    threshold = (double) parameters.getParameterValue (thresholdRow);
    // The handle sits on the diagonal, where output equals input.
    thresholdPoint = pixelPointOf (threshold, threshold);
    moveHandle (*thresholdHandle, thresholdPoint);
    thresholdHandle->setTooltip (juce::translate ("Threshold") + ":" + juce::String (threshold, 1) + "dB");
}

void CPointPanel::placeRatioHandle()
{
    ratio = (double) parameters.getParameterValue (ratioRow);
    // Read from the list rather than the threshold member, so the result does not depend on
    // placeThresholdHandle having run first.
    const double t = (double) parameters.getParameterValue (thresholdRow);
    ratioPoint = pixelPointOf (0.0, outputAtZero (t, ratio));
    moveHandle (*ratioHandle, ratioPoint);
    ratioHandle->setTooltip (juce::translate ("Ratio") + ":" + juce::String (ratio, 1));
}

//==============================================================================
bool CPointPanel::inHandleSquare (juce::Point<int> p, juce::Point<int> point) const noexcept
{
    return p.x >= point.x - halfSize && p.x < point.x - halfSize + handleSize
           && p.y >= point.y - halfSize && p.y < point.y - halfSize + handleSize;
}

void CPointPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    thresholdSkin.highlighted = ratioSkin.highlighted = false;
    // The threshold is tested first, so it wins where the squares overlap, as they do completely
    // at a threshold of 0 dB.
    if (inHandleSquare (p, thresholdPoint))
    {
        dragMode = thresholdDrag;
        thresholdSkin.highlighted = true;
        parameters.beginGesture (thresholdRow);
    }
    else if (inHandleSquare (p, ratioPoint))
    {
        dragMode = ratioDrag;
        ratioSkin.highlighted = true;
        parameters.beginGesture (ratioRow);
    }
    else
    {
        dragMode = noDrag;
    }
    repaint();
}

void CPointPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragMode == noDrag)
        return;
    const auto offset = e.getOffsetFromDragStart();
    if (offset.x == 0 && offset.y == 0)
        return;   // less than a pixel: nothing to send

    // This is the pointer's own height, so a handle gripped off-centre moves its centre to the
    // pointer; horizontal movement does not affect the value.
    const int y = e.getMouseDownPosition().y + offset.y;
    if (dragMode == thresholdDrag)
        dragThreshold (y);
    else
        dragRatio (y);
}

void CPointPanel::dragThreshold (int y)
{
    const double t = outputDbAtY (y);
    // Row 218 reads as -60 dB and is refused, while row 217, about -59.7 dB, is accepted.
    if (t > 0.0 || t < lowestThresholdDb)
        return;
    threshold = t;
    processor.setParameterFromSource (thresholdRow, (float) t, nullptr);
    // Runs after the write because the place methods read the parameter list; the ratio handle
    // follows since its height depends on the threshold.
    placeThresholdHandle();
    placeRatioHandle();
    rebuildCurve();
    repaint();
}

void CPointPanel::dragRatio (int y)
{
    if (y > thresholdPoint.y)
        return;   // below the threshold the curve has no ratio to show
    const double o = outputDbAtY (y);
    if (o > 0.0)
        return;
    // The ratio below inverts outputAtZero: threshold -20 and output -15 give 20 / 5 = 4. Outputs
    // from -20 to -17.5 all give the largest ratio, 8.
    const double t = threshold;
    if (t >= 0.0)
        return;   // at 0 dB every ratio is the same straight line: nothing to set

    // At the threshold's height (or a rounding below it) the line is flat: the largest ratio.
    const double r = o - t <= 0.0 ? largestRatio : juce::jmin (largestRatio, -t / (o - t));
    // Skips repeated writes, for instance while the pointer moves within the stretch that is
    // capped at 8.
    if (! std::isfinite (r) || std::abs (r - ratio) < 1.0e-6)
        return;

    processor.setParameterFromSource (ratioRow, (float) r, nullptr);
    ratio = r;
    // Placed from the ratio, not the pointer: with the threshold at -20 dB the handle stops at
    // -17.5 dB. Its x never changes here, as it stays on the 0 dB input line.
    ratioPoint.y = pixelPointOf (0.0, outputAtZero (t, r)).y;
    moveHandle (*ratioHandle, ratioPoint);
    ratioHandle->setTooltip (juce::translate ("Ratio") + ":" + juce::String (ratio, 1));
    rebuildCurve();
    repaint();
}

void CPointPanel::mouseUp (const juce::MouseEvent&)
{
    // dragMode tells which gesture mouseDown opened, so it is cleared only after the matching
    // endGesture.
    if (dragMode == thresholdDrag)
        parameters.endGesture (thresholdRow);
    else if (dragMode == ratioDrag)
        parameters.endGesture (ratioRow);
    dragMode = noDrag;
    thresholdSkin.highlighted = ratioSkin.highlighted = false;
    repaint();
}

//==============================================================================
void CPointPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (curveColour));
    g.strokePath (curvePath, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    thresholdSkin.draw (g, thresholdPoint - juce::Point<int> (halfSize, halfSize));
    ratioSkin.draw (g, ratioPoint - juce::Point<int> (halfSize, halfSize));

    drawDashedLine (g, thresholdPoint.y, juce::Colour (thresholdLineColour));
    drawDashedLine (g, ratioPoint.y, juce::Colours::white);
}

void CPointPanel::drawDashedLine (juce::Graphics& g, int y, juce::Colour colour) const
{
    // 4 pixels drawn, 2 skipped, starting with a drawn dash.
    g.setColour (colour);
    // Dashes start at x 9 and end before 885; those 876 pixels hold exactly 146 steps, so the
    // width limit matters only if the panel sizes change.
    for (int x = halfSize; x < panelWidth - halfSize; x += 6)
        g.fillRect (x, y, juce::jmin (4, panelWidth - halfSize - x), 1);
}
