/*
 * Holds one borrowed probe pointer, which must outlive its installation, and passes painted
 * captions to it.
 */
#include "widgets/TextFitProbe.h"

namespace vgk::textfit
{
namespace
{
Probe* installed = nullptr;
}

Probe* setProbe (Probe* probe) noexcept
{
    std::swap (installed, probe);
    return probe;
}

void report (const juce::Component* owner, const juce::String& text, const juce::Font& font, juce::Rectangle<int> area,
             juce::Justification justification, bool overChildren)
{
    // An installed but empty std::function is skipped too, since calling it would throw.
    if (installed != nullptr && *installed)
        (*installed) ({ owner, text, font, area, justification, overChildren });
}

} // namespace vgk::textfit
