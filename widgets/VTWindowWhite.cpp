/*
 * Sets up a see-through window with its own title buttons, and handles closing and the stacking of
 * those buttons over the content.
 */
#include "widgets/VTWindowWhite.h"

#include "widgets/VTLookAndFeelWhite.h"

VTWindowWhite::VTWindowWhite (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0x00ffffff), juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (false);
    setResizable (true, false);
    setOpaque (false);
    setDropShadowEnabled (false);
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
}

VTWindowWhite::~VTWindowWhite()
{
    // The content goes while the look-and-feel is still set; that is then detached, as JUCE
    // requires before a component is destroyed.
    clearContentComponent();
    setLookAndFeel (nullptr);
}

// The order is top, left, bottom, right, so there is no border to grab at the top or left.
juce::BorderSize<int> VTWindowWhite::getBorderThickness() { return { 0, 0, 11, 11 }; }
juce::BorderSize<int> VTWindowWhite::getContentComponentBorder() { return {}; }

bool VTWindowWhite::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

void VTWindowWhite::closeButtonPressed()
{
    if (juce::Component::getCurrentlyModalComponent() == this)
        exitModalState (0);
    setVisible (false);
}

void VTWindowWhite::childrenChanged()
{
    juce::DocumentWindow::childrenChanged();
    // toFront triggers childrenChanged again; the index test stops the repetition once the button
    // lies above the content.
    for (auto* button : { getMaximiseButton(), getCloseButton() })
        if (button != nullptr && getIndexOfChildComponent (button) != getNumChildComponents() - 1
            && getContentComponent() != nullptr
            && getIndexOfChildComponent (button) < getIndexOfChildComponent (getContentComponent()))
            button->toFront (false);
}
