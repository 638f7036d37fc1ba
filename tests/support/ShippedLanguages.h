#pragma once

#include "parameters/LocalAppInfo.h"
#include "tests/support/GuiTestSupport.h"

namespace vgk::test
{

inline const char* const languageNames[] = { "English", "Chinese", "French" };

/** A GUI test that switches the interface between the three languages the product ships,
    with the translation files from the source tree installed, and leaves no language behind. */
class ShippedLanguageTest : public GuiTest
{
protected:
    void TearDown() override
    {
        LocalAppInfo::setUiLanguage (-1);
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        GuiTest::TearDown();
    }

    /** The shipped translation files installed, then `language` chosen. */
    static void useLanguage (int language)
    {
        const auto shipped = juce::File (VGK_TEST_SOURCE_DIR).getSiblingFile ("resources").getChildFile ("translations");
        ASSERT_EQ (LocalAppInfo::getInstance().installTranslationFiles (shipped), 3);
        LocalAppInfo::setUiLanguage (-1);
        LocalAppInfo::setUiLanguage (language);
        ASSERT_EQ (LocalAppInfo::getUiLanguage(), language);
    }
};

} // namespace vgk::test
