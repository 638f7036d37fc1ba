// The product panel (texts of the catalogue, the product page button's place and action) and
// the web-link launcher beneath it.

#include "host/PluginInfo.h"
#include "host/widgets/HostFonts.h"
#include "platform/WebLinkLauncher.h"

#include "tests/support/GuiTestSupport.h"

#include <cmath>

namespace test = vgk::test;
using tesselon::PluginInfo;

namespace
{
// Two products whose keys differ from their display names, so a panel that showed the key would be
// noticed. The long one is a copy of the short one with another name and description; both have
// the same link.
tesselon::ProductCatalogue testCatalogue()
{
    std::map<juce::String, tesselon::ProductRecord> entries;
    tesselon::ProductRecord shortOne;
    shortOne.displayName = "Short Product";
    shortOne.description = "Short.";
    shortOne.webLink = "https://example.org/short";
    entries.emplace ("Short", shortOne);
    tesselon::ProductRecord longOne = shortOne;
    longOne.displayName = "Long Product";
    longOne.description = juce::String::repeatedString ("A long description of a recorded instrument. ", 6);
    entries.emplace ("Long", longOne);
    return tesselon::ProductCatalogue (entries);
}

class PluginInfoTest : public test::GuiTest
{
protected:
    // Declared before the panel, which is constructed from it; members are built in the order of
    // their declaration.
    tesselon::ProductCatalogue catalogue = testCatalogue();
    PluginInfo info { catalogue };
    juce::StringArray opened;

    void SetUp() override
    {
        test::GuiTest::SetUp();
        info.setSize (600, 87);
        // Records the address in place of opening it, so no browser starts during the tests.
        info.openLink = [this] (const juce::String& address) { opened.add (address); };
    }
};
} // namespace

TEST_F (PluginInfoTest, ShowsTheProductOfTheNameAndPlacesTheButtonAfterTheDescription)
{
    EXPECT_EQ (info.getProductPageButton().getButtonText(), "Product Page>>");
    EXPECT_TRUE (info.getProductPageButton().getBounds().isEmpty()); // nowhere before the first product
    EXPECT_FALSE (info.getProductPageButton().isVisible());

    // The short text comes first, so the button has to move to the right when the long one
    // replaces it.
    for (const char* name : { "Short", "Long" })
    {
        info.setProduct (name);
        EXPECT_EQ (info.getTitle(), catalogue.find (name).displayName);
        EXPECT_EQ (info.getDescription(), catalogue.find (name).description);
        // The button starts 64 pixels after the text's width rounded up: a description 100.3
        // pixels wide puts it at 101 + 64 = 165. The width is measured with the 16-point host
        // font, so the expected place holds on machines with other font metrics too.
        const int x = (int) std::ceil (tesselon::getHostFont (16.0f).getStringWidthFloat (info.getDescription())) + 64;
        EXPECT_EQ (info.getProductPageButton().getBounds(), juce::Rectangle<int> (x, 48, 100, 16)) << name;
        EXPECT_GE (x, 64);
        EXPECT_TRUE (info.getProductPageButton().isVisible());
    }
    // The place after "Long", the last product of the loop; an unknown name must leave it as it
    // is.
    const auto placed = info.getProductPageButton().getBounds();

    // A name the catalogue does not know (letter case counts) empties the texts; the button stays.
    info.setProduct ("long");
    EXPECT_EQ (info.getTitle(), "");
    EXPECT_EQ (info.getDescription(), "");
    EXPECT_EQ (info.getLink(), "");
    EXPECT_EQ (info.getProductPageButton().getBounds(), placed);
    EXPECT_FALSE (info.getProductPageButton().isVisible()); // no page, no dead link
    // triggerClick only posts the click, so the messages have to be pumped before `opened` is
    // read. It reaches the button although the button is hidden, which tests the handler and not
    // just the visibility.
    info.getProductPageButton().triggerClick();
    test::pumpMessages();
    EXPECT_TRUE (opened.isEmpty()); // an empty address does nothing

    info.setProduct ("Short");
    info.getProductPageButton().triggerClick();
    test::pumpMessages();
    // Comparing the whole list shows that this click opened one address and that the earlier one
    // added nothing.
    EXPECT_EQ (opened, juce::StringArray ({ "https://example.org/short" }));

    // It paints without a product and with one.
    info.setProduct ("Long");
    const auto snapshot = info.createComponentSnapshot (info.getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (0, 0), juce::Colour (0xff4b4b4b));
    EXPECT_EQ (snapshot.getPixelAt (5, 5), juce::Colour (0xff3c3c3c));
}

