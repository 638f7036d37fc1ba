#pragma once

#include "widgets/FXRoundPoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>

class VTPluginExtAPI;
class VQGParameterList;
class VTDelayV1;

/** The half-circle grid of the echo's tap points, in the coordinates of a point's top-left
    corner on a 420 x 219 panel with points of radius 9: the centre lies at (201, 200), the
    rings of delay times 1..8 at radii 24, 49, 74, 100, 125, 150, 175 and 200, and the angle
    runs from pan -100 (left end) through 0 (straight up) to +100 (right end). Pure maths,
    any thread. */
class SemicircleGrid
{
public:
    static constexpr int numRings = 8;
    static constexpr std::array<int, numRings> ringRadii { 24, 49, 74, 100, 125, 150, 175, 200 };
    static constexpr float ringSpacing = 25.0f;

    SemicircleGrid (int panelWidth, int panelHeight, int pointRadius);

    /** Where a tap with time index k (0..7, limited) and pan p (-100..100) sits. */
    juce::Point<int> tapToPoint (int timeIndex, float pan) const noexcept;

    struct Snap
    {
        int timeIndex = 0;
        float pan = 0.0f;
        juce::Point<int> point;
    };

    /** The grid position nearest a candidate point: its ring (points beyond the outer ring
        snap to it, inside the inner one to ring 1), its angle (points below the centre
        line are lifted onto it); nothing for a point at or below the grid's bottom edge. */
    std::optional<Snap> pointToTap (juce::Point<int> candidate) const noexcept;

    float getWidth() const noexcept { return w; }
    float getHeight() const noexcept { return h; }
    float getCentreX() const noexcept { return cx; }
    float getCentreY() const noexcept { return cy; }

private:
    float w, h, cx, cy;
};

/** The interactive part of the echo editor: a transparent 420 x 219 panel with one point
    per existing tap of the echo on the half-circle grid (distance = delay time in grid
    steps, angle = pan). Hovering a point selects its tap, dragging moves it (time and pan
    written through the processor, the pan inside a host gesture), double-clicking an empty
    spot creates the lowest free tap there. A change message tells the editor to rebind its
    tap row. The panel paints nothing itself: the grid belongs to the page art.

    Threads: message thread only. It reads the echo's activation flags without a lock (they
    are atomics) and takes the echo's tap lock only through `VTDelayV1::activateFirstFreeTap`
    when a double-click creates a tap, so that tap joins the mix before its parameters
    arrive.
*/
class PointsPanel : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    static constexpr int numTaps = 6;
    static constexpr int panelWidth = 420, panelHeight = 219;

    PointsPanel (VTPluginExtAPI& processor, VQGParameterList& parameterList);
    ~PointsPanel() override;

    /** Selects the highest active tap (or none), showing and highlighting its point. Sends
        no change message. */
    void selectHighestActivePoint();
    /** Re-reads tap i's pan and time, moves its point, and shows or hides it; when the
        selected tap vanished, selects another and sends a change message. */
    void refreshPoint (int tap);
    /** "L" (pan at most 0) or "R", then the tap number: "L1", "R4"; empty for no tap. */
    juce::String getPointLabel (int tap) const;
    /** Activates the lowest free tap at (time index, pan) and writes its parameters;
        returns the tap, or -1 when all six exist. */
    int addPoint (int timeIndex, float pan);

    int getSelectedTap() const noexcept { return selection; }
    bool isDragging() const noexcept { return dragging; }
    const SemicircleGrid& getGrid() const noexcept { return grid; }
    FXRoundPoint* getPoint (int tap) const noexcept;
    /** Top-left corner of a tap's point (panel coordinates). */
    juce::Point<int> getPointPosition (int tap) const noexcept;
    /** Where to put the mouse to be on a tap's point (its centre). */
    juce::Point<float> getPointCentre (int tap) const noexcept;
    int getPointRadius() const noexcept { return radius; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    struct TapPointRecord
    {
        int tap = 0;
        std::shared_ptr<FXRoundPoint> point;
        int timeIndex = 0;
        float pan = 0.0f;
        juce::Point<int> position;
    };

    void createPoints();
    bool isActive (int tap) const noexcept;
    int pointAt (juce::Point<int> position) const;
    void select (int tap);
    void readRecord (TapPointRecord& record);
    void placePoint (TapPointRecord& record, juce::Point<int> position);

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTDelayV1& echo;
    const int pointSize, radius;
    const SemicircleGrid grid;
    std::array<TapPointRecord, numTaps> records;
    int selection = -1;

    bool dragging = false;
    int dragTap = -1;
    juce::Point<int> lastDragOffset;
};
