#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Where the pages paint their own captions: each caption painter reports the words, the face
    and the box it draws into, so a check can measure every caption of every page in every
    language (the tests install a probe; without one a report costs a pointer test).
    Message thread (paint) only. */
namespace vgk::textfit
{

struct PaintedText
{
    const juce::Component* owner = nullptr;   ///< the component painting it (its coordinates)
    juce::String text;
    juce::Font font;
    juce::Rectangle<int> area;
    juce::Justification justification { juce::Justification::centredLeft };
    bool overChildren = false;                ///< drawn over the owner's children (paintOverChildren)
};

using Probe = std::function<void (const PaintedText&)>;

/** Installs the probe (nullptr removes it); returns the previous one. */
Probe* setProbe (Probe* probe) noexcept;

/** Called by a caption painter just before it draws. */
void report (const juce::Component* owner, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
             juce::Justification justification, bool overChildren = false);

} // namespace vgk::textfit
