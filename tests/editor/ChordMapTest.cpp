// The chord map with real mouse events: dots from the chord's frets, hover box and tooltip,
// fretting and taking out strings, the minimum of played strings, and its scroll bar.

#include "widgets/VTChordMap.h"

#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
// Counts change callbacks. juce::ChangeBroadcaster delivers these asynchronously, so a test must
// pump messages before it reads the count.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

// Index 0 is the lowest string, fret 0 is open and -1 is not played. Only the frets are filled in;
// the other fields keep what GuitarChord gives them.
GuitarChord chordWithFrets (std::array<int, 6> frets)
{
    GuitarChord c;
    for (int s = 0; s < 6; ++s)
        c.frets[(size_t) s] = frets[(size_t) s];
    return c;
}

class ChordMap : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The lambda reads source when called, so a test can assign a new chord and call
        // layoutFingerDots() to show it. The map also gets raw pointers to counter and openNotes,
        // which are declared before it and so outlive it.
        map = std::make_unique<VTChordMap> (&counter, [this] { return source; }, openNotes.data(), true);
        holder.setSize (520, 90);
        holder.addAndMakeVisible (*map);
        window = std::make_unique<ScopedDesktopWindow> (holder);
    }

    void TearDown() override
    {
        // The window goes first, while the holder's child still exists, and the base fixture is
        // torn down last.
        window.reset();
        map.reset();
        GuiTest::TearDown();
    }

    /** The middle of string s at fret f on the map. */
    static juce::Point<float> at (int string, int fret)
    {
        // Fret 0 spans x 0 to 19, so its middle is 10. Later cells are 20 apart: fret 3 gives 72.
        // Rows run downwards from string 5, so string 0 lies at y 73.
        const float x = fret == 0 ? 10.0f : 20.0f * fret + 12.0f;
        return { x, 12.0f * (5 - string) + 13.0f };
    }

    GuitarChord source = chordWithFrets ({ -1, -1, -1, -1, -1, -1 });
    // MIDI notes of the open strings, lowest first.
    std::array<int, 6> openNotes { 40, 45, 50, 55, 59, 64 };
    ChangeCounter counter;
    juce::Component holder;
    std::unique_ptr<VTChordMap> map;
    std::unique_ptr<ScopedDesktopWindow> window;
};
} // namespace

TEST_F (ChordMap, GeometryOfMarkersAndCells)
{
    EXPECT_EQ (map->getWidth(), 504);
    EXPECT_EQ (map->getHeight(), 78);

    struct Case { int string, fret, x, y; bool visible; };
    const Case markers[] = {
        { 0, 0, 12, 70, true }, { 5, 3, 74, 10, true }, { 2, 24, 494, 46, true },
        { 1, 25, 0, 0, false }, { 1, -1, 0, 0, false }, { 3, -7, 0, 0, false },
    };
    for (const auto& c : markers)
    {
        const auto m = VTChordMap::fingerMarkerFor (c.string, c.fret);
        EXPECT_EQ (m.visible, c.visible) << c.string << "/" << c.fret;
        // Hidden markers have no meaningful position, so their zeros in the table are not
        // compared.
        if (c.visible)
        {
            EXPECT_EQ (juce::Point<int> (m.x, m.y), juce::Point<int> (c.x, c.y));
        }
    }

    // Fret 1 is two pixels wider than the others, 20 to 41. Left of the map gives -1, but anything
    // past the last cell stays at fret 24.
    const std::pair<int, int> frets[] = { { -1, -1 }, { 0, 0 }, { 19, 0 }, { 20, 1 }, { 41, 1 }, { 42, 2 }, { 481, 23 }, { 482, 24 }, { 700, 24 } };
    for (const auto& [x, fret] : frets)
        EXPECT_EQ (VTChordMap::fretAt (x), fret) << x;
    // Each string is 12 pixels high, from y 7 to 78; outside that the result is -1.
    const std::pair<int, int> strings[] = { { 6, -1 }, { 7, 5 }, { 18, 5 }, { 19, 4 }, { 66, 1 }, { 67, 0 }, { 78, 0 }, { 79, -1 } };
    for (const auto& [y, string] : strings)
        EXPECT_EQ (VTChordMap::stringAt (y), string) << y;
}

