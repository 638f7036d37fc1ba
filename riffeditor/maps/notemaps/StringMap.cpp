/*
 * Draws the riff on string rows and turns mouse positions into strings, lanes and ticks. Row
 * geometry is read from the left pane on each call, so painting, hit tests and the rubber band
 * follow the same layout. A click first sets the hovered row and note; adding then picks a fret,
 * edits the riff through the edit model and ends in the shared finishAddNote. Edits open a
 * transaction first and relink the affected strings afterwards.
 */
#include "riffeditor/maps/notemaps/StringMap.h"

#include "riff/RiffEditModel.h"
#include "riff/edits/NoteMoveActions.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"

#include <cmath>

// The pane is kept by reference and must outlive the map.
StringMap::StringMap (const RiffMapContext& context, StringViewLeftPane& leftPane, std::function<void()> zoomChanged)
    : RiffMapBase (context, false), pane (leftPane), onZoomChanged (std::move (zoomChanged))
{
    buildContextMenu();
    setTitle (juce::translate ("__stringMap"));
    setHelpText (juce::translate ("__stringMapHelp"));
}

// Adds the dots' offset within the pane. The result serves as a map y coordinate, which holds as
// long as the map and the pane line up at the top.
juce::Range<int> StringMap::getPaneRowYRange (int string) const
{
    const auto row = pane.getDots().getRow (string);
    const int y = pane.getDots().getY();
    return { y + row.getStart(), y + juce::jmax (row.getStart(), row.getEnd()) };
}

juce::Range<int> StringMap::getRowYRange (int lane) const
{
    if (lane >= riffLanes::firstStringLane && lane < riffLanes::numLanes)
        return getPaneRowYRange (lane - riffLanes::firstStringLane);
    if (lane != riffLanes::legatoLane && lane != riffLanes::fxLane)
        return {};
    const auto aux = pane.getAuxRow (lane);
    // The strip is measured from the map's bottom edge, and a 12-pixel bar is centred in its row:
    // in a row 20 high it starts 4 pixels down.
    const int top = (int) ((float) (getHeight() - pane.getAux().getStripHeight() + aux.getStart()) + (float) (aux.getLength() - 12) / 2.0f);
    return { top, top + 12 };
}

void StringMap::updateZoomAndWidth()
{
    applyZoomAndWidth (pane.getHeight());
    if (onZoomChanged)
        onZoomChanged();
}

// The tick is returned even when the row is -1, so callers must test the row separately.
std::pair<int, int> StringMap::pixelToRowAndTick (juce::Point<int> p) const
{
    // Rounded half away from zero (the piano roll truncates).
    const int tick = (int) std::lround ((float) (p.x - riffScale::leftMargin) / getPixelsPerTick());
    if (p.y < 0)
        return { -1, tick };
    const int auxTop = getHeight() - pane.getAux().getStripHeight();
    if (p.y < auxTop)
    {
        for (int s = 5; s >= 0; --s)
        {
            const auto row = getPaneRowYRange (s);
            // Rows are visited from the top down, so a point above this row's start lies in a gap
            // and no later row can hold it.
            if (p.y < row.getStart())
                return { -1, tick };
            if (p.y < row.getEnd())
                return { s, tick };
        }
        return { -1, tick };
    }
    const int y = p.y - auxTop;
    if (y < pane.getAux().getRow (0).getEnd())
        return { riffLanes::legatoLane, tick };
    if (y < pane.getAux().getRow (1).getEnd())
        return { riffLanes::fxLane, tick };
    return { -1, tick };
}

// Tries the chord block at the tick first, then the later of the last note and the last chord
// strum on the string, and finally the open string.
int StringMap::chooseFretForNewNote (int string, int tick) const
{
    const int maxFret = riffer.getHighestPlayableFret (string, false);
    auto playable = [&] (int fret) { return fret >= 0 && fret <= maxFret; };
    for (const auto& c : riff.getChordBlocks())
        if (c->beginTick <= tick && tick < juce::jmax (c->beginTick, c->endTick))
        {
            // A fret outside the playable range is not used; the search then falls back to earlier
            // notes.
            const int fret = c->chord.frets[(size_t) juce::jlimit (0, 5, string)];
            if (playable (fret))
                return fret;
            break;
        }

    const auto previous = riff.getLane (riffLanes::firstStringLane + string).findPreviousNote (tick, true, nullptr);
    std::shared_ptr<VTRiffToneNote> strumNote;
    {
        const juce::ScopedReadLock read (riff.getStrumBlockLock());
        for (const auto& b : riff.getStrumBlocks())
        {
            // Stopping here relies on the blocks being ordered by start. Later matches overwrite
            // earlier ones, so the last strum before the tick remains.
            if (b->startTick >= tick)
                break;
            if (b->getStrumType() <= VTRiffStrumBlock::typeUp)
                if (auto n = b->getNoteForString (string))
                    strumNote = n;
        }
    }
    // With a note at 480 and a strum note at 960, the strum's fret is used; at equal starts the
    // single note wins.
    if (strumNote != nullptr && (previous == nullptr || strumNote->startTick > previous->startTick))
        return strumNote->fret;
    return previous != nullptr ? previous->getProperty (notePropFret) : 0;
}

