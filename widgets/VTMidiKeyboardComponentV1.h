#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class VTMidiKeyboardState;

namespace keyboardDetail
{
/** Holds the framework keyboard state before the keyboard component that draws from it is
    built (a base constructed first). */
struct OwnedKeyState
{
    juce::MidiKeyboardState keys;
};
}

/** The on-screen keyboard as its frame knows it: the framework's keyboard component with one
    more operation, reloading its skin images (which also resizes it). The editor supplies
    the real keyboard; tests a stand-in.

    The component draws from a framework keyboard state of its own; the keys the player
    presses there go on to the processor's lock-free keyboard state (`pressKey`,
    `releaseKey`), which the audio thread reads. The framework's component looks at that state
    twenty times a second for keys to redraw; only this component changes it, so a changed key
    is redrawn at once instead and the framework's timer does not run. Message thread. */
class SkinnableMidiKeyboard : private keyboardDetail::OwnedKeyState,
                              public juce::MidiKeyboardComponent
{
public:
    SkinnableMidiKeyboard (VTMidiKeyboardState& source, Orientation orientation);
    ~SkinnableMidiKeyboard() override;

    virtual void loadSkinImages() = 0;

    /** The state the component draws from and plays into. */
    juce::MidiKeyboardState& getOnScreenState() noexcept { return keys; }
    VTMidiKeyboardState& getSource() const noexcept { return source; }

    /** Whether the framework's 20 Hz look at the key state runs (never, once built). */
    bool isPollingKeys() const noexcept;

    void paint (juce::Graphics& g) override;
    /** How often the keyboard was painted (tests). */
    int getPaintCount() const noexcept { return paintCount; }

private:
    /** Passes the on-screen presses on to the source. */
    /** Passes the on-screen presses on to the source and redraws the key. */
    struct Forwarder : juce::MidiKeyboardState::Listener
    {
        Forwarder (SkinnableMidiKeyboard& k, VTMidiKeyboardState& s) : keyboard (k), source (s) {}
        void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
        void handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int note, float velocity) override;
        SkinnableMidiKeyboard& keyboard;
        VTMidiKeyboardState& source;
    };

    void redrawKey (int note);

    VTMidiKeyboardState& source;
    Forwarder forwarder { *this, source };
    int paintCount = 0;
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
