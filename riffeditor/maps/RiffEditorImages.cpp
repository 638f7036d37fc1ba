/*
 * Decodes the embedded art into one flat array of slots and hands out references into it. The
 * first call of getRiffEditorImages builds the set, and later calls return the same one. The group
 * accessors turn a number into a slot through inGroup, which sends anything out of range to a
 * shared null image that drawRiffIcon skips.
 */
#include "riffeditor/maps/RiffEditorImages.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace
{
// The check against the group's own count stops an index from running into the next group. Menu id
// 20 would otherwise give slot 41, the slide-up mark; it asks for slot -1 instead, which getSlot
// answers with the null image.
const juce::Image& inGroup (const RiffEditorImages& set, int first, int count, int index) noexcept
{
    return index >= 0 && index < count ? set.getSlot (first + index) : set.getSlot (-1);
}

// Expands a resource name into two initialisers, the data pointer and the byte size, which fill
// the last two fields of a Slot.
#define VGK_RIFF_IMAGE(name) vgk::res::name##_png, vgk::res::name##_pngSize

RiffEditorImages buildImages()
{
    struct Slot { int index; const char* data; int size; };
    // Slot 7 is the legato transition of type 1 (slot 6 + type); release type 0 has no mark.
    const Slot table[] = {
        { 0, VGK_RIFF_IMAGE (ArticulationSus) }, { 1, VGK_RIFF_IMAGE (ArticulationPop) },
        { 2, VGK_RIFF_IMAGE (ArticulationNH) }, { 3, VGK_RIFF_IMAGE (ArticulationPM) },
        { 4, VGK_RIFF_IMAGE (ArticulationSliIB) }, { 5, VGK_RIFF_IMAGE (ArticulationSG) },
        { 6, VGK_RIFF_IMAGE (ArticulationSliIA) }, { 7, VGK_RIFF_IMAGE (ArticulationLegatoB) },
        { 8, VGK_RIFF_IMAGE (ArticulationSliU) }, { 9, VGK_RIFF_IMAGE (ArticulationHO) },
        // Edit tools by tool number; Mute, ResizeLeftRight and ResizeUpDown have no image.
        { 10, VGK_RIFF_IMAGE (RiffButtonSelect) }, { 11, VGK_RIFF_IMAGE (RiffButtonMove) },
        { 13, VGK_RIFF_IMAGE (RiffButtonDraw) }, { 14, VGK_RIFF_IMAGE (WhiteIconDelete) },
        { 15, VGK_RIFF_IMAGE (WhiteIconDuplicate) }, { 17, VGK_RIFF_IMAGE (RiffButtonSplit) },
        { 18, VGK_RIFF_IMAGE (RiffButtonGlue) }, { 19, VGK_RIFF_IMAGE (RiffButtonStrum) },
        { 22, VGK_RIFF_IMAGE (MenuIconUndo) }, { 23, VGK_RIFF_IMAGE (MenuIconRedo) },
        { 24, VGK_RIFF_IMAGE (MenuIconCut) }, { 25, VGK_RIFF_IMAGE (MenuIconCopy) },
        { 26, VGK_RIFF_IMAGE (MenuIconDuplicate) }, { 27, VGK_RIFF_IMAGE (MenuIconPaste) },
        { 28, VGK_RIFF_IMAGE (MenuIconDelete) }, { 29, VGK_RIFF_IMAGE (MenuIconRemove) },
        { 30, VGK_RIFF_IMAGE (MenuIconNew) }, { 31, VGK_RIFF_IMAGE (MenuIconSelectAll1) },
        { 32, VGK_RIFF_IMAGE (MenuIconDeoverlap) }, { 33, VGK_RIFF_IMAGE (MenuIconRounding) },
        { 34, VGK_RIFF_IMAGE (MenuIconRounding) }, { 35, VGK_RIFF_IMAGE (MenuIconRounding) },
        { 36, VGK_RIFF_IMAGE (MenuIconRounding) }, { 37, VGK_RIFF_IMAGE (MenuIconUnGroup) },
        { 38, VGK_RIFF_IMAGE (MenuIconRefresh) }, { 39, VGK_RIFF_IMAGE (MenuIconLegato) },
        { 40, VGK_RIFF_IMAGE (MenuIconRestrict) }, { 41, VGK_RIFF_IMAGE (ArticulationSliU) },
        { 42, VGK_RIFF_IMAGE (AuxAux) }, { 43, VGK_RIFF_IMAGE (AuxFX) }, { 44, VGK_RIFF_IMAGE (AuxLegato) },
    };
    RiffEditorImages set;
    // Slots missing from the table (12, 16, 20 and 21) keep their default null image. The table
    // index is used unchecked, so each entry must stay within 0 to 44.
    for (const auto& slot : table)
    {
        auto image = loadEmbeddedImage (slot.data, slot.size);
        // A menu icon is the top-left 52 x 52 pixels of its image (the first frame of a strip).
        if (slot.index >= 21 && slot.index <= 40 && image.isValid())
            image = image.getClippedImage ({ 0, 0, juce::jmin (52, image.getWidth()), juce::jmin (52, image.getHeight()) });
        set.slots[(size_t) slot.index] = image;
    }
    return set;
}

#undef VGK_RIFF_IMAGE
} // namespace

const juce::Image& RiffEditorImages::getSlot (int slot) const noexcept
{
    // A static null image lets the function return a reference that stays valid after the call.
    static const juce::Image none;
    return slot >= 0 && slot < numSlots ? slots[(size_t) slot] : none;
}

const juce::Image& RiffEditorImages::getArticulationImage (int a) const noexcept { return inGroup (*this, 0, numArticulations, a); }
const juce::Image& RiffEditorImages::getLegatoImage (int type) const noexcept { return inGroup (*this, 6, numLegatoTypes, type); }
// Release types share slots with the legato transitions: release type 1 and legato type 2 both
// give slot 8. Replacing that art changes both.
const juce::Image& RiffEditorImages::getReleaseTypeImage (int type) const noexcept { return inGroup (*this, 7, numReleaseTypes, type); }
const juce::Image& RiffEditorImages::getToolImage (int tool) const noexcept { return inGroup (*this, 10, numTools, tool); }
const juce::Image& RiffEditorImages::getMenuIcon (int id) const noexcept { return inGroup (*this, 21, numMenuIcons, id); }

const juce::Image& RiffEditorImages::getAuxLaneImage (int laneType) const noexcept
{
    // Lane types run opposite to the slots: type 2 gives slot 42 and type 0 slot 44. Type 3
    // becomes index -1 and so the null image.
    return inGroup (*this, 42, 3, 2 - laneType);
}

const RiffEditorImages& getRiffEditorImages()
{
    static const RiffEditorImages set = buildImages();
    return set;
}

void drawRiffIcon (juce::Graphics& g, const juce::Image& icon, int x, int y)
{
    // The whole source image is scaled into the square, whatever its size.
    if (icon.isValid())
        g.drawImage (icon, x, y, 10, 10, 0, 0, icon.getWidth(), icon.getHeight());
}
