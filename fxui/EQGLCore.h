#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The live spectra behind the equaliser editor's band points: the equaliser's input and
    output, each a filled area under a line, over the rectangle 130, 44, 1032, 211 of the
    effects rack with 20 Hz at the left edge and 20 kHz at the right edge (logarithmic) and
    -90 dB to 0 dB (relative to the analysis length) from bottom to top.

    A curve is n vertices (log10 frequency, raw magnitude) followed by n baseline vertices at
    the floor; the shader turns magnitudes into dB and places the vertices, so the feed only
    copies what the analyser delivers.

    Threads: construction, `feedFromFifo`/`setCurves`, `clear` and `paintSoftware` on the
    message thread (the editor's timer); `buildProgram`, `render` and `releaseProgram` on the
    OpenGL render thread. The two meet in one short lock that only these two threads take:
    the message thread copies its finished curves into the shared pair under it, the render
    thread copies them out before drawing, so no frame shows a half-written curve. Nothing
    here allocates after construction.
*/
class EQGLCore
{
public:
    static constexpr float floorDb = -90.0f;

    /** view: the spectrum rectangle in the parent; parentSize: the rack's size; analysisLength:
        the equaliser's FFT length; points: values per analysis block (501). */
    EQGLCore (juce::Rectangle<int> view, juce::Point<int> parentSize, int analysisLength, int points);
    ~EQGLCore();

    EQGLCore (const EQGLCore&) = delete;
    EQGLCore& operator= (const EQGLCore&) = delete;

    //==============================================================================
    // Message thread.

    /** Reads at most one block per curve with `read (input, output, n)` (the equaliser's
        `readSpectra`); when a block came, hands both curves to the render thread. True when
        a block came. */
    template <typename Reader>
    bool feedFromFifo (Reader&& read)
    {
        if (! read (curves[0].data(), curves[1].data(), points))
            return false;
        publish (false);
        // Same-sized copies: no allocation.
        lastBlockChanged = curves != previous;
        if (lastBlockChanged)
            previous = curves;
        return true;
    }

    /** Whether the last block `feedFromFifo` read differed from the one before (silence fed
        on brings the same curves again and again). */
    bool didLastBlockChange() const noexcept { return lastBlockChanged; }

    /** Sets both curves' magnitudes directly (n values each; tests and snapshots). */
    void setCurves (const float* input, const float* output);

    /** Every magnitude back to the floor; nothing is drawn until the next block. */
    void clear();

    bool isFlat() const noexcept { return flatForWriter; }

    /** The equaliser's FFT length after a change of sample rate: magnitudes are read
        relative to it, so the curves keep their level. */
    void setAnalysisLength (int length) noexcept { analysisLength = juce::jmax (1, length); }
    int getAnalysisLength() const noexcept { return analysisLength.load(); }

    /** The software fallback: draws what the OpenGL path draws, with the framework's
        renderer, in parent coordinates. */
    void paintSoftware (juce::Graphics& g) const;

    //==============================================================================
    // OpenGL render thread.

    /** Compiles and links the program; on failure logs once and draws nothing. */
    void buildProgram (juce::OpenGLContext& context);
    void releaseProgram();
    void render (juce::OpenGLContext& context, float renderScale);

    bool hasProgram() const noexcept { return programReady.load(); }
    /** Frames in which the curves were drawn (tests). */
    int getDrawnFrames() const noexcept { return drawnFrames.load(); }

    //==============================================================================
    /** Vertex of a curve: x = log10 frequency, y = raw magnitude. */
    using Vertex = juce::Point<float>;

    juce::Rectangle<int> getViewBounds() const noexcept { return view; }
    int getPoints() const noexcept { return points; }
    float getFloorAmplitude() const noexcept { return floorAmplitude; }

    /** The y of a magnitude inside the view (parent coordinates), unclamped. */
    float yForMagnitude (float magnitude) const noexcept;
    float xForLog10Frequency (float log10Frequency) const noexcept;

    struct Colours
    {
        static constexpr float inputFill[4] { 1.0f, 1.0f, 1.0f, 0.06f };
        static constexpr float inputLine[4] { 1.0f, 1.0f, 1.0f, 0.15f };
        static constexpr float outputFill[4] { 1.0f, 1.0f, 1.0f, 0.03f };
        static constexpr float outputLine[4] { 1.0f, 1.0f, 1.0f, 0.5f };
    };

private:
    struct Program;

    void publish (bool flat);
    void drawCurve (const std::vector<Vertex>& vertices, const float fill[4], const float line[4], float scale);

    const juce::Rectangle<int> view;
    const juce::Point<int> parentSize;
    std::atomic<int> analysisLength;   // message thread writes, render thread reads
    const int points;
    const float floorAmplitude;

    // Writer's curves (message thread), the shared pair (under the lock) and the render
    // thread's copy; each 2n vertices.
    std::array<std::vector<Vertex>, 2> curves, shared, drawn;
    std::array<std::vector<Vertex>, 2> previous;   // the last block read (message thread)
    bool lastBlockChanged = false;
    std::vector<juce::uint16> indices;
    bool flatForWriter = true;
    bool sharedFlat = true, drawnFlat = true;
    std::uint32_t sharedVersion = 0, drawnVersion = 0;
    mutable juce::SpinLock handOver;

    std::unique_ptr<Program> program;
    std::atomic<bool> programReady { false };
    bool programFailed = false;
    std::atomic<int> drawnFrames { 0 };
};

/** The faint vertical grid behind the band points: 28 lines at 20, 30 .. 90, 100, 200 ..
    900, 1000, 2000 .. 10000 and 20000 Hz over 1032 x 211, 20 Hz at x 0 and 20 kHz at
    x 1032. No captions. Message thread. */
class FrequencyLines : public juce::Component
{
public:
    static constexpr int numLines = 28;

    FrequencyLines();

    void paint (juce::Graphics&) override;

    static float frequencyOfLine (int index) noexcept;
    /** x of a line in a grid `width` wide. */
    static float xOfFrequency (float frequency, float width) noexcept;

private:
    std::array<juce::Path, numLines> lines;
};
