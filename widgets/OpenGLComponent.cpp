#include "widgets/OpenGLComponent.h"

using namespace juce::gl;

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
    windowLossWatcher.reset();
}

void OpenGLComponent::startGL()
{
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

void OpenGLComponent::newOpenGLContextCreated()
{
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
