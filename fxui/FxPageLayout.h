#pragma once

/** Where the panels at the two edges of the effects pages lie, shared by the page art
    (tools/artwork) and the editors that lay their controls over it, so the art and the
    controls cannot drift apart. Rack units (the rack is 1280 x 310). Plain constant data,
    read on any thread.

    The rack's tab column keeps `edgeMargin` from the left edge; every page's right-hand
    panel (its meters, faders and their values) keeps the same margin from the right edge,
    and its contents keep `panelBorder` on both sides within it. */
namespace vgk::fxlayout
{

struct Box
{
    int x, y, width, height;
    constexpr int right() const noexcept { return x + width; }
};

constexpr int rackWidth = 1280, rackHeight = 310;
constexpr int edgeMargin = 6;
/** Between a panel's edge and the wells it holds. */
constexpr int panelBorder = 6;
/** A meter's well, and the step from one meter well to the next. */
constexpr int meterWellWidth = 39, meterStep = 46;

/** The rack's tab column, down to 272: room for the last tab's caption under it. */
constexpr Box tabColumn { edgeMargin, 44, 49, 228 };

/** A right-hand panel `width` wide ending `edgeMargin` from the rack's right edge. */
constexpr Box rightPanelOfWidth (int y, int width, int height)
{
    return { rackWidth - edgeMargin - width, y, width, height };
}

/** The right-hand panels, by page (VTFXPanelV1::Page): the compressor's three meters and
    make-up fader, the equaliser's output meter and make-up fader, the echo's three meters
    and two send faders, the reverb's send lock, two meters and send fader. */
constexpr Box compressorRightPanel = rightPanelOfWidth (16, 2 * panelBorder + 2 * meterStep + meterWellWidth, 286);
constexpr Box equaliserRightPanel = rightPanelOfWidth (16, 2 * panelBorder + meterWellWidth, 286);
constexpr Box echoRightPanel = rightPanelOfWidth (16, 2 * panelBorder + 2 * meterStep + meterWellWidth, 286);
constexpr Box reverbRightPanel = rightPanelOfWidth (26, 120, 276);

constexpr Box rightPanel (int page)
{
    switch (page)
    {
        case 0:  return compressorRightPanel;
        case 1:  return equaliserRightPanel;
        case 2:  return echoRightPanel;
        default: return reverbRightPanel;
    }
}

/** The left edge of meter well `i` (0 leftmost) in a right-hand panel of meters. */
constexpr int meterWellX (const Box& panel, int i)
{
    return panel.x + panelBorder + i * meterStep;
}

} // namespace vgk::fxlayout
