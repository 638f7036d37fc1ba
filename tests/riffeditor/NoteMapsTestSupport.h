/*
 * Drives a piano roll and a string map through mouse events and reads back what they did. One
 * struct owns the riffer, plain variables for zoom, playback and time, and a context of pointers
 * and lambdas over them, so a test sets a variable and the maps can read it through the context.
 * What the maps do comes back three ways: viewer calls as strings, posted records in the
 * controller's queues until they are taken, and pane clicks in vectors. A gesture runs press,
 * dragTo, release, in that order, because the later two reuse the point stored by the first. The
 * add helpers write to the riff directly, not through the edit model.
 */
#pragma once

// The riff viewer's arrangement of the note maps for tests: a recording viewer double with
// both maps, their panes and the time ruler in viewports (off the desktop), a plug-in
// controller that keeps what the maps post, and a hand-set clock and modifier query.

#include "engine/VTPluginController.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/RiffEditorImages.h"
#include "riffeditor/maps/notemaps/PianoRollMap.h"
#include "riffeditor/maps/notemaps/StringMap.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"
#include "support/GuiTestSupport.h"
#include "tests/riffeditor/RiffViewTestSupport.h"

#include <memory>
#include <vector>

namespace vgk::test::riffviews
{

/** The riff viewer as the maps see it: every call is recorded by name. */
class RecordingViewer : public juce::Component, public RiffViewerLinks
{
public:
    void notifyRiffEdited() override { calls.push_back ("edited"); }
    void performEditCommand (int id) override { calls.push_back ("command " + juce::String (id)); }
    // The tool is recorded by its enum number, so a test has to build the expected text from the
    // same cast.
    void setEditTool (EditToolState tool) override { calls.push_back ("tool " + juce::String ((int) tool)); }
    void repaintCurrentMap() override { calls.push_back ("repaint map"); }
    void repaintScoreHead() override { calls.push_back ("repaint ruler"); }
    void repaintControllerMap() override { calls.push_back ("repaint lane"); }
    bool isControllerMapShowing() const override { return true; }
    void setSelectedNotesVelocity (int v) override { calls.push_back ("velocity " + juce::String (v)); }
    // Matches the whole string: "velocity 90" is counted only when asked for with its number, not
    // by "velocity".
    int count (const juce::String& call) const { return (int) std::count (calls.begin(), calls.end(), call); }
    std::vector<juce::String> calls;
};

/** A plug-in controller that keeps the records the maps post. */
class RecordingController : public VTPluginController
{
public:
    RecordingController() : VTPluginController (nullptr) {}
    void requestUpdate (int) override {}
    // Does nothing, so a pump leaves the posted records in the queues for the take methods.
    void pumpEvents() override {}

