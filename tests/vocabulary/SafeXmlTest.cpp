/*
 * Checks the tree parseSafeXml builds from well-formed text, the texts it refuses, where its
 * limits cut in, and which files readSafeXmlFile will open at all. A result converts to true when
 * root holds the tree; otherwise error says why the text was refused, so the tests assert the
 * result before they follow root. Documents are built in memory except in the last test, which
 * writes them to a temporary folder that it creates and deletes.
 */
#include "vocabulary/SafeXml.h"

#include "tests/support/HangLimit.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
    // Reserves the final length up front, so the 400,000-piece document below is built without the
    // string growing and copying itself again and again.
    std::string repeat (const std::string& piece, int times)
    {
        std::string s;
        s.reserve (piece.size() * (size_t) times);
        for (int i = 0; i < times; ++i)
            s += piece;
        return s;
    }

    // Uses the steady clock, which a change of the system time cannot move. The discarded result
    // is destroyed before the second reading, so the figure includes freeing the tree.
    double secondsToParse (const std::string& text, const SafeXmlLimits& limits = {})
    {
        const auto start = std::chrono::steady_clock::now();
        (void) parseSafeXml (text, limits);
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
}

TEST (SafeXml, KeepsChildrenInOrderWithTextAndCData)
{
    // The two blanks between x and y make no node, while the blank CDATA section does, so the
    // children are x, y, the CDATA text and z.
    const auto result = parseSafeXml ("<r a='1'><x/>  <y>t &lt;1&gt;</y><![CDATA[ ]]><z/></r>");
    ASSERT_TRUE (result) << result.error;
    const auto& r = *result.root;
    ASSERT_EQ (r.getNumChildElements(), 4);
    EXPECT_EQ (r.getChildElement (0)->getTagName(), "x");
    EXPECT_EQ (r.getChildElement (1)->getAllSubText(), "t <1>");
    EXPECT_TRUE (r.getChildElement (2)->isTextElement());   // CDATA is kept even when blank
    EXPECT_EQ (r.getChildElement (2)->getText(), " ");
    EXPECT_EQ (r.getChildElement (3)->getTagName(), "z");
    EXPECT_TRUE (result.error.isEmpty());
}

TEST (SafeXml, HostileTextsAreRefusedWithAReason)
{
    struct Case { const char* what; std::string text; };
    // The NUL case passes its length, 3 + 1 + 4 = 8, because a string built from the bare literal
    // would end at the NUL. The overlong cases spell a one-byte character in two bytes: \xc0\xaf
    // carries the bits of 0x2f, a slash. \xed\xa0\x80 encodes the surrogate U+D800, and
    // \xf4\x90\x80\x80 encodes U+110000, one past the last code point.
    const Case cases[] = {
        { "processing instruction inside an element", "<?xml version='1.0'?><a><?pi x?>some text</a>" },
        { "recursive entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>" },
        { "external document type", "<!DOCTYPE a SYSTEM \"/dev/zero\"><a/>" },
        { "undeclared entity", "<a>&e;</a>" },
        { "30,000 levels", repeat ("<e>", 30000) + repeat ("</e>", 30000) },
        { "closing name in a comment", "<a><!-- </a> --><b></a>" },
        { "repeated attribute", "<a x='1' x='2'/>" },
        { "truncated", "<a><b x='1'/>" },
        { "NUL byte", std::string ("<a>\0</a>", 8) },
        { "overlong name", "<\xc1\x8f/></Ro?" },
        { "overlong slash in text", "<a>\xc0\xaf</a>" },
        { "surrogate in an attribute", "<a x='\xed\xa0\x80'/>" },
        { "past U+10FFFF", "<a>\xf4\x90\x80\x80</a>" },
        { "truncated sequence", "<a>\xe2\x82</a>" },
    };
    for (const auto& c : cases)
    {
        const auto result = parseSafeXml (c.text);
        EXPECT_FALSE (result) << c.what;
        EXPECT_TRUE (result.error.startsWith ("XML: ")) << c.what;
    }
}

TEST (SafeXml, WellFormedUtf8OfEveryLengthIsKept)
{
    // e-acute (2 bytes), a CJK ideograph (3), a symbol past the basic plane (4), U+10FFFF.
    const std::string text = "<\xc3\xa9 n='\xe4\xb8\xad'>\xf0\x9d\x84\x9e\xf4\x8f\xbf\xbf</\xc3\xa9>";
    const auto result = parseSafeXml (text);
    ASSERT_TRUE (result) << result.error;
    EXPECT_EQ (result.root->getTagName(), juce::String::fromUTF8 ("\xc3\xa9"));
    EXPECT_EQ (result.root->getStringAttribute ("n"), juce::String::fromUTF8 ("\xe4\xb8\xad"));
    EXPECT_EQ (result.root->getAllSubText(), juce::String::fromUTF8 ("\xf0\x9d\x84\x9e\xf4\x8f\xbf\xbf"));

    // toString puts an XML declaration in front, so the second parse also passes a prolog. The
    // false argument makes the order of the attributes count in the comparison.
    const auto again = parseSafeXml (result.root->toString().toStdString());
    ASSERT_TRUE (again) << again.error;
    EXPECT_TRUE (again.root->isEquivalentTo (result.root.get(), false));
}

