#pragma once

#include "fretboard/InstrumentBody.h"
#include "editor/VGStrumPanelV2.h"
#include "editor/VQGMainPanel.h"
#include "editor/VTSampleEditor.h"
#include "editor/settings/VTSettingsPanelV1.h"
#include "fxui/VTFXPanelV1.h"
#include "presetui/GlobalPresetComponent.h"
#include "platform/MessageThreadPoll.h"
#include "processor/RiffPresetLink.h"
#include "riffeditor/frame/VTRiffPanel.h"
#include "parameters/VTAutomationControl.h"
#include "tabui/VTTabPanelV1.h"
#include "widgets/ComponentSlot.h"
#include "widgets/CornerResizer.h"
#include "widgets/RestingTooltipWindow.h"
#include "widgets/VTPopupImageIndexButton.h"
#include "widgets/VTSpinner.h"
#include "widgets/VTStateButton.h"
#include "widgets/VTViewport.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vgk2AudioProcessor;
class VQGParameterList;
class VTPick;

/** The width and height limits of the editor's corner resizer.

    From the largest user-area width W (at least 1280) and height H (at least 748) over the
    displays: minimum width 1440 with the Riffer's right panel shown, else 1280; maximum width
    int(W x 0.87) when the minimum is below W, else the previous maximum; minimum height 748,
    maximum height int(H x 0.9) when H > 748, else the previous maximum. A maximum is never
    below its minimum (W 1281..1471 or H 749..831 would otherwise give one). */
struct EditorSizeLimits
{
    int minWidth = 1280, maxWidth = 0x3fffffff, minHeight = 748, maxHeight = 0x3fffffff;

    /** `previous`: the limits before (none at first: every maximum unlimited). */
    static EditorSizeLimits compute (int largestWidth, int largestHeight, bool rightPanelShown,
                                     EditorSizeLimits previous);
};

