/*
 * Each call opens an X connection of its own, asks XQueryTree for the direct children of the
 * component's native window, and closes the connection before it returns. One function collects
 * the bounds of the children that are mapped, another moves the children, and a third turns a list
 * of bounds into text for test messages. Nothing is kept between calls.
 */
#include "tests/host/NativeChildWindows.h"

#include <X11/Xlib.h>

namespace vgk::test
{
std::vector<juce::Rectangle<int>> mappedChildWindows (juce::Component& topLevel)
{
    std::vector<juce::Rectangle<int>> found;
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return found;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return found;
    XSync (display, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes a {};
            // Only IsUnmapped is left out, so a child mapped inside an unviewable parent still
            // counts.
            if (XGetWindowAttributes (display, children[i], &a) != 0 && a.map_state != IsUnmapped)
                found.push_back ({ a.x, a.y, a.width, a.height });
        }
        // Xlib allocates the list and leaves it null for a window without children.
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return found;
}

void moveChildWindows (juce::Component& topLevel, juce::Point<int> position)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
            XMoveWindow (display, children[i], position.x, position.y);
        if (children != nullptr)
            XFree (children);
    }
    // XMoveWindow only queues a request; this flushes the queue and waits until the server has
    // processed it.
    XSync (display, False);
    XCloseDisplay (display);
}

juce::String describe (const std::vector<juce::Rectangle<int>>& windows)
{
    juce::StringArray texts;
    for (const auto& w : windows)
        texts.add (w.toString());
    return texts.isEmpty() ? juce::String ("none") : texts.joinIntoString ("; ");
}
} // namespace vgk::test
