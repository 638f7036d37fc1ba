// The embedded resource table: lookup by name, the art as the manifest describes it, and
// every resource name the sources use present in the table.

#include "resources/VGKResources.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <regex>
#include <set>

namespace
{

// The test directory's parent holds both the resources folder and the source folders searched
// below.
juce::File sourceRoot() { return juce::File (VGK_TEST_SOURCE_DIR).getParentDirectory(); }

// Width and height are those of the whole image. Its frames are stacked from top to bottom, so one
// frame is height / frames pixels high.
struct ManifestRow
{
    juce::String name;
    int width = 0, height = 0, frames = 0;
};

// Blank lines, # lines and the heading row are skipped. A manifest that cannot be read gives an
// empty list rather than an error, so the caller has to check for that.
std::vector<ManifestRow> readManifest()
{
    std::vector<ManifestRow> rows;
    juce::StringArray lines;
    sourceRoot().getChildFile ("resources/art/manifest.tsv").readLines (lines);
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWithChar ('#') || line.startsWith ("name\t"))
            continue;
        // Two tabs in a row still yield an empty cell, so a blank value does not shift the later
        // columns; it reads as 0.
        const auto cells = juce::StringArray::fromTokens (line, "\t", "");
        rows.push_back ({ cells[0], cells[1].getIntValue(), cells[2].getIntValue(), cells[3].getIntValue() });
    }
    return rows;
}

} // namespace

TEST (ResourceTable, EveryListedNameIsFoundWithItsSize)
{
    ASSERT_GT (vgk::res::namedResourceListSize, 0);
    for (const auto* name : vgk::res::namedResourceList)
    {
        SCOPED_TRACE (name);
        // Starting at -1 shows that the lookup itself wrote the size.
        int size = -1;
        const char* data = vgk::res::getNamedResource (name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);
        // The index is one past the last counted byte: the terminating zero is present but not
        // part of the size.
        EXPECT_EQ (data[size], 0) << "the bytes end in one terminating zero";
    }

    int size = 0;
    // Comparing pointers shows that the lookup hands out the embedded array itself and not a copy.
    EXPECT_EQ (vgk::res::getNamedResource ("MenuMain_png", size), vgk::res::MenuMain_png);
    EXPECT_EQ (size, vgk::res::MenuMain_pngSize);
}

TEST (ResourceTable, UnknownNullEmptyAndMisspeltNamesFindNothingAndLeaveTheSize)
{
    // A dot for the underscore, other letter case and a trailing space each miss, so names must
    // match exactly. The 7 is a marker that has to come through untouched.
    for (const char* name : { "PresetSelect.png", "", "presetselect_png", "PresetSelect_png ", "Nothing_png" })
    {
        SCOPED_TRACE (name);
        int size = 7;
        EXPECT_EQ (vgk::res::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 7);
    }
    int size = 7;
    EXPECT_EQ (vgk::res::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 7);
}

TEST (ResourceTable, HashIsThirtyOneTimesOverSignedCharacters)
{
    EXPECT_EQ (vgk::res::hashResourceName (""), 0u);
    EXPECT_EQ (vgk::res::hashResourceName ("a"), 97u);
    EXPECT_EQ (vgk::res::hashResourceName ("ab"), 97u * 31u + 98u);
    // A byte above 127 counts as a negative character: 0 * 31 + (-61), then * 31 + (-87).
    EXPECT_EQ (vgk::res::hashResourceName ("\xc3\xa9"), (std::uint32_t) (-61 * 31 - 87));
}

TEST (ResourceTable, ANameWithTheSameHashAsAResourceIsNotThatResource)
{
    // "Me" and "NF" hash alike (77 * 31 + 101 == 78 * 31 + 70), so these two names collide.
    ASSERT_EQ (vgk::res::hashResourceName ("NFnuMain_png"), vgk::res::hashResourceName ("MenuMain_png"));
    // Both prefixes come to 2488 and the remaining characters are the same, so the full hashes
    // stay equal. The lookup therefore has to compare the name itself after the hash matches.
    int size = 3;
    EXPECT_EQ (vgk::res::getNamedResource ("NFnuMain_png", size), nullptr);
    EXPECT_EQ (size, 3);
}

