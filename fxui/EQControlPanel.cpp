/*
 * Shows the equaliser's bands as draggable points over a log-frequency and decibel plot, with a
 * curve for each band and one for their sum. Mouse gestures become parameter writes through the
 * processor, and the panel then reads the result back from the equaliser. Each band's response is
 * cached, the sum is built from those caches, and painting uses the stored paths and points, so a
 * change must refresh the band first, then the sum, then repaint. The selected band is shared by
 * hovering, dragging and drawing, and change messages tell listeners when it or its values move.
 */
#include "fxui/EQControlPanel.h"

#include "fx/EffectsUiConstants.h"
#include "fx/VTEQV1.h"
#include "fxui/EQBandRows.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"

#include <cmath>

namespace
{
using namespace eqrows;

constexpr float log10Low = vgk::kLog10MinFrequency;
constexpr float log10High = vgk::kLog10MaxFrequency;

// The negated comparison sends NaN to the low end together with everything at or below 20 Hz, so
// the logarithm is not taken of zero or a negative number.
float safeLog10 (float frequency) noexcept
{
    if (! (frequency > 20.0f))
        return log10Low;
    return frequency < 20000.0f ? std::log10 (frequency) : log10High;
}

juce::Colour bandColour (int band)
{
    // Entry 0 belongs to the summed curve, so band 0 takes entry 1; the limit keeps the index
    // within 0 to 8.
    return juce::Colour (vgk::kEffectColours[(size_t) juce::jlimit (0, 8, band + 1)]);
}
} // namespace

EQControlPanel::EQControlPanel (VTPluginExtAPI& ext, VQGParameterList& list, VTEQV1& equaliser, VTAutomationControl* writeSource)
    : processor (ext), parameters (list), eq (equaliser), source (writeSource)
{
    setSize (width, height);
    setWantsKeyboardFocus (true);
    eq.addChangeListener (this);

    const auto& images = getFxPointImages();
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        // Image 0 is not used for a band. With too few images a band keeps its default skin.
        if ((size_t) b + 1 < images.size())
            band.skin = FxPointSkin::fromImage (images[(size_t) b + 1]);
        band.response.assign (gridPoints, 0.0f);
    }
    // The first band's image sets the point size for all bands, and the radius becomes the margin
    // of the plot. This has to come before the axis constants below, which are derived from it.
    if (bands[0].skin.size > 0)
    {
        pointSize = bands[0].skin.size;
        radius = pointSize / 2;
    }

    const int r = radius;
    // Both axes are linear: log10 frequency = cx + kx * x and gain = cy + ky * y. Column r gives
    // the lowest frequency and column width - 1 - r the highest; row r gives +18 dB and row height
    // - r gives -18 dB, hence the negative ky.
    kx = (log10High - log10Low) / (float) (width - 1 - 2 * r);
    cx = log10Low - (float) r * kx;
    ky = -36.0f / (float) (height - 2 * r);
    cy = 18.0f - (float) r * ky;
    // The row of 0 dB. The small offset keeps a whole number that float arithmetic left just
    // short, such as 149.9999, from being floored to the row above.
    y0 = (int) std::floor ((0.0f - cy) / ky + 1.0e-3f);

    // Index k must mean the same frequency in angularGrid, gridX and each response. The x
    // positions depend on the panel's size alone, so they are computed once, while the angles also
    // depend on the sample rate.
    eq.makeLogFrequencyGrid (gridPoints, angularGrid);
    gridX.resize (gridPoints);
    const float step = (log10High - log10Low) / (float) (gridPoints - 1);
    for (int k = 0; k < gridPoints; ++k)
        gridX[(size_t) k] = (log10Low + (float) k * step - cx) / kx + 1.0f;
    sumResponse.assign (gridPoints, 0.0f);

    // Starts with the highest activated band selected; the loop ends at the first one it finds.
    for (int b = numBands - 1; b >= 0 && selectedBand < 0; --b)
        if (eq.getBandSettings (b).activated)
            selectedBand = b;
    if (selectedBand >= 0)
        bands[(size_t) selectedBand].skin.highlighted = true;

    // The responses must be filled before they are summed. Bands that are not activated keep their
    // zeroed response.
    for (int b = 0; b < numBands; ++b)
        updateBandPoint (b);
    rebuildSumCurve();
}

