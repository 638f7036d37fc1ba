#pragma once

// A processor and an effects page built over it, as the editor builds them, for the rack
// and effect editor tests, a fixture that shows that page, and a rack that reads its
// OpenGL frames back.

#include "fx/VTFxModuleV1.h"
#include "fxui/VTFXPanelV1.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"

#include "tests/processor/ScopedDocumentsFolder.h"
#include "tools/snapshot/GalleryKit.h"
#include "tests/support/GuiTestSupport.h"

#include <memory>

namespace vgk::test
{
/** Where a rack's window goes: the rack is 1280 wide, wider than a process's own part of the
    screen, so it starts at the screen's left edge to lie wholly on the screen (a pointer
    outside it would be clamped by the server). */
inline juce::Point<int> rackWindowPosition()
{
    return { 20, screenSlot().y };
}

/** The page ground the editor hands the rack: 2560 x 620, graphite. */
inline juce::Image rackGround()
{
    juce::Image image (juce::Image::ARGB, 2560, 620, true);
    image.clear (image.getBounds(), juce::Colour (0xff232427));
    return image;
}

struct EffectsRig
{
    ScopedDocumentsFolder documents;
    std::unique_ptr<Vgk2AudioProcessor> processor;
    VQGParameterList* list = nullptr;

    EffectsRig()
    {
        processor = std::make_unique<Vgk2AudioProcessor>();
        processor->prepareToPlay (48000.0, 256);
        list = &processor->getParameterList();
    }

    ~EffectsRig() { processor->releaseResources(); }

    VTFxModuleV1& module() { return *list->fxModule; }
    VTEQV1& eq() { return module().getEqualiser(); }
    float value (int index) { return list->getParameterValue (index); }
    void set (int index, float v) { processor->setParameterFromSource (index, v, nullptr); }
};

/** A fixture that shows the effects page, as the editor builds it, in a window of its own;
    the page opens on the rack page the module last showed. */
class EffectsPageTest : public GuiTest
{
protected:
    /** Builds the page afresh (a page shown before is closed first). */
    FXPanelWrapped& openPage()
    {
        window.reset();
        page.reset();
        page = std::make_unique<FXPanelWrapped> (rig.processor.get(), rig.list, rackGround());
        page->setVisible (true);
        window = std::make_unique<ScopedDesktopWindow> (*page, rackWindowPosition());
        return *page;
    }

    void TearDown() override
    {
        window.reset();
        page.reset();
        GuiTest::TearDown();
    }

    EffectsRig rig;
    std::unique_ptr<FXPanelWrapped> page;
    std::unique_ptr<ScopedDesktopWindow> window;
};

/** Waits until the rack has drawn `count` more frames, asking for one at each turn (it draws
    on demand only). */
inline bool drawFrames (VTFXPanelV1& rack, int count)
{
    const int target = rack.getRenderedFrames() + count;
    return pumpUntil ([&]
    {
        if (rack.getRenderedFrames() < target)
            rack.requestFrame();
        return rack.getRenderedFrames() >= target;
    });
}

/** A rack whose render pass can read the finished frame back (RGBA, rows top first). */
class CapturingRack final : public VTFXPanelV1
{
public:
    CapturingRack (Vgk2AudioProcessor& p, VQGParameterList& l) : VTFXPanelV1 (&p, &l, rackGround()) {}

    ~CapturingRack() override
    {
        stopGL();
        waitUntilClosed (200);
    }

    void renderOpenGL() override
    {
        VTFXPanelV1::renderOpenGL();
        grab.offer();
    }

    /** Renders until a frame is read back (null after 10 s). */
    juce::Image captureFrame()
    {
        // Two frames first, so the frame read back holds the latest hand-over; the rack
        // draws on demand, so each turn asks for one.
        grab.request (2);
        pumpUntil ([&] { if (! grab.isDone()) requestFrame(); return grab.isDone(); }, 10000);
        return grab.getImage();
    }

private:
    vgk::snapshot::OpenGLFrameGrab grab;
};
} // namespace vgk::test
