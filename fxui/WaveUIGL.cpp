/*
 * Keeps three scrolling dB histories (gain reduction, input, output) and draws them with OpenGL
 * or, from the same data, with juce::Graphics. The message thread writes through push and clear
 * into traces, which paintWave reads directly, and copies the result to shared under the handOver
 * lock. The render thread picks that copy up in renderWave when sharedVersion has moved on, puts
 * the amplitudes into its vertex arrays and uploads them. The x positions, the floor row and the
 * triangle indices are computed once, in the constructor. createShaders has to succeed before
 * renderWave draws anything.
 */
#include "fxui/WaveUIGL.h"

#include "fxui/EffectGLProgram.h"

#include <algorithm>
#include <cmath>

using namespace juce::gl;

namespace
{
// 0 dB on the top edge of the view, -60 dB on its bottom edge.
const char* const waveVertexShader =
    "attribute float amplitude;\n"
    "attribute float pointX;\n"
    "uniform vec2 yRange;\n"
    "uniform vec4 sourceColour;\n"
    "varying vec4 destinationColour;\n"
    "void main()\n"
    "{\n"
    "    destinationColour = sourceColour;\n"
    "    float height = yRange.x + (amplitude / 60.0 + 1.0) * (yRange.y - yRange.x);\n"
    "    gl_Position = vec4 (pointX, height, 0.0, 1.0);\n"
    "}\n";

// Cuts at or below the view's bottom edge (window pixels from the bottom).
const char* const waveFragmentShader =
    "varying vec4 destinationColour;\n"
    "uniform vec2 fragYRange;\n"
    "void main()\n"
    "{\n"
    "    if (gl_FragCoord.y <= fragYRange.x)\n"
    "        discard;\n"
    "    gl_FragColor = destinationColour;\n"
    "}\n";

juce::Colour colourOf (const float c[4])
{
    // Takes the same four floats that the OpenGL path hands to sourceColour, so both drawings
    // share one set of colours.
    return juce::Colour::fromFloatRGBA (c[0], c[1], c[2], c[3]);
}
} // namespace

// The linked shader together with the attribute and uniform locations looked up in it; used on the
// render thread.
struct WaveUIGL::Program
{
    explicit Program (juce::OpenGLContext& context) : shader (context) {}

    // Compiles both stages, links, then looks the names up, because locations exist only after a
    // successful link. The chain stops at the first step that fails and returns false.
    bool build()
    {
        if (! shader.addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (waveVertexShader))
            || ! shader.addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (waveFragmentShader))
            || ! shader.link())
            return false;

        shader.use();
        using Attribute = juce::OpenGLShaderProgram::Attribute;
        using Uniform = juce::OpenGLShaderProgram::Uniform;
        amplitude = std::make_unique<Attribute> (shader, "amplitude");
        pointX = std::make_unique<Attribute> (shader, "pointX");
        sourceColour = std::make_unique<Uniform> (shader, "sourceColour");
        yRange = std::make_unique<Uniform> (shader, "yRange");
        fragYRange = std::make_unique<Uniform> (shader, "fragYRange");
        // Attribute IDs are later passed to OpenGL as unsigned indices, so a missing one (-1) has
        // to count as a failed build.
        return amplitude->attributeID != (GLuint) -1 && pointX->attributeID != (GLuint) -1;
    }

    juce::OpenGLShaderProgram shader;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> amplitude, pointX;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> sourceColour, yRange, fragYRange;
};

