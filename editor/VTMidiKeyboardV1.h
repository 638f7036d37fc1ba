#pragma once

#include "widgets/VTMidiKeyboardComponentV1.h"

#include <array>
#include <vector>

/** The main page's clickable keyboard: every key drawn from image strips (key up above key
    down) in the colour of its function (the keyboard state's colour codes 0..5, 5 a plain
    key), in one of three skins chosen by the setting "KBSkin": 0 "Control Keys", 1 "Seaboard
    Keys", 2 "Dark Keys". Hovering a key shows what it does.

    Key positions are in units of an octave of 140 (a white key 20 wide). A skin outside 0..2
    leaves the image tables empty and draws nothing. Message thread.
*/
class VTMidiKeyboardV1 : public SkinnableMidiKeyboard,
                         public juce::TooltipClient
{
public:
    static constexpr const char* skinNames[3] = { "Control Keys", "Seaboard Keys", "Dark Keys" };
    static constexpr int numCodes = 6;

    VTMidiKeyboardV1 (VTMidiKeyboardState& state, int* skin);

    void loadSkinImages() override;

    void mouseMove (const juce::MouseEvent&) override;
    juce::Range<float> getKeyPosition (int midiNoteNumber, float keyWidth) const override;
    void drawWhiteNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
    juce::String getTooltip() override;

    /** The shape image of a white key by note (C 0, D 1, E 2, F 0, G 4, A 5, B 2). */
    static int whiteKeyShape (int note) noexcept;
    static bool isBlackKey (int note) noexcept { return ((1 << (note % 12)) & 0x54a) != 0; }

    int getHoveredKeyIndex() const noexcept { return hoveredKeyIndex; }
    bool hasSkinImages() const noexcept { return ! blackKeyImages[0].isNull(); }

private:
    void drawKey (int note, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool black);
    void applySize();

    std::array<std::vector<juce::Image>, numCodes> whiteKeyImages;
    std::array<juce::Image, numCodes> blackKeyImages;
    int hoveredKeyIndex = -1;
    VTMidiKeyboardState* keyboardState;
    int* skin;
    float blackWidthProportion = 0.65f;
};
