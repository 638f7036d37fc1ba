#include "tests/support/GuiTestSupport.h"

#include "parameters/LocalAppInfo.h"
#include "tools/snapshot/SnapshotSubject.h"

#include <algorithm>
#include <unistd.h>

namespace vgk::test
{

// Moves the X server's own pointer (defined at the end of the file, after the X headers).
void warpRealPointer (juce::Point<int> screenPosition);

void GuiTest::SetUp()
{
    ASSERT_TRUE (hasDisplay()) << "this GUI test needs a display: run it through scripts/with-xvfb.sh (make test does)";
    // Park the real pointer in a corner no test window covers, so no window sees it come and go.
    warpRealPointer ({ 1919, 1199 });
    LocalAppInfo::setUiLanguage (0);
    pumpMessages();
}

void GuiTest::TearDown()
{
    pumpMessages();
}

//==============================================================================
juce::Point<int> screenSlot()
{
    return { 20, 20 };
}

ScopedDesktopWindow::ScopedDesktopWindow (juce::Component& c, juce::Point<int> topLeft)
    : component (&c)
{
    if (! c.isOnDesktop())
    {
        c.setTopLeftPosition (topLeft);
        c.addToDesktop (0);
        addedHere = true;
    }
    c.setVisible (true);
    pumpUntil ([&c] { return c.getPeer() != nullptr && c.isShowing(); });
    pumpMessages (20);
}

ScopedDesktopWindow::~ScopedDesktopWindow()
{
    if (addedHere && component != nullptr)
        component->removeFromDesktop();
    pumpMessages();
}

juce::ComponentPeer& ScopedDesktopWindow::getPeer() const
{
    jassert (component != nullptr && component->getPeer() != nullptr);
    return *component->getPeer();
}

//==============================================================================
namespace
{

/** While set, event times advance by their gaps alone: the clicks of a double click stay
    within the framework's double-click interval however slowly a loaded machine sends them. */
bool chainEventTimes = false;

juce::int64 nextEventTime (int gapMilliseconds)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time = chainEventTimes ? time + gapMilliseconds
                           : juce::jmax (time + gapMilliseconds, juce::Time::currentTimeMillis());
    return time;
}

/** The mouse buttons the injected events hold down: none between gestures. */
juce::ModifierKeys heldButtons;

/** The framework's question "which buttons and keys are down now?", answered from the injected
    events. The framework asks it of the X server, whose own buttons these events never press,
    so the server would answer "none" and mark the framework's button state stale; the server's
    next motion event (every injected event moves its pointer) then ended a held drag half-way.
    A drag's auto-repeat asks every few hundred milliseconds, so on a slow machine one drag
    became two. The keys stay what the injected events set, as they do with the server. */
juce::ModifierKeys injectedRealtimeModifiers()
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons()
                                                                             .withFlags (heldButtons.getRawFlags());
    return juce::ModifierKeys::currentModifiers;
}

/** Notes the buttons an injected event holds. Every new window puts the framework's own
    question back, so it is taken over again each time. */
void holdButtons (juce::ModifierKeys mods)
{
    heldButtons = mods.withOnlyMouseButtons();
    struct RealtimeModifiersHook : juce::ComponentPeer
    {
        using juce::ComponentPeer::getNativeRealtimeModifiers;
    };
    RealtimeModifiersHook::getNativeRealtimeModifiers = &injectedRealtimeModifiers;
}

/** The end of a gesture: no button or key is held any more. */
void releaseEverything()
{
    heldButtons = juce::ModifierKeys();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}

juce::ComponentPeer& peerOf (juce::Component& target)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr); // the target must be showing in a window
    return *peer;
}

juce::ModifierKeys withoutButtons (juce::ModifierKeys mods)
{
    return mods.withoutMouseButtons();
}

/** Delivers a mouse event at a screen position to the peer. The framework also reads the
    pointer back from the X server (hover tests, window dragging), so the server's own pointer
    is moved there first and its motion is let in before the event. */
