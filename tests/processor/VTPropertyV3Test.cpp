#include "parameters/VTPropertyV3.h"

#include "ScopedDocumentsFolder.h"
#include "platform/XmlContentFile.h"
#include "support/CapturedStream.h"
#include "support/FailingWrites.h"

#include <gtest/gtest.h>

using vgk::test::ScopedDocumentsFolder;

TEST (VTPropertyV3, FileOfStoreAndSection)
{
    ScopedDocumentsFolder documents;

    EXPECT_EQ (VTPropertyV3::getSettingsFile ("info", "VGK"),
               documents.root.getChildFile ("Veltrane Sound/VGK/Configs/VGK_info.xml"));

    // A store name holding "_ext" in any letter case lives in the folder named by its part
    // before the first "_"; the file name keeps the whole store name.
    EXPECT_EQ (VTPropertyV3::getSettingsFile ("user", "abc_Ext2"),
               documents.root.getChildFile ("Veltrane Sound/abc/Configs/abc_Ext2_user.xml"));
    EXPECT_EQ (VTPropertyV3::getProgramFolderName ("a_b_EXT"), "a");
    EXPECT_EQ (VTPropertyV3::getProgramFolderName ("a_b"), "a_b");

    // Names that would leave the settings folder address no file at all.
    for (auto bad : { "../x", "a/b", "a\\b", ".." })
    {
        EXPECT_EQ (VTPropertyV3::getSettingsFile (bad, "VGK"), juce::File()) << bad;
        EXPECT_EQ (VTPropertyV3::getSettingsFile ("info", bad), juce::File()) << bad;
        EXPECT_EQ (VTPropertyV3::getValue (bad, "VGK", "k").toString(), "FileNotFound");
        EXPECT_FALSE (VTPropertyV3::setValue ("info", bad, "k", "v"));
    }
}

TEST (VTPropertyV3, MissingFileIsNeverCreated)
{
    ScopedDocumentsFolder documents;

    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "FileNotFound");
    EXPECT_FALSE (VTPropertyV3::setValue ("info", "VGK", "Language", "French"));
    EXPECT_FALSE (VTPropertyV3::getSettingsFile ("info", "VGK").exists());
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "FileNotFound");

    // A folder in place of the file counts as missing too.
    VTPropertyV3::getSettingsFile ("inst", "VGK").createDirectory();
    EXPECT_EQ (VTPropertyV3::getValue ("inst", "VGK", "InstDir").toString(), "FileNotFound");
}

TEST (VTPropertyV3, WritingAKeyKeepsTheOthers)
{
    ScopedDocumentsFolder documents;
    juce::StringPairArray keys;
    keys.set ("Language", "Chinese");
    keys.set ("BufSize", "4096");
    documents.writeSettings ("info", keys);

    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Missing").toString(), "KeyNotFound");
    EXPECT_TRUE (VTPropertyV3::isAbsent (VTPropertyV3::getValue ("info", "VGK", "Missing")));

    EXPECT_TRUE (VTPropertyV3::setValue ("info", "VGK", "Missing", "now here"));
    EXPECT_TRUE (VTPropertyV3::setValue ("info", "VGK", "BufSize", "8192"));

    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Missing").toString(), "now here");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "BufSize").toString(), "8192");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "Chinese");

    // Key names are compared with their letter case.
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "language").toString(), "KeyNotFound");
    EXPECT_TRUE (VTPropertyV3::setValue ("info", "VGK", "language", "x"));
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "Chinese");

    // The file keeps the property-file form and no temporary file is left behind.
    auto root = juce::XmlDocument::parse (VTPropertyV3::getSettingsFile ("info", "VGK"));
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("PROPERTIES"));
    EXPECT_EQ (root->getNumChildElements(), 4);
    EXPECT_EQ (documents.configs().getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST (VTPropertyV3, ADamagedFileIsKeptBesideItselfAndWhatCouldBeReadGoesOn)
{
    ScopedDocumentsFolder documents;
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");

    // Five values, one of them holding a raw "<": the strict reader refuses the whole file.
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n"
                              "  <VALUE name=\"Language\" val=\"Chinese\"/>\r\n"
                              "  <VALUE name=\"TabPath\" val=\"/home/me/Tabs\"/>\r\n"
                              "  <VALUE name=\"GlobalPath\" val=\"/home/me/Presets &amp; more\"/>\r\n"
                              "  <VALUE name=\"Note\" val=\"a<b\"/>\r\n"
                              "  <VALUE name=\"BufSize\" val=\"4096\"/>\r\n</PROPERTIES>\r\n";
    ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    const auto original = file.loadFileAsString();

    // What can be read of it reads.
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "Chinese");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Note").toString(), "a<b");

    vgk::test::CapturedStream err (STDERR_FILENO, stderr);
    ASSERT_TRUE (VTPropertyV3::setValue ("info", "VGK", "Language", "French"));
    ASSERT_TRUE (VTPropertyV3::setValue ("info", "VGK", "TabPath", "/home/me/More Tabs"));
    const auto said = err.text();

    // The damaged file is kept byte for byte beside the new one, and that is said once.
    const auto aside = file.getSiblingFile ("VGK_info.xml.damaged");
    EXPECT_EQ (aside.loadFileAsString(), original);
    EXPECT_EQ (said.indexOf (aside.getFileName()), said.lastIndexOf (aside.getFileName())) << said;
    EXPECT_TRUE (said.contains (file.getFullPathName()) && said.contains (aside.getFileName())) << said;

    // The new file reads with the strict reader and holds every value, the changes too.
    const juce::StringPairArray expected ([]
    {
        juce::StringPairArray k;
        k.set ("Language", "French");
        k.set ("TabPath", "/home/me/More Tabs");
        k.set ("GlobalPath", "/home/me/Presets & more");
        k.set ("Note", "a<b");
        k.set ("BufSize", "4096");
        return k;
    }());
    auto root = vgk::xmlfile::read (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getNumChildElements(), expected.size());
    for (const auto& key : expected.getAllKeys())
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", key).toString(), expected[key]) << key;

    // A second damaged file is kept too, beside the first, which stays as it was.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"b\""));
    ASSERT_TRUE (VTPropertyV3::setValue ("info", "VGK", "k", "v"));
    EXPECT_EQ (aside.loadFileAsString(), original);
    EXPECT_EQ (file.getSiblingFile ("VGK_info.xml2.damaged").loadFileAsString(), "<PROPERTIES><VALUE name=\"a\" val=\"b\"");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "a").toString(), "b");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "k").toString(), "v");
}