EQControlPanel::~EQControlPanel()
{
    // The equaliser must outlive the panel, as it is still used here. Without the removal it would
    // go on calling a destroyed listener.
    eq.analysisEnabled = false;
    eq.removeChangeListener (this);
}

int EQControlPanel::bandType (int band) const
{
    return eq.getBandSettings (band).type;
}

juce::Point<int> EQControlPanel::getPointPosition (int band) const
{
    return band >= 0 && band < numBands ? bands[(size_t) band].centre : juce::Point<int>();
}

bool EQControlPanel::isPointHighlighted (int band) const
{
    return band >= 0 && band < numBands && bands[(size_t) band].skin.highlighted;
}

float EQControlPanel::xOfFrequency (float frequency) const noexcept
{
    // Frequencies outside the axis are pinned to its ends by safeLog10: 20 Hz or less gives column
    // radius + 1.
    return (safeLog10 (frequency) - cx) / kx + 1.0f;
}

//==============================================================================
void EQControlPanel::updateBandResponse (int band)
{
    if (band < 0 || band >= numBands)
        return;
    auto& b = bands[(size_t) band];
    eq.getBandResponse (band, angularGrid, b.response);

    const auto s = eq.getBandSettings (band);
    // For type 2 the peak can fall between two grid points, where a narrow one would be drawn too
    // low.
    if (s.type == 2)
    {
        // The grid point nearest the centre takes the exact response there, so the drawn
        // peak reaches the band's gain.
        const float lf = safeLog10 (s.frequency);
        const int last = gridPoints - 1;
        const int i = (int) ((lf - log10Low) / ((log10High - log10Low) / (float) last));
        // The ends are handled apart because the comparison below reads entry i + 1, which does
        // not exist for the last point. In between, the closer neighbour in angular frequency
        // wins, and a tie goes to the upper one.
        int nearest = i;
        if (i < 0)
            nearest = 0;
        else if (i >= last)
            nearest = last;
        else
        {
            const float w = eq.toAngularFrequency (std::pow (10.0f, lf));
            nearest = (angularGrid[(size_t) i + 1] - w) <= (w - angularGrid[(size_t) i]) ? i + 1 : i;
        }
        // This call takes the log10 of the frequency, whereas toAngularFrequency above takes the
        // frequency itself.
        b.response[(size_t) nearest] = eq.getBandMagnitudeAt (band, lf);
    }
    buildCurvePath (b.response, b.curve);
}

void EQControlPanel::buildCurvePath (const std::vector<float>& db, juce::Path& path) const
{
    // Parts outside +-18 dB are cut, and each visible run becomes a sub-path of its own.
    path.clear();
    // The half pixel of slack lets a curve lying exactly on +18 or -18 dB stay visible despite
    // rounding.
    const float top = (float) radius - 0.5f, bottom = (float) (height - radius) + 0.5f;
    bool inRun = false;
    for (int k = 0; k < gridPoints; ++k)
    {
        const float y = yOfGain (db[(size_t) k]);
        // Written as a negation so that a NaN response also counts as outside and does not enter
        // the path.
        if (! (y >= top && y <= bottom))
        {
            // Ending the run makes the next visible point start a new sub-path; otherwise a
            // straight line would bridge the cut part.
            inRun = false;
            continue;
        }
        if (! inRun)
            path.startNewSubPath (gridX[(size_t) k], y);
        else
            path.lineTo (gridX[(size_t) k], y);
        inRun = true;
    }
}

