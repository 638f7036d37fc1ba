// The controller lane as the riff viewer arranges it under the note maps: the curve presets
// and the time ruler above, the five rows' pane on the left, the lane itself in a viewport,
// over a riff with notes, a bend curve, a modulation lane with curves, stairs and a handle, an
// expression lane and the velocities. Each subject shows one state: a controller row current
// with its labels, the velocity row current, a group drag and a Draw stroke under way.

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/controllerlane/CCPresetComponent.h"
#include "riffeditor/maps/controllerlane/ControllerLeftPane.h"
#include "riffeditor/maps/controllerlane/ControllerMap.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"
#include "tools/snapshot/SnapshotSubject.h"

namespace vgk::snapshot
{
namespace
{
// Paints the controller lane over a riff built in code, in one of five states. The view's
// constructor fills the riff, then creates the map and the left pane around shared members
// (current row, selection, scale), lays them out, and last calls show, which selects points or
// notes, opens a menu or sends mouse events straight to the map. The layout has to be finished by
// then, because show asks the map for pixel positions. The registrations at the end wrap each
// state in a factory that ignores its context, so the processor is never built for these subjects.
constexpr int paneWidth = 89, presetsHeight = 36, rulerHeight = MapHeadComponent::preferredHeight, laneTop = presetsHeight + rulerHeight;

enum class LaneState { controllerRow, velocityRow, groupDrag, drawStroke, laneMenu };

class ControllerLaneView : public juce::Component, public SilentRiffViewerLinks
{
public:
    ControllerLaneView (LaneState shown, int width, int height) : SilentRiffViewerLinks (true)
    {
        riffer.stopGeneratorThread();
        riffer.setQuantize (4);
        riffer.setNumMeasures (8);
        riffer.snapToGrid = false;
        auto& riff = riffer.getRiff();
        // Indexed by row: row 1 shows lane 2 and row 3 shows lane 12. The -1 is the velocity row,
        // the one show makes current for velocityRow.
        riff.getSlotLanes() = { 0, 2, -1, 12, 65 };
        riff.getSlotVisibility() = { true, true, true, true, false };
        buildRiff();

        // The map and the pane get addresses of members because show may still change currentRow
        // after they are built.
        map = std::make_unique<ControllerMap> (ControllerMapContext {&riffer, &ppt, &currentRow, &keyTarget, &ruler, &selection });
        pane = std::make_unique<ControllerLeftPane> (riffer, &currentRow, selection, [] {});

        const int laneHeight = height - laneTop;
        rulerViewport = std::make_unique<VTViewport> (&ruler, &horizontal, nullptr);
        laneViewport = std::make_unique<VTViewport> (map.get(), &horizontal, nullptr);
        addAndMakeVisible (*rulerViewport);
        addAndMakeVisible (*laneViewport);
        addAndMakeVisible (*pane);
        addAndMakeVisible (presets);
        // Both viewports follow the same scroll bar, so the ruler and the lane stay at the same
        // tick. The bar is never added as a child: it only holds the shared position.
        horizontal.addListener (rulerViewport.get());
        horizontal.addListener (laneViewport.get());

        setSize (width, height);
        // 100 is only a starting width. updateWidth must run before the scroll limits and the
        // ruler size below, which both read map->getWidth().
        map->setSize (100, laneHeight);
        map->updateWidth();
        rulerViewport->setBounds (paneWidth, presetsHeight, width - paneWidth, rulerHeight);
        laneViewport->setBounds (paneWidth, laneTop, width - paneWidth, laneHeight);
        pane->setBounds (0, laneTop, paneWidth, laneHeight);
        presets.setTopLeftPosition (paneWidth, 2);
        horizontal.setSize (width - paneWidth, 12);
        horizontal.setRangeLimits (0.0, map->getWidth(), juce::dontSendNotification);
        // The range is in pixels: a 1000 wide view shows 0 to 911. The synchronous notification
        // makes the viewports take the position here, without waiting for the message loop.
        horizontal.setCurrentRange (0.0, width - paneWidth, juce::sendNotificationSync);
        ruler.setSize (map->getWidth(), rulerHeight);
        ruler.updateBarGrid();
        show (shown);
    }

