#pragma once

#include "presetui/SamplesComponent.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXImageButton.h"
#include "widgets/RestingTooltipWindow.h"
#include "widgets/RowTextSlider.h"
#include "widgets/VTDStateButton.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTTableListBoxV1.h"
#include "widgets/VTWindowWhite.h"
#include "widgets/WhiteComponent.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Sample;
class VQGParameterList;
class VTSamplerEngine;

/** The per-sample gain and tune editor: a sortable table with one row per sustained or
    natural-harmonic sample of the loaded instrument (articulation, pitch, string, fret,
    velocity layer, cycle, and the editable tune and gain cells), three filters below it,
    select-all and deselect-all, and the tuning-file strip above it.

    Edits go straight into the shared sample objects (tune and gain are atomics the voices
    read when they start) and to the "companion" samples recorded for the same note by the
    instrument's companion instruments ("NumComs"). Editing one of several selected rows moves
    the others by the same change. The first edit after a tuning load or save clears the
    parameter list's tuning-saved flag, and the strip then marks its name with "*".

    While the editor exists it holds one pool reference on every instrument it lists, so the
    rows' sample pointers stay valid even when a state restore or preset load releases the
    instrument before the editor window is closed.

    Message thread only; it adds nothing to the audio thread.
*/
class VTSampleEditor : public WhiteComponent,
                       public juce::Button::Listener,
                       public VTTableListBoxModel,
                       public juce::ComboBox::Listener,
                       public juce::Slider::Listener,
                       public juce::ChangeListener
{
public:
    enum Column { articulationColumn = 1, pitchColumn, stringColumn, fretColumn, layerColumn, cycleColumn, tuneColumn, gainColumn };

    struct Row
    {
        int index = 0;              ///< position in the strip's sample list
        Sample* sample = nullptr;
    };

    VTSampleEditor (juce::Component* dragTarget, VQGParameterList& parameterList, VTSamplerEngine* engine);
    ~VTSampleEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    int getNumRows() override { return (int) rows.size(); }
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void sortOrderChanged (int columnId, bool forwards) override;

    /** Selects the row of `sample` alone and scrolls just enough to show it; nothing when no
        row holds it. */
    void showSample (const Sample* sample);

    /** Rebuilds the rows from the strip's list with the current filters and sort. */
    void buildRows();

    /** The value of column 7 (tune) or 8 (gain) of a row. */
    double cellValue (int row, int columnId) const;

    /** Sets a row's tune or gain (and its companions'); refreshes its cell when shown. */
    void setCellValue (double value, int row, int columnId);

    /** The samples filed for (group code, velocity layer, cycle) by the companion index. */
    std::vector<Sample*> companionsOf (int groupCode, int velocityLayer, int cycle) const;

    // Read by tests, tools and the window.
    const std::vector<Row>& getRows() const noexcept { return rows; }
    VTTableListBoxV1* getTable() const noexcept { return table.get(); }
    SamplesComponent* getPresetStrip() const noexcept { return presetStrip.get(); }
    VTSimpleComboBox* getStringFilter() const noexcept { return stringFilter.get(); }
    VTSimpleComboBox* getArticulationFilter() const noexcept { return articulationFilter.get(); }
    VTSimpleComboBox* getPitchFilter() const noexcept { return pitchFilter.get(); }
    VTDStateButton* getSelectAllButton() const noexcept { return selectAll.get(); }
    VTDStateButton* getDeselectAllButton() const noexcept { return deselectAll.get(); }
    const std::vector<std::string>& getReferencedInstruments() const noexcept { return referenced; }

    static constexpr int defaultWidth = 916, defaultHeight = 792;
    static constexpr int maximumCompanions = 16;

private:
    struct Range { double minimum, maximum, step; };
    static Range rangeOf (int columnId) noexcept;
    void buildCompanionIndex();
    void holdInstrument (const std::string& name);
    void fillArticulationFilter();
    void sortRows();
    void markEdited();
    RowTextSlider* shownSlider (int row, int columnId) const;
    juce::String filterText (const VTSimpleComboBox* box) const;
    juce::Rectangle<int> labelBox (int which) const;

    VQGParameterList& parameterList;
    VTSamplerEngine* engine;
    ComponentSlot<FXImageButton> titleIcon;
    ComponentSlot<VTDStateButton> selectAll, deselectAll;
    ComponentSlot<SamplesComponent> presetStrip;
    ComponentSlot<VTTableListBoxV1> table;
    ComponentSlot<VTSimpleComboBox> stringFilter, articulationFilter, pitchFilter;

    juce::String stringFilterText, articulationFilterText, pitchFilterText;
    /** group code -> (velocity layer, cycle) -> the companion instruments' samples. */
    std::map<int, std::map<std::pair<int, int>, std::vector<Sample*>>> companions;
    std::vector<std::string> referenced;
    std::vector<Row> rows;
    int sortColumn = 0;
    bool sortForwards = true;
    std::vector<std::pair<int, double>> dragSnapshot;
    int dragRow = -1;
    double dragRowStart = 0.0;
};

/** The sample editor's own window ("Edit"): a white window holding the editor, resizable
    from 550 x 300 up to its first size, with its tooltips. Closing it with unsaved sample
    edits asks first ("EditUnsavedWarning"): OK closes and leaves the edits in force (still
    marked unsaved), Cancel keeps it open. It broadcasts a change when it has closed; the
    instrument editor then destroys it. Message thread. */
class VTSampleEditorWindowV1 : public VTWindowWhite,
                               public juce::ChangeBroadcaster
{
public:
    VTSampleEditorWindowV1 (VQGParameterList& parameterList, VTSamplerEngine* engine);
    ~VTSampleEditorWindowV1() override;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress&) override;

    VTSampleEditor& getEditor() noexcept { return *editor; }
    RestingTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    /** Whether the close warning is showing. */
    bool isAsking() const noexcept { return asking; }

private:
    VQGParameterList& parameterList;
    RestingTooltipWindow tooltipWindow { this, 1000 };
    ComponentSlot<VTSampleEditor> editor;
    bool asking = false;
};
