#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class VTRiffer;

/** SEAM: the page's time-signature field until the riff editor's own time-signature label
    lands: an editable text (a single click opens it) whose typed text goes to `onEntered`. */
class TimeSignatureEntry : public juce::Label
{
public:
    TimeSignatureEntry();

    std::function<void (const juce::String&)> onEntered;
    void textWasEdited() override;
};

/** SEAM: a tick position of the riff as "measure.beat.sixteenth.tick" until the riff
    editor's own position editor lands. Typing a position calls `onValue` with its tick;
    the tick it returns (the one applied) is shown. Message thread. */
class PositionEntry : public juce::Label
{
public:
    PositionEntry (VTRiffer& riffer, std::function<int (int)> onValue);

    /** Shows a tick (-1 shows nothing). */
    void setPosition (int tick);
    int getPosition() const noexcept { return tick; }
    /** The same tick again with the riffer's current metre. */
    void updateFields();
    /** Applies a tick as if it had been typed. */
    void enterTick (int tick);

    void textWasEdited() override;

private:
    VTRiffer& riffer;
    std::function<int (int)> onValue;
    int tick = -1;
};