TEST (VTPropertyV3, DamagedFilesOfEveryKindAreKeptAndReplacedByOneThatReads)
{
    ScopedDocumentsFolder documents;
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");

    struct Case { juce::String text; const char* a; };   // a: what key "a" reads before the write
    const Case cases[] = {
        { "", "KeyNotFound" },
        { "not xml at all \x01\x02", "KeyNotFound" },
        { "<PROPERTIES><VALUE name=\"a\" val=\"b\"", "b" },                 // truncated
        { "<PROPERTIES><VALUE name=\"a\" val=\"b", "KeyNotFound" },           // truncated in the value
        { "<OTHER><VALUE name=\"a\" val=\"b\"/></OTHER>", "b" },              // another root
        { juce::String::repeatedString ("<a>", 200000), "KeyNotFound" },        // absurd nesting
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 40));
        for (const auto& leftover : documents.configs().findChildFiles (juce::File::findFiles, false, "*.damaged"))
            leftover.deleteFile();
        ASSERT_TRUE (file.replaceWithText (c.text));
        const auto size = file.getSize();
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "a").toString(), c.a);

        EXPECT_TRUE (VTPropertyV3::setValue ("info", "VGK", "k", "v"));
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "k").toString(), "v");
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "a").toString(), c.a);
        EXPECT_NE (vgk::xmlfile::read (file), nullptr);
        EXPECT_EQ (file.getSiblingFile ("VGK_info.xml.damaged").getSize(), size);
    }
}

TEST (VTPropertyV3, AWriteNeverMakesAFileTheStoreCannotRead)
{
    ScopedDocumentsFolder documents;
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");

    // 300 KB of raw ">" in a value read well; written, each becomes "&gt;" (1.2 MB), past
    // what the store reads, after which every key would read as missing.
    const juce::String text = "<PROPERTIES><VALUE name=\"Language\" val=\"French\"/><VALUE name=\"Big\" val=\""
                              + juce::String::repeatedString (">", 300 * 1024) + "\"/></PROPERTIES>";
    ASSERT_TRUE (file.replaceWithText (text));
    const auto before = file.loadFileAsString();
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "French");

    EXPECT_FALSE (VTPropertyV3::setValue ("info", "VGK", "TabPath", "/home/me/Tabs"));
    EXPECT_TRUE (vgk::xmlfile::lastWriteError().contains ("more than")) << vgk::xmlfile::lastWriteError();
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "Language").toString(), "French");
    EXPECT_TRUE (vgk::test::temporaryFilesIn (documents.configs()).isEmpty());

    // A value that takes the written file just past the limit is refused the same way;
    // one that keeps it within is written and reads back.
    documents.writeSettings ("info", {});
    const auto room = (int) (VTPropertyV3::maximumFileBytes - file.getSize()) - 40;
    EXPECT_FALSE (VTPropertyV3::setValue ("info", "VGK", "k", juce::String::repeatedString ("x", room)));
    ASSERT_TRUE (VTPropertyV3::setValue ("info", "VGK", "k", juce::String::repeatedString ("x", room - 100)));
    EXPECT_LE (file.getSize(), VTPropertyV3::maximumFileBytes);
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "k").toString().length(), room - 100);
}

TEST (VTPropertyV3, OversizedFileIsLeftAlone)
{
    ScopedDocumentsFolder documents;
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");
    const auto big = "<PROPERTIES>" + juce::String::repeatedString (" ", (int) VTPropertyV3::maximumFileBytes) + "</PROPERTIES>";
    ASSERT_TRUE (file.replaceWithText (big));

    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "k").toString(), "KeyNotFound");
    EXPECT_FALSE (VTPropertyV3::setValue ("info", "VGK", "k", "v"));
    EXPECT_EQ (file.getSize(), (juce::int64) big.getNumBytesAsUTF8());
}

TEST (VTPropertyV3, ConcurrentWritersOfDifferentKeysBothKeepTheirChange)
{
    ScopedDocumentsFolder documents;
    documents.writeSettings ("info", {});

    juce::Thread::launch ([] { for (int i = 0; i < 20; ++i) VTPropertyV3::setValue ("info", "VGK", "a", juce::String (i)); });
    for (int i = 0; i < 20; ++i)
        VTPropertyV3::setValue ("info", "VGK", "b", juce::String (i));

    // Wait for the other writer to finish its last value.
    for (int tries = 0; tries < 500 && VTPropertyV3::getValue ("info", "VGK", "a").toString() != "19"; ++tries)
        juce::Thread::sleep (10);

    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "a").toString(), "19");
    EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "b").toString(), "19");
}
