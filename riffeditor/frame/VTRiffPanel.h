#pragma once

#include "riffeditor/frame/VTRiffPanelBase.h"
#include "widgets/CaptionSheets.h"

class VTRiffPanel;

/** What the Riffer page asks of the editor window that holds it: the window's size, the
    largest size it may take, and the page it shows (the processor's open editor answers
    it, so a page finds the open page of its processor). The editor implements it; the page
    includes nothing of the editor. Message thread. */
class RiffPageHost
{
public:
    virtual ~RiffPageHost() = default;

    virtual int getWindowWidth() const = 0;
    virtual int getWindowHeight() const = 0;
    /** Gives the window a new size at its present position. */
    virtual void resizeWindow (int width, int height) = 0;
    virtual const juce::ComponentBoundsConstrainer& getResizeLimits() const noexcept = 0;
    /** The Riffer page the window shows, or null before its first showing. */
    virtual VTRiffPanel* getRiffPage() const noexcept = 0;
};

/** The Riffer page as the editor shows it: the page's controls (VTRiffPanelBase) with the six
    view buttons and the auto-scroll button, the layout of every control, the paint, the
    page's keys, and what the property row shows for the selection.

    The editor builds it on first use, adds it and then marks the riff viewer ready; the page
    may fill the editor at its full size. The editor may be null (tests, the snapshot tool):
    the view buttons then change the views but not the editor's size.

    The property row is filled in VTRiffPanelSelection.cpp. Message thread only. */
class VTRiffPanel : public VTRiffPanelBase
{
public:
    static constexpr int standardHeight = 748, tallHeight = 912, standardWidth = 1280;

    VTRiffPanel (VQGRiffer& riffer, VTPluginExtAPI* processor, VQGParameterList& parameterList,
                 VGLocalPluginController* pluginController, RiffPageHost* editor);
    ~VTRiffPanel() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    /** The captions the page draws, for the fields no icon names (widgets/PageCaption.h). */
    std::vector<vgk::captions::SheetSpot> captionSpots() const;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void updateSelectionControls (bool notesMode, bool noRecurse) override;
    void updateInfoText() override;
    int getToolIdForButton (int index) const override;
    void updateToolButtons() override;

    /** After a move through the undo history made elsewhere (the right pane). */
    void refreshAfterHistoryChange();
    /** The whole page from the riff (a riff or a state was loaded, another page sent one). */
    void updateFromRiff();
    /** Saves over the riff's own file, or asks for a name when it has none. */
    void saveRiff();
    void showRiffSaveWindow();

    /** The editor height the panes need: 912 with the controller lane and the top pane, else 748. */
    int requiredHeight() const;

    std::unique_ptr<VTSimpleStateButton> themeBtn, fullsizeBtn, showCCBtn;
    std::unique_ptr<FXStateButton> autoScrollBtn;
    std::unique_ptr<VTSimpleStateButton> showRightPaneBtn, showTopPaneBtn, riffViewMode;

protected:
    void autoScrollChanged() override;

private:
    VTSimpleStateButton* addViewButton (std::unique_ptr<VTSimpleStateButton>& holder, const char* id, const char* image, bool on);
    void themeClicked();
    void fullsizeClicked();
    void ccClicked();
    void rightPaneClicked();
    void topPaneClicked();
    void resizeEditorTo (int width, int height);
    void placeAutoScrollButton();
    void layoutBottomBar (int w, int h);
    void layoutPropertyRow (int w);
    void fillPitchBox (const VTRiffNote& note);
    void showNoteLead (const RiffNotePtr& note);
    void showStrumLead (const StrumBlockPtr& block);
    void showControllerPoint (const ControlPoint& point, int lane);
    void savedFromWindow();

    RiffPageHost* editor;
};
