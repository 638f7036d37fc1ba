#include "TabPlayerRig.h"
#include "support/GuiTestSupport.h"

#include "tab/VTTabNotationView.h"

using namespace vgk::test;
using namespace vgk::test::tab;

namespace
{
using B = TabSongBuilder;

/** The tab painter in a viewport of the viewer's size, over the player on the test rig. */
struct TabNotationView : GuiTest
{
    TabPlayerRig r;
    juce::Viewport viewport;
    std::unique_ptr<VTTab> tab;

    void show (B& song)
    {
        ASSERT_TRUE (r.install (song));
        viewport.setSize (1188, 162);
        tab = std::make_unique<VTTab> (r.player, &viewport, &r.controller);
        tab->syncToPlayer();
    }

    const TabBeat& beat (int measure, int index) const
    {
        return r.player.getTrack()->measures[(size_t) measure].beats[(size_t) index];
    }

    static bool isDark (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.2f; }
};
} // namespace

TEST_F (TabNotationView, AClickSevenPixelsLeftOfABeatSelectsItEightRightDoesNot)
{
    B song;
    song.addTrack();
    song.addMeasure();
    for (int k = 0; k < 4; ++k)
        song.addBeat (4, { B::note (1, k) });
    song.addMeasure();
    song.addBeat (1, { B::note (2, 5) });
    show (song);

    const int x = beat (0, 2).layoutX;
    struct Case { int dx; bool selects; };
    for (const auto c : { Case { -7, true }, Case { 0, true }, Case { 7, true }, Case { 8, false }, Case { -8, false } })
    {
        int m = -1, b = -1;
        const bool found = VTTab::findBeatAt (*r.player.getTrack(), x + c.dx, m, b);
        EXPECT_EQ (found && m == 0 && b == 2, c.selects) << c.dx;
    }

    // Through the window: the click goes through the controller's queue to the player.
    ScopedDesktopWindow window (viewport);
    click (*tab, { (float) beat (1, 0).layoutX - 7.0f, 60.0f });
    r.pump();
    EXPECT_EQ (r.player.getCurrentBeatPlace(), (VTTabPlayer::BeatPlace { 1, 0 }));

    // Away from every beat: nothing.
    click (*tab, { (float) beat (1, 0).layoutX + 30.0f, 60.0f });
    r.pump();
    EXPECT_EQ (r.player.getCurrentBeatPlace(), (VTTabPlayer::BeatPlace { 1, 0 }));
}

TEST_F (TabNotationView, RestsStringLinesAndTheHighlight)
{
    B song;
    song.addTrack();
    song.addMeasure();
    song.addBeat (1);                                   // whole rest
    song.addMeasure();
    song.addBeat (4).voices[0].duration.dotted = true;  // dotted quarter rest
    song.addBeat (4, { B::note (3, 7) });
    show (song);
    ASSERT_TRUE (r.player.jumpTo (1, 1));
    tab->followPlayPosition();

    const auto image = snapshot (*tab);

    // The whole rest: a filled 9 x 5 box at y 53.
    const int x = beat (0, 0).layoutX;
    for (int px = x - 5; px < x + 4; ++px)
        for (int py = 53; py < 58; ++py)
            EXPECT_TRUE (isDark (pixelAt (image, px, py))) << px << "," << py;
    EXPECT_FALSE (isDark (pixelAt (image, x, 52)));
    EXPECT_FALSE (isDark (pixelAt (image, x, 58)));

    // The dotted quarter rest's dot at (X + 3, 68).
    const int q = beat (1, 0).layoutX;
    EXPECT_TRUE (isDark (pixelAt (image, q + 3, 68)));

    // Six grey string lines.
    for (int s = 1; s <= 6; ++s)
        EXPECT_TRUE (pixelNear (image, x + 20, 31 + 12 * s, juce::Colour (0xff787878))) << s;

    // The highlight on the beat the player will play next, with its outline.
    const int h = beat (1, 1).layoutX;
    const auto lit = pixelAt (image, h - 6, 40);
    EXPECT_GT (lit.getAlpha(), 150);
    EXPECT_GT (lit.getRed(), lit.getBlue());
    EXPECT_TRUE (isDark (pixelAt (image, h - 7, 60)));
    EXPECT_FALSE (coloursClose (pixelAt (image, q - 6, 40), pixelAt (image, h - 6, 40), 10));
}

