// The riff editor's tool cursors as a gallery: each tool's cursor on the dark ground of the
// note maps and on a light ground, at its on-screen size and magnified, with its hotspot
// marked, so the drawings and their tips can be judged by eye at 1x and 2x.

#include "riffeditor/maps/selection/EditToolCursorsUI.h"
#include "tools/snapshot/GalleryKit.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "widgets/UiFonts.h"

namespace vgk::snapshot
{
namespace
{
struct ToolEntry
{
    EditToolState state;
    const char* name;
};

const ToolEntry tools[] = { { EditToolState::Move, "Move" },   { EditToolState::Mute, "Mute" },
                            { EditToolState::Draw, "Draw" },   { EditToolState::Erase, "Erase" },
                            { EditToolState::Duplicate, "Duplicate" }, { EditToolState::Split, "Split" },
                            { EditToolState::Glue, "Glue" },   { EditToolState::Strum, "Strum" } };

/** One tool: the cursor at on-screen size on both grounds, then four times larger on the
    map's ground with the hotspot as a red cross. */
class CursorTile : public juce::Component
{
public:
    explicit CursorTile (const ToolEntry& entry) : tool (entry) {}

    void paint (juce::Graphics& g) override
    {
        const auto& set = getEditToolCursorSet();
        const auto index = (size_t) tool.state;
        const auto& image = set.images[index];
        const auto hotspot = set.hotspots[index].toFloat();

        // The images hold twice the on-screen pixels: 26 x 26 points on screen.
        const float size = (float) image.getWidth() / 2.0f;
        const juce::Rectangle<float> mapGround (0.0f, 0.0f, 52.0f, 52.0f);
        const auto lightGround = mapGround.translated (60.0f, 0.0f);
        const juce::Rectangle<float> zoomGround (0.0f, 60.0f, 112.0f, 112.0f);

        g.setColour (juce::Colour (0xff1e2024));
        g.fillRect (mapGround);
        g.fillRect (zoomGround);
        g.setColour (juce::Colour (0xffe9eaec));
        g.fillRect (lightGround);

        const auto drawAt = [&] (juce::Rectangle<float> ground, float scale)
        {
            const juce::Rectangle<float> area (ground.getCentreX() - size * scale / 2.0f,
                                               ground.getCentreY() - size * scale / 2.0f, size * scale, size * scale);
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
            return area;
        };
        drawAt (mapGround, 1.0f);
        drawAt (lightGround, 1.0f);
        const auto zoomed = drawAt (zoomGround, 4.0f);

        const auto tip = zoomed.getTopLeft() + hotspot * 4.0f;
        g.setColour (juce::Colour (0xffe5484d));
        g.drawLine (tip.x - 6.0f, tip.y, tip.x + 6.0f, tip.y, 1.0f);
        g.drawLine (tip.x, tip.y - 6.0f, tip.x, tip.y + 6.0f, 1.0f);

        g.setColour (juce::Colour (0xff55585d));
        g.setFont (getTextFont().withHeight (12.0f));
        g.drawText (tool.name, juce::Rectangle<float> (0.0f, 176.0f, 112.0f, 16.0f), juce::Justification::centredLeft);
        g.setFont (getTextFont().withHeight (10.0f));
        g.drawText ("hotspot " + juce::String ((int) hotspot.x) + ", " + juce::String ((int) hotspot.y),
                    juce::Rectangle<float> (0.0f, 192.0f, 112.0f, 14.0f), juce::Justification::centredLeft);
    }

private:
    const ToolEntry tool;
};

std::unique_ptr<juce::Component> cursorsGallery (SnapshotContext&)
{
    auto page = std::make_unique<GalleryPage> (GalleryPage::Ground::light);
    page->setSize (1040, 260);
    page->addCaption ({ 20, 12, 1000, 16 },
                      "riff editor tool cursors: on the note map, on a light ground, and x4 with the hotspot");
    int x = 20;
    for (const auto& tool : tools)
    {
        page->place (std::make_unique<CursorTile> (tool), { x, 40, 112, 210 });
        x += 126;
    }
    return page;
}

const SubjectRegistration cursors ("gallery/cursors", 1040, 260, cursorsGallery,
                                   "the eight edit-tool cursors of the riff editor with their hotspots");
} // namespace
} // namespace vgk::snapshot