//==============================================================================
WaveUIGL::WaveUIGL (juce::Rectangle<int> ownView, juce::Rectangle<int> rack)
    : view (ownView), rackView (rack),
      numPoints (juce::jmax (2, (int) ((float) ownView.getWidth() / pointSpacing))),
      stepNdc (2.0f * pointSpacing / (float) juce::jmax (1, rack.getWidth())),
      bottomNdc (1.0f - 2.0f * (float) ownView.getBottom() / (float) juce::jmax (1, rack.getHeight())),
      topNdc (juce::jmax (1.0f - 2.0f * (float) ownView.getY() / (float) juce::jmax (1, rack.getHeight()), bottomNdc)),
      bottomCut (rack.getHeight() - ownView.getBottom() - 1),
      topCut (rack.getHeight() - ownView.getY() - 1)
{
    const float initial[3] = { 0.0f, floorDb, floorDb };
    for (size_t h = 0; h < 3; ++h)
    {
        // The histories get their full length here; later code only overwrites values, so traces
        // and shared must keep this same size.
        traces[h].assign ((size_t) numPoints, initial[h]);
        shared[h] = traces[h];
    }

    // Trace vertices, then (for the two filled histories) the floor row under them.
    const float right = 2.0f * (float) ownView.getRight() / (float) juce::jmax (1, rack.getWidth()) - 1.0f;
    for (size_t h = 0; h < 3; ++h)
    {
        const int rows = h == gainReductionHistory ? 1 : 2;
        vertices[h].resize ((size_t) (rows * numPoints));
        for (int k = 0; k < numPoints; ++k)
        {
            // Counts back from the view's right edge. With a rack 1000 wide and the view ending at
            // 800, right is 0.6 and stepNdc 0.004: the newest point sits at 0.6, the one before it
            // at 0.596.
            const float x = right - (float) (numPoints - 1 - k) * stepNdc;
            // x is final from here on: scrolling moves amplitudes from point to point, and
            // renderWave rewrites only the amplitudes of this first row.
            vertices[h][(size_t) k] = { initial[h], x };
            if (rows == 2)
                vertices[h][(size_t) (numPoints + k)] = { floorDb, x };
        }
    }

    fillIndices.reserve ((size_t) (6 * (numPoints - 1)));
    // Vertex i of the trace has its floor partner at numPoints + i. With 333 points, i = 1 gives
    // the triangles 0, 1, 333 and 333, 334, 1.
    for (int i = 1; i < numPoints; ++i)
        for (int index : { i - 1, i, numPoints + i - 1, numPoints + i - 1, numPoints + i, i })
            fillIndices.push_back ((juce::uint32) index);
}

// Defined here because Program is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
WaveUIGL::~WaveUIGL() = default;

//==============================================================================
bool WaveUIGL::push (float gainReductionDb, float inputDb, float outputDb)
{
    float values[3] = { gainReductionDb, inputDb, outputDb };
    // A value the shader cannot place (NaN, infinity) would tear the strip: floor it.
    for (size_t h = 0; h < 3; ++h)
        if (! std::isfinite (values[h]))
            values[h] = h == gainReductionHistory ? 0.0f : floorDb;

    // A history that holds nothing but the new value looks the same after the shift; so
    // does a level history lying wholly at or below the floor (cut away, however far below).
    bool changes = disabledForWriter;
    // Compared before the shift, while the old points are still there. If the input history is all
    // -61 dB, a new -80 dB matches every point through cut, so it reports no change; a new -30 dB
    // differs at the first point.
    for (size_t h = 0; h < 3 && ! changes; ++h)
    {
        const float v = values[h];
        const bool cut = h != gainReductionHistory && v <= floorDb;
        changes = std::any_of (traces[h].begin(), traces[h].end(), [v, cut] (float x) { return x != v && ! (cut && x <= floorDb); });
    }

    // Cleared only after changes has read it: the first push after clear must report a change even
    // if the values equal the resting ones, since the view goes from blank to drawn.
    disabledForWriter = false;
    const juce::SpinLock::ScopedLockType sl (handOver);
    for (size_t h = 0; h < 3; ++h)
    {
        auto& trace = traces[h];
        // Moves each value one place towards the old end, dropping the oldest. Copying forwards is
        // right for this overlap because the destination lies before the source.
        std::copy (trace.begin() + 1, trace.end(), trace.begin());
        trace.back() = values[h];
        std::copy (trace.begin(), trace.end(), shared[h].begin());
    }
    // The flag and the version change under the same lock as the amplitudes, so a frame that sees
    // the new version also gets the data belonging to it.
    sharedDisabled = false;
    ++sharedVersion;
    return changes;
}

void WaveUIGL::clear()
{
    const float initial[3] = { 0.0f, floorDb, floorDb };
    // Makes paintWave draw nothing at once; sharedDisabled below tells the render thread the same
    // at its next frame.
    disabledForWriter = true;
    const juce::SpinLock::ScopedLockType sl (handOver);
    for (size_t h = 0; h < 3; ++h)
    {
        std::fill (traces[h].begin(), traces[h].end(), initial[h]);
        std::fill (shared[h].begin(), shared[h].end(), initial[h]);
    }
    sharedDisabled = true;
    ++sharedVersion;
}

