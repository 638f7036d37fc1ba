#include "fx/VTFxModuleV1.h"

#include "fx/RBJFilter.h"
#include "fx/VTFxParameterAccess.h"
#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Parameter rows the module acts on itself.
constexpr int effectsSwitchRow = params::fxBypassed;
constexpr int compressorSwitchRow = params::compressorToggle;
constexpr int equaliserSwitchRow = params::eqToggle;
constexpr int echoSwitchRow = params::delayToggle;
constexpr int delayBpmRow = params::delayTempo;
constexpr int delaySyncRow = params::delayTempoSync;
constexpr int reverbSwitchRow = params::reverbToggle;

// The stereo-imaging delays: storage for the longest delay at the highest rate we prepare for.
constexpr float imagingDelayCapacitySeconds = 0.005f;
constexpr float imagingDelayCapacityRate = 192000.0f;

bool isOn (float x) noexcept { return x > 0.5f; }

/** x truncated toward zero, within lo..hi (a value far outside stays representable). */
int truncated (float x, int lo, int hi) noexcept
{
    const float limited = juce::jlimit ((float) lo, (float) hi, x);
    return (int) limited;
}

// Echo tap rows: first index of each run of six and the tap kind it sets.
struct TapRun { int first; int kind; };
constexpr TapRun tapRuns[] = {
    { params::delayActivated1, VTDelayV1::activatedKind },
    { params::delayTime1, VTDelayV1::multiplierKind },
    { params::delayFeedback1, VTDelayV1::feedbackKind },
    { params::delayPan1, VTDelayV1::panKind },
    { params::delayVolume1, VTDelayV1::volumeKind },
    { params::delayHighCutOn1, VTDelayV1::highCutOnKind },
    { params::delayLowCutOn1, VTDelayV1::lowCutOnKind },
    { params::delayHighCut1, VTDelayV1::highCutFrequencyKind },
    { params::delayLowCut1, VTDelayV1::lowCutFrequencyKind },
};

// Equaliser band rows: first index of each run of eight and the band kind it sets.
struct BandRun { int first; int kind; };
constexpr BandRun bandRuns[] = {
    { params::eqFilterType1, VTEQV1::kindType },
    { params::eqFrequency1, VTEQV1::kindFrequency },
    { params::eqQ1, VTEQV1::kindQ },
    { params::eqGain1, VTEQV1::kindGain },
    { params::eqOrder1, VTEQV1::kindOrder },
    { params::eqActivated1, VTEQV1::kindActivated },
    { params::eqEnabled1, VTEQV1::kindEnabled },
    { params::eqUpperFrequency1, VTEQV1::kindUpperFrequency },
};
} // namespace

//==============================================================================
VTFxModuleV1::VTFxModuleV1 (VTFxParameterAccess* parametersToUse)
    : parameters (parametersToUse),
      stereoDelayA (imagingDelayCapacitySeconds, imagingDelayCapacityRate),
      stereoDelayB (imagingDelayCapacitySeconds, imagingDelayCapacityRate)
{
    for (auto& v : appliedValues)
        v.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);

    echoOut.setSize (2, maxBlockSize);
    reverbSend.setSize (2, maxBlockSize);
    reverbIn.setSize (2, maxBlockSize);
    dryCopy.setSize (2, maxBlockSize);

    // Side delay 1 ms, doubling delay 5 ms; the storage stays at its capacity.
    stereoDelayA.setSampleRate (44100.0f);
    stereoDelayA.setDelaySeconds (0.001f);
    stereoDelayA.applyPendingLength();
    stereoDelayB.setSampleRate (44100.0f);
    stereoDelayB.setDelaySeconds (0.005f);
    stereoDelayB.applyPendingLength();
    stereoDelayB.clear();

    prepare (44100.0);
}

VTFxModuleV1::~VTFxModuleV1() = default;

