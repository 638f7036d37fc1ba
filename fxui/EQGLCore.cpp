/*
 * Turns two magnitude curves, input and output, into a filled area and a line each, through OpenGL
 * or through the software renderer, and draws the fixed frequency grid. New magnitudes go into the
 * writer's curves, are copied to the shared pair under the lock with a new version number, and are
 * taken over by the render thread when that number differs from its own. Only the first half of
 * each curve travels this way; the baseline half is set at construction and stays put. A flat flag
 * goes along with the data and stops drawing altogether. The program must be built before
 * rendering shows anything.
 */
#include "fxui/EQGLCore.h"

#include "fx/EffectsUiConstants.h"
#include "fxui/EffectGLProgram.h"

#include <cmath>

using namespace juce::gl;

namespace
{
// Places (log10 f, magnitude) in the view: dB relative to the analysis length, -90 dB at
// the bottom edge and 0 dB at the top.
const char* const spectrumVertexShader =
    "attribute float frequency;\n"
    "attribute float amplitude;\n"
    "uniform float fftLength;\n"
    "uniform vec2 xRange;\n"
    "uniform vec2 yRange;\n"
    "uniform vec2 freqInLog10Range;\n"
    "uniform vec4 sourceColour;\n"
    "varying vec4 fragColour;\n"
    "void main()\n"
    "{\n"
    "    float level = log2 (amplitude / fftLength) / log2 (10.0) * 20.0;\n"
    "    float y = yRange.x + ((level + 90.0) / 90.0) * (yRange.y - yRange.x);\n"
    "    float x = xRange.x + (xRange.y - xRange.x) * (frequency - freqInLog10Range.x)\n"
    "                         / (freqInLog10Range.y - freqInLog10Range.x);\n"
    "    fragColour = sourceColour;\n"
    "    gl_Position = vec4 (x, y, 0.0, 1.0);\n"
    "}\n";

// Cuts everything at or below the view's bottom edge (the baseline, and levels below -90 dB).
const char* const spectrumFragmentShader =
    "varying vec4 fragColour;\n"
    "uniform vec2 fragYRange;\n"
    "void main()\n"
    "{\n"
    "    if (gl_FragCoord.y <= fragYRange.x)\n"
    "        discard;\n"
    "    gl_FragColor = fragColour;\n"
    "}\n";

// Vertex positions, the shader's frequency range and the grid all use these two limits, so a line
// of the grid and the same frequency in a spectrum stay aligned.
constexpr float log10Low = vgk::kLog10MinFrequency;
constexpr float log10High = vgk::kLog10MaxFrequency;
} // namespace

// The handles are looked up by name in the linked program, so they stay null until build() has
// linked it.
struct EQGLCore::Program
{
    explicit Program (juce::OpenGLContext& context) : shader (context) {}

    bool build()
    {
        // The chain stops at the first failure, so linking is tried only when both shaders
        // compiled.
        if (! shader.addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (spectrumVertexShader))
            || ! shader.addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (spectrumFragmentShader))
            || ! shader.link())
            return false;

        using Attribute = juce::OpenGLShaderProgram::Attribute;
        using Uniform = juce::OpenGLShaderProgram::Uniform;
        frequency = std::make_unique<Attribute> (shader, "frequency");
        amplitude = std::make_unique<Attribute> (shader, "amplitude");
        sourceColour = std::make_unique<Uniform> (shader, "sourceColour");
        xRange = std::make_unique<Uniform> (shader, "xRange");
        yRange = std::make_unique<Uniform> (shader, "yRange");
        freqInLog10Range = std::make_unique<Uniform> (shader, "freqInLog10Range");
        fftLength = std::make_unique<Uniform> (shader, "fftLength");
        fragYRange = std::make_unique<Uniform> (shader, "fragYRange");
        // Only a missing attribute fails the build: drawCurve passes these IDs to
        // glVertexAttribPointer, where -1 is no valid index. OpenGL ignores a uniform set at
        // location -1, so those need no check.
        return frequency->attributeID != (GLuint) -1 && amplitude->attributeID != (GLuint) -1;
    }

    juce::OpenGLShaderProgram shader;
    std::unique_ptr<juce::OpenGLShaderProgram::Attribute> frequency, amplitude;
    std::unique_ptr<juce::OpenGLShaderProgram::Uniform> sourceColour, xRange, yRange, freqInLog10Range, fftLength, fragYRange;
};

