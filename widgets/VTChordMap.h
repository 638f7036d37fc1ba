#pragma once

#include "vocabulary/GuitarChord.h"
#include "widgets/VTViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** A guitar neck (six strings, frets 0..24) with a dot on the fret each string of a chord
    plays. Clicking a cell sets that string's fret; clicking the marked fret again takes the
    string out (unless that would leave fewer played strings than the minimum). After each
    edit the chord is named again from its frets and the map broadcasts a change.

    The map shows and edits a copy of the chord its source gives (`layoutFingerDots` takes a
    fresh copy): the chord that sounds belongs to the audio thread, so the owner stores the
    edited copy through the parameter list (the strummer page) or its own model (the riff
    editor's chord picker). Hovering a cell shows its string, fret and note as the tooltip,
    or calls the hover callback when one is set.

    Message thread only.
*/
class VTChordMap : public VTViewPortContentComponent,
                   public juce::ChangeBroadcaster,
                   public juce::SettableTooltipClient
{
public:
    using ChordSource = std::function<GuitarChord()>;
    using HoverCallback = std::function<void (int string, int fret, int note)>;

    static constexpr int cellWidth = 20;
    static constexpr int xOffset = 12;
    static constexpr int rowHeight = 12;
    static constexpr int yOffset = 13;
    static constexpr int highestFret = 24;

    struct Marker
    {
        int x = 0, y = 0;
        bool visible = false;
    };

    /** `openNotes`: six open-string MIDI notes, string 0 (lowest) first. Full width: the
        whole neck (504 wide); otherwise its first twelve frets or so (424 wide). */
    VTChordMap (juce::ChangeListener* listener, ChordSource source, const int* openNotes, bool fullWidth);

    /** Takes a fresh copy of the chord from the source, places the six dots and repaints. */
    void layoutFingerDots();

    /** The chord as shown and edited. */
    const GuitarChord& getChord() const noexcept { return chord; }

    /** Strings that must stay played (0: any string may be taken out). */
    void setMinimumPlayedStrings (int minimum) noexcept { minimumPlayed = minimum; }
    void setHoverCallback (HoverCallback callback) { onHover = std::move (callback); }

    const Marker& getFingerMarker (int string) const noexcept { return fingers[(size_t) juce::jlimit (0, 5, string)]; }
    const Marker& getHoverMarker() const noexcept { return hover; }
    int getHoveredString() const noexcept { return hoveredString; }
    int getHoveredFret() const noexcept { return hoveredFret; }

    /** The fret of a column (x in map pixels): -1 left of the neck, 24 at or past 482. */
    static int fretAt (int x) noexcept;
    /** The string of a row (y in map pixels), -1 above or below the neck. */
    static int stringAt (int y) noexcept;
    /** A marker for string s on fret f (hidden for frets outside 0..24, -1 included). */
    static Marker fingerMarkerFor (int string, int fret) noexcept;

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

private:
    ChordSource source;
    const int* openNotes;
    GuitarChord chord;
    juce::Image neck;
    std::array<Marker, 6> fingers {};
    Marker hover;
    int hoveredString = -1, hoveredFret = -1;
    int minimumPlayed = 0;
    HoverCallback onHover;
};

/** The chord map's thin horizontal scroll bar: no track, a faint rounded thumb that
    brightens while the mouse is over the bar. Message thread. */
class ChordMapScrollBar : public juce::ScrollBar
{
public:
    ChordMapScrollBar() : juce::ScrollBar (false) {}

    void paint (juce::Graphics&) override;

    /** The thumb's rectangle for the present range and size. */
    juce::Rectangle<float> thumbBounds() const;
};