void VTFxModuleV1::prepare (double rate, bool buildReverbIfOn)
{
    if (! (rate >= 1000.0 && rate <= 1.0e6))
        return;

    reset();
    sampleRate = rate;
    const auto fs = (float) rate;
    masterStep = (float) (1.0 / (masterFadeSeconds * rate));

    compressor.setSampleRate (rate);
    echo.setSampleRate (rate);
    equaliser.setSampleRate (fs);
    // With the effects out, the reverb is not heard, switched on or not: its response is
    // built once a block runs it (the effects come back in), not here for nothing.
    reverb.prepare (fs, buildReverbIfOn && effectsOn.load());

    // Off the audio thread: any storage growth for the new rate happens here.
    stereoDelayA.setSampleRate (fs);
    stereoDelayA.applyPendingLength();
    stereoDelayB.clear();
    stereoDelayB.setSampleRate (fs);
    stereoDelayB.applyPendingLength();

    stereoHighPass.reset();
    stereoHighPass.setup (fs, stereoHighPassFrequency, 2, 1.0f);
    stereoShelf.reset();
    stereoShelf.setup ((int) EQFilterType::HiShelf, fs, stereoShelfFrequency, 1.0f, stereoShelfGainDb);
}

//==============================================================================
bool VTFxModuleV1::isActive() const noexcept
{
    // The equaliser's and the reverb's own fades end under the master crossfade, which
    // covers the whole output: once it has reached the dry signal nothing of them is heard.
    return effectsOn.load (std::memory_order_relaxed) || masterFadeRunning.load (std::memory_order_relaxed);
}

int VTFxModuleV1::getTailFrames() noexcept
{
    // A crossfade or fade still running must run to its end first.
    if (masterFadeRunning.load (std::memory_order_relaxed) || equaliser.isFadingOut() || reverb.isFadingOut())
        return -1;

    if (! isActive())
        return 0;

    // An editor reading the meters sees their histories move on with time, silence included.
    if (compressor.areMetersEnabled() || echo.areMetersEnabled() || reverb.areMetersEnabled())
        return -1;

    int tail = 0;
    if (echoOn.load (std::memory_order_relaxed) && echo.getEnabledCount() > 0)
        tail += echo.getTailSamples();
    if (reverb.isEnabled() || reverb.isFadingOut())
        tail += reverb.getLoadedImpulseLength();

    // The compressor's gain recovers from its last reduction over its release: a rest before
    // it has (ten release times; the longest adaptive release, or the automatic make-up's
    // ten-second average, for those) would start the next note at a gain the working chain
    // no longer has.
    if (compressorOn.load (std::memory_order_relaxed))
    {
        double seconds = compressor.isAutoRelease() ? VTCompV1::maxReleaseMs / 100.0 : compressor.getReleaseTime() / 100.0;
        if (compressor.isAutoGain())
            seconds = std::max (seconds, 30.0);
        tail += (int) std::ceil (seconds * sampleRate);
    }

    return tail + maxBlockSize;
}

void VTFxModuleV1::processBlock (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    VGK_EXPECT_THREAD (audio);
    auto& block = context.getOutputBlock();
    const int numChannels = (int) juce::jmin<size_t> (2, block.getNumChannels());
    float* channels[2] = { nullptr, nullptr };
    for (int c = 0; c < numChannels; ++c)
        channels[c] = block.getChannelPointer ((size_t) c);
    processBlock (channels, numChannels, (int) block.getNumSamples());
}

void VTFxModuleV1::processSliced (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const int numChannels = (int) juce::jmin<size_t> (2, block.getNumChannels());
    float* channels[2] = { nullptr, nullptr };
    for (int c = 0; c < numChannels; ++c)
        channels[c] = block.getChannelPointer ((size_t) c);
    processSliced (channels, numChannels, (int) block.getNumSamples());
}

