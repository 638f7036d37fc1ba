#include "fxui/VTCompUIV1.h"

#include "fx/VTCompV1.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTLookAndFeelV1.h"

#include <algorithm>

namespace
{
const juce::Rectangle<int> waveView (341, 45, 666, 209);
}

VTCompUIV1::VTCompUIV1 (VTPluginExtAPI& ext, VQGParameterList& parameterList, juce::Image background,
                        juce::OpenGLContext* context, juce::Rectangle<int> rackView)
    : GLSubComponent (context, std::move (background)),
      CompUICore (ext, parameterList),
      WaveUIGL (waveView, rackView)
{
    setOpaque (true);
    addControls (*this);
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    setEnabled (true);
}

VTCompUIV1::~VTCompUIV1()
{
    compressor.setMetersEnabled (false);
    stopTimer();
    compressor.resetMeters();
    destroyControls();
    setLookAndFeel (nullptr);
}

bool VTCompUIV1::paintsWave() const noexcept
{
    // In software, and over the OpenGL frame when this context has no waveform shader.
    return ! isGLDrawn() || hasWaveProgramFailed();
}

bool VTCompUIV1::shownInRack() const
{
    // The editor hides the whole rack when another page is chosen: every parent counts.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}

void VTCompUIV1::updateDisplays()
{
    const bool run = shownInRack() && parameters.getParameterValue (compressorRow) > 0.5f
                     && parameters.getParameterValue (bypassRow) > 0.5f;
    running = run;
    if (run)
    {
        if (! isTimerRunning())
        {
            rest.reset();
            startTimer (timerMs);
        }
        compressor.setMetersEnabled (true);
        return;
    }

    compressor.setMetersEnabled (false);
    stopTimer();
    resetDisplays();
}

void VTCompUIV1::resetDisplays()
{
    WaveUIGL::clear();
    for (auto* meter : { getInputMeter(), getOutputMeter() })
        meter->leftLevel = meter->rightLevel = -60.0f;
    getGainMeter()->leftLevel = getGainMeter()->rightLevel = 0.0f;
    for (auto* meter : { getInputMeter(), getOutputMeter(), getGainMeter() })
        meter->repaint();

    // Drained from this side, the queues' only reader: the audio thread may still be
    // pushing its last point.
    compressor.resetMeters();
    lastInput[0] = lastInput[1] = lastOutput[0] = lastOutput[1] = emptyLevelDb;
    lastGainReduction = 0.0f;
    ticks = 0;
    repaint (getWaveBounds());
}

void VTCompUIV1::wake()
{
    if (running && (! isTimerRunning() || rest.isResting()))
    {
        rest.reset();
        startTimer (timerMs);
    }
}

void VTCompUIV1::timerCallback()
{
    ++ticks;
    float input[2] = { lastInput[0], lastInput[1] }, output[2] = { lastOutput[0], lastOutput[1] };
    float reduction = lastGainReduction;
    bool moved = false;
    if (compressor.readMeters (input, output, reduction))
    {
        // Values read again unchanged (silence fed on) are no news.
        moved = ! std::equal (input, input + 2, lastInput) || ! std::equal (output, output + 2, lastOutput)
                || reduction != lastGainReduction;
        // In mono only the left values arrive; the right ones keep what they had.
        std::copy (input, input + 2, lastInput);
        std::copy (output, output + 2, lastOutput);
        lastGainReduction = reduction;
    }

    // The history scrolls while it changes; once it holds nothing but the last values
    // (nothing playing) it stands, and so does the frame.
    if (push (lastGainReduction, lastInput[0], lastOutput[0]))
    {
        moved = true;
        if (paintsWave())
            repaint (getWaveBounds());
        else
            requestFrame();
    }

    const int interval = rest.next (moved, timerMs);
    if (interval != getTimerInterval())
        startTimer (interval);
    if (ticks < ticksPerMeterUpdate && ! rest.isResting())
        return;
    ticks = 0;
    getInputMeter()->showLevels (lastInput[0], lastInput[1]);
    getOutputMeter()->showLevels (lastOutput[0], lastOutput[1]);
    getGainMeter()->showLevels (lastGainReduction, lastGainReduction);
}

void VTCompUIV1::visibilityChanged()
{
    updateDisplays();
}

void VTCompUIV1::resized()
{
    layOutControls();
}

void VTCompUIV1::paint (juce::Graphics& g)
{
    GLSubComponent::paint (g);
    if (paintsWave())
        paintWave (g);
}

//==============================================================================
void VTCompUIV1::renderGL (float renderScale)
{
    renderWave (renderScale);
}

void VTCompUIV1::glContextCreated()
{
    GLSubComponent::glContextCreated();
    if (poolContext != nullptr)
        createShaders (*poolContext);
}

void VTCompUIV1::glContextClosing()
{
    GLSubComponent::glContextClosing();
    releaseShaders();
}
