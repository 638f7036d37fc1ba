#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/DraggableComponent.h"
#include "widgets/VTSimpleComboBox.h"
#include "widgets/VTSimpleStateButton.h"

class VQGParameterList;
class VGLocalPluginController;
class VTPluginExtAPI;

/** The "Display" page of the settings window: tool windows on top, animations, OpenGL and
    tooltips switched off, the interface language, the on-screen keyboard's skin and the
    interface scale. Each option is stored in the settings ("info") and, except OpenGL and
    the language, set in the parameter list at the same moment; the editor hears of the
    on-top, tooltip and skin changes through the controller's update flags 11, 12 and 1.
    The skin is stored by its untranslated name, which the next start recognises.
    Message thread. */
class DisplayPage : public DraggableComponent,
                    public juce::Button::Listener,
                    public juce::ComboBox::Listener
{
public:
    enum Switch { onTopSwitch, animationSwitch, openGLSwitch, tooltipSwitch, numSwitches };

    DisplayPage (juce::Component* dragTarget, VTPluginExtAPI* processor, VQGParameterList* parameterList,
                 VGLocalPluginController* controller);
    ~DisplayPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    VTSimpleStateButton* getSwitch (int i) const noexcept { return i >= 0 && i < numSwitches ? switchByIndex[i] : nullptr; }
    VTSimpleComboBox* getLanguageBox() const noexcept { return languageBox.get(); }
    VTSimpleComboBox* getSkinBox() const noexcept { return skinBox.get(); }
    VTSimpleComboBox* getScaleBox() const noexcept { return scaleBox.get(); }

    /** The untranslated keyboard skin names, by skin index. */
    static const char* skinName (int index) noexcept;

private:
    VTSimpleComboBox* addBox (ComponentSlot<VTSimpleComboBox>& slot, const char* title);
    void requestUpdate (int flag);

    ComponentSlotArray<VTSimpleStateButton, numSwitches> switches;
    ComponentSlot<VTSimpleComboBox> skinBox, scaleBox, languageBox;
    VTPluginExtAPI* processor;
    VQGParameterList* parameterList;
    VGLocalPluginController* controller;
    VTSimpleStateButton* switchByIndex[numSwitches] = {};
};
