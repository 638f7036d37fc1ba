// Snapshot subjects of Tesselon's windows: the strip, the browser in both views, the keyboard
// panel, the product panel, the settings page, the instrument's editor inside the editor
// panel, and the whole window with VGK3 loaded in each browser view.

#include "host/MenuBar.h"
#include "host/PluginEditorPanel.h"
#include "host/PluginInfo.h"
#include "host/SettingsPanel.h"
#include "host/TesselonMainWindow.h"
#include "host/VTHostKeyboard.h"
#include "host/VTPluginSelector.h"
#include "host/widgets/VTLookAndFeel.h"
#include "processor/Vgk2AudioProcessor.h"
#include "tools/snapshot/FakeAudioDevice.h"
#include "tools/snapshot/SnapshotSubject.h"

namespace vgk::snapshot
{
namespace
{

using namespace tesselon;

/** A product picture for the browser's thumbnails (two 258-pixel frames, the upper shown):
    graphite with a lit tessellation, a different accent angle per product. */
juce::MemoryBlock productPicture (int seed)
{
    juce::Image image (juce::Image::ARGB, 258, 516, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2d31), 0, 0, juce::Colour (0xff17181a), 0, 258, false));
    g.fillRect (0, 0, 258, 258);
    juce::Random random (seed);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col)
        {
            const float x = (float) col * 48.0f - (row % 2) * 24.0f + 10.0f, y = (float) row * 42.0f + 40.0f;
            juce::Path tri;
            tri.addTriangle (x, y + 42.0f, x + 24.0f, y, x + 48.0f, y + 42.0f);
            const float lit = random.nextFloat();
            g.setColour (lit > 0.93f ? juce::Colour (0xff00b0ec).withAlpha (0.2f + 0.3f * lit) : juce::Colours::white.withAlpha (0.03f + 0.05f * lit));
            g.fillPath (tri);
        }
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (0, 258, 258, 258);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** Modules of a scan: VGK3 with its catalogue texts and picture beside two further
    instruments of its category, a bass category, and a module outside the catalogue with the
    catalogue's default picture. */
struct BrowserFixture
{
    std::vector<juce::MemoryBlock> pictures;
    std::vector<BrowserGroup> groups;
    juce::String current;

    BrowserFixture()
    {
        for (int i = 0; i < 4; ++i)
            pictures.push_back (productPicture (i + 4));
        const auto item = [this] (const char* list, const char* thumb, int picture)
        {
            const auto& p = pictures[(size_t) picture];
            return BrowserItem { list, thumb, juce::String ("/modules/") + thumb + ".so", p.getData(), (int) p.getSize() };
        };
        const auto fromRecord = [] (const ProductRecord& record, const juce::String& moduleName)
        {
            const bool known = record.category != unknownCategory;
            return BrowserItem { known ? record.typeName : moduleName, known ? record.shortName : moduleName,
                                 "/modules/" + moduleName + ".so", record.imageData, (int) record.imageSize };
        };
        const auto& vgk3 = ProductCatalogue::builtIn().find ("VGK3");
        groups.push_back ({ 0, categoryName (0), { fromRecord (vgk3, "VGK3"), item ("Acoustic Guitar Nylon", "Nylon", 0),
                                                   item ("Acoustic Guitar Twelve", "Twelve", 1) } });
        groups.push_back ({ 3, categoryName (3), { item ("Acoustic Bass Fretless", "Fretless", 2), item ("Acoustic Bass Upright", "Upright", 3) } });
        groups.push_back ({ 8, categoryName (8), { fromRecord (ProductCatalogue::defaultRecord(), "TestSynth") } });
        current = groups[0].items[0].path;
    }

    BrowserHost host()
    {
        return { [this] { return groups; }, [this] { return current; }, {} };
    }
};