    // Open menus are dismissed and their pending messages run while the button they target still
    // exists. Members are destroyed in reverse order, so without the reset the map would outlive
    // its viewport, and without the removals the scroll bar would outlive its two listeners and
    // keep pointers to them.
    ~ControllerLaneView() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        SnapshotContext::pumpMessages (0);
        map.reset();
        horizontal.removeListener (rulerViewport.get());
        horizontal.removeListener (laneViewport.get());
    }

    // The ground shows where no child lies, such as the corner above the pane and left of the
    // ruler.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1d1e21)); }


private:
    /** A point; a curve point may bend its segment by its anchor (fractions of the segment). */
    void point (int lane, int tick, float value, int curve, float tickFraction = 0.5f, float valueFraction = 0.5f)
    {
        // Only points created with curve 1 are given anchors of their own; those with curve 0 keep
        // the centre, 0.5 and 0.5.
        auto p = riffer.createControlPoint (lane, tick, value, curve);
        p->curvePointTickProp = tickFraction;
        p->curvePointValueProp = valueFraction;
        riffer.getRiff().getControllerLane (lane)->insertPoint (p);
    }

    void buildRiff()
    {
        auto& riff = riffer.getRiff();
        for (int i = 0; i < 14; ++i)
        {
            // Fixed arithmetic instead of random numbers, so each run gives the same riff. The
            // second argument stays within 40 to 127: 40, 77, 114, 63 for the first four notes.
            auto n = riffer.createToneNote (i * 480, 40 + (i * 37) % 88, i % 6, 3);
            n->endTick = i * 480 + 400;
            n->renderMidi();
            riff.addNote (n);
        }
        // Has to follow the loop, since the lane is rebuilt from the notes the riff holds now.
        riff.getVelocityLane().rebuild (riff);
        // A bend up and back (row 0), modulation with curves and stairs (row 1), expression (row 3).
        point (0, 960, 0.0f, 1, 0.8f, 0.1f);
        point (0, 1440, 80.0f, 0);
        point (0, 1920, 0.0f, 1, 0.3f, 0.8f);
        point (0, 2400, -40.0f, 0);
        // show picks the points of lane 2 by index, 0 to 6 in the order given here, so adding or
        // moving one changes what the states select.
        point (2, 0, 20.0f, 1, 0.2f, 0.9f);
        point (2, 720, 100.0f, 1, 0.7f, 0.15f);
        point (2, 1440, 40.0f, 0);
        point (2, 1920, 90.0f, 0);
        point (2, 2160, 60.0f, 1, 0.85f, 0.2f);
        point (2, 3360, 120.0f, 1);
        point (2, 4320, 30.0f, 0);
        point (12, 480, 110.0f, 1, 0.3f, 0.8f);
        point (12, 3000, 70.0f, 1, 0.6f, 0.3f);
        point (12, 5000, 100.0f, 0);
    }

