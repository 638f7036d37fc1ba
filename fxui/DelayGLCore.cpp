/*
 * Keeps the echo's send levels as two half-circle histories and draws them with OpenGL, or as
 * filled paths through juce::Graphics. A pushed level becomes a radius in the writer's arcs, and
 * publish copies both arcs into the shared pair; render takes that pair over when its version has
 * moved and draws from its own copy. Radii are held in OpenGL clip units, in which the panel is 2
 * high, so the pixel figures are scaled once in the constructor. Nothing shows until startDrawing
 * ends the idle state, and render also needs a program from createShaders.
 */
#include "fxui/DelayGLCore.h"

#include "fxui/EffectGLProgram.h"

#include <cmath>

using namespace juce::gl;

namespace
{
// Places (radius, angle index) around the centre: angle index 0 is the left end, 50 the
// lowest point and 100 the right end; x is scaled so the half-circle stays round on a wide
// panel.
const char* const arcVertexShader =
    "attribute float radius;\n"
    "attribute float angleIndex;\n"
    "uniform vec2 centerPosition;\n"
    "uniform float heightOverWidth;\n"
    "#define M_PI 3.14159265358\n"
    "#define ANGLE (M_PI/100.0)\n"
    "void main()\n"
    "{\n"
    "    float theta = angleIndex * ANGLE;\n"
    "    gl_Position = vec4 (centerPosition.x - radius * cos (theta) * heightOverWidth,\n"
    "                        centerPosition.y - radius * sin (theta), 0.0, 1.0);\n"
    "}\n";

// The colour repeats fillColour, which paintSoftware uses; change both together or the two
// renderings differ.
const char* const arcFragmentShader =
    "void main()\n"
    "{\n"
    "    gl_FragColor = vec4 (0.0, 0.6902, 0.9255, 0.18);\n"
    "}\n";
} // namespace

//==============================================================================
ArcVertexList::ArcVertexList (float inner)
{
    // Vertices 0 to 100 are the history and 101 to 201 the inner arc. The modulo restarts the
    // angle, so vertex 101 gets index 0 and lies on the same ray as vertex 0. Later calls write
    // radii only, so the angles stay valid.
    for (int i = 0; i < numPairs; ++i)
    {
        pairs[(size_t) (2 * i)] = inner;
        pairs[(size_t) (2 * i + 1)] = (float) (i % numPoints);
    }
}

void ArcVertexList::shift() noexcept
{
    // Going upwards reads each radius before it is overwritten. The newest slot keeps its old
    // value until storeNewest, so the two calls belong together.
    for (int i = 1; i < numPoints; ++i)
        pairs[(size_t) (2 * (i - 1))] = pairs[(size_t) (2 * i)];
}

void ArcVertexList::collapse() noexcept
{
    // Read from vertex 101, which shift, storeNewest and collapse leave alone.
    const float inner = innerRadius();
    for (int i = 0; i < numPoints; ++i)
        pairs[(size_t) (2 * i)] = inner;
}

//==============================================================================
struct DelayGLCore::Program
{
    explicit Program (juce::OpenGLContext& context) : shader (context) {}

    bool build()
    {
        if (! shader.addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (arcVertexShader))
            || ! shader.addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (arcFragmentShader))
            || ! shader.link())
            return false;

        shader.use();
        radius = std::make_unique<juce::OpenGLShaderProgram::Attribute> (shader, "radius");
        angleIndex = std::make_unique<juce::OpenGLShaderProgram::Attribute> (shader, "angleIndex");
        centerPosition = std::make_unique<juce::OpenGLShaderProgram::Uniform> (shader, "centerPosition");
        heightOverWidth = std::make_unique<juce::OpenGLShaderProgram::Uniform> (shader, "heightOverWidth");
        // An attribute missing from the linked program has location -1, which drawArc could not
        // use as a vertex array index, so the build counts as failed.
        return radius->attributeID != (GLuint) -1 && angleIndex->attributeID != (GLuint) -1;
    }

    juce::OpenGLShaderProgram shader;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> radius, angleIndex;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> centerPosition, heightOverWidth;
};

