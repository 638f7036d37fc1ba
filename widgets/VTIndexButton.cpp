/*
 * Steps through values on a click, or picks one from a menu in the pop-up variant, and keeps the
 * result in currentIndex, which painting reads. The code here does not write the parameter: the
 * listener or the onSelection callback is told and can read the index. In the other direction
 * parameterChanged copies the bound value into the index and sends a change message. A release
 * goes through mouseUp first, which diverts the learn and reset gestures before the framework can
 * turn them into a click.
 */
#include "widgets/VTIndexButton.h"

#include "widgets/ImageLoading.h"
#include "widgets/ParameterBinding.h"
#include "widgets/PopupMenuPresenter.h"
#include "widgets/VTAutomationWindowV1.h"

VTIndexButton::VTIndexButton (juce::Button::Listener* buttonListener, const void* imageData, int imageSize,
                              VTParameterList* parameterList, int index, juce::StringArray valueLabels)
    : juce::Button ({}),
      VTImageControl (imageData, imageSize),
      VTAutomationControl (parameterList, index, vgk::widgets::asChangeListener (buttonListener)),
      labels (std::move (valueLabels)),
      listener (buttonListener)
{
    // Registered for ordinary clicks; the pointer is kept as well because a reset in mouseUp makes
    // no click and calls it directly.
    if (listener != nullptr)
        addListener (listener);
    if (getBoundParameter() != nullptr)
    {
        currentIndex = (int) vgk::widgets::boundValue (*this);
        setTooltip (vgk::widgets::boundHelpText (*this));
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

VTIndexButton::~VTIndexButton() = default;

void VTIndexButton::setIndex (int index)
{
    currentIndex = index;
    repaint();
}

int VTIndexButton::getValueCount() const
{
    // Both ends count: a range of 0 to 3 gives 4 values. The lower limit of 0 covers a maximum
    // below the minimum.
    if (getBoundParameter() != nullptr)
        return juce::jmax (0, (int) vgk::widgets::boundMaximum (*this) - (int) vgk::widgets::boundMinimum (*this) + 1);
    // Frames are twice the button's height: a strip 160 rows high on a 20 pixel button gives 80 /
    // 20 = 4. The height test avoids a division by zero before the button has a size.
    return getHeight() > 0 ? (skinImage.getHeight() / 2) / getHeight() : 0;
}

void VTIndexButton::clicked()
{
    const int count = getValueCount();
    if (count <= 0)
        return;
    currentIndex = (currentIndex + 1) % count;
    repaint();
}

void VTIndexButton::mouseUp (const juce::MouseEvent& e)
{
    // Learn is tested first and wins when the modifiers fit both gestures.
    const bool learn = vgk::widgets::isLearnClick (*this, e.mods);
    const bool reset = ! learn && vgk::widgets::isResetClick (*this, e.mods);
    if (! learn && ! reset)
    {
        juce::Button::mouseUp (e);
        return;
    }

    // The press went to the framework: let the button look released without a click.
    setState (isMouseOver() ? buttonOver : buttonNormal);

    if (learn)
    {
        openAutomationWindow (*this);
        return;
    }
    setIndex ((int) vgk::widgets::boundDefault (*this));
    if (listener != nullptr)
        listener->buttonClicked (this);
}

void VTIndexButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setOpacity (highlighted ? 0.75f : 1.0f);
    if (highlighted && overlayHighlight)
        drawHoverOverlay (g, *this);

    // Frame k covers rows 2kh .. 2(k+1)h - 1 of the strip; an index without a frame draws none.
    const int h = getHeight();
    // For a height of 20 and index 2 the source is rows 80 to 119, so the strip must have at least
    // 120.
    if (skinImage.isValid() && h > 0 && currentIndex >= 0 && (currentIndex + 1) * 2 * h <= skinImage.getHeight())
        g.drawImage (skinImage, 0, 0, getWidth(), h, 0, currentIndex * 2 * h, skinImage.getWidth(), 2 * h);

    g.setFont (captionFont);
    if (! labels.isEmpty())
    {
        g.setColour (captionColour);
        // An index beyond the labels gives an empty string, so no caption is drawn.
        g.drawText (labels[currentIndex], textOffsetX, textOffsetY, getWidth(), getHeight(), juce::Justification::centred, false);
    }
}

void VTIndexButton::parameterChanged()
{
    currentIndex = (int) vgk::widgets::boundValue (*this);
    repaint();
    sendChangeMessage();
}

//==============================================================================
VTPopUpIndexButton::VTPopUpIndexButton (juce::Button::Listener* buttonListener, int, int, VTParameterList* parameterList,
                                        int index, juce::StringArray valueLabels, const juce::String& captionPrefix)
    : VTIndexButton (buttonListener, nullptr, -1, parameterList, index, std::move (valueLabels)),
      prefix (captionPrefix)
{
    // The array has no initialiser, so its values are undefined until this fill.
    itemEnabled.fill (true);
    setToggleState (false, juce::dontSendNotification);
}

VTPopUpIndexButton::~VTPopUpIndexButton() = default;

void VTPopUpIndexButton::setItemEnabled (int value, bool enabled)
{
    if (juce::isPositiveAndBelow (value, maxItems))
        itemEnabled[(size_t) value] = enabled;
}

bool VTPopUpIndexButton::isItemEnabled (int value) const
{
    // Values outside the table cannot be disabled, so 48 reports true.
    return ! juce::isPositiveAndBelow (value, maxItems) || itemEnabled[(size_t) value];
}

void VTPopUpIndexButton::clicked()
{
    if (getBoundParameter() == nullptr)
        return;

    setToggleState (true, juce::dontSendNotification);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const int first = (int) vgk::widgets::boundMinimum (*this), last = (int) vgk::widgets::boundMaximum (*this);
    // Menu ids are value + 1 because a result of 0 means dismissed: value 0 gets id 1, and
    // menuFinished subtracts the 1 again.
    for (int value = first; value <= last; ++value)
        menu.addItem (value + 1, labels[value], isItemEnabled (value), value == currentIndex);

    // Set before the menu is shown, so an answer that comes at once still ends with the flag
    // cleared.
    menuOpen = true;
    // The button may be deleted while the menu is open; the safe pointer then turns null and the
    // result is dropped.
    juce::Component::SafePointer<VTPopUpIndexButton> self (this);
    vgk::widgets::showMenu (std::move (menu), juce::PopupMenu::Options().withStandardItemHeight (15),
                            [self] (int result)
                            {
                                if (self != nullptr)
                                    self->menuFinished (result);
                            });
}

void VTPopUpIndexButton::menuFinished (int result)
{
    menuOpen = false;
    chosen = result != 0;
    if (chosen)
    {
        currentIndex = result - 1;
        setToggleState (false, juce::dontSendNotification);
        if (onSelection)
            onSelection (this);
    }
    repaint();
}

void VTPopUpIndexButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setOpacity (highlighted ? 0.5f : 1.0f);

    // The skin is drawn unscaled: its upper half at rest, its lower half while pressed.
    if (skinImage.isValid())
    {
        const int top = getToggleState() ? skinImage.getHeight() / 2 : 0;
        g.drawImage (skinImage, 0, 0, getWidth(), getHeight(), 0, top, getWidth(), getHeight());
    }

    g.setFont (captionFont);
    g.setColour (captionColour);
    // Without labels the number shown is one above the index, so index 0 reads as 1.
    const auto caption = prefix + (labels.isEmpty() ? juce::String (currentIndex + 1) : labels[currentIndex]);
    g.drawText (caption, textOffsetX, textOffsetY, getWidth(), getHeight(), juce::Justification::centred, false);
}