TEST (WebLinkLauncher, OnlyPlainHttpsAddressesAreOpened)
{
    // The refused rows cover an empty text, other schemes, a missing host, a host that starts with
    // a dash and could be read as an option, and characters with a meaning to a shell or a line
    // reader. The last row differs from the first only by its leading space: the address is not
    // trimmed into a good one.
    const struct { const char* address; bool openable; } cases[] = {
        { "https://example.org", true },
        { "https://example.org/products/guitar?id=1#top", true },
        { "", false },
        { "http://example.org", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https://-flag", false },
        { "https://example.org/a b", false },
        { "https://example.org/\"quoted\"", false },
        { "https://example.org/$(reboot)`x`", false },
        { "https://example.org/\nsecond", false },
        { " https://example.org", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vgk::platform::isOpenableWebLink (c.address), c.openable) << c.address;
    // 20 characters and 3000 letters make 3020. Each character would pass by itself, so the length
    // alone is the reason for the refusal.
    EXPECT_FALSE (vgk::platform::isOpenableWebLink ("https://example.org/" + std::string (3000, 'a')));

    // The program gets the address as its one argument; refused addresses start nothing.
    const auto record = juce::File::createTempFile ("weblink");
    const auto script = juce::File::createTempFile ("weblink.sh");
    // The script writes the number of its arguments and the first one. The explicit "\n" matters
    // because JUCE writes "\r\n" by default, and a carriage return after /bin/sh would keep the
    // script from starting.
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (script.setExecutePermission (true));
    EXPECT_FALSE (vgk::platform::openWebLink ("http://example.org", script.getFullPathName().toStdString()));
    EXPECT_TRUE (vgk::platform::openWebLink ("https://example.org/a;b&c", script.getFullPathName().toStdString()));
    // The script runs as a process of its own, so its output is polled; until the file is there,
    // loadFileAsString gives an empty text. A shell in between would have cut the address at the
    // semicolon or the ampersand.
    EXPECT_TRUE (test::pumpUntil ([&] { return record.loadFileAsString() == "1|https://example.org/a;b&c"; }));
    // A program that cannot be started is reported by the return value, even for a good address.
    EXPECT_FALSE (vgk::platform::openWebLink ("https://example.org", "/no/such/opener"));
    record.deleteFile();
    script.deleteFile();
}

TEST (ProductCatalogue, TheInstrumentAndUnknownModulesHaveTheirPictures)
{
    // VGK3 and the default record of a module outside the catalogue carry a picture of two
    // 258-pixel frames; the empty record of a failed look-up has none.
    const auto& catalogue = tesselon::ProductCatalogue::builtIn();
    ASSERT_TRUE (catalogue.contains ("VGK3"));
    EXPECT_EQ (catalogue.find ("VGK3").category, tesselon::acousticGuitarCategory);
    EXPECT_EQ (tesselon::ProductCatalogue::defaultRecord().category, tesselon::unknownCategory);
    for (const auto* record : { &catalogue.find ("VGK3"), &tesselon::ProductCatalogue::defaultRecord() })
    {
        ASSERT_NE (record->imageData, nullptr);
        const auto picture = juce::ImageFileFormat::loadFrom (record->imageData, record->imageSize);
        ASSERT_TRUE (picture.isValid());
        // The height is 2 * 258 = 516, so the two frames lie one above the other.
        EXPECT_EQ (picture.getWidth(), 258);
        EXPECT_EQ (picture.getHeight(), 516);
    }
    // This compares the addresses of the data, not the pictures' bytes: the two records must not
    // share one picture.
    EXPECT_NE (catalogue.find ("VGK3").imageData, tesselon::ProductCatalogue::defaultRecord().imageData);
    EXPECT_EQ (tesselon::ProductCatalogue::emptyRecord().imageData, nullptr);
    EXPECT_EQ (tesselon::ProductCatalogue::emptyRecord().imageSize, 0u);
}
