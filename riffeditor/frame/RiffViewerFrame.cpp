/*
 * Draws lines over the riff viewer from values it does not own: paint reads the flags, the lane
 * height and the children's bounds through the pointers in state, so a change shows only at the
 * next repaint. The marker path is built once in the constructor and moved into place at each
 * paint. The pointers must stay valid for as long as the frame can paint.
 */
#include "riffeditor/frame/RiffViewerFrame.h"

RiffViewerFrame::RiffViewerFrame (RiffViewerFrameState s) : state (s)
{
    marker.startNewSubPath (0.0f, 0.0f);
    marker.lineTo (11.0f, 0.0f);
    marker.lineTo (11.0f, 5.5f);
    marker.lineTo (5.5f, 11.0f);
    marker.lineTo (0.0f, 5.5f);
    marker.closeSubPath();
    setInterceptsMouseClicks (false, false);
}

int RiffViewerFrame::markerTop() const noexcept
{
    return *state.topPaneVisible ? 313 : 47;
}

void RiffViewerFrame::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool right = *state.rightPaneVisible, top = *state.topPaneVisible, cc = *state.ccVisible;
    const int ccH = *state.ccHeight;
    const int e = right ? w - 160 : w;
    const int rulerY = state.rulerViewport->getY();
    const int mapBottom = state.mapViewport->getBottom();

    g.setColour (juce::Colours::black);
    if (cc)
    {
        // The stroke is centred on the edge, so the 2 px inset keeps the 4 px line inside the
        // bounds. This outline ends at y = h - 42 - ccH, where the next one starts, so the two
        // share one line.
        g.drawRoundedRectangle (2.0f, 2.0f, (float) (e - 4), (float) (h - 44 - ccH), 9.0f, lineWidth);
        g.drawRoundedRectangle (2.0f, (float) (h - 42 - ccH), (float) (e - 4), (float) (ccH + 4), 9.0f, lineWidth);
    }
    else
    {
        g.drawRoundedRectangle (2.0f, 2.0f, (float) (e - 4), (float) mapBottom, 9.0f, lineWidth);
    }
    g.fillRect (0, rulerY + 25, e, 1);
    const int lineBottom = cc ? h - 36 : mapBottom;
    g.fillRect (e - 31, rulerY + 25, 1, lineBottom - (rulerY + 25));
    g.fillRect (93, rulerY + 25, 1, lineBottom - (rulerY + 25));
    if (right)
        g.drawRoundedRectangle ((float) (w - 162), 2.0f, 160.0f, (float) (h - 4), 9.0f, lineWidth);
    if (top)
        g.fillRect (0, 266, e, 4);
    if (const auto* chord = state.chordViewport; chord->getX() > 4)
        g.fillRect (4, chord->getBottom() - 1, chord->getX() - 4, 1);

    // A negative x hides the marker; otherwise x is its left edge, with the tip 5.5 px further
    // right.
    const int x = *state.playheadX;
    if (x < 0)
        return;
    const int o = markerTop();
    g.setColour (juce::Colour (markerColour));
    g.fillPath (marker, juce::AffineTransform::translation ((float) x, (float) o));
    const int bottom = cc && state.controllerViewport->isVisible() ? state.controllerViewport->getBottom() : mapBottom;
    g.fillRect (x + 5, o, 1, juce::jmax (0, bottom - o));
}