// Brings a band's curve, point and highlight in line with the equaliser's settings. The summed
// curve and the repaint are left to the caller, as in mouseDoubleClick.
void EQControlPanel::updateBandPoint (int band)
{
    if (band < 0 || band >= numBands)
        return;

    const auto s = eq.getBandSettings (band);
    auto& b = bands[(size_t) band];
    if (s.activated)
    {
        updateBandResponse (band);
        int x = 0, y = y0;
        if (hasGain (s.type))
        {
            y = juce::roundToInt (yOfGain (s.gain));
            x = juce::roundToInt (xOfFrequency (s.frequency));
        }
        else
        {
            // Type 5 is placed midway between its edges in log frequency, which is their geometric
            // mean: edges of 100 and 400 Hz put the point at 200 Hz.
            const float centre = s.type == 5 ? 0.5f * (safeLog10 (s.frequency) + safeLog10 (s.frequencyEx)) : safeLog10 (s.frequency);
            x = juce::roundToInt ((centre - cx) / kx + 1.0f);
        }
        // Keeps the centre at least a radius from each side, so the point's image is not cut off
        // by the panel's border.
        b.centre = { juce::jlimit (radius, width - 1 - radius, x), juce::jlimit (radius, height - 1 - radius, y) };
        b.skin.highlighted = band == selectedBand;
    }
    else if (band == selectedBand)
    {
        b.skin.highlighted = false;
        selectedBand = -1;
        selectHighestActiveBand();
        sendChangeMessage();
    }

    if (selectedBand >= 0 && band == eq.getSoloBand())
        updateSoloRange (band);
}

void EQControlPanel::selectHighestActiveBand()
{
    if (selectedBand >= 0)
        bands[(size_t) selectedBand].skin.highlighted = false;
    selectedBand = -1;
    for (int b = numBands - 1; b >= 0; --b)
        if (eq.getBandSettings (b).activated)
        {
            selectedBand = b;
            bands[(size_t) b].skin.highlighted = true;
            break;
        }
}

// Adds the cached responses in decibels, which corresponds to multiplying the gains of filters in
// series: +6 dB and -2 dB at one frequency give +4 dB. A band that is activated but not enabled
// keeps its point and its own curve and is left out here.
void EQControlPanel::rebuildSumCurve()
{
    std::fill (sumResponse.begin(), sumResponse.end(), 0.0f);
    for (int b = 0; b < numBands; ++b)
    {
        const auto s = eq.getBandSettings (b);
        if (! (s.activated && s.enabled))
            continue;
        const auto& response = bands[(size_t) b].response;
        for (int k = 0; k < gridPoints; ++k)
            sumResponse[(size_t) k] += response[(size_t) k];
    }
    buildCurvePath (sumResponse, sumOutline);

    // The fill lies between the summed curve (held inside the panel) and the 0 dB line.
    sumFill.clear();
    const float top = (float) radius, bottom = (float) (height - 1 - radius);
    for (int k = 0; k < gridPoints; ++k)
    {
        const float y = juce::jlimit (top, bottom, yOfGain (sumResponse[(size_t) k]));
        if (k == 0)
            sumFill.startNewSubPath (gridX[0], y);
        else
            sumFill.lineTo (gridX[(size_t) k], y);
    }
    // Returns along the 0 dB line from right to left, so boosts are filled downwards to it and
    // cuts upwards.
    sumFill.lineTo ((float) (width - radius), (float) y0);
    sumFill.lineTo ((float) radius, (float) y0);
    sumFill.closeSubPath();
}

void EQControlPanel::updateSoloRange (int band)
{
    if (band < 0 || band >= numBands || band != eq.getSoloBand())
        return;
    const auto [low, high] = eq.getBandRange (band);
    const float r = (float) radius, right = (float) (width - 1 - radius);
    const float xl = juce::jlimit (r, right, xOfFrequency (low));
    // The upper edge is held at the right margin in the next line. The added pixel there counts
    // both end columns, so edges at 100 and 150 give a strip 51 wide, and a range that falls
    // outside collapses to width 0.
    const float xh = juce::jmax (r, xOfFrequency (high));
    soloStrip = { (int) xl, radius, juce::jmax (0, (int) (juce::jmin (right, xh) - xl + 1.0f)), height - 2 * radius };
}

//==============================================================================
int EQControlPanel::hitBand (juce::Point<int> p) const
{
    for (int b = 0; b < numBands; ++b)
    {
        if (! eq.getBandSettings (b).activated)
            continue;
        const auto c = bands[(size_t) b].centre;
        if (juce::Rectangle<int> (c.x - radius, c.y - radius, pointSize, pointSize).contains (p))
            return b;
    }
    return -1;
}

