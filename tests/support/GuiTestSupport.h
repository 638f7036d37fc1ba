#pragma once

#include "tests/support/HangLimit.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Support for tests of windows, widgets and drawing.

    The tests run under a display of their own (`make test` starts Xvfb through
    scripts/with-xvfb.sh). A GUI test derives its fixture from GuiTest: without a display it
    fails with a message saying how to run it; it never skips.

    Everything here runs on the message thread (the test thread is the message thread).

        TEST_F (MyWidget, ClickToggles)
        {
            MyWidget widget;
            widget.setSize (100, 40);
            vgk::test::ScopedDesktopWindow window (widget);
            vgk::test::click (widget, { 50, 20 });
            EXPECT_TRUE (widget.getToggleState());
            const auto image = vgk::test::snapshot (widget, 2.0f);
            EXPECT_TRUE (vgk::test::pixelNear (image, 10, 10, juce::Colour (0xff00b0ec)));
        }
*/
namespace vgk::test
{

/** True when an X display can be opened (checked once). */
bool hasDisplay();

/** The base fixture of GUI tests: fails (never skips) without a display, sets the English
    interface language, and lets pending messages run before and after the test. */
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// The message pump (pumpMessages, pumpUntil): tests/support/MessagePump.h.

//==============================================================================
// Windows

/** Where a test's windows go: every test process has a display of its own (CTest hands them
    out), so one place serves all. Near the top left, so that an editor-sized window lies
    wholly on the 1920 x 1200 screen (the real pointer can reach every point of it) and never
    covers the corner where the pointer is parked. */
juce::Point<int> screenSlot();

/** Puts a component on the desktop as a borderless window (unless it already is on the
    desktop) for the lifetime of the object, and waits until the window is showing. */
class ScopedDesktopWindow
{
public:
    explicit ScopedDesktopWindow (juce::Component& component, juce::Point<int> topLeft = screenSlot());
    ~ScopedDesktopWindow();

    juce::ComponentPeer& getPeer() const;

private:
    juce::Component::SafePointer<juce::Component> component;
    bool addedHere = false;
};

//==============================================================================
// Mouse and keys, delivered through the window's peer exactly as the system's events are.
// Positions are in the target component's own coordinates; the target must be showing.
// Each injected gesture gets a time stamp far from the previous one, so separate clicks are
// never taken for a double click (use doubleClick for that).

juce::ModifierKeys leftButton();
juce::ModifierKeys rightButton();

void mouseMove (juce::Component& target, juce::Point<float> position);
void mouseDown (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = leftButton());
void mouseDrag (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = leftButton());
void mouseUp (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = leftButton());

/** Move, press and release at one point (the centre when no point is given). */
void click (juce::Component& target, juce::ModifierKeys mods = leftButton());
void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = leftButton());
void doubleClick (juce::Component& target, juce::Point<float> position);

/** Press at `from`, move in `steps` equal steps to `to`, release there. */
void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8,
           juce::ModifierKeys mods = leftButton());

/** As drag, with keyboard modifiers (Ctrl, Shift) held through the gesture: after the press
    the server's pointer stays where it is, because the framework takes the key state of the
    server's own motion events, in which no key is held. */
void dragHoldingKeys (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps,
                      juce::ModifierKeys mods);

/** Moves the mouse off every window (the target sees mouseExit). */
void moveMouseAway (juce::Component& target);

void mouseWheel (juce::Component& target, juce::Point<float> position, float deltaY);

/** Gives the target keyboard focus when it wants it, then delivers the key through its
    window's peer (to the focused component, or the window when none has focus). Returns
    whether a component used the key. Runs pending messages afterwards. */
bool pressKey (juce::Component& target, const juce::KeyPress& key);

//==============================================================================
// Pixels

/** The component painted in software into an image at `scale` (the component's own
    coordinates times scale). */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

juce::Colour pixelAt (const juce::Image& image, int x, int y);

/** Every channel (alpha included) within `tolerance`. */
bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 2);

::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2);

/** Pixels of the area (clipped to the image) for which the predicate holds. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& predicate);
int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 2);

/** Mean of each channel over the area. */
juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area);

/** True when every pixel equals the first (a blank or unpainted image). */
bool isSingleColour (const juce::Image& image);

/** With VGK_TEST_IMAGES set to a folder, writes the image there as NAME.png for a person to
    look at; otherwise does nothing. */
void saveForInspection (const juce::Image& image, const juce::String& name);

/** What the display shows in a screen area (every window composed, as a person sees it),
    read back from the X server; an empty image without a display. */
juce::Image grabScreen (juce::Rectangle<int> screenArea);

//==============================================================================
// Finding components and the framework's private timers

/** The first component of type T among `root` and its descendants, depth first; nullptr when
    there is none. */
template <typename T>
T* findDescendant (juce::Component& root)
{
    if (auto* found = dynamic_cast<T*> (&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findDescendant<T> (*child))
            return found;
    return nullptr;
}

/** The desktop's look at the pointer (ten times a second while anyone listens to all of the
    desktop's mouse events): a private timer of the framework's, reached by the one cast that
    may name it. */
inline juce::Timer& desktopPointerPoll() { return *(juce::Timer*) &juce::Desktop::getInstance(); }

//==============================================================================
// OpenGL

/** For its lifetime, OpenGL on a software renderer is kept (true) or left for the software
    paint (false), as the product does with nothing set: the process-wide switch
    VGK_GL_ALLOW_SOFTWARE, which the test program sets for every test, is set or unset and put
    back afterwards. Make it while no OpenGL context is being made. */
class ScopedSoftwareOpenGL
{
public:
    explicit ScopedSoftwareOpenGL (bool allowed);
    ~ScopedSoftwareOpenGL();

private:
    juce::String previous;
    bool wasSet = false;
};

} // namespace vgk::test
