// Snapshot subjects of the tab viewer and its notation strip (a demo song that uses every
// symbol the painter draws, with a beat highlighted as while playing), of the Tab page empty
// and playing that song, and of the editor on its Tab page.

#include "tools/snapshot/SnapshotSubject.h"
#include "parameters/ParameterIds.h"
#include "tools/snapshot/subjects/TabSongBuilder.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "instrument/VQGParameterList.h"
#include "processor/Vgk2AudioProcessor.h"
#include "widgets/ImageLoading.h"
#include "tabui/VTTabPanelV1.h"
#include "tabui/VTTabViewer.h"
#include "tab/VTTabPlayer.h"

namespace vgk::snapshot
{
namespace
{
using B = vgk::tabsong::TabSongBuilder;

// Takes the note by value, lets the setter change the effects of that copy and returns it, so a
// marked note can be written inside the brace list of a beat.
TabNote with (TabNote n, const std::function<void (TabNoteEffects&)>& set)
{
    set (n.effects);
    return n;
}

/** Eight measures with every mark: strums, bends, slides, hammers, ties, let ring, rests of
    every value, repeats with endings, markers, texts, chord names, harmonics, palm mutes,
    vibrato, trills, tremolo picking and bar, grace, dead and ghost notes, tuplets, beams,
    triplet feel and a change of metre. */
TabLoadResult makeEverySymbolSong()
{
    B song (96, "Every Symbol");
    // The references returned by the add calls are written to before the next track, measure or
    // beat is added. Keep that order when extending the song, so that nothing depends on whether
    // the builder moves its earlier elements.
    auto& track = song.addTrack();
    track.capo = 2;

    song.addMeasure().markerName = "tIntro";
    // Lengths are note values, so larger numbers are shorter: two eighths and three quarters fill
    // this measure's four quarters.
    auto& down = song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 }));
    down.effects.strokeDirection = 2;
    down.effects.chord.name = "tC";
    auto& up = song.addBeat (8, B::chord ({ 0, 1, 0, 2, 3, -1 }));
    up.effects.strokeDirection = 1;
    up.text = "tStrum";
    // The point list climbs from 0 to 6 and stays there, while the bend on the next beat climbs to
    // 4 and falls back to 0, so a held and a released curve are both drawn.
    song.addBeat (4, { with (B::note (2, 8), [] (auto& e) { e.bend = { true, 1, 150, { { 0, 0 }, { 600, 6 }, { 1200, 6 } } }; }) });
    song.addBeat (4, { with (B::note (3, 5), [] (auto& e) { e.bend = { true, 2, 100, { { 0, 0 }, { 400, 4 }, { 800, 0 } } }; }) });
    song.addBeat (4, { with (B::note (3, 7), [] (auto& e) { e.slide = true; e.slideType = 0; }) });

    auto& two = song.addMeasure();
    // The repeat opens here and closes in the next measure, which carries the repeat count and the
    // first ending; the measure after that carries the second.
    two.repeatStart = true;
    two.markerName = "tVerse";
    song.addBeat (8, { with (B::note (1, 5), [] (auto& e) { e.hammer = true; }) });
    song.addBeat (8, { B::note (1, 7) });
    // The tied note that follows names just a string, so it must stay on string 4, directly after
    // this one, to have a note to continue.
    song.addBeat (8, { with (B::note (4, 2), [] (auto& e) { e.letRing = true; }) });
    song.addBeat (8, { B::tied (4) });
    // Two neighbouring beats carry the same mark, so the strip also shows a mark that runs on from
    // beat to beat; the two vibrato notes in the next measure do the same.
    song.addBeat (4, { with (B::note (2, 3), [] (auto& e) { e.palmMute = true; }) });
    song.addBeat (4, { with (B::note (2, 3), [] (auto& e) { e.palmMute = true; }) });

    auto& three = song.addMeasure();
    three.alternateEndings = 1;
    three.repeatCount = 3;
    song.addBeat (4, { with (B::note (1, 12), [] (auto& e) { e.hasHarmonic = true; }) });
    // The first harmonic keeps the default type, while this one sets a type and its own fret: 17
    // is the stopped fret 5 plus 12, an octave higher.
    song.addBeat (4, { with (B::note (2, 5), [] (auto& e) { e.hasHarmonic = true; e.harmonicType = 1; e.harmonicFret = 17; }) });
    song.addBeat (4, { with (B::note (3, 9), [] (auto& e) { e.vibrato = true; }) });
    song.addBeat (4, { with (B::note (3, 9), [] (auto& e) { e.vibrato = true; }) });

    song.addMeasure().alternateEndings = 2;
    // A beat added without notes is a rest, so this is a whole rest filling its measure. The next
    // measure pairs a dotted half with a quarter: 3 + 1 quarters.
    song.addBeat (1);
    song.addMeasure();
    song.addBeat (2).voices[0].duration.dotted = true;
    song.addBeat (4);
    song.addMeasure().tripletFeel = 1;
    for (const int value : { 4, 8, 16, 32, 64 })
        song.addBeat (value);
    song.addBeat (8).voices[0].duration.dotted = true;
    song.addBeat (16);
    song.addBeat (32);
    song.addBeat (64);

    // The metre is passed explicitly here and again at the next measure, which returns to 4/4. The
    // quarter and four eighths below make up the six eighths.
    song.addMeasure (6, 8);
    auto& trill = song.addBeat (4, { with (B::note (3, 5), [] (auto& e) { e.hasTrill = true; e.trillFret = 7; e.trillPeriod.value = 16; }) });
    // Set on the effects of the beat, unlike the earlier vibrato, which belongs to single notes.
    trill.effects.vibrato = true;
    song.addBeat (8, { with (B::note (4, 9), [] (auto& e) { e.hasTremoloPicking = true; e.tremoloPickingDuration.value = 16; }) });
    auto& bar = song.addBeat (8, { B::note (2, 10) });
    // The bar dips from 0 to -6 and comes back to 0, the downward counterpart of the bends above.
    bar.effects.tremoloBar = { true, 6, -150, { { 0, 0 }, { 600, -6 }, { 1200, 0 } } };
    song.addBeat (8, { with (B::note (2, 5), [] (auto& e) { e.grace = { true, false, 1, 90, 3, 1 }; }) });
    song.addBeat (8, { with (B::note (5, 0), [] (auto& e) { e.dead = true; }),
                       with (B::note (6, 3, 40), [] (auto& e) { e.ghost = true; }) });

    auto& seven = song.addMeasure (4, 4);
    seven.tripletFeel = 2;
    for (int k = 0; k < 3; ++k)
    {
        // The three passes give frets 3, 4 and 5 with a third argument of 127, 97 and 67. As a
        // triplet, these eighths take the time of two, one quarter.
        auto& t = song.addBeat (8, { B::note (1, 3 + k, 127 - 30 * k) });
        t.voices[0].duration.setTupletNumber (3);
    }
    // From here two sixteenths, two thirty-seconds and a sixteenth add up to exactly one quarter,
    // which puts mixed note values under one beam group.
    song.addBeat (16, { with (B::note (2, 1), [] (auto& e) { e.accent = true; }) });
    song.addBeat (16, { with (B::note (2, 3), [] (auto& e) { e.staccato = true; }) });
    song.addBeat (32, { B::note (2, 5) });
    song.addBeat (32, { B::note (2, 6) });
    song.addBeat (16, { with (B::note (4, 7), [] (auto& e) { e.slide = true; e.slideType = 3; }) });
    auto& fade = song.addBeat (4, { B::note (3, 14, 70) });
    fade.effects.fadeIn = true;
    song.addBeat (4, { B::note (5, 3) }).effects.slapping = true;

    song.addMeasure();
    song.addBeat (4, { B::note (6, 3) }).effects.popping = true;
    song.addBeat (4, { B::note (1, 12) }).effects.tapping = true;
    song.addBeat (4, { with (B::note (3, 4), [] (auto& e) { e.slide = true; e.slideType = 5; }) });
    song.addBeat (4, { B::note (4, 2) });
    return song.finishAsLoad();
}

