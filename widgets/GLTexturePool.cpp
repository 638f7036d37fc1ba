/*
 * Keeps each image as a bottom-first pixel buffer, turns it into an OpenGL texture when bound, and
 * draws the base or overlay texture as a quad. New pixels enter through loadImage, which only
 * records what changed; bind sends the changes and clears that record. One lock in each GLTexture
 * covers both sides of this handover. drawTexture has to bind before it reads the texture's id and
 * size, because bind sets them. Quads drawn in one context share a program stored on that context.
 */
#include "widgets/GLTexturePool.h"

using namespace juce::gl;

//==============================================================================
GLTexture::~GLTexture()
{
    release();
}

// Converts into a local buffer before taking the lock, so the OpenGL thread can be held up only by
// the comparison and the swap. An invalid image gives an empty 0 x 0 buffer.
void GLTexture::loadImage (const juce::Image& image)
{
    const int w = image.isValid() ? image.getWidth() : 0;
    const int h = image.isValid() ? image.getHeight() : 0;
    std::vector<juce::uint32> fresh ((size_t) w * (size_t) h);

    if (w > 0 && h > 0)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
        {
            const auto* src = data.getLinePointer (y);
            // Image rows run top down and buffer rows bottom up: with h = 4, image row 0 lands in
            // buffer row 3.
            auto* dst = fresh.data() + (size_t) (h - 1 - y) * (size_t) w;
            for (int x = 0; x < w; ++x, src += data.pixelStride)
            {
                switch (image.getFormat())
                {
                    case juce::Image::ARGB:
                        dst[x] = juce::ByteOrder::littleEndianInt (src);
                        break;
                    case juce::Image::RGB:
                        // Bytes 0x10, 0x20, 0x30 become 0xff302010, the same word layout as the
                        // ARGB case with alpha at full.
                        dst[x] = 0xff000000u | ((juce::uint32) src[2] << 16) | ((juce::uint32) src[1] << 8) | src[0];
                        break;
                    default:
                        // The multiplication repeats the byte: 0x40 becomes 0x40404040, which is
                        // white premultiplied by an alpha of 0x40.
                        dst[x] = 0x01010101u * src[0];
                        break;
                }
            }
        }
    }

    const juce::ScopedLock sl (lock);
    // Buffers of different sizes can't be compared row by row, and the texture needs new storage.
    // The flag is not cleared here, so changing size and back before a bind still uploads
    // everything.
    if (w != pixelWidth || h != pixelHeight)
    {
        fullUpload = true;
    }
    else
    {
        // Only the rows that differ from what the texture will hold need to travel.
        int first = h, last = -1;
        for (int row = 0; row < h; ++row)
        {
            const auto* a = fresh.data() + (size_t) row * (size_t) w;
            const auto* b = pixels.data() + (size_t) row * (size_t) w;
            if (std::memcmp (a, b, (size_t) w * sizeof (juce::uint32)) != 0)
            {
                first = juce::jmin (first, row);
                last = row;
            }
        }
        if (last >= 0)
        {
            // Merges with rows still waiting from an earlier load: pending [2, 5) plus changed
            // rows 7 to 8 gives [2, 9). With nothing pending, dirtyStart is 0 and must not enter
            // the minimum, or the range would always begin at row 0.
            dirtyStart = dirtyEnd > dirtyStart ? juce::jmin (dirtyStart, first) : first;
            dirtyEnd = juce::jmax (dirtyEnd, last + 1);
        }
    }
    pixelWidth = w;
    pixelHeight = h;
    // The old pixels end up in the local vector, which was declared before the lock and is
    // therefore freed after the lock is released.
    pixels.swap (fresh);
}

void GLTexture::bind()
{
    const juce::ScopedLock sl (lock);
    // Remembered so that release can tell whether the texture id belongs to the context current at
    // that time.
    ownerContext = juce::OpenGLContext::getCurrentContext();

    if (textureId == 0)
    {
        glGenTextures (1, &textureId);
        glBindTexture (GL_TEXTURE_2D, textureId);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A new texture has no storage yet, so a partial upload into it would fail.
        fullUpload = true;
    }
    else
    {
        glBindTexture (GL_TEXTURE_2D, textureId);
    }

    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    if (fullUpload)
    {
        // Records the size the texture's storage really has, while pixelWidth and pixelHeight may
        // move on with the next loadImage.
        textureWidth = pixelWidth;
        textureHeight = pixelHeight;
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, pixelWidth, pixelHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                      pixels.empty() ? nullptr : pixels.data());
    }
    else if (dirtyEnd > dirtyStart)
    {
        // Rows are contiguous in the buffer, so one call covers the range: [2, 5) at width 100
        // sends 3 rows starting at word 200.
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, dirtyStart, pixelWidth, dirtyEnd - dirtyStart, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                         pixels.data() + (size_t) dirtyStart * (size_t) pixelWidth);
    }
    // Cleared under the same lock as the upload, so a concurrent loadImage marks its rows either
    // before this upload or for the next one.
    fullUpload = false;
    dirtyStart = dirtyEnd = 0;
}

