// Tesselon's browser: rebuilding the view after a scan of 200 modules (target under 50 ms),
// as thumbnails (the view shown at start) and as a list, and with the paint that follows.

#include "bench/GuiBench.h"

#include "host/VTPluginSelector.h"

#include <benchmark/benchmark.h>

namespace
{

/** 200 modules in 8 categories, every thumbnail with the same picture (as modules of one
    product share a picture). */
struct ScanOf200
{
    juce::MemoryBlock picture;
    std::vector<tesselon::BrowserGroup> groups;

    ScanOf200()
    {
        juce::Image image (juce::Image::ARGB, 258, 516, true);
        image.clear (image.getBounds(), juce::Colour (0xff2c2d31));
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        picture = out.getMemoryBlock();
        for (int g = 0; g < 8; ++g)
        {
            tesselon::BrowserGroup group { g, "Category " + juce::String (g), {} };
            for (int i = 0; i < 25; ++i)
            {
                const auto name = "Module " + juce::String (g * 25 + i);
                group.items.push_back ({ name, name, "/modules/" + name + ".so", picture.getData(), (int) picture.getSize() });
            }
            groups.push_back (std::move (group));
        }
    }
};

void browserRebuild (benchmark::State& state, bool thumbnails, bool paint)
{
    vgk::bench::ensureGuiRunning();
    ScanOf200 scan;
    tesselon::VTPluginSelector selector ({ [&scan] { return scan.groups; }, [] { return juce::String ("/modules/Module 7.so"); }, {} });
    selector.setSize (296, 678);
    if (! thumbnails)
        selector.buttonClicked (&selector.getListButton());
    for (auto _ : state)
    {
        selector.rebuild();
        benchmark::DoNotOptimize (selector.getView());
        if (paint)
            benchmark::DoNotOptimize (vgk::bench::paintComponent (selector, 1.0f));
    }
    state.counters["modules"] = 200;
}

} // namespace

BENCHMARK_CAPTURE (browserRebuild, thumbnails200, true, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (browserRebuild, list200, false, false)->Unit (benchmark::kMillisecond);
// The rebuild and the first paint of the browser that follows it.
BENCHMARK_CAPTURE (browserRebuild, thumbnails200Painted, true, true)->Unit (benchmark::kMillisecond);