TEST_F (TabNotationView, BeamsStemsAndFretColours)
{
    B song;
    song.addTrack();
    song.addMeasure();
    song.addBeat (8, { B::note (1, 3, 127) });
    song.addBeat (8, { B::note (1, 5, 20) });
    song.addBeat (2, { B::note (6, 0) });
    song.addBeat (4, { B::note (6, 12) });
    show (song);

    const auto image = snapshot (*tab);
    const int x1 = beat (0, 0).layoutX, x2 = beat (0, 1).layoutX;
    ASSERT_GT (x2, x1 + 4);

    // One beam across the two eighths at rows 131 and 132, and their stems.
    for (int px = x1; px <= x2; ++px)
    {
        EXPECT_TRUE (isDark (pixelAt (image, px, 131))) << px;
        EXPECT_TRUE (isDark (pixelAt (image, px, 132))) << px;
    }
    EXPECT_FALSE (isDark (pixelAt (image, (x1 + x2) / 2, 128)));
    EXPECT_TRUE (isDark (pixelAt (image, x1, 100)));

    // The half note has only the short stem from 124; the quarter on string 6 a stem from 103.
    const int half = beat (0, 2).layoutX, quarter = beat (0, 3).layoutX;
    EXPECT_TRUE (isDark (pixelAt (image, half, 126)));
    EXPECT_FALSE (isDark (pixelAt (image, half, 120)));
    EXPECT_TRUE (isDark (pixelAt (image, quarter, 110)));

    struct Case { int velocity; juce::uint32 argb; };
    for (const auto c : { Case { 127, 0xff000000 }, Case { 126, 0xff1c1c1c }, Case { 100, 0xff383838 }, Case { 99, 0xff545454 },
                          Case { 60, 0xff707070 }, Case { 50, 0xff8c8c8c }, Case { 30, 0xffa8a8a8 }, Case { 29, 0xffc4c4c4 } })
        EXPECT_EQ (VTTab::fretColour (c.velocity).getARGB(), c.argb) << c.velocity;
}

TEST_F (TabNotationView, PaintsNothingForAnotherTrackAndFollowsPlayback)
{
    B song;
    song.addTrack();
    for (int m = 0; m < 40; ++m)
    {
        song.addMeasure();
        for (int k = 0; k < 4; ++k)
            song.addBeat (4, { B::note (1, k) });
    }
    show (song);
    EXPECT_EQ (tab->getWidth(), r.player.getTrack()->layoutWidth);
    EXPECT_EQ (viewport.getViewPositionX(), 0);

    // Jump far to the right: the view follows so the beat is on screen.
    ASSERT_TRUE (r.player.jumpTo (30, 0));
    tab->followPlayPosition();
    const int bx = beat (30, 0).layoutX;
    EXPECT_GE (bx, viewport.getViewPositionX() + 40);
    EXPECT_LT (bx, viewport.getViewPositionX() + viewport.getWidth());
    EXPECT_EQ (tab->getCurrentBeat(), &beat (30, 0));

    // The triplet-feel marks exist at their size.
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ (tab->getTripletFeelImage (k).getWidth(), 51);
        EXPECT_EQ (tab->getTripletFeelImage (k).getHeight(), 17);
    }

    // A new song: the tab shows nothing until it is synchronised again.
    B other;
    other.addTrack();
    other.addMeasure();
    other.addBeat (1, { B::note (1, 1) });
    ASSERT_TRUE (r.install (other));
    const auto blank = snapshot (*tab);
    for (int px = 0; px < 200; px += 7)
        EXPECT_EQ (pixelAt (blank, px, 43).getAlpha(), 0) << px;
    tab->syncToPlayer();
    EXPECT_EQ (tab->getShownTrack(), r.player.getTrack());
}
