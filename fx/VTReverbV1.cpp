#include "fx/VTReverbV1.h"

#include "platform/CountingSemaphore.h"
#include "platform/ThreadRole.h"
#include "resources/ReverbImpulseData.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr float bassFrequency = 160.0f;
constexpr float trebleFrequency = 5000.0f;
constexpr float shelfQ = 0.5f;
constexpr float silenceDb = -100.0f;

const char* const builtInResources[VTReverbV1::numBuiltInSlots] = {
    "Room01F_wav", "SmallHall01SMS_wav", "Hall01VTS_wav", "LargeHall01L_wav"
};

float decibelsToGain (float dB) noexcept
{
    return dB <= silenceDb ? 0.0f : std::pow (10.0f, dB / 20.0f);
}
} // namespace

//==============================================================================
/** Waits for render requests and serves them, and frees the engines the audio thread has
    finished with; woken by the setters and by the audio thread: the wake-up is a lock-free
    semaphore release, not the framework's event (a mutex and a condition variable). It
    never wakes by itself. */
class VTReverbV1::RenderThread : public juce::Thread
{
public:
    explicit RenderThread (VTReverbV1& r) : juce::Thread ("Reverb renderer"), owner (r) {}

    void run() override
    {
        vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker);
        while (! threadShouldExit())
        {
            owner.renderPending();
            owner.freeRetiredEngines();
            wake.acquire();
        }
    }

    /** Any thread, the audio thread included. */
    void wakeUp() noexcept { wake.release(); }

private:
    VTReverbV1& owner;
    vgk::platform::CountingSemaphore wake { 0, 1 };
};

//==============================================================================
VTReverbV1::VTReverbV1 (Loading loadingToUse)
    : inputLeftHistory (pointsPerSecond, meterFloorDb, 44100.0),
      inputRightHistory (pointsPerSecond, meterFloorDb, 44100.0),
      outputLeftHistory (pointsPerSecond, meterFloorDb, 44100.0),
      outputRightHistory (pointsPerSecond, meterFloorDb, 44100.0),
      loading (loadingToUse)
{
    // The built-in responses are decoded when first used (most instances use one).
    slots.resize (numBuiltInSlots);
    numSlots = (int) slots.size();

    if (! sendLocked)
        sendDb = -9.0f;
    updateOutputGain();

    scratch.setSize (2, (int) blockSize);

    // Built when used: silent until the first response, which fades in from silence.
    if (loading == Loading::whenUsed)
        requested = 1;   // the response for the settings, built once the reverb is on

    prepare (44100.0f);

    renderThread = std::make_unique<RenderThread> (*this);
    renderThread->startThread();
}

VTReverbV1::~VTReverbV1()
{
    // The render loop looks at the flag between renderings, so the thread ends once the one
    // in progress is done: waited for, never killed (a killed thread leaves its lock and
    // buffers behind).
    stopping.store (true);
    renderThread->signalThreadShouldExit();
    renderThread->wakeUp();
    renderThread->stopThread (-1);
}

//==============================================================================
int VTReverbV1::preDelayInSamples (int milliseconds, double rate) noexcept
{
    const auto samples = (int) ((float) (milliseconds * 0.001) * (float) rate);
    return samples < 1 ? 0 : samples;
}