    // Pops until the queue is empty, so each call returns what was posted since the last one. Call
    // it and drop the result to clear the queue before the step under test.
    std::vector<ControlMessage> takeMessages()
    {
        std::vector<ControlMessage> out;
        ControlMessage m;
        while (messageQueue.pop (m))
            out.push_back (m);
        return out;
    }
    std::vector<GuitarEvent> takeEvents()
    {
        std::vector<GuitarEvent> out;
        GuitarEvent e;
        while (eventQueue.pop (e))
            out.push_back (e);
        return out;
    }
};

/** "on 60 100" / "off 60 80" for each posted note message. */
inline std::vector<juce::String> describe (const std::vector<ControlMessage>& messages)
{
    std::vector<juce::String> out;
    // The whole status byte is compared: 0x90, a note-on on the first channel, gives "on" and
    // every other status gives "off".
    for (const auto& m : messages)
        out.push_back (juce::String (m.status == 0x90 ? "on " : "off ") + juce::String (m.data1) + " " + juce::String (m.data2));
    return out;
}

/** Both maps with their panes and the ruler, in viewports under the viewer double. */
struct NoteMapsHarness
{
    // The generator thread is stopped unless a test asks for it, which leaves the riff to the
    // test's own thread.
    explicit NoteMapsHarness (bool runGenerator = false)
    {
        if (! runGenerator)
            riffer.stopGeneratorThread();
        riffer.setQuantize (4);   // 1/16: 120 ticks
        // The context takes addresses of this struct's own members and the lambdas capture this,
        // so a harness has to stay where it was built.
        RiffMapContext c;
        c.riffer = &riffer;
        c.pluginController = &controller;
        c.pixelsPerTick = &ppt;
        c.zoom = &zoom;
        c.minimumZoom = &minimumZoom;
        c.playbackRunning = &playing;
        c.playPosition = &playPosition;
        c.followPlayback = &followSwitch;
        c.autoScroll = &autoScrollSwitch;
        c.noteLabelMode = &labelMode;
        c.theme = &theme;
        c.keyTargetIsNoteMap = &keyTarget;
        c.timeRuler = &ruler;
        c.toolManager = &tools;
        c.selection = &selection;
        // These three read their member at each call, so a test can change the answer in the
        // middle of a gesture.
        c.auditionEnabled = [this] { return audition; };
        c.clockMs = [this] { return clock; };
        c.realtimeModifiers = [this] { return heldButtons; };
        context = c;

        pianoPane = std::make_unique<PianoRollViewLeftPane> (riffer, &verticalScale,
                                                             [this] (int n, int v, bool down) { keyNotes.push_back ({ n, v, down }); },
                                                             [this] (int row) { selectedRows.push_back (row); });
        stringPane = std::make_unique<StringViewLeftPane> (riffer, [this] (int s) { dotClicks.push_back (s); });
        stringPane->setSize (89, 214);   // the string dots then sit at y 0
        // Each map takes its pane by reference, so the panes are made first.
        pianoRoll = std::make_unique<PianoRollMap> (c, *pianoPane, [] {});
        stringMap = std::make_unique<StringMap> (c, *stringPane, [] {});

        viewer.setSize (1200, 800);
        pianoHost = std::make_unique<ViewportHost> (*pianoRoll, 1000, 700);
        stringHost = std::make_unique<ViewportHost> (*stringMap, 1000, 214);
        viewer.addAndMakeVisible (*pianoHost->viewport);
        viewer.addAndMakeVisible (*stringHost->viewport);
        // The order matters: the maps get their width here, the hosts refresh after it, and the
        // ruler then copies the piano roll's width.
        pianoRoll->updateZoomAndWidth();
        stringMap->updateZoomAndWidth();
        pianoHost->refreshRange (*pianoRoll);
        stringHost->refreshRange (*stringMap);
        ruler.setSize (pianoRoll->getWidth(), MapHeadComponent::preferredHeight);
        ruler.updateBarGrid();
    }

    /** A move, then a press at a point (event in the map's coordinates). */
    void press (RiffMapBase& map, juce::Point<float> p, juce::ModifierKeys mods = left(), int clicks = 1)
    {
        // Kept for dragTo and release, which pass it on as the point where the gesture began.
        pressPoint = p;
        map.mouseMove (mouseEventAt (map, p));
        map.mouseDown (mouseEventAt (map, p, mods, clicks, false, p));
    }
    void dragTo (RiffMapBase& map, juce::Point<float> p, juce::ModifierKeys mods = left())
    {
        map.mouseDrag (mouseEventAt (map, p, mods, 1, true, pressPoint));
    }
    void release (RiffMapBase& map, juce::Point<float> p)
    {
        // The empty modifiers mean that the event carries no button or key, unlike the press and
        // the drag.
        map.mouseUp (mouseEventAt (map, p, {}, 1, true, pressPoint));
    }

