#pragma once

#include "fx/BiquadFilter.h"
#include "fx/EQFilterPool.h"
#include "fx/EQTransitions.h"
#include "fx/MITFilter.h"
#include "fx/SwitchableFilters.h"
#include "fx/VTEQHistory.h"
#include "fx/VTFade.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

/** The eight-band equaliser of the effects chain.

    Every band is one RBJFilter chosen by its EQFilterType (cookbook biquads for the shelves
    and the peak, Butterworth-family filters of order 1..6 for the cuts and the band-pass);
    the bands that are both activated and enabled form the chain, run in band order, followed
    by the make-up gain. No change is heard as a click: replacing a band's filter, soloing,
    rebuilding all bands, switching the equaliser in or out and taking a band out or in all
    run the old and the new signal path side by side and crossfade between them (0.1 s,
    equal-gain; a replaced path keeps running alone for 2205 samples first, while the new
    one settles). The make-up gain is part of the filtered path: engage and bypass fade it
    in and out with the filters, and a switched-out equaliser passes its input bit-exact.
    What is not heard changes at once, without a transition: a band outside the chain, the
    bands while another one is soloed, and everything while the equaliser is switched out.
    A new transition replaces a running one at once.

    Threads:
      - processBlock / processStereo / processMono: the audio thread. They hold the spin lock
        for the whole block and never allocate, free or wait on anything but that lock.
      - setBandParameter, setMakeupGain, setEnabled, engage, bypass, setSoloBand,
        rebuildFilters: whichever thread changes the parameter, including the host's audio
        thread for automation. They take the same lock for a few microseconds, and they do not
        allocate either: filters come from pools built in the constructor, transitions and
        chain lists are reused members.
      - setSampleRate: preparation, while the audio thread is not processing (allocates).
      - The queries take the lock briefly; the response queries allocate (for the editor).
    Values from presets and automation are not trusted: a non-finite value is ignored, type,
    order, Q, gain and frequencies are limited to their parameter ranges.
*/
class VTEQV1 : public VTEQHistory,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int numBands = 8;

    enum TransitionState : int
    {
        Steady = 0,
        BandSwap = 1,
        SoloIn = 2,
        SoloOut = 3,
        SoloSwap = 4,
        ChainSwap = 5,
        BandFadeOut = 6,
        EngageIn = 7
    };

    /** The kinds of setBandParameter. */
    enum BandParameter : int
    {
        kindType = 0,
        kindQ = 1,
        kindGain = 2,
        kindOrder = 3,
        kindFrequency = 4,
        kindActivated = 5,
        kindEnabled = 6,
        kindUpperFrequency = 7
    };

    static constexpr float minFrequency = 20.0f, maxFrequency = 20000.0f;
    static constexpr float minQ = 0.1f, maxQ = 40.0f;
    static constexpr float maxGainDb = 18.0f;
    static constexpr float maxMakeupDb = 18.0f;
    static constexpr float bandPassMinRatio = 1.2f;

    VTEQV1();
    ~VTEQV1() override;

    /** Rebuilds every band for a new rate (a different one only; a non-finite rate or one
        outside 1 kHz..1 MHz is ignored) and sends a change message. */
    void setSampleRate (float fs);

    /** Equalises channels 0 and 1 (or channel 0 of a one-channel buffer) from startSample
        on, feeding the analysis before and after while analysisEnabled is set. */
    void processBlock (float* const* channels, int numChannels, int startSample, int numSamples) noexcept;
    void processStereo (float* left, float* right, int numSamples) noexcept;
    void processMono (float* samples, int numSamples) noexcept;

    /** One band setting (kinds above); a band outside 0..7 or a non-finite value is ignored. */
    void setBandParameter (int band, int kind, float value);

    /** Output gain in dB (at most +18); -100 dB or below silences. Applies from the next block. */
    void setMakeupGain (float gainDb);

    /** The equaliser's on switch: engage or bypass when it changes. */
    void setEnabled (bool on);

    /** Switches the filters in (a crossfade from the dry signal) or out (a crossfade to it,
        after which the output is the input until the next engage). The effects module calls
        them directly for its global bypass. Bypassing while bypassed does nothing (the
        equaliser's switch and the global bypass both call it); engage always fades in from
        the dry signal. */
    void engage();
    void bypass();

    /** Listens to one band's region through a steep filter (band 0..7), or releases the solo
        (-1). Other values are ignored. */
    void setSoloBand (int band);

    /** New filters for all eight bands from their settings, with a crossfade. */
    void rebuildFilters();

    /** While false, setBandParameter only stores settings (preset and state loading); the
        loader sets it back and calls rebuildFilters. */
    void setLiveBandUpdates (bool live) noexcept { liveBandUpdates = live; }
    bool getLiveBandUpdates() const noexcept { return liveBandUpdates; }

    //==============================================================================
    struct BandSettings
    {
        float frequency = 20.0f;
        float frequencyEx = 20000.0f;   ///< upper edge of a band-pass band
        float gain = 0.0f;
        int order = 2;
        float q = 1.0f;
        int type = (int) EQFilterType::Peak;
        bool enabled = false;
        bool activated = false;
    };

    BandSettings getBandSettings (int band) const;

    /** The region a band acts on, (low Hz, high Hz). */
    std::pair<float, float> getBandRange (int band) const;

    int countActivatedBands() const;
    int firstInactiveBand() const;
    bool isBandPass (int band) const;
    bool isCutType (int band) const;

    int getSoloBand() const;
    float getSampleRate() const noexcept { return sampleRate.load(); }
    float getMakeupGain() const noexcept { return makeupGain.load(); }
    bool isEnabled() const noexcept { return enabled.load(); }
    bool isEngaged() const noexcept { return engaged.load(); }
    bool isFadingOut() const noexcept { return fadingOut.load(); }
    int getTransitionState() const noexcept { return transitionState.load(); }

    /** The band indices of the chain, in order. */
    std::vector<int> getChainBands() const;

    //==============================================================================
    // Drawing support for the editor (message thread; these allocate).

    /** n angular frequencies (radians per sample) log-spaced from 20 Hz to 20 kHz. */
    void makeLogFrequencyGrid (int n, std::vector<float>& out) const;
    static float getGridStep (int n);
    float toAngularFrequency (float frequencyHz) const noexcept;

    /** The band's magnitude in dB at 10^exponent Hz (dB for every band type). */
    float getBandMagnitudeAt (int band, float exponent) const;

    /** The band's magnitude in dB at each angular frequency. */
    void getBandResponse (int band, const std::vector<float>& angularFrequencies, std::vector<float>& magnitudesDb) const;

    /** Set by the editor while it is shown; no analysis data is produced while false. */
    std::atomic<bool> analysisEnabled { false };

    /** How often a filter pool ran dry (0 in a sound build; for tests). */
    int getPoolMisses() const;