// Moves the highlight along with the selection, and -1 clears both. It neither notifies nor
// repaints, so callers do that themselves.
void EQControlPanel::select (int band)
{
    if (band == selectedBand)
        return;
    if (selectedBand >= 0)
        bands[(size_t) selectedBand].skin.highlighted = false;
    selectedBand = band;
    if (band >= 0)
        bands[(size_t) band].skin.highlighted = true;
}

void EQControlPanel::mouseMove (const juce::MouseEvent& e)
{
    const int hit = hitBand (e.getPosition());
    // Leaving a point resets the cursor but keeps the selection, so listeners go on showing the
    // last band hovered.
    if (hit < 0)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    if (hit != selectedBand)
    {
        select (hit);
        sendChangeMessage();
        repaint();
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void EQControlPanel::mouseDown (const juce::MouseEvent& e)
{
    const int hit = hitBand (e.getPosition());
    dragging = hit >= 0;
    if (! dragging)
        return;
    if (hit != selectedBand)
    {
        // A press without a hover first (a touch, a synthetic event) selects the band too.
        select (hit);
        sendChangeMessage();
    }

    const int b = hit;
    const auto s = eq.getBandSettings (b);
    // Q and gain drags are computed from these values and the total distance since the press, so
    // rounding does not build up from one event to the next.
    qAtPress = parameters.getParameterValue (qRow + b);
    gainAtPress = parameters.getParameterValue (gainRow + b);
    // The gestures begun here depend on the band's type, and mouseUp ends the same set by the same
    // test. Change both together, or a gesture is left open or ended without a start.
    parameters.beginGesture (frequencyRow + b);
    if (s.type == 0 || s.type == 4)
    {
        parameters.beginGesture (qRow + b);
    }
    else if (s.type == 5)
    {
        parameters.beginGesture (upperRow + b);
        // Half the band's own width: measured from the drawn point instead, pixel rounding
        // would widen the band a little at every grab.
        halfWidthAtPress = 0.5f * juce::jmax (0.0f, safeLog10 (s.frequencyEx) - safeLog10 (s.frequency));
    }
    else
    {
        parameters.beginGesture (gainRow + b);
        parameters.beginGesture (qRow + b);
    }
    // A distance no drag can have, so the first drag event is handled even if it rounds to no
    // movement.
    lastDrag = { std::numeric_limits<int>::min(), 0 };
}

// Works on a tenth-root scale of the range 0.1 to 40, one hundredth per pixel, which gives low Q
// values finer steps. Starting at Q 1 the scale reads about 0.684; 10 pixels up make it 0.784,
// which is a Q of about 3.6.
void EQControlPanel::dragQ (int band, int dy)
{
    const float n = juce::jlimit (0.0f, 1.0f, std::pow ((qAtPress - 0.1f) / 39.9f, 0.1f) - 0.01f * (float) dy);
    const float q = 0.1f + 39.9f * std::pow (n, 10.0f);
    const float frequency = parameters.getParameterValue (frequencyRow + band);
    writeDrag (band, frequency, parameters.getParameterValue (upperRow + band), parameters.getParameterValue (gainRow + band), q);
}

// Each pixel is worth 0.36 dB: from 6 dB, 10 pixels down give 2.4 dB. The point follows the gain,
// not the pointer. False means the type has no gain and nothing was written.
bool EQControlPanel::dragGain (int band, int dy)
{
    if (! hasGain (bandType (band)))
        return false;
    const float gain = juce::jlimit (-18.0f, 18.0f, gainAtPress - (float) dy * 0.36f);
    bands[(size_t) band].centre.y = juce::jlimit (radius, height - 1 - radius, (int) yOfGain (gain));
    writeDrag (band, parameters.getParameterValue (frequencyRow + band), parameters.getParameterValue (upperRow + band), gain,
               parameters.getParameterValue (qRow + band));
    return true;
}

void EQControlPanel::mouseDrag (const juce::MouseEvent& e)
{
    const int b = selectedBand;
    if (! dragging || b < 0)
        return;

    const juce::Point<int> d (juce::roundToInt (e.getDistanceFromDragStartX()), juce::roundToInt (e.getDistanceFromDragStartY()));
    // Events that round to the same pixel are dropped, which spares repeated parameter writes and
    // curve rebuilds.
    if (d == lastDrag)
        return;
    lastDrag = d;
    const auto pointer = e.getMouseDownPosition().roundToInt() + d;
    const int type = bandType (b);
    const bool solo = b == eq.getSoloBand();

    if (e.mods.isCtrlDown())
    {
        dragQ (b, d.y);
    }
    else if (e.mods.isShiftDown() && ! solo)
    {
        if (! dragGain (b, d.y))
            return;
    }
    else
    {
        const int x = juce::jlimit (radius, width - 1 - radius, pointer.x);
        const int y = juce::jlimit (radius, height - 1 - radius, pointer.y);
        float frequency = std::pow (10.0f, log10FrequencyAtX ((float) x));
        float upper = parameters.getParameterValue (upperRow + b);
        float gain = parameters.getParameterValue (gainRow + b);
        auto& centre = bands[(size_t) b].centre;
        if (hasGain (type))
        {
            centre.x = x;
            if (! solo)
            {
                centre.y = y;
                gain = gainAtY ((float) y);
            }
        }
        else if (type == 5)
        {
            // The band keeps its width in log frequency and stops at either end of the axis.
            const float n = halfWidthAtPress;
            float c = log10FrequencyAtX ((float) x);
            // Shifting the centre instead of clipping an edge preserves the width. With a half
            // width of 0.3, a drag to the far left gives 20 Hz to about 80 Hz.
            if (c - n < log10Low)
                c = log10Low + n;
            else if (c + n > log10High)
                c = log10High - n;
            frequency = std::pow (10.0f, c - n);
            upper = std::pow (10.0f, c + n);
            // At either end the exact limit replaces the result of the power, which may be
            // slightly off.
            if (c - n <= log10Low)
                frequency = 20.0f;
            if (c + n >= log10High)
                upper = 20000.0f;
            centre = { juce::jlimit (radius, width - 1 - radius, (int) ((c - cx) / kx + 1.0f)), y0 };
        }
        else
        {
            centre = { x, y0 };
        }
        writeDrag (b, frequency, upper, gain, parameters.getParameterValue (qRow + b));
        juce::Logger::writeToLog ("EQ point:new Coord, x:" + juce::String (x) + ", y:" + juce::String (y) + " for Freq:"
                                  + juce::String (frequency) + " gain:" + juce::String (gain));
    }

    // The response is refreshed rather than the point, because the branches above have already
    // placed the point for this drag.
    updateBandResponse (b);
    rebuildSumCurve();
    if (b == eq.getSoloBand())
        updateSoloRange (b);
    sendChangeMessage();
    repaint();
}

void EQControlPanel::writeDrag (int b, float frequency, float upper, float gain, float q)
{
    const int type = bandType (b);
    if (type == 5)
    {
        // The equaliser keeps a band-pass's lower edge below its upper edge / 1.2 at every
        // write: moving right the upper edge goes first, else the lower edge would be held
        // back by the old upper edge.
        const bool movingUp = frequency > parameters.getParameterValue (frequencyRow + b);
        // Moving 100 to 400 Hz up to 1000 to 4000 Hz with the lower edge first would hold that
        // edge at 400 / 1.2, about 333 Hz.
        if (movingUp)
            writeParameter (upperRow + b, upper, false);
        writeParameter (frequencyRow + b, frequency, true);
        if (! movingUp)
            writeParameter (upperRow + b, upper, false);
        // Gain and Q are not written for type 5, so a Ctrl drag leaves such a band unchanged.
        return;
    }
    writeParameter (frequencyRow + b, frequency, true);
    if (hasGain (type))
        writeParameter (gainRow + b, gain, true);
    writeParameter (qRow + b, q, true);
}

void EQControlPanel::writeParameter (int index, float value, bool withSource)
{
    processor.setParameterFromSource (index, value, withSource ? source : nullptr);
}

void EQControlPanel::mouseUp (const juce::MouseEvent&)
{
    lastDrag = { std::numeric_limits<int>::min(), 0 };
    const int b = selectedBand;
    // A release after a press on empty space ends no gesture, since none was begun.
    if (dragging && b >= 0)
    {
        const int type = bandType (b);
        parameters.endGesture (frequencyRow + b);
        if (type == 0 || type == 4)
            parameters.endGesture (qRow + b);
        else if (type == 5)
            parameters.endGesture (upperRow + b);
        else
        {
            parameters.endGesture (gainRow + b);
            parameters.endGesture (qRow + b);
        }
    }
    dragging = false;
}

//==============================================================================
void EQControlPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const juce::Rectangle<int> usable (radius, radius, getWidth() - 2 * radius, getHeight() - 2 * radius);
    // Does nothing when all bands are in use or the click lies in the margin around the plot.
    if (eq.firstInactiveBand() < 0 || ! usable.contains (p))
        return;

    const int added = addBand (log10FrequencyAtX ((float) p.x), gainAtY ((float) p.y), 1.0f);
    if (added < 0)
        return;
    select (added);
    // Computes the new band's response, which the sum then needs; it runs after the selection so
    // that the highlight it sets is right.
    updateBandPoint (added);
    rebuildSumCurve();
    repaint();
    sendChangeMessage();
}

// Sets up the first free band and returns its index, or -1 if there is none. At 100 Hz or below it
// becomes type 0 with 0 dB, unless an activated band already has that type; otherwise it is type 2
// with the given gain. So two double clicks at 80 Hz add first a type 0 and then a type 2 band.
int EQControlPanel::addBand (float log10Frequency, float gainDb, float q)
{
    const int i = eq.firstInactiveBand();
    if (i < 0)
        return -1;

    bool haveLowCut = false;
    for (int b = 0; b < numBands; ++b)
    {
        const auto s = eq.getBandSettings (b);
        haveLowCut = haveLowCut || (s.activated && s.type == 0);
    }
    const float frequency = std::pow (10.0f, juce::jlimit (log10Low, log10High, log10Frequency));
    const bool lowCut = frequency <= 100.0f && ! haveLowCut;
    const float gain = lowCut ? 0.0f : juce::jlimit (-18.0f, 18.0f, gainDb);

    // The band is built once, with every value in place, when it is activated last.
    eq.setLiveBandUpdates (false);
    writeParameter (typeRow + i, lowCut ? 0.0f : 2.0f, true);
    writeParameter (frequencyRow + i, frequency, true);
    writeParameter (gainRow + i, gain, true);
    writeParameter (qRow + i, q, true);
    writeParameter (orderRow + i, 2.0f, true);
    writeParameter (enabledRow + i, 1.0f, true);
    eq.setLiveBandUpdates (true);
    writeParameter (activatedRow + i, 1.0f, true);
    return i;
}

//==============================================================================
void EQControlPanel::paint (juce::Graphics& g)
{
    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (int b = 0; b < numBands; ++b)
    {
        if (! eq.getBandSettings (b).activated)
            continue;
        // The selected band's curve is opaque and the others are about half transparent.
        g.setColour (bandColour (b).withAlpha (b == selectedBand ? (juce::uint8) 0xff : (juce::uint8) 0x80));
        g.strokePath (bands[(size_t) b].curve, thin);
    }

    g.setColour (juce::Colour (0x1700b0ecu));
    g.fillPath (sumFill);
    g.setColour (juce::Colour (vgk::kEffectColours[0]));
    g.strokePath (sumOutline, juce::PathStrokeType (2.0f));

    const int solo = eq.getSoloBand();
    if (solo >= 0 && solo < numBands)
    {
        g.setColour (bandColour (solo).withAlpha ((juce::uint8) 0x33));
        g.fillRect (soloStrip);
    }

    // Images are drawn with the current opacity, so without this the points would take on the
    // faint alpha of the solo strip.
    g.setOpacity (1.0f);
    for (int b = 0; b < numBands; ++b)
        if (eq.getBandSettings (b).activated)
        {
            const auto& band = bands[(size_t) b];
            band.skin.draw (g, { band.centre.x - radius, band.centre.y - radius });
        }
}

void EQControlPanel::changeListenerCallback (juce::ChangeBroadcaster* broadcaster)
{
    if (broadcaster != &eq)
        return;
    // A new sample rate: the same frequencies are other angles now.
    eq.makeLogFrequencyGrid (gridPoints, angularGrid);
    // Refreshes the curves alone: the points are placed by frequency and gain, which a new sample
    // rate does not move.
    for (int b = 0; b < numBands; ++b)
        updateBandResponse (b);
    rebuildSumCurve();
    repaint();
}