    /** The centre of a note's bar (piano roll row by pitch, string map row by string). */
    juce::Point<float> centreOf (const RiffMapBase& map, const VTRiffNote& n) const
    {
        // In the string map a tone note's row is its string plus firstStringLane. A note that is
        // not a tone note has no string to go by and uses its pitch index in both maps.
        const int row = map.isPianoRollMap() || ! n.isToneNote() ? n.getPitchIndex() : n.getString() + riffLanes::firstStringLane;
        const auto y = map.getRowYRange (row);
        const float x0 = map.tickToX (n.startTick), x1 = map.tickToX (n.endTick);
        return { (x0 + x1) / 2.0f, (float) y.getStart() + (float) y.getLength() / 2.0f };
    }

    std::shared_ptr<VTRiffToneNote> addTone (int start, int end, int string, int fret, int velocity = 100)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        // The end is set before renderMidi so that the rendering works from the final length. The
        // link pass then covers the whole riff, since a new note can change its neighbours on the
        // string.
        n->endTick = end;
        n->renderMidi();
        riffer.getRiff().addNote (n);
        riffer.getRiff().linkAllStringNotes (0, riffer.getLengthTicks());
        return n;
    }
    RiffNotePtr addFx (int start, int end, int type)
    {
        RiffNotePtr n = riffer.createFXNote (90, type, start, end);
        n->renderMidi();
        riffer.getRiff().addNote (n);
        return n;
    }
    StrumBlockPtr addStrum (int begin, int end, int type = 0)
    {
        auto b = riffer.createStrumBlock (type, 30, 100, 0, 0, 0, begin);
        // Creation takes just the begin tick, so the end follows before the block joins the riff.
        b->setEndTick (end);
        riffer.getRiff().addStrumBlock (b);
        return b;
    }

    struct KeyNote { int note, velocity; bool down; };

    // Declared first and so destroyed last: the ruler, the panes and the maps are built on it.
    VQGRiffer riffer { RifferLinks {} };
    RecordingController controller;
    float ppt = riffScale::pixelsPerTickAtZoom1, zoom = 1.0f, minimumZoom = 0.05f, verticalScale = 1.0f;
    const float iconMinZoom = 0.08f;
    bool playing = false, keyTarget = false, audition = true, followFlag = true, autoScrollFlag = true, linked = false;
    int playPosition = 0, labelMode = 0, theme = 1;
    juce::int64 clock = 1000000;
    juce::ModifierKeys heldButtons;
    // Both switches point at the flags declared above, so a test flips followFlag or
    // autoScrollFlag rather than the switch.
    RiffAutoScrollSwitch followSwitch { &followFlag, {} }, autoScrollSwitch { &autoScrollFlag, {} };
    NoteEditToolManager tools { [] {}, [] {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &linked, &autoScrollSwitch, &playPosition, [] {} };
    // A copy of what both maps were given, left for tests that need the same context.
    RiffMapContext context;
    RecordingViewer viewer;
    // Panes, maps, hosts: destruction runs backwards, so no map outlives its pane and no host its
    // map.
    std::unique_ptr<PianoRollViewLeftPane> pianoPane;
    std::unique_ptr<StringViewLeftPane> stringPane;
    std::unique_ptr<PianoRollMap> pianoRoll;
    std::unique_ptr<StringMap> stringMap;
    std::unique_ptr<ViewportHost> pianoHost, stringHost;
    std::vector<KeyNote> keyNotes;
    std::vector<int> selectedRows, dotClicks;
    juce::Point<float> pressPoint;
};

/** The fixture of the note-map tests: the harness, its edit model and riff. */
struct NoteMapsTest : vgk::test::GuiTest
{
    NoteMapsHarness h;
    // Bound to members of h, which therefore has to be declared before these references.
    RiffEditModel& model = h.riffer.getEditModel();
    VTRiff& riff = h.riffer.getRiff();

    // Takes the end of the list by count, whatever has been undone.
    juce::String lastTransaction() const { return model.getTransactionName (model.getNumTransactions() - 1); }
};

} // namespace vgk::test::riffviews
