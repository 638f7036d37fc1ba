// The module information reader: real modules built by the project, and small ELF images made
// here, whole and damaged field by field.

#include "platform/ModuleFileInfo.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using vgk::platform::ModuleFileInfo;

namespace
{
/** A minimal ELF64 shared object: header, then the sections' contents, then the section
    header table with a null section, the names table and the information section. */
struct ElfImage
{
    std::vector<std::uint8_t> bytes;
    // Positions noted while the image is built, so that a damage case can patch a field without
    // working out the layout again.
    std::size_t sectionTable = 0, namesOffset = 0, infoOffset = 0;

    static constexpr std::size_t infoHeader = 2; // index of the information section

    explicit ElfImage (const std::string& info, const std::string& sectionName = VGK_MODULE_INFO_SECTION)
    {
        // The table opens with the empty name at 0; ".shstrtab" fills 1 to 9 and its zero sits at
        // 10, so the information section's name starts at 11. That 11 is written into its header
        // below.
        const std::string names = std::string (1, '\0') + ".shstrtab" + '\0' + sectionName + '\0';
        bytes.assign (64, 0);
        // The ELF magic, then 64-bit class, little-endian data and identification version 1. The
        // damage cases alter bytes 1, 4 and 5 of these.
        const std::uint8_t ident[] = { 0x7f, 'E', 'L', 'F', 2, 1, 1 };
        std::memcpy (bytes.data(), ident, sizeof (ident));
        put16 (16, 3);  // shared object
        put16 (18, 62); // x86-64
        put32 (20, 1);
        put16 (52, 64);

        namesOffset = bytes.size();
        bytes.insert (bytes.end(), names.begin(), names.end());
        infoOffset = bytes.size();
        bytes.insert (bytes.end(), info.begin(), info.end());
        // Pads to a multiple of 8, the natural alignment of the 64-bit fields in the section
        // headers that follow.
        while (bytes.size() % 8 != 0)
            bytes.push_back (0);

        sectionTable = bytes.size();
        // Room for three headers of 64 bytes has to exist before any is written, since the put
        // functions do not grow the vector. Header 0 is left all zero, which makes it the null
        // section.
        bytes.resize (sectionTable + 3 * 64, 0);
        // Type 3 is a string table and type 1 in the next call is ordinary contents; the reader is
        // expected to refuse either section when its type is changed.
        writeSection (1, 1, 3, namesOffset, names.size());
        writeSection (2, 11, 1, infoOffset, info.size());
        // The file header can point at the section table only now that its place is known: offset
        // at 40, entry size at 58, entry count at 60 and the index of the names section at 62.
        put64 (40, sectionTable);
        put16 (58, 64);
        put16 (60, 3);
        put16 (62, 1);
    }

    void writeSection (std::size_t index, std::uint32_t name, std::uint32_t type, std::uint64_t offset, std::uint64_t size)
    {
        // Fills four fields of the header: name offset at 0, type at 4, file offset at 24 and size
        // at 32. The others keep the zeros from the resize.
        const auto at = sectionTable + index * 64;
        put32 (at, name);
        put32 (at + 4, type);
        put64 (at + 24, offset);
        put64 (at + 32, size);
    }

    // Byte position of a field inside a section header, for patching: sectionField (2, 32) is 128
    // + 32 = 160 bytes into the table, the size of the information section.
    std::size_t sectionField (std::size_t index, std::size_t field) const { return sectionTable + index * 64 + field; }

    // The three writers copy the value in the host's byte order, which agrees with the
    // little-endian mark in the header on an x86-64 machine. memcpy also allows any alignment; the
    // caller must keep the position inside the vector.
    void put16 (std::size_t at, std::uint16_t v) { std::memcpy (bytes.data() + at, &v, 2); }
    void put32 (std::size_t at, std::uint32_t v) { std::memcpy (bytes.data() + at, &v, 4); }
    void put64 (std::size_t at, std::uint64_t v) { std::memcpy (bytes.data() + at, &v, 8); }

    std::optional<ModuleFileInfo> parse() const { return vgk::platform::parseModuleFileInfo (bytes.data(), bytes.size()); }
};

const std::string goodInfo = "FileVersion=4.1.0\nCopyright=Copyright (C) Veltrane Sound\n";

juce::File fixtureModule (const char* name) { return juce::File (VGK_BINARY_DIR "/tests/fixtures/modules").getChildFile (name); }
} // namespace

TEST (ModuleFileInfo, TheTestSynthCarriesItsVersionAndCopyright)
{
    const auto info = vgk::platform::readModuleFileInfo (fixtureModule ("Veltrane TestSynth.so").getFullPathName().toStdString());
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->fileVersion, "1.0.0");
    EXPECT_EQ (info->copyright, "Copyright (C) Veltrane Sound");

    const auto other = vgk::platform::readModuleFileInfo (fixtureModule ("Veltrane OtherMakerSynth.so").getFullPathName().toStdString());
    ASSERT_TRUE (other.has_value());
    EXPECT_EQ (other->copyright, "Copyright (C) Other Audio Works");

    // A module without the information section gives no information yet still counts as a shared
    // object, so the two questions have to be answered separately.
    EXPECT_FALSE (vgk::platform::readModuleFileInfo (fixtureModule ("Veltrane NoInfoSynth.so").getFullPathName().toStdString()));
    EXPECT_TRUE (vgk::platform::isSharedObjectForThisMachine (fixtureModule ("Veltrane NoInfoSynth.so").getFullPathName().toStdString()));
}