TEST (ResourceTable, ImagesDecodeAtTheirManifestSizeWithDistinctFrames)
{
    const auto rows = readManifest();
    ASSERT_FALSE (rows.empty());
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        int size = 0;
        const char* data = vgk::res::getNamedResource (row.name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), row.width);
        EXPECT_EQ (image.getHeight(), row.height);
        ASSERT_EQ (row.height % row.frames, 0);

        const int frameHeight = row.height / row.frames;
        for (int a = 0; a < row.frames; ++a)
            for (int b = a + 1; b < row.frames; ++b)
            {
                // Both pixel loops stop at the first difference, so distinct frames are cheap to
                // compare; identical ones are scanned in full. Three frames give the pairs 0-1,
                // 0-2 and 1-2.
                bool differ = false;
                for (int y = 0; y < frameHeight && ! differ; ++y)
                    for (int x = 0; x < row.width && ! differ; ++x)
                        differ = image.getPixelAt (x, a * frameHeight + y) != image.getPixelAt (x, b * frameHeight + y);
                EXPECT_TRUE (differ) << "frames " << a << " and " << b;
            }
    }
}

TEST (ResourceTable, EveryResourceNameInTheSourcesIsInTheTable)
{
    // Group 1 is a name that fills a whole string literal, group 3 one that follows res::. The
    // second form has no end boundary, so res::MenuMain_pngSize is checked as MenuMain_png.
    const std::regex literal ("\"([A-Za-z0-9_]+_(png|ttf|otf|wav))\"|res::([A-Za-z0-9_]+_(png|ttf|otf|wav))");
    std::set<std::string> missing;
    int checked = 0;
    for (const auto* folder : { "widgets", "editor", "fretboard", "fxui", "presets", "presetui", "riffeditor", "tab",
                                "tabui", "riff", "fx", "parameters", "instrument", "processor", "host", "tools/snapshot" })
    {
        for (const auto& file : sourceRoot().getChildFile (folder).findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
        {
            // The regex iterators point into this string, so it must be a named object that lives
            // as long as the loop.
            const auto text = file.loadFileAsString().toStdString();
            for (std::sregex_iterator it (text.begin(), text.end(), literal), end; it != end; ++it)
            {
                const auto name = (*it)[1].matched ? (*it)[1].str() : (*it)[3].str();
                int size = 0;
                ++checked;
                if (vgk::res::getNamedResource (name.c_str(), size) == nullptr)
                    missing.insert (name + " (" + file.getFileName().toStdString() + ")");
            }
        }
    }
    // A wrong source root would find no files and so no missing names; this keeps the test from
    // passing on nothing.
    EXPECT_GT (checked, 0);
    for (const auto& name : missing)
        ADD_FAILURE() << "not in the resource table: " << name;
}

TEST (ResourceTable, HoldsTheFacesAndTheImpulseResponses)
{
    for (const char* name : { "DINPro_Regular_otf", "DINPro_Medium_otf", "DINPro_Bold_otf", "Helvetica_Regular_ttf",
                              "Helvetica_Bold_ttf", "HelveticaNeue_LT_67_MdCn_ttf", "fzhtjw_ttf", "fzdhtjw_ttf",
                              "VeltraneSoundTab_ttf", "Room01F_wav", "SmallHall01SMS_wav", "Hall01VTS_wav",
                              "LargeHall01L_wav" })
    {
        int size = 0;
        EXPECT_NE (vgk::res::getNamedResource (name, size), nullptr) << name;
    }
    int size = 0;
    EXPECT_EQ (vgk::res::getNamedResource ("Room01F_48k_wav", size), nullptr) << "the 48 kHz copies are not shipped";
}