/** The instrument's editor: the window content a host shows for one instance.

    It draws the background, the row of seven menu buttons (Main, Riffer, Strummer, Tab, FX,
    Settings, Editor) with the library selector, the preset bar and the instrument view, one
    page at a time below it, the busy spinner, the corner resizer (Riffer page only) and the
    tooltips. Pages are built on first use and kept; tool windows are built when opened and
    destroyed when closed. The plug-in controller's update flags reach it through
    `handleUpdateFlag`, registered with the controller for the editor's lifetime.

    Built and deleted on the message thread; everything here runs there. It reads the audio
    side only through the parameter list, the control module's read-only fields and the
    controller's flags, and adds nothing to the audio thread.
*/
class Vgk2AudioProcessorEditor : public juce::AudioProcessorEditor,
                                 public juce::ChangeListener,
                                 public juce::Button::Listener,
                                 public juce::Timer,
                                 public MultiParametersAutomationControl,
                                 public TabPageHost,
                                 public RiffPageHost,
                                 private InstrumentActivityListener
{
public:
    enum MenuIndex { mainButton, rifferButton, strummerButton, tabButton, fxButton, settingsButton, editorButton };

    using MainPage = VQGMainPanel;
    using StrumPage = VGStrumPanelV2;
    using TabPage = VTTabPanelV1;
    using EffectsPage = FXPanelWrapped;
    using RiffPage = VTRiffPanel;
    using SettingsWindow = VTSettingsPanelV1;
    using SampleEditorWindow = VTSampleEditorWindowV1;

    explicit Vgk2AudioProcessorEditor (Vgk2AudioProcessor& processor);

    /** The instrument plays (message thread, from the processor's poll): the output meter,
        the riff progress and the effects page's displays, which stop while nothing moves,
        look again. */
    void instrumentActive() override;
    ~Vgk2AudioProcessorEditor() override;

    //==============================================================================
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    /** Where the load banner lies for text ending at `textBottom`: 60 high for the short
        message, else reaching 10 below the text and at least past the hand window's marks. */
    static juce::Rectangle<int> loadBannerBounds (int textBottom);
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void setScaleFactor (float hostScale) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void parameterChanged (int index) override;
    using MultiParametersAutomationControl::parameterChanged;

    void updateSizeLimits();
    void showSpinner();
    void hideSpinner();

    //==============================================================================
    // Pages (built on first use, added hidden) and switching.
    void showMainPage();
    void showStrumPage();
    void showRiffPage();
    void showTabPage();
    EffectsPage* showEffectsPage();
    /** Clicks the Strummer menu button, as a user would. */
    void selectStrumPage();
    // What the Tab page asks of the editor (Vgk2EditorTabPage.cpp).
    void switchToRiffPage() override;
    void loadRiffWithUnsavedCheck (const juce::MidiFile& midiFile, const juce::String& name) override;
    void refreshStrumPage() override;
    /** The library selector chose entry `index`: asks first when the sample editor holds
        unsaved edits (Cancel keeps the current part), then loads that part. */
    void selectLibrary (int index);

    //==============================================================================
    // What the update flags run (message thread).
    void handleUpdateFlag (int flag);
    void repaintInstrumentBody();
    void setStringActive (int string, bool on);
    VTPick* getVisiblePick();
    void setTooltipsEnabled (bool on);
    void updateStringMarkers();
    void setDialogsAlwaysOnTop (bool on);
    void setCapoDisplay (int fret);
    /** Ctrl+S (asNew false) or Ctrl+Shift+S (true) without the key test. */
    void saveAll (bool asNew);

    //==============================================================================
    // Read by tests, tools and the pages.
    VTStateButton* getMenuButton (int index) const noexcept { return menuButtons.element (index); }
    VTPopupImageIndexButton* getLibrarySelector() const noexcept { return librarySelector.get(); }
    GlobalPresetComponent* getPresetBar() const noexcept { return presetBar.get(); }
    InstrumentBody* getInstrumentView() const noexcept { return instrumentView.get(); }
    MainPage* getMainPage() const noexcept { return mainPage.get(); }
    StrumPage* getStrumPage() const noexcept { return strumPage.get(); }
    TabPage* getTabPage() const noexcept { return tabPage.get(); }
    EffectsPage* getEffectsPage() const noexcept { return effectsPage.get(); }
    RiffPage* getRiffPage() const noexcept override { return riffPage.get(); }
    /** The open settings window; null when closed (a closing fade is only an image). */
    SettingsWindow* getSettingsWindow() const noexcept { return settingsWindow.get(); }
    SampleEditorWindow* getSampleEditorWindow() const noexcept { return sampleEditorWindow.get(); }
    VTSpinner* getSpinner() const noexcept { return spinner.get(); }
    CornerResizer* getCornerResizer() const noexcept { return cornerResizer.get(); }
    RestingTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    juce::Component* getCurrentPage() const noexcept { return currentPage; }
    const juce::ComponentBoundsConstrainer& getResizeLimits() const noexcept override { return resizeLimits; }

    // RiffPageHost: the window's size as the Riffer page changes it.
    int getWindowWidth() const override { return getWidth(); }
    int getWindowHeight() const override { return getHeight(); }
    void resizeWindow (int width, int height) override { setBounds (getX(), getY(), width, height); }
    float getScale() const noexcept { return scale; }
    /** OpenGL on for this window: the "GLEnabled" setting, until the effects page found that
        the renderer draws in software (then off for this window, the setting unchanged). */
    bool isOpenGLEnabled() const noexcept { return openGLEnabled; }
    /** Tests: OpenGL on or off as the setting would make it. */
    void setOpenGLEnabled (bool on) noexcept { openGLEnabled = on; }

    /** The page names the parameter list stores, by menu index 0..4. */
    static const char* pageName (int menuIndex);

private:
    void buildMenuRow();
    void buildLibrarySelector();
    void openInitialPage();
    juce::Component* buildPage (int menuIndex);
    void switchToPage (int menuIndex);
    void leaveRiffPage (juce::Component& next);
    void enterRiffPage (juce::Component* leaving);
    void toggleSettingsWindow();
    void toggleSampleEditorWindow();
    void closeSettingsWindow (bool fade);
    void endSettingsFade();
    void closeSampleEditorWindow();
    void showToolWindow (juce::Component& window, RestingTooltipWindow& tips, bool fadeIn);
    void loadLibrary (int index);
    void showLoadedLibrary();
    void stopMainMeter();
    void showStroke (bool down);
    void followLastNoteWithPick();
    void refreshSoundingStrings();
    juce::Image pageGround() const;

    Vgk2AudioProcessor* processor;
    juce::Image backgroundImage;
    juce::Image bodyImage;
    ComponentSlotArray<VTStateButton, 7> menuButtons;
    ComponentSlot<VTPopupImageIndexButton> librarySelector;
    ComponentSlot<VTSimpleImageComponent> titleImage;
    ComponentSlot<StrumPage> strumPage;
    ComponentSlot<GlobalPresetComponent> presetBar;
    ComponentSlot<MainPage> mainPage;
    ComponentSlot<TabPage> tabPage;
    ComponentSlot<EffectsPage> effectsPage;
    std::unique_ptr<RiffPresetLink> riffPresetLink;
    ComponentSlot<RiffPage> riffPage;
    juce::Component* currentPage = nullptr;
    juce::Component* previousPage = nullptr;
    ComponentSlot<SettingsWindow> settingsWindow;
    /** What a closed settings window leaves while it fades: its picture, on the desktop, deaf
        to the mouse. Message thread. */
    struct FadingSnapshot final : public juce::Component
    {
        explicit FadingSnapshot (juce::Image picture) : image (std::move (picture)) { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override;
        juce::Image image;
    };
    std::unique_ptr<FadingSnapshot> settingsFade;
    ComponentSlot<SampleEditorWindow> sampleEditorWindow;
    ComponentSlot<InstrumentBody> instrumentView;
    ComponentSlot<VTSpinner> spinner;
    juce::ComponentAnimator* animator = nullptr;
    RestingTooltipWindow tooltipWindow { this, 1000 };
    VQGParameterList* parameterList = nullptr;
    bool openGLEnabled = true;
    float scale = 1.0f;
    juce::ComponentBoundsConstrainer resizeLimits;
    std::unique_ptr<CornerResizer> cornerResizer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vgk2AudioProcessorEditor)
};
