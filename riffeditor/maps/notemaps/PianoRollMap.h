#pragma once

#include "riffeditor/maps/notemaps/PianoKeyboard.h"
#include "riffeditor/maps/notemaps/RiffMapBase.h"

/** Walks the tone notes of one string lane in start order, skipping natural harmonics. */
class NextToneNoteGetter
{
public:
    explicit NextToneNoteGetter (const RiffNoteLane& lane);
    virtual ~NextToneNoteGetter() = default;
    /** The next note, or null at the end. */
    virtual const VTRiffNote* next();

protected:
    const VTRiffNote* peekLane() const;
    void advanceLane();
    const std::vector<RiffNotePtr>& notes;
    size_t position = 0;
};

/** The same, merged with the notes the chord strum blocks play on that string (start order;
    the lane note first when both start together). */
class NextToneNoteGetterV2 : public NextToneNoteGetter
{
public:
    NextToneNoteGetterV2 (const RiffNoteLane& lane, const StrumBlockList& blocks, int string);
    const VTRiffNote* next() override;

private:
    void findCandidate();
    const StrumBlockList& blocks;
    int string;
    size_t blockPosition = 0;
    const VTRiffNote* candidate = nullptr;
};

/** The piano roll: one row per pitch (MIDI 38 at the bottom to 84 at the top, rows 0..46),
    then the legato (47) and FX (48) rows, with the rows laid out by the keyboard pane beside
    it. Tone notes are coloured by velocity (or string), and the notes of each string can be
    joined by the string's path. Message thread. */
class PianoRollMap : public RiffMapBase
{
public:
    PianoRollMap (const RiffMapContext& context, PianoRollViewLeftPane& pane, std::function<void()> onZoomChanged);

    int getRowHeight() const override;
    juce::Range<int> getRowYRange (int row) const override;
    void updateZoomAndWidth() override;
    juce::Range<int> getPaneRowYRange (int row) const override;
    juce::String getNoteLabel (const VTRiffNote& note) const override { return makeNoteLabel (note); }
    std::pair<int, int> pixelToRowAndTick (juce::Point<int> point) const override;
    void addNoteAt (int x) override;
    void stepSelection (int) override {}
    bool updateFxArticulation (int y) override { return stepFxTypeByDrag (y, true); }
    std::vector<int> lanesInsideRect() const override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    void paintStringPaths (juce::Graphics& g, int firstTick, int lastTick, int topY, int bottomY);

    PianoRollViewLeftPane& pane;
    std::function<void()> onZoomChanged;
};