//==============================================================================
EQGLCore::EQGLCore (juce::Rectangle<int> viewBounds, juce::Point<int> parent, int length, int numPoints)
    : view (viewBounds), parentSize (parent), analysisLength (juce::jmax (1, length)),
      points (juce::jlimit (2, 16384, numPoints)), floorAmplitude (std::pow (10.0f, floorDb / 20.0f))
{
    // All four sets get their full size and a valid shape here, so later copies need no allocation
    // and the render thread has something well formed before the first publish.
    for (auto* set : { &curves, &shared, &drawn, &previous })
        for (auto& curve : *set)
        {
            curve.resize ((size_t) (2 * points));
            for (int k = 0; k < points; ++k)
            {
                // Points are evenly spaced in log10, so with 501 points number 250 sits halfway,
                // at about 632 Hz. The divisor is why the constructor insists on at least two
                // points.
                const float lf = log10Low + (float) k * (log10High - log10Low) / (float) (points - 1);
                // The floor is a raw magnitude that is later divided by the analysis length, so
                // the baseline lands at or below -90 dB: a length of 1000 puts it at -150 dB.
                curve[(size_t) k] = { lf, floorAmplitude };
                curve[(size_t) (points + k)] = { lf, floorAmplitude };
            }
        }

    // Two triangles fill each strip between neighbouring points. With 501 points the first strip
    // is 0, 1, 501 and 501, 502, 1, and the whole area takes 3000 indices. The cap of 16384 points
    // keeps the highest index at 32767, within 16 bits.
    indices.reserve ((size_t) (6 * (points - 1)));
    for (int k = 1; k < points; ++k)
        for (int i : { k - 1, k, points + k - 1, points + k - 1, points + k, k })
            indices.push_back ((juce::uint16) i);
}

// Defined here because unique_ptr needs the complete Program type to delete it.
EQGLCore::~EQGLCore() = default;

void EQGLCore::publish (bool flat)
{
    // The writer's own flag is set outside the lock because only the message thread uses it;
    // everything the render thread reads is changed inside.
    flatForWriter = flat;
    const juce::SpinLock::ScopedLockType sl (handOver);
    for (size_t c = 0; c < 2; ++c)
        std::copy (curves[c].begin(), curves[c].begin() + points, shared[c].begin());
    sharedFlat = flat;
    ++sharedVersion;
}

void EQGLCore::setCurves (const float* input, const float* output)
{
    // Both arrays must hold `points` values. Only y is replaced, since the frequencies never
    // change after construction.
    for (int k = 0; k < points; ++k)
    {
        curves[0][(size_t) k].y = input[k];
        curves[1][(size_t) k].y = output[k];
    }
    publish (false);
}

void EQGLCore::clear()
{
    for (auto& curve : curves)
        for (int k = 0; k < points; ++k)
            curve[(size_t) k].y = floorAmplitude;
    publish (true);
}

//==============================================================================
float EQGLCore::yForMagnitude (float magnitude) const noexcept
{
    // A ratio of 0.01 is -40 dB, which is 50/90 of the view's height above its bottom edge. Zero
    // or negative magnitudes have no logarithm and count as -1000 dB, far below the view.
    const float ratio = magnitude / (float) analysisLength.load();
    const float level = ratio > 0.0f ? 20.0f * std::log10 (ratio) : -1000.0f;
    return (float) view.getBottom() - (level - floorDb) / -floorDb * (float) view.getHeight();
}

float EQGLCore::xForLog10Frequency (float lf) const noexcept
{
    // With the range 20 Hz to 20 kHz, 1000 Hz lies 0.566 of the width from the left edge.
    return (float) view.getX() + (float) view.getWidth() * (lf - log10Low) / (log10High - log10Low);
}

