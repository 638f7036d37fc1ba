// The convolution reverb: processing cost per stereo sample, against a uniformly partitioned
// FFT convolution of the same impulse, and the impulse-response rendering cost (done on the
// reverb's rendering thread, never on the audio thread).

#include "fx/ReverbImpulseChain.h"
#include "fx/VTReverbV1.h"
#include "resources/ReverbImpulseData.h"

#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace
{

void reverbProcess (benchmark::State& state)
{
    constexpr int blockSize = 512;
    VTReverbV1 reverb;
    reverb.setEnabled (true);
    reverb.setReady (false);
    reverb.setIRType ((int) state.range (0));
    reverb.prepare (44100.0f);

    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    std::uint32_t seed = 1;
    for (int i = 0; i < blockSize; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        inL[(size_t) i] = (float) seed / 4294967296.0f - 0.5f;
        inR[(size_t) i] = -inL[(size_t) i];
    }
    const float* in[] = { inL.data(), inR.data() };
    float* out[] = { outL.data(), outR.data() };
    const juce::dsp::AudioBlock<const float> inBlock (in, 2, blockSize);
    juce::dsp::AudioBlock<float> outBlock (out, 2, blockSize);

    for (auto _ : state)
    {
        reverb.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
        benchmark::DoNotOptimize (outL.data());
        benchmark::ClobberMemory();
    }

    state.SetLabel (VTReverbV1::getImpulseName ((int) state.range (0)));
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The reverb (hall, the default response) and a uniformly partitioned convolution of the very
    impulse it loads (one partition per call, as the framework's convolution partitions when
    given no head), both at 48 kHz in host-sized blocks: the first argument is the block, the
    second 0 for the reverb, 1 for the uniform convolution. Read "per_stereo_sample". */
void reverbAgainstUniformPartitions (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    const int blockSize = (int) state.range (0);
    const bool uniform = state.range (1) != 0;

    VTReverbV1 reverb;
    reverb.setEnabled (true);
    reverb.setPartitionSize (blockSize);
    reverb.prepare ((float) rate);
    reverb.waitForRendering (10000, false);

    juce::AudioBuffer<float> impulse;
    double impulseRate = 44100.0;
    if (! reverb.copyImpulse (reverb.getIRType(), impulse, impulseRate))
    {
        state.SkipWithError ("no impulse");
        return;
    }

    juce::dsp::Convolution plain;   // uniform partitions of the block size
    plain.prepare ({ rate, (juce::uint32) blockSize, 2 });
    plain.loadImpulseResponse (juce::AudioBuffer<float> (impulse), impulseRate, juce::dsp::Convolution::Stereo::yes,
                               juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::yes);

    std::vector<float> inL ((size_t) blockSize), inR ((size_t) blockSize), outL ((size_t) blockSize), outR ((size_t) blockSize);
    std::uint32_t seed = 1;
    for (int i = 0; i < blockSize; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        inL[(size_t) i] = (float) seed / 4294967296.0f - 0.5f;
        inR[(size_t) i] = -inL[(size_t) i];
    }
    const float* in[] = { inL.data(), inR.data() };
    float* out[] = { outL.data(), outR.data() };
    const juce::dsp::AudioBlock<const float> inBlock (in, 2, (size_t) blockSize);
    juce::dsp::AudioBlock<float> outBlock (out, 2, (size_t) blockSize);

    // Both convolutions take their response on a loader thread of their own: run until
    // both hold the full impulse (at most a few seconds of blocks).
    const int wantedLength = (int) std::ceil (impulse.getNumSamples() * rate / impulseRate) - 2;
    for (int i = 0; i < 20000 && (reverb.getLoadedImpulseLength() < wantedLength || plain.getCurrentIRSize() < wantedLength); ++i)
    {
        reverb.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
        plain.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
        juce::Thread::sleep (1);
    }

    for (auto _ : state)
    {
        if (uniform)
            plain.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
        else
            reverb.process (juce::dsp::ProcessContextNonReplacing<float> (inBlock, outBlock));
        benchmark::DoNotOptimize (outL.data());
        benchmark::ClobberMemory();
    }

    state.SetLabel (uniform ? "uniform" : "reverb");
    state.counters["impulse_frames"] = uniform ? plain.getCurrentIRSize() : reverb.getLoadedImpulseLength();
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void reverbRenderLargeHall (benchmark::State& state)
{
    // The worst case: the longest response, a new size and both shelves rendered again,
    // then the copy that is loaded, with the full pre-delay headroom.
    int bytes = 0;
    const void* data = vgk::getReverbImpulseResource ("LargeHall01L_wav", bytes);
    ReverbImpulseChain chain (data, (std::size_t) bytes, VTReverbV1::defaultHeadroom);
    ReverbShelf bass, treble;
    bass.filter.setup ((int) EQFilterType::LoShelf, 44100.0f, 160.0f, 0.5f, 6.0f);
    bass.gainDb = 6.0f;
    treble.filter.setup ((int) EQFilterType::HiShelf, 44100.0f, 5000.0f, 0.5f, -6.0f);
    treble.gainDb = -6.0f;
    chain.preDelay = 22050;

    int size = 120;
    for (auto _ : state)
    {
        size = size == 120 ? 130 : 120;
        chain.setSize (size);
        chain.setShelfFilters (bass, true, treble, true);
        auto copy = chain.copyForLoading();
        benchmark::DoNotOptimize (copy.getReadPointer (0));
    }
}

} // namespace

BENCHMARK (reverbProcess)->Arg (0)->Arg (2)->Arg (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbAgainstUniformPartitions)->ArgNames ({ "block", "uniform" })
    ->Args ({ 512, 0 })->Args ({ 512, 1 })->Args ({ 64, 0 })->Args ({ 64, 1 })->Unit (benchmark::kMicrosecond);
BENCHMARK (reverbRenderLargeHall)->Unit (benchmark::kMillisecond);
