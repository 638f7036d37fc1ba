#include "tests/tab/TabPlayerRig.h"
#include "support/GuiTestSupport.h"

#include "tabui/VTTabNotationView.h"
#include "widgets/FontChoice.h"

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

    // The triplet-feel marks are loaded, at twice their size on screen.
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_EQ (tab->getTripletFeelImage (k).getWidth(), 102);
        EXPECT_EQ (tab->getTripletFeelImage (k).getHeight(), 34);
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

TEST_F (TabNotationView, TheTabFaceDrawsEveryNotationSymbolWhereThePainterPutsIt)
{
    // Each symbol drawn as the painter draws it (character, font height, box, justification),
    // and the rows and columns its ink must keep to: the repeat dots in the spaces either side
    // of the third string, rests inside the staff, bends above their string line, and so on.
    struct Case { const char* text; float height; juce::Rectangle<int> box; juce::Justification j; juce::Rectangle<int> ink; };
    using J = juce::Justification;
    const Case cases[] = {
        { "s", 50, { 100, 36, 50, 50 }, J::centredLeft, { 100, 56, 10, 11 } },   // between strings 2 and 3
        { "s", 50, { 100, 46, 50, 50 }, J::centredLeft, { 100, 68, 10, 11 } },   // between strings 3 and 4
        { "F", 26, { 87, 35, 26, 26 }, J::centred, { 94, 55, 13, 37 } },
        { "G", 26, { 87, 32, 26, 26 }, J::centred, { 93, 55, 15, 37 } },
        { "H", 26, { 87, 32, 26, 26 }, J::centred, { 93, 55, 15, 37 } },
        { "I", 26, { 87, 32, 26, 26 }, J::centred, { 93, 55, 15, 37 } },
        { "J", 26, { 87, 32, 26, 26 }, J::centred, { 93, 55, 15, 37 } },
        { "p", 30, { 85, 33, 30, 30 }, J::centredTop, { 94, 48, 13, 20 } },
        { "q", 30, { 85, 33, 30, 30 }, J::centredTop, { 94, 48, 13, 20 } },
        { "r", 30, { 85, 33, 30, 30 }, J::centredTop, { 94, 48, 13, 24 } },
        { "e", 12, { 105, 31, 12, 12 }, J::centred, { 103, 30, 16, 14 } },      // bend over string 1 (line 43)
        { "f", 12, { 105, 31, 12, 12 }, J::centred, { 103, 30, 16, 14 } },
        { "g", 12, { 105, 31, 12, 12 }, J::centred, { 103, 30, 16, 14 } },
        { "h", 12, { 105, 31, 12, 12 }, J::centred, { 103, 30, 16, 14 } },
        { "i", 12, { 105, 31, 12, 12 }, J::centred, { 103, 30, 16, 14 } },
        { ":", 12, { 92, 22, 40, 10 }, J::centred, { 104, 21, 17, 12 } },
        { ";", 12, { 92, 22, 40, 10 }, J::centred, { 104, 21, 17, 12 } },
        { "<", 12, { 92, 22, 40, 10 }, J::centred, { 104, 21, 17, 12 } },
        { "m", 20, { 76, 9, 48, 12 }, J::centred, { 96, 9, 9, 14 } },
        { "n", 20, { 76, 9, 48, 12 }, J::centred, { 96, 9, 9, 14 } },
        { "o", 20, { 76, 19, 48, 12 }, J::centred, { 92, 15, 17, 20 } },
        { "t", 10, { 73, 27, 48, 12 }, J::centred, { 85, 27, 24, 13 } },
        { "w", 10, { 72, 27, 48, 12 }, J::centred, { 84, 27, 24, 13 } },
        { "y", 10, { 73, 27, 48, 12 }, J::centred, { 85, 27, 24, 13 } },
        { "4", 30, { 100, 56, 30, 15 }, J::centredBottom, { 104, 54, 22, 18 } }, // numerator: 56..71
        { "8", 30, { 100, 75, 30, 15 }, J::centredBottom, { 104, 73, 22, 18 } }, // denominator: 75..90
    };

    const auto face = FontSpec ("VeltraneSoundTab", "Regular", 12.0f).createFont();
    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 200, 160, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            g.setFont (face.withHeight (c.height));
            g.drawText (c.text, c.box, c.j, false);
        }
        juce::Rectangle<int> ink;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 60)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        EXPECT_FALSE (ink.isEmpty()) << c.text;
        EXPECT_TRUE (c.ink.contains (ink)) << c.text << ": ink " << ink.toString() << " outside " << c.ink.toString();
    }
}

