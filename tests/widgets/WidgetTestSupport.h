#pragma once

// Shared pieces of the widget tests: a parameter list with a processor that writes through
// it, strips of art whose frames are told apart by colour, and recorders for what a widget
// tells its owner.

#include "instrument/VQGParameterList.h"
#include "parameters/VTAutomationControl.h"
#include "processor/VTPluginExtAPI.h"
#include "widgets/ParameterForwarder.h"
#include "widgets/PopupMenuPresenter.h"

#include "tests/engine/FakeExtProcessor.h"
#include "tests/processor/ScopedDocumentsFolder.h"
#include "tests/support/GuiTestSupport.h"

#include <deque>
#include <utility>
#include <vector>

namespace vgk::test::widgets
{

/** The colour of frame k of a test strip. */
inline juce::Colour frameColour (int k)
{
    static const juce::uint32 colours[] = { 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xffff00ff,
                                            0xff00ffff, 0xff808080, 0xffff8000, 0xff8000ff, 0xff0080ff };
    return juce::Colour (colours[(size_t) k % (sizeof (colours) / sizeof (colours[0]))]);
}

/** The frame whose colour is at (x, y), or -1. */
inline int frameAt (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    for (int k = 0; k < 10; ++k)
        if (vgk::test::coloursClose (c, frameColour (k), 8))
            return k;
    return -1;
}

/** PNG bytes of a strip (frames stacked, each filled with frameColour (k)), kept alive for
    the whole test run: the image cache is keyed by the bytes' address, which must never be
    reused for other bytes. */
inline std::pair<const void*, int> stripPng (int width, int frameHeight, int frames)
{
    static std::deque<juce::MemoryBlock> keep;
    juce::Image image (juce::Image::ARGB, width, frameHeight * frames, true);
    for (int k = 0; k < frames; ++k)
        image.clear ({ 0, k * frameHeight, width, frameHeight }, frameColour (k));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    keep.push_back (out.getMemoryBlock());
    return { keep.back().getData(), (int) keep.back().getSize() };
}

/** A processor that writes through the product list, as the real one does. */
class ListProcessor : public vgk::test::FakeExtProcessor
{
public:
    explicit ListProcessor (VTParameterList& l) : list (l) {}
    void setParameterFromSource (int index, float value, VTAutomationControl* source) override
    {
        parameterCalls.push_back ({ index, value, false });
        sources.push_back (source);
        list.setParameterFromSource (index, value, source);
    }
    std::vector<VTAutomationControl*> sources;

private:
    VTParameterList& list;
};

/** What a slider tells its listener, in order ("begin", "change", "end"). */
class SliderRecorder : public juce::Slider::Listener
{
public:
    void sliderValueChanged (juce::Slider* s) override { events.push_back ("change"); values.push_back (s->getValue()); }
    void sliderDragStarted (juce::Slider*) override { events.push_back ("begin"); }
    void sliderDragEnded (juce::Slider*) override { events.push_back ("end"); }
    std::vector<std::string> events;
    std::vector<double> values;
};

class ButtonRecorder : public juce::Button::Listener
{
public:
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

class ChangeRecorder : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    int messages = 0;
};

/** Takes over the widgets' menus for its lifetime: the last menu shown and its callback. */
class MenuCapture
{
public:
    MenuCapture()
    {
        vgk::widgets::menuPresenter() = [this] (const juce::PopupMenu& m, const juce::PopupMenu::Options& o, std::function<void (int)> cb)
        {
            menu = m;
            options = o;
            callback = std::move (cb);
            ++shown;
        };
    }
    ~MenuCapture() { vgk::widgets::menuPresenter() = nullptr; }

    struct Item
    {
        int id;
        juce::String text;
        bool enabled, ticked;
    };

    std::vector<Item> items() const
    {
        std::vector<Item> result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
        }
        return result;
    }

    /** Answers the menu as the user would: an item id, or 0 for a dismissal. */
    void answer (int id)
    {
        auto cb = std::move (callback);
        callback = nullptr;
        if (cb)
            cb (id);
    }

    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int)> callback;
    int shown = 0;
};

/** The GUI fixture of the widget tests: a fresh Documents folder, the product's parameter
    list and a processor writing through it, and a forwarder as the widgets' owner. */
class WidgetTest : public vgk::test::GuiTest
{
protected:
    vgk::test::ScopedDocumentsFolder documents;
    VQGParameterList list;
    ListProcessor processor { list };
    ParameterForwarder forwarder { processor, list };

    /** A change from elsewhere (host, preset): applied, and the bound widgets refreshed (the
        refresh poll run at once). */
    void changeFromElsewhere (int index, float value)
    {
        list.setParameterFromSource (index, value, nullptr);
        deliverRefreshes();
    }

    /** Runs the raised control refreshes now instead of at the poll's next tick. */
    static void deliverRefreshes()
    {
        juce::SharedResourcePointer<ControlRefreshPoller> poller;
        poller->deliverPendingRefreshes();
        vgk::test::pumpMessages();
    }
};

inline juce::ModifierKeys ctrlClick() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier); }
inline juce::ModifierKeys altClick() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier); }
inline juce::ModifierKeys ctrlRightClick() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier); }

/** A mouse event for calling a handler directly (not through a window). */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = vgk::test::leftButton(),
                                 juce::Point<float> downAt = { -1.0f, -1.0f }, int clicks = 1, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto down = downAt.x < 0 ? position : downAt;
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &c, &c, now, down, now, clicks, dragged);
}

/** A click with keyboard modifiers, by handler calls: the events the window peer delivers
    take their keyboard modifiers from the display's own (real) keyboard state, which a test
    cannot press. Mouse buttons alone go through the peer (vgk::test::click). */
inline void modifierClick (juce::Component& c, juce::ModifierKeys mods, juce::Point<float> position = { -1.0f, -1.0f })
{
    const auto at = position.x < 0 ? c.getLocalBounds().getCentre().toFloat() : position;
    c.mouseDown (eventAt (c, at, mods));
    c.mouseUp (eventAt (c, at, mods.withoutMouseButtons()));
}

} // namespace vgk::test::widgets
