#pragma once

#include "riffeditor/maps/notemaps/AuxComponent.h"
#include "widgets/VTViewport.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class VTRiffer;

/** The vertical keyboard left of the piano roll (MIDI 38 at the bottom to 84 at the top). It
    owns the piano roll's vertical geometry: its pitch rows are the rows the map draws and
    hit-tests, recomputed only when the vertical scale changes. A press sounds a key (velocity
    from where across the key it was pressed, 1 at the left edge); a Ctrl-press selects the
    notes of that pitch instead. Message thread. */
class PianoKeyboard : public juce::Component
{
public:
    static constexpr int firstNote = 38, endNote = 85, numKeys = endNote - firstNote;
    static constexpr int keyboardWidth = 89, blackKeyWidth = 52;
    using KeyNote = std::function<void (int note, int velocity, bool down)>;
    using SelectRow = std::function<void (int row)>;

    PianoKeyboard (VTRiffer& riffer, const float* scale, SelectRow selectRow, KeyNote keyNote);
    ~PianoKeyboard() override;

    void updateKeyGeometry();
    juce::Range<int> getPitchRow (int note) const noexcept;
    juce::Range<int> getKeyBand (int note) const noexcept;
    float getRowHeight() const noexcept { return rowHeight; }

    class Key;
    Key* findKeyAt (juce::Point<int> point) const;
    bool isKeyPressed (int note) const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    VTRiffer& riffer;
    const float* scale;
    std::array<juce::Range<int>, numKeys> pitchRows, keyBands;
    float rowHeight = 12.0f;
    std::vector<std::unique_ptr<Key>> whiteKeys, blackKeys;
    Key* currentKey = nullptr;
};

/** The pane left of the piano roll: the keyboard with the aux strip under it. */
class PianoRollViewLeftPane : public VTViewPortContentComponent
{
public:
    PianoRollViewLeftPane (VTRiffer& riffer, float* scale, PianoKeyboard::KeyNote keyNote, PianoKeyboard::SelectRow selectRow);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void updateContentHeight();
    void applyVerticalScale();
    void resetVerticalScale();
    void zoomToVerticalRange (juce::Range<double> fractions, bool alignStart);

    PianoKeyboard& getKeyboard() noexcept { return keyboard; }
    const PianoKeyboard& getKeyboard() const noexcept { return keyboard; }
    const AuxComponent& getAux() const noexcept { return aux; }
    /** An aux row (lane 47 or 48) in the strip's coordinates. */
    juce::Range<int> getAuxRow (int lane) const noexcept { return aux.getRow (lane - 47); }

private:
    void relayOut();
    float* scale;
    AuxComponent aux;
    PianoKeyboard keyboard;
};
