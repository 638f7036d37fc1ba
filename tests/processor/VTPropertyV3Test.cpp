#include "processor/VTPropertyV3.h"

#include "ScopedDocumentsFolder.h"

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

TEST (VTPropertyV3, DamagedFilesReadAsHavingNoKeys)
{
    ScopedDocumentsFolder documents;
    const auto file = VTPropertyV3::getSettingsFile ("info", "VGK");

    const juce::String damaged[] = {
        "",
        "not xml at all \x01\x02",
        "<PROPERTIES><VALUE name=\"a\" val=\"b\"",             // truncated
        "<OTHER><VALUE name=\"a\" val=\"b\"/></OTHER>",         // another root
        juce::String::repeatedString ("<a>", 200000),           // absurd nesting
    };

    for (const auto& text : damaged)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "a").toString(), "KeyNotFound");

        // A write replaces it with a property file holding the new key.
        EXPECT_TRUE (VTPropertyV3::setValue ("info", "VGK", "k", "v"));
        EXPECT_EQ (VTPropertyV3::getValue ("info", "VGK", "k").toString(), "v");
    }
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
