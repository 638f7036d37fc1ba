#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesselon
{

/** The skin of a host widget: an embedded PNG drawn at half size (a two-state image stacks
    the normal or off frame above the pressed or on frame), a caption font, colour and
    offset that owners may change after construction. Images come from the shared cache,
    so every control showing the same bytes shares one decoded image; bytes that do not
    decode give a null image, and the control then draws only its caption.

    Message thread only.
*/
class VTImageControl
{
public:
    VTImageControl (const void* imageData, int imageSize);
    virtual ~VTImageControl() = default;

    juce::Image image;
    juce::Font font;
    juce::Colour textColour { 0xffdedede };
    int textX = 0, textY = 0;
    /** Room kept free of the caption at the right end (a glyph of the image sits there); a
        caption longer than the rest ends in an ellipsis. */
    int textRight = 0;

    /** Draws the upper (frame 0) or lower (frame 1) half of a two-frame image into `area`. */
    static void drawHalf (juce::Graphics& g, const juce::Image& image, bool lower, juce::Rectangle<int> area);
};

} // namespace tesselon
