// The effect displays drawn by OpenGL against the same displays painted in software: the
// equaliser's spectrum and the compressor's level history, each filled with the same data,
// read back from the OpenGL frame with the controls laid over it as the window shows them.

#include "fxui/VTCompUIV1.h"
#include "fxui/VTEQUIV1.h"
#include "tests/fxui/EffectsRackTestSupport.h"

#include <cmath>

using namespace vgk::test;

namespace
{
// Renders a rack twice, once in software and once through OpenGL, and compares the two pictures. A
// test fills a display with fixed data, calls bothPaths() and then measures average colours,
// differing pixels or line thickness. The order inside bothPaths() matters: the software picture
// has to be taken before OpenGL starts, since afterwards a snapshot supplies the controls to lay
// over the frame. The shader checks come after that call, because the programs exist only once
// OpenGL has run.
class EffectsGLAndSoftware : public GuiTest
{
protected:
    /** What the window shows of the rack in both ways: {software, OpenGL frame + controls}. */
    std::pair<juce::Image, juce::Image> bothPaths (CapturingRack& rack)
    {
        const auto software = snapshot (rack);
        rack.startGL();
        const auto frame = rack.captureFrame();
        if (! frame.isValid())
            return { software, {} };
        // A juce::Image shares its pixels when copied, so a real copy is needed to leave the
        // captured frame untouched.
        auto composed = frame.createCopy();
        {
            // The inner scope ends the Graphics object, and with it the drawing, before the image
            // is returned.
            juce::Graphics g (composed);
            g.drawImageAt (snapshot (rack), 0, 0);
        }
        return { software, composed };
    }

    // Counts the pixels of an area that differ by more than the tolerance, so a caller can demand
    // none at all or allow a small share.
    static int differing (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! coloursClose (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                    ++count;
        return count;
    }

    /** Rows of a column whose colour passes the test (the thickness of a line crossing it). */
    static int rowsIn (const juce::Image& image, int x, juce::Range<int> rows, const std::function<bool (juce::Colour)>& test)
    {
        int count = 0;
        // The end of the range is exclusive, so the caller has to add one to include the last row.
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }

    // A member, so it outlives the rack and window that each test creates on its stack.
    EffectsRig rig;
};
} // namespace

TEST_F (EffectsGLAndSoftware, TheEqualisersSpectrumLooksTheSameAndStopsAtTheViewsBottomEdge)
{
    CapturingRack rack (*rig.processor, *rig.list);
    rack.setSize (1280, 310);
    ScopedDesktopWindow shown (rack, rackWindowPosition());
    auto* editor = rack.getEqualiserEditor();
    ASSERT_TRUE (editor->isVisible());

    const int n = editor->getPoints();
    // The curves are raw magnitudes that scale with the FFT length, so -60 dB is entered as length
    // * 0.001.
    const float length = (float) rig.eq().getBuilder().getFftSize();
    std::vector<float> input ((size_t) n), output ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        // A bell around point 250: 1 at its top and about 0.37 at 60 points to either side. The
        // input climbs from -60 to -20 dB and the output from -50 to -20 dB, so the curves meet at
        // the top.
        const float bump = std::exp (-std::pow ((float) (k - 250) / 60.0f, 2.0f));
        input[(size_t) k] = length * std::pow (10.0f, (-60.0f + 40.0f * bump) / 20.0f);
        output[(size_t) k] = length * std::pow (10.0f, (-50.0f + 30.0f * bump) / 20.0f);
    }
    editor->setCurves (input.data(), output.data());

    const auto [software, gl] = bothPaths (rack);
    ASSERT_TRUE (gl.isValid());
    ASSERT_TRUE (editor->hasProgram()) << "the spectrum shader builds on this machine";
    saveForInspection (software, "eq-software");
    saveForInspection (gl, "eq-gl");

    const juce::Rectangle<int> view (130, 44, 1032, 211);
    // Rows 194 to 250, clear of the curves above and the bottom edge below, so the average shows
    // only the blended fills.
    const auto fill = view.withTrimmedTop (150).withTrimmedBottom (4);   // under both curves
    EXPECT_TRUE (coloursClose (averageColour (gl, fill), averageColour (software, fill), 2))
        << "translucent fills: OpenGL " << averageColour (gl, fill).toDisplayString (false) << ", software "
        << averageColour (software, fill).toDisplayString (false);
    // The three rows just below the view would reveal an outline drawn past its edge.
    EXPECT_EQ (differing (gl, software, { view.getX(), view.getBottom(), view.getWidth(), 3 }, 6), 0)
        << "no line under the spectrum";
    // One fiftieth of 1032 * 211 pixels is 4355, which leaves room for edges smoothed differently
    // but not for a shifted curve.
    EXPECT_LT (differing (gl, software, view, 12), view.getWidth() * view.getHeight() / 50)
        << "curves and lines in the same places";
}

TEST_F (EffectsGLAndSoftware, TheCompressorsHistoryHasTheSameFillsAndTwoPixelLines)
{
    rig.module().shownEditor = 0;
    CapturingRack rack (*rig.processor, *rig.list);
    rack.setSize (1280, 310);
    ScopedDesktopWindow shown (rack, rackWindowPosition());
    auto* editor = rack.getCompressorEditor();
    ASSERT_TRUE (editor->isVisible());
    // Constant levels give flat lines, so the height of each can be computed with yOfLevel().
    for (int i = 0; i < 333; ++i)
        editor->push (-8.0f, -20.0f, -30.0f);   // reduction, input, output

    const auto [software, gl] = bothPaths (rack);
    ASSERT_TRUE (gl.isValid());
    ASSERT_TRUE (editor->hasWaveProgram()) << "the waveform shader builds on this machine";
    saveForInspection (software, "compressor-software");
    saveForInspection (gl, "compressor-gl");

    const auto view = editor->getWaveBounds();
    const int outputY = juce::roundToInt (editor->yOfLevel (-30.0f));
    // Starts 4 px below the output line, the lowest of the three, and keeps off the borders, so
    // only the overlapping fills are averaged.
    const auto bothFills = view.withTop (outputY + 4).withTrimmedBottom (4).reduced (20, 0);
    EXPECT_TRUE (coloursClose (averageColour (gl, bothFills), averageColour (software, bothFills), 2))
        << "translucent fills: OpenGL " << averageColour (gl, bothFills).toDisplayString (false) << ", software "
        << averageColour (software, bothFills).toDisplayString (false);

    auto reddish = [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() < 60; };
    const int lineY = juce::roundToInt (editor->yOfLevel (-8.0f));
    // Thirteen rows, six on either side of the line, as the end is exclusive.
    const juce::Range<int> around (lineY - 6, lineY + 7);
    for (const int x : { view.getX() + 100, view.getCentreX(), view.getRight() - 100 })
        EXPECT_EQ (rowsIn (gl, x, around, reddish), rowsIn (software, x, around, reddish)) << "gain-reduction line at x " << x;
    // Equal counts alone would also hold if neither picture showed the line, so at least two rows
    // are required.
    EXPECT_GE (rowsIn (gl, view.getCentreX(), around, reddish), 2);
}