/** The browser in one of its views, with the fixture it reads. */
class BrowserSubject final : public juce::Component
{
public:
    explicit BrowserSubject (bool thumbnails) : selector (fixture.host())
    {
        addAndMakeVisible (selector);
        setSize (selector.getWidth(), 678);
        selector.setBounds (getLocalBounds());
        if (! thumbnails)
            selector.buttonClicked (&selector.getListButton());
    }

private:
    BrowserFixture fixture;
    VTPluginSelector selector;
};

/** The settings page over a test device type, with two MIDI inputs. */
class SettingsSubject final : public juce::Component
{
public:
    SettingsSubject()
    {
        FakeAudioDeviceType* type = nullptr;
        openFakeAudio (manager, type);
        struct Inputs final : public MidiInputSource
        {
            juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override
            {
                return { juce::MidiDeviceInfo ("USB Keyboard", "usb-1"), juce::MidiDeviceInfo ("Pad Controller", "pad-1") };
            }
            bool isEnabled (const juce::String& id) override { return id == "usb-1"; }
            void setEnabled (const juce::String&, bool) override {}
        };
        SettingsHost host;
        host.getPluginsPath = [] { return juce::String ("/usr/lib/vst"); };
        host.checkForUpdate = [] (std::function<void (UpdateStatus)> done) { done (UpdateStatus::upToDate); };
        panel = std::make_unique<SettingsPanel> (host, manager, std::make_unique<Inputs>());
        addAndMakeVisible (*panel);
        setSize (1250, 580);
        panel->setBounds (getLocalBounds());
    }

    ~SettingsSubject() override
    {
        panel.reset();
        manager.closeAudioDevice();
    }

private:
    juce::AudioDeviceManager manager;
    std::unique_ptr<SettingsPanel> panel;
};

