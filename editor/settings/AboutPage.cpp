/*
 * Shows the version and the credits and turns clicks on icon buttons into opened web pages. One
 * fixed table drives the buttons: the constructor builds one from each row, resized() places it
 * and buttonClicked() opens its link, all by the same index. The texts are painted straight onto
 * the page and need no child components.
 */
#include "editor/settings/AboutPage.h"

#include "editor/settings/SettingsPageKit.h"
#include "platform/MakerWebLinks.h"
#include "widgets/UiFonts.h"

namespace
{
struct LinkEntry
{
    const char* image;
    const char* tooltip;
    int x, y, w, h;
    vgk::platform::MakerLink link;
};

using vgk::platform::MakerLink;
// The row number is the button's index throughout the page. The last row has to stay the logo,
// because the constructor treats that position differently. An extra row would not compile against
// numLinks, while a missing one would leave a zeroed entry with a null image.
constexpr LinkEntry linkButtons[AboutPage::numLinks] = {
    { "WhiteIconFacebook_png", "FBPage", 377, 263, 26, 26, MakerLink::facebook },
    { "WhiteIconSoundCloud_png", "SCPage", 417, 263, 26, 26, MakerLink::soundCloud },
    { "WhiteIconYoutube_png", "YTPage", 457, 263, 26, 26, MakerLink::youTube },
    { "WhiteIconTwitter_png", "TwPage", 497, 263, 26, 26, MakerLink::twitter },
    { "WhiteIconKVR_png", "KVRPage", 537, 263, 26, 26, MakerLink::forum },
    { "WhiteIconLogo_png", "VTPage", 454, 305, 107, 31, MakerLink::website },
};
} // namespace

AboutPage::AboutPage (juce::Component* dragTarget, VTPluginExtAPI*) : DraggableComponent (dragTarget)
{
    for (int i = 0; i < numLinks; ++i)
    {
        const auto& entry = linkButtons[i];
        const auto a = settingsui::art (entry.image);
        auto* button = links.emplaceBack (this, a.data, a.size);
        // True for rows 0 to 4 and false for row 5, so the wide logo is the one button without the
        // overlay highlight.
        button->setOverlayHighlight (i < numLinks - 1);
        button->setButtonText (juce::translate (entry.tooltip));
        addAndMakeVisible (button);
    }
    for (int i = 0; i < numLinks; ++i)
        links.element (i)->setTooltip (juce::translate (linkButtons[i].tooltip));
}

AboutPage::~AboutPage()
{
    // The buttons were given a pointer to this page, so they go while it is still a complete
    // AboutPage.
    links.destroyAll();
}

void AboutPage::buttonClicked (juce::Button* button)
{
    // The sender is matched by address; a button that is not in the array opens nothing.
    for (int i = 0; i < numLinks; ++i)
        if (button == links.element (i))
            vgk::platform::openMakerLink (linkButtons[i].link);
}

void AboutPage::paint (juce::Graphics& g)
{
    const int right = juce::Justification::centredRight, left = juce::Justification::centredLeft;
    settingsui::paintPage (g, *this, { { 17.5f, 16.5f, 543.0f, 71.0f }, { 17.5f, 105.5f, 543.0f, 131.0f } },
                           { { "VerNum", 23, 52, 110, 30, right },          { "ProducedBy", 23, 111, 110, 30, right },
                             { "ProducedStaff", 150, 111, 500, 30, left },  { "ProgramBy", 23, 141, 110, 30, right },
                             { "ProgramStaff", 150, 141, 500, 30, left },   { "SampledBy", 23, 171, 110, 30, right },
                             { "SampleStaffVGK", 150, 171, 500, 30, left }, { "RecordBy", 23, 201, 110, 30, right },
                             { "RecordStaffVGK", 150, 201, 500, 30, left }, { "CopyRightAt", 264, 351, 300, 16, right } });
    // The version is the same in every language.
    g.setColour (juce::Colours::black);
    // Drawn after paintPage() so that the text lies on top of the panel, level with the "VerNum"
    // caption and in the same column as the credits.
    g.setFont (getTextFont());
    g.drawText (versionText, 150, 52, 110, 30, juce::Justification::centredLeft, true);
}

void AboutPage::resized()
{
    for (int i = 0; i < numLinks; ++i)
    {
        const auto& e = linkButtons[i];
        links.element (i)->setBounds (e.x, e.y, e.w, e.h);
    }
}