    // The map is both the event's component and its originator, so positions are in the map's own
    // coordinates. The times are fixed, not read from the clock.
    juce::MouseEvent event (juce::Point<float> p, juce::Point<float> down, bool dragged)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 map.get(), map.get(), juce::Time(), down, juce::Time(), 1, dragged);
    }

    juce::Point<float> at (int lane, int tick, float value) const { return { map->tickToX (tick), (float) map->valueToY (lane, value) }; }

    void show (LaneState shown)
    {
        auto& riff = riffer.getRiff();
        auto& list = selection.getControlPointSelection (2);
        const auto& points = riff.getControllerLane (2)->getPoints();
        switch (shown)
        {
            case LaneState::controllerRow:
                // Two selected points with their labels, and the handle of the curve under the pointer.
                insertControlPointSorted (list, points[3]);
                insertControlPointSorted (list, points[5]);
                {
                    const auto& p = *points[1];
                    const auto handle = map->handleScreenPosition (2, p);
                    // A move without a press, 3 pixels below the handle's position, so the handle
                    // is drawn as hovered.
                    map->mouseMove (event (handle.translated (0.0f, 3.0f), {}, false));
                }
                break;
            case LaneState::velocityRow:
                currentRow = 2;
                for (const auto& n : riff.collectNotes (true, true, {}))
                    if (n->startTick >= 1920 && n->startTick < 3500)
                        selection.setNoteSelected (true, false, n);
                break;
            case LaneState::groupDrag:
            {
                for (size_t i = 2; i < 5; ++i)
                    insertControlPointSorted (list, points[i]);
                // The press lands on the middle one of the selected points (ticks 1440, 1920,
                // 2160). A shift of 720 ticks would bring the last to 2880, still short of the
                // unselected point at 3360.
                const auto from = at (2, 1920, 90.0f), to = at (2, 2640, 70.0f);
                map->mouseMove (event (from, {}, false));
                map->mouseDown (event (from, from, false));
                map->mouseDrag (event ((from + to) / 2.0f, from, true));
                // No mouseUp follows, so the drag is still under way when the view is painted.
                map->mouseDrag (event (to, from, true));
                break;
            }
            case LaneState::drawStroke:
            {
                // Forced before the press, so that the press starts a stroke whatever tool the
                // position would otherwise give.
                map->getToolManager().setForcedTool (EditToolState::Draw);
                const auto from = at (2, 2500, 30.0f);
                map->mouseDown (event (from, from, false));
                for (int i = 1; i <= 24; ++i)
                {
                    const float x = from.x + (float) i * 8.0f;
                    // An arch 192 pixels wide: 60 pixels above the start at step 12, and back to
                    // about 2.5 above it at step 24, as 3.1 is just under pi.
                    map->mouseDrag (event ({ x, from.y - 60.0f * std::sin ((float) i / 24.0f * 3.1f) }, from, true));
                }
                break;
            }
            case LaneState::laneMenu:
            {
                // The row's lane menu, opened inside this view so the snapshot shows it.
                auto& button = pane->getButton (1);
                button.buildLaneMenu();
                laneMenu = button.getLaneMenu();
                laneMenu.showMenuAsync (juce::PopupMenu::Options()
                                                        .withParentComponent (this)
                                                        .withTargetComponent (&button)
                                                        .withMinimumNumColumns (4));
                // The menu opens asynchronously, so the message loop has to run before the picture
                // is taken.
                SnapshotContext::pumpMessages (50);
                break;
            }
        }
    }

    VQGRiffer riffer { RifferLinks {} };
    // ppt and zoom state the same zoom, 1.5, in two forms; change them together. They stand above
    // ruler because members are initialised in declaration order and ruler takes their addresses.
    float ppt = riffScale::pixelsPerTickAtZoom1 * 1.5f, zoom = 1.5f;
    const float iconMinZoom = 0.08f;
    bool keyTarget = false, linked = false;
    int currentRow = 1, playPosition = 0;
    SortedSelectedElements selection { {}, {}, {}, {} };
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &linked, nullptr, &playPosition, [] {} };
    CCPresetComponent presets { [] (int) {} };
    juce::PopupMenu laneMenu;
    juce::ScrollBar horizontal { false };
    std::unique_ptr<ControllerMap> map;
    std::unique_ptr<ControllerLeftPane> pane;
    std::unique_ptr<VTViewport> rulerViewport, laneViewport;
};

// The width of 1000 is fixed here and the height defaults to 272; both must agree with the size
// given in the registration.
SubjectFactory make (LaneState state, int height = 272)
{
    return [state, height] (SnapshotContext&) { return std::make_unique<ControllerLaneView> (state, 1000, height); };
}

const SubjectRegistration controllerRow ("riffmaps/controllerlane-cc", 1000, 272, make (LaneState::controllerRow),
                                         "the controller lane with the modulation row current: curves, stairs, a handle, labels, the other rows faint");
const SubjectRegistration velocityRow ("riffmaps/controllerlane-velocity", 1000, 272, make (LaneState::velocityRow),
                                       "the controller lane with the velocity row current and selected velocities labelled");
const SubjectRegistration groupDrag ("riffmaps/controllerlane-drag", 1000, 272, make (LaneState::groupDrag),
                                     "a group drag of three modulation points under way");
const SubjectRegistration drawStroke ("riffmaps/controllerlane-draw", 1000, 272, make (LaneState::drawStroke),
                                      "a Draw stroke under way over the modulation row");
// Taller than the others because the menu opens inside the view and needs room for its many
// entries.
const SubjectRegistration laneMenu ("riffmaps/controllerlane-menu", 1000, 620, make (LaneState::laneMenu, 620),
                                   "the lane menu of the modulation row: Velocity and the 129 controller lanes, lanes with points marked");
} // namespace
} // namespace vgk::snapshot
