#include "fxui/VTDelayUIV1.h"

#include "fx/VTDelayV1.h"
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"

namespace
{
constexpr int bypassRow = params::fxBypassed, echoRow = params::delayToggle;

VTDelayV1& echoOf (VQGParameterList& list)
{
    jassert (list.fxModule != nullptr);
    return list.fxModule->getEcho();
}

juce::Rectangle<int> panelOf (const juce::Image& background, juce::Rectangle<int> parentBounds)
{
    // The page art is twice the panel's size; without one, the rack's own rectangle.
    if (background.isValid())
        return { 0, 0, background.getWidth() / 2, background.getHeight() / 2 };
    return parentBounds.withZeroOrigin();
}
} // namespace

VTDelayUIV1::VTDelayUIV1 (VTPluginExtAPI& ext, VQGParameterList& parameterList, juce::Image background,
                          juce::OpenGLContext* context, juce::Rectangle<int> parentBounds)
    : GLSubComponent (context, background),
      DelayUICore (ext, parameterList, echoOf (parameterList)),
      DelayGLCore (panelOf (background, parentBounds))
{
    setOpaque (true);
    addControls (*this);
    // The feed stays off until the display rule finds the page shown with the echo on.
    applyDisplayRule();
}

VTDelayUIV1::~VTDelayUIV1()
{
    echo.setMetersEnabled (false);
    stopTimer();
    echo.resetMeters();
}

bool VTDelayUIV1::shouldRunDisplays() const
{
    // Shown when this page and every parent are visible: the editor hides the whole rack
    // when another page is chosen.
    if (! isVisible())
        return false;
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return parameters.getParameterValue (echoRow) > 0.5f && parameters.getParameterValue (bypassRow) > 0.5f;
}

void VTDelayUIV1::applyDisplayRule()
{
    displaysOn = shouldRunDisplays();
    if (displaysOn)
    {
        rest.reset();
        startTimer (displayPeriodMs);
        echo.setMetersEnabled (true);
        return;
    }

    echo.setMetersEnabled (false);
    stopTimer();
    resetDisplays();
}

void VTDelayUIV1::resetDisplays()
{
    DelayGLCore::reset();
    for (auto* meter : { getInputMeter(), getSendMeter(), getReverbSendMeter() })
    {
        meter->leftLevel = meter->rightLevel = -60.0f;
        meter->repaint();
    }
    echo.resetMeters();
    if (! isGLDrawn())
        repaint (getDrawnArea());
}

void VTDelayUIV1::wake()
{
    if (displaysOn && (! isTimerRunning() || rest.isResting()))
    {
        rest.reset();
        startTimer (displayPeriodMs);
    }
}

void VTDelayUIV1::timerCallback()
{
    // News: a meter that moves, or a half-circle whose outline still scrolls. Silence fed on
    // fills both outlines with the floor; a second after that, the view rests.
    bool moved = false;
    if (echo.getInputHistory (0).numReady() > 0)
        moved = showNextReading();
    const int interval = rest.next (moved, displayPeriodMs);
    if (interval != getTimerInterval())
        startTimer (interval);
}

bool VTDelayUIV1::showNextReading()
{

    const float inputLeft = echo.getInputHistory (0).readNext();
    const float inputRight = echo.getInputHistory (1).readNext();
    float sendLeft[2], sendRight[2];
    echo.getEchoHistory (0).readNextPair (sendLeft);
    echo.getEchoHistory (1).readNextPair (sendRight);
    const float reverbLeft = echo.getSendHistory (0).readNext();
    const float reverbRight = echo.getSendHistory (1).readNext();

    // Both half-circles take the left send's gain: the echo has one send gain, and a mono
    // echo's right pair carries only the floor.
    startDrawing();
    pushLevel (leftArc, sendLeft[0], sendLeft[1]);
    pushLevel (rightArc, sendRight[0], sendLeft[1]);

    const std::pair<float, float> levels[] = { { inputLeft, inputRight }, { sendLeft[0], sendRight[0] }, { reverbLeft, reverbRight } };
    FXMeter* meters[] = { getInputMeter(), getSendMeter(), getReverbSendMeter() };
    bool moved = ! isStill();
    for (size_t i = 0; i < 3; ++i)
        moved = meters[i]->showLevels (levels[i].first, levels[i].second) || moved;

    if (isGLDrawn())
        requestFrame();
    else
        repaint (getDrawnArea());
    return moved;
}

void VTDelayUIV1::visibilityChanged()
{
    applyDisplayRule();
}

void VTDelayUIV1::resized()
{
    layOutControls (getHeight());
}

void VTDelayUIV1::paint (juce::Graphics& g)
{
    GLSubComponent::paint (g);
    if (! isGLDrawn())
        paintSoftware (g);
}

//==============================================================================
void VTDelayUIV1::renderGL (float)
{
    render();
}

void VTDelayUIV1::glContextCreated()
{
    GLSubComponent::glContextCreated();
    if (poolContext != nullptr)
        createShaders (*poolContext);
}

void VTDelayUIV1::glContextClosing()
{
    GLSubComponent::glContextClosing();
    releaseShaders();
}
