#pragma once

#include "fx/BiquadFilter.h"
#include "fx/CircularBuffer.h"
#include "fx/MITFilter.h"
#include "fx/VTCompV1.h"
#include "fx/VTDelayV1.h"
#include "fx/VTEQV1.h"
#include "fx/VTReverbV1.h"
#include "parameters/ParameterIds.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <utility>
#include <vector>

class VTFxParameterAccess;

/** The instrument's effects chain: compressor, then equaliser, then an echo and a
    convolution reverb fed as sends from the equalised signal and added back to it. The
    echo also feeds the reverb through its reverb send.

    It owns the four effects, the scratch buffers of the sends, and the stereo-imaging parts
    the output stage runs in its microphone and doubling modes (a side delay, a doubling
    delay, a 100 Hz high-pass and a high shelf). It applies every effects parameter
    (rows 46..200) through `applyParameter`, and writes and reads the effects preset files.

    Threads:
    - Audio thread: `processBlock`, `processSliced`, `isActive` and the stereo-imaging
      calls (`highPass`, `firstBiquad`, `sideDelay`, `doublingDelay`). No allocation, no
      I/O, no lock held by another thread for longer than a few microseconds.
    - `applyParameter`, `setBypassed`, `setHostTempo`: whichever thread changes the
      parameter, the host's audio thread included (automation). They never allocate, render
      an impulse response or wait: each effect stores the value and, where work is heavy,
      a background thread of that effect does it (the compressor's gain table, the reverb's
      impulse response).
    - Message thread: construction, `prepare` (never while a block runs: the host's prepare
      contract), the preset files, `beginStateRestore` / `endStateRestore`,
      `syncFromParameters`, the editor page fields.

    Master switch: parameter 46 "FX-Bypassed" (1 = effects in). Off starts the equaliser's
    bypass crossfade and the reverb's 0.1 s fade-out, and the whole chain's output
    crossfades to its input over the same 0.1 s, so the compressor's gain and the echo are
    not cut off with a click either; `isActive` stays true until that crossfade has ended,
    and the output stage stops calling the module after that. On engages the equaliser
    with its fade-in, clears the reverb's old tail and crossfades from the input to the
    chain's output over 0.1 s.

    Wiring: the processor builds a `VTFxParameterBinding` over its parameter list, then the
    module with it, and registers the module with the engine; its parameter-change handler
    calls `applyParameter` for rows 46..200 after storing the value; the state restore
    brackets its parameters with `beginStateRestore` / `endStateRestore`; `prepare` follows
    the engine rate; `setHostTempo` gets every host tempo or metre change (the echo follows
    it only while tempo sync is on, but keeps it for when sync is switched on).
*/
class VTFxModuleV1
{
public:
    static constexpr int maxBlockSize = 512;
    static constexpr double masterFadeSeconds = 0.1;
    static constexpr int firstParameter = params::firstEffectRow;
    static constexpr int lastParameter = params::lastEffectRow;

    /** The preset kinds of the effects preset files. */
    enum PresetKind : int { compressorPreset = 1, delayPreset = 2, eqPreset = 3, reverbPreset = 4, allEffectsPreset = 5 };

    /** Builds the chain at 44100 Hz, ready for its first block; each effect starts at its
        own construction values. `parameters` (may be null) is used by the preset files and
        `syncFromParameters`; the parameter values themselves arrive through
        `applyParameter` (the list's `applyAllParameters` right after construction). */
    explicit VTFxModuleV1 (VTFxParameterAccess* parameters = nullptr);
    virtual ~VTFxModuleV1();

    VTFxModuleV1 (const VTFxModuleV1&) = delete;
    VTFxModuleV1& operator= (const VTFxModuleV1&) = delete;

    /** Sample-rate set-up of the whole chain and the stereo-imaging parts (message thread,
        not while a block runs). Renders the reverb's active response on this thread when
        the reverb and the effects are on (not with `buildReverbIfOn` false: a set-up before
        the settings are known, which would build a response the settings may switch off). */
    void prepare (double sampleRate, bool buildReverbIfOn = true);

