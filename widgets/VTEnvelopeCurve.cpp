/*
 * Shows and edits a five-point envelope whose points stand for consecutive parameters. The points
 * array is the shared record: parameter refreshes, text sliders, drags and resets put values into
 * it, layout() turns the values into positions, and the curve functions sample the line between
 * those positions. mouseMove chooses the selected point, and mouseDown and mouseDrag then act on
 * that selection. Edits go to the processor when there is one, otherwise straight to the parameter
 * list. The two derived classes supply the length and shape of the curve.
 */
#include "widgets/VTEnvelopeCurve.h"

#include "parameters/VTParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAutomationWindowV1.h"

#include <cmath>

namespace
{
constexpr float e = juce::MathConstants<float>::euler;
// Points are kept relative to the origin of the curve, with y growing upwards: (x, y) is drawn at
// (x + 6, 106 - y), so full level lies at 16.
constexpr float left = 6.0f, baseline = 106.0f, fullLevel = 90.0f;

juce::Image whitePoint (int number)
{
    using namespace vgk::res;
    switch (number)
    {
        case 1:  return loadEmbeddedImage (WhitePoint01_png, WhitePoint01_pngSize);
        case 2:  return loadEmbeddedImage (WhitePoint02_png, WhitePoint02_pngSize);
        case 3:  return loadEmbeddedImage (WhitePoint03_png, WhitePoint03_pngSize);
        case 4:  return loadEmbeddedImage (WhitePoint04_png, WhitePoint04_pngSize);
        default: return loadEmbeddedImage (WhitePoint05_png, WhitePoint05_pngSize);
    }
}
} // namespace

//==============================================================================
ADSRPoint::ADSRPoint (VTParameterList* parameterList, int index, juce::Image pointImage)
    : VTAutomationControl (parameterList, index), image (std::move (pointImage))
{
    // The strip holds two frames, one above the other, and is shown at half scale: a 40 x 80 image
    // gives a 20 x 20 point.
    setSize (image.getWidth() / 2, image.getHeight() / 4);
    // Lets the mouse through to the curve, which does the hit test itself; the point serves as
    // picture and as the control that MIDI learn is opened for.
    setInterceptsMouseClicks (false, false);
}

void ADSRPoint::setHighlighted (bool shouldBeHighlighted)
{
    if (shouldBeHighlighted == highlighted)
        return;
    highlighted = shouldBeHighlighted;
    repaint();
}

void ADSRPoint::paint (juce::Graphics& g)
{
    drawFrame (g, image, highlighted ? 1 : 0, 2, getLocalBounds());
}

//==============================================================================
VTEnvelopeCurve::VTEnvelopeCurve (Kind editorKind, VTPluginExtAPI* processorToUse, VTParameterList& listToUse,
                                  int first, int last)
    : MultiParametersAutomationControl (listToUse, first, last),
      kind (editorKind),
      firstIndex (first),
      lastIndex (last),
      processor (processorToUse),
      list (listToUse)
{
    const bool adsr = kind == Kind::adsr;
    // Least and greatest width in pixels of the segment that ends at each point. The sustain
    // entry, equal at both ends, sits at index 3 or 4 by kind; layout() does not use it, since
    // sustain moves vertically.
    pixelRanges = adsr ? std::array<std::pair<int, int>, numPoints> { { { 6, 120 }, { 15, 120 }, { 15, 120 }, { 21, 21 }, { 15, 120 } } }
                       : std::array<std::pair<int, int>, numPoints> { { { 6, 120 }, { 15, 120 }, { 15, 120 }, { 15, 120 }, { 21, 21 } } };
    const int imageNumbers[2][numPoints] = { { 5, 3, 2, 1, 4 }, { 5, 3, 4, 2, 1 } };

    for (int i = 0; i < numPoints; ++i)
    {
        auto* parameter = list.getParameter (firstIndex + i);
        auto& point = points[(size_t) i];
        point.minimum = parameter != nullptr ? parameter->minValue : 0.0f;
        point.maximum = parameter != nullptr ? parameter->maxValue : 1.0f;
        point.value = list.getParameterValue (firstIndex + i);

        pointComponents[(size_t) i] = std::make_unique<ADSRPoint> (&list, firstIndex + i, whitePoint (imageNumbers[adsr ? 0 : 1][i]));
        addAndMakeVisible (*pointComponents[(size_t) i]);
    }

    addAndMakeVisible (nameLabel);
    nameLabel.setBorderSize (juce::BorderSize<int> (0));
    nameLabel.setJustificationType (juce::Justification (33));
    nameLabel.setFont (getTextFont());
    nameLabel.setText (pointName (0), juce::dontSendNotification);

    // The five sliders share one place, so they are added hidden and select() shows one at a time.
    // Learn clicks are turned off here because the points handle them.
    for (int i = 0; i < numPoints; ++i)
    {
        const bool sustain = i == sustainIndex();
        auto slider = std::make_unique<VTTextSlider> (this, adsr && sustain ? 0.1 : 1.0, nullptr, -1, &list, firstIndex + i,
                                                      juce::String(), false);
        slider->setSuffix (sustain ? (adsr ? "dB" : "%") : "ms");
        slider->setTooltip ({});
        slider->midiLearnOnClick = false;
        slider->setTitle (pointName (i));
        addChildComponent (*slider);
        sliders[(size_t) i] = std::move (slider);
    }
    sliders[0]->setVisible (true);

    layout();
}