float WaveUIGL::getTraceValue (History history, int k) const noexcept
{
    // An index outside 0 .. numPoints - 1 yields the floor value, for the gain reduction history
    // too.
    return juce::isPositiveAndBelow (k, numPoints) ? traces[(size_t) history][(size_t) k] : floorDb;
}

float WaveUIGL::xOfPoint (int k) const noexcept
{
    // For a view ending at x = 700 with 333 points, point 332 is at 700 and point 0 at 36.
    return (float) view.getRight() - (float) (numPoints - 1 - k) * pointSpacing;
}

float WaveUIGL::yOfLevel (float dB) const noexcept
{
    // Linear, and deliberately not clamped. For a view 120 high with its bottom at 300, 0 dB gives
    // 180, -30 dB gives 240 and the floor of -61 dB gives 302, just below the view.
    return (float) view.getBottom() - (dB / rangeDb + 1.0f) * (float) view.getHeight();
}

void WaveUIGL::paintWave (juce::Graphics& g) const
{
    // Reads the writer's own flag and traces without the lock, which holds only as long as this
    // runs on the thread that calls push and clear.
    if (disabledForWriter)
        return;

    // As the shader: areas from each trace down to the floor row, cut at the bottom edge.
    const juce::Graphics::ScopedSaveState saved (g);
    // The clip reaches up to the top of the rack so that levels above 0 dB stay visible, and 2
    // pixels past the right edge to leave room for the stroke at the newest point.
    g.reduceClipRegion (view.getX(), rackView.getY(), view.getWidth() + 2, view.getBottom() - rackView.getY());
    const float floorY = yOfLevel (floorDb);

    auto tracePath = [this] (const std::vector<float>& trace)
    {
        juce::Path p;
        p.preallocateSpace (3 * numPoints + 8);
        for (int k = 0; k < numPoints; ++k)
        {
            // push lets any finite level through, so an extreme one is limited here to keep the
            // path's coordinates in a workable range.
            const float y = juce::jlimit (-1.0e4f, 1.0e4f, yOfLevel (trace[(size_t) k]));
            if (k == 0)
                p.startNewSubPath (xOfPoint (k), y);
            else
                p.lineTo (xOfPoint (k), y);
        }
        return p;
    };

    const std::pair<const float*, const float*> looks[2] = { { Colours::inputFill, Colours::inputOutline },
                                                             { Colours::outputFill, Colours::outputOutline } };
    const float widths[2] = { 1.0f, 2.0f };
    for (size_t i = 0; i < 2; ++i)
    {
        // The offset skips the gain reduction history: i = 0 is the input, i = 1 the output, so
        // this depends on the order of the History enum.
        const auto line = tracePath (traces[i + 1]);
        auto area = line;
        // Closes the shape on a copy: down to the floor under the newest point, back to the
        // oldest, then up. The outline strokes the open line, so the sides and the floor get no
        // stroke.
        area.lineTo (xOfPoint (numPoints - 1), floorY);
        area.lineTo (xOfPoint (0), floorY);
        area.closeSubPath();
        g.setColour (colourOf (looks[i].first));
        g.fillPath (area);
        g.setColour (colourOf (looks[i].second));
        g.strokePath (line, juce::PathStrokeType (widths[i]));
    }
    g.setColour (colourOf (Colours::gainReduction));
    // Drawn last so that it lies over both areas, as in renderWave.
    g.strokePath (tracePath (traces[gainReductionHistory]), juce::PathStrokeType (2.0f));
}

//==============================================================================
void WaveUIGL::createShaders (juce::OpenGLContext& context)
{
    // Drops the previous program first, so a failed build leaves none behind and renderWave draws
    // nothing.
    releaseShaders();
    program = buildEffectProgram<Program> (context, programFailed, "Compressor waveform");
    programReady = program != nullptr;
}

void WaveUIGL::releaseShaders()
{
    // Lowered before the program is destroyed, so other threads asking hasWaveProgram are not told
    // of a program that is already gone.
    programReady = false;
    program.reset();
}

