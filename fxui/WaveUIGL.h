#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The scrolling level history behind the compressor's transfer curve: the input and the
    output level as filled areas under an outline and the gain reduction as a line, on a
    -60 (bottom edge) to 0 dB (top edge) scale, one point every 2 pixels with the newest
    point at the view's right edge (333 points across a 666-pixel view).

    Input and output histories are N trace vertices followed by N floor vertices at -61 dB
    (one sixtieth of the view below its bottom edge); the fragment shader cuts everything at
    or below the bottom edge, so the areas end there and levels at -61 dB or lower vanish.
    Nothing is cut at the top: a level above 0 dB draws above the view.

    Threads: construction, `push`, `clear` and `paintWave` on the message thread (the
    editor's timer); `createShaders`, `renderWave` and `releaseShaders` on the OpenGL render
    thread. The amplitudes cross between them under one short lock taken only by these two
    threads: a push or clear shifts them under it, a frame copies them out under it and
    uploads its copy outside it, so no frame shows a half-shifted history. Nothing here
    allocates after construction except the render thread's program.
*/
class WaveUIGL
{
public:
    static constexpr float pointSpacing = 2.0f;
    static constexpr float floorDb = -61.0f;
    static constexpr float rangeDb = 60.0f;

    enum History { gainReductionHistory = 0, inputHistory = 1, outputHistory = 2 };

    /** view: this view's rectangle in the rack; rackView: the whole rack panel. */
    WaveUIGL (juce::Rectangle<int> view, juce::Rectangle<int> rackView);
    ~WaveUIGL();

    WaveUIGL (const WaveUIGL&) = delete;
    WaveUIGL& operator= (const WaveUIGL&) = delete;

    //==============================================================================
    // Message thread.

    /** Scrolls every history by one point, taking the new values (dB), and lets the view
        draw again; returns whether what the view shows changed (false when every history
        already holds only its new value, a level at or below the floor counting as any
        other such level: both are cut away). */
    bool push (float gainReductionDb, float inputDb, float outputDb);

    /** Gain reduction back to 0 dB, levels back to -61 dB; nothing is drawn until the next push. */
    void clear();

    bool isDrawingDisabled() const noexcept { return disabledForWriter; }
    int getNumPoints() const noexcept { return numPoints; }
    /** Trace value k (0 oldest .. N-1 newest) of a history, as the writer holds it. */
    float getTraceValue (History history, int k) const noexcept;
    juce::Rectangle<int> getWaveBounds() const noexcept { return view; }
    /** The x (rack pixels) of trace point k and the y of a level (unclamped). */
    float xOfPoint (int k) const noexcept;
    float yOfLevel (float dB) const noexcept;

    /** The software drawing of the same view (rack coordinates), for when OpenGL is off. */
    void paintWave (juce::Graphics& g) const;

    //==============================================================================
    // OpenGL render thread.

    /** Builds the shader program; when it does not compile or link, logs once and draws
        nothing in OpenGL: the owner then paints the view in software over the frame
        (`needsSoftwareDrawing`). */
    void createShaders (juce::OpenGLContext& context);
    void releaseShaders();
    /** Draws one frame of the view; renderScale is window pixels per rack pixel. */
    void renderWave (float renderScale);

    bool hasWaveProgram() const noexcept { return programReady.load(); }
    /** True when this context could not build the program (any thread). */
    bool hasWaveProgramFailed() const noexcept { return programFailed.load(); }
    int getWaveFramesDrawn() const noexcept { return framesDrawn.load(); }

    struct Colours
    {
        static constexpr float inputFill[4] { 1.0f, 1.0f, 1.0f, 0.06f };
        static constexpr float inputOutline[4] { 1.0f, 1.0f, 1.0f, 0.15f };
        static constexpr float outputFill[4] { 1.0f, 1.0f, 1.0f, 0.03f };
        static constexpr float outputOutline[4] { 1.0f, 1.0f, 1.0f, 0.5f };
        static constexpr float gainReduction[4] { 0.93333f, 0.0f, 0.22353f, 0.75f };
    };

    /** One vertex as the shader reads it: amplitude (dB) first, then x in device units. */
    struct Vertex
    {
        float amplitude, x;
    };

private:
    struct Program;

    void drawFilled (const std::vector<Vertex>& vertices, const float colour[4]);
    void drawLine (const std::vector<Vertex>& vertices, int count, const float colour[4], float width);
    void bindVertices (unsigned int buffer, const std::vector<Vertex>& vertices, int count);
    void unbindVertices();

    const juce::Rectangle<int> view, rackView;
    const int numPoints;
    const float stepNdc, bottomNdc, topNdc;
    const int bottomCut, topCut;

    // The writer's amplitudes (message thread), the shared copy (under the lock) and the
    // render thread's vertex arrays.
    std::array<std::vector<float>, 3> traces, shared;
    bool disabledForWriter = true, sharedDisabled = true;
    std::uint32_t sharedVersion = 0, drawnVersion = ~0u;
    mutable juce::SpinLock handOver;

    std::array<std::vector<Vertex>, 3> vertices;
    bool drawnDisabled = true;
    std::vector<juce::uint32> fillIndices;

    std::unique_ptr<Program> program;
    std::atomic<bool> programReady { false };
    std::atomic<bool> programFailed { false };
    std::atomic<int> framesDrawn { 0 };
};
