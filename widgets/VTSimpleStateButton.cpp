/*
 * Paints a toggle button from a filmstrip whose height against the button's selects the frame
 * layout, then draws the caption over it. The bound subclass takes its state from a parameter and
 * sorts presses into reset, learn and ordinary clicks. User changes notify the button's listener,
 * while changes coming from the parameter set the state silently and go out as a change message.
 */
#include "widgets/VTSimpleStateButton.h"

#include "widgets/FontChoice.h"
#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/UiFonts.h"
#include "widgets/VTAutomationWindowV1.h"
#include "widgets/VTImageControl.h"
#include "widgets/VTLookAndFeelWhite.h"

VTSimpleStateButton::VTSimpleStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize, int overlay)
    : skinImage (loadEmbeddedImage (imageData, imageSize)), hoverOverlay (overlay)
{
    if (listener != nullptr)
        addListener (listener);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VTSimpleStateButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setOpacity (isEnabled() ? 1.0f : 0.5f);

    // The art is twice the drawn size: for a button 30 high, a 120-row strip holds two frames and
    // a 180-row strip three. Other ratios draw only the caption.
    const int ratio = getHeight() > 0 ? skinImage.getHeight() / getHeight() : 0;
    if (ratio == 4)
    {
        drawFrame (g, skinImage, getToggleState() ? 1 : 0, 2, getLocalBounds());
        if (highlighted && hoverOverlay != 0)
            drawHoverOverlay (g, *this);
    }
    else if (ratio == 6)
    {
        // Pressed wins over hover, since a pressed button is usually highlighted as well.
        drawFrame (g, skinImage, down ? 2 : (highlighted ? 1 : 0), 3, getLocalBounds());
    }

    if (getButtonText().isEmpty())
        return;

    if (dynamic_cast<VTLookAndFeelWhite*> (&getLookAndFeel()) == nullptr)
    {
        g.setColour (findColour (juce::ToggleButton::textColourId));
    }
    else
    {
        // The dialogs' caption face has no Chinese glyphs: Chinese captions take the
        // Chinese text face at the same height.
        g.setFont (fontForText (getButtonText(), SharedFonts::dinRegular16().createFont()));
        if (down)
            g.setColour (juce::Colours::white);
    }
    g.drawText (getButtonText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
}

//==============================================================================
FXStateButton::FXStateButton (juce::Button::Listener* listener, const void* imageData, int imageSize,
                              VTParameterList* parameterList, int index)
    : VTSimpleStateButton (listener, imageData, imageSize, 1),
      VTAutomationControl (parameterList, index, vgk::widgets::asChangeListener (listener))
{
    // Set silently, so that building a page does not report a click to the listener.
    if (parameterList != nullptr && index >= 0)
        setToggleState (vgk::widgets::boundValue (*this) > 0.0f, juce::dontSendNotification);
    if (getBoundParameter() != nullptr)
        setTooltip (vgk::widgets::boundHelpText (*this));
}

void FXStateButton::mouseDown (const juce::MouseEvent& e)
{
    // Both special clicks return before the base mouseDown, so they do not also toggle the button.
    // The reset does notify, so the listener learns of the restored state.
    if (vgk::widgets::isResetClick (*this, e.mods))
    {
        setToggleState (vgk::widgets::boundDefault (*this) > 0.0f, juce::sendNotification);
        return;
    }
    if (vgk::widgets::isLearnClick (*this, e.mods))
    {
        openAutomationWindow (*this);
        return;
    }
    VTSimpleStateButton::mouseDown (e);
}

void FXStateButton::parameterChanged()
{
    // No button notification, because the change came from the parameter; otherwise the listener
    // would treat it as a click.
    setToggleState (vgk::widgets::boundValue (*this) >= 0.5f, juce::dontSendNotification);
    sendChangeMessage();
}
