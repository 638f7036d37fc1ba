#pragma once

#include "widgets/VTClickButton.h"

#include <cstdint>

class VTPluginController;

/** A note button: pressing it plays its note (note-on, velocity 80, as soon as possible) and
    releasing it stops the note, through the plug-in controller's message queue.

    A press sends its note-on only while the button and its parents are enabled. The note-off
    follows whenever the press sent a note-on, also when the button was disabled while held
    and when the button is destroyed while held, so no note is left sounding. Message
    thread (the controller's queue takes any thread). */
class VTMIDIClickButton : public VTClickButton
{
public:
    VTMIDIClickButton (VTPluginController* controller, int noteNumber, const void* imageData, int imageSize);
    ~VTMIDIClickButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isNoteSounding() const noexcept { return noteSounding; }

private:
    void post (std::uint8_t status);

    VTPluginController* controller;
    std::uint8_t note;
    bool noteSounding = false;
};
