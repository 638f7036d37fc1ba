#pragma once

#include <juce_opengl/juce_opengl.h>

#include <vector>

/** A texture that keeps its pixels on the CPU side (rows bottom first, one 32-bit word per
    pixel, bytes B, G, R, A) and uploads them when bound.

    `loadImage` runs on the message thread and `bind` on the OpenGL thread: the pixels are
    handed over under a short lock, and a bind uploads only the rows that changed since the
    last upload (all of them after a size change or for a new texture), not the whole image
    every frame. The texture is deleted only while the context that created it is current.
*/
class GLTexture
{
public:
    GLTexture() = default;
    ~GLTexture();

    GLTexture (const GLTexture&) = delete;
    GLTexture& operator= (const GLTexture&) = delete;

    /** Message thread: copies the image (ARGB word for word, RGB with opaque alpha, a single
        channel into all four bytes), rows in reverse order. Uploads nothing. */
    void loadImage (const juce::Image& image);

    /** OpenGL thread: creates the texture on first use (linear filtering, clamped edges),
        binds it and uploads what changed. */
    void bind();

    /** OpenGL thread: deletes the texture when its owner context is current. */
    void release();

    bool hasPixels() const;
    juce::uint32 getTextureId() const noexcept { return textureId; }
    int getTextureWidth() const noexcept { return textureWidth; }
    int getTextureHeight() const noexcept { return textureHeight; }
    int getPixelWidth() const;
    int getPixelHeight() const;
    /** Rows waiting for the next upload (for tests): -1 when none. */
    juce::Range<int> getPendingRows() const;

private:
    mutable juce::CriticalSection lock;
    juce::uint32 textureId = 0;
    int textureWidth = 0, textureHeight = 0;
    int pixelWidth = 0, pixelHeight = 0;
    std::vector<juce::uint32> pixels;
    int dirtyStart = 0, dirtyEnd = 0;   // buffer rows [start, end) to upload
    bool fullUpload = false;
    juce::OpenGLContext* ownerContext = nullptr;
};

/** The pair of images, base and overlay, and their textures that every node of an OpenGL
    view carries; `setUseOverlay` picks which one is drawn (in OpenGL and in software).

    Threads: construction, `setOverlayImage` and `setUseOverlay` on the message thread;
    loading, drawing and releasing textures on the OpenGL thread.
*/
class GLTexturePool
{
public:
    GLTexturePool (juce::OpenGLContext* context, juce::Image baseImage);
    virtual ~GLTexturePool() = default;

    virtual void loadBaseTexture();
    virtual void loadOverlayTexture();
    /** Draws the selected texture over (0, 0, w, h) of the viewport; nothing while it has no
        pixels. Pending pixel changes are uploaded first. */
    virtual void drawTexture (int viewportWidth, int viewportHeight, bool blend);
    virtual void setOverlayImage (const juce::Image& image);
    virtual void setUseOverlay (int useOverlay);

    void releaseTextures();

    /** Message thread: asks the context for one frame, when it is attached. The views draw
        on demand, not continuously: whatever changes what a view shows (new data from its
        queue, a new texture, a new look) asks for the frame that shows it, and a view whose
        queue brings nothing new costs no frame at all. */
    void requestFrame();

    /** The image the software path paints: the overlay while it is selected, else the base. */
    juce::Image getImageToPaint() const;

    GLTexture& getBaseTexture() noexcept { return baseTexture; }
    GLTexture& getOverlayTexture() noexcept { return overlayTexture; }

protected:
    juce::Image baseImage, overlayImage;
    juce::OpenGLContext* poolContext = nullptr;
    std::atomic<int> useOverlay { 0 };
    GLTexture baseTexture, overlayTexture;
};

/** Draws a bound texture as a quad with the shared "vtGLOverlayShader" program of the
    current context (created on first use). Nothing when the screen size is below 1 or the
    context has no shaders. OpenGL thread. */
void drawTexturedQuad (juce::OpenGLContext& context, int x, int y, int w, int h, const float textureBounds[4],
                       float screenWidth, float screenHeight, float textureWidth, float textureHeight, bool blend);
