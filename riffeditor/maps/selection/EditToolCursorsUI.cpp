#include "riffeditor/maps/selection/EditToolCursorsUI.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

#include <cmath>

namespace
{
struct CursorImage
{
    EditToolState state;
    const char* data;
    int size;
    juce::Point<int> hotspot;
};

EditToolCursorSet buildCursorSet()
{
    // Each image is drawn with its tip exactly at the hotspot (tools/artwork's cursor recipe).
    const CursorImage table[] = {
        { EditToolState::Move, vgk::res::CursorMove_png, vgk::res::CursorMove_pngSize, { 13, 13 } },
        { EditToolState::Mute, vgk::res::CursorMute_png, vgk::res::CursorMute_pngSize, { 13, 13 } },
        { EditToolState::Draw, vgk::res::CursorDraw_png, vgk::res::CursorDraw_pngSize, { 7, 20 } },
        { EditToolState::Erase, vgk::res::CursorErase_png, vgk::res::CursorErase_pngSize, { 9, 17 } },
        { EditToolState::Duplicate, vgk::res::CursorDuplicate_png, vgk::res::CursorDuplicate_pngSize, { 7, 6 } },
        { EditToolState::Split, vgk::res::CursorSplit_png, vgk::res::CursorSplit_pngSize, { 5, 6 } },
        { EditToolState::Glue, vgk::res::CursorGlue_png, vgk::res::CursorGlue_pngSize, { 7, 16 } },
        { EditToolState::Strum, vgk::res::CursorStrum_png, vgk::res::CursorStrum_pngSize, { 13, 23 } },
    };
    EditToolCursorSet set;
    for (const auto& c : table)
    {
        const auto slot = static_cast<size_t> (c.state);
        set.images[slot] = loadEmbeddedImage (c.data, c.size);
        set.hotspots[slot] = c.hotspot;
    }
    return set;
}
float clampedDisplayScale (float displayScale)
{
    return std::isfinite (displayScale) ? juce::jlimit (0.25f, 8.0f, displayScale) : 1.0f;
}
} // namespace

const EditToolCursorSet& getEditToolCursorSet()
{
    static const EditToolCursorSet set = buildCursorSet();
    return set;
}

juce::MouseCursor getEditToolCursor (const EditToolCursorSet& set, EditToolState state, float displayScale)
{
    switch (state)
    {
        case EditToolState::Normal: return juce::MouseCursor::NormalCursor;
        case EditToolState::ResizeLeftRight: return juce::MouseCursor::LeftRightResizeCursor;
        case EditToolState::ResizeUpDown: return juce::MouseCursor::UpDownResizeCursor;
        default: break;
    }
    const int slot = static_cast<int> (state);
    if (slot < 0 || slot >= numEditToolStates || ! set.images[(size_t) slot].isValid())
        return {};
    // The art is drawn at twice its on-screen size; on a display of scale s the image covers
    // 2 / s of its pixels per screen pixel, so it shows at the same physical size everywhere.
    const float scale = 2.0f / clampedDisplayScale (displayScale);
    return juce::MouseCursor (juce::ScaledImage (set.images[(size_t) slot], scale),
                              editToolCursorHotspot (set, state, displayScale));
}

juce::Point<int> editToolCursorHotspot (const EditToolCursorSet& set, EditToolState state, float displayScale)
{
    const int slot = static_cast<int> (state);
    if (slot < 0 || slot >= numEditToolStates)
        return {};
    // The framework rescales the image to 26 * s pixels but hands the hotspot to the system
    // unchanged, in the pixels of that rescaled image: given in on-screen units, the tip
    // would sit at a quarter of the image on a display of scale 2.
    return (set.hotspots[(size_t) slot].toFloat() * clampedDisplayScale (displayScale)).roundToInt();
}

ToolModifiers toolModifiersFrom (const juce::ModifierKeys& keys) noexcept
{
    return { keys.isAltDown(), keys.isShiftDown(), keys.isCtrlDown(), keys.isCommandDown() };
}
