/*
 * Builds the strip's controls, places them leftwards from the right edge, and turns clicks and
 * value changes into calls on the functions in MenuBarHost, testing each for being empty first.
 * The controls hold the state; the strip itself stores no current page, tempo or recording flag.
 * Layout has to come before painting, because the frame and the value boxes are drawn relative to
 * the controls' bounds. Start values and page changes made from code are set without notification,
 * so they cause no calls back into the host.
 */
#include "host/MenuBar.h"

#include "host/widgets/HostFonts.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

namespace tesselon
{

MenuBar::MenuBar (MenuBarHost menuHost, double initialTempo)
    : host (std::move (menuHost)),
      logo (loadEmbeddedImage (vgk::res::HostLogo_png, vgk::res::HostLogo_pngSize)),
      tempoIcon (loadEmbeddedImage (vgk::res::HostTempoBox_png, vgk::res::HostTempoBox_pngSize)),
      volumeIcon (loadEmbeddedImage (vgk::res::HostVolumeBox_png, vgk::res::HostVolumeBox_pngSize))
{
    // The position in these two arrays is the page number that showPage, showPageButton and
    // getPageButton use, so images and tips must keep the same order and the loop's count must
    // match their length.
    const std::pair<const char*, const int*> pageImages[] = {
        { vgk::res::HostPageEditor_png, &vgk::res::HostPageEditor_pngSize },
        { vgk::res::HostPageSettings_png, &vgk::res::HostPageSettings_pngSize },
    };
    const char* const pageTips[] = { "Instrument", "Settings" };
    for (int i = 0; i < 2; ++i)
    {
        auto button = std::make_unique<VTStateButton> (this, pageImages[i].first, *pageImages[i].second);
        button->setRadioGroupId (pageRadioGroup, juce::dontSendNotification);
        button->setTooltip (pageTips[i]);
        addAndMakeVisible (*button);
        pageButtons.push_back (std::move (button));
    }

    tempoSlider = std::make_unique<VTRectSlider> (this, 1.0, 999.0, 1.0, nullptr, 0);
    tempoSlider->setValueFontHeight (14.0f);
    // The default argument of 0 fails this test and gives 60, as does exactly 1; 96 stays 96.
    tempoSlider->setValue (initialTempo > 1.0 ? initialTempo : 60.0, juce::dontSendNotification);
    tempoSlider->setTooltip ("Tempo (BPM)");
    addAndMakeVisible (*tempoSlider);

    volumeSlider = std::make_unique<VTRectSlider> (this, 0.0, 1.0, 0.01, nullptr, 0);
    volumeSlider->setValueFontHeight (14.0f);
    volumeSlider->setValue (1.0, juce::dontSendNotification);
    volumeSlider->setTooltip ("Volume");
    addAndMakeVisible (*volumeSlider);

    browserButton = std::make_unique<VTClickButton> (this, vgk::res::HostBrowserButton_png, vgk::res::HostBrowserButton_pngSize);
    browserButton->setTooltip ("Show or hide the browser");
    addAndMakeVisible (*browserButton);
    infoButton = std::make_unique<VTClickButton> (this, vgk::res::HostPanelButton_png, vgk::res::HostPanelButton_pngSize);
    infoButton->setTooltip ("Show or hide the product panel and keyboard");
    addAndMakeVisible (*infoButton);
    recordButton = std::make_unique<VTStateButton> (this, vgk::res::HostRecordButton_png, vgk::res::HostRecordButton_pngSize);
    recordButton->setTooltip ("Record");
    addAndMakeVisible (*recordButton);

    // Done once both page buttons are children of the strip, since JUCE's radio groups work among
    // the children of one parent. No showPage call results, so the host must show page 0 by
    // itself.
    pageButtons[0]->setToggleState (true, juce::dontSendNotification);
}

MenuBar::~MenuBar()
{
    // The controls were built with a pointer to this strip, so they go while it is still whole, in
    // the reverse of the order they were made.
    recordButton.reset();
    infoButton.reset();
    browserButton.reset();
    volumeSlider.reset();
    tempoSlider.reset();
    while (! pageButtons.empty())
        pageButtons.pop_back();
}

void MenuBar::showPageButton (int page)
{
    // A page outside 0..1 leaves the buttons as they are. The radio group turns the other button
    // off, so it is not cleared here.
    if (juce::isPositiveAndBelow (page, (int) pageButtons.size()))
        pageButtons[(size_t) page]->setToggleState (true, juce::dontSendNotification);
}

void MenuBar::resized()
{
    // Positions chain from right to left, so moving one control shifts those to its left. At a
    // width of 1000 the left edges are 964 (info), 931 (browser), 898 (record), 833 (volume), 742
    // (tempo), 683 (settings) and 650 (editor).
    const int w = getWidth();
    infoButton->setBounds (w - 36, 3, 32, 32);
    browserButton->setBounds (infoButton->getX() - 33, 3, 32, 32);
    recordButton->setBounds (browserButton->getX() - 33, 3, 32, 32);
    volumeSlider->setBounds (recordButton->getX() - 65, 3, 60, 32);
    tempoSlider->setBounds (volumeSlider->getX() - 91, 3, 60, 32);
    pageButtons[1]->setBounds (tempoSlider->getX() - 59, 3, 32, 32);
    pageButtons[0]->setBounds (tempoSlider->getX() - 92, 3, 32, 32);
}

void MenuBar::paint (juce::Graphics& g)
{
    // With the editor button at 650 the frame is 645 wide and ends at 649, one pixel short of it.
    // On a very narrow strip the widths stop at 0 instead of going negative.
    const int p = pageButtons[0]->getX();
    g.setColour (juce::Colour (0xff4b4b4b));
    g.drawRect (4, 3, juce::jmax (0, p - 5), 32, 1);
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRect (5, 4, juce::jmax (0, p - 7), 30);

    const auto valueBox = [&g] (const juce::Image& icon, int b)
    {
        g.drawImage (icon, juce::Rectangle<float> ((float) b, 3.0f, 90.0f, 32.0f));
        g.setColour (juce::Colour (0xff505050));
        g.fillRoundedRectangle ((float) (b + 27), 6.0f, 60.0f, 26.0f, 3.0f);
    };
    // These offsets are tied to those in resized. At a width of 1000 the volume icon starts at 807
    // and its field at 834, beside the slider at 833; the tempo icon starts at 716 and its field
    // at 743, beside the slider at 742.
    valueBox (volumeIcon, recordButton->getX() - 91);
    valueBox (tempoIcon, volumeSlider->getX() - 117);

    // The mark, then the program's name in the product's face (the art carries no letters).
    g.drawImage (logo, juce::Rectangle<float> (12.0f, 6.0f, 25.0f, 25.0f));
    g.setColour (juce::Colour (0xffdcdcdc));
    g.setFont (getHostTypeface (2, 18.0f).withExtraKerningFactor (0.08f));
    g.drawText ("TESSELON", juce::Rectangle<int> (44, 6, 140, 25), juce::Justification::centredLeft, true);
}

void MenuBar::buttonClicked (juce::Button* button)
{
    if (button == browserButton.get())
    {
        if (host.toggleBrowser)
            host.toggleBrowser();
    }
    else if (button == infoButton.get())
    {
        if (host.toggleInfoAndKeyboard)
            host.toggleInfoAndKeyboard();
    }
    else if (button == recordButton.get())
    {
        if (host.setRecording)
            host.setRecording (recordButton->getToggleState());
    }
    else
    {
        // What is left should be a page button; one that is not in the list keeps page at -1 and
        // is ignored.
        int page = -1;
        for (size_t i = 0; i < pageButtons.size(); ++i)
            if (pageButtons[i].get() == button)
                page = (int) i;
        if (page >= 0 && host.showPage)
            host.showPage (page);
    }
}

void MenuBar::sliderValueChanged (juce::Slider* slider)
{
    if (slider == tempoSlider.get() && host.setTempo)
        host.setTempo (tempoSlider->getValue());
    else if (slider == volumeSlider.get() && host.setGain)
        host.setGain ((float) volumeSlider->getValue());
}

void MenuBar::mouseDoubleClick (const juce::MouseEvent&)
{
    if (host.doubleClicked)
        host.doubleClicked();
}

} // namespace tesselon