// Does nothing unless the creating context is current, since a texture id means something only
// there. The pixels stay, so the next bind can create the texture again and upload it in full.
void GLTexture::release()
{
    const juce::ScopedLock sl (lock);
    if (textureId != 0 && ownerContext != nullptr && juce::OpenGLContext::getCurrentContext() == ownerContext)
    {
        glDeleteTextures (1, &textureId);
        textureId = 0;
        textureWidth = textureHeight = 0;
        fullUpload = true;
    }
}

bool GLTexture::hasPixels() const
{
    const juce::ScopedLock sl (lock);
    return ! pixels.empty();
}

int GLTexture::getPixelWidth() const
{
    const juce::ScopedLock sl (lock);
    return pixelWidth;
}

int GLTexture::getPixelHeight() const
{
    const juce::ScopedLock sl (lock);
    return pixelHeight;
}

// A pending full upload takes precedence over the dirty range, as it does in bind.
juce::Range<int> GLTexture::getPendingRows() const
{
    const juce::ScopedLock sl (lock);
    if (fullUpload)
        return { 0, pixelHeight };
    return dirtyEnd > dirtyStart ? juce::Range<int> (dirtyStart, dirtyEnd) : juce::Range<int> (-1, -1);
}

//==============================================================================
GLTexturePool::GLTexturePool (juce::OpenGLContext* context, juce::Image base)
    : baseImage (std::move (base)), poolContext (context)
{
    // Fills only the CPU-side buffer, so no OpenGL context has to be current during construction.
    baseTexture.loadImage (baseImage);
}

// Binding is what creates and uploads the texture; doing it when the context is created spares the
// first draw that work.
void GLTexturePool::loadBaseTexture()
{
    if (baseTexture.hasPixels())
        baseTexture.bind();
}

void GLTexturePool::loadOverlayTexture()
{
    if (overlayTexture.hasPixels())
        overlayTexture.bind();
}

void GLTexturePool::setOverlayImage (const juce::Image& image)
{
    overlayImage = image;
    overlayTexture.loadImage (image);
    requestFrame();
}

void GLTexturePool::setUseOverlay (int flag)
{
    // Any nonzero flag counts as 1. The value is atomic because the OpenGL thread reads it in
    // drawTexture.
    useOverlay = flag != 0 ? 1 : 0;
    requestFrame();
}

void GLTexturePool::requestFrame()
{
    if (poolContext != nullptr && poolContext->isAttached())
        poolContext->triggerRepaint();
}

juce::Image GLTexturePool::getImageToPaint() const
{
    return useOverlay.load() != 0 ? overlayImage : baseImage;
}

void GLTexturePool::drawTexture (int w, int h, bool blend)
{
    auto& texture = useOverlay.load() != 0 ? overlayTexture : baseTexture;
    if (! texture.hasPixels() || poolContext == nullptr)
        return;

    texture.bind();
    if (texture.getTextureId() == 0)
        return;

    // The bounds are x, y, width and height in texture pixels. For a 200 x 100 texture they cover
    // the whole of it, which the shader turns into coordinates 0 to 1.
    const float bounds[4] = { 0.0f, 0.0f, (float) texture.getPixelWidth(), (float) texture.getPixelHeight() };
    drawTexturedQuad (*poolContext, 0, 0, w, h, bounds, (float) w, (float) h,
                      (float) texture.getTextureWidth(), (float) texture.getTextureHeight(), blend);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GLTexturePool::releaseTextures()
{
    baseTexture.release();
    overlayTexture.release();
}

//==============================================================================
namespace
{

const char* const shaderName = "vtGLOverlayShader";

// Positions are pixels from the top left. Dividing by half the screen size gives 0 to 2: at width
// 400, x = 100 becomes 0.5 and lands at -0.5 in clip space. The y axis is flipped, as clip space
// points up. Half of the same value picks the place inside the texture bounds, and vOffsetAndScale
// then adjusts the vertical coordinate.
const char* const vertexShader =
    "attribute  vec2 position;uniform  vec2 screenSize;uniform  vec2 textureSize;uniform  float textureBounds[4];"
    "uniform  vec2 vOffsetAndScale;varying  vec2 texturePos;void main(){ vec2 scaled = position / (0.5 * screenSize.xy);"
    "vec2 textureXRange = vec2(textureBounds[0] / textureSize.x, (textureBounds[0] + textureBounds[2]) / textureSize.x);"
    "vec2 textureYRange = vec2(textureBounds[1] / textureSize.y, (textureBounds[1] + textureBounds[3]) / textureSize.y);"
    "gl_Position = vec4 (scaled.x - 1.0, 1.0 - scaled.y, 0, 1.0);"
    "float texturePosX = textureXRange.x + scaled.x / 2.0 * (textureXRange.y - textureXRange.x);"
    "float texturePosY = textureYRange.x + scaled.y / 2.0 * (textureYRange.y - textureYRange.x);"
    "texturePos = vec2 (texturePosX, vOffsetAndScale.x + vOffsetAndScale.y * texturePosY);}";

const char* const fragmentShader =
    "uniform sampler2D imageTexture;varying  vec2 texturePos;void main(){gl_FragColor = texture2D (imageTexture, texturePos);}";

/** The program with its attribute and uniform locations, kept on the context. */
struct OverlayShader final : public juce::ReferenceCountedObject
{
    explicit OverlayShader (juce::OpenGLContext& context)
        : program (context)
    {
        // Attribute and uniform locations exist only in a linked program, so they are looked up
        // after all three steps succeed; otherwise the pointers stay null and linked stays false.
        if (program.addVertexShader (vertexShader) && program.addFragmentShader (fragmentShader) && program.link())
        {
            position = std::make_unique<juce::OpenGLShaderProgram::Attribute> (program, "position");
            screenSize = std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, "screenSize");
            imageTexture = std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, "imageTexture");
            textureBounds = std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, "textureBounds");
            textureSize = std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, "textureSize");
            offsetAndScale = std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, "vOffsetAndScale");
            linked = true;
        }
    }

    juce::OpenGLShaderProgram program;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> position;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> screenSize, imageTexture, textureBounds, textureSize, offsetAndScale;
    bool linked = false;
};