VTEnvelopeCurve::~VTEnvelopeCurve() = default;

juce::String VTEnvelopeCurve::pointName (int i) const
{
    static const char* adsrNames[] = { "EnvStart", "EnvAtt", "EnvDec", "EnvSus", "EnvRel" };
    static const char* ahdsNames[] = { "EnvStart", "EnvAtt", "EnvHold", "EnvDec", "EnvSus" };
    return juce::translate (kind == Kind::adsr ? adsrNames[i] : ahdsNames[i]);
}

float VTEnvelopeCurve::sustainHeight() const
{
    const auto& sustain = points[(size_t) sustainIndex()];
    // The decibel formula never reaches zero, so the minimum is sent to the baseline explicitly.
    // Otherwise -6 dB gives about 45 of the 90 pixels, as 50 % does for the other kind.
    if (sustain.value == sustain.minimum)
        return 0.0f;
    return kind == Kind::adsr ? fullLevel * std::pow (10.0f, sustain.value / 20.0f) : sustain.value * 0.01f * fullLevel;
}

// Computes positions from the values alone, left to right, because each x is added to the one
// before it. A new value therefore shifts the points after it as well.
void VTEnvelopeCurve::layout()
{
    const bool adsr = kind == Kind::adsr;
    for (int i = 0; i < numPoints; ++i)
    {
        auto& point = points[(size_t) i];
        const float previousX = i == 0 ? 0.0f : points[(size_t) i - 1].x;
        if (! isTimePoint (i))
        {
            point.x = previousX + 15.0f;
            continue;
        }

        const auto [low, high] = pixelRanges[(size_t) i];
        const float span = point.maximum - point.minimum;
        // The fourth root spreads out short times: 1/16 of the range gives t = 0.5, so a 15 to 120
        // segment is 67.5 pixels wide (67 for ADSR, which cuts to whole pixels). The jmax keeps a
        // value below the minimum from giving NaN, and an empty range gives t = 0.
        const float t = span > 0.0f ? std::pow (juce::jmax (0.0f, (point.value - point.minimum) / span), 0.25f) : 0.0f;
        float segment = (float) low + t * (float) (high - low);
        if (adsr)
            segment = (float) juce::jlimit (low, high, (int) segment);
        point.x = segment + previousX;
    }

    const float level = sustainHeight();
    const int s = sustainIndex();
    points[(size_t) s].y = level;
    // The point before sustain ends the decay, so it must share the sustain level; mouseDrag keeps
    // the same pair together.
    points[(size_t) s - 1].y = level;
    points[0].y = 0.0f;
    points[1].y = fullLevel;
    if (adsr)
        points[4].y = 0.0f;
    else
        points[2].y = fullLevel;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto& point = points[(size_t) i];
        pointComponents[(size_t) i]->setTopLeftPosition ((int) (point.x + left - radius), (int) (baseline - point.y - radius));
    }
}

// Changes what is shown but not the selected field, which mouseMove sets.
void VTEnvelopeCurve::select (int i)
{
    nameLabel.setText (pointName (i), juce::dontSendNotification);
    for (int j = 0; j < numPoints; ++j)
    {
        sliders[(size_t) j]->setVisible (j == i);
        pointComponents[(size_t) j]->setHighlighted (j == i);
    }
}

