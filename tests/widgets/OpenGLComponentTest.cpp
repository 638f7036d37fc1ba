// The OpenGL view base on this machine's software OpenGL (Mesa llvmpipe under Xvfb): context
// start and stop, render scale, what is drawn, texture hand-over, and repeated opening and
// closing while the instrument renders audio on another thread.

#include "processor/Vgk2AudioProcessor.h"
#include "widgets/OpenGLComponent.h"

#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/HangLimit.h"

#include <malloc.h>

#include <chrono>
#include <optional>
#include <thread>

namespace test = vgk::test;
using namespace juce::gl;

namespace
{

juce::Image solid (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** A node that counts frames and reads back the centre pixel of each. */
struct ProbeNode final : public GLSubComponent
{
    ProbeNode (juce::OpenGLContext* context, juce::Image image) : GLSubComponent (context, std::move (image)) {}

    void renderGL (float scale) override
    {
        GLint viewport[4] = {};
        glGetIntegerv (GL_VIEWPORT, viewport);
        juce::uint8 rgba[4] = {};
        glReadPixels (viewport[2] / 2, viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        centre = (juce::uint32) juce::Colour (rgba[0], rgba[1], rgba[2], (juce::uint8) 255).getARGB();
        lastScale = scale;
        auto* texture = extra.load();
        if (texture != nullptr && bindExtra.exchange (false))
            texture->bind();
        ++frames;
    }

    void glContextCreated() override
    {
        ++created;
        GLSubComponent::glContextCreated();
    }

    std::atomic<int> frames { 0 }, created { 0 };
    std::atomic<juce::uint32> centre { 0 };
    std::atomic<float> lastScale { 0.0f };
    // Set on the message thread, read on the OpenGL thread.
    std::atomic<GLTexture*> extra { nullptr };
    std::atomic<bool> bindExtra { false };
};

struct View : public OpenGLComponent
{
    explicit View (juce::Image background, juce::Image nodeImage = {})
        : OpenGLComponent (std::move (background)), probe (&getContext(), std::move (nodeImage))
    {
        addAndMakeVisible (probe);
        addGLChild (&probe);
    }
    ~View() override
    {
        stopGL();
        waitUntilClosed();
    }
    void resized() override
    {
        OpenGLComponent::resized();
        probe.setBounds (getLocalBounds());
    }
    bool waitForFrames (int count)
    {
        // The view draws on demand: each turn asks for a frame.
        const int target = probe.frames.load() + count;
        return test::pumpUntil ([this, target]
        {
            if (probe.frames.load() < target)
                requestFrame();
            return probe.frames.load() >= target;
        });
    }
    ProbeNode probe;
};

} // namespace

class OpenGLViews : public test::GuiTest
{
};

TEST_F (OpenGLViews, StartingTwiceAttachesOnceAndStoppingClosesTheContext)
{
    View view (solid (200, 100, juce::Colours::red));
    view.setSize (200, 100);
    test::ScopedDesktopWindow shown (view);

    view.startGL();
    view.startGL();
    ASSERT_TRUE (view.waitForFrames (3));
    EXPECT_EQ (view.probe.created.load(), 1);
    EXPECT_TRUE (view.isGLActive());
    EXPECT_TRUE (view.probe.isGLDrawn());
    EXPECT_TRUE (test::coloursClose (juce::Colour (view.probe.centre.load()), juce::Colours::red, 3));

    view.stopGL();
    EXPECT_TRUE (view.waitUntilClosed (test::hangMilliseconds)) << "the OpenGL thread signals the close";
    EXPECT_FALSE (view.isGLActive());
    EXPECT_FALSE (view.probe.isGLDrawn());
}

TEST (OpenGLRenderers, TheCpuDriversAreTakenForSoftwareAndGpuDriversAreNot)
{
    for (const char* software : { "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa DRI swrast", "Software Rasterizer",
                                  "Apple Software Renderer" })
        EXPECT_TRUE (OpenGLComponent::isSoftwareRenderer (software)) << software;
    for (const char* gpu : { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060/PCIe/SSE2",
                             "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", "" })
        EXPECT_FALSE (OpenGLComponent::isSoftwareRenderer (gpu)) << gpu;
}

// Under the virtual display the renderer is llvmpipe: with nothing set the view stops its
// context once the context has told what it is, and paints its image in software. (CTest runs
// each test in a process of its own, so here the first context of the process tells it.)
TEST_F (OpenGLViews, OnASoftwareRendererTheViewGoesBackToItsSoftwarePaint)
{
    View view (solid (200, 100, juce::Colours::red));
    view.setSize (200, 100);
    test::ScopedDesktopWindow shown (view);
    int fallbacks = 0;
    view.onSoftwareFallback = [&fallbacks] { ++fallbacks; };

    {
        const test::ScopedSoftwareOpenGL productChoice (false);
        const bool firstContext = ! OpenGLComponent::isProcessRendererSoftware();
        view.startGL();
        if (firstContext)
        {
            EXPECT_TRUE (view.getContext().isAttached()) << "the renderer is known only from a context";
        }
        ASSERT_TRUE (test::pumpUntil ([&] { return view.hasFallenBackToSoftware(); }));
        test::pumpMessages (200);
        EXPECT_TRUE (OpenGLComponent::isProcessRendererSoftware());
        if (firstContext)
        {
            EXPECT_TRUE (OpenGLComponent::isSoftwareRenderer (view.getRendererName())) << view.getRendererName();
        }
        EXPECT_FALSE (view.getContext().isAttached());
        EXPECT_FALSE (view.isGLActive());
        EXPECT_FALSE (view.probe.isGLDrawn());
        EXPECT_EQ (fallbacks, 1);
        const auto painted = test::snapshot (view);
        EXPECT_TRUE (test::pixelNear (painted, 100, 50, juce::Colours::red)) << "the software paint";
        EXPECT_TRUE (test::pixelNear (painted, 5, 5, juce::Colours::red));

        // Started again: known to draw in software, it makes no context at all.
        view.startGL();
        EXPECT_FALSE (view.getContext().isAttached());
        EXPECT_FALSE (view.isGLActive());
        EXPECT_EQ (fallbacks, 2);
        EXPECT_TRUE (test::pixelNear (test::snapshot (view), 100, 50, juce::Colours::red));
    }

    // Asked to keep OpenGL on the software renderer (the switch the test program sets).
    view.startGL();
    ASSERT_TRUE (view.waitForFrames (2));
    test::pumpMessages (200);
    EXPECT_TRUE (view.getContext().isAttached()) << "kept on the software renderer when asked";
    EXPECT_TRUE (view.isGLActive());
    EXPECT_FALSE (view.hasFallenBackToSoftware());
    EXPECT_TRUE (OpenGLComponent::isSoftwareRenderer (view.getRendererName())) << view.getRendererName();
    EXPECT_EQ (fallbacks, 2);
    EXPECT_TRUE (test::isSingleColour (test::snapshot (view))) << "nothing painted in software while OpenGL draws";
    view.stopGL();
    EXPECT_TRUE (view.waitUntilClosed (test::hangMilliseconds));
}

TEST_F (OpenGLViews, RenderScaleIsViewportWidthOverComponentWidth)
{
    View view (solid (100, 50, juce::Colours::blue));
    view.setSize (100, 50);
    juce::Desktop::getInstance().setGlobalScaleFactor (2.0f);
    {
        test::ScopedDesktopWindow shown (view);
        view.startGL();
        ASSERT_TRUE (view.waitForFrames (3));
        EXPECT_DOUBLE_EQ (view.getRenderScale(), 2.0);
        EXPECT_FLOAT_EQ (view.probe.lastScale.load(), 2.0f);
        view.stopGL();
        view.waitUntilClosed();
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

TEST_F (OpenGLViews, TranslucentNodesBlendAsTheSoftwarePathPaintsThem)
{
    struct Case
    {
        juce::uint32 node;
    };
    for (const auto c : { Case { 0x8040a0e0 }, Case { 0x30ffffff }, Case { 0xc0102030 } })
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.node).toStdString());
        View view (solid (120, 60, juce::Colour (0xff232427)), solid (120, 60, juce::Colour (c.node)));
        view.setSize (120, 60);
        test::ScopedDesktopWindow shown (view);
        const auto software = test::snapshot (view).getPixelAt (60, 30);
        view.startGL();
        ASSERT_TRUE (view.waitForFrames (3));
        EXPECT_TRUE (test::coloursClose (juce::Colour (view.probe.centre.load()), software, 3))
            << "OpenGL " << juce::Colour (view.probe.centre.load()).toDisplayString (false)
            << ", software " << software.toDisplayString (false);
    }
}

TEST_F (OpenGLViews, EmptyBaseAndMissingOverlayDrawNothing)
{
    View view ({});
    view.setSize (120, 60);
    test::ScopedDesktopWindow shown (view);
    view.startGL();
    ASSERT_TRUE (view.waitForFrames (3));
    EXPECT_EQ (juce::Colour (view.probe.centre.load()).getBrightness(), 0.0f) << "cleared, nothing drawn";

    View withBase (solid (120, 60, juce::Colours::green));
    withBase.setSize (120, 60);
    withBase.setUseOverlay (1);
    test::ScopedDesktopWindow shownToo (withBase, test::screenSlot() + juce::Point<int> (200, 0));
    withBase.startGL();
    ASSERT_TRUE (withBase.waitForFrames (3));
    EXPECT_EQ (juce::Colour (withBase.probe.centre.load()).getBrightness(), 0.0f) << "the overlay is selected but absent";
    EXPECT_EQ (withBase.getOverlayTexture().getTextureId(), 0u);

    withBase.setOverlayImage (solid (120, 60, juce::Colours::yellow));
    ASSERT_TRUE (withBase.waitForFrames (3));
    EXPECT_TRUE (test::coloursClose (juce::Colour (withBase.probe.centre.load()), juce::Colours::yellow, 3))
        << "an overlay set while running shows at the next frames";

    // Software painting is skipped while OpenGL draws, and comes back when it stops.
    EXPECT_TRUE (test::isSingleColour (test::snapshot (withBase)));
    withBase.stopGL();
    withBase.waitUntilClosed();
    EXPECT_TRUE (test::pixelNear (test::snapshot (withBase), 60, 30, juce::Colours::yellow));
}

TEST_F (OpenGLViews, OnlyChangedRowsAreUploadedAndTexturesStayWithTheirContext)
{
    View view (solid (64, 32, juce::Colours::black));
    view.setSize (64, 32);
    test::ScopedDesktopWindow shown (view);
    view.startGL();
    ASSERT_TRUE (view.waitForFrames (2));

    GLTexture texture;
    auto image = solid (16, 8, juce::Colours::white);
    texture.loadImage (image);
    EXPECT_EQ (texture.getPendingRows(), juce::Range<int> (0, 8)) << "a new size uploads everything";
    view.probe.extra = &texture;
    view.probe.bindExtra = true;
    ASSERT_TRUE (view.waitForFrames (3));
    EXPECT_NE (texture.getTextureId(), 0u);
    EXPECT_EQ (texture.getPendingRows(), juce::Range<int> (-1, -1));

    image.setPixelAt (3, 2, juce::Colours::red);   // image row 2 is buffer row 8 - 1 - 2 = 5
    texture.loadImage (image);
    EXPECT_EQ (texture.getPendingRows(), juce::Range<int> (5, 6));
    texture.loadImage (image);
    EXPECT_EQ (texture.getPendingRows(), juce::Range<int> (5, 6)) << "unchanged pixels add nothing";

    // Released here, on the message thread, where its context is not current: it stays.
    texture.release();
    EXPECT_NE (texture.getTextureId(), 0u);
    view.probe.extra = nullptr;
}

TEST_F (OpenGLViews, ClosingTheWindowFirstClosesTheContextWhileTheWindowStillExists)
{
    // A host may take the window away before it deletes the view. The context's own window
    // lives inside that window, and the driver frees what it holds for it only when the
    // context closes while both still exist: the view stops OpenGL as its window goes.
    struct StopWatchingView final : public View
    {
        using View::View;
        void stopGL() override
        {
            if (isGLActive())
                stoppedWithAWindow = getPeer() != nullptr;
            View::stopGL();
        }
        std::optional<bool> stoppedWithAWindow;
    };

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (i);
        StopWatchingView view (solid (200, 100, juce::Colours::red));
        view.setSize (200, 100);
        view.setTopLeftPosition (test::screenSlot());
        view.addToDesktop (0);
        view.setVisible (true);
        view.startGL();
        ASSERT_TRUE (view.waitForFrames (1));

        view.removeFromDesktop();
        EXPECT_EQ (view.stoppedWithAWindow, std::optional<bool> (true));
        EXPECT_FALSE (view.getContext().isAttached());
        EXPECT_FALSE (view.isGLActive());
        EXPECT_TRUE (view.waitUntilClosed (test::hangMilliseconds)) << "the OpenGL thread closed the context";
    }
}

