/*
 * Drives a VTTabViewer against a player rig and checks its header texts, its layout, which dropped
 * files it takes and how it reports a load. The fixture gives the viewer two outlets that the
 * tests read back: a listener that counts its broadcasts and a callback that collects the
 * remembered paths. A test that needs a song at the start installs it before building the viewer,
 * which fills its header from the player at once. After a later load, explicit calls refresh the
 * header and the strip.
 */
#include "tests/tab/TabPlayerRig.h"
#include "tests/tab/TabTestSupport.h"
#include "support/GuiTestSupport.h"
#include "tests/support/UniqueTempFolder.h"

#include "tabui/VTTabViewer.h"

using namespace vgk::test;
using namespace vgk::test::tab;

namespace
{
using B = TabSongBuilder;

/** Counts the change messages the viewer broadcasts. */
struct CountingListener : juce::ChangeListener
{
    int messages = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
};

struct TabViewer : GuiTest
{
    TabPlayerRig r;
    CountingListener listener;
    juce::StringArray remembered;

    // The viewer gets the fixture's listener, player and controller, and its callback captures the
    // fixture, so it must be gone before the fixture is. The tests hold it in a local variable for
    // that reason.
    std::unique_ptr<VTTabViewer> makeViewer()
    {
        return std::make_unique<VTTabViewer> (&listener, r.player, &r.controller,
                                              [this] (const juce::String& path) { remembered.add (path); });
    }

    /** A one-measure song with the given texts, tempo and capo, installed in the player. */
    void install (const juce::String& title, const juce::String& author, int tempo, int capo)
    {
        B song (tempo, "x");
        song.addTrack().capo = capo;
        song.addMeasure();
        song.addBeat (4, { B::note (1, 3) });
        auto loaded = song.finishAsLoad();
        // The texts go in after the builder has finished and before the song is moved into the
        // player, so they reach the viewer raw, with their leading character.
        loaded.song->title = title;
        loaded.song->tabAuthor = author;
        ASSERT_TRUE (r.player.installSong (std::move (loaded)));
    }

    /** A folder of its own under the temporary folder, removed afterwards. */
    vgk::test::UniqueTempFolder scratch { "vgk-tab-viewer" };
    // Initialised from scratch, so it must stay declared after it.
    juce::File folder = scratch.getFile();
    void TearDown() override
    {
        folder.deleteRecursively();
        GuiTest::TearDown();
    }
    juce::File write (const char* name, const std::vector<std::uint8_t>& bytes)
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }
};
} // namespace

TEST_F (TabViewer, HeaderShowsPlainTextsTheTempoAlwaysAndTheCapoWhenSet)
{
    struct Case { juce::String title, author; int tempo, capo; const char* shownTitle; const char* shownAuthor; const char* shownTempo; const char* shownCapo; };
    // The first character of a stored text is not shown: "tSunrise" gives "Sunrise" and "xA" gives
    // "A". "Tab by " appears only when some author text is left, so "t" gives an empty label. A
    // tempo of 0 is still shown, while a capo of 0 hides its label and -2 does not.
    const Case cases[] = {
        { "tSunrise", "tAnna", 96, 3, "Sunrise", "Tab by Anna", "Tempo = 96", "Capo = 3" },
        { juce::String::fromUTF8 ("tCaf\xc3\xa9"), "t", 0, 0, "", "", "Tempo = 0", "" },   // accented: empty
        { "", "", 120, 0, "", "", "Tempo = 120", "" },
        { "xA", juce::String::fromUTF8 ("t\xe5\xbc\xa0"), 60, -2, "A", "", "Tempo = 60", "Capo = -2" },
    };
    for (const auto& c : cases)
    {
        install (c.title, c.author, c.tempo, c.capo);
        auto viewer = makeViewer();   // a player with a song: the header is filled at once
        EXPECT_EQ (viewer->getTitleLabel().getText(), c.shownTitle) << c.shownTitle;
        EXPECT_EQ (viewer->getAuthorLabel().getText(), c.shownAuthor) << c.shownTitle;
        EXPECT_EQ (viewer->getTempoLabel().getText(), c.shownTempo) << c.shownTitle;
        EXPECT_EQ (viewer->getCapoLabel().getText(), c.shownCapo) << c.shownTitle;
        EXPECT_EQ (viewer->getTab()->getShownTrack(), r.player.getTrack());
    }
}