/** The tab viewer (header and strip) over a player of its own, the song's second measure
    highlighted as while playing. */
class TabViewerPage final : public juce::Component
{
public:
    TabViewerPage()
    {
        auto loaded = makeEverySymbolSong();
        loaded.song->tabAuthor = "tVeltrane Sound";
        // The author is written while the load result is still held here, because the next line
        // moves it into the player.
        player.installSong (std::move (loaded));
        // Both arguments count from zero: measure 1, beat 2 is the let-ring eighth in the measure
        // marked "tVerse". The song has to be installed first for that position to exist.
        player.jumpTo (1, 2);
        viewer = std::make_unique<VTTabViewer> (nullptr, player, nullptr);
        addAndMakeVisible (*viewer);
        // Puts the strip back at its left end, so the picture starts with the first measure
        // wherever the highlighted beat lies.
        viewer->getViewport().setViewPosition (0, 0);
        // The page takes its size from the viewer, which therefore has to exist by now.
        setSize (viewer->getWidth(), viewer->getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffeeeee6)); }

private:
    // Declared before the viewer, which is given a reference to it: members are destroyed in
    // reverse order, so the player outlives the viewer.
    VTTabPlayer player { TabPlayerLinks {} };
    std::unique_ptr<VTTabViewer> viewer;
};

