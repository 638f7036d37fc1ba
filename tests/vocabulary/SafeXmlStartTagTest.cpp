// Reading only a document's root start tag, from text cut anywhere and from the first bytes
// of a file.

#include "vocabulary/SafeXml.h"

#include <gtest/gtest.h>

namespace
{
TEST (SafeXmlStartTag, ReadsTheRootAttributesWhateverFollows)
{
    struct Case { std::string text; bool ok; const char* author; };
    const Case cases[] = {
        { "<r Author='a'/>", true, "a" },
        { "\xef\xbb\xbf<?xml version='1.0'?><!-- c --><r Author=\"a&amp;b\">", true, "a&b" },
        { "<r Author='a'><unclosed><x", true, "a" },              // the rest is not read
        { "<r Author='a'>\xff\xfe binary", true, "a" },            // nor checked
        { std::string ("<r Author='a'>") + '\0' + "tail", true, "a" },
        { "<r Author='caf\xc3\xa9'/>", true, "caf\xc3\xa9" },
        { "<r Author='a", false, nullptr },                        // cut inside the tag
        { "<r Author='\xc3", false, nullptr },                     // cut inside a character
        { "<r Author='\xff'/>", false, nullptr },                  // malformed inside the tag
        { "<r Author='a' Author='b'/>", false, nullptr },
        { "<!DOCTYPE r [<!ENTITY e 'x'>]><r Author='&e;'/>", false, nullptr },
        { "<!-- never ends", false, nullptr },
        { "", false, nullptr },
        { "just text", false, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto result = parseSafeXmlStartTag (c.text.data(), c.text.size());
        EXPECT_EQ ((bool) result, c.ok) << result.error;
        if (c.ok)
        {
            EXPECT_EQ (result.root->getTagName(), "r");
            EXPECT_EQ (result.root->getStringAttribute ("Author"), juce::String::fromUTF8 (c.author));
            EXPECT_EQ (result.root->getNumChildElements(), 0);
        }
    }
}

TEST (SafeXmlStartTag, AFileIsReadNoFurtherThanTheAllowance)
{
    const auto file = juce::File::createTempFile ("starttag");
    const std::string padding (6000, 'x');

    // A long tag past the first small read is completed from the rest of the allowance.
    file.replaceWithText ("<r Pad='" + padding + "' Author='late'/>");
    auto result = readSafeXmlStartTag (file, 64 * 1024);
    ASSERT_TRUE (result) << result.error;
    EXPECT_EQ (result.root->getStringAttribute ("Author"), "late");

    // The same tag beyond a smaller allowance is not read.
    EXPECT_FALSE (readSafeXmlStartTag (file, 1024));

    // Folders and missing files are refused.
    EXPECT_FALSE (readSafeXmlStartTag (file.getParentDirectory()));
    file.deleteFile();
    EXPECT_FALSE (readSafeXmlStartTag (file));
}
} // namespace
