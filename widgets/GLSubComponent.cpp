/*
 * Passes context events, the OpenGL flag and drawing down a tree of components, each node handling
 * itself before its children. Every walk holds the node's child lock, so addGLChild waits until
 * that node's subtree is done.
 */
#include "widgets/GLSubComponent.h"

GLSubComponent::GLSubComponent (juce::OpenGLContext* context, juce::Image background)
    : GLTexturePool (context, std::move (background))
{
}

void GLSubComponent::addGLChild (GLSubComponent* child)
{
    const juce::ScopedLock sl (childLock);
    if (child != nullptr)
        children.add (child);
}

// A child added after this call keeps its own flag until the next call.
void GLSubComponent::setGLDrawn (bool drawn)
{
    glDrawn = drawn;
    const juce::ScopedLock sl (childLock);
    for (auto* child : children)
        child->setGLDrawn (drawn);
}

void GLSubComponent::glContextCreated()
{
    loadBaseTexture();
    loadOverlayTexture();
    const juce::ScopedLock sl (childLock);
    for (auto* child : children)
        child->glContextCreated();
}

void GLSubComponent::glContextClosing()
{
    releaseTextures();
    const juce::ScopedLock sl (childLock);
    for (auto* child : children)
        child->glContextClosing();
}

void GLSubComponent::drawTree (int w, int h)
{
    // The node's own texture goes first, so its children's textures blend over it.
    drawTexture (w, h, true);
    const juce::ScopedLock sl (childLock);
    for (auto* child : children)
        child->drawTree (w, h);
}

void GLSubComponent::paint (juce::Graphics& g)
{
    if (glDrawn)
        return;
    const auto image = getImageToPaint();
    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