void VTEnvelopeCurve::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    const float cx = event.position.x - left, cy = baseline - event.position.y;

    // The hit area is a square around the point; where two overlap, the lower index wins.
    for (int i = 0; i < numPoints; ++i)
    {
        const auto& point = points[(size_t) i];
        if (std::abs (cx - point.x) > radius || std::abs (cy - point.y) > radius)
            continue;

        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        hoverPosition = event.position;
        // Where inside the point the mouse is, so that a drag moves the point from there instead
        // of jumping its centre to the mouse.
        grabDy = (int) (cy - point.y);
        grabDx = (int) (cx - point.x);
        const bool changed = selected != i;
        selected = i;
        if (kind == Kind::ahds)
        {
            select (i);
            repaint();
        }
        else if (changed)
        {
            select (i);
        }
        return;
    }

    // Leaving the points clears the selection and the highlights, but the name and slider of the
    // last point stay, so the user can move down to the slider and edit it.
    const bool hadSelection = selected >= 0;
    selected = -1;
    for (auto& component : pointComponents)
        component->setHighlighted (false);
    if (kind == Kind::ahds && hadSelection)
        repaint();
}

void VTEnvelopeCurve::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isCtrlDown())
    {
        // Resets the selected point to its default, or all five when none is selected.
        for (int i = 0; i < numPoints; ++i)
        {
            if (selected >= 0 && i != selected)
                continue;
            auto* parameter = list.getParameter (firstIndex + i);
            if (parameter == nullptr)
                continue;
            const float value = parameter->defaultValue;
            points[(size_t) i].value = value;
            sliders[(size_t) i]->setValue (value, juce::sendNotificationAsync);
            if (processor != nullptr)
                processor->setParameterFromSource (firstIndex + i, value, sliders[(size_t) i].get());
            else
                list.setParameterFromSource (firstIndex + i, value, sliders[(size_t) i].get());
        }
        layout();
        if (kind == Kind::ahds)
            repaint();
        return;
    }

    if (selected >= 0 && vgk::widgets::isLearnClick (*pointComponents[(size_t) selected], event.mods))
        openAutomationWindow (*pointComponents[(size_t) selected]);
}

// Reverses layout() and sustainHeight(), and must be changed together with them. In a 15 to 120
// segment, 67.5 pixels give (52.5 / 105)^4 = 1/16 of the range; a sustain height of 45 gives 50 %
// or about -6 dB. Height 0 has no logarithm and gives -99 dB.
float VTEnvelopeCurve::valueForDrag (int i) const
{
    const auto& point = points[(size_t) i];
    if (! isTimePoint (i))
    {
        if (kind == Kind::ahds)
            return point.y / fullLevel * 100.0f;
        return point.y > 0.0f ? juce::jmax (-99.0f, 20.0f * std::log10 (point.y / fullLevel)) : -99.0f;
    }
    const auto [low, high] = pixelRanges[(size_t) i];
    const float previousX = i == 0 ? 0.0f : points[(size_t) i - 1].x;
    const float n = std::pow (juce::jmax (0.0f, (point.x - previousX - (float) low) / (float) (high - low)), 4.0f);
    return point.minimum + n * (point.maximum - point.minimum);
}

void VTEnvelopeCurve::mouseDrag (const juce::MouseEvent& event)
{
    // A drag event at the place of the last hover has not moved yet and must not change the value.
    if (selected < 0 || event.position == hoverPosition)
        return;

    const int i = selected;
    if (! isTimePoint (i))
    {
        const float y = juce::jlimit (0.0f, fullLevel, (float) (baseline - event.y - grabDy));
        points[(size_t) i].y = y;
        points[(size_t) i - 1].y = y;
    }
    else
    {
        const auto [low, high] = pixelRanges[(size_t) i];
        const int previousX = i == 0 ? 0 : (int) points[(size_t) i - 1].x;
        // The point stays within its own segment's width limits, measured from the previous point,
        // so points cannot change order.
        const float wanted = (float) juce::jlimit (previousX + low, previousX + high, event.x - grabDx - (int) left);
        const float delta = wanted - points[(size_t) i].x;
        points[(size_t) i].x = wanted;
        // Later points move along by the same distance and keep their times. The sustain position
        // set here is provisional: the next layout() puts it 15 pixels after its neighbour.
        for (int j = i + 1; j < numPoints; ++j)
            points[(size_t) j].x = isTimePoint (j) ? points[(size_t) j].x + delta
                                                   : points[(size_t) j - 1].x + (float) pixelRanges[(size_t) j].first;
    }

    const float value = juce::jlimit (points[(size_t) i].minimum, points[(size_t) i].maximum, valueForDrag (i));
    if (value != list.getParameterValue (firstIndex + i))
    {
        // The record takes the value at once, so the next layout keeps the point where it was
        // dragged; the other controls of the parameter hear of it through their refresh.
        points[(size_t) i].value = value;
        if (processor != nullptr)
            processor->setParameterFromSource (firstIndex + i, value, nullptr);
        else
            list.setParameterFromSource (firstIndex + i, value, nullptr);
    }
    if (kind == Kind::adsr)
        layout();
    repaint();
}

