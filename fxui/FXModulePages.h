#pragma once

#include "widgets/GLSubComponent.h"

/** The rack's pages for the effects whose editors are not part of the instrument yet
    (the echo): each shows its module art over the page background and nothing
    else, so the rack's tabs, rendering and overlays work the same for every page.

    FXGLModulePage is a node of the rack's OpenGL tree that draws nothing of its own.
    Message thread, except `renderGL` (render thread; empty). */
class FXGLModulePage : public GLSubComponent
{
public:
    FXGLModulePage (juce::OpenGLContext* context, juce::Image background) : GLSubComponent (context, std::move (background))
    {
        setOpaque (true);
    }

    void renderGL (float) override {}
};