TEST (ModuleFileInfo, AWellFormedImageGivesBothLines)
{
    const auto info = ElfImage (goodInfo).parse();
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->fileVersion, "4.1.0");
    EXPECT_EQ (info->copyright, "Copyright (C) Veltrane Sound");

    // CR LF line ends, a terminating zero and lines in another order are all read.
    const auto other = ElfImage ("Copyright=Veltrane Sound\r\nFileVersion=1.2\r\n\0junk").parse();
    ASSERT_TRUE (other.has_value());
    EXPECT_EQ (other->fileVersion, "1.2");
    EXPECT_EQ (other->copyright, "Veltrane Sound");
}

TEST (ModuleFileInfo, LinesWithControlsOrBrokenUtf8AreLeftEmpty)
{
    // A bad line empties its own field and leaves the other alone: the control character in the
    // first case loses the version but keeps "ok". Valid multi-byte UTF-8 comes through unchanged.
    const struct { std::string text; std::string version; std::string copyright; } cases[] = {
        { "FileVersion=1\x01\nCopyright=ok\n", "", "ok" },
        { "FileVersion=1\nCopyright=bad \xc3\n", "1", "" },
        { "FileVersion=1\nCopyright=\xed\xa0\x80\n", "1", "" },        // a surrogate
        { "FileVersion=1\nCopyright=\xc0\xaf\n", "1", "" },            // an overlong form
        { "FileVersion=1\nCopyright=Caf\xc3\xa9\n", "1", "Caf\xc3\xa9" },
        { "Other=1\n", "", "" },
        { "FileVersion=2\nFileVersion=3\n", "2", "" },                 // the first line counts
    };
    for (const auto& c : cases)
    {
        const auto info = ElfImage (c.text).parse();
        // Even when neither line is present, as with "Other=1", a result comes back with both
        // fields empty; no result at all is kept for images that cannot be read.
        ASSERT_TRUE (info.has_value()) << c.text;
        EXPECT_EQ (info->fileVersion, c.version) << c.text;
        EXPECT_EQ (info->copyright, c.copyright) << c.text;
    }
}

TEST (ModuleFileInfo, EveryTruncationGivesNoInformation)
{
    const ElfImage image (goodInfo);
    // The section table ends the image, so losing even one byte cuts into the information
    // section's own header. The loop stops one short of the full size, which is the valid image.
    for (std::size_t size = 0; size < image.bytes.size(); ++size)
        EXPECT_FALSE (vgk::platform::parseModuleFileInfo (image.bytes.data(), size).has_value()) << "cut at " << size;
}

TEST (ModuleFileInfo, DamagedHeadersAndTablesGiveNoInformation)
{
    // Each case breaks one field of an otherwise good image. The wrapping values catch bounds
    // checks made by plain addition: a table offset of 2^64 - 9 plus its 192 bytes comes round to
    // 183, which lies inside the file, and a section offset of 2^64 - 3 plus the 57 bytes of text
    // comes round to 54. A table placed 64 bytes before the end has room for one header of its
    // three.
    const struct { const char* what; std::function<void (ElfImage&)> damage; } cases[] = {
        { "not ELF",                    [] (ElfImage& e) { e.bytes[1] = 'X'; } },
        { "32-bit class",               [] (ElfImage& e) { e.bytes[4] = 1; } },
        { "big-endian",                 [] (ElfImage& e) { e.bytes[5] = 2; } },
        { "an executable",              [] (ElfImage& e) { e.put16 (16, 2); } },
        { "another machine",            [] (ElfImage& e) { e.put16 (18, 40); } },
        { "unknown version",            [] (ElfImage& e) { e.put32 (20, 2); } },
        { "section table past the end", [] (ElfImage& e) { e.put64 (40, e.bytes.size() - 64); } },
        { "section table offset wraps", [] (ElfImage& e) { e.put64 (40, ~std::uint64_t (0) - 8); } },
        { "no sections",                [] (ElfImage& e) { e.put16 (60, 0); } },
        { "reserved section count",     [] (ElfImage& e) { e.put16 (60, 0xff00); } },
        { "names index out of range",   [] (ElfImage& e) { e.put16 (62, 3); } },
        { "extended names index",       [] (ElfImage& e) { e.put16 (62, 0xffff); } },
        { "names not a string table",   [] (ElfImage& e) { e.put32 ((std::size_t) e.sectionField (1, 4), 1); } },
        { "names outside the file",     [] (ElfImage& e) { e.put64 (e.sectionField (1, 24), e.bytes.size()); } },
        { "names size wraps",           [] (ElfImage& e) { e.put64 (e.sectionField (1, 32), ~std::uint64_t (0)); } },
        { "section outside the file",   [] (ElfImage& e) { e.put64 (e.sectionField (2, 24), e.bytes.size() - 4); } },
        { "section offset wraps",       [] (ElfImage& e) { e.put64 (e.sectionField (2, 24), ~std::uint64_t (0) - 2); } },
        { "section oversized",          [] (ElfImage& e) { e.put64 (e.sectionField (2, 32), 4097); } },
        { "section empty",              [] (ElfImage& e) { e.put64 (e.sectionField (2, 32), 0); } },
        { "section without contents",   [] (ElfImage& e) { e.put32 (e.sectionField (2, 4), 8); } },
        { "name offset past the names", [] (ElfImage& e) { e.put32 (e.sectionField (2, 0), 1000); } },
        { "another section name",       [] (ElfImage& e) { e.bytes[e.namesOffset + 12] = 'x'; } },
    };
    for (const auto& c : cases)
    {
        // Built afresh for each case, so that one damage cannot hide behind another.
        ElfImage image (goodInfo);
        c.damage (image);
        EXPECT_FALSE (image.parse().has_value()) << c.what;
    }
    // The section name has to match in full: neither a character too many nor one too few may
    // pass.
    EXPECT_FALSE (ElfImage (goodInfo, ".vgk_module_infoX").parse().has_value());
    EXPECT_FALSE (ElfImage (goodInfo, ".vgk_module_inf").parse().has_value());
    // A null pointer must be refused even when the size beside it claims there are bytes to read.
    EXPECT_FALSE (vgk::platform::parseModuleFileInfo (nullptr, 100).has_value());
}