// The curve formulas divide by the distances between points, so each x must be greater than the
// last. The negated comparison also rejects NaN.
bool VTEnvelopeCurve::curveDrawable() const
{
    for (int i = 1; i < numPoints; ++i)
        if (! (points[(size_t) i].x > points[(size_t) i - 1].x))
            return false;
    return true;
}

juce::Path VTEnvelopeCurve::createCurvePath() const
{
    juce::Path path;
    if (! curveDrawable())
        return path;

    const float w = (float) (int) (points[0].x + left), v = (float) (int) (baseline - points[0].y);
    path.startNewSubPath (left, baseline);
    path.lineTo (w, v);
    float level = 0.0f;
    const int length = curveLength();
    // One sample per pixel, in rising order: the stages that hold a level return the previous
    // sample, so the loop must pass it on.
    for (int i = 0; i <= length; ++i)
    {
        level = curveLevel (i, level);
        path.lineTo (w + (float) i, v - fullLevel * level);
    }
    return path;
}

void VTEnvelopeCurve::paint (juce::Graphics& g)
{
    // The AHDS kind skips layout() after drags, slider edits and refreshes and relies on this call
    // to bring the positions up to date.
    layout();

    g.setColour (juce::Colour (0xffd4d4d4));
    g.fillRect (6, 105, 503, 1);

    g.setColour (juce::Colour (0xff00b0ee));
    g.strokePath (createCurvePath(), juce::PathStrokeType (2.0f, juce::PathStrokeType::beveled, juce::PathStrokeType::butt));

    if (selected < 0)
        return;
    const auto& point = points[(size_t) selected];
    const auto [low, high] = pixelRanges[(size_t) selected];
    const float r = (float) radius;
    juce::Rectangle<float> marker;
    // The marker shows the reach of the selected point: its width limits for a time, the full 90
    // pixels of height for sustain. Point 0 is handled apart because it has no point before it.
    if (selected == 0)
        marker = { r + 6.5f, baseline - points[0].y - r + 5.5f, (float) (high - low), 4.0f };
    else if (! isTimePoint (selected))
        marker = { (float) (int) (point.x + left) - r + 5.5f, 16.5f, 4.0f, 90.0f };
    else
        marker = { points[(size_t) selected - 1].x + left + (float) low + 0.5f, baseline - point.y - r + 5.5f, (float) (high - low), 4.0f };
    g.setColour (juce::Colour (0xffd4d4d4));
    g.drawRoundedRectangle (marker, 2.0f, 1.0f);
}

void VTEnvelopeCurve::sliderValueChanged (juce::Slider* slider)
{
    for (int i = 0; i < numPoints; ++i)
    {
        if (sliders[(size_t) i].get() != slider)
            continue;
        const float value = (float) slider->getValue();
        points[(size_t) i].value = value;
        if (processor != nullptr)
            processor->setParameterFromSource (firstIndex + i, value, sliders[(size_t) i].get());
        else
            list.setParameterFromSource (firstIndex + i, value, sliders[(size_t) i].get());
        if (kind == Kind::adsr)
            layout();
        repaint();
        return;
    }
}

void VTEnvelopeCurve::refreshFromParameters()
{
    // Reads all five values whichever parameter changed, so parameterChanged can ignore its index.
    for (int i = 0; i < numPoints; ++i)
        points[(size_t) i].value = list.getParameterValue (firstIndex + i);
    if (kind == Kind::adsr)
        layout();
    repaint();
}

void VTEnvelopeCurve::parameterChanged (int)
{
    refreshFromParameters();
}

//==============================================================================
VTADSRCurve::VTADSRCurve (VTPluginExtAPI* processorToUse, VTParameterList& listToUse, int first, int last, bool)
    : VTEnvelopeCurve (Kind::adsr, processorToUse, listToUse, first, last)
{
}

void VTADSRCurve::resized()
{
    const int h = getHeight();
    nameLabel.setBounds (7, h - 16, 100, 16);
    // The sliders lie on top of each other; select() keeps a single one visible.
    for (auto& slider : sliders)
        slider->setBounds (95, h - 16, 57, 16);
}