TEST_F (ChordMap, ClicksFretAndTakeOutStringsAndNameTheChord)
{
    for (int s = 0; s < 6; ++s)
        EXPECT_FALSE (map->getFingerMarker (s).visible);

    // The open string of the hovered cell: hover box at x 2, tooltip names it.
    mouseMove (*map, at (1, 0));
    EXPECT_TRUE (map->getHoverMarker().visible);
    EXPECT_EQ (map->getHoverMarker().x, 2);
    // Strings are numbered from the highest, so index 1 reads as 5, and MIDI note 45 is named A1.
    EXPECT_EQ (map->getTooltip(), "String 5, Fret 0, A1");

    click (*map, at (1, 0));
    EXPECT_EQ (map->getChord().frets[1], 0);
    EXPECT_EQ (map->getFingerMarker (1).x, 12);
    pumpMessages();
    EXPECT_EQ (counter.changes, 1);

    // The marked fret again: taken out (no minimum) ...
    click (*map, at (1, 0));
    EXPECT_EQ (map->getChord().frets[1], -1);
    EXPECT_FALSE (map->getFingerMarker (1).visible);

    // ... but not below a minimum of one played string.
    click (*map, at (1, 2));
    map->setMinimumPlayedStrings (1);
    // String 1 is the only one played, so taking it out would leave none and the click changes
    // nothing.
    click (*map, at (1, 2));
    EXPECT_EQ (map->getChord().frets[1], 2);

    // A C major shape fretted by hand is recognised.
    source = chordWithFrets ({ -1, 3, 2, 0, 1, -1 });
    map->layoutFingerDots();
    // Opening string 5 completes MIDI notes 48, 52, 55, 60 and 64, which are C, E, G, C, E.
    click (*map, at (5, 0));
    EXPECT_EQ (map->getChord().root, 0);
    EXPECT_EQ (map->getChord().type, 0);
}

TEST_F (ChordMap, BelowTheNeckOrDisabledNothingHappens)
{
    map->setTooltip ("unchanged");
    // y 80 lies past the last string row, which ends at 78.
    mouseMove (*map, { 100.0f, 80.0f });
    EXPECT_FALSE (map->getHoverMarker().visible);
    EXPECT_EQ (map->getTooltip(), "unchanged");

    map->setEnabled (false);
    click (*map, at (2, 3));
    EXPECT_EQ (map->getChord().frets[2], -1);
    // A change message would still be queued here, so the zero count means something only after
    // pumping.
    pumpMessages();
    EXPECT_EQ (counter.changes, 0);

    // Dots and hover box are drawn where the markers say.
    map->setEnabled (true);
    source = chordWithFrets ({ 3, 2, 0, 0, 0, 3 });
    map->layoutFingerDots();
    // Hovering at fret 7 keeps the hover box away from the dot sampled at fret 3.
    mouseMove (*map, at (0, 7));
    const auto image = snapshot (*map);
    const auto dot = map->getFingerMarker (0);
    EXPECT_GT (averageColour (image, { dot.x + 2, dot.y + 2, 3, 3 }).getBrightness(), 0.8f);
    saveForInspection (snapshot (*map, 2.0f), "chord-map");
}

TEST_F (ChordMap, ScrollBarThumbFollowsTheRange)
{
    ChordMapScrollBar bar;
    bar.setBounds (0, 0, 303, 5);
    bar.setRangeLimits (0.0, 504.0);
    bar.setCurrentRange (0.0, 303.0);
    auto thumb = bar.thumbBounds();
    EXPECT_FLOAT_EQ (thumb.getY(), 1.0f);
    EXPECT_FLOAT_EQ (thumb.getHeight(), 3.0f);
    EXPECT_NEAR (thumb.getWidth(), 303.0 * 303.0 / 504.0, 0.01);
    // 201 is 504 minus 303, the furthest scroll: the thumb starts near 120.8, is about 182.2 wide
    // and ends at the bar's right edge.
    bar.setCurrentRange (201.0, 303.0);
    EXPECT_NEAR (bar.thumbBounds().getX(), 201.0 / 504.0 * 303.0, 0.01);
}
