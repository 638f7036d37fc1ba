#pragma once

#include "parameters/VTAutomationControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

class VTSimpleStateButton;

/** A palette of image toggles, one per value, side by side with one pixel between them (the
    equaliser's filter-type chooser). The owner shows it with `showWithIndex`; picking an
    entry hides it and, when the entry is not the current one, makes it current and sends a
    change message (the owner writes the parameter). Each entry's art is a two-frame strip
    (off, on) at twice the entry's size. Message thread. */
class VTImageIndexButton : public juce::Button,
                           public juce::Button::Listener,
                           public VTAutomationControl
{
public:
    using Entry = std::pair<const void*, int>; ///< embedded PNG bytes and their count

    VTImageIndexButton (const std::vector<Entry>& entries, VTParameterList* parameterList, int index,
                        juce::ChangeListener* changeListener);
    ~VTImageIndexButton() override;

    /** The upper frame of entry `index` (null outside the entries). */
    juce::Image getFrameImage (int index) const;

    void setItemTooltip (int index, const juce::String& text);
    void showWithIndex (int index);

    int getIndex() const noexcept { return currentIndex; }
    int getNumEntries() const noexcept { return children.size(); }
    VTSimpleStateButton* getEntryButton (int index) const { return children[index]; }

    void resized() override;
    void paintButton (juce::Graphics&, bool, bool) override {}
    void buttonClicked (juce::Button* child) override;
    void parameterChanged() override;

private:
    juce::OwnedArray<VTSimpleStateButton> children;
    std::vector<juce::Image> images;
    int currentIndex = 0;
};
