#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The colours of the six strings, string 0 (the lowest-pitched) first: the keyboard's string
    marks, the piano roll's string paths and notes by string, and the string dots. */
inline const std::array<juce::Colour, 6> riffStringColours { juce::Colour (0xff4256b0), juce::Colour (0xff4c7eb0),
                                                              juce::Colour (0xff6ab04c), juce::Colour (0xffb09c4c),
                                                              juce::Colour (0xffa66a4c), juce::Colour (0xffec4c42) };

/** The fill of a note or strum block by velocity 0..127: red rising with it, blue falling. */
juce::Colour riffVelocityColour (int velocity);