//==============================================================================
DelayGLCore::DelayGLCore (juce::Rectangle<int> panelBounds) : panel (panelBounds)
{
    // An empty panel counts as 1 pixel, which keeps the divisions finite. For 1280 x 310,
    // heightOverWidth is 310 / 1280 = 0.242 and the left centre is (-0.4625, 0.806).
    const double w = juce::jmax (1, panel.getWidth()), h = juce::jmax (1, panel.getHeight());
    const double dsx = 2.0 / w, dsy = 2.0 / h;
    sx = (float) dsx;
    sy = (float) dsy;
    heightOverWidth = (float) (h * dsx * 0.5);
    leftCentre = { (float) (dsx * centreLeftX - 1.0), (float) (1.0 - dsy * centreY) };
    rightCentre = { (float) (dsx * centreRightX - 1.0), leftCentre.y };
    // Both radii use the vertical scale; the shader corrects x with heightOverWidth. At a height
    // of 310, 24 px becomes 0.155 and 176 px becomes 1.135.
    innerRadius = (float) (dsy * innerPixels);
    outerRadius = (float) (dsy * outerPixels);
    span = outerRadius - innerRadius;

    constexpr int n = ArcVertexList::numPoints;
    size_t k = 0;
    // Each step joins two neighbouring rays: i = 1 gives the triangles 0, 1, 101 and 101, 102, 1.
    for (int i = 1; i < n; ++i)
        for (int v : { i - 1, i, n + i - 1, n + i - 1, n + i, i })
            indices[k++] = (std::uint32_t) v;

    // Default-made lists have an inner radius of 0, so all three sets are refilled with the real
    // one.
    for (auto* set : { &arcs, &shared, &drawn })
        set->fill (ArcVertexList (innerRadius));
}

DelayGLCore::~DelayGLCore() = default;

// Example: a peak of -30 dB at a send gain of -20 dB gives a correction of 19 and a level of -1
// dB, so g is 0.891 and the radius 24 + 0.891 x 152 = 159.5 px.
float DelayGLCore::radiusFor (float peakDb, float sendGainDb) const noexcept
{
    // The gain's share is formed in double from -G and rounded before 10 is added.
    const float correction = (float) (0.95 * (double) -sendGainDb);
    const float level = peakDb + (10.0f + correction);
    if (! (level >= -80.0f))   // below -80, or NaN
        return innerRadius;
    const float g = std::pow (10.0f, level * 0.05f);
    return innerRadius + juce::jmin (g, capGain) * span;
}

void DelayGLCore::pushLevel (int arc, float peakDb, float sendGainDb)
{
    auto& list = arcs[(size_t) (arc == rightArc ? 1 : 0)];
    list.shift();
    list.storeNewest (radiusFor (peakDb, sendGainDb));
    publish();
}

bool DelayGLCore::isStill() const noexcept
{
    // Exact comparison works because shift copies values unchanged: 101 pushes of one level leave
    // equal floats.
    for (const auto& arc : arcs)
        for (int i = 0; i + 1 < ArcVertexList::numPoints; ++i)
            if (arc.historyRadius (i) != arc.historyRadius (ArcVertexList::numPoints - 1))
                return false;
    return true;
}

void DelayGLCore::startDrawing()
{
    // Repeated calls cost nothing; only leaving the idle state publishes.
    if (! idleForWriter)
        return;
    idleForWriter = false;
    publish();
}

void DelayGLCore::reset()
{
    for (auto& arc : arcs)
        arc.collapse();
    idleForWriter = true;
    publish();
}

void DelayGLCore::publish()
{
    // The arcs, the idle flag and the version change under one lock, so render can't pair a new
    // version with old arcs.
    const juce::SpinLock::ScopedLockType sl (handOver);
    shared = arcs;
    sharedIdle = idleForWriter;
    ++sharedVersion;
}

float DelayGLCore::radiusInPixels (int arc, int i) const noexcept
{
    return getArc (arc).historyRadius (i) / sy;
}

//==============================================================================
juce::Rectangle<int> DelayGLCore::getDrawnArea() const noexcept
{
    // 24 + 1.2 x 152 = 206.4 px, plus a 2 px margin: the area runs from x = 135.6 to 1117.4 and
    // down to y = 238.4 before rounding outwards.
    const float reach = innerPixels + capGain * (outerPixels - innerPixels) + 2.0f;
    return juce::Rectangle<float> (centreLeftX - reach, 0.0f, centreRightX - centreLeftX + 2.0f * reach, centreY + reach)
        .getSmallestIntegerContainer();
}

