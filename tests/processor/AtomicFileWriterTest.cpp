// The one writer of user files: what it writes, how it continues short writes, its
// temporary files (hidden, never listed, removed when left by a killed save), and the
// user-value store that writes through it.

#include "presets/PresetTables.h"
#include "presets/PresetTestSupport.h"
#include "support/FailingWrites.h"
#include "support/UniqueTempFolder.h"

#include "platform/UserValueStore.h"
#include "platform/XmlContentFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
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

/** Files a killed save would have left a while ago: our temporary names, nothing holding
    them, not written since. */
void leaveKilledSaves (const juce::File& folder, const juce::String& extension)
{
    for (const auto* stem : { "Mine", "Other", "p" })
    {
        const auto file = folder.getChildFile ("." + juce::String (stem) + extension + ".1234abcd" + vgk::xmlfile::temporarySuffix);
        file.replaceWithText (vgk::test::stateText ("Name=\"half\""));
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (10));
    }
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

TEST (AtomicFileWriter, ASaveSweepsOnlyTemporariesThatRestedAndNobodyHolds)
{
    // Another process's save makes its temporary file a moment before it locks it: a sweep
    // then must not take the new file. One that rested and is held by nobody was left by a
    // killed save.
    struct Case { const char* name; int secondsOld; bool held; bool removed; };
    const Case cases[] = {
        { ".a.txt.0a1b2c3d.vgk-partial", 0, false, false },
        { ".b.txt.0a1b2c3d.vgk-partial", vgk::xmlfile::staleTemporaryAgeSeconds - 20, false, false },
        { ".c.txt.0a1b2c3d.vgk-partial", vgk::xmlfile::staleTemporaryAgeSeconds + 20, false, true },
        { ".d.txt.0a1b2c3d.vgk-partial", 3600, true, false },
    };
    UniqueTempFolder folder ("vgk-sweep");
    std::vector<int> held;
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("half"));
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (c.secondsOld));
        if (c.held)
        {
            held.push_back (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ (::flock (held.back(), LOCK_EX | LOCK_NB), 0);
        }
    }

    ASSERT_TRUE (vgk::xmlfile::writeBytesAtomically (folder.getChildFile ("saved.txt"), "new", 3));
    for (const auto& c : cases)
        EXPECT_EQ (folder.getChildFile (c.name).existsAsFile(), ! c.removed) << c.name;
    for (const int fd : held)
        ::close (fd);
}

