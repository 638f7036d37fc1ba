#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VTMidiKeyboardState;

/** The on-screen keyboard as its frame knows it: the framework's keyboard component with one
    more operation, reloading its skin images (which also resizes it). The editor supplies
    the real keyboard; tests a stand-in. */
class SkinnableMidiKeyboard : public juce::MidiKeyboardComponent
{
public:
    using juce::MidiKeyboardComponent::MidiKeyboardComponent;

    virtual void loadSkinImages() = 0;
};

/** Builds the keyboard the frame holds, from the keyboard source and the skin setting. */
using MidiKeyboardFactory = std::function<std::unique_ptr<SkinnableMidiKeyboard> (VTMidiKeyboardState& source, int* skin)>;

/** The scrolling frame around the main page's on-screen keyboard: a viewport with only a
    horizontal scroll bar, octave numbers ("-2" .. "8") under every C of the keyboard's range,
    and `reloadSkin`, which reloads the keyboard's skin and brings the view back to its start
    (x 0 when the range starts at note 24, else ((24 - first) / 2 + 1) key widths, clamped).
    Moving the bar repaints the whole frame so the numbers move with the keys. The frame owns
    the keyboard. Message thread. */
class VTMidiKeyboardComponentV1 : public juce::Viewport
{
public:
    VTMidiKeyboardComponentV1 (VTMidiKeyboardState& source, int* skin, const MidiKeyboardFactory& factory);
    ~VTMidiKeyboardComponentV1() override;

    SkinnableMidiKeyboard* getKeyboard() const;

    void reloadSkin();

    /** The view x that `reloadSkin` moves to, before the viewport's clamping. */
    static int startPositionFor (int rangeStart, float keyWidth);

    /** The octave numbers under the C keys of a range: (note, text) pairs, "-2" for note 0. */
    static std::vector<std::pair<int, juce::String>> octaveNumbers (int rangeStart, int rangeEnd);

    void paintOverChildren (juce::Graphics&) override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
};
