#pragma once

#include "riffeditor/maps/notemaps/RiffMapBase.h"
#include "riffeditor/maps/notemaps/StringDot.h"

/** The string map: the riff as tablature, one row per string (string 5 at the top) with the
    fret on each note, and the legato and FX rows below, laid out by the string pane beside
    it. Hit tests report a string row as its string 0..5 and the two bottom rows as lanes 47
    and 48. Message thread. */
class StringMap : public RiffMapBase
{
public:
    StringMap (const RiffMapContext& context, StringViewLeftPane& pane, std::function<void()> onZoomChanged);

    int getRowHeight() const override { return 12; }
    /** Lanes 49..54 (strings) and 47, 48. */
    juce::Range<int> getRowYRange (int lane) const override;
    void updateZoomAndWidth() override;
    juce::Range<int> getPaneRowYRange (int string) const override;
    juce::String getNoteLabel (const VTRiffNote& note) const override { return makeNoteLabel (note); }
    std::pair<int, int> pixelToRowAndTick (juce::Point<int> point) const override;
    void addNoteAt (int x) override;
    void stepSelection (int delta) override;
    bool updateFxArticulation (int y) override { return stepFxTypeByDrag (y, false); }
    std::vector<int> lanesInsideRect() const override;

    /** The fret a note drawn on a string at a tick gets: the chord block's fret there, else
        that of the string's latest note or chord strum before it, else 0. */
    int chooseFretForNewNote (int string, int tick) const;

    void paint (juce::Graphics& g) override;
    void paintStringLines (juce::Graphics& g, int x0, int x1) const;

private:
    StringViewLeftPane& pane;
    std::function<void()> onZoomChanged;
};