TEST (ModuleFileInfo, ASectionOfExactlyTheLimitIsRead)
{
    std::string text = goodInfo;
    // Zeros fill the section from the end of the last line up to the limit, so the size is the
    // largest allowed while the text stays readable.
    text.resize (vgk::platform::moduleInfoSectionLimit, '\0');
    const auto info = ElfImage (text).parse();
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->fileVersion, "4.1.0");
}

TEST (ModuleFileInfo, FilesThatAreNotRegularGiveNothing)
{
    // createTempFile only picks an unused name; the folder exists once createDirectory has run.
    const auto folder = juce::File::createTempFile ("moduleinfo");
    ASSERT_TRUE (folder.createDirectory());

    // The name ends in ".so" like a module's, so the refusal has to come from the kind of file.
    const auto directory = folder.getChildFile ("x.so");
    ASSERT_TRUE (directory.createDirectory());
    EXPECT_FALSE (vgk::platform::readModuleFileInfo (directory.getFullPathName().toStdString()));
    EXPECT_FALSE (vgk::platform::stampRegularFile (directory.getFullPathName().toStdString()));
    EXPECT_FALSE (vgk::platform::isSharedObjectForThisMachine (directory.getFullPathName().toStdString()));

    // A named pipe must not block the reader.
    const auto pipe = folder.getChildFile ("pipe.so");
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang
    // here instead of failing.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (vgk::platform::readModuleFileInfo (pipe.getFullPathName().toStdString()));
    EXPECT_FALSE (vgk::platform::isSharedObjectForThisMachine (pipe.getFullPathName().toStdString()));

    EXPECT_FALSE (vgk::platform::readModuleFileInfo (folder.getChildFile ("missing.so").getFullPathName().toStdString()));

    const auto text = folder.getChildFile ("text.so");
    ASSERT_TRUE (text.replaceWithText ("not a module"));
    EXPECT_FALSE (vgk::platform::readModuleFileInfo (text.getFullPathName().toStdString()));
    EXPECT_FALSE (vgk::platform::isSharedObjectForThisMachine (text.getFullPathName().toStdString()));

    // The same image that parses in memory is read back through a file, which shows that the
    // refusals above are not simply the reader failing on everything in this folder.
    const ElfImage image (goodInfo);
    const auto made = folder.getChildFile ("made.so");
    ASSERT_TRUE (made.replaceWithData (image.bytes.data(), image.bytes.size()));
    const auto info = vgk::platform::readModuleFileInfo (made.getFullPathName().toStdString());
    ASSERT_TRUE (info.has_value());
    EXPECT_EQ (info->fileVersion, "4.1.0");

    const auto stamp = vgk::platform::stampRegularFile (made.getFullPathName().toStdString());
    ASSERT_TRUE (stamp.has_value());
    EXPECT_EQ (stamp->size, image.bytes.size());
    // One more byte changes the size, so the stamps differ even if both writes fall within the
    // same tick of the file's clock.
    ASSERT_TRUE (made.appendText ("x"));
    EXPECT_NE (*vgk::platform::stampRegularFile (made.getFullPathName().toStdString()), *stamp);

    folder.deleteRecursively();
}