TEST_F (TabViewer, LaysOutTheHeaderAndTheStripAtItsSize)
{
    auto viewer = makeViewer();
    EXPECT_EQ (viewer->getBounds(), juce::Rectangle<int> (0, 0, 1188, 183));
    // Centred across the viewer: (1188 - 400) / 2 = 394.
    EXPECT_EQ (viewer->getTitleLabel().getBounds(), juce::Rectangle<int> (394, 5, 400, 20));
    // The author ends at 953 + 150 = 1103, just where the tempo begins; the tempo ends at 1183,
    // five pixels inside the right edge.
    EXPECT_EQ (viewer->getAuthorLabel().getBounds(), juce::Rectangle<int> (953, 11, 150, 12));
    EXPECT_EQ (viewer->getTempoLabel().getBounds(), juce::Rectangle<int> (1103, 11, 80, 12));
    EXPECT_EQ (viewer->getCapoLabel().getBounds(), juce::Rectangle<int> (3, 0, 100, 20));
    // 21 + 162 = 183, so the strip's viewport reaches the bottom edge.
    EXPECT_EQ (viewer->getViewport().getBounds(), juce::Rectangle<int> (0, 21, 1188, 162));
    EXPECT_EQ (viewer->getViewport().getViewedComponent(), viewer->getTab());
    EXPECT_EQ (viewer->getViewport().getHorizontalScrollBar().getName(), "TabHScrollBar");

    // No song: empty labels and an empty strip.
    EXPECT_TRUE (viewer->getTitleLabel().getText().isEmpty());
    EXPECT_TRUE (viewer->getTempoLabel().getText().isEmpty());
    EXPECT_EQ (viewer->getTab()->getShownTrack(), nullptr);
}

TEST_F (TabViewer, TheTempoLiesWholeInsideTheViewer)
{
    for (const int tempo : { 100, 300 })
    {
        install ("tSong", "tAnna", tempo, 0);
        auto viewer = makeViewer();
        auto& label = viewer->getTempoLabel();
        EXPECT_EQ (label.getText(), "Tempo = " + juce::String (tempo));
        EXPECT_TRUE (viewer->getLocalBounds().contains (label.getBounds())) << label.getBounds().toString();
        EXPECT_LE (viewer->getAuthorLabel().getRight(), label.getX()) << "the author ends where the tempo begins";

        // Its words at their full width in the room the label gives them (no squeezing).
        const auto font = label.getLookAndFeel().getLabelFont (label);
        // The label draws its text inside its border, so only the width left within the border
        // counts.
        const auto room = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        EXPECT_LE (font.getStringWidthFloat (label.getText()), (float) room.getWidth()) << label.getText();
    }
}