/** The strip over a dark ground as wide as the window's first size. */
std::unique_ptr<juce::Component> stripSubject (SnapshotContext&)
{
    struct Strip final : public juce::Component
    {
        MenuBar bar { {}, 110.0 };
        Strip()
        {
            addAndMakeVisible (bar);
            setSize (1569, 40);
            bar.setBounds (0, 0, 1569, MenuBar::height);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    return std::make_unique<Strip>();
}

std::unique_ptr<juce::Component> keyboardSubject (SnapshotContext&)
{
    struct Panel final : public juce::Component
    {
        VTHostKeyboard keyboard { {} };
        Panel()
        {
            addAndMakeVisible (keyboard);
            setSize (621, 95);
            keyboard.setBounds (4, 4, 613, 87);
            keyboard.getKey (0).setLit (true);
            keyboard.getComputerKeysButton().setToggleState (true, juce::dontSendNotification);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    return std::make_unique<Panel>();
}

/** The product panel with VGK3's texts, over the window's dark ground. */
std::unique_ptr<juce::Component> productPanelSubject (SnapshotContext&)
{
    struct Panel final : public juce::Component
    {
        PluginInfo info;
        Panel()
        {
            addAndMakeVisible (info);
            setSize (846, 95);
            info.setBounds (4, 4, 838, 87);
            info.setProduct ("VGK3");
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    return std::make_unique<Panel>();
}

/** The instrument's own editor inside the editor panel, as Tesselon shows a loaded module. */
std::unique_ptr<juce::Component> editorPanelSubject (SnapshotContext& context)
{
    struct Holder final : public juce::Component
    {
        PluginEditorPanel panel;
        explicit Holder (juce::AudioProcessor& processor)
        {
            addAndMakeVisible (panel);
            panel.setEditor (processor.createEditorIfNeeded(), 1.0);
            panel.setTopLeftPosition (0, 0);
            const auto size = panel.getPreferredSize();
            setSize (size.x, size.y);
        }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };
    return std::make_unique<Holder> (context.getProcessor());
}

/** The whole window as Tesselon shows a loaded VGK3 (below its title bar): the "File(F)" menu,
    the strip, the browser in one of its views, the instrument's editor in the editor panel and
    the product and keyboard panels below it, at the size and in the places the host gives
    them. */
class WindowSubject final : public juce::Component
{
public:
    WindowSubject (juce::AudioProcessor& processor, bool thumbnails)
        : strip ({}, 110.0), selector (fixture.host()), keyboard ({})
    {
        for (auto* child : std::initializer_list<juce::Component*> { &menu, &strip, &selector, &panel, &info, &keyboard })
            addAndMakeVisible (child);
        if (! thumbnails)
            selector.buttonClicked (&selector.getListButton());
        strip.showPageButton (0);
        panel.setEditor (processor.createEditorIfNeeded(), 1.0);
        keyboard.getKey (VTHostKeyboard::keyIndexForLabel ("G")).setLit (true);
        info.setProduct ("VGK3");

        // The host's size rule with the browser and the lower panels shown.
        const auto preferred = panel.getPreferredSize();
        setSize (preferred.x + 7 + selector.getWidth(), preferred.y + 62 + 89);
    }

    void resized() override
    {
        const int top = TesselonMainWindow::menuBarHeight;
        const int w = getWidth(), h = getHeight() - top;
        menu.setBounds (0, 0, w, top);
        strip.setBounds (0, top, w, MenuBar::height);
        selector.setBounds (4, top + 38, selector.getWidth(), h - 42);
        const int left = selector.getRight() + 3;
        info.setBounds (left, top + h - 91, w - left - 618, 87);
        keyboard.setBounds (left + (w - left - 618) + 1, top + h - 91, 613, 87);
        panel.setBounds (left, top + 38, w - left - 4, h - 37 - 95);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xff5a5a5a));
        g.drawRect (getLocalBounds(), 1);
        g.setColour (juce::Colours::black);
        g.fillRect (getLocalBounds().reduced (1));
    }

private:
    juce::ApplicationCommandManager commands;
    VTMenuBarModel menuModel { commands };
    juce::MenuBarComponent menu { &menuModel };
    BrowserFixture fixture;
    MenuBar strip;
    VTPluginSelector selector;
    PluginEditorPanel panel;
    PluginInfo info;
    VTHostKeyboard keyboard;
};

const SubjectRegistration strip ("host/strip", 1569, 40, stripSubject, "the host window's strip: mark, pages, tempo, volume, record and panels");
const SubjectRegistration thumbnails ("host/browser/thumbnails", 296, 678,
    [] (SnapshotContext&) { return std::make_unique<BrowserSubject> (true); }, "the module browser as thumbnails");
const SubjectRegistration list ("host/browser/list", 296, 678,
    [] (SnapshotContext&) { return std::make_unique<BrowserSubject> (false); }, "the module browser as a list");
const SubjectRegistration keyboard ("host/keyboard", 621, 95, keyboardSubject, "the keyboard panel with A held and computer keys on");
const SubjectRegistration productPanel ("host/productPanel", 846, 95, productPanelSubject, "the product panel showing VGK3");
const SubjectRegistration settings ("host/settings", 1250, 580,
    [] (SnapshotContext&) { return std::make_unique<SettingsSubject>(); }, "the settings page");
const SubjectRegistration windowThumbnails ("host/window/thumbnails", 1569, 742,
    [] (SnapshotContext& context) { return std::make_unique<WindowSubject> (context.getProcessor(), true); },
    "the host window with VGK3 loaded, the browser as thumbnails and the keyboard panel");
const SubjectRegistration windowList ("host/window/list", 1569, 742,
    [] (SnapshotContext& context) { return std::make_unique<WindowSubject> (context.getProcessor(), false); },
    "the host window with VGK3 loaded, the browser as a list and the keyboard panel");
const SubjectRegistration editor ("host/editorPanel", 1250, 580, editorPanelSubject, "the instrument's editor in the host's editor panel");

} // namespace
} // namespace vgk::snapshot