void DelayGLCore::paintSoftware (juce::Graphics& g) const
{
    // Reads the writer's own arcs and flag without the lock, since they are changed on this same
    // thread.
    if (idleForWriter)
        return;

    const float pi = juce::MathConstants<float>::pi;
    g.setColour (juce::Colour::fromFloatRGBA (fillColour[0], fillColour[1], fillColour[2], fillColour[3]));
    for (int a = 0; a < 2; ++a)
    {
        const auto& arc = arcs[(size_t) a];
        const float cx = a == 0 ? centreLeftX : centreRightX;
        const float inner = arc.innerRadius() / sy;
        juce::Path band;
        for (int i = 0; i < ArcVertexList::numPoints; ++i)
        {
            // The same angles as in the shader, but the sine is added because y grows downwards
            // here.
            const float theta = (float) i * pi / 100.0f;
            const float r = arc.historyRadius (i) / sy;
            const juce::Point<float> p (cx - r * std::cos (theta), centreY + r * std::sin (theta));
            if (i == 0)
                band.startNewSubPath (p);
            else
                band.lineTo (p);
        }
        // Back along the inner arc from right to left, so that the closed path is a band and not a
        // full half-disc.
        for (int i = ArcVertexList::numPoints - 1; i >= 0; --i)
        {
            const float theta = (float) i * pi / 100.0f;
            band.lineTo (cx - inner * std::cos (theta), centreY + inner * std::sin (theta));
        }
        band.closeSubPath();
        g.fillPath (band);
    }
}

//==============================================================================
void DelayGLCore::createShaders (juce::OpenGLContext& context)
{
    releaseShaders();
    program = buildEffectProgram<Program> (context, programFailed, "Echo circle");
    programReady = program != nullptr;
}

void DelayGLCore::releaseShaders()
{
    // Cleared before the program goes, so hasProgram doesn't report one that is being destroyed.
    programReady = false;
    program.reset();
}

void DelayGLCore::render()
{
    {
        // The lock covers only the copy, and an unchanged version skips even that; the GL calls
        // below never hold up the message thread.
        const juce::SpinLock::ScopedLockType sl (handOver);
        if (drawnVersion != sharedVersion)
        {
            drawn = shared;
            drawnIdle = sharedIdle;
            drawnVersion = sharedVersion;
        }
    }

    if (drawnIdle || program == nullptr)
        return;

    glEnable (GL_MULTISAMPLE);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program->shader.use();

    program->heightOverWidth->set (heightOverWidth);
    program->centerPosition->set (leftCentre.x, leftCentre.y);
    drawArc (drawn[0]);

    // The right arc was traced with the left send's gain: the echo has one send gain.
    program->heightOverWidth->set (heightOverWidth);
    program->centerPosition->set (rightCentre.x, rightCentre.y);
    drawArc (drawn[1]);

    glUseProgram (0);
    ++drawnFrames;
}

// Uploads the arc into buffers made for this call and draws it. The program must be in use with
// its uniforms set. The buffers are unbound and deleted at the end, so nothing carries over to the
// next arc.
void DelayGLCore::drawArc (const ArcVertexList& arc)
{
    const auto radiusId = (GLuint) program->radius->attributeID;
    const auto angleId = (GLuint) program->angleIndex->attributeID;

    GLuint buffers[2] = {};
    glGenBuffers (2, buffers);
    glBindBuffer (GL_ARRAY_BUFFER, buffers[0]);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) ArcVertexList::byteSize(), arc.data(), GL_STATIC_DRAW);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indices.size() * sizeof (std::uint32_t)), indices.data(), GL_STATIC_DRAW);

    glVertexAttribPointer (radiusId, 1, GL_FLOAT, GL_FALSE, 2 * sizeof (float), nullptr);
    glEnableVertexAttribArray (radiusId);
    // A vertex is 8 bytes, radius first, so the angle index starts 4 bytes in.
    glVertexAttribPointer (angleId, 1, GL_FLOAT, GL_FALSE, 2 * sizeof (float), (const void*) sizeof (float));
    glEnableVertexAttribArray (angleId);

    // Each segment is the two triangles between the history outline and the inner arc.
    glDrawElements (GL_TRIANGLES, (GLsizei) indices.size(), GL_UNSIGNED_INT, nullptr);

    glDisableVertexAttribArray (radiusId);
    glDisableVertexAttribArray (angleId);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glDeleteBuffers (2, buffers);
}
