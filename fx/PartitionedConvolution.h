#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** A zero-latency FFT convolution of one or two channels with a fixed impulse response.

    The response is split into stretches convolved by overlap-save in uniform partitions:
    the first stretch in partitions of the call size (rounded up to a power of two, at least
    16), convolved at once so nothing is delayed; the later ones in partitions of `headSize`
    divided by 8, 64, ... (those above the call size), then `headSize` itself for the long
    rest. Each later stretch begins exactly one of its own partitions into the response, so
    its result, ready when its partition of input is complete, is due just then. With
    64-frame calls and the default head: 64 frames up to 256, 256 up to 2048, 2048 beyond;
    with 512-frame calls: 512 up to 2048, 2048 beyond. A call of any length up to the call
    size is exact. A frame costs about 1.3 times as much at 64-frame calls as at 512 (the
    extra stretch's transforms), where uniform partitions of the call size cost several times.

    Every call does a share of the older partitions' products in proportion to its frames,
    so the call that completes a large partition pays only its two transforms and one
    product on top: with 64-frame calls and a two-second response the dearest call costs
    about 7 average calls (the 2048-frame partition's transforms), with 512-frame calls
    about 1.7 (`BM_ConvolutionWorstCall`).

    The response is resampled to the processing rate when its own rate differs, and
    normalised so that its louder channel has an energy of 1/64 (an amplitude of 0.125 for a
    single click), as the reverb has always levelled its responses.

    Threads: construction (which allocates, resamples and transforms the whole response) and
    destruction on any thread but the audio thread. `process` and `reset` on the audio thread:
    they never allocate, lock or wait. One object is used by one audio thread at a time.
*/
class PartitionedConvolution
{
public:
    /** Builds the engine for calls of at most `maxCallFrames` frames at `processRate`. */
    PartitionedConvolution (const juce::AudioBuffer<float>& impulse, double impulseRate,
                            double processRate, int maxCallFrames, int headSize = 2048);
    ~PartitionedConvolution();

    PartitionedConvolution (const PartitionedConvolution&) = delete;
    PartitionedConvolution& operator= (const PartitionedConvolution&) = delete;

    /** Convolves `numFrames` (at most the call size) of `numChannels` (1 or 2) channels; one
        channel uses the left response. Input and output may not overlap. */
    void process (const float* const* input, float* const* output, int numChannels, int numFrames) noexcept;

    /** Forgets all input so far: no tail remains. */
    void reset() noexcept;

    /** Frames of the response at the processing rate. */
    int getImpulseLength() const noexcept     { return impulseLength; }
    double getProcessRate() const noexcept    { return processRate; }
    int getMaxCallFrames() const noexcept     { return maxCallFrames; }

    /** The response as the engine convolves it (resampled, normalised): for tests. */
    static juce::AudioBuffer<float> prepareImpulse (const juce::AudioBuffer<float>& impulse, double impulseRate, double processRate);

private:
    class Fft;
    class Stage;

    static constexpr int growth = 8;   // between one stage's partitions and the next's

    const double processRate;
    const int maxCallFrames;
    int impulseLength = 0;
    std::vector<std::unique_ptr<Fft>> ffts;                          // one per partition size
    std::array<std::vector<std::unique_ptr<Stage>>, 2> stages;       // per channel, head first
};

/** The convolution the reverb runs: the current engine, and a 50 ms linear crossfade from
    the previous one when a new engine is installed while sound runs.

    Threads:
    - `prepare` and `installNow` on the message thread while no audio is processed.
    - `process`, `reset`, `offer` and `takeRetired`'s producer side on the audio thread:
      no allocation, lock or wait. A new engine comes in through `offer` (a pointer handed
      over, refused while a crossfade still runs); an engine that has faded out goes to a
      small retirement rack that another thread empties with `takeRetired` and frees.
    - `takeRetired` on one worker thread (the one that builds the engines).
*/
class CrossfadingConvolution
{
public:
    using Engine = PartitionedConvolution;

    CrossfadingConvolution();
    ~CrossfadingConvolution();

    /** Sizes the crossfade for `rate` and calls of `maxCallFrames`. Keeps the engines. */
    void prepare (double rate, int maxCallFrames);

    /** Replaces the engines at once, without a crossfade (not while processing). */
    void installNow (std::unique_ptr<Engine> engine);

    /** Audio thread: takes `engine` and starts the crossfade to it, unless a crossfade still
        runs or the last one's engine waits for retirement (then false, `engine` untouched). */
    bool offer (std::unique_ptr<Engine>& engine) noexcept;

    /** Audio thread. Without an engine the output is silent. */
    void process (const float* const* input, float* const* output, int numChannels, int numFrames) noexcept;

    /** Audio thread: no tail remains, a running crossfade ends. */
    void reset() noexcept;

    /** The worker: the next engine the audio thread has finished with, or null. */
    std::unique_ptr<Engine> takeRetired() noexcept;
    bool hasRetired() const noexcept;

    int getCurrentImpulseLength() const noexcept { return current != nullptr ? current->getImpulseLength() : 0; }
    bool isCrossfading() const noexcept          { return fadeRemaining > 0; }

private:
    void retirePrevious() noexcept;

    static constexpr int rackSize = 4;
    std::unique_ptr<Engine> current, previous;
    Engine* waitingForRack = nullptr;                       // owned; the rack was full
    std::array<std::atomic<Engine*>, rackSize> rack {};      // owned; emptied by takeRetired
    juce::AudioBuffer<float> previousOutput;
    int fadeLength = 2205, fadeRemaining = 0;
};
