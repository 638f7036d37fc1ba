#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/FXClickButton.h"
#include "widgets/FXClickTextButton.h"

/** The product's message box (created for every alert by VTLookAndFeelV1 and
    VTLookAndFeelWhite): a light rounded panel of 460 x 180 with its own soft shadow, a grey
    title band with the info badge and the title, the message in up to two lines, one or two
    pill buttons at the bottom right and a close button in the band.

    Results: the first button (Return) 1, the second (Escape) 0, the close button 0. With a
    single button, Escape is left to the caller. A box asked for three buttons shows the
    first two and lets the close button stand for the third (the cancel of a
    "Replace / Merge / Cancel" question): its second button gives 2, and Escape and the close
    button give 0, so no choice is ever lost to the cancel result. Created, run modally and deleted by the
    framework's message-box machinery. Message thread.
*/
class VTAlertWindow : public juce::AlertWindow,
                      public juce::Button::Listener
{
public:
    VTAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1Text,
                   const juce::String& button2Text, juce::MessageBoxIconType iconType, int numButtons,
                   juce::Component* associatedComponent);
    ~VTAlertWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void lookAndFeelChanged() override;

    FXClickTextButton* getFirstButton() const noexcept { return firstButton.get(); }
    FXClickTextButton* getSecondButton() const noexcept { return secondButton.get(); }
    FXClickButton* getCloseButton() const noexcept { return closeButton.get(); }
    const juce::String& getMessageText() const noexcept { return messageText; }
    int getButtonCount() const noexcept { return buttonCount; }

    void buttonClicked (juce::Button*) override;

private:

    std::unique_ptr<FXClickTextButton> firstButton, secondButton;
    std::unique_ptr<FXClickButton> closeButton;
    juce::String messageText;
    juce::DropShadow shadow { juce::Colour (0xff000000), 10, { 0, 0 } };
    juce::Image icon;
    int buttonCount = 1;
};
