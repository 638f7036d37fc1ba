/*
 * Builds the four buttons of the strip in one of two looks and lays them out at fixed pixel
 * positions. The look is chosen once, in the constructor, and decides the pictures, the class of
 * the load button and the spacing. The manager is also looked up there, and the derived bars work
 * through that pointer.
 */
#include "presetui/PresetComponentBase.h"

#include "engine/VTSamplerEngine.h"
#include "presetui/PresetLoadButton.h"
#include "presetui/PresetWindowSupport.h"
#include "resources/VGKResources.h"
#include "widgets/FXClickTextButton.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"

// For kind 6 the engine's name at this moment picks the library; with no engine, or for another
// kind, an empty name is passed.
PresetComponentBase::PresetComponentBase (VQGParameterList& list, int kind, VTSamplerEngine* engine, bool white)
    : whiteStyle (white),
      presetKind (kind),
      parameterList (&list),
      presetManager (vgk::presetui::presetManagerForKind (list, kind, kind == 6 && engine != nullptr ? engine->getName()
                                                                                                  : juce::String())),
      sampleSource (engine)
{
    using namespace vgk::res;
    prevButton.emplace (this, white ? WhiteIconPrev_png : RiffButtonPre_png, white ? WhiteIconPrev_pngSize : RiffButtonPre_pngSize);
    nextButton.emplace (this, white ? WhiteIconNext_png : RiffButtonNext_png, white ? WhiteIconNext_pngSize : RiffButtonNext_pngSize);
    saveButton.emplace (this, white ? WhiteIconSave_png : PresetSave2_png, white ? WhiteIconSave_pngSize : PresetSave2_pngSize);

    if (white)
    {
        auto button = std::make_unique<FXClickTextButton> (this, nullptr, 0);
        button->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
        button->setTextColour (juce::Colour (0xff000000));
        button->enableStarSuffix();
        loadButton = std::move (button);
    }
    else
    {
        // This button gets its listener by an explicit call, without which its clicks would not
        // reach buttonClicked().
        auto button = std::make_unique<PresetLoadButton>();
        button->addListener (this);
        button->setLookAndFeel (&VTLookAndFeelV1::getInstance());
        loadButton = std::move (button);
    }

    for (auto* button : { prevButton.get(), nextButton.get(), saveButton.get() })
    {
        if (white)
        {
            button->setOverlayHighlight (false);
        }
        else
        {
            button->setOverlayHighlight (true);
            button->setOverlayAboveImage();
        }
    }

    for (juce::Component* c : { (juce::Component*) prevButton.get(), (juce::Component*) nextButton.get(),
                                (juce::Component*) saveButton.get(), (juce::Component*) loadButton.get() })
        addAndMakeVisible (c);

    // The bar's message boxes are drawn by its look (VTAlertWindow).
    setLookAndFeel (white ? static_cast<juce::LookAndFeel*> (&VTLookAndFeelWhite::getInstance())
                          : static_cast<juce::LookAndFeel*> (&VTLookAndFeelV1::getInstance()));
    prevButton->setTooltip (TRANS ("PresetPrev"));
    nextButton->setTooltip (TRANS ("PresetNext"));
    saveButton->setTooltip (TRANS ("PresetSave"));
    loadButton->setTooltip (TRANS ("PresetLoad"));
}

PresetComponentBase::~PresetComponentBase()
{
    saveButton.reset();
    loadButton.reset();
    nextButton.reset();
    prevButton.reset();
    // The looks are shared instances that outlive the bar, so the bar lets go of its look before
    // the Component base is torn down.
    setLookAndFeel (nullptr);
}

// Both layouts ignore the bar's own size, so the owner has to make it wide enough. White ends at
// 264 + 26 = 290 pixels, dark at 258 + 26 = 284, and both are 26 high.
void PresetComponentBase::resized()
{
    prevButton->setBounds (0, 0, 26, 26);
    if (whiteStyle)
    {
        loadButton->setBounds (29, 0, 200, 26);
        nextButton->setBounds (232, 0, 26, 26);
        saveButton->setBounds (264, 0, 26, 26);
        return;
    }
    loadButton->setBounds (28, 0, 200, 26);
    nextButton->setBounds (230, 0, 26, 26);
    saveButton->setBounds (258, 0, 26, 26);
}

void PresetComponentBase::setLoadButtonText (const juce::String& text)
{
    loadButton->setButtonText (text);
}

void PresetComponentBase::setLoadTooltip (const juce::String& key)
{
    // The key is translated at the time of the call, so a later change of language needs another
    // call.
    loadButton->setTooltip (TRANS (key));
}