void VTReverbV1::prepare (float fs, bool buildIfOn)
{
    if (! (fs > 0.0f))
        return;

    // Switched on (not merely fading out after being switched off): in use from now on.
    if (buildIfOn && enabled.load())
        used = true;

    fadeOut.setSampleRate (fs);
    sampleRate = fs;
    samplesPerPoint = juce::jmax (1, (int) (fs / pointsPerSecond));
    samplesSinceLastPoint = 0;
    preDelaySamples = preDelayInSamples (preDelayMs, sampleRate);
    if (scratch.getNumSamples() < (int) blockSize)
        scratch.setSize (2, (int) blockSize);
    prepareConvolution();

    // Render the active response and build its engine here, so no block runs with a stale
    // one; from now on the rendering thread builds for the new rate and partition size.
    std::unique_ptr<PartitionedConvolution> oldMail;
    {
        std::lock_guard<std::mutex> lock (renderLock);
        engineRate = sampleRate;
        engineCallFrames = (int) partitionSize;

        if (buildsResponses())
        {
            const auto target = requested.load();
            double rate = 44100.0;
            auto buffer = renderActive (snapshot(), rate);
            if (auto engine = buildEngine (std::move (buffer), rate))
                convolution.installNow (std::move (engine));
            rendered = target;
        }

        // Whatever waits in the mailbox was built for the old preparation.
        int expected = mailboxFull;
        if (mailboxState.compare_exchange_strong (expected, mailboxWriting))
        {
            oldMail = std::move (mailboxEngine);
            takenSerial = mailboxSerial.load();
            mailboxState = mailboxEmpty;
        }
    }

    oldMail.reset();
    freeRetiredEngines();
    ready = true;
}

bool VTReverbV1::buildsResponses() const noexcept
{
    return loading == Loading::atOnce || used.load();
}

void VTReverbV1::markUsed() noexcept
{
    // Built when used: the first block that runs the reverb switched on asks for its
    // response, not a fade-out: of the reverb switched off, or of the effects taken out
    // while it stays on (a preset with the effects out), before it was ever used.
    if (used.load (std::memory_order_relaxed) || ! enabled.load (std::memory_order_relaxed) || isFadingOut())
        return;

    used.store (true);
    if (renderThread != nullptr)
        renderThread->wakeUp();
}

void VTReverbV1::setPartitionSize (int frames) noexcept
{
    wantedPartitionSize = frames <= 0 ? (unsigned int) defaultBlockSize : (unsigned int) frames;
}

void VTReverbV1::prepareConvolution()
{
    partitionSize = (unsigned int) juce::jlimit (32, (int) blockSize, juce::nextPowerOfTwo ((int) juce::jmin (wantedPartitionSize, blockSize)));
    convolution.prepare (sampleRate, (int) partitionSize);
    convolution.reset();
}

void VTReverbV1::convolve (const juce::dsp::AudioBlock<const float>& in, juce::dsp::AudioBlock<float>& out) noexcept
{
    const auto n = juce::jmin (in.getNumSamples(), out.getNumSamples());
    const int numChannels = (int) juce::jmin ((size_t) 2, in.getNumChannels(), out.getNumChannels());
    for (size_t start = 0; start < n; start += partitionSize)
    {
        const auto length = juce::jmin ((size_t) partitionSize, n - start);
        const float* inputs[2] = { in.getChannelPointer (0) + start, in.getChannelPointer ((size_t) (numChannels - 1)) + start };
        float* outputs[2] = { out.getChannelPointer (0) + start, out.getChannelPointer ((size_t) (numChannels - 1)) + start };
        convolution.process (inputs, outputs, numChannels, (int) length);
    }

    // An engine the crossfade is done with is freed on the rendering thread.
    if (convolution.hasRetired() && renderThread != nullptr)
        renderThread->wakeUp();
}

void VTReverbV1::ensureBlockSize (float fs, unsigned int n)
{
    if ((double) fs != sampleRate || n > blockSize)
    {
        // A longer block at the same rate only grows the input buffer (the audio thread may
        // be the caller): the convolution takes it in partition-sized slices.
        blockSize = juce::jmax (blockSize, n);
        if (scratch.getNumSamples() < (int) blockSize)
            scratch.setSize (2, (int) blockSize);
        if ((double) fs != sampleRate)
            prepare (fs);
    }
}

//==============================================================================
void VTReverbV1::process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();
    const auto n = (unsigned int) input.getNumSamples();
    if (n > blockSize)
        ensureBlockSize ((float) sampleRate, n);

    if (input.getNumChannels() == 1 || output.getNumChannels() == 1)
        processMono (input, output);
    else
        processStereo (input, output);
}

void VTReverbV1::applyRequests() noexcept
{
    takeFromMailbox();

    if (resetRequest.exchange (false))
        convolution.reset();

    switch (fadeRequest.exchange (noFadeRequest))
    {
        case startFadeRequest:  fadeOut.start(); break;
        case cancelFadeRequest: fadeOut.stop(); break;
        default: break;
    }
}

