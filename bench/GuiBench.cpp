// GUI speed: resource lookup, image cache, building the faces, painting every snapshot page at
// 1x and 2x, and an OpenGL frame of 1200 x 800 with an overlay (needs a display).

#include "bench/GuiBench.h"

#include "resources/VGKResources.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "widgets/EmbeddedTypefaces.h"
#include "widgets/ImageLoading.h"
#include "widgets/OpenGLComponent.h"

#include <benchmark/benchmark.h>

namespace
{

int ignoreXErrors (void*, void*) { return 0; }

} // namespace

// Before anything talks to the X server: the framework's threads share the connection.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
const bool xThreadsReady = []
{
    XInitThreads();
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (ignoreXErrors));
    // The OpenGL benchmarks time what OpenGL draws; under the virtual display the renderer is
    // a software one, on which the product would paint in software instead. A benchmark that
    // measures the product's own choice lifts this (ScopedSoftwareOpenGL).
    setenv ("VGK_GL_ALLOW_SOFTWARE", "1", 0);
    return true;
}();
}

namespace vgk::bench
{

ScopedSoftwareOpenGL::ScopedSoftwareOpenGL (bool allowed)
{
    if (const char* value = std::getenv ("VGK_GL_ALLOW_SOFTWARE"))
    {
        wasSet = true;
        previous = value;
    }
    if (allowed)
        setenv ("VGK_GL_ALLOW_SOFTWARE", "1", 1);
    else
        unsetenv ("VGK_GL_ALLOW_SOFTWARE");
}

ScopedSoftwareOpenGL::~ScopedSoftwareOpenGL()
{
    if (wasSet)
        setenv ("VGK_GL_ALLOW_SOFTWARE", previous.c_str(), 1);
    else
        unsetenv ("VGK_GL_ALLOW_SOFTWARE");
}

void ensureGuiRunning()
{
    // The framework's list of objects deleted at shutdown is a static made on first use; it
    // must exist before the initialiser (which empties it at exit), so make it first.
    static const juce::Font madeFirst;
    static juce::ScopedJuceInitialiser_GUI framework;
    juce::ignoreUnused (xThreadsReady);
}

juce::Image paintComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

void pumpMessages (int milliseconds)
{
    vgk::snapshot::SnapshotContext::pumpMessages (milliseconds);
}

double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

Vgk2AudioProcessor& effectsBenchInstrument()
{
    ensureGuiRunning();
    static vgk::snapshot::SnapshotContext context;
    return context.getProcessor();
}

juce::Image effectsRackGround()
{
    juce::Image image (juce::Image::ARGB, 2560, 620, true);
    image.clear (image.getBounds(), juce::Colour (0xff232427));
    return image;
}

} // namespace vgk::bench

//==============================================================================
static void BM_ResourceLookupByName (benchmark::State& state)
{
    const auto* names = vgk::res::namedResourceList;
    const int count = vgk::res::namedResourceListSize;
    int i = 0, size = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (vgk::res::getNamedResource (names[i], size));
        i = i + 1 == count ? 0 : i + 1;
    }
}
BENCHMARK (BM_ResourceLookupByName);

static void BM_ImageCacheHit (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    preloadImage (vgk::res::WhiteControlButton01_png, vgk::res::WhiteControlButton01_pngSize);
    for (auto _ : state)
        benchmark::DoNotOptimize (loadEmbeddedImage (vgk::res::WhiteControlButton01_png, vgk::res::WhiteControlButton01_pngSize));
}
BENCHMARK (BM_ImageCacheHit);

/** What the first use of the fonts costs: the nine faces built from their bytes. */
static void BM_BuildTheNineFaces (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    const struct { const char* data; const int* size; } faces[] = {
        { vgk::res::DINPro_Regular_otf, &vgk::res::DINPro_Regular_otfSize }, { vgk::res::DINPro_Medium_otf, &vgk::res::DINPro_Medium_otfSize },
        { vgk::res::DINPro_Bold_otf, &vgk::res::DINPro_Bold_otfSize }, { vgk::res::Helvetica_Regular_ttf, &vgk::res::Helvetica_Regular_ttfSize },
        { vgk::res::Helvetica_Bold_ttf, &vgk::res::Helvetica_Bold_ttfSize },
        { vgk::res::HelveticaNeue_LT_67_MdCn_ttf, &vgk::res::HelveticaNeue_LT_67_MdCn_ttfSize },
        { vgk::res::fzhtjw_ttf, &vgk::res::fzhtjw_ttfSize }, { vgk::res::fzdhtjw_ttf, &vgk::res::fzdhtjw_ttfSize },
        { vgk::res::VeltraneSoundTab_ttf, &vgk::res::VeltraneSoundTab_ttfSize },
    };
    for (auto _ : state)
        for (const auto& face : faces)
            benchmark::DoNotOptimize (loadTypefaceFromData (face.data, *face.size));
}
BENCHMARK (BM_BuildTheNineFaces)->Unit (benchmark::kMillisecond);

