/*
 * Gives the settings pages one look and one route to images, stored options and the processor. The
 * functions keep no state of their own: they work on their arguments and on shared instances.
 * Painting and button styling take translation keys, not finished text, while options are read
 * back under the same section, product code and key they were stored with.
 */
#include "editor/settings/SettingsPageKit.h"

#include "parameters/LocalAppInfo.h"
#include "processor/VTPluginExtAPI.h"
#include "parameters/VTPropertyV3.h"
#include "widgets/ImageLoading.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/TextFitProbe.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace settingsui
{
Art art (const char* resourceName)
{
    const auto found = namedResource (resourceName);
    return { found.data, found.size };
}

void paintPage (juce::Graphics& g, juce::Component& page, std::initializer_list<juce::Rectangle<float>> outlines,
                std::initializer_list<Caption> captions)
{
    g.fillAll (juce::Colour (0xffd4d4d4));
    g.setColour (juce::Colour (0xff9e9e9e));
    for (const auto& r : outlines)
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    g.setColour (juce::Colours::black);
    const auto font = getTextFont();
    for (const auto& c : captions)
    {
        // Translated at each paint, so a repaint picks up the current language.
        const auto text = juce::translate (c.key);
        // The font is chosen for each text separately, so it has to be set inside the loop and
        // before the fit report, which reads the current font.
        g.setFont (fontForText (text, font));
        // Reports the same text, box and justification as the drawing call below; the two must be
        // changed together.
        vgk::textfit::report (&page, text, g.getCurrentFont(), { c.x, c.y, c.w, c.h }, juce::Justification (c.justification));
        g.drawText (text, c.x, c.y, c.w, c.h, juce::Justification (c.justification), true);
    }
}

void styleTextButton (FXClickTextButton& button, const char* key)
{
    button.setLookAndFeel (&VTLookAndFeelWhite::getInstance());
    button.setTextColour (juce::Colours::black);
    button.setButtonText (juce::translate (key));
}

void storeOption (const char* key, const juce::String& value)
{
    VTPropertyV3::setValue ("info", LocalAppInfo::getInstance().getProductCode(), key, value);
}

juce::String readOption (const char* key)
{
    return VTPropertyV3::getValue ("info", LocalAppInfo::getInstance().getProductCode(), key).toString();
}

void sendParameter (VTPluginExtAPI* processor, int index, float value, VTAutomationControl* source)
{
    // A negative index is dropped without notice, just like a missing processor.
    if (processor != nullptr && index >= 0)
        processor->setParameterFromSource (index, value, source);
}
} // namespace settingsui
