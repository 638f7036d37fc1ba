// The riff editor frame's parts on long riffs: the chord lane painting a 1,280 px window of
// 10,000 chord blocks (it visits only the blocks on screen: the counter shows how many), and
// 100,000 thumbnail requests queued from two threads while the render thread drains them.

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/frame/ChordComponent.h"
#include "riffeditor/frame/RiffThumbnailScrollBar.h"
#include "riff/edits/SortedSelectedElements.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
// The lane and its viewport are declared last, so they are destroyed before the riffer, tools,
// selection and scroll bar they were built with.
struct LaneOf10000Blocks
{
    VQGRiffer riffer { RifferLinks {} };
    float ppt = 0.25f, zoom = 1.0f, minZoom = 0.1f;
    NoteEditToolManager tools { {}, {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    juce::ScrollBar horizontal { false };
    std::unique_ptr<ChordComponent> lane;
    std::unique_ptr<VTViewport> viewport;

    LaneOf10000Blocks()
    {
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (256);
        auto& riff = riffer.getRiff();
        // Rounded down, so the last block can't pass the riff's end. With 1,920 ticks a measure
        // the length is 491,520 and the step 49, about 12 px a block at 0.25 px per tick.
        const int step = (int) riffer.getLengthTicks() / 10000;
        for (int i = 0; i < 10000; ++i)
            riff.addChordBlock (riffer.createChordBlock (i % 8, i % 12, { i * step, (i + 1) * step }));
        lane = std::make_unique<ChordComponent> (riffer, ppt, zoom, minZoom, tools, selection);
        viewport = std::make_unique<VTViewport> (lane.get(), &horizontal, nullptr);
        // Must come before the range is set below: that synchronous notification is what scrolls
        // the viewport.
        horizontal.addListener (viewport.get());
        const int width = (int) std::ceil (riffer.getLengthTicks() * ppt) + 20;
        lane->setSize (width, ChordComponent::laneHeight);
        viewport->setSize (1280, ChordComponent::laneHeight);
        horizontal.setRangeLimits (0.0, width, juce::dontSendNotification);
        // Starts the window at the middle of the lane, with thousands of blocks off screen on
        // either side.
        horizontal.setCurrentRange (width / 2.0, 1280.0, juce::sendNotificationSync);
    }
    // The scroll bar outlives the viewport, so it would be left holding a dangling listener.
    ~LaneOf10000Blocks() { horizontal.removeListener (viewport.get()); }
};

void chordLanePaintOf10000Blocks (benchmark::State& state)
{
    // Declared first so that JUCE is running before any component exists and until the last is
    // gone.
    juce::ScopedJuceInitialiser_GUI gui;
    LaneOf10000Blocks bench;
    juce::Image image (juce::Image::ARGB, 1280 * 2, ChordComponent::laneHeight * 2, true);
    for (auto _ : state)
    {
        // A new context for each paint, since addTransform accumulates: a reused one would draw at
        // 2x, then 4x.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        bench.viewport->paintEntireComponent (g, false);
    }
    state.counters["blocksVisited"] = bench.lane->getBlocksVisitedInLastPaint();
}
BENCHMARK (chordLanePaintOf10000Blocks)->Unit (benchmark::kMicrosecond);

void thumbnailRequestsFromTwoThreads (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    VQGRiffer riffer { RifferLinks {} };
    riffer.stopGeneratorThread();
    riffer.setNumMeasures (256);
    bool playing = false;
    RiffThumbnailScrollBar bar (riffer, &playing, nullptr, nullptr, nullptr, nullptr);
    bar.syncThumbnailCount();
    for (auto _ : state)
    {
        auto producer = [&bar] (int offset)
        {
            for (int i = 0; i < 50000; ++i)
                bar.requestBlock ((i * 7 + offset) % 256);
        };
        std::thread a (producer, 0), b (producer, 3);
        // Both threads must be joined before they go out of scope, or std::terminate is called.
        // The pass doesn't wait for the queue to empty; the counter shows what is left at that
        // moment.
        a.join();
        b.join();
        state.counters["queued"] = bar.getRenderThread().getNumQueued();
    }
    // Two producers of 50,000 requests each, so the reported rate is requests per second.
    state.SetItemsProcessed (state.iterations() * 100000);
}
BENCHMARK (thumbnailRequestsFromTwoThreads)->Unit (benchmark::kMillisecond);
} // namespace
