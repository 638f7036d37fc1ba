#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** Building blocks of the snapshot galleries: a page with a light or dark ground and small
    captions, and stand-ins that paint what the framework only shows in pop-up windows
    (menus, tooltips) through a look-and-feel, so a page shows them in place. Widgets show
    their hover and pressed looks through juce::Button::setState. Message thread.
*/
namespace vgk::snapshot
{

class GalleryPage : public juce::Component
{
public:
    enum class Ground { light, dark };

    explicit GalleryPage (Ground ground);

    /** A caption (small grey text) drawn at the area's top-left. */
    void addCaption (juce::Rectangle<int> area, const juce::String& text);

    /** Adds a child, visible, at the bounds, with the look-and-feel when one is given. */
    template <typename T>
    T& place (std::unique_ptr<T> child, juce::Rectangle<int> bounds, juce::LookAndFeel* look = nullptr)
    {
        auto& c = *child;
        c.setBounds (bounds);
        if (look != nullptr)
            c.setLookAndFeel (look);
        addAndMakeVisible (c);
        owned.push_back (std::move (child));
        return c;
    }

    ~GalleryPage() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    const Ground ground;

private:
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> captions;
    std::vector<std::unique_ptr<juce::Component>> owned;
};

/** A pop-up menu as the look-and-feel draws it: background, items (highlighted, ticked,
    inactive), a section header and a separator. */
class MenuPicture : public juce::Component
{
public:
    struct Item
    {
        juce::String text;
        bool highlighted = false, ticked = false, active = true, separator = false, header = false;
    };

    MenuPicture (juce::LookAndFeel& look, std::vector<Item> items);
    void paint (juce::Graphics&) override;

    /** The size the look-and-feel asks for. */
    juce::Rectangle<int> getIdealBounds() const;

private:
    juce::LookAndFeel& lf;
    std::vector<Item> items;
};

/** A tooltip as the look-and-feel places and draws it, for a pointer in one quarter of the
    picture (which chooses the corner of the bubble's tail). */
class TooltipPicture : public juce::Component
{
public:
    TooltipPicture (juce::LookAndFeel& look, juce::String text, juce::Point<int> pointer);
    void paint (juce::Graphics&) override;

private:
    juce::LookAndFeel& lf;
    juce::String text;
    juce::Point<int> pointer;
};

/** A background of the product's dark pages (graphite gradient, faint grain). */
void paintGraphite (juce::Graphics& g, juce::Rectangle<int> area);

/** OpenGL thread, with a context current: the pixels of the current viewport read back as
    an opaque image, top row first (null for an empty viewport). Snapshots and tests of the
    OpenGL views use it: the framework's component snapshots paint in software only. */
juce::Image readOpenGLViewport();

/** One OpenGL frame handed from the render thread to the message thread. The message
    thread asks for a frame with `request`; the render thread calls `offer` after drawing
    each frame, and the frame after the skipped ones is read back (`readOpenGLViewport`).
    Until `isDone`, `getImage` gives a null image. */
class OpenGLFrameGrab
{
public:
    /** Message thread: forgets a frame read before and asks for the one after the next
        `framesToSkip` frames. */
    void request (int framesToSkip = 0);

    /** OpenGL thread, with the context current, after a frame has been drawn. */
    void offer();

    bool isDone() const noexcept { return done.load(); }
    juce::Image getImage() const;

private:
    std::atomic<int> framesLeft { -1 };   // -1: no frame asked for
    std::atomic<bool> done { false };
    juce::CriticalSection lock;
    juce::Image image;
};

} // namespace vgk::snapshot
