/*
 * Draws the buttons and the background of the strummer page's chord section, and adds a reset
 * click to the chord menus. The menu and select buttons share paintChordBox and differ in what
 * switches the outline on; the page button paints a box of its own. A reset click is handled in
 * ChordPopupIndexButton::mouseUp and reports through onSelection, while other clicks go on to the
 * base class. DetectBgComponent loads its images once, at construction, and paint chooses between
 * title image and drawn words by whether a title was loaded.
 */
#include "editor/StrumChordButtons.h"

#include "parameters/ParameterIds.h"
#include "widgets/PageCaption.h"

#include "parameters/LocalAppInfo.h"
#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/PageCaption.h"
#include "widgets/ParameterBinding.h"
#include "widgets/UiFonts.h"

namespace vgk::strumpage
{
// Both fills are translucent and add up, so a hovered box is brighter than a resting one.
void paintChordBox (juce::Graphics& g, const juce::Component& button, bool hovered, bool outlined)
{
    const auto box = button.getLocalBounds().toFloat();
    if (hovered)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRoundedRectangle (box, 3.0f);
    }
    g.setColour (juce::Colour (0x0fffffff));
    g.fillRoundedRectangle (box, 3.0f);
    if (outlined)
    {
        g.setColour (juce::Colour (0xffecb000));
        // Moved in by half the line width, so that the one-pixel stroke lies wholly inside the
        // button's bounds.
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
    }
}
} // namespace vgk::strumpage

//==============================================================================
ChordPopupIndexButton::ChordPopupIndexButton (VTParameterList* parameterList, int index, juce::StringArray valueLabels)
    : VTPopUpIndexButton (nullptr, 0, 0, parameterList, index, std::move (valueLabels), {})
{
}

void ChordPopupIndexButton::mouseUp (const juce::MouseEvent& e)
{
    // The learn click is tested first and wins when a click would match both.
    if (! vgk::widgets::isLearnClick (*this, e.mods) && vgk::widgets::isResetClick (*this, e.mods))
    {
        // The base mouseUp is skipped on this path, so the pressed look has to be ended here.
        setState (isMouseOver() ? buttonOver : buttonNormal);
        setIndex ((int) vgk::widgets::boundDefault (*this));
        // Reported like a choice from the menu, so the owner handles the default through the same
        // callback.
        if (onSelection)
            onSelection (this);
        return;
    }
    VTPopUpIndexButton::mouseUp (e);
}

void ChordPopupIndexButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    vgk::strumpage::paintChordBox (g, *this, highlighted, isMenuOpen());
    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawText (labels[currentIndex], getLocalBounds(), juce::Justification::centred, false);
}

//==============================================================================
ChordSelectButton::ChordSelectButton (juce::Button::Listener* listener, VTRadioGroup* radioGroup, int slot,
                                      VTParameterList* parameterList)
    : VTRadioButton (listener, radioGroup, slot, nullptr, 0, parameterList, params::chordIndex, juce::String (slot + 1))
{
    // Slots count from 0, their captions from 1: slot 0 shows "1". paintButton draws this text.
    setButtonText (juce::String (slot + 1));
}

void ChordSelectButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    vgk::strumpage::paintChordBox (g, *this, highlighted, getToggleState());
    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification (captionJustification), false);
}

//==============================================================================
DetectBgComponent::DetectBgComponent()
{
    int size = 0;
    const char* data = vgk::res::getNamedResource ("DetectBG01_png", size);
    panel = loadEmbeddedImage (data, size);
    // The section's caption, in the interface language of the page's construction: an image
    // in English and Chinese, drawn words in any other language.
    if (const int language = vgk::captions::titleImageLanguage(); language >= 0)
    {
        data = vgk::res::getNamedResource (language == 1 ? "StrummerTitle03CN_png" : "StrummerTitle03EN_png", size);
        title = loadEmbeddedImage (data, size);
    }
    // Neither the panel nor a child of it takes the mouse, so clicks reach whatever lies behind.
    setInterceptsMouseClicks (false, false);
}

void DetectBgComponent::paint (juce::Graphics& g)
{
    // The panel goes first, as the title and the captions are drawn on top of it.
    drawImageAtHalfScale (g, 0, 0, panel);
    if (title.isValid())
        drawImageAtHalfScale (g, 10, 13, title);
    else
        vgk::captions::drawSheet (g, *this, vgk::captions::detectTitleSheet().spots);
    vgk::captions::drawSheet (g, *this, displayCaptions());
}

// Built on the first call and kept, so the returned reference stays valid. The first number of
// each spot is the middle of its 56-pixel display: 5 + 59 k + 28 gives 33, 92, 151, 210 and 269.
const std::vector<vgk::captions::SheetSpot>& DetectBgComponent::displayCaptions()
{
    // What each of the five displays shows, under it (the displays lie at x 5 + 59 k, y 40).
    static const std::vector<vgk::captions::SheetSpot> spots {
        { "CapChordRoot", 33.0f, 107.0f, 56.0f, 13.0f, 10.5f }, { "CapChordType", 92.0f, 107.0f, 56.0f, 13.0f, 10.5f },
        { "CapBassNote", 151.0f, 107.0f, 56.0f, 13.0f, 10.5f }, { "CapTopNote", 210.0f, 107.0f, 56.0f, 13.0f, 10.5f },
        { "CapChordPos", 269.0f, 107.0f, 56.0f, 13.0f, 10.5f },
    };
    return spots;
}

//==============================================================================
void ChordPageButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The resting fill is the tint that paintChordBox uses for hovering; here hovering adds an
    // overlay instead.
    g.setColour (juce::Colour (0x1affffff));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    if (highlighted)
        drawHoverOverlay (g, *this);
    g.setFont (captionFont);
    g.setColour (captionColour);
    g.drawText (labels[currentIndex], getLocalBounds(), juce::Justification::centred, false);
}