void EQGLCore::paintSoftware (juce::Graphics& g) const
{
    // Reads the writer's curves without the lock, which holds only because this runs on the thread
    // that fills them.
    if (flatForWriter)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (view);
    const float bottom = (float) view.getBottom();
    const float* colours[2][2] = { { Colours::inputFill, Colours::inputLine }, { Colours::outputFill, Colours::outputLine } };

    for (size_t c = 0; c < 2; ++c)
    {
        juce::Path line, area;
        for (int k = 0; k < points; ++k)
        {
            const auto& v = curves[c][(size_t) k];
            const float x = xForLog10Frequency (v.x);
            // The lower limit keeps huge magnitudes from giving extreme coordinates. The upper one
            // parks anything under the floor one pixel below the clip, so quiet stretches show no
            // line along the bottom edge.
            const float y = juce::jlimit (-10000.0f, bottom + 1.0f, yForMagnitude (v.y));
            if (k == 0)
            {
                line.startNewSubPath (x, y);
                // The area starts on the baseline under the first point, follows the curve and
                // returns to the baseline under the last, while the line stays open.
                area.startNewSubPath (x, bottom + 1.0f);
            }
            else
            {
                line.lineTo (x, y);
            }
            area.lineTo (x, y);
        }
        area.lineTo (xForLog10Frequency (curves[c][(size_t) points - 1].x), bottom + 1.0f);
        area.closeSubPath();

        const auto* fill = colours[c][0];
        const auto* stroke = colours[c][1];
        g.setColour (juce::Colour::fromFloatRGBA (fill[0], fill[1], fill[2], fill[3]));
        g.fillPath (area);
        g.setColour (juce::Colour::fromFloatRGBA (stroke[0], stroke[1], stroke[2], stroke[3]));
        g.strokePath (line, juce::PathStrokeType (1.0f));
    }
}

//==============================================================================
void EQGLCore::buildProgram (juce::OpenGLContext& context)
{
    // The old program goes first, so a failed build leaves none behind and render() draws nothing.
    releaseProgram();
    program = buildEffectProgram<Program> (context, programFailed, "EQ spectrum");
    programReady = program != nullptr;
}

void EQGLCore::releaseProgram()
{
    // Lowered before the program is destroyed, so hasProgram() on another thread does not report
    // one that is already gone. The OpenGL context must be active here, as deleting the shader
    // calls into it.
    programReady = false;
    program.reset();
}

void EQGLCore::render (juce::OpenGLContext& context, float scale)
{
    juce::ignoreUnused (context);
    {
        // The lock covers only the copy and ends before any OpenGL call, so the message thread
        // never waits for drawing. An unchanged version means the last curves are simply drawn
        // again.
        const juce::SpinLock::ScopedLockType sl (handOver);
        if (drawnVersion != sharedVersion)
        {
            for (size_t c = 0; c < 2; ++c)
                std::copy (shared[c].begin(), shared[c].begin() + points, drawn[c].begin());
            drawnFlat = sharedFlat;
            drawnVersion = sharedVersion;
        }
    }

    if (drawnFlat || program == nullptr)
        return;

    const float pw = (float) juce::jmax (1, parentSize.x), ph = (float) juce::jmax (1, parentSize.y);
    // Converts the view to OpenGL's -1 to 1 range: a left edge of 130 in a parent 1300 wide
    // becomes -0.8. The vertical formula is flipped because OpenGL's y grows upwards.
    const float xl = 2.0f * (float) view.getX() / pw - 1.0f, xh = 2.0f * (float) view.getRight() / pw - 1.0f;
    const float yb = 1.0f - 2.0f * (float) view.getBottom() / ph, yt = 1.0f - 2.0f * (float) view.getY() / ph;
    // Window rows count from the bottom and a fragment's y is its row's centre: the cut lies on
    // the view's bottom edge, so the row under the view (where the baseline's fill would show
    // as a light line) is discarded too, as the software path's clip leaves it.
    const float cb = ph - (float) view.getBottom(), ct = ph - (float) view.getY() - 1.0f;

    glEnable (GL_MULTISAMPLE);
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The program has to be in use before the uniforms are set, since they apply to the current
    // program.
    program->shader.use();
    program->yRange->set (yb, yt);
    program->xRange->set (xl, xh);
    program->freqInLog10Range->set (log10Low, log10High);
    program->fftLength->set ((float) analysisLength.load());
    // Fragment coordinates are physical pixels, so the limits are scaled, unlike the vertex
    // ranges.
    program->fragYRange->set (cb * scale, ct * scale);

    drawCurve (drawn[0], Colours::inputFill, Colours::inputLine, scale);
    drawCurve (drawn[1], Colours::outputFill, Colours::outputLine, scale);
    glUseProgram (0);
    ++drawnFrames;
}

