// The riff editor's note maps as the riff viewer arranges them: the time ruler above, the
// piano roll with its keyboard (or the string map with its string dots) below, over a small
// riff with linked string notes, strum blocks, overlaps, FX and legato notes, a selection,
// a hovered note, a loop, the split line or a rubber band, in both colour themes; and a long,
// dense riff at the smallest zoom, where thousands of notes are a pixel or two wide.

#include "bench/RiffBenchNotes.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/maps/notemaps/PianoRollMap.h"
#include "riffeditor/maps/notemaps/StringMap.h"
#include "riffeditor/maps/rulers/ScoreHeadComponent.h"
#include "tools/snapshot/SnapshotSubject.h"

namespace vgk::snapshot
{
namespace
{
// Lays out a time ruler and one note map over a small riff, with no editor around them, so that
// each picture shows a fixed state. The view's constructor does the work in order: it fills the
// riffer, picks the zoom, hands the map pointers to the view's own members, ties the viewports to
// two scroll bars and sets the ranges. For the small riff it then adds a selection and pointer
// state. Map and ruler read the same zoom and position variables, so they stay aligned. The
// registrations at the end vary only map kind, theme, size and riff.
constexpr int paneWidth = 89, rulerHeight = MapHeadComponent::preferredHeight;

/** The frame around the maps; it answers the maps' calls to the riff viewer with nothing. */
class RiffMapsView : public juce::Component, public SilentRiffViewerLinks
{
public:
    RiffMapsView (bool pianoRollShown, int colourTheme, int width, int height, bool zoomedOut = false)
        : SilentRiffViewerLinks (false), pianoRoll (pianoRollShown), theme (colourTheme)
    {
        riffer.stopGeneratorThread();
        riffer.setQuantize (4);
        if (zoomedOut)
        {
            riffer.setNumMeasures (200);
            buildDenseRiff();
            // The whole riff across the map, as far out as the editor lets the user zoom.
            minimumZoom = (float) (width - paneWidth - 20) / (float) riffer.getLengthTicks() / riffScale::pixelsPerTickAtZoom1;
            // zoom and ppt describe one scale and have to change together: ppt is zoom times
            // pixelsPerTickAtZoom1, as in the member initialisers. At width 1000 the riff spans
            // 1000 - 89 - 20 = 891 pixels, which leaves 20 free at the right.
            zoom = minimumZoom;
            ppt = zoom * riffScale::pixelsPerTickAtZoom1;
        }
        else
        {
            riffer.setNumMeasures (8);
            buildRiff();
        }

        // The context takes addresses of members, so later changes to them reach the map without a
        // new context. These members must outlive the map.
        RiffMapContext c;
        c.riffer = &riffer;
        c.pixelsPerTick = &ppt;
        c.zoom = &zoom;
        c.minimumZoom = &minimumZoom;
        c.playbackRunning = &playing;
        c.playPosition = &playPosition;
        c.noteLabelMode = &labelMode;
        c.theme = &theme;
        c.timeRuler = &ruler;
        c.toolManager = &tools;
        c.selection = &selection;
        c.auditionEnabled = [this] { return audition; };

        const int mapHeight = height - rulerHeight;
        if (pianoRoll)
        {
            // The pane is made before the map because the map's constructor takes a reference to
            // it.
            pianoPane = std::make_unique<PianoRollViewLeftPane> (riffer, &verticalScale, [] (int, int, bool) {}, [] (int) {});
            map = std::make_unique<PianoRollMap> (c, *pianoPane, [] {});
            map->setConnectNotesInString (true);
        }
        else
        {
            stringPane = std::make_unique<StringViewLeftPane> (riffer, [] (int) {});
            stringPane->setSize (paneWidth, mapHeight);
            map = std::make_unique<StringMap> (c, *stringPane, [] {});
        }

        // Ruler and map share the horizontal bar, and map and keyboard pane share the vertical
        // one. A null pointer marks the direction in which a viewport has no bar.
        rulerViewport = std::make_unique<VTViewport> (&ruler, &horizontal, nullptr);
        mapViewport = std::make_unique<VTViewport> (map.get(), &horizontal, &vertical);
        addAndMakeVisible (*rulerViewport);
        addAndMakeVisible (*mapViewport);
        if (pianoPane != nullptr)
        {
            paneViewport = std::make_unique<VTViewport> (pianoPane.get(), nullptr, &vertical);
            addAndMakeVisible (*paneViewport);
        }
        else
            addAndMakeVisible (*stringPane);

        // Each registration here has its counterpart in the destructor; a viewport added to a bar
        // needs both.
        horizontal.addListener (rulerViewport.get());
        horizontal.addListener (mapViewport.get());
        vertical.addListener (mapViewport.get());
        if (paneViewport != nullptr)
            vertical.addListener (paneViewport.get());

        setSize (width, height);
        rulerViewport->setBounds (paneWidth, 0, width - paneWidth, rulerHeight);
        mapViewport->setBounds (paneWidth, rulerHeight, width - paneWidth, mapHeight);
        if (paneViewport != nullptr)
            paneViewport->setBounds (0, rulerHeight, paneWidth, mapHeight);
        else
            stringPane->setTopLeftPosition (0, rulerHeight);
        horizontal.setSize (width - paneWidth, 12);
        vertical.setSize (12, mapHeight);

        // The scroll limits below come from the map's width and height, so the map is brought to
        // the current zoom first.
        map->updateZoomAndWidth();
        if (pianoPane != nullptr)
            pianoPane->updateContentHeight();
        // Limits go in before the current range, because a JUCE scroll bar clips the range to its
        // limits. Only the second call notifies, so the viewports move once, with final values.
        horizontal.setRangeLimits (0.0, map->getWidth(), juce::dontSendNotification);
        horizontal.setCurrentRange (0.0, width - paneWidth, juce::sendNotificationSync);
        vertical.setRangeLimits (0.0, juce::jmax (map->getHeight(), mapHeight), juce::dontSendNotification);
        // The piano roll opens at its bottom edge: a map 1500 high in a 480 high viewport starts
        // at 1020. A map lower than the viewport starts at 0, as the string map does.
        vertical.setCurrentRange (pianoRoll ? (double) juce::jmax (0, map->getHeight() - mapHeight) : 0.0, mapHeight, juce::sendNotificationSync);
        // The ruler gets the map's width so that one horizontal scroll range fits both.
        ruler.setSize (map->getWidth(), rulerHeight);
        ruler.updateBarGrid();
        ruler.loadLoopRange();
        // showState looks for notes at ticks and strings that buildRiff places, so the dense riff
        // goes without it.
        if (! zoomedOut)
            showState();
    }

