// Font descriptions, the embedded faces and the fonts chosen by language.

#include "parameters/LocalAppInfo.h"
#include "widgets/EmbeddedTypefaces.h"
#include "widgets/FontChoice.h"
#include "widgets/UiFonts.h"

#include "tests/support/GuiTestSupport.h"

namespace
{

// Checks how a font request becomes a juce::Font. FontSpec resolves a family and style to an
// embedded face, to an installed family or to a fixed fallback, and its embeddedIndex points into
// the list that createEmbeddedTypefaces returns. The text and title fonts depend on the UI
// language in LocalAppInfo, which is shared state, so the language test holds a LanguageGuard that
// reads the value first and writes it back on leaving, with a negative one restored as 0. Faces
// are also judged by whether they leave ink, through drawsSomething.
struct LanguageGuard
{
    LanguageGuard() : previous (LocalAppInfo::getUiLanguage()) {}
    ~LanguageGuard() { LocalAppInfo::setUiLanguage (previous < 0 ? 0 : previous); }
    int previous;
};

// Draws at a fixed height of 30, whatever height the font came with, so that a face meant for 9 or
// 12 units still marks enough pixels. The image starts fully transparent; a face without usable
// glyphs leaves it in one colour and the result is false.
bool drawsSomething (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    {
        // The inner scope ends the Graphics before the pixels are read, so all drawing has reached
        // the image by then.
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        g.setFont (font.withHeight (30.0f));
        g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    }
    return ! vgk::test::isSingleColour (image);
}

} // namespace

TEST (FontSpec, EmbeddedFacesAreFoundByExactNameAndStyle)
{
    struct Case { const char* family; const char* style; float height; int index; };
    // The index is the face's position in the embedded list. The last two rows share index 8: the
    // tab face is found by its style and also with an empty one.
    const Case cases[] = {
        { "DINPro", "Regular", 12, 0 }, { "DINPro", "Medium", 16, 1 }, { "DINPro", "Bold", 16, 2 },
        { "Helvetica", "Regular", 14, 3 }, { "Helvetica", "Bold", 14, 4 },
        { "HelveticaNeue LT 67 MdCn", "Regular", 18, 5 }, { "FZHei-B01S", "Regular", 14, 6 },
        { "FZDaHei-B02S", "Regular", 16, 7 }, { "VeltraneSoundTab", "Bold", 20, 8 }, { "VeltraneSoundTab", "", 9, 8 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.family) + " " + c.style);
        const FontSpec spec (c.family, c.style, c.height);
        EXPECT_EQ (spec.embeddedIndex, c.index);
        EXPECT_EQ (spec.family, c.family);
        EXPECT_EQ (spec.height, c.height);
        const auto font = spec.createFont();
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        // Comparing typeface pointers proves that the font uses the very face in the list, not
        // another one with the same name.
        EXPECT_EQ (font.getTypefacePtr(), createEmbeddedTypefaces()[(size_t) c.index].getTypefacePtr());
    }
}

TEST (FontSpec, UnknownOrMisspeltFamiliesBecomeSimSun13)
{
    // The first name differs from an embedded family only in its letter case, so matching has to
    // be case sensitive.
    for (const auto* family : { "dinpro", "No Such Family At All" })
    {
        const FontSpec spec (family, "Regular", 12.0f);
        EXPECT_EQ (spec.embeddedIndex, -1);
        EXPECT_EQ (spec.family, "SimSun");
        EXPECT_EQ (spec.style, "Regular");
        // The fallback replaces the whole request, the height too: 12 was asked for and 13 comes
        // back.
        EXPECT_EQ (spec.height, 13.0f);
    }
    // A known family is not enough; a style it lacks also leads to the fallback.
    const FontSpec missingStyle ("Liberation Sans", "Ultra Wide", 15.0f);
    EXPECT_EQ (missingStyle.family, "SimSun");
}

TEST (FontSpec, InstalledSystemFamiliesAreKeptThroughTheirStandIns)
{
    // The spec keeps the name that was asked for, while the font made from it reports the face the
    // system substitutes. This needs a machine where Arial resolves to Liberation Sans.
    const FontSpec arial ("Arial", "Regular", 15.0f);
    EXPECT_EQ (arial.family, "Arial");
    EXPECT_EQ (arial.style, "Regular");
    EXPECT_EQ (arial.height, 15.0f);
    EXPECT_EQ (arial.embeddedIndex, -1);
    EXPECT_EQ (arial.createFont().getTypefaceName(), "Liberation Sans");
}

