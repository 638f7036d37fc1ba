#pragma once

#include "widgets/CaptionSheets.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** How a caption's words are set into their place: shared by the art tool, which sets them
    into the title images, and by the pages, which draw them in a language with no title
    image, so both read alike. Header only: the art tool links the framework alone. */
namespace vgk::captions
{

/** The size a caption of nominal `size` is set at: Chinese at `chineseSize` at least. */
inline float sizeFor (float size, bool chinese) noexcept
{
    return chinese ? juce::jmax (size, chineseSize) : size;
}

/** The one or two lines of `words` in a place `width` wide. Latin words take one line.
    Chinese words take two when the spot allows them and one line would not keep 3 units
    clear of each neighbour; they break at a space, else between the middle characters. */
inline juce::StringArray captionLines (const juce::String& words, const juce::Font& font, float width, int lines, bool chinese)
{
    if (! chinese || lines < 2 || font.getStringWidthFloat (words) <= width - 6.0f)
        return { words };
    const int space = words.indexOfChar (' ');
    const int cut = space > 0 ? space : (words.length() + 1) / 2;
    return { words.substring (0, cut).trim(), words.substring (cut).trim() };
}

/** A line of a caption and the place it is drawn into (Graphics::drawText, no ellipsis). */
struct CaptionLine
{
    juce::String words;
    juce::Rectangle<float> area;
};

/** Where the lines of a caption go: one line in `area`, or two with the lower in `area` and
    the upper a line pitch above it (the second line grows away from the control, which lies
    below the caption). */
inline std::vector<CaptionLine> placeCaptionLines (const juce::StringArray& lines, const juce::Font& font, juce::Rectangle<float> area)
{
    std::vector<CaptionLine> placed;
    const auto pitch = font.getHeight() * linePitch;
    for (int i = 0; i < lines.size(); ++i)
        placed.push_back ({ lines[i], area.translated (0.0f, -pitch * (float) (lines.size() - 1 - i)) });
    return placed;
}

} // namespace vgk::captions
