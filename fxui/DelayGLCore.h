#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** One half-circle of the echo's circle view: 101 history radii (angle index 0 at the left
    end to 100 at the right end, the newest at the right) followed by a fixed inner arc of
    101 points, as (radius, angle index) pairs. Fixed size: pushing moves values in place and
    never allocates. Used by one thread at a time (its owner hands copies across). */
class ArcVertexList
{
public:
    static constexpr int numPoints = 101;
    static constexpr int numPairs = 2 * numPoints;

    explicit ArcVertexList (float innerRadius = 0.0f);

    /** Drops the oldest history radius (angle index 0) and moves the rest one step left. */
    void shift() noexcept;
    /** The newest history radius (angle index 100). */
    void storeNewest (float radius) noexcept { pairs[(size_t) (2 * (numPoints - 1))] = radius; }
    /** Every history radius back to the inner radius. */
    void collapse() noexcept;

    float historyRadius (int i) const noexcept { return pairs[(size_t) (2 * i)]; }
    float innerRadius() const noexcept { return pairs[(size_t) (2 * numPoints)]; }
    /** The 2 x 202 floats, (radius, angle index) per vertex. */
    const float* data() const noexcept { return pairs.data(); }
    static constexpr std::size_t byteSize() noexcept { return sizeof (float) * 2 * numPairs; }

private:
    std::array<float, 2 * numPairs> pairs {};
};

/** The echo page's circle view: two translucent half-circles hanging below the points
    (344, 30) and (909, 30) of the rack, whose outline traces the last 101 levels of the
    echo's left and right send (about two seconds), newest at the right end. A level of
    0 dB after correction reaches 176 px, the inner arc lies at 24 px, and louder levels grow
    to at most 206.4 px.

    Threads: `pushLevel`, `startDrawing`, `reset` and `paintSoftware` on the message thread
    (the editor's timer); `createShaders`, `render` and `releaseShaders` on the rack's OpenGL
    render thread. Each push or reset copies both finished arcs into a shared pair under a
    short spin lock that only these two threads take, and each frame copies that pair out
    under the same lock, so no frame mixes two histories. Nothing allocates after
    construction except building the shader program.
*/
class DelayGLCore
{
public:
    enum Arc { leftArc = 0, rightArc = 1 };

    /** panel: the rack panel's rectangle (1280 x 310 for the standard rack). */
    explicit DelayGLCore (juce::Rectangle<int> panel);
    ~DelayGLCore();

    DelayGLCore (const DelayGLCore&) = delete;
    DelayGLCore& operator= (const DelayGLCore&) = delete;

    //==============================================================================
    // Message thread.

    /** Shifts the arc and stores the radius for a send peak (dB) corrected by the send gain
        (dB) it was measured at: level = peak + 10 - 0.95 x gain; below -80 dB the inner
        radius, else inner + min (10^(level / 20), 1.2) x span. */
    void pushLevel (int arc, float peakDb, float sendGainDb);
    /** The view draws again (the editor's first tick after the displays start). */
    void startDrawing();
    /** Both arcs collapse to the inner radius and nothing is drawn until `startDrawing`. */
    void reset();

    bool isIdle() const noexcept { return idleForWriter; }
    /** A history radius of an arc in pixels of the panel (tests). */
    float radiusInPixels (int arc, int i) const noexcept;
    const ArcVertexList& getArc (int arc) const noexcept { return arcs[(size_t) (arc == rightArc ? 1 : 0)]; }
    /** Whether both outlines are even (every history radius the newest): another push of
        the same level changes nothing drawn. Message thread. */
    bool isStill() const noexcept;

    /** The software fallback: the same two bands, in panel coordinates. */
    void paintSoftware (juce::Graphics& g) const;
    /** The rectangle the two bands can cover (for repaints). */
    juce::Rectangle<int> getDrawnArea() const noexcept;

    //==============================================================================
    // OpenGL render thread.

    /** Builds the program in the current context; on failure the view draws nothing for
        this context. */
    void createShaders (juce::OpenGLContext& context);
    void releaseShaders();
    void render();

    bool hasProgram() const noexcept { return programReady.load(); }
    int getDrawnFrames() const noexcept { return drawnFrames.load(); }

    //==============================================================================
    static constexpr float centreLeftX = 344.0f, centreRightX = 909.0f, centreY = 30.0f;
    static constexpr float innerPixels = 24.0f, outerPixels = 176.0f, capGain = 1.2f;
    /** The fill: the first tap's blue at 18 % opacity. */
    static constexpr float fillColour[4] { 0.0f, 0.6902f, 0.9255f, 0.18f };

private:
    struct Program;

    float radiusFor (float peakDb, float sendGainDb) const noexcept;
    void publish();
    void drawArc (const ArcVertexList& arc);

    const juce::Rectangle<int> panel;
    float sx = 0.0f, sy = 0.0f, heightOverWidth = 0.0f;
    float innerRadius = 0.0f, outerRadius = 0.0f, span = 0.0f;
    juce::Point<float> leftCentre, rightCentre;

    std::array<std::uint32_t, 6 * (ArcVertexList::numPoints - 1)> indices {};
    std::array<ArcVertexList, 2> arcs, shared, drawn;
    bool idleForWriter = true, sharedIdle = true, drawnIdle = true;
    std::uint32_t sharedVersion = 0, drawnVersion = 0;
    juce::SpinLock handOver;

    std::unique_ptr<Program> program;
    std::atomic<bool> programReady { false };
    bool programFailed = false;
    std::atomic<int> drawnFrames { 0 };
};
