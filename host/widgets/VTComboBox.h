#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesselon
{

/** The host's combo box: a two-frame skin (a dark field with an arrow mark; a lighter field
    while the popup is open) stretched over the whole box, dimmed to 70 % under the mouse.
    Text, items and popup are the framework's, drawn by the host look-and-feel (label inset 8,
    font 16, popup items 24 high). Message thread only. */
class VTComboBox : public juce::ComboBox
{
public:
    explicit VTComboBox (juce::ComboBox::Listener* listener = nullptr);
    ~VTComboBox() override;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Image skin;
};

/** A table list with no visible header, rows 140 high and the host's dark colours; owners add
    the columns and may change the row height. Message thread only. */
class VTTableListBox : public juce::TableListBox
{
public:
    VTTableListBox (juce::TableListBoxModel* model, const juce::String& name);
};

} // namespace tesselon
