/*
 * Draws a backdrop and places the instrument view over it. Both images are twice the screen size,
 * so source coordinates are doubled. The body is lent: it may be null and is not deleted here.
 */
#include "riffeditor/frame/InstrumentBodyContainer.h"

#include "fretboard/InstrumentBody.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"

// setSize comes last because it triggers resized, which positions the body.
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
    paintBackground (g);

    // The body component covers 1280 px of the guitar; in a wider pane the rest of its lower
    // bout shows beside it, so the body is whole (or runs off the pane's own edge).
    if (body == nullptr)
        return;
    const auto& art = body->getBodyImage();
    // Half the art's width less the part the body covers: art 3000 wide and a body of 1280 leave
    // 1500 - 1280 = 220.
    const int tailWidth = art.getWidth() / 2 - body->getWidth();
    if (! art.isValid() || tailWidth <= 0 || body->getRight() >= getWidth())
        return;
    g.drawImage (art, body->getRight(), body->getY(), tailWidth, art.getHeight() / 2,
                 2 * body->getWidth(), 0, 2 * tailWidth, art.getHeight());
}

void InstrumentBodyContainer::paintBackground (juce::Graphics& g)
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
        // Crops both sides equally: at w = 1280, (2560 - 1280) / 2 = 640, so the source starts at
        // 1280.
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
    // Called by hand because moving a component without changing its size does not trigger
    // resized.
    body->resized();
}