void WaveUIGL::renderWave (float renderScale)
{
    {
        const juce::SpinLock::ScopedLockType sl (handOver);
        // Skips the copy when nothing was pushed or cleared since the last frame. drawnVersion
        // starts at ~0u and sharedVersion at 0, so the first frame copies.
        if (drawnVersion != sharedVersion)
        {
            for (size_t h = 0; h < 3; ++h)
                for (int k = 0; k < numPoints; ++k)
                    vertices[h][(size_t) k].amplitude = shared[h][(size_t) k];
            drawnDisabled = sharedDisabled;
            drawnVersion = sharedVersion;
        }
    }

    // Tested after the copy, so that a clear or push is taken over even while no program exists.
    if (drawnDisabled || program == nullptr)
        return;

    glEnable (GL_MULTISAMPLE);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program->shader.use();
    // The shader maps -60 dB to the first value and 0 dB to the second. For a view from y = 100 to
    // 300 in a rack 400 high these are -0.5 and 0.5, which puts -30 dB at 0.
    program->yRange->set (bottomNdc, topNdc);
    // gl_FragCoord counts window pixels while the cuts are in rack pixels, hence the scale: a
    // bottomCut of 99 becomes 198 at a scale of 2.
    program->fragYRange->set ((float) bottomCut * renderScale, (float) topCut * renderScale);

    // Line widths are in window pixels: scaled, they keep the widths the software path strokes.
    drawFilled (vertices[inputHistory], Colours::inputFill);
    drawLine (vertices[inputHistory], numPoints, Colours::inputOutline, 1.0f * renderScale);
    drawFilled (vertices[outputHistory], Colours::outputFill);
    drawLine (vertices[outputHistory], numPoints, Colours::outputOutline, 2.0f * renderScale);
    drawLine (vertices[gainReductionHistory], numPoints, Colours::gainReduction, 2.0f * renderScale);
    glUseProgram (0);
    ++framesDrawn;
}

// Uploads the first count vertices and points both attributes at them. The buffer must be bound
// before glVertexAttribPointer, which records whichever array buffer is current.
void WaveUIGL::bindVertices (unsigned int buffer, const std::vector<Vertex>& list, int count)
{
    const auto amplitudeId = (GLuint) program->amplitude->attributeID;
    const auto xId = (GLuint) program->pointX->attributeID;
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) ((size_t) count * sizeof (Vertex)), list.data(), GL_STATIC_DRAW);
    glVertexAttribPointer (amplitudeId, 1, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), nullptr);
    glEnableVertexAttribArray (amplitudeId);
    // x follows the amplitude inside each Vertex, so it starts one float in, with the same stride.
    glVertexAttribPointer (xId, 1, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), (const void*) sizeof (float));
    glEnableVertexAttribArray (xId);
}

void WaveUIGL::unbindVertices()
{
    glDisableVertexAttribArray ((GLuint) program->amplitude->attributeID);
    glDisableVertexAttribArray ((GLuint) program->pointX->attributeID);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

// Needs a list with both rows, as fillIndices reaches up to 2 * numPoints - 1; the gain reduction
// list has one row and must not be passed here.
void WaveUIGL::drawFilled (const std::vector<Vertex>& list, const float colour[4])
{
    GLuint buffers[2] = {};
    glGenBuffers (2, buffers);
    // Setting a uniform acts on the program in use, so renderWave has to activate the shader
    // before calling the draw methods.
    program->sourceColour->set (colour[0], colour[1], colour[2], colour[3]);
    bindVertices (buffers[0], list, (int) list.size());
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (fillIndices.size() * sizeof (juce::uint32)), fillIndices.data(),
                  GL_STATIC_DRAW);
    // Each group of six indices is the two triangles between neighbouring trace points and
    // the floor row under them.
    glDrawElements (GL_TRIANGLES, (GLsizei) fillIndices.size(), GL_UNSIGNED_INT, nullptr);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    unbindVertices();
    glDeleteBuffers (2, buffers);
}

// Callers pass numPoints rather than the list's size: with the floor row included, the strip would
// run on from the newest point back along the floor.
void WaveUIGL::drawLine (const std::vector<Vertex>& list, int count, const float colour[4], float width)
{
    GLuint buffer = 0;
    glGenBuffers (1, &buffer);
    program->sourceColour->set (colour[0], colour[1], colour[2], colour[3]);
    bindVertices (buffer, list, count);
    glLineWidth (width);
    glDrawArrays (GL_LINE_STRIP, 0, (GLsizei) count);
    unbindVertices();
    glDeleteBuffers (1, &buffer);
}
