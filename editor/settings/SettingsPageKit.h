#pragma once

#include "widgets/DraggableComponent.h"

#include <initializer_list>

class VTPluginExtAPI;
class VTAutomationControl;
class FXClickTextButton;

/** What the pages of the settings window share: their grey ground with rounded group
    outlines, their translated captions, the art lookup, the switches' values and the store
    of their options. Message thread. */
namespace settingsui
{
struct Art
{
    const char* data = nullptr;
    int size = 0;
};

/** An embedded image by resource name (null data when there is none). */
Art art (const char* resourceName);

/** A caption: translation key, box and justification. */
struct Caption
{
    const char* key;
    int x, y, w, h;
    int justification;
};

/** Fills with 0xffd4d4d4, draws the outlines (corner 3, line 1) and the captions in black in
    the language's text font, shortened with an ellipsis where too long. */
void paintPage (juce::Graphics& g, juce::Component& page, std::initializer_list<juce::Rectangle<float>> outlines,
                std::initializer_list<Caption> captions);

/** The value a switch of these pages sends: 1 on, -1 off (the parameter list's toggles read
    anything at or below 0.5 as off). */
inline float switchValue (bool on) noexcept { return on ? 1.0f : -1.0f; }

/** The pages' text button: the white look, black caption translate(key). The owner resets
    its look-and-feel before destroying it. */
void styleTextButton (FXClickTextButton& button, const char* key);

/** Stores an option in section "info" of the product's settings. */
void storeOption (const char* key, const juce::String& value);
juce::String readOption (const char* key);

/** Applies a parameter through the processor on behalf of `source` (nothing without a
    processor). */
void sendParameter (VTPluginExtAPI* processor, int index, float value, VTAutomationControl* source);
} // namespace settingsui
