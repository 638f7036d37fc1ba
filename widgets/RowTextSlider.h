#pragma once

#include "widgets/VTTextSlider.h"

/** A text slider that edits one cell of a table: it knows the row and the column id it
    shows, so one listener serves every cell and tells them apart. Bound to no parameter and
    drawn without a background image, in the white look with "DINPro" Medium 16, 45 x 26.
    Screen readers get a slider titled by its name text whose value they can read and set,
    stepping by the interval (or a hundredth of the range when the interval is 0).
    Message thread. */
class RowTextSlider : public VTTextSlider
{
public:
    RowTextSlider (juce::Slider::Listener* listener, double step);

    int row = 0;
    int columnId = 0;

    void setNameText (const juce::String& text) { nameText = text; }
    const juce::String& getNameText() const noexcept { return nameText; }

    /** The step screen readers move by. */
    double accessibleStep() const;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::String nameText;
};

/** The component a table keeps in an editable cell: it owns one RowTextSlider and places it
    centred at the top of the cell at the slider's own size (a cell narrower than the slider
    lets it overhang both sides). Message thread. */
class WrappedCellTextSlider : public juce::Component
{
public:
    WrappedCellTextSlider (juce::Slider::Listener* listener, double step);

    void setRange (double minimum, double maximum, double step);
    RowTextSlider& getSlider() noexcept { return slider; }

    void resized() override;

private:
    RowTextSlider slider;
};