TEST_F (TabViewer, AcceptsDropsOfTheFourBinaryExtensionsByTheFirstPathOnly)
{
    auto viewer = makeViewer();
    struct Case { juce::StringArray files; bool accepted; };
    // The extension is matched with its case, so .GP5 is refused, and .gp alone is not enough.
    // With several files the first one decides, whatever follows it; an empty list is refused.
    const Case cases[] = {
        { { "/songs/a.gp5" }, true },   { { "/songs/a.gpx" }, true },  { { "/songs/a.gp4" }, true },
        { { "/songs/a.gp3" }, true },   { { "/songs/a.GP5" }, false }, { { "/songs/a.gp" }, false },
        { { "/songs/a.txt", "/songs/b.gp5" }, false }, { { "/songs/a.gp5", "/songs/b.txt" }, true },
        { {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (viewer->isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (",");
}

TEST_F (TabViewer, ADroppedFileLoadsIsRememberedAndBroadcastUnlessPlayingOrDamaged)
{
    install ("tOld", "", 100, 0);
    auto viewer = makeViewer();
    // Kept only to compare addresses; it must not be dereferenced once a load has replaced the
    // song.
    const auto* oldSong = r.player.getSong();

    // A damaged file: the old song stays, nothing is remembered or broadcast.
    auto bytes = gpfix::writeGpFile (gpfix::makeDemoSong (gpfix::GpVersion::gp5_00));
    // The first 40 bytes of a good file: the name has an accepted extension, so the refusal has to
    // come from reading the content.
    const auto damaged = write ("damaged.gp5", std::vector<std::uint8_t> (bytes.begin(), bytes.begin() + 40));
    viewer->filesDropped ({ damaged.getFullPathName() }, 10, 10);
    // Change messages are delivered asynchronously. Without this dispatch the count would still be
    // 0 even if a broadcast were waiting.
    viewer->dispatchPendingMessages();
    EXPECT_EQ (r.player.getSong(), oldSong);
    EXPECT_TRUE (remembered.isEmpty());
    EXPECT_EQ (listener.messages, 0);

    // While the tab plays, a good file is refused too.
    const auto good = write ("demo.gp5", bytes);
    r.play();
    r.run (2);
    ASSERT_TRUE (r.player.isPlaying());
    EXPECT_FALSE (viewer->isInterestedInFileDrag ({ good.getFullPathName() }));
    // Called although the drag was refused, because the drop has to check for playback itself.
    viewer->filesDropped ({ good.getFullPathName() }, 10, 10);
    EXPECT_EQ (r.player.getSong(), oldSong);

    // Stopped: it loads, the path is remembered and the page is told.
    r.set (318, 0.0f);
    // The player is run after the change, since it only takes in the stop while running.
    r.run (2);
    ASSERT_FALSE (r.player.isPlaying());
    // The damaged file comes second, so a success shows that only the first path is loaded.
    viewer->filesDropped ({ good.getFullPathName(), damaged.getFullPathName() }, 10, 10);
    viewer->dispatchPendingMessages();
    EXPECT_NE (r.player.getSong(), oldSong);
    // Comparing the whole list also shows that neither refused drop left a path behind.
    EXPECT_EQ (remembered, juce::StringArray (good.getFullPathName()));
    EXPECT_EQ (listener.messages, 1);

    // The page refreshes the header and the strip after the broadcast.
    viewer->updateHeader();
    viewer->updateTrackView();
    // The song holds the raw title, so the expected text goes through the plain-text conversion
    // first.
    EXPECT_EQ (viewer->getTitleLabel().getText(), tabPlainText (r.player.getSong()->title));
    EXPECT_EQ (viewer->getTab()->getShownTrack(), r.player.getTrack());
}

TEST_F (TabViewer, BuiltAndDestroyedRepeatedlyWhilePlaying)
{
    B song;
    song.addTrack();
    for (int m = 0; m < 8; ++m)
    {
        song.addMeasure();
        for (int k = 0; k < 4; ++k)
            song.addBeat (4, { B::note (1 + k, k) });
    }
    ASSERT_TRUE (r.install (song));
    r.play();
    for (int k = 0; k < 20; ++k)
    {
        // Destroyed at the end of each round while the player is still playing, so any tie to the
        // player must be undone by then.
        auto viewer = makeViewer();
        r.run (37);
        viewer->getTab()->followPlayPosition();
        // Painting the whole viewer makes each short-lived instance draw the running song as well
        // as follow it.
        const auto image = snapshot (*viewer);
        EXPECT_EQ (image.getWidth(), 1188);
    }
    // Twenty viewers have come and gone on this player, and none of them may have stopped it.
    EXPECT_TRUE (r.player.isPlaying());
}