void sendAtScreen (juce::Component& window, juce::Point<float> screen, juce::ModifierKeys mods, int gapMilliseconds)
{
    juce::Component::SafePointer<juce::Component> safe (&window);
    // The server's motion for the warp, which a loaded machine can deliver late, must carry
    // the buttons held before this event. With the new ones it would itself press or release,
    // at the server's time: a release so timed came more than the framework's 300 ms after
    // the injected press whenever the server's converted clock ran ahead of the injected
    // times, and the second click of a double click counted as a long press.
    const auto heldBefore = heldButtons.getRawFlags();
    juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons().withFlags (heldBefore);
    warpRealPointer (screen.roundToInt());
    pumpMessages();
    // Letting messages run may have closed the window.
    auto* peer = safe != nullptr ? safe->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    holdButtons (mods);
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            nextEventTime (gapMilliseconds));
}

void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods, int gapMilliseconds)
{
    sendAtScreen (peerOf (target).getComponent(), target.localPointToGlobal (position), mods, gapMilliseconds);
}

} // namespace

juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

void mouseMove (juce::Component& target, juce::Point<float> position)
{
    send (target, position, juce::ModifierKeys(), 20);
    pumpMessages();
}

void mouseDown (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send (target, position, withoutButtons (mods), 1000);
    send (target, position, mods, 10);
    pumpMessages();
}

void mouseDrag (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send (target, position, mods, 20);
    pumpMessages();
}

void mouseUp (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send (target, position, withoutButtons (mods), 10);
    releaseEverything();
    pumpMessages();
}

void click (juce::Component& target, juce::ModifierKeys mods)
{
    click (target, target.getLocalBounds().toFloat().getCentre(), mods);
}

void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    juce::Component::SafePointer<juce::Component> safe (&target);
    mouseDown (target, position, mods);
    if (safe != nullptr && safe->getPeer() != nullptr)
        mouseUp (target, position, mods);
    else
        releaseEverything();   // the press closed the window: the hand is lifted all the same
}

void doubleClick (juce::Component& target, juce::Point<float> position)
{
    juce::Component::SafePointer<juce::Component> safe (&target);
    send (target, position, juce::ModifierKeys(), 1000);
    for (int i = 0; i < 2 && safe != nullptr && safe->getPeer() != nullptr; ++i)
    {
        send (target, position, leftButton(), 30);
        chainEventTimes = true;
        if (safe != nullptr && safe->getPeer() != nullptr)
            send (target, position, juce::ModifierKeys(), 30);
    }
    chainEventTimes = false;
    releaseEverything();
    pumpMessages();
}

void dragHoldingKeys (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps,
                      juce::ModifierKeys mods)
{
    auto& window = peerOf (target).getComponent();
    const auto screenFrom = target.localPointToGlobal (from);
    const auto screenTo = target.localPointToGlobal (to);
    mouseDown (target, from, mods);
    auto deliver = [&window] (juce::Point<float> screen, juce::ModifierKeys m, int gap)
    {
        if (auto* peer = window.getPeer())
        {
            holdButtons (m);
            juce::ModifierKeys::currentModifiers = m;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screen), m,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    nextEventTime (gap));
        }
        pumpMessages();
    };
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
        deliver (screenFrom + (screenTo - screenFrom) * ((float) i / (float) juce::jmax (1, steps)), mods, 20);
    deliver (screenTo, withoutButtons (mods), 10);
    releaseEverything();
    pumpMessages();
}

void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps, juce::ModifierKeys mods)
{
    // The path is fixed on the screen when the press happens: the target may move under it
    // (a dragged window does), as it would under a hand.
    auto& window = peerOf (target).getComponent();
    const auto screenFrom = target.localPointToGlobal (from);
    const auto screenTo = target.localPointToGlobal (to);
    mouseDown (target, from, mods);
    for (int i = 1; i <= juce::jmax (1, steps); ++i)
    {
        sendAtScreen (window, screenFrom + (screenTo - screenFrom) * ((float) i / (float) juce::jmax (1, steps)), mods, 20);
        pumpMessages();
    }
    sendAtScreen (window, screenTo, withoutButtons (mods), 10);
    releaseEverything();
    pumpMessages();
}

void moveMouseAway (juce::Component& target)
{
    // The corner where GuiTest parks the pointer: no test window covers it.
    sendAtScreen (peerOf (target).getComponent(), { 1919.0f, 1199.0f }, juce::ModifierKeys(), 20);
    pumpMessages();
}

