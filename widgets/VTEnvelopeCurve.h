#pragma once

#include "parameters/VTAutomationControl.h"
#include "widgets/VTTextSlider.h"

#include <array>
#include <memory>

class VTPluginExtAPI;

/** One draggable point of an envelope editor: the upper (normal) or lower (highlighted)
    frame of its 2x image. It takes no mouse events (the editor does) and is bound to its
    point's parameter so the MIDI-learn window can be opened for it. */
class ADSRPoint : public juce::Component,
                  public VTAutomationControl
{
public:
    ADSRPoint (VTParameterList* parameterList, int index, juce::Image image);

    void setHighlighted (bool highlighted);
    bool isHighlighted() const noexcept { return highlighted; }

    void paint (juce::Graphics&) override;
    void parameterChanged() override {}

private:
    juce::Image image;
    bool highlighted = false;
};

/** An envelope editor over five consecutive parameters: the envelope's shape, five points to
    drag (time points sideways, the sustain point up and down), the name of the point under
    the pointer and a text slider for its exact value. Ctrl-click resets the point under the
    pointer (every point when none is); right- or Alt-click on a point opens its MIDI-learn
    window. A drag writes only the dragged point's parameter; the points after it follow
    because their positions are computed from their own values.

    Times map to a point's pixel span by the fourth root of their place in the range, so the
    short times that matter most get most of the span. Curve coordinates: x from the left
    margin (6), y from the baseline (106) up to 90.

    The two editors (VTADSRCurve, VTAHDSCurve) differ in their points, their curve and a few
    details of when they lay out and repaint. Message thread. */
class VTEnvelopeCurve : public juce::Component,
                        public juce::Slider::Listener,
                        public MultiParametersAutomationControl
{
public:
    static constexpr int numPoints = 5;
    static constexpr int radius = 8;

    struct Point
    {
        float x = 0, y = 0, value = 0, minimum = 0, maximum = 0;
    };

    ~VTEnvelopeCurve() override;

    /** Values -> positions, and the point components placed. */
    void layout();

    const Point& getPoint (int i) const { return points[(size_t) i]; }
    int getSelected() const noexcept { return selected; }
    ADSRPoint& getPointComponent (int i) { return *pointComponents[(size_t) i]; }
    VTTextSlider& getTextSlider (int i) { return *sliders[(size_t) i]; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }

    /** The curve as drawn (the path of paint step 3). */
    juce::Path createCurvePath() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void parameterChanged (int index) override;
    using MultiParametersAutomationControl::parameterChanged;

protected:
    enum class Kind { adsr, ahds };

    VTEnvelopeCurve (Kind kind, VTPluginExtAPI* processor, VTParameterList& list, int firstIndex, int lastIndex);

    /** The envelope level (0..1) at pixel column i of the curve, given the previous one. */
    virtual float curveLevel (int i, float previous) const = 0;
    /** The last pixel column of the curve. */
    virtual int curveLength() const = 0;

    int sustainIndex() const { return kind == Kind::adsr ? 3 : 4; }
    bool isTimePoint (int i) const { return i != sustainIndex(); }
    juce::String pointName (int i) const;
    float sustainHeight() const;
    float valueForDrag (int i) const;
    void select (int i);
    void refreshFromParameters();
    bool curveDrawable() const;

    const Kind kind;
    std::array<std::pair<int, int>, numPoints> pixelRanges;
    std::array<Point, numPoints> points;
    std::array<std::unique_ptr<ADSRPoint>, numPoints> pointComponents;
    std::array<std::unique_ptr<VTTextSlider>, numPoints> sliders;
    juce::Label nameLabel;
    int selected = -1;
    int grabDx = 0, grabDy = 0;
    juce::Point<float> hoverPosition;
    int firstIndex, lastIndex;
    VTPluginExtAPI* processor;
    VTParameterList& list;
};

/** Start, attack, decay, sustain (dB) and release of the samples (parameters 223..227). */
class VTADSRCurve : public VTEnvelopeCurve
{
public:
    VTADSRCurve (VTPluginExtAPI* processor, VTParameterList& list, int firstIndex, int lastIndex, bool unused = false);

    void resized() override;

protected:
    float curveLevel (int i, float previous) const override;
    int curveLength() const override;
};

/** Start, attack, hold, decay and sustain (%) of the modulation-wheel envelope (parameters
    228..232). */
class VTAHDSCurve : public VTEnvelopeCurve
{
public:
    VTAHDSCurve (VTPluginExtAPI* processor, VTParameterList& list, int firstIndex, int lastIndex, bool unused = false);

    void resized() override;

protected:
    float curveLevel (int i, float previous) const override;
    int curveLength() const override;
};