private:
    enum class FilterKind { Biquad, LowPass, HighPass, BandPass };

    struct BandPools
    {
        vgk::EQFilterPool<BiquadFilter> biquads;
        vgk::EQFilterPool<LowPassFilter> lowPasses;
        vgk::EQFilterPool<HighPassFilter> highPasses;
        vgk::EQFilterPool<BandPassFilter> bandPasses;
    };

    static FilterKind kindOfBandType (int type) noexcept;
    static FilterKind kindOfSoloType (int type) noexcept;

    // Everything below runs with `lock` held.
    vgk::EQFilterHandle createBandFilter (int band);
    vgk::EQFilterHandle createSoloFilter (int band);
    void replaceBandFilter (int band);
    void replaceSoloFilter (int band);
    void updateSoloFilter (int band);
    void retuneBand (int band);
    void rebuildChain() noexcept;
    void fadeOutBand (int band);
    void fadeInBand (int band);
    void takeBandOut (int band);
    void rebuildFiltersLocked();
    void setSoloBandLocked (int band);
    void setBandTypeLocked (int band, float value, bool live);
    void setBandQLocked (int band, float value, bool live);
    void setBandGainLocked (int band, float value, bool live);
    void setBandOrderLocked (int band, float value, bool live);
    void setBandFrequencyLocked (int band, float value, bool live);
    void setBandActivatedLocked (int band, float value, bool live);
    void setBandEnabledLocked (int band, float value, bool live);
    void setBandUpperFrequencyLocked (int band, float value, bool live);
    void engageLocked();
    void bypassLocked();
    void dropTransitions() noexcept;
    void beginState (TransitionState state) noexcept { transitionState.store ((int) state); }
    bool isInChain (int band) const noexcept;
    std::pair<float, float> bandRangeLocked (int band) const noexcept;
    float bandMagnitudeDbLocked (int band, float angularFrequency) const;

    void processChunk (float* const* channels, int numChannels, int numSamples, float makeup) noexcept;
    void finishTransition() noexcept;
    static void applyMakeup (float* const* channels, int numChannels, int numSamples, float g) noexcept;
    void processLocked (float* const* channels, int numChannels, int numSamples) noexcept;

    mutable juce::SpinLock lock;

    std::array<vgk::EQFilterHandle, numBands> bandFilters;
    std::array<FilterKind, numBands> bandKinds {};
    vgk::EQFilterList chain, previousChain, emptyChain;
    std::vector<int> chainBands;

    int soloBand = -1;
    vgk::EQFilterHandle soloFilter;
    FilterKind soloKind = FilterKind::BandPass;

    // The series wrappers a transition can run, built once over lists that never move.
    std::shared_ptr<SwitchableFilters> chainWrapper, previousWrapper, emptyWrapper;
    vgk::EQFilterHandle swapOutgoing;
    bool bypassFade = false;   // the swap transition is a bypass (the make-up gain fades out with it)

    std::atomic<float> sampleRate { 0.0f };
    std::atomic<float> makeupGain { 1.0f };
    std::atomic<int> transitionState { Steady };
    std::atomic<bool> enabled { false }, engaged { false }, fadingOut { false }, liveBandUpdates { false };

    VTCrossFade crossFade;
    vgk::EngageTransition engageTransition;
    vgk::SwapTransition swapTransition;
    vgk::BandFadeOutTransition bandFadeOut;

    std::array<BandSettings, numBands> bands;

    std::array<BandPools, numBands> bandPools;
    vgk::EQFilterPool<LowPassFilter> soloLowPasses;
    vgk::EQFilterPool<HighPassFilter> soloHighPasses;
    vgk::EQFilterPool<BandPassFilter> soloBandPasses;

    JUCE_DECLARE_NON_COPYABLE (VTEQV1)
};
