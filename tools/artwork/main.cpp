// vgk_artwork: draws the product's images from resources/art/manifest.tsv.
//
// Each manifest row names an image, its pixel size, its number of frames (stacked top to
// bottom, equal heights), a recipe and the recipe's parameters. The recipe draws each frame
// with the framework's software renderer at exactly that size, from fixed seeds, so the
// same sources always give the same pixels. A file is rewritten only when its bytes change.
//
// The few images that carry words (STYLE.md) set them in the product's faces from its
// translation files: --fonts names the build's face folder, --translations the folder of
// Translation_EN.txt and Translation_CN.txt.
//
// Usage: vgk_artwork --manifest FILE --out DIR [--fonts DIR] [--translations DIR] [--only NAME]...

#include "tools/artwork/ArtRecipe.h"
#include "tools/artwork/ArtText.h"
#include "tools/common/CommandLine.h"

#include <algorithm>
#include <iostream>

namespace
{

struct Row
{
    int line = 0;
    juce::String name, recipe;
    int width = 0, height = 0, frames = 0;
    juce::String parameters;
};

bool fail (const juce::String& message)
{
    std::cerr << "vgk_artwork: " << message << "\n";
    return false;
}

bool readManifest (const juce::File& file, std::vector<Row>& rows)
{
    if (! file.existsAsFile())
        return fail ("no manifest " + file.getFullPathName());

    juce::StringArray lines;
    file.readLines (lines);
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trimEnd();
        if (line.trim().isEmpty() || line.trimStart().startsWithChar ('#') || line.startsWith ("name\t"))
            continue;

        const auto cells = juce::StringArray::fromTokens (line, "\t", "");
        const auto where = file.getFileName() + ":" + juce::String (i + 1) + ": ";
        if (cells.size() < 5)
            return fail (where + "expected name, width, height, frames, recipe[, parameters]");

        Row row { i + 1, cells[0].trim(), cells[4].trim(), cells[1].getIntValue(), cells[2].getIntValue(),
                  cells[3].getIntValue(), cells.size() > 5 ? cells[5].trim() : juce::String() };
        if (! row.name.endsWith ("_png"))
            return fail (where + "the name must end in _png");
        if (row.width <= 0 || row.height <= 0 || row.frames <= 0 || row.height % row.frames != 0)
            return fail (where + "the height must be a whole number of frames");
        if (vgk::art::artRecipes().count (row.recipe) == 0)
            return fail (where + "no recipe '" + row.recipe + "'");
        for (const auto& other : rows)
            if (other.name == row.name)
                return fail (where + row.name + " is listed twice");
        rows.push_back (row);
    }
    return true;
}

bool frameIsBlank (const juce::Image& image, int y0, int rows)
{
    const juce::Image::BitmapData data (image, 0, y0, image.getWidth(), rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
                return false;
    return true;
}

bool framesEqual (const juce::Image& image, int a, int b, int rows)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < rows; ++y)
        if (std::memcmp (data.getLinePointer (a * rows + y), data.getLinePointer (b * rows + y),
                         (size_t) (data.pixelStride * image.getWidth())) != 0)
            return false;
    return true;
}

bool render (const Row& row, const juce::File& outFolder)
{
    const auto where = "line " + juce::String (row.line) + " (" + row.name + "): ";
    juce::Image image (juce::Image::ARGB, row.width, row.height, true, juce::SoftwareImageType());
    const vgk::art::ArtParams params (row.parameters);
    const int frameHeight = row.height / row.frames;
    const auto seed = params.has ("seed") ? (juce::int64) params.getInt ("seed", 0)
                                          : (juce::int64) row.name.hashCode64();

    for (int frame = 0; frame < row.frames; ++frame)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (0, frame * frameHeight, row.width, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        // Wrapping arithmetic on purpose: the seed is any 64-bit hash.
        juce::Random random ((juce::int64) ((juce::uint64) seed * 1000003u + (juce::uint64) frame));
        vgk::art::ArtFrame canvas { g, row.width * 0.5f, frameHeight * 0.5f, frame, row.frames, params, random };
        try
        {
            vgk::art::artRecipes()[row.recipe] (canvas);
        }
        catch (const std::exception& e)
        {
            return fail (where + e.what());
        }
    }

    for (int frame = 0; frame < row.frames; ++frame)
        if (frameIsBlank (image, frame * frameHeight, frameHeight))
            return fail (where + "frame " + juce::String (frame) + " is blank");
    for (int a = 0; a < row.frames; ++a)
        for (int b = a + 1; b < row.frames; ++b)
            if (framesEqual (image, a, b, frameHeight))
                return fail (where + "frames " + juce::String (a) + " and " + juce::String (b) + " are identical");

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    const auto file = outFolder.getChildFile (row.name.dropLastCharacters (4) + ".png");
    juce::MemoryBlock existing;
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing == png.getMemoryBlock())
        return true;

    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithData (png.getData(), png.getDataSize()) || ! temporary.overwriteTargetFileWithTemporary())
        return fail (where + "cannot write " + file.getFullPathName());
    return true;
}

} // namespace

int main (int argc, char** argv)
{
    constexpr const char* usage =
        "usage: vgk_artwork --manifest FILE --out DIR [--fonts DIR] [--translations DIR] [--only NAME]...\n"
        "\n"
        "Draws the interface artwork the manifest lists into DIR as PNG files (the build runs it).\n"
        "  --fonts DIR          the product's faces, for the images that carry captions\n"
        "  --translations DIR   the folder of Translation_EN.txt and Translation_CN.txt (caption words)\n"
        "  --only NAME   draw only this entry of the manifest (may be given more than once)\n"
        "  -h, --help    print this help\n";

    auto line = vgk::cli::parseCommandLine (argc, argv, { { "--manifest", true }, { "--out", true }, { "--only", true }, { "--fonts", true }, { "--translations", true } });
    if (line.error.empty() && (line.value ("--manifest").empty() || line.value ("--out").empty()))
        line.error = "--manifest and --out are required";
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_artwork", usage); code >= 0)
        return code;

    // The framework's font and glyph caches are its own singletons: they are freed when it
    // shuts down, which this scope does on every way out of main, after the faces and words
    // the tool loaded (they hold typefaces of the framework's).
    juce::ScopedJuceInitialiser_GUI framework;
    struct ReleaseWords
    {
        ~ReleaseWords() { vgk::art::releaseArtWords(); }
    } releaseWords;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto manifest = cwd.getChildFile (juce::String (line.value ("--manifest")));
    const auto outFolder = cwd.getChildFile (juce::String (line.value ("--out")));
    juce::StringArray only;
    for (const auto& name : line.all ("--only"))
        only.add (juce::String (name));

    const auto folderOption = [&] (const char* name)
    { return line.value (name).empty() ? juce::File() : cwd.getChildFile (juce::String (line.value (name))); };
    if (juce::String error; ! vgk::art::loadArtWords (folderOption ("--fonts"), folderOption ("--translations"), error))
        return fail (error) ? 0 : 1;

    std::vector<Row> rows;
    if (! readManifest (manifest, rows))
        return 1;
    for (const auto& name : only)
        if (std::none_of (rows.begin(), rows.end(), [&name] (const Row& row) { return row.name == name; }))
            return fail ("no image " + name + " in " + manifest.getFullPathName()) ? 0 : 1;
    if (! outFolder.createDirectory())
        return fail ("cannot create " + outFolder.getFullPathName()) ? 0 : 1;

    for (const auto& row : rows)
        if ((only.isEmpty() || only.contains (row.name)) && ! render (row, outFolder))
            return 1;
    return 0;
}