/** Every registered snapshot page painted at the scale (1 or 2); each page's mean time per
    paint in milliseconds is a counter named after it. Each page is built, painted 20 times and
    destroyed before the next is built, as the snapshot tool does: a page may hold the shared
    instrument's editor, and a later one may replace that instrument. */
static void BM_SnapshotPages (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    const float scale = (float) state.range (0);
    constexpr int paints = 20;
    vgk::snapshot::SnapshotContext context;
    std::vector<std::pair<juce::String, double>> milliseconds;
    for (auto _ : state)
        for (const auto& subject : vgk::snapshot::getSubjects())
        {
            auto component = subject.create (context);
            if (component->getWidth() <= 0)
                component->setSize (subject.width, subject.height);
            component->setVisible (true);
            double seconds = 0.0;
            for (int i = 0; i < paints; ++i)
            {
                const auto start = juce::Time::getMillisecondCounterHiRes();
                benchmark::DoNotOptimize (vgk::bench::paintComponent (*component, scale));
                seconds += (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
            }
            component.reset();
            vgk::bench::pumpMessages (0);
            milliseconds.emplace_back (subject.name, seconds * 1000.0 / paints);
        }

    for (const auto& [name, ms] : milliseconds)
        state.counters[name.toStdString() + " ms"] = ms;
}
BENCHMARK (BM_SnapshotPages)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (1);

/** OpenGL: a 1200 x 800 view with its background and a blended overlay, one frame asked for
    after another; the time per frame (needs a display). */
static void BM_OpenGLFrame1200x800WithOverlay (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    juce::Image background (juce::Image::ARGB, 2400, 1600, true), overlay (juce::Image::ARGB, 2400, 1600, true);
    background.clear (background.getBounds(), juce::Colour (0xff1d1e21));
    {
        juce::Graphics g (overlay);
        g.setColour (juce::Colour (0xff00b0ec));
        g.drawLine (0, 800, 2400, 700, 4.0f);
    }

    struct Counter final : public GLSubComponent
    {
        using GLSubComponent::GLSubComponent;
        void renderGL (float) override { ++frames; }
        std::atomic<int> frames { 0 };
    };
    struct View final : public OpenGLComponent
    {
        explicit View (juce::Image image) : OpenGLComponent (std::move (image)), node (&getContext(), {}) {}

        // The frame's own cost: everything the view draws, finished by the GPU (the frame
        // rate itself is paced by the context).
        void renderOpenGL() override
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            OpenGLComponent::renderOpenGL();
            juce::gl::glFinish();
            renderMilliseconds = renderMilliseconds.load() + (juce::Time::getMillisecondCounterHiRes() - start);
            ++rendered;
        }

        Counter node;
        std::atomic<double> renderMilliseconds { 0.0 };
        std::atomic<int> rendered { 0 };
    } view (background);
    view.node.setOverlayImage (overlay);
    view.node.setUseOverlay (1);
    view.addGLChild (&view.node);
    view.setSize (1200, 800);
    view.addToDesktop (0);
    view.setVisible (true);
    view.startGL();
    // The first frame waits for the context; a loaded machine takes a while to give one.
    for (int waited = 0; waited < 10000 && view.node.frames.load() == 0; waited += 50)
    {
        view.requestFrame();   // the view draws on demand
        vgk::bench::pumpMessages (50);
    }
    if (view.node.frames.load() == 0)
    {
        state.SkipWithError ("no OpenGL frames (is there a display?)");
        view.stopGL();
        return;
    }

    view.renderMilliseconds = 0.0;
    view.rendered = 0;
    for (auto _ : state)
    {
        // A frame that does not come within 5 s ends the wait instead of the run.
        const int target = view.node.frames.load() + 1;
        const auto end = juce::Time::getMillisecondCounter() + 5000;
        view.requestFrame();
        while (view.node.frames.load() < target && juce::Time::getMillisecondCounter() < end)
            vgk::bench::pumpMessages (0);
    }
    state.counters["render ms"] = view.renderMilliseconds.load() / juce::jmax (1, view.rendered.load());
    view.stopGL();
    view.waitUntilClosed();
}
BENCHMARK (BM_OpenGLFrame1200x800WithOverlay)->Unit (benchmark::kMillisecond)->Iterations (60)->UseRealTime();
