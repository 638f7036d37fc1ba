/*
 * Draws a ring by rotating one petal path about a pivot near the centre, and animates it with
 * short-lived child components. Painting works out the petal's path and position, and each timer
 * step reads them, so steps before the first paint have an empty petal. A step makes a grey petal,
 * adds it as a child and destroys it at once, and its destructor starts the fade.
 */
#include "widgets/VTSpinner.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
}

VTSpinner::VTSpinner (int style) : dotStyle (style)
{
    // Filled by repeated addition while the sum stays within a turn: 13 phases, the last
    // within 0.15 degrees of a full turn.
    for (float phase = 0.0f; phase <= 1.0f; phase += 0.0833f)
        phases.push_back (phase);
    setBufferedToImage (true);
}

VTSpinner::~VTSpinner()
{
    stopTimer();
}

void VTSpinner::visibilityChanged()
{
    if (isVisible())
        startTimer (75);
    else
        stopTimer();
}

void VTSpinner::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    petalWidth = w / 11.0f;
    petalHeight = h / 3.8f;
    petalX = w / 2.0f - petalWidth / 2.0f;
    petalY = h - petalHeight;

    petalPath.clear();
    if (dotStyle == 0)
        petalPath.addRoundedRectangle (petalX, petalY, petalWidth, petalHeight, h / 40.0f, h / 40.0f, true, true, true, true);
    else
    {
        const float diameter = 0.02f * w + petalWidth;
        petalPath.addEllipse (petalX, petalY + petalHeight / 2.0f, diameter, diameter);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 212));
    // Lies close to the middle: at a height of 38 the petal is 10 tall, starts at 28, and the
    // pivot is at about 18.9.
    const auto pivotX = w / 2.0f, pivotY = petalY - petalHeight / 1.1f;
    // Leaves out the last of the 13 phases. At 0.9996 of a turn it would cover the first petal and
    // make that translucent one look brighter.
    for (size_t i = 0; i + 1 < phases.size(); ++i)
        g.fillPath (petalPath, juce::AffineTransform::rotation (phases[i] * twoPi, pivotX, pivotY));
}

void VTSpinner::timerCallback()
{
    // Wraps to 1 rather than 0, because phase 12 already stands where phase 0 does; going through
    // 0 would hold the petal there for two steps.
    stepIndex = stepIndex < (int) phases.size() - 1 ? stepIndex + 1 : 1;

    const auto rotation = juce::AffineTransform::rotation (phases[(size_t) stepIndex] * twoPi,
                                                           petalX + petalWidth / 2.0f, petalY - petalHeight / 1.1f);
    auto petal = std::make_unique<ProgressPetal> (petalPath, rotation);
    // The fade is only animated for a component that is showing, so the petal must be visible,
    // parented and sized before it is destroyed at the end of this function.
    petal->setVisible (true);
    addChildComponent (*petal, -1);
    petal->setBounds (getLocalBounds());
    // Deleting it hands a snapshot to the animator, which fades it out on its own.
}

//==============================================================================
VTSpinner::ProgressPetal::ProgressPetal (const juce::Path& petalPath, juce::AffineTransform rotation)
    : path (petalPath), transform (rotation)
{
    setInterceptsMouseClicks (false, false);
}

VTSpinner::ProgressPetal::~ProgressPetal()
{
    // Called in this destructor because the object is still a ProgressPetal here, so the snapshot
    // can use the paint method below.
    juce::Desktop::getInstance().getAnimator().fadeOut (this, 500);
}

void VTSpinner::ProgressPetal::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff808080).withAlpha ((juce::uint8) 204));
    g.fillPath (path, transform);
}