int VTADSRCurve::curveLength() const
{
    const float x0 = points[0].x, x1 = points[1].x, x2 = points[2].x, x3 = points[3].x, x4 = points[4].x;
    // Cut to whole pixels in the same way as in curveLevel, so that both agree on where the decay
    // ends. Four segments of 15 pixels give t = 30, u = 45 and a length of 60.
    const int t = (int) ((x1 - x0) + (x2 - x1));
    const float u = (float) t + (x3 - x2);
    return (int) (u + (x4 - x3));
}

float VTADSRCurve::curveLevel (int i, float previous) const
{
    const float x0 = points[0].x, x1 = points[1].x, x2 = points[2].x, x3 = points[3].x, x4 = points[4].x;
    const float sustainLevel = std::pow (10.0f, points[3].value / 20.0f);
    const float a = x1 - x0, f = 100.0f * a;
    const int t = (int) (a + (x2 - x1));
    const float u = (float) t + (x3 - x2);
    // Each stage runs for one time constant, and these factors make it land on its target. The
    // attack ends at g (1 - 1/e) = 1. For a sustain level of 0.5, b is about 0.209, so the decay
    // ends at 0.791 / e + 0.209 = 0.5; c is about -0.291, so the release ends at 0.
    const float g = e / (e - 1.0f), b = (e * sustainLevel - 1.0f) / (e - 1.0f), c = sustainLevel / (1.0f - e);
    // Positions are compared in hundredths of a pixel, the unit of f.
    const float k = 100.0f * (float) i;

    if (i <= t)
    {
        // With a 15 pixel attack, sample 15 already belongs to the decay, whose formula starts at
        // exactly 1.
        if (k < (float) (int) f)
            return g * (1.0f - std::exp (-k / f)); // attack
        return (1.0f - b) * std::exp (-(k - (float) (int) f) / (100.0f * (x2 - x1))) + b; // decay to the sustain level
    }
    if ((float) i >= u)
    {
        // Time is counted from the sustain point, x3 - x0 pixels after the start; the clamp keeps
        // rounding from taking the line below the baseline.
        const float r = (sustainLevel - c) * std::exp (-(float) (int) (100.0f * ((float) i - (x3 - x0))) / (100.0f * (x4 - x3))) + c;
        return juce::jlimit (0.0f, 1.0f, r); // release to the baseline
    }
    return previous; // sustain
}

//==============================================================================
VTAHDSCurve::VTAHDSCurve (VTPluginExtAPI* processorToUse, VTParameterList& listToUse, int first, int last, bool)
    : VTEnvelopeCurve (Kind::ahds, processorToUse, listToUse, first, last)
{
}

void VTAHDSCurve::resized()
{
    const int h = getHeight();
    nameLabel.setBounds (7, h - 16, 60, 16);
    for (auto& slider : sliders)
        slider->setBounds (75, h - 16, 57, 16);
}

int VTAHDSCurve::curveLength() const
{
    const float x0 = points[0].x, x1 = points[1].x, x2 = points[2].x, x3 = points[3].x, x4 = points[4].x;
    // Pixels up to the end of the decay, computed as in curveLevel; the sustain line adds the
    // remaining x4 - x3.
    const int count = (int) ((x2 - x1) + (x1 - x0) + (x3 - x2));
    return (int) ((float) count + (x4 - x3));
}

float VTAHDSCurve::curveLevel (int i, float previous) const
{
    const float x0 = points[0].x, x1 = points[1].x, x2 = points[2].x, x3 = points[3].x;
    const int count = (int) ((x2 - x1) + (x1 - x0) + (x3 - x2));
    // Past the decay the last sample is repeated, which draws the sustain line level.
    if (i > count)
        return previous; // the sustain line

    const float s = points[4].value / 100.0f;
    const float h = 100.0f * (x1 - x0), m = 100.0f * (x3 - x2);
    const int n = (int) h, hold = (int) (100.0f * (x2 - x1));
    const int c = n + hold;
    // The same scaling as in the ADSR curve: the attack reaches 1 and the decay reaches s after
    // one time constant each.
    const float w = (e * s - 1.0f) / (e - 1.0f), g = e / (e - 1.0f);
    const float k = 100.0f * (float) i;

    if (k <= (float) n)
        return g - g * std::exp (-k / h); // attack
    // The decay starts where attack and hold end, at c, and its first value is 1.
    if ((float) c <= k && k <= (float) ((int) m + hold + n))
        return (1.0f - w) * std::exp (-(k - (float) c) / m) + w; // decay to the sustain level
    // Repeats the last attack sample, so the hold lies at 1 or just under it: an attack 67.5
    // pixels wide is last sampled at 67, at about 0.996.
    return previous; // hold
}
