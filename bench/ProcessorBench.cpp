// The whole instrument at work: the demo performance rendered through the processor, as a
// host would call it, reported as a real-time factor (seconds of audio rendered per second of
// wall-clock time on the one rendering thread; a plain number).

#include "SectionTimer.h"
#include "BenchDocuments.h"
#include "tools/demosupport/DemoPerformance.h"
#include "processor/Vgk2AudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
/** A private Documents folder with the demo library and its settings. */
void benchDocuments()
{
    vgk::bench::useDemoDocuments (vgk::bench::demoLibrary ("processor"));
}

/** The performance cut into host blocks (made before timing). */
std::vector<juce::MidiBuffer> blocksOfPerformance (double rate, int block, double tailSeconds)
{
    auto file = vgk::demo::createDemoPerformance();
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence events;
    for (int t = 0; t < file.getNumTracks(); ++t)
        events.addSequence (*file.getTrack (t), 0.0);
    events.sort();

    const auto frames = (juce::int64) ((events.getEndTime() + tailSeconds) * rate);
    std::vector<juce::MidiBuffer> blocks ((size_t) (frames / block + 1));
    for (const auto* e : events)
    {
        if (e->message.isMetaEvent())
            continue;
        const auto frame = (juce::int64) (e->message.getTimeStamp() * rate);
        blocks[(size_t) (frame / block)].addEvent (e->message, (int) (frame % block));
    }
    return blocks;
}

void BM_DemoPerformance (benchmark::State& state)
{
    benchDocuments();
    const int block = (int) state.range (0);
    constexpr double rate = 48000.0;

    Vgk2AudioProcessor processor;
    processor.waitForLoader();
    processor.prepareToPlay (rate, block);
    if (processor.getLoadStatusText() != "Success")
    {
        state.SkipWithError ("the demo library did not load");
        return;
    }

    const auto blocks = blocksOfPerformance (rate, block, 2.0);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    double audioSeconds = 0.0;
    vgk::bench::SectionTimer clock (vgk::bench::SectionTimer::Base::wallClock);

    clock.start();
    for (auto _ : state)
    {
        for (const auto& events : blocks)
        {
            midi = events;   // copy into reserved storage, as a host hands its buffer over
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
        audioSeconds += (double) blocks.size() * block / rate;
    }
    clock.stop();

    state.counters["realtime_factor"] = vgk::bench::ratio (audioSeconds, clock.seconds());
    state.counters["audio_seconds"] = (double) blocks.size() * block / rate;
}
} // namespace

BENCHMARK (BM_DemoPerformance)->Arg (512)->Arg (64)->Unit (benchmark::kMillisecond)->UseRealTime();
