// The light dialog style: text-button pills and the title badge.
//
// Recipe "dialogPill": one pill per frame, states=normal,hover,pressed (one per frame).
// Recipe "infoBadge": the round accent badge of a message box title, with the "i" mark.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

void drawDialogPill (ArtFrame& a)
{
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", "normal,hover,pressed"), ",", "");
    const auto state = states[juce::jmin (a.frame, states.size() - 1)];
    dialogPill (a.g, a.bounds(), state == "pressed" ? 2 : state == "hover" ? 1 : 0);
}

void drawInfoBadge (ArtFrame& a)
{
    const auto disc = accentBadge (a.g, a.bounds());

    const auto c = disc.getCentre();
    a.g.setColour (juce::Colours::white);
    a.g.fillEllipse (c.x - 1.5f, disc.getY() + disc.getHeight() * 0.22f, 3.0f, 3.0f);
    juce::Path stem;
    stem.startNewSubPath (c.x, c.y - 1.5f);
    stem.lineTo (c.x, disc.getBottom() - disc.getHeight() * 0.24f);
    strokeIcon (a.g, stem, juce::Colours::white, 2.5f);
}

const ArtRecipeRegistration pill ("dialogPill", drawDialogPill);
const ArtRecipeRegistration badge ("infoBadge", drawInfoBadge);

} // namespace
} // namespace vgk::art
