#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A 0..5 star rating (the preset browser's table): dragging sideways changes it (the width
    of the five stars moves it by 5), right- or Alt-click clears it. Those two tell the
    change listeners; `setRating` does not. Screen readers read it as "Rating", value
    "<n> Stars". Message thread. */
class VTStarsV4 : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    explicit VTStarsV4 (juce::ChangeListener* listener);

    /** Clamped to 0..5; repaints when it changes; sends nothing. */
    void setRating (int rating);
    int getRating() const noexcept { return rating; }
    juce::String getRatingText() const { return juce::String (rating) + " Stars"; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Image image;
    int rating = 0;
    int ratingAtPress = 0;
    bool dragging = false;
};
