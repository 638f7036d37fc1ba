/*
 * Edits a caller's list of numbers through handles on a line. Hovering does the picking: mouseMove
 * stores the selected index and where in the handle the pointer is, and mouseDrag relies on both.
 * handleX turns values into positions for hit testing and painting, so a changed list shows up at
 * the next repaint.
 */
#include "widgets/VTMultipleSlidersV1.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

VTMultipleSlidersV1::VTMultipleSlidersV1 (std::vector<int>* valuesToEdit) : values (valuesToEdit)
{
    using namespace vgk::res;
    handleImages.add (loadEmbeddedImage (WhitePoint01_png, WhitePoint01_pngSize));
    handleImages.add (loadEmbeddedImage (WhitePoint02_png, WhitePoint02_pngSize));
    handleImages.add (loadEmbeddedImage (WhitePoint03_png, WhitePoint03_pngSize));
    handleImages.add (loadEmbeddedImage (WhitePoint04_png, WhitePoint04_pngSize));
}

int VTMultipleSlidersV1::handleX (int i) const
{
    const int span = getWidth() - handleWidth;
    // Larger values lie further left: at width 142 the span is 127, so value 95 puts the handle at
    // x 32. The list must exist and contain i.
    return (int) (span - (double) (*values)[(size_t) i] / 127.0 * span);
}

std::vector<int> VTMultipleSlidersV1::defaultValues (int count)
{
    // The general formula would give 102, 77, 52, 27 for four values. For three the step is 128 /
    // 4 = 32, giving 95, 63, 31.
    if (count == 4)
        return { 95, 63, 47, 31 };
    std::vector<int> result;
    for (int i = 0; i < count; ++i)
        result.push_back (127 - (i + 1) * (128 / (count + 1)));
    return result;
}

void VTMultipleSlidersV1::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    const int x = e.x;
    for (int i = 0; values != nullptr && i < (int) values->size(); ++i)
    {
        const int left = handleX (i);
        // Where handles overlap, the lowest index wins.
        if (left <= x && x <= left + handleWidth)
        {
            selected = i;
            setMouseCursor (juce::MouseCursor::PointingHandCursor);
            grabX = x;
            grabOffset = x - left;
            repaint();
            return;
        }
    }
    if (selected >= 0)
        repaint();
    selected = -1;
}

void VTMultipleSlidersV1::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isCtrlDown() || values == nullptr || values->empty())
        return;
    const auto reset = defaultValues ((int) values->size());
    std::copy (reset.begin(), reset.end(), values->begin());
    repaint();
}

void VTMultipleSlidersV1::mouseDrag (const juce::MouseEvent& e)
{
    const int w = getWidth(), span = w - handleWidth;
    if (values == nullptr || selected < 0 || selected >= (int) values->size() || span <= 0)
        return;
    const int x = e.x;
    if (x < 0 || x > w || x == grabX)
        return;

    auto& v = *values;
    // Subtracting grabOffset recovers the handle's left edge, so it does not jump to the pointer.
    // Left edge 0 gives 127 and left edge span gives 1.
    const int b = 127 + ((grabOffset - x) * 126) / span;
    const int i = selected, n = (int) v.size();
    bool accepted = false;
    if (i == 0)
        accepted = b >= 1 && b <= 125 && (n < 2 || b > v[1]);
    else if (i == n - 1)
        accepted = b >= 1 && b < v[(size_t) i - 1];
    else
        accepted = b < v[(size_t) i - 1] && b > v[(size_t) i + 1];

    if (accepted)
    {
        v[(size_t) i] = b;
        repaint();
    }
}

void VTMultipleSlidersV1::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff808080).withAlpha ((juce::uint8) 0xbf));
    g.drawRect (0.0f, 7.0f, (float) (getWidth() - 3), 1.0f, 1.0f);
    g.setOpacity (1.0f);
    if (values == nullptr)
        return;

    g.setFont (SharedFonts::dinRegular16().createFont());
    for (int i = 0; i < (int) values->size(); ++i)
    {
        const int x = handleX (i);
        // The highlighted picture lies 30 pixels down the same image. Handles past the fourth have
        // no picture and show only their number.
        if (i < handleImages.size() && handleImages[i].isValid())
            g.drawImage (handleImages[i], x, 0, handleWidth, handleWidth, 0, i == selected ? 30 : 0, 30, 30);
        g.setColour (juce::Colours::black);
        g.drawText (juce::String ((*values)[(size_t) i]), x - 2, 15, 19, 9, juce::Justification::centred, false);
    }
}
