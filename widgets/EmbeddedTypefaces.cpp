#include "widgets/EmbeddedTypefaces.h"

#include "resources/VGKResources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{

struct FaceEntry
{
    const char* family;
    const char* style;
    const char* data;
    const int* size;
};

const FaceEntry faces[EmbeddedFace::count] = {
    { "DINPro", "Regular", vgk::res::DINPro_Regular_otf, &vgk::res::DINPro_Regular_otfSize },
    { "DINPro", "Medium", vgk::res::DINPro_Medium_otf, &vgk::res::DINPro_Medium_otfSize },
    { "DINPro", "Bold", vgk::res::DINPro_Bold_otf, &vgk::res::DINPro_Bold_otfSize },
    { "Helvetica", "Regular", vgk::res::Helvetica_Regular_ttf, &vgk::res::Helvetica_Regular_ttfSize },
    { "Helvetica", "Bold", vgk::res::Helvetica_Bold_ttf, &vgk::res::Helvetica_Bold_ttfSize },
    { "HelveticaNeue LT 67 MdCn", "Regular", vgk::res::HelveticaNeue_LT_67_MdCn_ttf, &vgk::res::HelveticaNeue_LT_67_MdCn_ttfSize },
    { "FZHei-B01S", "Regular", vgk::res::fzhtjw_ttf, &vgk::res::fzhtjw_ttfSize },
    { "FZDaHei-B02S", "Regular", vgk::res::fzdhtjw_ttf, &vgk::res::fzdhtjw_ttfSize },
    { "VeltraneSoundTab", "Regular", vgk::res::VeltraneSoundTab_ttf, &vgk::res::VeltraneSoundTab_ttfSize },
};

/** What stands in for a face whose bytes do not load: no glyphs and no fallback, so nothing
    is drawn. */
class EmptyTypeface final : public juce::Typeface
{
public:
    EmptyTypeface() : juce::Typeface ({}, {}) {}

    float getAscent() const override { return 0.8f; }
    float getDescent() const override { return 0.2f; }
    float getHeightToPointsFactor() const override { return 1.0f; }
    float getStringWidth (const juce::String&) override { return 0.0f; }
    void getGlyphPositions (const juce::String&, juce::Array<int>&, juce::Array<float>& xOffsets) override { xOffsets.add (0.0f); }
    bool getOutlineForGlyph (int, juce::Path&) override { return false; }
};

/** The framework reads font bytes with FreeType and dereferences the face's first character
    map without checking that the face loaded: corrupt bytes, or a face without any character
    map, would crash it. Check both first. */
bool isLoadableFace (const void* data, int size)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    bool loadable = false;
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        loadable = face->num_charmaps > 0 && face->family_name != nullptr;
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return loadable;
}

} // namespace

const char* embeddedFaceFamily (int index)
{
    return index >= 0 && index < EmbeddedFace::count ? faces[index].family : "";
}

const char* embeddedFaceStyle (int index)
{
    return index >= 0 && index < EmbeddedFace::count ? faces[index].style : "";
}

juce::Font loadTypefaceFromData (const void* data, int size)
{
    juce::Typeface::Ptr typeface;
    if (data != nullptr && size > 0 && isLoadableFace (data, size))
        typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    if (typeface == nullptr || typeface->getName().isEmpty())
        typeface = new EmptyTypeface();
    return juce::Font (typeface);
}

namespace
{
/** The faces, from their first use until the framework's GUI shuts down (when the program
    ends its GUI, or a host unloads the module after its last instance): their glyphs must go
    before the framework's own count of glyphs does, which a function-local static outlives
    (a debug build then reports every glyph drawn as leaked, and stops there). Built again if
    anything asks after that. */
class EmbeddedFaceList final : private juce::DeletedAtShutdown
{
public:
    EmbeddedFaceList()
    {
        for (const auto& face : faces)
            list.push_back (loadTypefaceFromData (face.data, *face.size));
    }

    ~EmbeddedFaceList() override { clearSingletonInstance(); }

    std::vector<juce::Font> list;

    JUCE_DECLARE_SINGLETON (EmbeddedFaceList, false)
};
} // namespace

JUCE_IMPLEMENT_SINGLETON (EmbeddedFaceList)

const std::vector<juce::Font>& createEmbeddedTypefaces()
{
    return EmbeddedFaceList::getInstance()->list;
}
