/*
 * Renders the effects rack through OpenGL in a desktop window of its own and keeps two pictures of
 * it: the frame read back and the controls painted in software. The constructor asks for frames
 * and pumps messages until the grab is done or four seconds have passed, then closes the rack, so
 * paint() works from finished images. paint() stacks the controls on the frame, or shows a message
 * when no frame came.
 */
#include "tools/snapshot/subjects/EffectsPageCapture.h"

#include "tools/snapshot/GalleryKit.h"
#include "tools/snapshot/SnapshotSubject.h"

#include "fxui/VTFXPanelV1.h"
#include "processor/Vgk2AudioProcessor.h"
#include "widgets/UiFonts.h"

namespace vgk::snapshot
{
juce::Image effectsPageGround()
{
    juce::Image image (juce::Image::ARGB, 2560, 620, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d1e21), 0, 0, juce::Colour (0xff2c2d31), 0, 620, false));
    g.fillAll();
    return image;
}

namespace
{
/** A rack that reads its finished OpenGL frame back once, a few frames in (the first ones may
    precede the displays' first hand-over). */
class GrabbingRack final : public VTFXPanelV1
{
public:
    explicit GrabbingRack (Vgk2AudioProcessor& p) : VTFXPanelV1 (&p, &p.getParameterList(), effectsPageGround()) { grab.request (3); }

    ~GrabbingRack() override
    {
        // renderOpenGL() uses grab, a member of this class, so rendering has to end before the
        // members are destroyed.
        stopGL();
        waitUntilClosed (200);
    }

    void renderOpenGL() override
    {
        VTFXPanelV1::renderOpenGL();
        grab.offer();
    }

    OpenGLFrameGrab grab;
};
} // namespace

RackGLCapture::RackGLCapture (Vgk2AudioProcessor& p, const std::function<void (VTFXPanelV1&)>& prepare)
{
    setSize (1280, 310);
    auto& desktop = juce::Desktop::getInstance();
    const float previousScale = desktop.getGlobalScaleFactor();
    // At a display scale of 1, the 1280 x 310 rack then renders 2560 x 620 pixels, matching the
    // page band and the controls snapshot. The scale is desktop-wide, so it is put back once the
    // rack is gone.
    desktop.setGlobalScaleFactor (2.0f);
    {
        GrabbingRack rack (p);
        rack.setBounds (0, 0, 1280, 310);
        rack.addToDesktop (0);
        rack.setVisible (true);
        prepare (rack);
        rack.startGL();
        const auto end = juce::Time::getMillisecondCounter() + 4000;
        while (! rack.grab.isDone() && juce::Time::getMillisecondCounter() < end)
        {
            rack.requestFrame();   // it draws on demand
            SnapshotContext::pumpMessages (10);
        }
        frame = rack.grab.getImage();
        controls = rack.createComponentSnapshot (rack.getLocalBounds(), true, 2.0f);
        rack.stopGL();
        rack.waitUntilClosed (200);
    }
    desktop.setGlobalScaleFactor (previousScale);
}

void RackGLCapture::paint (juce::Graphics& g)
{
    if (! frame.isValid())
    {
        g.fillAll (juce::Colour (0xff1d1e21));
        g.setColour (juce::Colour (0xffdcdcdc));
        g.setFont (getTextFont());
        g.drawText ("OpenGL gave no frame on this display", getLocalBounds(), juce::Justification::centred);
        return;
    }
    g.drawImage (frame, getLocalBounds().toFloat());
    g.drawImage (controls, getLocalBounds().toFloat());
}
} // namespace vgk::snapshot
