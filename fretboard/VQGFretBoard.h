#pragma once

#include "widgets/ComponentSlot.h"
#include "widgets/VTString.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class VGLocalPluginController;
class VQGLocalCtrlModule;
class NoteLabel;

/** The playable neck: 21 frets by 6 strings of cells bounded by fixed edge tables (in the
    instrument view's units; the board subtracts its own position). Pressing a cell at or
    above the capo plays that string and fret (minus the capo) through the plug-in
    controller and tells the action listeners "string:fret"; dragging into another cell
    stops the held note and plays the new one; releasing or leaving stops it.

    Message thread. Notes reach the audio thread through the controller's queue only.
*/
class VTFretBoardV4 : public juce::Component,
                      public juce::ActionBroadcaster
{
public:
    static constexpr int numFrets = 21, numStrings = 6;
    static constexpr int boardX = 247, boardY = 128;
    static const std::array<int, numFrets> leftEdges, rightEdges;
    static const std::array<std::array<int, numFrets>, 7> boundaryLines;

    VTFretBoardV4 (VGLocalPluginController* controller, int capoFret, std::function<int()> capoLogic);

    struct Cell
    {
        int string = -1, fret = -1;
        bool operator== (const Cell& o) const noexcept { return string == o.string && fret == o.fret; }
    };

    /** The cell under a point in the board's coordinates; -1 for what is not found. */
    static Cell locate (int x, int y) noexcept;

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void setCapo (int fret);
    int getCapo() const noexcept { return capoFret; }
    Cell getHeldCell() const noexcept { return held; }

protected:
    int capoFret = 0;
    /** Parameter 222 "M-Capo Logic Switch" (0 or 1), read at paint. */
    std::function<int()> capoLogic;

private:
    void play (const Cell& cell);
    void stopHeld();

    Cell held;
    VGLocalPluginController* controller;
};

/** The product's fretboard: the six vibrating strings, a mark on every sounding cell (a lit
    oval carrying the articulation's icon), the hand-position window, the capo, and the
    harmonic chart in natural-harmonics mode, over an optional opaque background. The marks,
    window and capo are drawn by a click-through overlay, the marks last so that a note at the
    capo's fret shows over the capo; the overlay also hands the last sounding position to the
    note label.

    Message thread. The sounding cells, hand position and play-mode code are the control
    module's relaxed atomics, read while painting.
*/
class VQGFretBoard : public VTFretBoardV4
{
public:
    VQGFretBoard (juce::Image background, VGLocalPluginController* controller, const VQGLocalCtrlModule* module,
                  int capoFret, std::function<int()> capoLogic, NoteLabel* noteLabel);
    ~VQGFretBoard() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void setStringActive (int string, bool on);
    VTString* getString (int k) const noexcept { return strings.element (k); }

    /** The icon resource of an articulation id (null for ids with no icon). */
    static const char* iconNameFor (int articulationId) noexcept;
    /** The hand window's right fret: clamped to the neck whatever the position. */
    static int windowEndFret (int handFret, int capoLogicValue) noexcept;

    /** The played-note mark of a sounding cell, in the board's coordinates: an oval centred
        where the cell's icon sits, as wide as the neck allows at that fret and as tall as the
        gap to the neighbouring strings' marks. */
    static juce::Rectangle<float> markBounds (int string, int fret) noexcept;
    static constexpr juce::uint32 markColour = 0xff00b0ec, markEdgeColour = 0xff141517;

    class ArticulationComponent : public juce::Component
    {
    public:
        explicit ArticulationComponent (VQGFretBoard& board);
        void paint (juce::Graphics&) override;

    private:
        VQGFretBoard& board;
    };

private:
    void paintMark (juce::Graphics& g, int string, int fret, int articulation) const;

    juce::Image background, harmonicChart, capoImage;
    /** The articulation icons' light strokes as single-channel masks, drawn dark on the mark. */
    std::array<juce::Image, 11> icons;
    ComponentSlotArray<VTString, 6> strings;
    const VQGLocalCtrlModule* module;
    NoteLabel* noteLabel;
    ComponentSlot<ArticulationComponent> overlay;
};
