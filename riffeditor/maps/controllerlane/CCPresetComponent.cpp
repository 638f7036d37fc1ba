/*
 * Shows a row of six picture buttons and reports the clicked one by its index through the callback
 * given to the constructor. The order of the art table is therefore the numbering the callback's
 * receiver must use.
 */
#include "riffeditor/maps/controllerlane/CCPresetComponent.h"

#include "resources/VGKResources.h"

CCPresetComponent::CCPresetComponent (std::function<void (int)> chosen)
    : onPresetChosen (std::move (chosen))
{
    struct Art { const char* data; int size; };
    const Art art[numPresets] = {
        { vgk::res::CCAutoVib_png, vgk::res::CCAutoVib_pngSize }, { vgk::res::CCHold01_png, vgk::res::CCHold01_pngSize },
        { vgk::res::CCExp02_png, vgk::res::CCExp02_pngSize }, { vgk::res::CCExp01_png, vgk::res::CCExp01_pngSize },
        { vgk::res::CCBend02_png, vgk::res::CCBend02_pngSize }, { vgk::res::CCBend03_png, vgk::res::CCBend03_pngSize },
    };
    const auto tip = juce::translate ("__riffCCPresets");
    for (int i = 0; i < numPresets; ++i)
    {
        auto& b = buttons[(size_t) i];
        b = std::make_unique<VTClickButton> (this, art[i].data, art[i].size, juce::String());
        b->setTooltip (tip);
        addAndMakeVisible (*b);
    }
    setTooltip (tip);
    setSize (preferredWidth, preferredHeight);
}

CCPresetComponent::~CCPresetComponent()
{
    // Detaches this object while the buttons still exist; as members they are destroyed after this
    // body.
    for (auto& b : buttons)
        b->removeListener (this);
}

void CCPresetComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff3c3c3c));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (juce::Colour (0xff5a5a5a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);
}

void CCPresetComponent::resized()
{
    // A 26 px button plus a 2 px gap gives the step of 28, so the sixth button covers x = 143 to
    // 169.
    for (int i = 0; i < numPresets; ++i)
        buttons[(size_t) i]->setBounds (3 + 28 * i, 3, 26, 26);
}

void CCPresetComponent::buttonClicked (juce::Button* button)
{
    // Stays -1 for a button outside the array, and the callback then receives -1.
    int index = -1;
    for (int i = 0; i < numPresets; ++i)
        if (buttons[(size_t) i].get() == button)
            index = i;
    if (onPresetChosen)
        onPresetChosen (index);
}
