// The one writer of user files: what it writes, how it continues short writes, its
// temporary files (hidden, never listed, removed when left by a killed save), and the
// user-value store that writes through it.

#include "presets/PresetTables.h"
#include "presets/PresetTestSupport.h"
#include "support/FailingWrites.h"
#include "support/UniqueTempFolder.h"

#include "platform/UserValueStore.h"
#include "processor/XmlContentFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace
{
using vgk::test::temporaryFilesIn;
using vgk::test::UniqueTempFolder;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

std::unique_ptr<juce::XmlElement> sampleDocument()
{
    auto root = std::make_unique<juce::XmlElement> ("VQG_STATE");
    root->setAttribute ("Name", juce::CharPointer_UTF8 ("Cl\xc3\xa9 & <b>"));
    for (int i = 0; i < 40; ++i)
        root->createNewChildElement ("Param")->setAttribute ("Value" + juce::String (i), i * 0.125);
    return root;
}

ssize_t sevenBytesAtATime (int descriptor, const void* data, size_t size)
{
    return ::write (descriptor, data, std::min<size_t> (size, 7));
}

ssize_t writesNothing (int, const void*, size_t)
{
    return 0;
}

TEST (AtomicFileWriter, WritesTheFrameworksXmlTextByteForByte)
{
    UniqueTempFolder folder ("vgk-atomic");
    const auto document = sampleDocument();
    juce::XmlElement::TextFormat wide;
    wide.lineWrapLength = 999;

    // The framework's own writer gives the reference bytes of both text forms.
    document->writeTo (folder.getChildFile ("reference.xml"));
    document->writeTo (folder.getChildFile ("reference-wide.xml"), wide);

    // Short writes (7 bytes a call) are continued until all is written.
    const auto previous = vgk::xmlfile::testing::setWriteFunction (&sevenBytesAtATime);
    const bool written = vgk::xmlfile::writeAtomically (*document, folder.getChildFile ("ours.xml"))
                         && vgk::xmlfile::writeAtomically (*document, folder.getChildFile ("ours-wide.xml"), wide);
    vgk::xmlfile::testing::setWriteFunction (previous);

    ASSERT_TRUE (written) << vgk::xmlfile::lastWriteError();
    EXPECT_TRUE (bytesOf (folder.getChildFile ("ours.xml")) == bytesOf (folder.getChildFile ("reference.xml")));
    EXPECT_TRUE (bytesOf (folder.getChildFile ("ours-wide.xml")) == bytesOf (folder.getChildFile ("reference-wide.xml")));
    EXPECT_EQ (vgk::xmlfile::lastWriteError(), "");
}

TEST (AtomicFileWriter, RefusalsNameTheFileAndTheReason)
{
    UniqueTempFolder folder ("vgk-atomic");
    const auto target = folder.getChildFile ("kept.txt");
    target.replaceWithText ("kept");
    juce::String error;

    // A disk that takes no byte and reports no error must not make the writer spin.
    const auto previous = vgk::xmlfile::testing::setWriteFunction (&writesNothing);
    EXPECT_FALSE (vgk::xmlfile::writeBytesAtomically (target, "new text", 8, &error));
    vgk::xmlfile::testing::setWriteFunction (previous);
    EXPECT_TRUE (error.contains (target.getFullPathName())) << error;
    EXPECT_TRUE (error.contains ("No space left")) << error;

    EXPECT_FALSE (vgk::xmlfile::writeBytesAtomically (folder.getChildFile ("none/x.txt"), "x", 1, &error));
    EXPECT_TRUE (error.contains ("folder does not exist")) << error;
    EXPECT_FALSE (folder.getChildFile ("none").exists());

    EXPECT_FALSE (vgk::xmlfile::writeBytesAtomically (folder.getFile(), "x", 1, &error));
    EXPECT_TRUE (error.contains ("is a folder")) << error;
    EXPECT_EQ (vgk::xmlfile::lastWriteError(), error);

    EXPECT_EQ (target.loadFileAsString(), "kept");
    EXPECT_TRUE (temporaryFilesIn (folder.getFile()).isEmpty());
}

TEST (AtomicFileWriter, TemporaryNamesAreHiddenAndOurOwn)
{
    struct Case { const char* name; bool ours; };
    const Case cases[] = {
        { ".Mine.vgkstate.0a1b2c3d.vgk-partial", true },
        { ".x.vgk-partial", true },
        { "Mine.vgkstate.0a1b2c3d.vgk-partial", false },   // not hidden: a user's file
        { ".vgk-partial", false },
        { ".Mine.vgkstate", false },
        { "Mine_temp0a1b2c3d.vgkstate", false },
        { ".Mine.vgkstate.part", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vgk::xmlfile::isTemporaryName (c.name), c.ours) << c.name;

    // The file being written is such a name, beside its target.
    UniqueTempFolder folder ("vgk-atomic");
    const auto target = folder.getChildFile ("Take.griff");
    vgk::xmlfile::AtomicFileWriter writer (target);
    ASSERT_TRUE (writer.isOk()) << writer.getError();
    EXPECT_EQ (writer.getTemporaryFile().getParentDirectory(), folder.getFile());
    EXPECT_TRUE (writer.getTemporaryFile().getFileName().startsWith (".Take.griff."));
    EXPECT_TRUE (vgk::xmlfile::isTemporaryName (writer.getTemporaryFile().getFileName()));
}

/** Files a killed save would have left: our temporary names, nothing holding them. */
void leaveKilledSaves (const juce::File& folder, const juce::String& extension)
{
    for (const auto* stem : { "Mine", "Other", "p" })
        folder.getChildFile ("." + juce::String (stem) + extension + ".1234abcd" + vgk::xmlfile::temporarySuffix)
            .replaceWithText (vgk::test::stateText ("Name=\"half\""));
}

TEST (AtomicFileWriter, LeftTemporariesAreNeverListedAndGoWithTheNextSave)
{
    struct Kind { int kind; const char* pattern; const char* extension; };
    for (const auto& k : { Kind { PresetKind::instrument, "*.vgkstate", ".vgkstate" }, Kind { PresetKind::riff, "*.griff", ".griff" } })
    {
        UniqueTempFolder folder ("vgk-litter");
        const auto saved = folder.getFile().getChildFile (juce::String ("Mine") + k.extension);
        saved.replaceWithText (vgk::test::stateText ("Name=\"Mine\""));
        leaveKilledSaves (folder.getFile(), k.extension);
        ASSERT_EQ (temporaryFilesIn (folder.getFile()).size(), 3);

        vgk::test::FakePresetHost host;
        auto library = vgk::test::makeLibrary (host, folder.getFile().getFullPathName(), k.kind, k.pattern);
        EXPECT_EQ (vgk::test::listedNames (*library).joinIntoString ("|"), "Mine") << k.extension;

        // A save in progress in the same folder is left alone; the killed ones go.
        vgk::xmlfile::AtomicFileWriter inProgress (folder.getFile().getChildFile ("Other" + juce::String (k.extension)));
        ASSERT_TRUE (inProgress.isOk());
        ASSERT_TRUE (vgk::xmlfile::writeAtomically (juce::XmlElement ("Riff"), saved));
        EXPECT_EQ (temporaryFilesIn (folder.getFile()).joinIntoString ("|"), inProgress.getTemporaryFile().getFileName());

        library->rescan();
        EXPECT_EQ (vgk::test::listedNames (*library).joinIntoString ("|"), "Mine") << k.extension;
    }
}

/** Points the user-value store at a fresh folder while alive. */
struct UserValueFolder
{
    UserValueFolder() { ::setenv (vgk::platform::configFolderVariable, folder.getFile().getFullPathName().toRawUTF8(), 1); }
    ~UserValueFolder() { ::unsetenv (vgk::platform::configFolderVariable); }

    UniqueTempFolder folder { "vgk-uservalues" };
};

TEST (UserValueStore, AThousandOverwritesKeepTheFileSize)
{
    UserValueFolder scope;
    namespace userValues = vgk::platform::userValues;
    const auto file = userValues::file();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("Software\\A\\SamplePath=/samples/a\nSoftware\\A\\Other=kept\n", false, false, "\n");
    const auto size = file.getSize();

    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (userValues::overwriteExisting ("Software\\A\\SamplePath", i % 2 == 0 ? "/samples/b" : "/samples/a")) << i;

    EXPECT_EQ (file.getSize(), size);
    EXPECT_EQ (file.loadFileAsString(), "Software\\A\\SamplePath=/samples/a\nSoftware\\A\\Other=kept\n");
    EXPECT_TRUE (temporaryFilesIn (file.getParentDirectory()).isEmpty());

    // A file an older version padded with empty lines is written back as its entries alone.
    file.replaceWithText ("Software\\A\\SamplePath=/samples/a\n\n\n\nSoftware\\A\\Other=kept\n\n\n", false, false, "\n");
    ASSERT_TRUE (userValues::overwriteExisting ("Software\\A\\Other", "still"));
    EXPECT_EQ (file.loadFileAsString(), "Software\\A\\SamplePath=/samples/a\nSoftware\\A\\Other=still\n");
}
} // namespace
