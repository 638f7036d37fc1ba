/*
 * Turns mouse presses into note messages for the controller. The noteSounding flag pairs each
 * note-on with one note-off: mouseDown sets it, and mouseUp or the destructor acts on it. The
 * controller is not owned and must outlive the button, since the destructor may still post.
 */
#include "widgets/VTMIDIClickButton.h"

#include "engine/VTPluginController.h"

VTMIDIClickButton::VTMIDIClickButton (VTPluginController* pluginController, int noteNumber, const void* imageData, int imageSize)
    : VTClickButton (nullptr, imageData, imageSize, {}),
      controller (pluginController),
      note ((std::uint8_t) juce::jlimit (0, 127, noteNumber))
{
}

VTMIDIClickButton::~VTMIDIClickButton()
{
    if (noteSounding)
        post (0x80);
}

void VTMIDIClickButton::post (std::uint8_t status)
{
    if (controller == nullptr)
        return;

    ControlMessage message;
    message.byteCount = 3;
    message.status = status;
    message.channel = 0;
    message.data1 = note;
    message.data2 = 80;
    message.sampleOffset = -1;
    message.reservedIndexA = -1;
    message.reservedIndexB = -1;
    message.source = ControlMessage::fromHost;
    controller->postControlMessage (message);
}

void VTMIDIClickButton::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);
    if (isEnabled() && ! noteSounding)
    {
        post (0x90);
        noteSounding = true;
    }
}

void VTMIDIClickButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    // Tests the flag, not isEnabled.
    if (noteSounding)
    {
        post (0x80);
        noteSounding = false;
    }
}
