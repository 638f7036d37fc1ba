/*
 * Paints no labels and stretches a combo box's label over the whole box; the base version isn't
 * called, so its margin and font choice don't apply.
 */
#include "widgets/VTLookAndFeelNoLabel.h"

VTLookAndFeelNoLabel& VTLookAndFeelNoLabel::getInstance()
{
    static VTLookAndFeelNoLabel instance;
    return instance;
}

void VTLookAndFeelNoLabel::drawLabel (juce::Graphics&, juce::Label&) {}

void VTLookAndFeelNoLabel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
