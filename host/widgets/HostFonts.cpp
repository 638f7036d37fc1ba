/*
 * Keeps the process-wide default font setting and turns it, or a face index, into a juce::Font.
 * setHostFont settles once whether the pair is embedded, installed or replaced, and stores the
 * result; getHostFont then only follows the stored index, to an embedded face or to a system font.
 */
#include "host/widgets/HostFonts.h"

#include "platform/SystemFontNames.h"
#include "widgets/EmbeddedTypefaces.h"

namespace tesselon
{
namespace
{

struct FaceName
{
    const char* family;
    const char* style;   // null: any style
};

// The host names its two Chinese faces by their traditional-script family names; the
// embedded files serve them.
const FaceName hostFaceNames[] = {
    { "DINPro", "Regular" },
    { "DINPro", "Medium" },
    { "DINPro", "Bold" },
    { "Helvetica", "Regular" },
    { "Helvetica", "Bold" },
    { "HelveticaNeue LT 67 MdCn", "Regular" },
    { "FZHei-B01T", "Regular" },
    { "FZDaHei-B02T", "Regular" },
    { "VeltraneSoundTab", nullptr },
};

// A row's position in the table is the face's index, so rows must stay in the order of the
// embedded faces.
constexpr int faceCount = (int) (sizeof (hostFaceNames) / sizeof (hostFaceNames[0]));

HostFontSpec& spec()
{
    // Index 3 must stay the row of "Helvetica" Regular in the table above.
    static HostFontSpec current { "Helvetica", "Regular", 12.0f, 3 };
    return current;
}

bool isInstalled (const juce::String& family, const juce::String& style)
{
    if (! juce::Font::findAllTypefaceNames().contains (family))
        return false;
    return juce::Font::findAllTypefaceStyles (family).contains (style);
}

} // namespace

const std::vector<juce::Font>& getHostTypefaces()
{
    // Compares the counts only; a swapped order would pass.
    static_assert (faceCount == EmbeddedFace::count, "one embedded file per host face");
    return createEmbeddedTypefaces();
}

int hostTypefaceIndex (const juce::String& family, const juce::String& style)
{
    // The match is case-sensitive, and the null style is tested first so that it is never compared
    // as text.
    for (int i = 0; i < faceCount; ++i)
        if (family == hostFaceNames[i].family && (hostFaceNames[i].style == nullptr || style == hostFaceNames[i].style))
            return i;
    return -1;
}

void setHostFont (const juce::String& family, const juce::String& style, float height)
{
    auto& s = spec();
    s.family = family;
    s.style = style;
    s.height = height;
    s.embeddedIndex = hostTypefaceIndex (family, style);
    // The fallback replaces the requested height too: an unknown pair asked for at 20 ends up at
    // 13.
    if (s.embeddedIndex < 0 && ! isInstalled (family, style))
        s = { "SimSun", "Regular", 13.0f, -1 };
}

const HostFontSpec& getHostFontSpec()
{
    return spec();
}

juce::Font getHostFont()
{
    const auto& s = spec();
    if (s.embeddedIndex >= 0)
        return getHostTypeface (s.embeddedIndex, s.height);
    return juce::Font (vgk::platform::systemFontFamilyFor (s.family), s.style, s.height);
}

juce::Font getHostFont (float height)
{
    return getHostFont().withHeight (height);
}

juce::Font getHostTypeface (int index, float height)
{
    const auto& faces = getHostTypefaces();
    // getHostFont comes back here for an embedded setting, so the setting's own index must lie
    // within the faces.
    if (index < 0 || index >= (int) faces.size())
        return getHostFont (height);
    return faces[(size_t) index].withHeight (height);
}

} // namespace tesselon