void VTReverbV1::takeFromMailbox() noexcept
{
    if (convolution.isCrossfading())
        return;   // the engine waits until the running crossfade has ended

    int expected = mailboxFull;
    if (! mailboxState.compare_exchange_strong (expected, mailboxReading, std::memory_order_acquire))
        return;

    // A pointer changes hands: the engine was built on the rendering thread.
    if (convolution.offer (mailboxEngine))
    {
        takenSerial = mailboxSerial.load (std::memory_order_relaxed);
        mailboxState.store (mailboxEmpty, std::memory_order_release);
    }
    else
    {
        mailboxState.store (mailboxFull, std::memory_order_release);
    }
}

void VTReverbV1::processStereo (const juce::dsp::AudioBlock<const float>& input,
                                juce::dsp::AudioBlock<float>& output) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = (int) juce::jmin (input.getNumSamples(), output.getNumSamples());
    if (n <= 0 || input.getNumChannels() < 2 || output.getNumChannels() < 2)
        return;

    if (scratch.getNumSamples() < n)
        scratch.setSize (2, n, false, false, true);

    applyRequests();

    auto out = output.getSubsetChannelBlock (0, 2).getSubBlock (0, (size_t) n);
    if (! enabled.load (std::memory_order_relaxed) && ! fadeOut.isRunning())
    {
        out.clear(); // off, and the fade-out has ended
        return;
    }

    markUsed();

    // The send, volume and normalisation scale the input.
    const float gain = outputGain.load (std::memory_order_relaxed);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::multiply (scratch.getWritePointer (ch), input.getChannelPointer ((size_t) ch), gain, n);

    const juce::dsp::AudioBlock<const float> in = juce::dsp::AudioBlock<const float> (scratch).getSubBlock (0, (size_t) n);
    convolve (in, out);

    if (fadeOut.isRunning())
        fadeOut.apply (out.getChannelPointer (0), out.getChannelPointer (1), n);

    if (metersEnabled.load (std::memory_order_relaxed))
        meter (input.getChannelPointer (0), input.getChannelPointer (1),
               out.getChannelPointer (0), out.getChannelPointer (1), n);
}

void VTReverbV1::processMono (const juce::dsp::AudioBlock<const float>& input,
                              juce::dsp::AudioBlock<float>& output) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = (int) juce::jmin (input.getNumSamples(), output.getNumSamples());
    if (n <= 0 || input.getNumChannels() < 1 || output.getNumChannels() < 1)
        return;

    if (scratch.getNumSamples() < n)
        scratch.setSize (2, n, false, false, true);

    applyRequests();

    auto out = output.getSubsetChannelBlock (0, 1).getSubBlock (0, (size_t) n);
    if (! enabled.load (std::memory_order_relaxed) && ! fadeOut.isRunning())
    {
        out.clear();
        return;
    }

    markUsed();

    const float gain = outputGain.load (std::memory_order_relaxed);
    juce::FloatVectorOperations::multiply (scratch.getWritePointer (0), input.getChannelPointer (0), gain, n);

    const juce::dsp::AudioBlock<const float> in = juce::dsp::AudioBlock<const float> (scratch).getSubsetChannelBlock (0, 1).getSubBlock (0, (size_t) n);
    convolve (in, out);

    if (fadeOut.isRunning())
        fadeOut.apply (out.getChannelPointer (0), n);

    if (metersEnabled.load (std::memory_order_relaxed))
        meter (input.getChannelPointer (0), input.getChannelPointer (0),
               out.getChannelPointer (0), out.getChannelPointer (0), n);
}

void VTReverbV1::meter (const float* inL, const float* inR, const float* outL, const float* outR, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        inputLeftHistory.update (inL[i]);
        inputRightHistory.update (inR[i]);
        outputLeftHistory.update (outL[i]);
        outputRightHistory.update (outR[i]);

        if (++samplesSinceLastPoint >= samplesPerPoint)
        {
            samplesSinceLastPoint = 0;
            inputLeftHistory.push();
            inputRightHistory.push();
            outputLeftHistory.push();
            outputRightHistory.push();
        }
    }
}

