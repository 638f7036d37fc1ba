// Inputs that once crashed the library readers under the fuzzer (tools/fuzz), replayed the
// way the fuzz target feeds them: the first byte picks the reader, the rest is the file.
#include "SampleLibraryTestSupport.h"

#include "vocabulary/SafeXml.h"

#include <gtest/gtest.h>

using namespace vgk::libtest;

namespace
{
    void replay (const juce::MemoryBlock& input, const TemporaryFolder& folder)
    {
        // An empty input has no byte to pick a reader with. An input of one byte is still
        // replayed, with an empty file as its body.
        if (input.getSize() < 1)
            return;
        const auto* bytes = static_cast<const unsigned char*> (input.getData());
        const juce::MemoryBlock body (bytes + 1, input.getSize() - 1);

        // A first byte of 4 leaves 1 and so picks the compact sample reader.
        switch (bytes[0] % 3)
        {
            case 0:
            {
                juce::File (juce::String (folder.file ("F_DBConfig.cf"))).replaceWithData (body.getData(), body.getSize());
                VTSamplePool pool;
                // The result is ignored on purpose: a damaged database may load or be refused, as
                // long as the call comes back.
                pool.loadInstrument (folder.file ("F_DBConfig.cf"), "F", 64, memoryOptions (folder.path()));
                break;
            }
            case 1:
            {
                juce::File (juce::String (folder.file ("S.vtc"))).replaceWithData (body.getData(), body.getSize());
                CompactSampleFile file ("F", "S.vtc", folder.file ("S.vtc"));
                // The sample is built only on a file that was acquired, and each successful
                // acquire is paired with one release. Being declared later, the sample is also
                // destroyed before the file object it points to.
                if (file.acquire())
                {
                    Sample sample (SampleZoneRecord(), &file, 0, { true, 64, false }, nullptr);
                    file.release();
                }
                break;
            }
            default:
            {
                juce::File (juce::String (folder.file ("T.F"))).replaceWithData (body.getData(), body.getSize());
                VTSamplePool pool;
                // Stricter than the other two readers: the stored inputs for this one must all be
                // refused.
                EXPECT_FALSE (pool.loadTuning (folder.file ("T.F")));
                break;
            }
        }
    }
}

TEST (LibraryFuzzRegressions, ReplayWithoutFault)
{
    const auto inputs = juce::File (VGK_TEST_SOURCE_DIR).getChildFile ("engine/fuzz-regressions")
                            .findChildFiles (juce::File::findFiles, false, "*.bin");
    // Without this, a wrong source path or an empty folder would let the test pass with nothing
    // replayed.
    ASSERT_FALSE (inputs.isEmpty());

    // Shared by all inputs. The file names are fixed, so each replay overwrites the file it is
    // about to read.
    TemporaryFolder folder;
    for (const auto& input : inputs)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (input.loadFileAsData (data));
        replay (data, folder);
    }
}

TEST (LibraryFuzzRegressions, StrictXmlReaderTakesLibraryFilesAndRefusesTheRest)
{
    // Packs the permitted forms into one text: byte order mark, declaration, mixed line ends,
    // comments, both quote styles, named and numeric references, CDATA, and a space inside a
    // closing tag.
    const auto good = parseSafeXml ("\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- made by hand -->\n"
                                       "<DBConfigs DBName='A &amp; B&#x263A;'><G GroupID=\"98\" Name=\"x&gt;y\"/>"
                                       "text <!-- c --><![CDATA[<x>]]><H></H ></DBConfigs>\n").root;
    ASSERT_NE (good, nullptr);
    EXPECT_EQ (good->getTagName(), "DBConfigs");
    EXPECT_EQ (good->getStringAttribute ("DBName"), juce::String::fromUTF8 ("A & B\xe2\x98\xba"));
    EXPECT_EQ (good->getChildElement (0)->getIntAttribute ("GroupID"), 98);
    EXPECT_EQ (good->getChildElement (0)->getStringAttribute ("Name"), "x>y");
    // The text and the CDATA section are joined across the comment between them, which leaves
    // three children: G, one text element and H.
    ASSERT_EQ (good->getNumChildElements(), 3);
    EXPECT_TRUE (good->getChildElement (1)->isTextElement());
    EXPECT_EQ (good->getChildElement (1)->getText(), "text <x>");
    EXPECT_EQ (good->getChildElement (2)->getTagName(), "H");

    const char* refused[] = {
        "<a>\x91\xc1</a>",                                                   // not UTF-8
        "<!DOCTYPE a [<!ENTITY x \"xx\"><!ENTITY y \"&x;&x;\">]><a>&y;</a>",  // entities
        "<a><?x?>text</a>",                                                  // parser never returned
        "<a><b></a></b>", "<a>", "<a x=\"1></a>", "<a x=1/>", "<a x=\"<\"/>",
        "<a x=\"&unknown;\"/>", "<a x=\"&#0;\"/>", "<a x=\"&#xD800;\"/>", "<a x=\"1\"y=\"2\"/>",
        "", "just text",
    };
    for (const char* text : refused)
        EXPECT_EQ (parseSafeXml (text).root, nullptr) << text;

    // None of the 5000 tags is closed, so a null root is due in any case; the depth checks that
    // the reader also returns from heavy nesting.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<e>";
    EXPECT_EQ (parseSafeXml (deep).root, nullptr);
}