    ~RiffMapsView() override
    {
        // The viewports are declared after the bars and so are destroyed first; without these
        // calls the bars would be left pointing at dead listeners.
        horizontal.removeListener (rulerViewport.get());
        horizontal.removeListener (mapViewport.get());
        vertical.removeListener (mapViewport.get());
        if (paneViewport != nullptr)
            vertical.removeListener (paneViewport.get());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1d1e21)); }


private:
    // The argument order differs from createToneNote, which takes velocity before string and fret.
    // End and release type are set before rendering, and the note is returned so that a caller can
    // alter it further.
    std::shared_ptr<VTRiffToneNote> tone (int start, int end, int string, int fret, int velocity, int releaseType = 0)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        n->endTick = end;
        n->releaseType = releaseType;
        n->renderMidi();
        riffer.getRiff().addNote (n);
        return n;
    }

    void buildRiff()
    {
        auto& riff = riffer.getRiff();
        // A slid phrase on string 1 (linked notes), a melody on string 3, an overlap on string 4.
        tone (0, 480, 1, 3, 90, 1);
        tone (480, 960, 1, 5, 100, 1);
        tone (960, 1440, 1, 7, 110);
        // Six notes start at 1920, 2160 and so on up to 3120, each 200 ticks long with a gap of
        // 40. Frets run 0, 2, 4, 6, 1, 3 and velocities 60 to 120.
        for (int i = 0; i < 6; ++i)
            tone (1920 + i * 240, 1920 + i * 240 + 200, 3, (i * 2) % 7, 60 + i * 12);
        tone (3840, 4560, 4, 2, 120);
        tone (4200, 4800, 4, 5, 80);
        auto muted = tone (5600, 5900, 2, 0, 70);
        muted->muted = true;
        auto harmonic = tone (5400, 5760, 0, 12, 100);
        // tone() has already rendered this note without the articulation, so it is rendered again
        // after the change.
        harmonic->articulation = riffLanes::naturalHarmonic;
        harmonic->renderMidi();
        // FX notes last 360 ticks in steps of 480, which leaves gaps of 120: 2880 to 3240, 3360 to
        // 3720, and so on.
        for (int i = 0; i < 4; ++i)
        {
            auto fx = riffer.createFXNote (90, i * 2, 2880 + i * 480, 2880 + i * 480 + 360);
            fx->renderMidi();
            riff.addNote (fx);
        }
        // The legato note covers the same ticks as the second note of the slid phrase, 480 to 960.
        auto legato = riffer.createLegatoNote (1, 80, 480, 960);
        legato->renderMidi();
        riff.addNote (legato);

        // The strums differ in their first argument and follow one another without touching: 3360
        // to 3780, 4860 to 5220, 5280 to 5520.
        auto strum = riffer.createStrumBlock (0, 30, 100, 0, 0, 1, 3360);
        strum->setEndTick (3780);
        riff.addStrumBlock (strum);
        auto up = riffer.createStrumBlock (1, 30, 110, 0, 3, 0, 4860);
        up->setEndTick (5220);
        riff.addStrumBlock (up);
        auto x2 = riffer.createStrumBlock (2, 15, 90, 0, 0, 0, 5280);
        x2->setEndTick (5520);
        riff.addStrumBlock (x2);
        // Linking comes after every note has been added, since a note added later would miss this
        // pass.
        riff.linkAllStringNotes (0, riffer.getLengthTicks());
        // The loop begins with the melody's first note and ends where the overlapping pair on
        // string 4 begins.
        riffer.setLoopRange (1920, 3840);
        riffer.setLoopEnabled (true);
    }

    /** 6,000 scattered notes and 400 strums over 200 bars, linked along their strings. */
    void buildDenseRiff()
    {
        // A fixed seed gives the same random sequence on each run, so the picture can be compared
        // between runs.
        juce::Random random (7);
        vgk::bench::addScatteredNotes (riffer, random, 6000, 40, 80);
        vgk::bench::addStrumRowAndLink (riffer, 400);
    }

    void showState()
    {
        auto& riff = riffer.getRiff();
        // Select the melody's middle notes and the first strum; hover the overlapped note.
        const int lane = riffLanes::firstStringLane + 3;
        // The upper bound is exclusive: of the six starts, 2400, 2640 and 2880 are selected and
        // 3120 is not.
        for (const auto& n : riff.getLane (lane).getNotes())
            if (n->startTick >= 2400 && n->startTick < 3000)
                selection.setNoteSelected (true, false, n);
        // front() needs at least one strum block; buildRiff adds three.
        selection.selectStrumBlock (riff.getStrumBlocks().front());
        // Tick 4400 lies inside both notes on string 4, 3840 to 4560 and 4200 to 4800.
        tools.hoveredNote = riff.getLane (riffLanes::firstStringLane + 4).getNoteAt (4400);
        if (pianoRoll)
        {
            // The rubber band over part of the melody.
            map->selectionRect = { (int) map->tickToX (1900), map->getRowYRange (15).getStart(), 140, 60 };
        }
        else
        {
            // The split tool with its line under the pointer.
            tools.setForcedTool (EditToolState::Split);
            // The event is built by hand and passed straight to the map, in the map's own
            // coordinates. Tick 4380 falls in the overlap, 3 pixels below the top of string 4's
            // lane. The tool is forced beforehand so that the move is handled with it.
            map->mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                              { map->tickToX (4380), (float) map->getRowYRange (riffLanes::firstStringLane + 4).getStart() + 3.0f },
                                              {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, map.get(), map.get(), juce::Time(),
                                              {}, juce::Time(), 1, false));
        }
    }

    const bool pianoRoll;
    int theme;
    VQGRiffer riffer { RifferLinks {} };
    // ppt and zoom start at the same factor, 1.5.
    float ppt = riffScale::pixelsPerTickAtZoom1 * 1.5f, zoom = 1.5f, minimumZoom = 0.05f, verticalScale = 1.0f;
    const float iconMinZoom = 0.08f;
    bool playing = false, audition = false, linked = false;
    int playPosition = 0, labelMode = 0;
    NoteEditToolManager tools { [] {}, [] {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    // The ruler's initialiser uses the riffer and the addresses of members above, so the riffer
    // has to stay declared before it.
    ScoreHeadComponent ruler { riffer, &ppt, &zoom, &iconMinZoom, &linked, nullptr, &playPosition, [] {} };
    juce::ScrollBar horizontal { false }, vertical { true };
    std::unique_ptr<PianoRollViewLeftPane> pianoPane;
    std::unique_ptr<StringViewLeftPane> stringPane;
    // Declared after the panes and before the viewports: destruction runs in reverse, so viewports
    // go first, then the map, then the pane it refers to.
    std::unique_ptr<RiffMapBase> map;
    std::unique_ptr<VTViewport> rulerViewport, mapViewport, paneViewport;
};

// The size appears twice, for the subject and for the view, and both must be changed together. In
// the view's arguments, true picks the piano roll and theme 1 is dark, 0 light.
const SubjectRegistration pianoDark ("riffmaps/pianoroll-dark", 1000, 520,
                                     [] (SnapshotContext&) { return std::make_unique<RiffMapsView> (true, 1, 1000, 520); },
                                     "the piano roll under the time ruler: string paths, links, strums, a selection, a rubber band and a loop (dark)");
const SubjectRegistration pianoLight ("riffmaps/pianoroll-light", 1000, 520,
                                      [] (SnapshotContext&) { return std::make_unique<RiffMapsView> (true, 0, 1000, 520); },
                                      "the piano roll under the time ruler (light theme)");
const SubjectRegistration stringDark ("riffmaps/stringmap-dark", 1000, 300,
                                      [] (SnapshotContext&) { return std::make_unique<RiffMapsView> (false, 1, 1000, 300); },
                                      "the string map under the time ruler: frets, strums, overlaps, the selection and the split line (dark)");
const SubjectRegistration stringLight ("riffmaps/stringmap-light", 1000, 300,
                                       [] (SnapshotContext&) { return std::make_unique<RiffMapsView> (false, 0, 1000, 300); },
                                       "the string map under the time ruler (light theme)");
// The last argument, true, selects the dense riff and the computed minimum zoom.
const SubjectRegistration pianoZoomedOut ("riffmaps/pianoroll-zoomedout", 1000, 520,
                                          [] (SnapshotContext&) { return std::make_unique<RiffMapsView> (true, 1, 1000, 520, true); },
                                          "the piano roll at its smallest zoom over 200 bars of 6,000 notes and 400 strums");
const SubjectRegistration stringZoomedOut ("riffmaps/stringmap-zoomedout", 1000, 300,
                                           [] (SnapshotContext&) { return std::make_unique<RiffMapsView> (false, 1, 1000, 300, true); },
                                           "the string map at its smallest zoom over the same dense riff");
} // namespace
} // namespace vgk::snapshot
