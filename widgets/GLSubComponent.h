#pragma once

#include "widgets/GLTexturePool.h"

/** A node of an OpenGL view's tree: a component with its own base and overlay textures,
    drawn over the whole viewport (blended) by the OpenGLComponent that renders the tree,
    followed by its children. `renderGL` is where a view draws its graphs.

    While the tree is drawn by OpenGL (`isGLDrawn`) software painting is skipped; otherwise
    the selected image is painted stretched into the component.

    Threads: construction, adding children and painting on the message thread; `renderGL`,
    `glContextCreated`, `glContextClosing` and `drawTree` on the OpenGL thread. The children
    list is guarded so it may grow while the tree renders.
*/
class GLSubComponent : public juce::Component,
                       public GLTexturePool
{
public:
    GLSubComponent (juce::OpenGLContext* context, juce::Image background);

    virtual void renderGL (float renderScale) = 0;
    virtual void glContextClosing();
    virtual void glContextCreated();

    /** Appends a child node (not owned; it is also a member or child component of its owner). */
    void addGLChild (GLSubComponent* child);

    /** Message thread: marks this node and its descendants as drawn by OpenGL or not. */
    void setGLDrawn (bool drawn);
    bool isGLDrawn() const noexcept { return glDrawn; }

    /** OpenGL thread: this node's texture (blended) and then its children's, recursively. */
    void drawTree (int viewportWidth, int viewportHeight);

    void paint (juce::Graphics&) override;

protected:
    juce::CriticalSection childLock;
    juce::Array<GLSubComponent*> children;
    bool glDrawn = false;
};
