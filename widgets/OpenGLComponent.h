#pragma once

#include "widgets/GLSubComponent.h"

#include <atomic>
#include <functional>
#include <memory>

/** The base of the effects' OpenGL views: a component that owns an OpenGL context and, while
    OpenGL is started, renders its own texture, then its tree of GLSubComponents (each blended
    over the viewport), then lets each child draw its graphs (`renderGL`). While OpenGL is not
    started everything paints its image in software.

    Start and stop on the message thread. After `stopGL` the owner waits (`waitUntilClosed`,
    at most 200 ms) before deleting the view; the OpenGL thread signals once every texture of
    the tree is released. The context: 8-bit RGBA, no depth or stencil, multisampling
    level 4, and no continuous repainting: a frame is drawn when a component of the tree
    repaints or a view asks for one (`requestFrame`, when its data or look changed), so an
    unchanged page draws nothing.

    When its window is about to go (removed from the desktop, or the view taken out of its
    parent) while OpenGL runs, it stops OpenGL there and then, so that the context is
    detached while the window still exists: a host may close the window before it deletes
    the editor, and a context outliving its window leaves the driver's buffers behind.

    The context is current on its OpenGL thread only while that thread draws a frame (it is
    released right after creation), so that a stop, which closes the context on the message
    thread, never finds it held by the other thread, however early it comes.

    Software renderers. Without a GPU (a virtual machine, a remote desktop) the driver draws
    OpenGL on the CPU (Mesa's llvmpipe, softpipe or swrast), and every frame then costs far
    more than the software paint of the same view. When a new context reports such a renderer
    (GL_RENDERER, read on the OpenGL thread), the message thread is told, stops OpenGL there
    and paints in software from then on, as if OpenGL were off, and calls
    `onSoftwareFallback`. The renderer is the process's (one driver for every context), so
    once it is known to be a software one, later starts paint in software at once, without
    making a context. The user's setting is not touched: on a machine with a GPU the same
    setting gives OpenGL. The environment variable VGK_GL_ALLOW_SOFTWARE (set, and not "0")
    keeps OpenGL on a software renderer: the tests, snapshots and benchmarks that look at
    the OpenGL drawing under a virtual display set it.

    Threads: message thread for construction, start, stop, children and painting; the
    renderer callbacks on the context's OpenGL thread.
*/
class OpenGLComponent : public juce::Component,
                        public juce::OpenGLRenderer,
                        public GLTexturePool
{
public:
    explicit OpenGLComponent (juce::Image background);
    ~OpenGLComponent() override;

    virtual void stopGL();
    virtual void startGL();

    /** Waits until the OpenGL thread has finished closing the context (true), or the time
        runs out (false). */
    bool waitUntilClosed (int milliseconds = 200);

    /** Appends a child node to be rendered (not owned). */
    void addGLChild (GLSubComponent* child);

    bool isGLActive() const noexcept { return glActive; }
    /** Viewport width in pixels divided by the component width, as of the last frame. */
    double getRenderScale() const noexcept { return renderScale.load(); }
    juce::OpenGLContext& getContext() noexcept { return context; }

    /** True for a renderer name (GL_RENDERER) of a driver that draws on the CPU: one that
        contains "llvmpipe", "softpipe", "swrast" or "Software". */
    static bool isSoftwareRenderer (const juce::String& rendererName);
    /** Whether OpenGL is kept on a software renderer (VGK_GL_ALLOW_SOFTWARE). Message thread. */
    static bool isSoftwareRenderingAllowed();
    /** True once a context of this process reported a software renderer. */
    static bool isProcessRendererSoftware() noexcept;

    /** The renderer the last context of this view reported (empty before its first one). */
    juce::String getRendererName() const;
    /** True once this view went over to its software paint because of its renderer. */
    bool hasFallenBackToSoftware() const noexcept { return fellBackToSoftware; }
    /** Called on the message thread when the view goes over to its software paint because
        the renderer draws in software (the owner's OpenGL then counts as off). */
    std::function<void()> onSoftwareFallback;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    class WindowLossWatcher;
    class SoftwareRendererNotice;

    void fallBackToSoftware();

    std::atomic<bool> glActive { false };
    std::atomic<double> renderScale { 1.0 };
    std::atomic<int> componentWidth { 0 };
    juce::OpenGLContext context;
    int viewportWidth = 0, viewportHeight = 0;
    juce::WaitableEvent contextClosed;
    juce::CriticalSection childLock;
    juce::Array<GLSubComponent*> children;
    std::unique_ptr<WindowLossWatcher> windowLossWatcher;

    // Set by the message thread at each start, read by the OpenGL thread when the context is made.
    std::atomic<bool> softwareAllowed { false };
    bool fellBackToSoftware = false;
    juce::SpinLock rendererLock;
    juce::String rendererName;
    std::unique_ptr<SoftwareRendererNotice> softwareRendererNotice;
};