    /** The largest block the chain is handed per call while the host keeps its buffer size
        (frames at the chain's rate; 0 or less: `maxBlockSize`). The reverb sizes its
        zero-latency partitions to it from the next `prepare`, so that a host running small
        buffers does not pay a large partition's transforms on every block. Message thread. */
    void setExpectedBlockSize (int frames) noexcept { reverb.setPartitionSize (frames); }

    /** Does nothing: every member is ready after construction and `prepare`. */
    virtual void reset() {}

    //==============================================================================
    // Audio thread

    /** One block of at most `maxBlockSize` frames (more are cut off: use processSliced), one
        or two channels processed in place (further channels are left as they are). */
    void processBlock (float* const* channels, int numChannels, int numFrames) noexcept;
    void processBlock (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Any length: consecutive slices of `maxBlockSize` frames, the last one shorter. */
    void processSliced (float* const* channels, int numChannels, int numFrames) noexcept;
    void processSliced (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** True while the chain must be called: effects on, or the master switch's crossfade
        to the dry signal still running. */
    bool isActive() const noexcept;

    int getBlockSize() const noexcept { return maxBlockSize; }

    /** How long the chain may go on sounding after its input fell silent, in frames at
        its rate: the running echo's longest delay and the loaded reverb response (the echo
        feeds the reverb, so both add up), the compressor's recovery while it is on, plus
        one block; 0 while the chain is out, -1 while a crossfade or fade runs or an editor
        reads the meters. Audio thread. */
    int getTailFrames() noexcept;

    /** Blocks the chain has processed (tests, diagnostics; any thread reads it). */
    std::uint64_t getProcessedBlocks() const noexcept { return processedBlocks.load (std::memory_order_relaxed); }

    /** Stereo-imaging parts for the output stage's microphone and doubling modes. */
    void highPass (float* samples, int numSamples) noexcept;
    void firstBiquad (float* samples, int numSamples) noexcept;
    CircularBufferMono& sideDelay() noexcept     { return stereoDelayA; }
    CircularBufferMono& doublingDelay() noexcept { return stereoDelayB; }

    //==============================================================================
    // Parameters

    /** Applies the real value of effects row `index` (46..200) as it arrived, unconverted
        and unclamped (each effect limits what it takes; the reverb's impulse type 4, the
        user file, is reached this way from preset files). Other indices are ignored; a NaN
        changes nothing. The processor's parameter-change handler calls it after storing
        the value. Any thread, allocation-free. */
    void applyParameter (int index, float value) noexcept;

    /** The master switch, as the parameter would set it; goes through the parameter list
        when the module has one, so the stored value follows. */
    void setBypassed (bool bypassed);

    /** The host's tempo and time-signature denominator; the echo follows it while
        "FX-Delay-BPMSync" is on. Any thread, allocation-free. */
    void setHostTempo (double bpm, int beatUnit) noexcept;

    /** The parameter index of an equaliser band setting (kinds as `VTEQV1::BandParameter`),
        or -1 for `none`, a band outside 0..7 or an unknown kind. */
    static int equaliserParameterIndex (bool none, int band, int kind) noexcept;

    /** The last value `applyParameter` received for a row (NaN before any). */
    float getAppliedValue (int index) const noexcept;

    bool isEffectsOn() const noexcept     { return effectsOn.load (std::memory_order_relaxed); }
    bool isCompressorOn() const noexcept  { return compressorOn.load (std::memory_order_relaxed); }
    bool isEchoOn() const noexcept        { return echoOn.load (std::memory_order_relaxed); }

    //==============================================================================
    // State and presets (message thread)

    /** Holds the equaliser's filter rebuilds and the reverb's renders while a batch of
        parameters arrives (the plug-in state restore); `endStateRestore` rebuilds the
        filters and renders the response once. */
    void beginStateRestore();
    void endStateRestore();

    /** Applies every effects row's current value from the parameter access in one batch
        (for a module built over a list that already holds its values). */
    void syncFromParameters();

    /** Writes an effects preset file of `kind` (1..5), atomically. False for another kind,
        without parameter access, or when the file cannot be written; nothing is written
        then. "Rating" keeps the value of the file being replaced. */
    bool savePresetFile (const juce::String& path, int kind, const juce::String& author, const juce::String& category);

    /** Applies an effects preset file of `kind` (1..5) through the parameter-change handler.
        False, and nothing changed, for a missing, oversized or malformed file, a root of
        another kind, an unknown kind, or without parameter access. */
    bool loadPresetFile (const juce::String& path, int kind);

    /** The XML root name of a preset kind, empty for others. */
    static juce::String presetRootName (int kind);

    /** The first and last parameter index of a preset section (kinds 1..4). */
    static std::pair<int, int> presetSectionRange (int kind) noexcept;

    /** Files larger than this are refused unread (a preset is a few kilobytes). */
    static constexpr juce::int64 maxPresetFileBytes = 1 << 20;

    //==============================================================================
    /** A tasteful starting chain for demonstrations: gentle compression, a little air and
        warmth, a subtle dotted echo and a room reverb. Pairs of (index, real value). */
    static const std::vector<std::pair<int, float>>& getDemoChainSettings();

    /** Applies `getDemoChainSettings` through the parameter access (or directly). */
    void applyDemoChain();

    //==============================================================================
    VTCompV1& getCompressor() noexcept   { return compressor; }
    VTDelayV1& getEcho() noexcept        { return echo; }
    VTReverbV1& getReverb() noexcept     { return reverb; }
    VTEQV1& getEqualiser() noexcept      { return equaliser; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The effect editor the effects rack shows (0..3) and the one it has been asked to
        show; kept here so that a rebuilt editor opens on the page shown last. Written by
        the rack on the message thread; the rack's OpenGL render thread reads the shown
        page every frame (relaxed: a frame during a switch may still draw the old page). */
    std::atomic<int> shownEditor { 1 };
    std::atomic<int> requestedEditor { 1 };

private:
    struct PresetSection;

    std::atomic<std::uint64_t> processedBlocks { 0 };

    void setMasterOn (bool on) noexcept;
    /** The effects proper: compressor, equaliser, the two sends and their mix. */
    void runChain (float* const* channels, int numChannels, int numFrames) noexcept;
    void setEqualiserOn (bool on) noexcept;
    void setReverbOn (bool on) noexcept;
    void holdExpensiveUpdates (bool holdEqualiser, bool holdReverb) noexcept;
    void releaseExpensiveUpdates (bool equaliserHeld, bool reverbHeld);

    /** Through the parameter-change handler, or straight here when the handler does not
        reach this module (no dispatch installed: tools and tests). */
    void routeParameter (int index, float value);

    std::unique_ptr<juce::XmlElement> createSection (int kind);
    void applySection (const juce::XmlElement& section, int kind);

    VTFxParameterAccess* parameters = nullptr;

    VTCompV1 compressor;
    VTDelayV1 echo;
    VTReverbV1 reverb { VTReverbV1::Loading::whenUsed };
    VTEQV1 equaliser;

    // Built long enough for 5 ms at 192 kHz, so no rate change grows them on the audio thread.
    CircularBufferMono stereoDelayA;
    CircularBufferMono stereoDelayB;
    HighPassFilter stereoHighPass;
    BiquadFilter stereoShelf;
    float stereoHighPassFrequency = 100.0f;
    float stereoShelfFrequency = 1800.0f;
    float stereoShelfGainDb = 3.0f;

    juce::AudioBuffer<float> echoOut, reverbSend, reverbIn, dryCopy;
    double sampleRate = 44100.0;

    // Master switch crossfade: 1 = the chain's output, 0 = its input (audio thread; the
    // atomic copy answers isActive on any thread).
    float masterMix = 1.0f;
    float masterStep = 1.0f / 4410.0f;
    std::atomic<bool> masterFadeRunning { false };

    std::atomic<bool> effectsOn { true }, compressorOn { false }, echoOn { false };
    std::atomic<bool> delaySync { true };
    std::atomic<float> delayBpm { 60.0f };
    std::atomic<double> hostBpm { 120.0 };
    std::atomic<int> hostBeatUnit { 4 };
    std::atomic<unsigned int> applyCount { 0 };
    std::array<std::atomic<float>, lastParameter - firstParameter + 1> appliedValues;
};