// A namespace-scope constant, so the subject is registered during static initialisation; the page
// itself is built when the lambda is called.
const SubjectRegistration viewerSubject ("tab/viewer", 1188, 183,
                                         [] (SnapshotContext&) { return std::make_unique<TabViewerPage>(); },
                                         "the tab viewer: title, author, tempo and capo over the notation strip of a song "
                                         "with every symbol, a beat highlighted");

/** The Tab page over a parameter list and a player of its own (nothing reaches an engine):
    empty, or with the demo song loaded and its play toggle on, the second measure's third
    beat highlighted as while playing. */
class TabPageSubject final : public juce::Component
{
public:
    explicit TabPageSubject (bool playing)
    {
        list.applyAllParameters();
        if (playing)
        {
            // Song, position, loop and play are all set before the page is constructed, so the
            // page is built over the finished state.
            auto loaded = makeEverySymbolSong();
            loaded.song->tabAuthor = "tVeltrane Sound";
            player.installSong (std::move (loaded));
            player.jumpTo (1, 2);
            list.setParameterFromSource (params::tabLoop, 1.0f, nullptr);
            list.setParameterFromSource (params::tabPlay, 1.0f, nullptr);
        }
        const auto ground = loadNamedImage ("TabBG01_png");
        page = std::make_unique<VTTabPanelV1> (ground, player, nullptr, list, nullptr, nullptr, nullptr);
        addAndMakeVisible (*page);
        page->getViewer()->getViewport().setViewPosition (0, 0);
        setSize (page->getWidth(), page->getHeight());
    }

private:
    // Static because it runs in a member initialiser, when the object is only partly constructed;
    // it touches nothing but the list passed in.
    static TabPlayerLinks linksTo (VQGParameterList& parameters)
    {
        TabPlayerLinks links;
        links.parameters = &parameters;
        links.hasSongFlag = &parameters.tabHasSong;
        links.songTempo = &parameters.tabSongTempo;
        return links;
    }

    // Must stay above the player, whose links hold pointers into this list, and the player above
    // the page. Reordering them would leave the links pointing at an unconstructed or destroyed
    // list.
    VQGParameterList list;
    VTTabPlayer player { linksTo (list) };
    std::unique_ptr<VTTabPanelV1> page;
};

const SubjectRegistration emptyPageSubject ("tab/page-empty", 1280, 310,
                                            [] (SnapshotContext&) { return std::make_unique<TabPageSubject> (false); },
                                            "the Tab page without a song: the control row with play, conversions and "
                                            "the track list disabled");

const SubjectRegistration playingPageSubject ("tab/page-playing", 1280, 310,
                                              [] (SnapshotContext&) { return std::make_unique<TabPageSubject> (true); },
                                              "the Tab page playing a song with every symbol: loop on, loading, the "
                                              "track list and strum conversion waiting for the stop");

const SubjectRegistration editorTabSubject ("editor/tab", 1280, 640,
    [] (SnapshotContext& context) -> std::unique_ptr<juce::Component>
    {
        auto& list = context.getProcessor().getParameterList();
        // The page name is set before the editor is created and put back to "main" afterwards,
        // because the list belongs to the context's processor and outlives this call.
        list.editorPageName = "tab";
        // JUCE hands back the editor that is already open, if there is one, so this unique_ptr
        // must be its sole owner.
        std::unique_ptr<juce::Component> editor (context.getProcessor().createEditorIfNeeded());
        list.editorPageName = "main";
        return editor;
    },
    "the editor on its Tab page: the instrument view above the tab viewer and its control row");

} // namespace
} // namespace vgk::snapshot