bool VTReverbV1::isActive() const noexcept
{
    return enabled.load() || fadeRequest.load() == startFadeRequest || fadeOut.isRunning();
}

//==============================================================================
void VTReverbV1::reset() noexcept
{
    // The effects master switch coming back on: no old tail, and no fade-out left running
    // from the master switch going off.
    fadeRequest = cancelFadeRequest;
    resetRequest = true;
}

void VTReverbV1::setEnabled (bool on) noexcept
{
    if (enabled.exchange (on) == on)
        return;

    if (on)
    {
        // Back on while the fade-out still runs: the fade is cancelled, not left to silence
        // the reverb at its end.
        reset();

        // Built when used: the first switch-on builds the response, in the background.
        if (requested.load() != rendered.load() && renderThread != nullptr)
            renderThread->wakeUp();
    }
    else
    {
        startFadeOut();
    }
}

void VTReverbV1::startFadeOut() noexcept
{
    fadeRequest = startFadeRequest;
}

float VTReverbV1::getImpulseNormalisation (int type) noexcept
{
    static const float gains[] = { 1.9952623f, 3.9810717f, 3.5481339f, 3.1622777f, 1.0f }; // +6, +12, +11, +10, 0 dB
    return gains[juce::jlimit (0, 4, type)];
}

const char* VTReverbV1::getImpulseName (int type) noexcept
{
    static const char* const names[] = { "Room", "Small Hall", "Hall", "Large Hall", "3rd Party" };
    return type >= 0 && type <= 4 ? names[type] : "";
}

void VTReverbV1::updateOutputGain() noexcept
{
    const float g = decibelsToGain (sendDb.load() + volumeDb.load());
    const int type = irType.load();
    outputGain = type == userSlot ? g : g * getImpulseNormalisation (type);
}

void VTReverbV1::setSend (float dB) noexcept
{
    if (sendLocked)
        return;
    sendDb = dB;
    updateOutputGain();
}

void VTReverbV1::setVolume (float dB) noexcept
{
    volumeDb = dB;
    updateOutputGain();
}

void VTReverbV1::setIRType (int type) noexcept
{
    type = juce::jlimit (0, userSlot, type);
    if (irType.exchange (type) == type)
        return;
    updateOutputGain();
    requestRender();
}

void VTReverbV1::setSize (int percent) noexcept
{
    if (size.exchange (percent) == percent)
        return;
    requestRender();
}

void VTReverbV1::setPreDelay (int milliseconds) noexcept
{
    if (preDelayMs.exchange (milliseconds) == milliseconds)
        return;
    preDelaySamples = preDelayInSamples (milliseconds, sampleRate);
    requestRender();
}

void VTReverbV1::setBassGain (float dB) noexcept
{
    if (! std::isfinite (dB) || std::abs (dB - bassGainDb.load()) < 0.001f)
        return;
    bassGainDb = dB;
    if (bassOn)
        requestRender();
}

void VTReverbV1::setTrebleGain (float dB) noexcept
{
    if (! std::isfinite (dB) || std::abs (dB - trebleGainDb.load()) < 0.001f)
        return;
    trebleGainDb = dB;
    if (trebleOn)
        requestRender();
}

void VTReverbV1::setBassOn (bool on) noexcept
{
    if (bassOn.exchange (on) != on)
        requestRender();
}

void VTReverbV1::setTrebleOn (bool on) noexcept
{
    if (trebleOn.exchange (on) != on)
        requestRender();
}

void VTReverbV1::refreshActiveImpulse() noexcept
{
    requested.fetch_add (1);
    if (renderThread != nullptr)
        renderThread->wakeUp();
}

void VTReverbV1::requestRender() noexcept
{
    if (ready)
        refreshActiveImpulse();
}

