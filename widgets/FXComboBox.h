#pragma once

#include "parameters/VTAutomationControl.h"
#include "widgets/VTSimpleComboBox.h"

#include <vector>

/** A filled list bound to an integer parameter: item id = value + 1. The owner fills the
    list, selects and, as listener, writes the parameter. Ctrl-click on a resettable
    parameter selects the default (and notifies the listener) without opening the menu; this
    list offers no MIDI learn. A value below 0 leaves the selection as it is. Message thread. */
class FXComboBox : public VTSimpleComboBox,
                   public VTAutomationControl
{
public:
    FXComboBox (juce::ComboBox::Listener* listener, const void* imageData, int imageSize,
                VTParameterList* parameterList, int index);

    void mouseDown (const juce::MouseEvent&) override;
    void parameterChanged() override;
};

/** The main page's list: shows the chosen item as a picture (two frames: rest, hover) or as
    text, a translation key ("__...") in the translated text (or else the translation of the
    key with "Win" appended, or else the key itself). MIDI learn on right- or Alt-click, reset on
    Ctrl-click; the menu opens after either, as on any press. Message thread. */
class VTComboBoxV1 : public FXComboBox,
                     public PaintsOwnComboText
{
public:
    VTComboBoxV1 (juce::ComboBox::Listener* listener, const void* imageData, int imageSize,
                  VTParameterList* parameterList, int index);

    /** Appends the picture of the next item (image i belongs to item id i + 1). */
    void addItemImage (const void* imageData, int imageSize);
    void addItemImage (const juce::Image& image);

    /** The text a label text shows as (translation keys translated). */
    static juce::String displayTextFor (const juce::String& labelText);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::vector<juce::Image> itemImages;
};