void StringMap::addNoteAt (int x)
{
    auto& m = getToolManager();
    // Over an existing note nothing is added, and finishAddNote just selects it.
    if (m.hoveredNote == nullptr && hoverRow >= 0)
    {
        int tick = juce::jlimit (0, riffLength(), juce::roundToInt ((x - riffScale::leftMargin) / getPixelsPerTick()));
        editModel.beginNewTransaction ("Add Note", true);
        RiffNotePtr note;
        // Rows above 5 are the legato and FX lanes, which take no fret.
        if (hoverRow > 5)
            note = editModel.addNoteInRow (hoverRow, tick);
        else
        {
            const int fret = chooseFretForNewNote (hoverRow, tick);
            note = editModel.addToneNoteOnString (hoverRow, fret, tick);
            // As in the piano roll: a releasing note before it is stretched into it, and the
            // string is relinked, so the player's legato links include the new note.
            if (note != nullptr)
                stretchReleasingPredecessor (note);
        }
        if (note != nullptr)
        {
            // Set before finishAddNote, which picks the new note up from here to select and drag
            // it.
            m.hoveredNote = note;
            refreshVelocityLane();
            auditionNote (note, true);
            drawingNote = true;
        }
    }
    finishAddNote();
}

// Moves the whole group or nothing: if one tone note would leave strings 0..5, the method returns
// before a transaction is opened. Selected notes that are not tone notes are skipped.
void StringMap::stepSelection (int delta)
{
    std::vector<RiffNotePtr> tones;
    for (const auto& n : getSelection().selectedNotes)
        if (n->isToneNote())
        {
            if (n->getString() + delta < 0 || n->getString() + delta > 5)
                return;
            tones.push_back (n);
        }
    if (tones.empty())
        return;
    editModel.beginNewTransaction (tones.size() == 1 ? "Move Note's Position" : "Move Group Notes' Position", true);
    relinkStrings (editModel.moveNotesAcrossStrings (tones, delta, 0));
    notifyRiffEdited();
    if (auditionOn())
        auditionNote (getSelection().selectedNotes.front(), true);
    repaint();
}

std::vector<int> StringMap::lanesInsideRect() const
{
    std::vector<std::pair<int, juce::Range<int>>> rows;
    // String 5 goes first because lanesCoveredByBand expects the top row at index 0.
    for (int s = 6; --s >= 0;)
        rows.emplace_back (riffLanes::firstStringLane + s, getPaneRowYRange (s));
    const int auxTop = getHeight() - pane.getAux().getStripHeight();
    // The strip's rows are local to it, so auxTop shifts them into map coordinates.
    return lanesCoveredByBand (rows, { pane.getAux().getRow (0) + auxTop, pane.getAux().getRow (1) + auxTop }, auxTop);
}

void StringMap::paintStringLines (juce::Graphics& g, int x0, int x1) const
{
    g.setColour (juce::Colour (darkTheme() ? 0xffb4b4b4 : 0xff000000));
    const int dotsY = pane.getDots().getY();
    for (int s = 0; s < 6; ++s)
        g.fillRect (x0, dotsY + pane.getDots().getLineY (s), juce::jmax (0, x1 - x0), 1);
}

// Paints from back to front: background, separators, grid and string lines, notes, strum blocks,
// then selected notes so that they stay on top of the others.
void StringMap::paint (juce::Graphics& g)
{
    const bool dark = darkTheme();
    const auto area = visibleArea();
    const int x0 = area.x0, x1 = area.x1, y0 = area.y0, y1 = area.y1;
    g.setColour (juce::Colour (dark ? 0xff282828 : 0xffc8cdd0));
    g.fillRect (x0, y0, x1 - x0, y1 - y0);

    const int firstTick = area.firstTick, lastTick = area.lastTick;
    // Lines run between whole measures, so they can extend past the visible edges.
    const int mx0 = (int) tickToX (firstTick), mx1 = (int) tickToX (lastTick);

    g.setColour (juce::Colour (dark ? 0xff646464 : 0xff1c2224));
    const auto& aux = pane.getAux();
    const int fxTop = getHeight() - 5 - aux.getRow (1).getLength();
    g.fillRect (mx0, fxTop, mx1 - mx0, 1);
    g.fillRect (mx0, fxTop - aux.getRow (0).getLength(), mx1 - mx0, 1);

    paintGridLines (g, y0, y1);
    paintStringLines (g, mx0, mx1);

    g.setFont (labelFont);
    paintNotesInRows (g, firstTick, lastTick, y0, y1);
    paintStrumBlocks (g, firstTick, lastTick);
    paintSelectedNotes (g, firstTick, lastTick);
    // Overlap regions are left out at a zoom of 0.2 or less.
    if (*ctx.zoom > 0.2f)
        paintOverlapRegions (g, firstTick, lastTick, y0, y1);
    paintSelectionRectangle (g);
    paintSplitLine (g);
}