TEST_F (TabNotationView, TupletsKeepTheirBeamUnderTheNumberAndTripletFeelMarksAreDrawn)
{
    B song;
    song.addTrack();
    song.addMeasure().tripletFeel = 1;
    for (int k = 0; k < 3; ++k)
        song.addBeat (8, { B::note (1, 3 + k) }).voices[0].duration.setTupletNumber (3);
    song.addBeat (2, { B::note (2, 1) });
    song.addMeasure();
    song.addBeat (1, { B::note (2, 1) });
    show (song);

    const auto image = snapshot (*tab);
    const int xf = beat (0, 0).layoutX, xl = beat (0, 2).layoutX, mid = (xf + xl) / 2;

    // The beam runs unbroken across the middle; the number sits below it on the bracket.
    for (int px = xf; px <= xl; ++px)
        EXPECT_TRUE (isDark (pixelAt (image, px, 131))) << px;
    EXPECT_GT (countPixels (image, { mid - 6, 134, 12, 12 }, isDark), 4);
    EXPECT_TRUE (isDark (pixelAt (image, xf, 137)));
    EXPECT_TRUE (isDark (pixelAt (image, xl, 137)));

    // The eighths' triplet-feel mark over the first measure, none over the second.
    const int m0 = r.player.getTrack()->measures[0].layoutX, m1 = r.player.getTrack()->measures[1].layoutX;
    EXPECT_GT (countPixels (image, { m0, 17, 51, 17 }, isDark), 20);
    EXPECT_EQ (countPixels (image, { m1 + 2, 17, 40, 17 }, isDark), 0);
}

TEST_F (TabNotationView, RepeatsDrawThickThinLinesTwoDotsEachSideAndTheCount)
{
    B song;
    song.addTrack();
    song.addMeasure();
    song.addBeat (1, { B::note (1, 0) });
    auto& repeated = song.addMeasure();
    repeated.repeatStart = true;
    repeated.repeatCount = 3;
    for (int k = 0; k < 4; ++k)
        song.addBeat (4, { B::note (6, k) });
    song.addMeasure();
    song.addBeat (1, { B::note (1, 0) });
    show (song);

    const auto image = snapshot (*tab);
    const int X = r.player.getTrack()->measures[1].layoutX, e = r.player.getTrack()->measures[2].layoutX;
    const juce::Colour grey (0xff787878);

    // Thick-thin start: grey lines at X, X + 1 and X + 3; the closing lines at e - 3 and e - 1.
    for (const int x : { X, X + 1, X + 3, e - 3, e - 1 })
        EXPECT_TRUE (pixelNear (image, x, 50, grey)) << x;
    EXPECT_FALSE (pixelNear (image, X + 2, 50, grey));

    // One dot in each space either side of the third string (y 67), after the start lines and
    // before the closing ones; none on the string lines themselves.
    const auto dotsIn = [&image] (int x0, int x1, int y0, int y1)
    { return countPixels (image, { x0, y0, x1 - x0, y1 - y0 }, isDark); };
    EXPECT_GT (dotsIn (X + 4, X + 12, 57, 66), 2);
    EXPECT_GT (dotsIn (X + 4, X + 12, 68, 78), 2);
    EXPECT_GT (dotsIn (e - 12, e - 4, 57, 66), 2);
    EXPECT_GT (dotsIn (e - 12, e - 4, 68, 78), 2);
    EXPECT_EQ (dotsIn (X + 4, X + 12, 79, 91), 0);

    // The count "3x" above the closing bar; the song's end, with no repeat, has none.
    EXPECT_GT (dotsIn (e - 12, e + 12, 18, 30), 5);
    const int last = r.player.getTrack()->layoutWidth;
    EXPECT_EQ (dotsIn (last - 24, last, 18, 30), 0);
}