TEST (SafeXml, SelfClosingMarkersInTextDoNotConfuseNesting)
{
    // Once decoded, the texts contain "/>" and "</a>". Both must stay text: taking either for
    // markup would close an element too early.
    const auto result = parseSafeXml ("<a>x /&gt; y<b>&lt;/a&gt;</b></a>");
    ASSERT_TRUE (result) << result.error;
    EXPECT_EQ (result.root->getChildByName ("b")->getAllSubText(), "</a>");
}

TEST (SafeXml, LimitsHold)
{
    SafeXmlLimits small;
    small.maxDepth = 3;
    small.maxNodes = 4;
    small.maxAttributesPerElement = 2;
    small.maxBytes = 100;

    // Three levels are exactly at maxDepth. The next text has a fourth level but only four nodes,
    // so depth alone refuses it.
    EXPECT_TRUE (parseSafeXml ("<a><b><c/></b></a>", small));
    EXPECT_FALSE (parseSafeXml ("<a><b><c><d/></c></b></a>", small));
    // The root counts as a node: a, b, c and d make four, which is still allowed, and e makes
    // five.
    EXPECT_TRUE (parseSafeXml ("<a><b/><c/><d/></a>", small));
    EXPECT_FALSE (parseSafeXml ("<a><b/><c/><d/><e/></a>", small));
    EXPECT_FALSE (parseSafeXml ("<a><b/>t<c/><d/></a>", small));   // text counts as a node
    EXPECT_TRUE (parseSafeXml ("<a x='1' y='2'/>", small));
    EXPECT_FALSE (parseSafeXml ("<a x='1' y='2' z='3'/>", small));
    // 3 + 100 + 4 = 107 bytes, over the limit of 100 although the tree itself would be tiny.
    EXPECT_FALSE (parseSafeXml ("<a>" + std::string (100, ' ') + "</a>", small));
}

TEST (SafeXml, LargeFlatDocumentsParseInLinearTime)
{
    // 200,000 empty siblings (an 800 KB chunk) took a minute with list appends: twice as many
    // take four times that, far past the hang limit, while a linear parse takes a fraction
    // of a second even under a sanitizer (how fast, the riff file benchmarks measure).
    const auto siblings = "<r>" + repeat ("<a/>", 400000) + "</r>";
    const auto start = std::chrono::steady_clock::now();
    const auto result = parseSafeXml (siblings);
    EXPECT_LT (vgk::test::secondsSince (start), vgk::test::hangSeconds);
    ASSERT_TRUE (result) << result.error;
    EXPECT_EQ (result.root->getNumChildElements(), 400000);

    // 80,000 attributes are refused (past the attribute limit), and the refusal ends.
    std::string attributes = "<r";
    // The names a0, a1 and so on all differ, so the text cannot be refused for a repeated
    // attribute instead.
    for (int i = 0; i < 80000; ++i)
        attributes += " a" + std::to_string (i) + "='1'";
    attributes += "/>";
    EXPECT_FALSE (parseSafeXml (attributes));
    EXPECT_LT (secondsToParse (attributes), vgk::test::hangSeconds);
}

TEST (SafeXml, FilesAreReadBoundedAndOnlyWhenRegular)
{
    // createTempFile only picks an unused name and creates nothing, so a folder can be made under
    // that name.
    const auto folder = juce::File::createTempFile ("safexml");
    ASSERT_TRUE (folder.createDirectory());
    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<a v='1'/>"));
    const auto read = readSafeXmlFile (good);
    ASSERT_TRUE (read) << read.error;
    EXPECT_EQ (read.root->getIntAttribute ("v"), 1);

    SafeXmlLimits tiny;
    // The good file holds 10 bytes, twice this limit.
    tiny.maxBytes = 5;
    EXPECT_FALSE (readSafeXmlFile (good, tiny));
    EXPECT_FALSE (readSafeXmlFile (folder));
    EXPECT_FALSE (readSafeXmlFile (folder.getChildFile ("missing.xml")));
    // Reading this device would never reach an end, so it has to be refused for what it is, not
    // after its content has been read.
    EXPECT_FALSE (readSafeXmlFile (juce::File ("/dev/zero")));

    // A file ending in a C string's terminator is read; a NUL inside the text is refused.
    const auto terminated = folder.getChildFile ("terminated.xml");
    // 10 characters plus the NUL make 11 bytes. The length is given because the NUL has to reach
    // the file.
    ASSERT_TRUE (terminated.replaceWithData ("<a v='2'/>\0", 11));
    const auto readTerminated = readSafeXmlFile (terminated);
    ASSERT_TRUE (readTerminated) << readTerminated.error;
    EXPECT_EQ (readTerminated.root->getIntAttribute ("v"), 2);
    // 9 + 1 + 4 = 14 bytes, this time with the NUL between the tags, where it is not a terminator.
    ASSERT_TRUE (terminated.replaceWithData ("<a v='2'>\0</a>", 14));
    EXPECT_FALSE (readSafeXmlFile (terminated));
    folder.deleteRecursively();
}
