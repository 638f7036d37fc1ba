// A window's refresh rests while nothing in it moves, and nothing that asks for it is lost: a
// repaint asked of a window at rest reaches the screen, a component that animates from its own
// paint gets every frame it asks for, and a refresh listener attached at rest is called. Real
// windows on the test's display; what reached the screen is read back from it.

#include "tests/support/GuiTestSupport.h"

using namespace vgk::test;

namespace
{
class WindowRefresh : public GuiTest
{
};

/** A plain colour, counting its paints; when animating, each paint asks for the next. */
struct PaintCounter : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
        if (framesLeft > 0 && --framesLeft > 0)
            repaint();
    }

    juce::Colour colour { juce::Colours::black };
    int paints = 0;
    int framesLeft = 0;
};

/** Long enough for the refresh of an idle window to have come to rest (a few refreshes). */
constexpr int restMilliseconds = 400;

juce::Colour shownAtCentre (juce::Component& c)
{
    const auto centre = c.getScreenBounds().getCentre();
    return grabScreen ({ centre.x, centre.y, 1, 1 }).getPixelAt (0, 0);
}
} // namespace

TEST_F (WindowRefresh, WhatIsAskedOfAWindowAtRestReachesTheScreen)
{
    PaintCounter c;
    c.setSize (160, 100);
    ScopedDesktopWindow window (c);
    ASSERT_TRUE (pumpUntil ([&] { return shownAtCentre (c) == juce::Colours::black; }));

    const juce::Colour colours[] { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    for (auto colour : colours)
    {
        pumpMessages (restMilliseconds);
        c.colour = colour;
        c.repaint();
        EXPECT_TRUE (pumpUntil ([&] { return shownAtCentre (c) == colour; })) << colour.toDisplayString (false);
    }

    // From rest into an animation of 30 frames, each asked for by the one before, and back.
    pumpMessages (restMilliseconds);
    const int before = c.paints;
    c.framesLeft = 30;
    c.colour = juce::Colours::white;
    c.repaint();
    EXPECT_TRUE (pumpUntil ([&] { return c.paints >= before + 30; })) << c.paints - before << " frames";
    EXPECT_TRUE (pumpUntil ([&] { return shownAtCentre (c) == juce::Colours::white; }));
}

TEST_F (WindowRefresh, ARefreshListenerAttachedAtRestIsCalledOnEveryRefresh)
{
    PaintCounter c;
    c.setSize (160, 100);
    ScopedDesktopWindow window (c);
    ASSERT_TRUE (pumpUntil ([&] { return c.paints > 0; }));
    pumpMessages (restMilliseconds);

    int calls = 0;
    {
        juce::VBlankAttachment attachment (&c, [&] { ++calls; });
        EXPECT_TRUE (pumpUntil ([&] { return calls >= 20; })) << calls << " calls";
    }

    // Detached, the window rests again and still paints what it is asked.
    pumpMessages (restMilliseconds);
    c.colour = juce::Colours::yellow;
    c.repaint();
    EXPECT_TRUE (pumpUntil ([&] { return shownAtCentre (c) == juce::Colours::yellow; }));
}