TEST_F (OpenGLViews, AContextStoppedBeforeItsFirstFrameLeavesNothingInTheDriver)
{
    // Stopped as soon as the context exists, before a frame could take the message thread's
    // lock: the context must not be destroyed while still current on its OpenGL thread, or the
    // driver keeps the buffers it made for the window (about 6 MB at the effects page's size,
    // every time). The message thread does not run its loop between start and stop, so no
    // frame can run in between on any machine.
    const auto heapInUse = []
    {
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    };
    double before = 0.0;
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (i);
        View view (solid (1280, 310, juce::Colours::red));
        view.setSize (1280, 310);
        test::ScopedDesktopWindow shown (view);
        view.startGL();
        const auto start = std::chrono::steady_clock::now();
        while (view.probe.created.load() == 0 && test::secondsSince (start) < test::hangSeconds)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        ASSERT_EQ (view.probe.created.load(), 1) << "the context was created";
        view.stopGL();
        EXPECT_TRUE (view.waitUntilClosed (test::hangMilliseconds));
        EXPECT_FALSE (view.getContext().isAttached());
        if (i == 0)
            before = heapInUse();   // the first one's one-off costs (the driver, the shaders) paid
    }
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
    // (The sanitizers' own allocators bypass the C library's count; the leak checker sees a
    // lost buffer there.)
    EXPECT_LT (heapInUse() - before, 10.0) << "ten contexts at 6 MB each would be 60 MB";
#endif
}

TEST_F (OpenGLViews, OpeningAndClosingTwentyTimesWhileAudioRenders)
{
    test::ScopedDocumentsFolder documents;
    Vgk2AudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (running.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE (i);
        auto view = std::make_unique<View> (solid (160, 90, juce::Colour (0xff00b0ec)));
        view->setSize (160, 90);
        view->setTopLeftPosition (test::screenSlot());
        view->addToDesktop (0);
        view->setVisible (true);
        view->startGL();
        EXPECT_TRUE (view->waitForFrames (1));
        view->stopGL();
        EXPECT_TRUE (view->waitUntilClosed (test::hangMilliseconds));
        view.reset();
    }

    running = false;
    audio.join();
    processor.releaseResources();
    EXPECT_GT (blocks.load(), 0);
}
