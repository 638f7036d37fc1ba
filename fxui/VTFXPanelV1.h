#pragma once

#include "fxui/VTCompUIV1.h"
#include "fxui/VTDelayUIV1.h"
#include "fxui/VTEQUIV1.h"
#include "fxui/VTReverbUIV1.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXRadioButton.h"
#include "widgets/GLSubComponent.h"
#include "widgets/OpenGLComponent.h"
#include "widgets/RestingTooltipWindow.h"

#include <atomic>
#include <memory>
#include <vector>

class VTPluginExtAPI;
class VQGParameterList;
class VTFxModuleV1;

/** The rack's tooltip window: a tip after 700 ms at rest, looked for only while the mouse
    moves over the rack. Message thread. */
class FXTooltipWindow : public RestingTooltipWindow
{
public:
    explicit FXTooltipWindow (juce::Component* rack) : RestingTooltipWindow (rack, 700) {}
};

/** The effects rack: the effects page's one OpenGL-rendered panel with the editors of the
    four effects (compressor, equaliser, echo, reverb), one shown at a time, chosen with
    four image tabs down the left edge.

    The page on show lives in the effects module (`shownEditor`), so a rebuilt editor opens
    on the page shown last. Each page's background (the page ground with that effect's art)
    is composed once here. While OpenGL renders, each frame draws only the page on show: its
    background texture, then its own drawing (`renderGL`); the reverb page paints itself in
    software and the render pass draws nothing for it. Without OpenGL everything paints in
    software, and so it does when the context reports a renderer that draws on the CPU (the
    base goes back to the software paint and tells `onSoftwareFallback`, which the editor
    takes as OpenGL off for its window).


    Threads: construction, tabs, visibility, tooltips, `startGL`/`stopGL` and overlays on
    the message thread. The OpenGL render thread runs `renderOpenGL`,
    `newOpenGLContextCreated` and `openGLContextClosing`; the only rack value it reads is
    the page index, a relaxed atomic of the effects module.
*/
class VTFXPanelV1 : public OpenGLComponent,
                    public juce::Button::Listener
{
public:
    enum Page { compressorPage = 0, equaliserPage = 1, echoPage = 2, reverbPage = 3, numPages = 4 };

    using CompressorEditor = VTCompUIV1;
    using EchoEditor = VTDelayUIV1;
    using ReverbEditor = VTReverbUIV1;

    VTFXPanelV1 (VTPluginExtAPI* processor, VQGParameterList* parameterList, const juce::Image& background);
    ~VTFXPanelV1() override;

    /** Makes editor 0..3 visible and returns it (null for other indices); others stay as they are. */
    juce::Component* showModuleEditor (int index);
    void hideModuleEditor (int index);
    void hideAllModuleEditors();

    /** The displays of every page follow whether the rack is shown (the editor hides it). */
    void updateEditorsActivity();
    /** The instrument plays (message thread): the displays that rest after a second without
        news tick again (each only while its own rule lets it run). */
    void wakeDisplays();
    /** The host tempo changed (the controller's tempo update): the echo's tempo value follows. */
    void updateTempoDisplay();

    void setTooltipsEnabled (bool enabled);
    bool areTooltipsEnabled() const noexcept { return tooltipsEnabled; }

    void resized() override;
    /** The captions of the page on show, over its editor (widgets/PageCaption.h). */
    void paintOverChildren (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void renderOpenGL() override;

    void setOverlayImage (const juce::Image& image) override;
    void setUseOverlay (int flag) override;

    //==============================================================================
    juce::Component* getModuleEditor (int index) const;
    VTEQUIV1* getEqualiserEditor() const noexcept { return equaliser.get(); }
    CompressorEditor* getCompressorEditor() const noexcept { return compressor.get(); }
    EchoEditor* getEchoEditor() const noexcept { return echo.get(); }
    ReverbEditor* getReverbEditor() const noexcept { return reverb.get(); }
    FXRadioButton* getTab (int index) const noexcept { return tabs.element (index); }
    FXTooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }
    juce::Component* getCurrentView() const noexcept { return currentView; }
    VTFxModuleV1& getModule() const noexcept { return *module; }
    /** The page the last OpenGL frame drew (-1: none). */
    int getLastRenderedPage() const noexcept { return lastRenderedPage.load(); }
    int getRenderedFrames() const noexcept { return renderedFrames.load(); }

private:
    GLSubComponent* glEditor (int index) const noexcept;
    juce::Image composePage (const juce::Image& background, const juce::Image& art) const;
    void showPage (int index);

    ComponentSlot<CompressorEditor> compressor;
    ComponentSlot<EchoEditor> echo;
    ComponentSlot<VTEQUIV1> equaliser;
    ComponentSlot<ReverbEditor> reverb;
    ComponentSlotArray<FXRadioButton, numPages> tabs;
    VTPluginExtAPI* processor = nullptr;
    VQGParameterList* parameters = nullptr;
    VTFxModuleV1* module = nullptr;
    juce::Component* currentView = nullptr;
    std::unique_ptr<FXTooltipWindow> tooltipWindow;
    bool tooltipsEnabled = true;
    std::array<juce::Image, numPages> moduleArt;

    std::atomic<int> widthForRender { 0 };
    std::atomic<int> lastRenderedPage { -1 };
    std::atomic<int> renderedFrames { 0 };
};

/** The effects page of the editor: the rack over the page's background, 1280 x 310 for the
    2560 x 620 background the editor gives it. Its destructor stops OpenGL and waits at most
    200 ms for the render thread to let go before the rack is destroyed. Message thread.

    The pages' displays run only while the page and every parent are visible. Besides its own
    visibility it watches its parents': a host builds the editor (on this page, when the
    project was saved on it) before it shows the editor's window, and only the window's or
    editor's visibility changes then, so the displays start when the window shows. */
class FXPanelWrapped : public juce::Component,
                       private juce::ComponentListener
{
public:
    FXPanelWrapped (VTPluginExtAPI* processor, VQGParameterList* parameterList, const juce::Image& background);
    ~FXPanelWrapped() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    /** The editor's calls: show the page the module remembers, hide every page, and start
        (true) or stop OpenGL rendering. */
    juce::Component* showCurrentModuleEditor();
    void hideAllModuleEditors();
    void setRendering (bool on);

    VTFXPanelV1* getPanel() const noexcept { return panel.get(); }

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void watchParents();
    void stopWatchingParents();

    ComponentSlot<VTFXPanelV1> panel;
    juce::Image background;
    std::vector<juce::Component*> watchedParents;
};