void VTFxModuleV1::processSliced (float* const* channels, int numChannels, int numFrames) noexcept
{
    if (channels == nullptr || numChannels <= 0)
        return;

    numChannels = juce::jmin (2, numChannels);
    for (int start = 0; start < numFrames; start += maxBlockSize)
    {
        float* slice[2] = { channels[0] + start, numChannels > 1 ? channels[1] + start : nullptr };
        processBlock (slice, numChannels, juce::jmin (maxBlockSize, numFrames - start));
    }
}

void VTFxModuleV1::processBlock (float* const* channels, int numChannels, int numFrames) noexcept
{
    VGK_EXPECT_THREAD (audio);
    if (channels == nullptr || numChannels <= 0 || numFrames <= 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    const int ch = juce::jmin (2, numChannels);
    const int n = juce::jmin (maxBlockSize, numFrames);
    processedBlocks.fetch_add (1, std::memory_order_relaxed);

    const bool on = effectsOn.load (std::memory_order_relaxed);
    const float target = on ? 1.0f : 0.0f;
    if (! on && masterMix <= 0.0f)
    {
        masterFadeRunning.store (false, std::memory_order_relaxed);
        return;   // fully switched out: the block stays as it came
    }

    const bool crossfading = masterMix != target;
    if (crossfading)
        for (int c = 0; c < ch; ++c)
            dryCopy.copyFrom (c, 0, channels[c], n);

    runChain (channels, ch, n);

    if (crossfading)
    {
        // Linear: the two signals are strongly correlated, so their gains must add up to 1.
        float mix = masterMix;
        const float step = on ? masterStep : -masterStep;
        const float* d0 = dryCopy.getReadPointer (0);
        const float* d1 = dryCopy.getReadPointer (ch > 1 ? 1 : 0);
        for (int i = 0; i < n; ++i)
        {
            mix = juce::jlimit (0.0f, 1.0f, mix + step);
            channels[0][i] = d0[i] + mix * (channels[0][i] - d0[i]);
            if (ch > 1)
                channels[1][i] = d1[i] + mix * (channels[1][i] - d1[i]);
        }
        masterMix = mix;
        masterFadeRunning.store (mix != target, std::memory_order_relaxed);
    }
}

void VTFxModuleV1::runChain (float* const* channels, int ch, int n) noexcept
{
    // 1. Compressor, in place.
    if (compressorOn.load (std::memory_order_relaxed))
        compressor.process (channels, ch, n);

    // 2. Equaliser, while on or while its bypass crossfade runs.
    if (equaliser.isEnabled() || equaliser.isFadingOut())
        equaliser.processBlock (channels, ch, 0, n);

    // 3. The sends. The reverb runs while switched on with the effects in, or while its
    // fade-out sounds; once that fade has ended it must stay silent for the rest of the
    // master crossfade rather than come back at full level.
    const bool echoActive = echoOn.load (std::memory_order_relaxed) && echo.getEnabledCount() > 0;
    const bool reverbActive = (reverb.isEnabled() && effectsOn.load (std::memory_order_relaxed)) || reverb.isFadingOut();
    if (! echoActive && ! reverbActive)
        return;

    juce::dsp::AudioBlock<float> dry (channels, (size_t) ch, (size_t) n);
    auto echoOutView = juce::dsp::AudioBlock<float> (echoOut).getSubsetChannelBlock (0, (size_t) ch).getSubBlock (0, (size_t) n);
    auto sendView = juce::dsp::AudioBlock<float> (reverbSend).getSubsetChannelBlock (0, (size_t) ch).getSubBlock (0, (size_t) n);
    auto inView = juce::dsp::AudioBlock<float> (reverbIn).getSubsetChannelBlock (0, (size_t) ch).getSubBlock (0, (size_t) n);
    echoOut.setNotClear();
    reverbSend.setNotClear();
    reverbIn.setNotClear();

    // 4. Echo: main output and reverb send, both from the equalised signal.
    if (echoActive)
        echo.process (dry, echoOutView, sendView);

    // 5. Reverb: the dry signal plus the echo's send, or the dry signal alone.
    if (reverbActive)
    {
        juce::dsp::AudioBlock<const float> input = dry;
        if (echoActive)
        {
            inView.replaceWithSumOf (dry, sendView);
            input = inView;
        }

        if (ch == 1)
            reverb.processMono (input, sendView);
        else
            reverb.processStereo (input, sendView);
    }

    // 6. Mix.
    if (echoActive)
        dry.add (echoOutView);
    if (reverbActive)
        dry.add (sendView);
}

void VTFxModuleV1::highPass (float* samples, int numSamples) noexcept
{
    if (samples != nullptr && numSamples > 0)
        stereoHighPass.processMono (numSamples, samples);
}

void VTFxModuleV1::firstBiquad (float* samples, int numSamples) noexcept
{
    if (samples != nullptr && numSamples > 0)
        stereoShelf.processMono (numSamples, samples);
}

//==============================================================================
int VTFxModuleV1::equaliserParameterIndex (bool none, int band, int kind) noexcept
{
    if (none || band < 0 || band >= VTEQV1::numBands)
        return -1;

    for (const auto& run : bandRuns)
        if (run.kind == kind)
            return run.first + band;

    return -1;
}

float VTFxModuleV1::getAppliedValue (int index) const noexcept
{
    if (index < firstParameter || index > lastParameter)
        return std::numeric_limits<float>::quiet_NaN();
    return appliedValues[(size_t) (index - firstParameter)].load (std::memory_order_relaxed);
}

void VTFxModuleV1::setMasterOn (bool on) noexcept
{
    if (effectsOn.load() == on)
        return;   // a repeated value (automation sends them) must not restart the fades

    if (! on)
        masterFadeRunning.store (true);   // before the switch, so isActive never reads a gap

    if (effectsOn.exchange (on) == on)
        return;

    if (on)
    {
        if (equaliser.isEnabled())
            equaliser.engage();
        if (reverb.isEnabled())
            reverb.reset();   // no old tail, and the fade-out is cancelled
    }
    else
    {
        if (equaliser.isEnabled())
            equaliser.bypass();
        if (reverb.isEnabled())
            reverb.startFadeOut();
    }
}

void VTFxModuleV1::setEqualiserOn (bool on) noexcept
{
    if (on == equaliser.isEnabled())
        return;

    equaliser.setEnabled (on);

    // Switched on while the effects are out: keep it switched out until they come back in.
    if (on && ! effectsOn.load())
        equaliser.bypass();
}

void VTFxModuleV1::setReverbOn (bool on) noexcept
{
    if (on == reverb.isEnabled())
        return;

    reverb.setEnabled (on);

    // Switched off while the effects are out: its tail is long gone from the output, so a
    // fade would bring back a frozen piece of it.
    if (! on && ! effectsOn.load())
        reverb.reset();
}

void VTFxModuleV1::setBypassed (bool bypassed)
{
    routeParameter (effectsSwitchRow, bypassed ? 0.0f : 1.0f);
}

void VTFxModuleV1::setHostTempo (double bpm, int beatUnit) noexcept
{
    if (! (bpm > 0.0) || beatUnit <= 0)
        return;

    hostBpm.store (bpm);
    hostBeatUnit.store (beatUnit);
    if (delaySync.load())
        echo.setTempo (bpm, beatUnit);
}

void VTFxModuleV1::applyParameter (int index, float x) noexcept
{
    if (index < firstParameter || index > lastParameter || std::isnan (x))
        return;

    applyCount.fetch_add (1, std::memory_order_relaxed);
    appliedValues[(size_t) (index - firstParameter)].store (x, std::memory_order_relaxed);

    const bool on = isOn (x);

    // Equaliser bands.
    if (index >= params::eqFilterType1 && index < params::eqUpperFrequency1 + params::eqBands)
    {
        const int run = (index - params::eqFilterType1) / VTEQV1::numBands;
        equaliser.setBandParameter ((index - params::eqFilterType1) % VTEQV1::numBands, bandRuns[run].kind, x);
        return;
    }

    // Echo taps.
    if (index >= params::delayActivated1 && index < params::delayLowCut1 + params::delayTaps)
    {
        const int tap = (index - params::delayActivated1) % VTDelayV1::numTaps;
        if (index >= params::delayEnabled1 && index < params::delayEnabled1 + params::delayTaps)
        {
            echo.setTapEnabled (tap, on);
            return;
        }
        for (const auto& r : tapRuns)
            if (index >= r.first && index < r.first + VTDelayV1::numTaps)
                echo.setTapParameter (index - r.first, r.kind, x);
        return;
    }

    switch (index)
    {
        case effectsSwitchRow:    setMasterOn (on); break;
        case compressorSwitchRow: compressorOn.store (on); break;
        case params::compressorAttack: compressor.setAttackTime (x); break;
        case params::compressorRelease: compressor.setReleaseTime (x); break;
        case params::compressorSoftKnee: compressor.setSoftKnee (on); break;
        case params::compressorThreshold: compressor.setThreshold (x); break;
        case params::compressorRatio: compressor.setRatio (x); break;
        case params::compressorRms: compressor.setRmsDetection (on); break;
        case params::compressorAutoGain: compressor.setAutoGain (on); break;
        case params::compressorAutoRelease: compressor.setAutoRelease (on); break;
        case params::compressorMakeup: compressor.setMakeupGain (x); break;
        case params::compressorDetectAttack: compressor.setLevelAttackTime (x); break;
        case params::compressorDetectRelease: compressor.setLevelReleaseTime (x); break;

        case equaliserSwitchRow: setEqualiserOn (on); break;
        case params::eqMakeupGain: equaliser.setMakeupGain (x); break;

        case echoSwitchRow: echoOn.store (on); break;
        case params::delayGrid: echo.setGrid (truncated (x, 0, 17)); break;
        case delayBpmRow:
            delayBpm.store ((float) truncated (x, 1, 300));
            if (! delaySync.load())
                echo.setTempo (delayBpm.load(), hostBeatUnit.load());
            break;
        case delaySyncRow:
            delaySync.store (on);
            echo.setTempo (on ? hostBpm.load() : (double) delayBpm.load(), hostBeatUnit.load());
            break;
        case params::delaySend: echo.setSendLevel (x); break;
        case params::delayReverbSend: echo.setReverbSendLevel (x); break;

        case reverbSwitchRow: setReverbOn (on); break;
        case params::reverbBassOn: reverb.setBassOn (on); break;
        case params::reverbTrebleOn: reverb.setTrebleOn (on); break;
        // Below 0 or beyond the table: clamped; 4 (the user file) stays reachable.
        case params::reverbImpulse: reverb.setIRType (truncated (x, 0, VTReverbV1::userSlot)); break;
        case params::reverbSize: reverb.setSize (truncated (x, 1, 150)); break;
        case params::reverbPreDelay: reverb.setPreDelay (truncated (x, 0, 500)); break;
        case params::reverbBass: reverb.setBassGain (x); break;
        case params::reverbTreble: reverb.setTrebleGain (x); break;
        case params::reverbVolume: reverb.setVolume (x); break;
        case params::reverbSend: reverb.setSend (x); break;
        default: break;
    }
}

void VTFxModuleV1::routeParameter (int index, float value)
{
    if (parameters == nullptr)
    {
        applyParameter (index, value);
        return;
    }

    const auto before = applyCount.load();
    parameters->parameterChanged (index, value);
    if (applyCount.load() == before)
        applyParameter (index, parameters->getParameterValue (index));   // stored (in range) but not dispatched
    parameters->parameterLoaded (index);
}

//==============================================================================
void VTFxModuleV1::holdExpensiveUpdates (bool holdEqualiser, bool holdReverb) noexcept
{
    if (holdReverb)
        reverb.setReady (false);
    if (holdEqualiser)
        equaliser.setLiveBandUpdates (false);
}

void VTFxModuleV1::releaseExpensiveUpdates (bool equaliserHeld, bool reverbHeld)
{
    // Off the audio thread: the compressor's new curve applies from the next block rather
    // than when its builder thread next looks.
    compressor.updateGainTable();

    if (reverbHeld)
    {
        reverb.setReady (true);
        reverb.refreshActiveImpulse();
    }
    if (equaliserHeld)
    {
        equaliser.setLiveBandUpdates (true);
        equaliser.rebuildFilters();
    }
}

void VTFxModuleV1::beginStateRestore() { holdExpensiveUpdates (true, true); }
void VTFxModuleV1::endStateRestore() { releaseExpensiveUpdates (true, true); }

void VTFxModuleV1::syncFromParameters()
{
    if (parameters == nullptr)
        return;

    beginStateRestore();
    for (int i = firstParameter; i <= lastParameter; ++i)
        applyParameter (i, parameters->getParameterValue (i));
    endStateRestore();
}

//==============================================================================
const std::vector<std::pair<int, float>>& VTFxModuleV1::getDemoChainSettings()
{
    static const std::vector<std::pair<int, float>> settings {
        { 46, 1.0f },
        // Gentle compression: 2:1 above -18 dB with a soft knee, RMS detection, a little make-up.
        { 47, 1.0f }, { 48, 5.0f }, { 49, 150.0f }, { 50, 1.0f }, { 51, -18.0f }, { 52, 2.0f },
        { 53, 1.0f }, { 54, -1.0f }, { 55, -1.0f }, { 56, 1.5f },
        // A little EQ: rumble cut at 70 Hz, less boxiness at 300 Hz, some air above 9 kHz.
        { 59, 1.0f }, { 60, 0.0f },
        { 61, 0.0f }, { 69, 70.0f },   { 77, 0.707f }, { 85, 0.0f },  { 93, 2.0f }, { 101, 1.0f }, { 109, 1.0f },
        { 62, 2.0f }, { 70, 300.0f },  { 78, 1.2f },   { 86, -2.5f }, { 94, 2.0f }, { 102, 1.0f }, { 110, 1.0f },
        { 63, 3.0f }, { 71, 9000.0f }, { 79, 0.7f },   { 87, 1.5f },  { 95, 2.0f }, { 103, 1.0f }, { 111, 1.0f },
        // A subtle echo: two dotted-eighth taps spread left and right, darkened and thinned.
        { 125, 1.0f }, { 126, 14.0f }, { 128, 1.0f }, { 129, -20.0f }, { 130, -14.0f },
        { 131, 1.0f }, { 137, 1.0f }, { 143, 1.0f }, { 149, 25.0f }, { 155, -35.0f }, { 161, 0.0f },
        { 167, 1.0f }, { 173, 1.0f }, { 179, 5000.0f }, { 185, 200.0f },
        { 132, 1.0f }, { 138, 1.0f }, { 144, 2.0f }, { 150, 20.0f }, { 156, 35.0f }, { 162, -3.0f },
        { 168, 1.0f }, { 174, 1.0f }, { 180, 4000.0f }, { 186, 250.0f },
        { 133, -1.0f }, { 134, -1.0f }, { 135, -1.0f }, { 136, -1.0f },
        // A room: short pre-delay, trimmed lows so the low strings stay clear.
        { 191, 1.0f }, { 194, 0.0f }, { 195, 90.0f }, { 196, 12.0f }, { 192, 1.0f }, { 197, -4.0f },
        { 193, -1.0f }, { 199, 0.0f }, { 200, -14.0f },
    };
    return settings;
}

void VTFxModuleV1::applyDemoChain()
{
    beginStateRestore();
    for (const auto& [index, value] : getDemoChainSettings())
        routeParameter (index, value);
    endStateRestore();
}
