/*
 * Sets up a text slider for one table cell and gives screen readers a numeric interface to it. The
 * accessibility handler keeps a reference to its slider and reads name, value and range at each
 * query, so later changes need no update. The wrapper cell owns such a slider and only moves it,
 * never sizing it.
 */
#include "widgets/RowTextSlider.h"

#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

RowTextSlider::RowTextSlider (juce::Slider::Listener* listener, double step)
    : VTTextSlider (listener, step, nullptr, 0, nullptr, -1, juce::String(), false)
{
    backgroundEnabled = false;
    midiLearnOnClick = false;
    auto& look = VTLookAndFeelWhite::getInstance();
    setLookAndFeel (&look);
    getTypingLabel().setLookAndFeel (&look);
    setFont (SharedFonts::dinMedium16().createFont());
    setSize (45, 26);
}

// A range of 0 to 50 with interval 0 steps by 0.5; with interval 2 it steps by 2.
double RowTextSlider::accessibleStep() const
{
    const auto interval = getInterval();
    return interval > 0.0 ? interval : (getMaximum() - getMinimum()) / 100.0;
}

std::unique_ptr<juce::AccessibilityHandler> RowTextSlider::createAccessibilityHandler()
{
    class Value : public juce::AccessibilityRangedNumericValueInterface
    {
    public:
        explicit Value (RowTextSlider& s) : slider (s) {}
        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return slider.getValue(); }
        // Synchronous, so the slider's listener has handled the new value before the screen
        // reader's call returns.
        void setValue (double v) override { slider.setValue (v, juce::sendNotificationSync); }
        AccessibleValueRange getRange() const override
        {
            return { { slider.getMinimum(), slider.getMaximum() }, slider.accessibleStep() };
        }

    private:
        RowTextSlider& slider;
    };

    class Handler : public juce::AccessibilityHandler
    {
    public:
        explicit Handler (RowTextSlider& s)
            : juce::AccessibilityHandler (s, juce::AccessibilityRole::slider, {},
                                          { std::make_unique<Value> (s) }),
              slider (s)
        {
        }
        juce::String getTitle() const override { return slider.getNameText(); }

    private:
        RowTextSlider& slider;
    };

    return std::make_unique<Handler> (*this);
}

//==============================================================================
WrappedCellTextSlider::WrappedCellTextSlider (juce::Slider::Listener* listener, double step) : slider (listener, step)
{
    addAndMakeVisible (slider);
}

void WrappedCellTextSlider::setRange (double minimum, double maximum, double step)
{
    slider.setRange (minimum, maximum, step);
}

void WrappedCellTextSlider::resized()
{
    // A cell 61 wide puts the slider at x = 8; one 30 wide gives -7, so it overhangs.
    const int x = (getWidth() - slider.getWidth()) / 2;
    slider.setTopLeftPosition (x, 0);
}