void mouseWheel (juce::Component& target, juce::Point<float> position, float deltaY)
{
    auto& peer = peerOf (target);
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    const auto screen = target.localPointToGlobal (position);
    warpRealPointer (screen.roundToInt());
    pumpMessages();
    peer.handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer.globalToLocal (screen),
                           nextEventTime (20), wheel);
    pumpMessages();
}

bool pressKey (juce::Component& target, const juce::KeyPress& key)
{
    if (target.getWantsKeyboardFocus() && ! target.hasKeyboardFocus (true))
    {
        target.grabKeyboardFocus();
        pumpUntil ([&target] { return target.hasKeyboardFocus (true); }, 500);
    }
    juce::Component::SafePointer<juce::Component> safe (&target);
    const bool used = peerOf (target).handleKeyPress (key);
    pumpMessages();
    return used;
}

//==============================================================================
juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    if (! image.isValid() || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return {};
    return image.getPixelAt (x, y);
}

bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
        && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    const auto actual = pixelAt (image, x, y);
    if (coloursClose (actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                         << actual.toDisplayString (true).toStdString() << ", expected 0x"
                                         << expected.toDisplayString (true).toStdString() << " within " << tolerance;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& predicate)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                ++count;
    return count;
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countPixels (image, area, [&] (juce::Colour c) { return coloursClose (c, colour, tolerance); });
}

juce::Colour averageColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    double r = 0, g = 0, b = 0, a = 0;
    const double n = juce::jmax (1, area.getWidth() * area.getHeight());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
            a += c.getAlpha();
        }
    return juce::Colour ((juce::uint8) juce::roundToInt (r / n), (juce::uint8) juce::roundToInt (g / n),
                         (juce::uint8) juce::roundToInt (b / n), (juce::uint8) juce::roundToInt (a / n));
}

bool isSingleColour (const juce::Image& image)
{
    return vgk::snapshot::isSingleColour (image);
}

void saveForInspection (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VGK_TEST_IMAGES", {});
    if (folder.isEmpty() || ! image.isValid())
        return;
    const juce::File file = juce::File (folder).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace vgk::test

// Last in the file: the X headers define macros (KeyPress, None, ...) that clash with the
// framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vgk::test
{

bool hasDisplay()
{
    static const bool available = []
    {
        if (auto* display = XOpenDisplay (nullptr))
        {
            XCloseDisplay (display);
            return true;
        }
        return false;
    }();
    return available;
}

void warpRealPointer (juce::Point<int> screenPosition)
{
    static Display* display = hasDisplay() ? XOpenDisplay (nullptr) : nullptr;
    if (display == nullptr)
        return;
    XWarpPointer (display, 0, DefaultRootWindow (display), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
    XSync (display, False);
}

juce::Image grabScreen (juce::Rectangle<int> area)
{
    static Display* display = hasDisplay() ? XOpenDisplay (nullptr) : nullptr;
    if (display == nullptr || area.isEmpty())
        return {};
    XSync (display, False);
    auto* grabbed = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                               (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (grabbed == nullptr)
        return {};
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (grabbed, x, y);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff),
                                                  (juce::uint8) (pixel & 0xff)));
        }
    XDestroyImage (grabbed);
    return image;
}

} // namespace vgk::test

#include <cstdlib>

namespace vgk::test
{
ScopedSoftwareOpenGL::ScopedSoftwareOpenGL (bool allowed)
{
    if (const char* value = std::getenv ("VGK_GL_ALLOW_SOFTWARE"))
    {
        wasSet = true;
        previous = value;
    }
    if (allowed)
        setenv ("VGK_GL_ALLOW_SOFTWARE", "1", 1);
    else
        unsetenv ("VGK_GL_ALLOW_SOFTWARE");
}

ScopedSoftwareOpenGL::~ScopedSoftwareOpenGL()
{
    if (wasSet)
        setenv ("VGK_GL_ALLOW_SOFTWARE", previous.toRawUTF8(), 1);
    else
        unsetenv ("VGK_GL_ALLOW_SOFTWARE");
}
} // namespace vgk::test
