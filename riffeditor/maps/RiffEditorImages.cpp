#include "riffeditor/maps/RiffEditorImages.h"

#include "widgets/ImageLoading.h"

namespace
{
const juce::Image& inGroup (const RiffEditorImages& set, int first, int count, int index) noexcept
{
    return index >= 0 && index < count ? set.getSlot (first + index) : set.getSlot (-1);
}

RiffEditorImages buildImages()
{
    RiffEditorImages set;
    return set;
}
} // namespace

const juce::Image& RiffEditorImages::getSlot (int slot) const noexcept
{
    static const juce::Image none;
    return slot >= 0 && slot < numSlots ? slots[(size_t) slot] : none;
}

const juce::Image& RiffEditorImages::getArticulationImage (int a) const noexcept { return inGroup (*this, 0, numArticulations, a); }
const juce::Image& RiffEditorImages::getLegatoImage (int type) const noexcept { return inGroup (*this, 6, numLegatoTypes, type); }
const juce::Image& RiffEditorImages::getReleaseTypeImage (int type) const noexcept { return inGroup (*this, 7, numReleaseTypes, type); }
const juce::Image& RiffEditorImages::getToolImage (int tool) const noexcept { return inGroup (*this, 10, numTools, tool); }
const juce::Image& RiffEditorImages::getMenuIcon (int id) const noexcept { return inGroup (*this, 21, numMenuIcons, id); }

const juce::Image& RiffEditorImages::getAuxLaneImage (int laneType) const noexcept
{
    return inGroup (*this, 42, 3, 2 - laneType);
}

const RiffEditorImages& getRiffEditorImages()
{
    static const RiffEditorImages set = buildImages();
    return set;
}

void drawRiffIcon (juce::Graphics& g, const juce::Image& icon, int x, int y)
{
    if (icon.isValid())
        g.drawImage (icon, x, y, 10, 10, 0, 0, icon.getWidth(), icon.getHeight());
}
