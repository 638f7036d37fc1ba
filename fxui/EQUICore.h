#pragma once

#include "fxui/EQControlPanel.h"
#include "fxui/EQGLCore.h"
#include "parameters/VTAutomationControl.h"
#include "widgets/ComponentSlot.h"
#include "widgets/FXClickButton.h"
#include "widgets/FXComboBox.h"
#include "widgets/FXImageButton.h"
#include "widgets/FXLabel.h"
#include "widgets/VTImageIndexButton.h"
#include "widgets/VTSimpleStateButton.h"
#include "widgets/VTTextSlider.h"
#include "widgets/CaptionSheets.h"

class VTPluginExtAPI;
class VQGParameterList;
class VTEQV1;

/** The band half of the equaliser editor: the band-point panel, the frequency grid, the
    filter-type chooser and the row of band controls, which always shows the selected band
    and is rebound to its parameters when the selection changes.

    The row writes the band parameters through the processor; the type chooser, the order
    selector, the solo switch and the remove button are not bound and write (or, for solo,
    set the equaliser) themselves. As a view over parameters 61..124 it hears of changes
    made elsewhere (host, presets, its own bound fields) and redraws every band once per
    batch of changes.

    Message thread only. The component that owns the children is the editor built on it.
*/
class EQUICore : public juce::Slider::Listener,
                 public juce::ComboBox::Listener,
                 public juce::Button::Listener,
                 public juce::ChangeListener,
                 public MultiParametersAutomationControl
{
public:
    EQUICore (VTPluginExtAPI& processor, VQGParameterList& parameterList, VTEQV1& equaliser);
    ~EQUICore() override;

    void refreshBandControls();
    /** The band row's captions: what each of its fields sets for the selected band's type
        (gain or slope, Q or upper frequency), in the editor's coordinates. */
    std::vector<vgk::captions::SheetSpot> bandRowCaptions() const;
    void updateTypeControls (int band);
    void updateFrequencyTooltip();

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void parameterChanged (int index) override;
    using MultiParametersAutomationControl::parameterChanged;

    // The parts, for the editor and for tests.
    EQControlPanel* getBandPoints() const noexcept { return bandPoints.get(); }
    FrequencyLines* getFrequencyGrid() const noexcept { return frequencyGrid.get(); }
    VTImageIndexButton* getTypeChooser() const noexcept { return typeChooser.get(); }
    FXLabel* getBandLabel() const noexcept { return bandLabel.get(); }
    FXStateButton* getEnableSwitch() const noexcept { return enableSwitch.get(); }
    FXStateButton* getSoloSwitch() const noexcept { return soloSwitch.get(); }
    FXImageButton* getTypeButton() const noexcept { return typeButton.get(); }
    VTTextSlider* getFrequencyValue() const noexcept { return frequencyValue.get(); }
    VTTextSlider* getUpperFrequencyValue() const noexcept { return upperValue.get(); }
    VTTextSlider* getGainValue() const noexcept { return gainValue.get(); }
    VTTextSlider* getQValue() const noexcept { return qValue.get(); }
    FXComboBox* getOrderSelector() const noexcept { return orderSelector.get(); }
    FXClickButton* getRemoveButton() const noexcept { return removeButton.get(); }

protected:
    void handlePendingRefresh() override;
    /** Adds the band children to the editor, in their z-order. */
    void addBandChildren (juce::Component& editor);
    void layOutBandControls();
    /** A slider change of the module controls (make-up gain) the band row shares. */
    void writeSlider (juce::Slider* slider);
    void refreshSelectedPoint();
    /** True when the click was on a band control and has been handled. */
    bool handleBandButton (juce::Button* button);

    VTPluginExtAPI& processor;
    VQGParameterList& parameters;
    VTEQV1& eq;

private:
    void changeType (int newType);
    void setSolo (bool on);
    void removeSelectedBand();
    int selected() const;

    ComponentSlot<FrequencyLines> frequencyGrid;
    ComponentSlot<EQControlPanel> bandPoints;
    ComponentSlot<VTImageIndexButton> typeChooser;
    ComponentSlot<FXLabel> bandLabel;
    ComponentSlot<FXStateButton> enableSwitch;
    ComponentSlot<FXStateButton> soloSwitch;
    ComponentSlot<FXImageButton> typeButton;
    ComponentSlot<VTTextSlider> frequencyValue;
    ComponentSlot<VTTextSlider> upperValue;
    ComponentSlot<VTTextSlider> gainValue;
    ComponentSlot<VTTextSlider> qValue;
    ComponentSlot<FXComboBox> orderSelector;
    ComponentSlot<FXClickButton> removeButton;
    bool bandsChanged = false;
};
