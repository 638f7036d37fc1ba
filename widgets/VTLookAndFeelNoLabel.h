#pragma once

#include "widgets/VTLookAndFeelV1.h"

/** VTLookAndFeelV1 without labels: labels are not drawn and a combo box's text label covers
    the whole box (with the pointing hand). The custom-text combo box shares one instance
    (`getInstance`). Message thread.
*/
class VTLookAndFeelNoLabel : public VTLookAndFeelV1
{
public:
    static VTLookAndFeelNoLabel& getInstance();

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};
