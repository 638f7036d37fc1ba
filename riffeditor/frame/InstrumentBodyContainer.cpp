#include "riffeditor/frame/InstrumentBodyContainer.h"

#include "editor/InstrumentBody.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

InstrumentBodyContainer::InstrumentBodyContainer (InstrumentBody* instrumentBody) : body (instrumentBody)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource ("RifferInsBG01_png", size);
    background = loadEmbeddedImage (data, size);
    if (body != nullptr)
        addAndMakeVisible (body);
    setOpaque (true);
    setInterceptsMouseClicks (false, true);
    setSize (1280, height);
}

void InstrumentBodyContainer::paint (juce::Graphics& g)
{
    const int w = getWidth();
    if (! background.isValid())
    {
        g.fillAll (juce::Colour (0xff1e1e1e));
        return;
    }
    const int imageWidth = background.getWidth() / 2;   // 2560 on screen
    if (w <= imageWidth)
    {
        const int sourceX = 2 * ((imageWidth - w) / 2);
        g.drawImage (background, 0, 0, w, height, sourceX, 0, 2 * w, juce::jmin (background.getHeight(), 2 * height));
        return;
    }
    g.fillAll (juce::Colours::black);
    g.drawImage (background, (w - imageWidth) / 2, 0, imageWidth, height, 0, 0, background.getWidth(),
                 juce::jmin (background.getHeight(), 2 * height));
}

void InstrumentBodyContainer::resized()
{
    if (body == nullptr)
        return;
    const int x = body->getWidth() < getWidth() ? (getWidth() - body->getWidth()) / 2 : 0;
    body->setTopLeftPosition (x, -54);
    body->resized();
}