//==============================================================================
VTReverbV1::Settings VTReverbV1::snapshot() const noexcept
{
    Settings s;
    s.irType = irType;
    s.size = size;
    s.preDelayMs = preDelayMs;
    s.bassOn = bassOn;
    s.trebleOn = trebleOn;
    s.bassDb = bassGainDb;
    s.trebleDb = trebleGainDb;
    return s;
}

void VTReverbV1::renderPending()
{
    std::lock_guard<std::mutex> lock (renderLock);
    while (! stopping.load())
    {
        const auto target = requested.load();
        if (target == rendered.load() || ! buildsResponses())
            return;

        double rate = 44100.0;
        auto buffer = renderActive (snapshot(), rate);
        if (buffer.getNumSamples() > 0)   // else the current response stays
            if (auto engine = buildEngine (std::move (buffer), rate))
                postToAudioThread (std::move (engine));
        rendered = target;
    }
}

juce::AudioBuffer<float> VTReverbV1::renderActive (const Settings& wanted, double& rate)
{
    auto* chain = renderSlot (wanted);
    if (chain == nullptr)
        return {}; // no such slot (the user slot before a file is loaded): keep the current response

    rate = chain->fileSampleRate;
    return chain->copyForLoading();
}

ReverbImpulseChain* VTReverbV1::renderSlot (const Settings& wanted)
{
    if (wanted.irType < 0 || wanted.irType >= (int) slots.size())
        return nullptr;

    auto& slot = slots[(size_t) wanted.irType];
    if (slot == nullptr && wanted.irType < numBuiltInSlots)
    {
        int bytes = 0;
        const void* data = vgk::getReverbImpulseResource (builtInResources[wanted.irType], bytes);
        slot = std::make_unique<ReverbImpulseChain> (data, (std::size_t) juce::jmax (0, bytes), headroom);
        jassert (slot->isLoaded());
    }

    if (slot == nullptr || ! slot->isLoaded())
        return nullptr;

    auto& chain = *slot;

    // The response is loaded at its own rate and resampled by the convolution, so the
    // pre-delay and the shelves are laid out at the file's rate, not the processing rate.
    const double fileRate = chain.fileSampleRate;
    chain.preDelay = juce::jmin (preDelayInSamples (wanted.preDelayMs, fileRate), chain.headroom);

    bassShelf.gainDb = wanted.bassDb;
    bassShelf.filter.setup ((int) EQFilterType::LoShelf, (float) fileRate, bassFrequency, shelfQ, wanted.bassDb);
    trebleShelf.gainDb = wanted.trebleDb;
    trebleShelf.filter.setup ((int) EQFilterType::HiShelf, (float) fileRate, trebleFrequency, shelfQ, wanted.trebleDb);

    if (chain.size != wanted.size)
    {
        chain.setSize (wanted.size);
        // Every applied shelf was rendered on the old size: render the wanted ones afresh.
        chain.bassApplied = chain.trebleApplied = false;
        chain.setShelfFilters (bassShelf, wanted.bassOn, trebleShelf, wanted.trebleOn);
    }
    else
    {
        if (chain.bassApplied && wanted.bassOn && chain.renderedBassDb != wanted.bassDb)
            chain.toggleShelfFilter (bassShelf, trebleShelf, true);
        if (chain.trebleApplied && wanted.trebleOn && chain.renderedTrebleDb != wanted.trebleDb)
            chain.toggleShelfFilter (bassShelf, trebleShelf, false);
        if (chain.bassApplied != wanted.bassOn || chain.trebleApplied != wanted.trebleOn)
            chain.setShelfFilters (bassShelf, wanted.bassOn, trebleShelf, wanted.trebleOn);
    }

    return &chain;
}

