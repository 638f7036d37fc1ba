/*
 * Builds the message box on the framework's alert window but supplies its own buttons, layout and
 * painting. Clicks from all the buttons meet in buttonClicked, which turns them into the modal
 * result, while keyPressed either triggers a button or ends the modal state itself. The number of
 * buttons asked for decides what the second button and Escape mean, so those two methods and the
 * constructor must agree on it.
 */
#include "widgets/VTAlertWindow.h"

#include "resources/VGKResources.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

namespace
{

std::unique_ptr<FXClickTextButton> makeTextButton (juce::Button::Listener* listener, const juce::String& text,
                                                   const juce::KeyPress& shortcut)
{
    auto b = std::make_unique<FXClickTextButton> (listener, vgk::res::WhiteControlButton01_png,
                                                  vgk::res::WhiteControlButton01_pngSize);
    b->setWantsKeyboardFocus (true);
    // A click leaves the keyboard focus where it was; the button can still be reached by keyboard.
    b->setMouseClickGrabsKeyboardFocus (false);
    b->setCommandToTrigger (nullptr, 0, false);
    // A default-constructed KeyPress is not valid, which is how the constructor asks for a button
    // without a shortcut.
    if (shortcut.isValid())
        b->addShortcut (shortcut);
    b->setButtonText (text);
    b->setTextColour (juce::Colour (0xff3c3c3c));
    return b;
}

} // namespace

VTAlertWindow::VTAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1Text,
                              const juce::String& button2Text, juce::MessageBoxIconType iconType, int numButtons,
                              juce::Component* associated)
    : juce::AlertWindow (title, message, iconType, associated),
      messageText (message),
      icon (loadEmbeddedImage (vgk::res::WhiteTitleInfor_png, vgk::res::WhiteTitleInfor_pngSize)),
      buttonCount (numButtons)
{
    setOpaque (false);
    setDropShadowEnabled (false);

    firstButton = makeTextButton (this, button1Text, juce::KeyPress (juce::KeyPress::returnKey));
    addAndMakeVisible (*firstButton);
    if (buttonCount >= 2)
    {
        // Escape cancels; in a three-button box the second button is a choice, not the cancel.
        secondButton = makeTextButton (this, button2Text, buttonCount >= 3 ? juce::KeyPress()
                                                                           : juce::KeyPress (juce::KeyPress::escapeKey));
        addAndMakeVisible (*secondButton);
    }

    closeButton = std::make_unique<FXClickButton> (this, vgk::res::WhiteIconClose_png, vgk::res::WhiteIconClose_pngSize);
    closeButton->setButtonText (juce::translate ("__close"));
    closeButton->setTooltip (closeButton->getButtonText());
    // Like a window's title buttons it takes no keyboard focus, so the focus lands on the
    // first text button and Return gives 1.
    closeButton->setWantsKeyboardFocus (false);
    addAndMakeVisible (*closeButton);

    // Sized after the buttons exist, so that the layout this triggers can place them.
    setSize (460, 180);
}

VTAlertWindow::~VTAlertWindow()
{
    // The buttons go while the window they belong to, and report to, is still whole.
    closeButton.reset();
    secondButton.reset();
    firstButton.reset();
    setLookAndFeel (nullptr);
}

void VTAlertWindow::buttonClicked (juce::Button* button)
{
    if (button == firstButton.get())
        exitModalState (1);
    else if (button == secondButton.get() && buttonCount >= 3)
        exitModalState (2);
    else
        exitModalState (0);
}

// The order of the tests matters. Escape in a three-button box must be caught before the second
// button's branch, which would click that button and give 2 instead of 0. With one button Escape
// matches nothing and returns false.
bool VTAlertWindow::keyPressed (const juce::KeyPress& key)
{
    if (firstButton != nullptr && firstButton->isRegisteredForShortcut (key))
    {
        // triggerClick posts the click, so the result is set through buttonClicked after this
        // method has returned.
        firstButton->triggerClick();
        return true;
    }
    if (buttonCount >= 3 && key.isKeyCode (juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    if (secondButton != nullptr
        && (key.isKeyCode (juce::KeyPress::escapeKey) || secondButton->isRegisteredForShortcut (key)))
    {
        secondButton->triggerClick();
        return true;
    }
    // isKeyCode ignores modifiers, so Shift+Return, which does not equal the registered plain
    // Return, still reaches the first button here.
    if (key.isKeyCode (juce::KeyPress::returnKey) && firstButton != nullptr)
    {
        firstButton->triggerClick();
        return true;
    }
    return false;
}

void VTAlertWindow::lookAndFeelChanged()
{
    // The window keeps its own layout and size; only the frame follows the look-and-feel.
    const int windowFlags = getLookAndFeel().getAlertBoxWindowFlags();
    setUsingNativeTitleBar ((windowFlags & juce::ComponentPeer::windowHasTitleBar) != 0);
    // The constructor made the window non-opaque, so the framework's shadow stays off whatever the
    // flags ask; paint draws its own.
    setDropShadowEnabled (isOpaque() && (windowFlags & juce::ComponentPeer::windowHasDropShadow) != 0);
}

void VTAlertWindow::resized()
{
    const int w = getWidth(), h = getHeight();
    // Both x positions are fixed for the width of 460: 250 + 90 leaves a gap of 10 before the
    // button at 350, which ends 20 from the right edge. A lone first button takes that right-hand
    // place.
    if (firstButton != nullptr)
        firstButton->setBounds (secondButton != nullptr ? 250 : 350, h - 42, 90, 20);
    if (secondButton != nullptr)
        secondButton->setBounds (350, h - 42, 90, 20);
    if (closeButton != nullptr)
        closeButton->setBounds (w - 41, 23, 26, 26);
}

void VTAlertWindow::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // At width 460 this is 440, so the band runs from x = 11 to 449, one unit inside the panel on
    // each side.
    const float a = (float) w - 20.0f;
    const juce::Rectangle<int> panel (10, 10, juce::jmax (0, w - 20), juce::jmax (0, h - 20));

    shadow.drawForRectangle (g, panel);
    g.setColour (juce::Colour (0xfff6f6f6));
    g.fillRoundedRectangle (panel.toFloat(), 6.0f);

    juce::Path band;
    band.startNewSubPath (11, 59);
    band.lineTo (11, 14);
    band.quadraticTo (13, 13, 14, 11);
    band.lineTo (a + 6, 11);
    band.quadraticTo (a + 7, 13, a + 9, 14);
    band.lineTo (a + 9, 59);
    band.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe8e8e8), 0.0f, 1.0f, juce::Colour (0xffd0d0d0), 0.0f, 49.0f, false));
    g.fillPath (band);

    drawImageAtHalfScale (g, 21, 21, icon);
    // The icon is drawn at half scale, so its width on screen is half its pixels; the title's
    // start and the height of its line both follow from it.
    const int iw = icon.getWidth() / 2;

    g.setFont (getTextFont());
    g.setColour (juce::Colour (0xff000000));
    // A message too long for one line wraps to the second rather than being squeezed into one.
    g.drawFittedText (messageText, 21, 70, w - 42, h - 123, juce::Justification::centred, 2, 1.0f);
    g.drawFittedText (getName(), iw + 31, 21, (int) a - iw - 32, iw, juce::Justification::centredLeft, 1);
}
