#pragma once

#include "fx/PartitionedConvolution.h"
#include "fx/ReverbImpulseChain.h"
#include "fx/VTFade.h"
#include "fx/VTWaveSimple.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The send reverb of the effects chain: a convolution with one of four built-in impulse
    responses (room, small hall, hall, large hall) or a user WAV file.

    Size, pre-delay and the bass and treble shelves cost nothing per sample: they are baked
    into the impulse response. Send level, volume and a per-response normalisation scale the
    input; the output holds no dry signal.

    Threads:
    - `process`, `processStereo`, `processMono`, `isActive`: the audio thread. No allocation,
      no lock, in the steady state. A block longer than any before grows the buffers there
      (the effects module never passes more than 512 samples).
    - The setters (`setEnabled`, `setSend`, `setIRType`, `setSize`, ...) and `reset`: any
      thread, also the audio thread under host automation. They store values in atomics and
      wake the rendering thread; they never render, allocate or wait.
    - Rendering (size, shelves, pre-delay, the copy to load) and building the convolution
      engine for it (resampling, transforms) run on the reverb's own rendering thread, which
      sleeps until a setting changes; the finished engine is handed to the audio thread
      through a one-slot lock-free mailbox, and the audio thread crossfades to it. Engines
      the audio thread is done with go back to the rendering thread to be freed. No thread
      of the reverb wakes while nothing changes.
    - `prepare`, `ensureBlockSize`'s rate change, `setThirdPartyPath`,
      `loadThirdPartyImpulse`, `copyImpulse`, `resetMeters`: the message thread, `prepare` never while
      `process` runs (the host's prepare contract).
    - The histories: written by the audio thread, read by one editor timer.
*/
class VTReverbV1
{
public:
    static constexpr int numBuiltInSlots = 4;
    static constexpr int userSlot = 4;
    static constexpr int defaultHeadroom = 96000;
    static constexpr int defaultBlockSize = 512;
    static constexpr float pointsPerSecond = 20.0f;
    static constexpr float meterFloorDb = -60.0f;

    /** When the impulse responses are built: at once (construction renders and loads the
        hall, ready at 44100 Hz), or when used: nothing is decoded, rendered or handed to
        the convolution until the reverb is on (the effects chain's choice, so an instance
        with its reverb off never builds a response). Until then it sounds silent. */
    enum class Loading { atOnce, whenUsed };

    explicit VTReverbV1 (Loading loading = Loading::atOnce);
    ~VTReverbV1();

    VTReverbV1 (const VTReverbV1&) = delete;
    VTReverbV1& operator= (const VTReverbV1&) = delete;

    //==============================================================================
    /** Sets the processing rate, prepares the convolution and loads the active response
        synchronously (rendered on the calling thread), so the next block already uses it.
        Built when used: only once in use, which a prepare with the reverb on and
        `buildIfOn` starts (a prepare at construction, before the settings are known, passes
        false), as does the first block that runs the reverb (its response is then built in
        the background and fades in). Until then only the rate and the silent convolution. */
    void prepare (float sampleRate, bool buildIfOn = true);

    /** Grows the block buffers when n exceeds the prepared block size, or prepares again
        for another rate. */
    void ensureBlockSize (float sampleRate, unsigned int numSamples);

    /** The blocks the reverb expects per call (frames; 0 or less: the default block size).
        The convolution's first partitions, which run without latency, get this length
        rounded up to a power of two (32 .. the block size): every call transforms one
        partition whatever its length, so a partition much longer than the calls costs its
        whole transforms on each of them. Longer calls are convolved in partition-sized
        slices. Takes effect at the next `prepare` (message thread). */
    void setPartitionSize (int frames) noexcept;
    unsigned int getPartitionSize() const noexcept { return partitionSize; }

    //==============================================================================
    void process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept;
    void processStereo (const juce::dsp::AudioBlock<const float>& input, juce::dsp::AudioBlock<float>& output) noexcept;
    void processMono (const juce::dsp::AudioBlock<const float>& input, juce::dsp::AudioBlock<float>& output) noexcept;

    /** True while the reverb must run: switched on, or its fade-out still sounding
        (audio thread). */
    bool isActive() const noexcept;
    /** True while the fade-out sounds or is about to start at the next block. */
    bool isFadingOut() const noexcept { return fadeRequest.load() == startFadeRequest || fadeOut.isRunning(); }

    //==============================================================================
    /** Clears the convolution's tail and cancels a fade-out, at the start of the next block. */
    void reset() noexcept;

    /** On: clears the old tail and cancels a running fade-out. Off: starts the 0.1 s fade-out. */
    void setEnabled (bool on) noexcept;
    bool isEnabled() const noexcept { return enabled.load(); }

    /** Starts the fade-out without switching the reverb off (the effects master switch). */
    void startFadeOut() noexcept;

    void setSend (float dB) noexcept;
    void setVolume (float dB) noexcept;
    void updateOutputGain() noexcept;

    /** The impulse response: 0 room, 1 small hall, 2 hall, 3 large hall, 4 the user file.
        Values outside 0..4 are clamped. */
    void setIRType (int type) noexcept;
    void setSize (int percent) noexcept;
    void setPreDelay (int milliseconds) noexcept;
    void setBassGain (float dB) noexcept;
    void setTrebleGain (float dB) noexcept;
    void setBassOn (bool on) noexcept;
    void setTrebleOn (bool on) noexcept;

    /** While locked, setSend is ignored (the editor's send-lock button). */
    void setSendLocked (bool locked) noexcept { sendLocked = locked; }
    bool isSendLocked() const noexcept        { return sendLocked.load(); }

    void setMetersEnabled (bool on) noexcept  { metersEnabled = on; }
    bool areMetersEnabled() const noexcept    { return metersEnabled.load(); }

    /** While not ready, setting changes only store their values (state and preset loading);
        the loader sets it again and calls refreshActiveImpulse once. */
    void setReady (bool isReady) noexcept     { ready = isReady; }
    bool isReady() const noexcept             { return ready.load(); }

    /** Renders and loads the active response for the current settings (in the background). */
    void refreshActiveImpulse() noexcept;

    //==============================================================================
    /** Stores the user file's path and loads it into the user slot (message thread).
        False when the path names no regular, readable WAV within the length limit; the user
        slot then keeps whatever it held. */
    bool setThirdPartyPath (const juce::String& path);

    /** Loads the stored user path into the user slot unless it is already loaded there. */
    bool loadThirdPartyImpulse();

    const juce::String& getThirdPartyPath() const noexcept { return thirdPartyPath; }

    /** The file loaded in the user slot, empty when none (message thread). */
    juce::String getLoadedThirdPartyPath() const;

    /** Why the last user file was refused, empty after a success (message thread). */
    const juce::String& getLastLoadError() const noexcept { return lastLoadError; }

    int getNumSlots() const noexcept { return numSlots.load(); }

    //==============================================================================
    VTWaveHistory& getInputLeftHistory() noexcept   { return inputLeftHistory; }
    VTWaveHistory& getInputRightHistory() noexcept  { return inputRightHistory; }
    VTWaveHistory& getOutputLeftHistory() noexcept  { return outputLeftHistory; }
    VTWaveHistory& getOutputRightHistory() noexcept { return outputRightHistory; }

    /** Empties the four histories by reading them out (the reader's side: the audio thread
        may go on pushing). The editor's thread, the one that reads them. */
    void resetMeters() noexcept;

    /** Copies impulse slot `type` as the reverb renders it for the present settings (size
        and shelves applied, without the pre-delay) into `destination`, with the slot's own
        sample rate in `rate`. A built-in slot not used yet is decoded and rendered now. False,
        with `destination` emptied, for a slot that does not exist or holds nothing (the user
        slot before a file is loaded). The copy is the caller's: the reverb never touches it
        again. Message thread; never the audio thread (it allocates and takes the render
        lock, which a render holds for a few milliseconds). */
    bool copyImpulse (int type, juce::AudioBuffer<float>& destination, double& rate);

    //==============================================================================
    int getIRType() const noexcept          { return irType.load(); }
    int getSize() const noexcept            { return size.load(); }
    int getPreDelayMs() const noexcept      { return preDelayMs.load(); }
    /** The pre-delay in samples at the processing rate. */
    int getPreDelaySamples() const noexcept { return preDelaySamples.load(); }
    float getBassGainDb() const noexcept    { return bassGainDb.load(); }
    float getTrebleGainDb() const noexcept  { return trebleGainDb.load(); }
    bool isBassOn() const noexcept          { return bassOn.load(); }
    bool isTrebleOn() const noexcept        { return trebleOn.load(); }
    float getSendDb() const noexcept        { return sendDb.load(); }
    float getVolumeDb() const noexcept      { return volumeDb.load(); }
    /** The linear gain applied to the input (send, volume and normalisation). */
    float getOutputGain() const noexcept    { return outputGain.load(); }
    float getSampleRate() const noexcept    { return (float) sampleRate; }
    unsigned int getBlockSize() const noexcept { return blockSize; }

    /** The gain that levels response `type` against the others. */
    static float getImpulseNormalisation (int type) noexcept;

    /** The editor's name of an impulse type ("Room" .. "3rd Party"). */
    static const char* getImpulseName (int type) noexcept;

    /** Waits until every setting change so far is rendered and handed to the audio side
        (taken by it when `taken` is set). For tests and batch tools, never the audio thread. */
    bool waitForRendering (int timeoutMs, bool taken = false) const;

    /** Frames of the response in the convolution (audio thread, or while not processing). */
    int getLoadedImpulseLength() const noexcept { return convolution.getCurrentImpulseLength(); }

private:
    class RenderThread;

    struct Settings
    {
        int irType = 2, size = 100, preDelayMs = 0;
        bool bassOn = false, trebleOn = false;
        float bassDb = 0.0f, trebleDb = 0.0f;
    };

    Settings snapshot() const noexcept;
    void requestRender() noexcept;
    void renderPending();
    /** Renders the active slot for the settings; returns the copy to load (empty when the
        slot does not exist) and its rate. Call with renderLock held. */
    juce::AudioBuffer<float> renderActive (const Settings& wanted, double& rate);
    /** The engine for a rendered response at the prepared rate and partition size; with an
        empty response, the last one built again (the user slot without a file keeps it).
        Null when there was never one. Call with renderLock held. */
    std::unique_ptr<PartitionedConvolution> buildEngine (juce::AudioBuffer<float>&& response, double rate);
    /** Frees the engines the audio thread has finished with (rendering thread). */
    void freeRetiredEngines() noexcept;
    /** Brings the slot of `wanted.irType` to the settings (decoding a built-in slot on first
        use); null when the slot does not exist or holds nothing. Call with renderLock held. */
    ReverbImpulseChain* renderSlot (const Settings& wanted);
    void postToAudioThread (std::unique_ptr<PartitionedConvolution> engine);
    void takeFromMailbox() noexcept;
    void applyRequests() noexcept;
    void prepareConvolution();
    /** The convolution over a block of any length, in slices of at most the partition size. */
    void convolve (const juce::dsp::AudioBlock<const float>& in, juce::dsp::AudioBlock<float>& out) noexcept;
    /** Whether responses are built now: always when loaded at once, else once in use. */
    bool buildsResponses() const noexcept;
    /** Audio thread, on a block that runs the reverb: puts it in use. */
    void markUsed() noexcept;
    void meter (const float* inL, const float* inR, const float* outL, const float* outR, int n) noexcept;
    static int preDelayInSamples (int milliseconds, double rate) noexcept;

    VTWaveHistory inputLeftHistory, inputRightHistory, outputLeftHistory, outputRightHistory;
    // Non-uniform partitions: the first part of the response with block-sized partitions
    // (no latency), the long rest with larger ones. For the long halls this costs about 40 %
    // less on average than uniform partitions, and no single block costs more.
    static constexpr int convolutionHeadSize = 2048;
    CrossfadingConvolution convolution;

    double sampleRate = 0.0;
    unsigned int blockSize = defaultBlockSize;
    unsigned int wantedPartitionSize = defaultBlockSize;   // from setPartitionSize
    unsigned int partitionSize = defaultBlockSize;         // the convolution's, since prepare
    int channels = 2;

    std::atomic<float> outputGain { 1.0f };
    juce::String thirdPartyPath;
    juce::String lastLoadError;

    std::vector<std::unique_ptr<ReverbImpulseChain>> slots; // guarded by renderLock
    std::atomic<int> numSlots { 0 };
    ReverbShelf bassShelf, trebleShelf;                     // guarded by renderLock

    std::atomic<int> preDelaySamples { 0 };
    std::atomic<bool> ready { false };
    std::atomic<bool> sendLocked { false };
    juce::AudioBuffer<float> scratch;
    std::atomic<bool> metersEnabled { false };
    VTFadeOut fadeOut { 0.1f };

    std::atomic<int> irType { 2 };
    std::atomic<int> size { 100 };
    std::atomic<int> preDelayMs { 0 };
    std::atomic<float> bassGainDb { 0.0f }, trebleGainDb { 0.0f };
    std::atomic<float> sendDb { -6.0f }, volumeDb { 0.0f };
    std::atomic<bool> bassOn { false }, trebleOn { false };
    std::atomic<bool> enabled { false };
    const int headroom = defaultHeadroom;
    const Loading loading;
    std::atomic<bool> used { false };   // built when used: in use from now on

    // Requests from the setters to the audio thread.
    enum FadeRequest { noFadeRequest = 0, startFadeRequest = 1, cancelFadeRequest = 2 };
    std::atomic<int> fadeRequest { noFadeRequest };
    std::atomic<bool> resetRequest { false };

    // Rendering: the setters bump `requested`; the rendering thread renders the newest
    // settings and sets `rendered`. `renderLock` serialises every touch of the slots.
    std::atomic<unsigned int> requested { 0 }, rendered { 0 };
    std::atomic<bool> stopping { false };   // the destructor ends the render loop
    mutable std::mutex renderLock;
    // What the engines are built for (guarded by renderLock; set by prepare).
    double engineRate = 44100.0;
    int engineCallFrames = defaultBlockSize;
    // The last response handed over and its rate, built again at a new rate when the active
    // slot holds nothing (guarded by renderLock).
    juce::AudioBuffer<float> lastResponse;
    double lastResponseRate = 44100.0;
    std::unique_ptr<RenderThread> renderThread;

    // Mailbox of one finished response, from the rendering thread to the audio thread.
    enum MailboxState { mailboxEmpty = 0, mailboxFull = 1, mailboxWriting = 2, mailboxReading = 3 };
    std::atomic<int> mailboxState { mailboxEmpty };
    std::unique_ptr<PartitionedConvolution> mailboxEngine;
    std::atomic<unsigned int> mailboxSerial { 0 }, takenSerial { 0 }, postedSerial { 0 };

    // Metering (audio thread).
    int samplesPerPoint = 2205;
    int samplesSinceLastPoint = 0;
};
