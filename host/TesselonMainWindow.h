#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tesselon
{

/** What the main window needs of its content (the host main component): the sizes it wants,
    a way to ask it to recompute them, and a hook it calls when they changed. */
class MainWindowContent : public juce::Component
{
public:
    virtual juce::Point<int> getMinimumContentSize() const = 0;
    virtual juce::Point<int> getTargetContentSize() const = 0;
    virtual int getMaximumContentWidth() const = 0;
    /** Recomputes the sizes (and calls onSizeChanged when the window should follow). */
    virtual void updateSize() = 0;
    /** Gives a module editor the window's current scale. */
    virtual void applyEditorScale() {}

    std::function<void()> onSizeChanged;
};

/** The menu bar: one menu, "File(F)", with the Quit command (shown with its key). */
class VTMenuBarModel : public juce::MenuBarModel
{
public:
    explicit VTMenuBarModel (juce::ApplicationCommandManager& commandManager);
    ~VTMenuBarModel() override;

    juce::StringArray getMenuBarNames() override { return { "File(F)" }; }
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int, int) override {}
    void menuBarActivated (bool) override {}

    juce::ApplicationCommandManager* getCommandManager() const noexcept { return commandManager; }

private:
    juce::ApplicationCommandManager* commandManager;
};

/** The one window of Tesselon: native title bar, the "File(F)" menu, the host main component
    as content, sized to the content (never resized by the user), and a maximise button that
    toggles between the display's user area and the bounds the window had.

    Message thread only.
*/
class TesselonMainWindow : public juce::DocumentWindow,
                           public juce::ApplicationCommandTarget,
                           public juce::ApplicationCommandManagerListener,
                           public juce::ComponentPeer::ScaleFactorListener
{
public:
    enum CommandIDs
    {
        quitCommandID = 0x30000
    };

    /** The menu bar's height. The content's size rule leaves 20 pixels above the content for
        it (window = content + 20), so a taller bar would cut off the bottom of a module's
        editor. */
    static constexpr int menuBarHeight = 20;

    using ContentFactory = std::function<std::unique_ptr<MainWindowContent> (TesselonMainWindow&)>;

    /** `quit` ends the program (the application's systemRequestedQuit). */
    TesselonMainWindow (juce::ApplicationCommandManager& commandManager, VTMenuBarModel& menuBarModel,
                        const ContentFactory& createContent, std::function<void()> quit);
    ~TesselonMainWindow() override;

    /** The first size: 1569 x 742, but no larger than the display's user area. */
    static juce::Point<int> firstSize (juce::Rectangle<int> userArea);

    // ApplicationCommandTarget
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return this; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo&) override { return true; }

    // ApplicationCommandManagerListener
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override;
    void applicationCommandListChanged() override {}

    void closeButtonPressed() override;
    void maximiseButtonPressed() override;
    void visibilityChanged() override;
    void moved() override;
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    void paint (juce::Graphics&) override;
    void nativeScaleFactorChanged (double newScale) override;

    /** The platform scale of the window's peer, else the desktop's. */
    double getScale() const;

    /** The content's sizes changed: new limits, the target size at the same position. */
    void fitToContent();
    void setSizeLimits (int minimumWidth, int minimumHeight);

    MainWindowContent* getMainComponent() const noexcept { return mainComponent; }
    bool isOwnMaximised() const noexcept { return maximised; }

    /** Shows the tip of the control the pointer rests on (the strip's buttons say what they do). */
    const juce::TooltipWindow& getTooltipWindow() const noexcept { return *tooltips; }
    static constexpr int tooltipDelayMs = 700;

private:
    juce::Rectangle<int> userArea() const;

    juce::ApplicationCommandManager& commandManager;
    MainWindowContent* mainComponent = nullptr;
    bool maximised = false;
    juce::Rectangle<int> restoreBounds;
    VTMenuBarModel* menuBarModel;
    std::function<void()> quit;
    juce::ComponentPeer* scaleListenedPeer = nullptr;
    std::unique_ptr<juce::TooltipWindow> tooltips;
};

} // namespace tesselon