TEST (AtomicFileWriter, LeftoverNamesAreOnlyOurOwn)
{
    using vgk::xmlfile::LeftoverKind;
    struct Case { const char* name; LeftoverKind kind; };
    const Case cases[] = {
        { ".Mine.vgkstate.0a1b2c3d.vgk-partial", LeftoverKind::temporary },
        { ".user-values.txt.ffffffff.vgk-partial", LeftoverKind::temporary },
        { ".x.vgk-partial", LeftoverKind::none },                          // no number: not ours
        { ".Mine.vgkstate.0A1B2C3D.vgk-partial", LeftoverKind::none },     // the writer's hex is lower-case
        { ".Mine.vgkstate.1234abc.vgk-partial", LeftoverKind::none },      // 7 digits
        { "Mine.vgkstate.0a1b2c3d.vgk-partial", LeftoverKind::none },      // not hidden
        { "p_temp1a2b3c4d.vgkstate", LeftoverKind::legacy },
        { "VGK_info_temp7fe01c.xml", LeftoverKind::legacy },
        { "user-values_tempa1b2c3d4.txt", LeftoverKind::legacy },
        { "Take_temp9abcdef", LeftoverKind::legacy },                      // a target without extension
        { "p_temp1a2b3.vgkstate", LeftoverKind::none },                    // 5 digits: a user's name
        { "p_temp01a2b3c4.vgkstate", LeftoverKind::none },                 // a leading zero the framework never writes
        { "p_temp1A2B3C4D.vgkstate", LeftoverKind::none },
        { "p_temp1a2b3c4d5.vgkstate", LeftoverKind::none },                // 9 digits
        { "_temp1a2b3c4d.vgkstate", LeftoverKind::none },                  // no target name
        { "My temp song.griff", LeftoverKind::none },
        { "Lead_temporary.vgkstate", LeftoverKind::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vgk::xmlfile::leftoverKind (c.name), c.kind) << c.name;
}

TEST (AtomicFileWriter, TheStartCleanUpRemovesOnlyOurOldUnheldLeftovers)
{
    UniqueTempFolder tree ("vgk-leftovers"), elsewhere ("vgk-elsewhere");
    const auto root = tree.getFile();
    const auto hoursOld = [] (const juce::File& file, double hours)
    {
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (hours));
    };
    struct Case { const char* path; double hours; bool removed; };
    const Case cases[] = {
        { "Presets4/Mine.vgkstate", 48, false },                           // the user's files
        { "Presets4/p.vgkstate", 48, false },
        { "Presets4/p_temp1a2b3c4d.vgkstate", 48, true },                  // an older writer's, beside its target
        { "Presets4/q_temp1a2b3c4d.vgkstate", 48, false },                 // ... but no "q.vgkstate": may be a user's
        { "Presets4/.Mine.vgkstate.0a1b2c3d.vgk-partial", 48, true },
        { "Presets4/.Mine.vgkstate.1a1b2c3d.vgk-partial", 0.1, false },    // young: a save may still run
        { "Presets4/Deep/Er/.Take.griff.0a1b2c3d.vgk-partial", 48, true }, // sub-folders too
        { "Presets4/Deep/Er/Take.griff", 48, false },
        { "Presets4/Deep/Er/Take.griff.0a1b2c3d.vgk-partial", 48, false }, // not hidden: not ours
        { "Presets4/notes_temp1a2b3.txt", 48, false },
        { "Presets4/notes.txt", 48, false },
        { "Configs/VGK_info.xml", 48, false },
        { "Configs/VGK_info_temp7fe01c.xml", 48, true },
        { "Configs/.VGK_info.xml.00000000.vgk-partial", 48, false },       // held by a writer (below)
    };
    for (const auto& c : cases)
    {
        const auto file = root.getChildFile (c.path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("x"));
        hoursOld (file, c.hours);
    }
    // A link into another folder is not followed, and a link named like a leftover is no file.
    const auto far = elsewhere.getFile().getChildFile (".Far.griff.0a1b2c3d.vgk-partial");
    ASSERT_TRUE (far.replaceWithText ("x"));
    hoursOld (far, 48);
    ASSERT_TRUE (elsewhere.getFile().createSymbolicLink (root.getChildFile ("Presets4/Linked"), true));
    ASSERT_TRUE (root.getChildFile ("Presets4/Mine.vgkstate")
                     .createSymbolicLink (root.getChildFile ("Presets4/.Link.vgkstate.0a1b2c3d.vgk-partial"), true));

    const auto held = root.getChildFile ("Configs/.VGK_info.xml.00000000.vgk-partial");
    const int heldFd = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (heldFd, 0);
    ASSERT_EQ (::flock (heldFd, LOCK_EX | LOCK_NB), 0);

    const int expected = (int) std::count_if (std::begin (cases), std::end (cases), [] (const Case& c) { return c.removed; });
    EXPECT_EQ (vgk::xmlfile::removeStaleLeftovers (root, vgk::xmlfile::staleLeftoverAgeSeconds, 6), expected);

    for (const auto& c : cases)
        EXPECT_EQ (root.getChildFile (c.path).existsAsFile(), ! c.removed) << c.path;
    EXPECT_TRUE (root.getChildFile ("Presets4/.Link.vgkstate.0a1b2c3d.vgk-partial").isSymbolicLink());
    EXPECT_TRUE (far.existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Presets4/Mine.vgkstate").existsAsFile());

    // Depth and the number of entries bound the walk.
    const auto deep = root.getChildFile ("Presets4/Deep/Er/.Deeper.griff.0a1b2c3d.vgk-partial");
    ASSERT_TRUE (deep.replaceWithText ("x"));
    hoursOld (deep, 48);
    EXPECT_EQ (vgk::xmlfile::removeStaleLeftovers (root, vgk::xmlfile::staleLeftoverAgeSeconds, 2), 0);
    EXPECT_EQ (vgk::xmlfile::removeStaleLeftovers (root, vgk::xmlfile::staleLeftoverAgeSeconds, 6, 3), 0);
    EXPECT_EQ (vgk::xmlfile::removeStaleLeftovers (root, vgk::xmlfile::staleLeftoverAgeSeconds, 3), 1);
    EXPECT_EQ (vgk::xmlfile::removeStaleLeftovers (root.getChildFile ("missing"), 0, 6), 0);
    ::close (heldFd);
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

    // A value that would take the file past the store's limit (where it reads as empty, every
    // value lost) is refused, and the file stays as it was.
    const auto filler = juce::String::repeatedString ("f", 1000);
    juce::String big = "Software\\A\\SamplePath=/samples/a\n";
    for (int i = 0; big.length() + 1020 < (int) userValues::maximumFileBytes; ++i)
        big << "Software\\A\\Pad" << i << "=" << filler << "\n";
    file.replaceWithText (big, false, false, "\n");
    const auto roomLeft = (int) (userValues::maximumFileBytes - file.getSize());
    EXPECT_FALSE (userValues::overwriteExisting ("Software\\A\\SamplePath", "/" + juce::String::repeatedString ("x", roomLeft + 20)));
    EXPECT_EQ (file.loadFileAsString(), big);
    ASSERT_TRUE (userValues::overwriteExisting ("Software\\A\\SamplePath", "/" + juce::String::repeatedString ("x", roomLeft - 20)));
    EXPECT_EQ (file.getSize(), userValues::maximumFileBytes - 29);   // 10 bytes of "/samples/a" gave way to roomLeft - 19
    EXPECT_EQ (userValues::read ("Software\\A\\Pad0"), filler);

    // A file an older version padded with empty lines is written back as its entries alone.
    file.replaceWithText ("Software\\A\\SamplePath=/samples/a\n\n\n\nSoftware\\A\\Other=kept\n\n\n", false, false, "\n");
    ASSERT_TRUE (userValues::overwriteExisting ("Software\\A\\Other", "still"));
    EXPECT_EQ (file.loadFileAsString(), "Software\\A\\SamplePath=/samples/a\nSoftware\\A\\Other=still\n");
}
} // namespace
