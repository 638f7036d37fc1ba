/*
 * Draws a star rating from a strip of six stacked frames, one for each rating from 0 to 5, and
 * turns sideways drags into rating changes. A press stores the starting rating, and each drag
 * event works out the new one from that stored value and the total distance, so rounding does not
 * build up along a drag. Screen readers get the same rating through a read-only text value that
 * asks the component on each query.
 */
#include "widgets/VTStarsV4.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

VTStarsV4::VTStarsV4 (juce::ChangeListener* listener)
    : image (loadEmbeddedImage (vgk::res::WhiteIconSStar2_png, vgk::res::WhiteIconSStar2_pngSize))
{
    if (listener != nullptr)
        addChangeListener (listener);
    // The strip is drawn at half size: half its width, and half of one of its six frames in
    // height.
    setSize (image.getWidth() / 2, image.getHeight() / 12);
    setWantsKeyboardFocus (true);
}

void VTStarsV4::setRating (int newRating)
{
    newRating = juce::jlimit (0, 5, newRating);
    if (newRating == rating)
        return;
    rating = newRating;
    repaint();
}

void VTStarsV4::mouseDown (const juce::MouseEvent& e)
{
    ratingAtPress = rating;
    if ((e.mods.isAltDown() || e.mods.isRightButtonDown()) && rating != 0)
    {
        rating = 0;
        sendChangeMessage();
        repaint();
    }
}

void VTStarsV4::mouseDrag (const juce::MouseEvent& e)
{
    dragging = true;
    const int d = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const int drawnWidth = image.getWidth() / 2;
    if (d == 0 || drawnWidth <= 0)
        return;
    // With a drawn width of 100, a drag of 40 pixels gives 2 steps, so a press at rating 2 leads
    // to 4.
    const int steps = juce::roundToInt ((double) d * 5.0 / drawnWidth);
    const int newRating = juce::jlimit (0, 5, ratingAtPress + steps);
    if (newRating == rating)
        return;
    rating = newRating;
    sendChangeMessage();
    repaint();
}

void VTStarsV4::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void VTStarsV4::paint (juce::Graphics& g)
{
    const int w = image.getWidth(), h = image.getHeight();
    // Below six pixel rows a frame would have no height.
    if (h < 6)
        return;
    const int x = juce::jmax (0, (getWidth() - w / 2) / 2), y = juce::jmax (0, (getHeight() - h / 12) / 2);
    // Multiplying before dividing keeps the frame start exact: with h = 100, rating 5 starts at
    // row 83, where 5 * (100 / 6) would give 80.
    g.drawImage (image, x, y, w / 2, h / 12, 0, rating * h / 6, w, h / 6);
}

namespace
{
class StarsValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit StarsValue (const VTStarsV4& s) : stars (s) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return stars.getRatingText(); }
    void setValueAsString (const juce::String&) override {}

private:
    const VTStarsV4& stars;
};

class StarsAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit StarsAccessibilityHandler (VTStarsV4& s)
        : juce::AccessibilityHandler (s, juce::AccessibilityRole::label, {}, Interfaces { std::make_unique<StarsValue> (s) })
    {
    }
    juce::String getTitle() const override { return "Rating"; }
    juce::String getHelp() const override { return {}; }
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> VTStarsV4::createAccessibilityHandler()
{
    return std::make_unique<StarsAccessibilityHandler> (*this);
}
