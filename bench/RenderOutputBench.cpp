// The render tool's WAV file as it is written: 41 s of stereo audio at 48 kHz, handed to the
// writer a host block at a time (64 and 512 frames, as `vgk_render --block` hands it the
// module's output), encoded to 24-bit samples and written to a file in a temporary folder, as
// the tool writes it. "cpu_ns_per_frame" is the CPU time (user and system, every thread of the
// process) per frame written; "small_block_ratio" in the 64-frame run is its time over the
// 512-frame run's, measured in the same iterations.

#include "SectionTimer.h"
#include "tools/render/StreamedWavWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int seconds = 41;

/** A second of a decaying chord, which the blocks repeat (making each block's samples would
    cost more than writing them). */
juce::AudioBuffer<float> chordSecond()
{
    juce::AudioBuffer<float> audio (2, (int) rate);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double t = (double) i / rate;
        const auto s = (float) (0.4 * std::exp (-1.5 * t) * (std::sin (1382.3 * t) + 0.5 * std::sin (2073.4 * t)));
        audio.setSample (0, i, s);
        audio.setSample (1, i, -0.8f * s);
    }
    return audio;
}

/** One render's file: `frames` frames of `source` (repeated) in blocks of `block`; the CPU
    seconds it took, or -1 when the file was not written. */
double writeFile (const juce::File& target, const juce::AudioBuffer<float>& source, int block, juce::int64 frames)
{
    juce::AudioBuffer<float> audio (2, block);
    const double start = vgk::bench::processCpuSeconds();
    vgk::render::StreamedWavWriter writer (target, rate, 2, 24, frames);
    int from = 0;
    for (juce::int64 frame = 0; frame < frames && writer.isOk(); frame += block)
    {
        const int n = (int) std::min ((juce::int64) block, frames - frame);
        if (from + n > source.getNumSamples())
            from = 0;
        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, 0, source, c, from, n);
        from += n;
        writer.append (audio, n);
    }
    const bool written = writer.finish();
    const double used = vgk::bench::processCpuSeconds() - start;
    return written ? used : -1.0;
}

void BM_RenderFileWrite (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const auto frames = (juce::int64) (seconds * rate);
    const auto folder = juce::File::createTempFile ("vgk_bench_render_output");
    folder.createDirectory();
    const auto source = chordSecond();

    double cpu = 0.0, cpu512 = 0.0;
    for (auto _ : state)
    {
        const double used = writeFile (folder.getChildFile ("render.wav"), source, block, frames);
        state.PauseTiming();
        const double usedLarge = block != 512 ? writeFile (folder.getChildFile ("large.wav"), source, 512, frames) : used;
        state.ResumeTiming();
        if (used < 0.0 || usedLarge < 0.0)
        {
            state.SkipWithError ("the file could not be written");
            break;
        }
        cpu += used;
        cpu512 += usedLarge;
    }
    folder.deleteRecursively();

    const double written = (double) frames * (double) state.iterations();
    state.counters["cpu_ns_per_frame"] = written > 0.0 ? cpu * 1.0e9 / written : 0.0;
    state.counters["small_block_ratio"] = cpu512 > 0.0 ? cpu / cpu512 : 0.0;
}
} // namespace

BENCHMARK (BM_RenderFileWrite)->ArgName ("block")->Arg (64)->Arg (512)->Unit (benchmark::kMillisecond)->UseRealTime();