bool VTReverbV1::copyImpulse (int type, juce::AudioBuffer<float>& destination, double& rate)
{
    // Rendered here, under the lock, for the settings as they are now: the editor asks right
    // after its own parameter write, before the render thread may have woken. The render
    // thread then finds the slot already up to date and only copies it for loading.
    std::lock_guard<std::mutex> lock (renderLock);
    auto wanted = snapshot();
    wanted.irType = type;
    const auto* chain = renderSlot (wanted);
    if (chain == nullptr)
    {
        destination.setSize (0, 0);
        return false;
    }

    const auto& selected = chain->getSelectedBuffer();
    const int start = juce::jlimit (0, selected.getNumSamples(), chain->headroom);
    const int length = selected.getNumSamples() - start;
    destination.setSize (selected.getNumChannels(), length, false, false, false);
    for (int ch = 0; ch < selected.getNumChannels(); ++ch)
        destination.copyFrom (ch, 0, selected, ch, start, length);
    rate = chain->fileSampleRate;
    return true;
}

std::unique_ptr<PartitionedConvolution> VTReverbV1::buildEngine (juce::AudioBuffer<float>&& response, double rate)
{
    if (response.getNumSamples() > 0)
    {
        lastResponse = std::move (response);
        lastResponseRate = rate;
    }
    if (lastResponse.getNumSamples() == 0 || ! (engineRate > 0.0))
        return nullptr;
    return std::make_unique<PartitionedConvolution> (lastResponse, lastResponseRate, engineRate,
                                                     engineCallFrames, convolutionHeadSize);
}

void VTReverbV1::freeRetiredEngines() noexcept
{
    while (convolution.takeRetired() != nullptr) {}
}

void VTReverbV1::postToAudioThread (std::unique_ptr<PartitionedConvolution> engine)
{
    // Claim the mailbox: empty, or full with a response the audio thread has not taken yet
    // (replaced: only the newest matters). While the audio thread moves a response out,
    // wait for it: that is a pointer swap.
    for (;;)
    {
        int expected = mailboxEmpty;
        if (mailboxState.compare_exchange_weak (expected, mailboxWriting, std::memory_order_acquire))
            break;
        expected = mailboxFull;
        if (mailboxState.compare_exchange_weak (expected, mailboxWriting, std::memory_order_acquire))
            break;
        std::this_thread::yield();
    }

    auto unread = std::move (mailboxEngine);   // an unread older engine, freed below
    mailboxEngine = std::move (engine);
    mailboxSerial = postedSerial.fetch_add (1) + 1;
    mailboxState.store (mailboxFull, std::memory_order_release);
}

bool VTReverbV1::waitForRendering (int timeoutMs, bool taken) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        const bool done = (rendered.load() == requested.load() || ! buildsResponses())
                          && (! taken || takenSerial.load() == postedSerial.load());
        if (done)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

//==============================================================================
bool VTReverbV1::setThirdPartyPath (const juce::String& path)
{
    thirdPartyPath = path;
    return loadThirdPartyImpulse();
}

juce::String VTReverbV1::getLoadedThirdPartyPath() const
{
    std::lock_guard<std::mutex> lock (renderLock);
    return (int) slots.size() > userSlot && slots[(size_t) userSlot] != nullptr ? slots[(size_t) userSlot]->path : juce::String();
}

bool VTReverbV1::loadThirdPartyImpulse()
{
    if (thirdPartyPath.isEmpty())
    {
        lastLoadError = "no path";
        return false;
    }

    if (getLoadedThirdPartyPath() == thirdPartyPath)
    {
        lastLoadError.clear();
        return true;
    }

    // Read outside the lock (file I/O), swap in under it, free the old one after it.
    auto chain = std::make_unique<ReverbImpulseChain> (thirdPartyPath, headroom);
    if (! chain->isLoaded())
    {
        lastLoadError = chain->getError();
        return false;
    }

    {
        std::lock_guard<std::mutex> lock (renderLock);
        if ((int) slots.size() > userSlot)
            slots[(size_t) userSlot].swap (chain);
        else
            slots.push_back (std::move (chain));
        numSlots = (int) slots.size();
    }
    chain.reset();
    lastLoadError.clear();

    if (irType == userSlot)
        requestRender();
    return true;
}

void VTReverbV1::resetMeters() noexcept
{
    // Emptied from the reader's side: the audio thread may still push, and it alone moves
    // the write index.
    for (auto* history : { &inputLeftHistory, &inputRightHistory, &outputLeftHistory, &outputRightHistory })
        history->drainWaiting();
}