// Expects the program in use with its range uniforms set. The fill uses all 2n vertices through
// the indices, the line only the first n.
void EQGLCore::drawCurve (const std::vector<Vertex>& vertices, const float fill[4], const float line[4], float scale)
{
    const auto frequencyId = (GLuint) program->frequency->attributeID;
    const auto amplitudeId = (GLuint) program->amplitude->attributeID;
    const auto bytes = (GLsizeiptr) (vertices.size() * sizeof (Vertex));

    auto bindVertices = [&] (GLuint buffer)
    {
        glBindBuffer (GL_ARRAY_BUFFER, buffer);
        glBufferData (GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STATIC_DRAW);
        // Each vertex is two floats: the first feeds the frequency attribute, the second, one
        // float further on, the amplitude.
        glVertexAttribPointer (frequencyId, 1, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), nullptr);
        glEnableVertexAttribArray (frequencyId);
        glVertexAttribPointer (amplitudeId, 1, GL_FLOAT, GL_FALSE, (GLsizei) sizeof (Vertex), (const void*) sizeof (float));
        glEnableVertexAttribArray (amplitudeId);
    };
    auto unbind = [&]
    {
        glDisableVertexAttribArray (frequencyId);
        glDisableVertexAttribArray (amplitudeId);
        glBindBuffer (GL_ARRAY_BUFFER, 0);
    };

    // The area between the curve and its baseline.
    GLuint buffers[2] = {};
    glGenBuffers (2, buffers);
    program->sourceColour->set (fill[0], fill[1], fill[2], fill[3]);
    bindVertices (buffers[0]);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indices.size() * sizeof (juce::uint16)), indices.data(), GL_STATIC_DRAW);
    glDrawElements (GL_TRIANGLES, (GLsizei) indices.size(), GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    unbind();
    glDeleteBuffers (2, buffers);

    // The line itself.
    GLuint lineBuffer = 0;
    glGenBuffers (1, &lineBuffer);
    program->sourceColour->set (line[0], line[1], line[2], line[3]);
    bindVertices (lineBuffer);
    glLineWidth (scale);   // one page pixel, as the software path strokes it
    // Counting `points` instead of the vector's size leaves out the baseline half, which would
    // otherwise be drawn as a second line.
    glDrawArrays (GL_LINE_STRIP, 0, (GLsizei) points);
    unbind();
    glDeleteBuffers (1, &lineBuffer);
}

//==============================================================================
FrequencyLines::FrequencyLines()
{
    setSize (1032, 211);
    // Mouse events pass through the grid to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    for (int i = 0; i < numLines; ++i)
    {
        const float x = xOfFrequency (frequencyOfLine (i), 1032.0f);
        lines[(size_t) i].startNewSubPath (x, 0.0f);
        lines[(size_t) i].lineTo (x, 210.0f);
    }
}

// Each range subtracts its own offset: index 7 gives 90, 8 gives 100, 16 gives 900, 17 gives 1000
// and 26 gives 10000. An index outside the table gives 0, which xOfFrequency cannot place.
float FrequencyLines::frequencyOfLine (int index) noexcept
{
    // 20 .. 90, 100 .. 900, 1000 .. 10000, then 20000.
    if (index < 0 || index >= numLines)
        return 0.0f;
    if (index < 8)
        return 20.0f + 10.0f * (float) index;
    if (index < 17)
        return 100.0f * (float) (index - 7);
    if (index < 27)
        return 1000.0f * (float) (index - 16);
    return 20000.0f;
}

float FrequencyLines::xOfFrequency (float frequency, float width) noexcept
{
    // The frequency must be above zero. 200 Hz is one of three decades up, so it falls at x 344 in
    // a width of 1032.
    return std::log10 (frequency / 20.0f) / (log10High - log10Low) * width;
}

void FrequencyLines::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x0fffffffu));
    for (const auto& line : lines)
        g.strokePath (line, juce::PathStrokeType (1.0f));
}
