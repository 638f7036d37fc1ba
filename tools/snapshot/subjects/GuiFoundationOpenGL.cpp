// Snapshot subject of the OpenGL view base: one view painted in software (OpenGL stopped)
// beside the same view rendered by OpenGL on this machine (read back from the frame buffer).

#include "tools/snapshot/GalleryKit.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "widgets/OpenGLComponent.h"
#include "widgets/UiFonts.h"

namespace vgk::snapshot
{
namespace
{

constexpr int viewWidth = 440, viewHeight = 220;

/** The background of an effect view at 2x: a recess with a dB grid. */
juce::Image makeBackground()
{
    juce::Image image (juce::Image::ARGB, viewWidth * 2, viewHeight * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    paintGraphite (g, { 0, 0, viewWidth, viewHeight });
    const auto well = juce::Rectangle<float> (12.0f, 12.0f, viewWidth - 24.0f, viewHeight - 24.0f);
    g.setColour (juce::Colour (0xff141517));
    g.fillRoundedRectangle (well, 4.0f);
    g.setColour (juce::Colour (0xff2a2c30));
    for (int i = 1; i < 6; ++i)
        g.fillRect (well.getX(), well.getY() + well.getHeight() * (float) i / 6.0f, well.getWidth(), 0.5f);
    for (int i = 1; i < 10; ++i)
        g.fillRect (well.getX() + well.getWidth() * (float) i / 10.0f, well.getY(), 0.5f, well.getHeight());
    return image;
}

/** An overlay at 2x: a response curve in the accent with a soft fill under it. */
juce::Image makeOverlay()
{
    juce::Image image (juce::Image::ARGB, viewWidth * 2, viewHeight * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    juce::Path curve;
    const float left = 12.0f, right = viewWidth - 12.0f, mid = viewHeight * 0.5f;
    for (float x = left; x <= right; x += 1.0f)
    {
        const float t = (x - left) / (right - left);
        const float y = mid - 38.0f * std::exp (-std::pow ((t - 0.32f) / 0.09f, 2.0f)) + 26.0f * std::exp (-std::pow ((t - 0.74f) / 0.12f, 2.0f));
        if (x == left)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    auto fill = curve;
    fill.lineTo (right, mid);
    fill.lineTo (left, mid);
    fill.closeSubPath();
    g.setColour (juce::Colour (0xff00b0ec).withAlpha (0.18f));
    g.fillPath (fill);
    g.setColour (juce::Colour (0xff00b0ec));
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

/** A view node whose renderGL reads the finished frame back, once. */
class CaptureNode final : public GLSubComponent
{
public:
    explicit CaptureNode (juce::OpenGLContext* context) : GLSubComponent (context, {}) { grab.request (2); }

    void renderGL (float) override { grab.offer(); }

    OpenGLFrameGrab grab;
};

/** The view: the background below, the curve as a blended child overlay. */
struct SampleView final : public OpenGLComponent
{
    SampleView() : OpenGLComponent (makeBackground()), curve (&getContext(), {}), capture (&getContext())
    {
        curve.setOverlayImage (makeOverlay());
        curve.setUseOverlay (1);
        addAndMakeVisible (curve);
        addAndMakeVisible (capture);
        addGLChild (&curve);
        addGLChild (&capture);
    }

    ~SampleView() override
    {
        stopGL();
        waitUntilClosed();
    }

    void resized() override
    {
        OpenGLComponent::resized();
        curve.setBounds (getLocalBounds());
        capture.setBounds (getLocalBounds());
    }

    struct Curve final : public GLSubComponent
    {
        using GLSubComponent::GLSubComponent;
        void renderGL (float) override {}
    };

    Curve curve;
    CaptureNode capture;
};

/** Renders the view through OpenGL in a window of its own and returns the frame read back
    (null when OpenGL gives no frame within two seconds). */
juce::Image renderThroughOpenGL()
{
    SampleView view;
    view.setSize (viewWidth * 2, viewHeight * 2);
    view.addToDesktop (0);
    view.setVisible (true);
    view.startGL();
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! view.capture.grab.isDone() && juce::Time::getMillisecondCounter() < end)
    {
        view.requestFrame();   // it draws on demand
        SnapshotContext::pumpMessages (10);
    }
    view.stopGL();
    view.waitUntilClosed();
    return view.capture.grab.getImage();
}

class OpenGLPage final : public GalleryPage
{
public:
    OpenGLPage() : GalleryPage (Ground::dark), glFrame (renderThroughOpenGL())
    {
        setSize (viewWidth * 2 + 90, viewHeight + 90);
        addCaption ({ 30, 20, 400, 20 }, "Software path (OpenGL stopped)");
        addCaption ({ 60 + viewWidth, 20, 400, 20 }, "Rendered by OpenGL and read back");
        software.setBounds (30, 46, viewWidth, viewHeight);
        addAndMakeVisible (software);
    }

    void paint (juce::Graphics& g) override
    {
        GalleryPage::paint (g);
        const juce::Rectangle<int> area (60 + viewWidth, 46, viewWidth, viewHeight);
        if (glFrame.isValid())
        {
            g.setOpacity (1.0f);
            g.drawImage (glFrame, area.toFloat());
        }
        else
        {
            g.setColour (juce::Colour (0xffdcdcdc));
            g.setFont (getTextFont());
            g.drawText ("OpenGL gave no frame on this display", area, juce::Justification::centred);
        }
    }

private:
    struct SoftwareView final : public OpenGLComponent
    {
        SoftwareView() : OpenGLComponent (makeBackground()), curve (&getContext(), {})
        {
            curve.setOverlayImage (makeOverlay());
            curve.setUseOverlay (1);
            addAndMakeVisible (curve);
            addGLChild (&curve);
        }
        void resized() override
        {
            OpenGLComponent::resized();
            curve.setBounds (getLocalBounds());
        }
        SampleView::Curve curve;
    };

    juce::Image glFrame;
    SoftwareView software;
};

const SubjectRegistration opengl ("gallery/opengl", viewWidth * 2 + 90, viewHeight + 90,
                                  [] (SnapshotContext&) { return std::make_unique<OpenGLPage>(); },
                                  "the OpenGL view base: software painting and the OpenGL frame");

} // namespace
} // namespace vgk::snapshot
