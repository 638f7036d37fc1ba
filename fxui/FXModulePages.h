#pragma once

#include "widgets/GLSubComponent.h"

/** The rack's pages for the effects whose editors are not part of the instrument yet
    (compressor, echo, reverb): each shows its module art over the page background and
    nothing else, so the rack's tabs, rendering and overlays work the same for every page.

    FXGLModulePage is a node of the rack's OpenGL tree that draws nothing of its own;
    FXSoftwareModulePage paints in software only (the reverb page is not OpenGL-drawn)
    and keeps a second image, shown while the overlay is on. Message thread, except
    `renderGL` (render thread; empty). */
class FXGLModulePage : public GLSubComponent
{
public:
    FXGLModulePage (juce::OpenGLContext* context, juce::Image background) : GLSubComponent (context, std::move (background))
    {
        setOpaque (true);
    }

    void renderGL (float) override {}
};

class FXSoftwareModulePage : public juce::Component
{
public:
    explicit FXSoftwareModulePage (juce::Image background) : firstImage (std::move (background)) { setOpaque (true); }

    void setSecondImage (juce::Image image) { secondImage = std::move (image); repaint(); }
    void showSecondImage (bool show) { showingSecond = show; repaint(); }
    bool isShowingSecondImage() const noexcept { return showingSecond; }

    void paint (juce::Graphics& g) override
    {
        const auto& image = showingSecond && secondImage.isValid() ? secondImage : firstImage;
        if (image.isValid())
            g.drawImage (image, getLocalBounds().toFloat());
    }

private:
    juce::Image firstImage, secondImage;
    bool showingSecond = false;
};
