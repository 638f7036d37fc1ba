// Widget speed: one knob frame, one table row, a page scroll of a 10,000-row table (each at
// 1x and 2x), and a string's 31 ms tick at rest. The gallery pages themselves are timed by
// BM_SnapshotPages (GuiBench.cpp).

#include "bench/GuiBench.h"

#include "instrument/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTString.h"
#include "widgets/VTTableListBoxV1.h"
#include "widgets/UiFonts.h"

#include <benchmark/benchmark.h>

namespace
{

/** Paints a component (and its children) into a canvas made once, at the scale. */
class Canvas
{
public:
    Canvas (juce::Component& c, float s)
        : component (c), scale (s),
          image (juce::Image::ARGB, juce::roundToInt (c.getWidth() * s), juce::roundToInt (c.getHeight() * s), true)
    {
    }

    void paint()
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }

private:
    juce::Component& component;
    float scale;
    juce::Image image;
};

class Rows : public VTTableListBoxModel
{
public:
    explicit Rows (int count) : rows (count) {}
    int getNumRows() override { return rows; }
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        g.setFont (font);
        g.setColour (juce::Colour (0xff3c3c3c));
        g.drawText (column == 1 ? "Preset " + juce::String (row + 1) : juce::String ("Factory"), 10, 0, width - 14, height,
                    juce::Justification::centredLeft, true);
    }

private:
    int rows;
    juce::Font font { getTextFont() };
};

} // namespace

static void BM_KnobFrame (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VQGParameterList list;
    VTKnob knob (nullptr, 0.01, vgk::res::Knob01_png, vgk::res::Knob01_pngSize, &list, 2, {}, {});
    knob.setSize (54, 58);
    Canvas canvas (knob, (float) state.range (0));
    canvas.paint(); // first use: decoding and caching, not what a frame costs
    double value = 0.0;
    for (auto _ : state)
    {
        value = value >= 2.0 ? 0.0 : value + 0.07;
        knob.setValue (value, juce::dontSendNotification);
        canvas.paint();
    }
}
BENCHMARK (BM_KnobFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_TableRow (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    Rows model (1000);
    VTTableListBoxV1 table ("rows", &model);
    table.getHeader().addColumn ("Name", 1, 480);
    table.getHeader().addColumn ("Author", 2, 480);
    table.setSize (960, 300);
    table.setVisible (true);
    table.updateContent();
    auto* row = table.getComponentForRowNumber (3);
    if (row == nullptr)
    {
        state.SkipWithError ("no row component");
        return;
    }
    Canvas canvas (*row, (float) state.range (0));
    canvas.paint(); // first use: the fonts are built
    for (auto _ : state)
        canvas.paint();
}
BENCHMARK (BM_TableRow)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

/** One page down in a 10,000-row table: the rows move to new row numbers and the whole
    table is painted. */
static void BM_TablePageScroll10000Rows (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    Rows model (10000);
    VTTableListBoxV1 table ("rows", &model);
    table.getHeader().addColumn ("Name", 1, 480);
    table.getHeader().addColumn ("Author", 2, 480);
    table.setSize (960, 520);
    table.setVisible (true);
    table.updateContent();
    Canvas canvas (table, (float) state.range (0));
    canvas.paint(); // first use: the fonts are built
    const int page = 520 / 26 - 1;
    int top = 0;
    for (auto _ : state)
    {
        top = top + page >= 10000 - page ? 0 : top + page;
        table.scrollToEnsureRowIsOnscreen (top + page);
        table.getViewport()->setViewPosition (0, top * 26);
        canvas.paint();
    }
}
BENCHMARK (BM_TablePageScroll10000Rows)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

static void BM_StringTickAtRest (benchmark::State& state)
{
    vgk::bench::ensureGuiRunning();
    VTString string (vgk::res::VGKStr06_png, vgk::res::VGKStr06_pngSize);
    string.setSize (899, 24);
    for (auto _ : state)
        string.timerCallback();
}
BENCHMARK (BM_StringTickAtRest)->Unit (benchmark::kNanosecond);