TEST (EmbeddedTypefaces, CarryTheirNamesAndDraw)
{
    const auto& faces = createEmbeddedTypefaces();
    // Has to stop the test on a mismatch, since the loop below indexes the list up to this count.
    ASSERT_EQ (faces.size(), (size_t) EmbeddedFace::count);
    for (int i = 0; i < EmbeddedFace::count; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (faces[(size_t) i].getTypefacePtr()->getName(), embeddedFaceFamily (i));
        EXPECT_EQ (faces[(size_t) i].getTypefacePtr()->getStyle(), embeddedFaceStyle (i));
        // The tab face is tried with digits and a colon instead of letters.
        EXPECT_TRUE (drawsSomething (faces[(size_t) i], i == EmbeddedFace::tab ? "12:" : "Ag"));
    }
    EXPECT_TRUE (drawsSomething (faces[EmbeddedFace::chineseText], juce::String::fromUTF8 ("\xe4\xb8\xad\xe6\x96\x87")));
    EXPECT_TRUE (drawsSomething (faces[EmbeddedFace::chineseTitle], juce::String::fromUTF8 ("\xe4\xb8\xad\xe6\x96\x87")));
}

TEST (EmbeddedTypefaces, CorruptFaceBytesDrawNothing)
{
    const char garbage[] = "this is not a font file at all, just some bytes";
    // Covers bytes that are no font and no bytes at all; both must still give a font that can be
    // drawn with.
    for (const auto& font : { loadTypefaceFromData (garbage, (int) sizeof (garbage)), loadTypefaceFromData (nullptr, 0) })
        EXPECT_FALSE (drawsSomething (font, "Ag"));
}

TEST (UiFonts, FollowTheLanguage)
{
    LanguageGuard guard;
    struct Case { int language; juce::String text, textStyle; float textHeight; juce::String title; float titleHeight; };
    const Case cases[] = {
        { 0, "Helvetica", "Regular", 14, "HelveticaNeue LT 67 MdCn", 18 },
        { 1, "FZHei-B01S", "Regular", 14, "FZDaHei-B02S", 16 },
        { 2, "Carlito", "Regular", 15, "Carlito", 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.language);
        LocalAppInfo::setUiLanguage (c.language);
        EXPECT_EQ (getTextFont().getTypefaceName(), c.text);
        EXPECT_FLOAT_EQ (getTextFont().getHeight(), c.textHeight);
        EXPECT_EQ (getTitleFont().getTypefaceName(), c.title);
        EXPECT_FLOAT_EQ (getTitleFont().getHeight(), c.titleHeight);
    }
    // Text and title share the family Carlito in this language, so the weight is checked as well.
    // Setting the language again keeps this independent of the table's order.
    LocalAppInfo::setUiLanguage (2);
    EXPECT_TRUE (getTitleFont().isBold());

    LocalAppInfo::setUiLanguage (3);
    // Confirms that 3 is stored as it is; if it were changed to another language, the two checks
    // below would test that one instead.
    ASSERT_EQ (LocalAppInfo::getUiLanguage(), 3);
    EXPECT_EQ (getTextFont(), juce::Font());
    EXPECT_EQ (getTitleFont(), juce::Font());
}

TEST (UiFonts, ChineseCharactersAreTheUnifiedIdeographs)
{
    struct Case { const char* utf8; bool chinese; };
    const Case cases[] = {
        { "", false }, { "Latin letters 123 and spaces", false },
        { "x\xe4\xb8\x80y", true },                   // U+4E00, first of the block
        { "\xe9\xbe\xbf", true },                     // U+9FBF
        { "\xea\x80\x80", false },                    // U+A000, past the block
        { "\xe3\x81\x8b\xe3\x82\xab", false },        // kana only
    };
    for (const auto& c : cases)
        EXPECT_EQ (containsChineseCharacters (juce::String::fromUTF8 (c.utf8)), c.chinese) << c.utf8;
}

TEST (UiFonts, ChineseTextTakesTheChineseFaceAtTheHeightGiven)
{
    const auto latin = SharedFonts::dinRegular16().createFont();
    // Only the face changes: the height of 16 comes from the Latin font passed in. Text without
    // Chinese characters, empty text included, gets that font back unchanged.
    const auto chinese = fontForText (juce::String::fromUTF8 ("\xe6\x9b\xbf\xe6\x8d\xa2"), latin); // "replace"
    EXPECT_EQ (chinese.getTypefaceName(), "FZHei-B01S");
    EXPECT_FLOAT_EQ (chinese.getHeight(), 16.0f);
    EXPECT_EQ (fontForText ("Replace", latin), latin);
    EXPECT_EQ (fontForText ("", latin), latin);
}
