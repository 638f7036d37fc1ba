// Tesselon's browser: rebuilding the view after a scan of 200 modules (target under 50 ms),
// as thumbnails (the view shown at start) and as a list, and with the paint that follows.
// Tesselon's window with no module: construction to its first paint (target under 250 ms).

#include "bench/GuiBench.h"

#include "host/HostWindowContent.h"
#include "host/VTPluginSelector.h"
#include "platform/UserDocumentsFolder.h"

#include <cstdlib>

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

/** Sets an environment variable for the object's lifetime. */
class ScopedVariable
{
public:
    ScopedVariable (const char* variable, const juce::String& value) : name (variable)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        hadPrevious = std::getenv (name) != nullptr;
        ::setenv (name, value.toRawUTF8(), 1);
    }
    ~ScopedVariable()
    {
        if (hadPrevious)
            ::setenv (name, previous.c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::string previous;
    bool hadPrevious = false;
};

/** The window with the host's content on the offline device, in a temporary home (its
    settings files go there), from construction to the end of its first paint. */
void windowToFirstPaint (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    const auto home = juce::File::createTempFile ("tesselon_bench");
    home.getChildFile ("Documents").createDirectory();
    {
        ScopedVariable homeVariable ("HOME", home.getFullPathName());
        ScopedVariable documents (vgk::platform::documentsFolderVariable, home.getChildFile ("Documents").getFullPathName());
        ScopedVariable offline ("TESSELON_AUDIO_DEVICE", "offline");
        juce::ApplicationCommandManager commands;
        tesselon::VTMenuBarModel menuModel (commands);
        for (auto _ : state)
        {
            auto window = std::make_unique<tesselon::TesselonMainWindow> (commands, menuModel, tesselon::HostWindowContent::factory (nullptr), [] {});
            benchmark::DoNotOptimize (vgk::bench::paintComponent (*window, 1.0f));
            state.PauseTiming();
            window.reset();
            vgk::bench::pumpMessages (20);
            state.ResumeTiming();
        }
    }
    home.deleteRecursively();
}

} // namespace

BENCHMARK (windowToFirstPaint)->Unit (benchmark::kMillisecond)->Iterations (10)->UseRealTime();
BENCHMARK_CAPTURE (browserRebuild, thumbnails200, true, false)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (browserRebuild, list200, false, false)->Unit (benchmark::kMillisecond);
// The rebuild and the first paint of the browser that follows it.
BENCHMARK_CAPTURE (browserRebuild, thumbnails200Painted, true, true)->Unit (benchmark::kMillisecond);
