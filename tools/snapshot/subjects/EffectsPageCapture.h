#pragma once

// What the effects-page snapshots share: the page band the editor hands the rack, and a view
// of the rack rendered by OpenGL and read back.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Vgk2AudioProcessor;
class VTFXPanelV1;

namespace vgk::snapshot
{
/** The editor's page band behind the effects rack (2560 x 620): graphite, a little lighter
    toward the bottom. */
juce::Image effectsPageGround();

/** The effects rack rendered by OpenGL at 2x: the frame read back from the frame buffer, with
    the rack's controls (which the framework composites over the OpenGL frame) painted on top.
    The rack lives only while the constructor captures it; `prepare` fills its displays before
    rendering starts. With no OpenGL frame the view says so instead of painting a blank.
    Message thread. */
class RackGLCapture final : public juce::Component
{
public:
    RackGLCapture (Vgk2AudioProcessor& processor, const std::function<void (VTFXPanelV1&)>& prepare);

    void paint (juce::Graphics&) override;

private:
    juce::Image frame, controls;
};
} // namespace vgk::snapshot