// The context holds a counted reference to the object, so nobody here deletes it. A program that
// failed to link is stored too, which avoids compiling it again for each frame.
OverlayShader& overlayShaderFor (juce::OpenGLContext& context)
{
    if (auto* existing = dynamic_cast<OverlayShader*> (context.getAssociatedObject (shaderName)))
        return *existing;
    auto* shader = new OverlayShader (context);
    context.setAssociatedObject (shaderName, shader);
    return *shader;
}

} // namespace

void drawTexturedQuad (juce::OpenGLContext& context, int x, int y, int w, int h, const float textureBounds[4],
                       float screenWidth, float screenHeight, float textureWidth, float textureHeight, bool blend)
{
    if (screenWidth < 1.0f || screenHeight < 1.0f)
        return;

    if (blend)
    {
        // The textures hold the images' pixels word for word, and those are premultiplied:
        // weighing them by their alpha again made every translucent fill fainter than the
        // software path paints it.
        glEnable (GL_BLEND);
        glBlendFunc (GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    else
    {
        glDisable (GL_BLEND);
    }

    // The current context's own answer (the context object's reads its attachment, which the
    // message thread may be changing while this thread draws).
    if (juce::OpenGLShaderProgram::getLanguageVersion() <= 0.0)
        return;

    auto& shader = overlayShaderFor (context);
    if (! shader.linked)
        return;

    // Triangle strip order: bottom left, bottom right, top left, top right. A 400 x 300 quad at
    // the origin gives (0, 300), (400, 300), (0, 0), (400, 0).
    const GLshort vertices[] = { (GLshort) x, (GLshort) (y + h), (GLshort) (x + w), (GLshort) (y + h),
                                 (GLshort) x, (GLshort) y, (GLshort) (x + w), (GLshort) y };

    shader.program.use();
    shader.textureBounds->set (textureBounds, 4);
    // Texture unit 0, where the caller must already have bound its texture.
    shader.imageTexture->set ((GLint) 0);
    shader.screenSize->set (screenWidth, screenHeight);
    shader.textureSize->set (textureWidth, textureHeight);
    // Gives 1 - y, so the top of the quad samples the end of the buffer, where loadImage put the
    // image's top row.
    shader.offsetAndScale->set (1.0f, -1.0f);

    GLuint buffer = 0;
    glGenBuffers (1, &buffer);
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (vertices), vertices, GL_STATIC_DRAW);

    const auto attribute = (GLuint) shader.position->attributeID;
    // Two shorts make the stride of 4 bytes. The null pointer means offset 0 in the bound buffer,
    // so the buffer has to be bound before this call.
    glVertexAttribPointer (attribute, 2, GL_SHORT, GL_FALSE, 4, nullptr);
    glEnableVertexAttribArray (attribute);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);

    // Unbinds the buffer and program so that later drawing in this context does not pick them up.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glUseProgram (0);
    glDisableVertexAttribArray (attribute);
    glDeleteBuffers (1, &buffer);
}
