#include "widgets/OpenGLComponent.h"

#include <cstdlib>
#include <cstring>

using namespace juce::gl;

namespace
{
enum class Renderer { unknown, hardware, software };

// One driver serves every context of the process: what the first one reported holds for all.
std::atomic<Renderer> processRenderer { Renderer::unknown };
} // namespace

/** Carries the OpenGL thread's finding (a software renderer) to the message thread, where the
    view may stop its context. Pending when the view goes, it is dropped with it. */
class OpenGLComponent::SoftwareRendererNotice : public juce::AsyncUpdater
{
public:
    explicit SoftwareRendererNotice (OpenGLComponent& o) : owner (o) {}
    ~SoftwareRendererNotice() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { owner.fallBackToSoftware(); }

private:
    OpenGLComponent& owner;
};

/** A hidden child whose only use is its cached-image slot: just before the framework deletes
    a window (or takes a component out of its parent) it tells every cached image of the
    tree to release its resources, and this one stops the owner's OpenGL then, while the
    window still exists. Message thread. */
class OpenGLComponent::WindowLossWatcher : public juce::Component
{
public:
    explicit WindowLossWatcher (OpenGLComponent& owner)
    {
        setInterceptsMouseClicks (false, false);
        setCachedComponentImage (new Notifier (owner));
    }

private:
    // Holds the owner itself: the framework may release the image while this component is
    // half destroyed (from the base's destructor), when nothing of this class may be touched.
    struct Notifier : juce::CachedComponentImage
    {
        explicit Notifier (OpenGLComponent& o) : owner (o) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return false; }
        bool invalidate (const juce::Rectangle<int>&) override { return false; }
        void releaseResources() override
        {
            if (owner.context.isAttached())
                owner.stopGL();
        }
        OpenGLComponent& owner;
    };
};

OpenGLComponent::OpenGLComponent (juce::Image background)
    : GLTexturePool (&context, std::move (background))
{
    windowLossWatcher = std::make_unique<WindowLossWatcher> (*this);
    addChildComponent (*windowLossWatcher);
    softwareRendererNotice = std::make_unique<SoftwareRendererNotice> (*this);

    context.setRenderer (this);
    // Frames on demand only: a frame when a view asks for one (its queue brought something
    // new, its look changed) or when a component of the tree repaints. Continuous frames
    // would redraw an unchanged page as fast as the driver goes: on a software renderer
    // (no GPU: a virtual machine, a remote desktop) that is several cores for nothing, and
    // every frame takes the message thread's lock, so the page also answers slowly.
    context.setContinuousRepainting (false);
    context.setMultisamplingEnabled (true);
    juce::OpenGLPixelFormat format (8, 8, 0, 0);
    format.multisamplingLevel = 4;
    context.setPixelFormat (format);
}

OpenGLComponent::~OpenGLComponent()
{
    context.detach();
    softwareRendererNotice.reset();
    windowLossWatcher.reset();
}

bool OpenGLComponent::isSoftwareRenderer (const juce::String& name)
{
    for (const char* cpuDriver : { "llvmpipe", "softpipe", "swrast", "Software" })
        if (name.containsIgnoreCase (cpuDriver))
            return true;
    return false;
}

bool OpenGLComponent::isSoftwareRenderingAllowed()
{
    const char* value = std::getenv ("VGK_GL_ALLOW_SOFTWARE");
    return value != nullptr && *value != 0 && std::strcmp (value, "0") != 0;
}

bool OpenGLComponent::isProcessRendererSoftware() noexcept
{
    return processRenderer.load() == Renderer::software;
}

juce::String OpenGLComponent::getRendererName() const
{
    const juce::SpinLock::ScopedLockType sl (rendererLock);
    return rendererName;
}

void OpenGLComponent::startGL()
{
    softwareAllowed = isSoftwareRenderingAllowed();
    if (! softwareAllowed && isProcessRendererSoftware())
    {
        // Already known to draw on the CPU: no context is made only to be dropped again.
        if (context.isAttached())
            stopGL();
        fellBackToSoftware = true;
        if (onSoftwareFallback)
            onSoftwareFallback();
        return;
    }
    fellBackToSoftware = false;
    glActive = true;
    {
        const juce::ScopedLock sl (childLock);
        for (auto* child : children)
            child->setGLDrawn (true);
    }
    if (! context.isAttached())
        context.attachTo (*this);
}

void OpenGLComponent::stopGL()
{
    if (context.isAttached())
        context.detach();
    glActive = false;
    const juce::ScopedLock sl (childLock);
    for (auto* child : children)
        child->setGLDrawn (false);
    repaint();
}

bool OpenGLComponent::waitUntilClosed (int milliseconds)
{
    return contextClosed.wait ((double) milliseconds);
}

void OpenGLComponent::addGLChild (GLSubComponent* child)
{
    if (child == nullptr)
        return;
    child->setGLDrawn (glActive);
    const juce::ScopedLock sl (childLock);
    children.add (child);
}

void OpenGLComponent::resized()
{
    componentWidth = getWidth();
}

void OpenGLComponent::fallBackToSoftware()
{
    if (softwareAllowed.load())
        return;
    fellBackToSoftware = true;
    if (context.isAttached())
        stopGL();
    if (onSoftwareFallback)
        onSoftwareFallback();
}

void OpenGLComponent::newOpenGLContextCreated()
{
    const auto* name = glGetString (GL_RENDERER);
    const juce::String renderer (name != nullptr ? reinterpret_cast<const char*> (name) : "");
    {
        const juce::SpinLock::ScopedLockType sl (rendererLock);
        rendererName = renderer;
    }
    const bool software = isSoftwareRenderer (renderer);
    processRenderer = software ? Renderer::software : Renderer::hardware;
    // The context is stopped on the message thread (it owns attach and detach); until then
    // this one is set up as usual, since a frame may still come.
    if (software && ! softwareAllowed.load())
        softwareRendererNotice->triggerAsyncUpdate();

    loadBaseTexture();
    loadOverlayTexture();
    {
        const juce::ScopedLock sl (childLock);
        for (auto* child : children)
            child->glContextCreated();
    }

    // The framework leaves a new context current on this thread after this call, and makes
    // it current again for each frame (releasing it after the frame). If the view stops before
    // its first frame ends, the message thread cannot take over a context another thread still
    // holds, so it is destroyed while still current here: the driver then never frees the
    // buffers it made for the window (several MB in the software driver, each time). Released
    // now, the context is current on this thread only during a frame.
    juce::OpenGLContext::deactivateCurrentContext();
}

void OpenGLComponent::renderOpenGL()
{
    GLint viewport[4] = {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    viewportWidth = viewport[2];
    viewportHeight = viewport[3];
    const int width = componentWidth.load();
    if (width > 0)
        renderScale = (double) viewportWidth / (double) width;

    juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);
    drawTexture (viewportWidth, viewportHeight, false);

    const juce::ScopedLock sl (childLock);
    for (auto* child : children)
        child->drawTree (viewportWidth, viewportHeight);

    glViewport (0, 0, viewportWidth, viewportHeight);
    for (auto* child : children)
        child->renderGL ((float) renderScale.load());
}

void OpenGLComponent::openGLContextClosing()
{
    releaseTextures();
    {
        const juce::ScopedLock sl (childLock);
        for (auto* child : children)
            child->glContextClosing();
    }
    contextClosed.signal();
}

void OpenGLComponent::paint (juce::Graphics& g)
{
    if (glActive)
        return;
    const auto image = getImageToPaint();
    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
