#pragma once

#include "control/VTSEQPattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VTSequencer;

/** The strum pattern grid of the strummer page: one row per strum key (strokes and mutes
    on top, then the six single strings), one column per sequencer step, and the notes of
    the sequencer's edited pattern as bars coloured by velocity.

    Click an empty cell to insert a one-step note (a stroke or mute clears or shortens what
    lies under it; single strings may overlap on different strings), click a note to grab it,
    drag sideways to change its end (never over a later stroke, never shorter than one
    step) and up or down to change its velocity (one per pixel, one per five with Shift,
    within 1..127), double-click to delete it. Every edit is committed to the sequencer at
    once and broadcast, so the page can mark the slot unsaved. While the sequencer plays,
    the notes under the sounding step light up.

    Message thread only. It holds no copy of the pattern; it reads the sequencer's playing
    flag and step counter, which the audio thread publishes, for the highlight only.
*/
class VTStrumSEQMap : public juce::Component,
                      public juce::ChangeBroadcaster
{
public:
    static constexpr int columnWidth = 18;
    static constexpr int rowHeight = 16;
    static constexpr int numRows = (int) vgk::seq::gridKeys.size();

    /** `defaultVelocity` (the parameter list's insert velocity) and `infoLabel` (the line that
        shows the hovered row and velocity) may be null. */
    VTStrumSEQMap (juce::ChangeListener* page, VTSequencer& sequencer, const int* defaultVelocity, juce::Label* infoLabel);

    /** Steps x 18 by 224 at the present top-left corner, then a repaint. */
    void updateSize();

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    int getHoverColumn() const noexcept { return hoverColumn; }
    int getHoverRow() const noexcept { return hoverRow; }
    /** Index of the grabbed note in the pattern's list, or -1. */
    int getEditedNoteIndex() const noexcept { return editedNote; }

    /** The fill of a note of velocity v: alpha 212, red 2v, blue 255 - 2v (as bytes). */
    static juce::Colour velocityColour (int velocity) noexcept;
    /** Single-string rows hold notes that may overlap on different strings. */
    static bool isSingleString (int note) noexcept;

private:
    VTSEQPattern* pattern() const noexcept;
    int stepCount() const noexcept;
    void setHover (juce::Point<int> position);
    /** Hovers the pressed cell; false when the press is outside the grid or it is disabled. */
    bool pressCell (const juce::MouseEvent&);
    /** Index of the note with this key covering the column, or -1. */
    int coveringNote (int note, int column) const noexcept;
    void showHoverText();
    void edited();
    void insertAt (int column, int note);
    void dragEditedNote (int column, int y, bool fine);

    VTSequencer& sequencer;
    const int* defaultVelocity;
    juce::Label* infoLabel;
    int hoverColumn = -1, hoverRow = -1;
    int editedNote = -1;
    int editStartY = 0, editStartVelocity = 0;
};
