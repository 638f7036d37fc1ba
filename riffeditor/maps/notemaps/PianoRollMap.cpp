/*
 * Draws the piano roll, converts between pixels and rows, and adds notes under the mouse. Vertical
 * positions come from the left pane: pitch rows from its keyboard, and the two bottom lanes from
 * its aux strip, measured up from the map's own bottom edge. Painting goes from the background
 * through grid and string lines to notes and selection marks. The string lines come from a walker
 * that merges a lane's notes with those of the strum blocks in time order, leaving out natural
 * harmonics.
 */
#include "riffeditor/maps/notemaps/PianoRollMap.h"

#include "riff/RiffEditModel.h"
#include "riffeditor/maps/notemaps/RiffMapColours.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"

#include <cmath>

namespace
{
bool isNaturalHarmonic (const VTRiffNote& n) noexcept
{
    return n.getProperty (notePropArticulation) == riffLanes::naturalHarmonic;
}

/** A 2 px connection: an S-curve when both distances exceed 25 px, else a straight line. A
    straight one is filled as its 2 px band (what stroking a single segment gives) without
    building a stroke: a zoomed-out riff has thousands of them. */
void drawStringConnection (juce::Graphics& g, bool zoomedOut, float x0, float y0, float x1, float y1)
{
    // Less than a pixel across (most of them in a zoomed-out riff): the 2 px upright band.
    if (std::abs (x1 - x0) < 1.0f)
    {
        // Widens the line by a pixel on either side: from x 10 to 10.5 the band covers 9 to 11.5.
        g.fillRect (juce::Rectangle<float> (juce::jmin (x0, x1) - 1.0f, juce::jmin (y0, y1), std::abs (x1 - x0) + 2.0f,
                                            std::abs (y1 - y0)));
        return;
    }
    // Steep and short in a zoomed-out riff, where thousands of them make a dense wall: a stair
    // of 2 px upright bands, one per pixel column crossed, covers what the stroked line would,
    // without building a path for it. Closer in, its steps would show, so the line is drawn.
    const float dx = x1 - x0, dy = y1 - y0;
    if (zoomedOut && std::abs (dx) <= 3.0f && std::abs (dy) >= 8.0f * std::abs (dx))
    {
        // With dx = 2 and dy = 42 this makes three bands, each 14 px high, centred a third, one
        // and five thirds of a pixel from x0.
        const int steps = (int) std::ceil (std::abs (dx)) + 1;
        for (int i = 0; i < steps; ++i)
        {
            const float ya = y0 + dy * (float) i / (float) steps, yb = y0 + dy * (float) (i + 1) / (float) steps;
            const float xc = x0 + dx * ((float) i + 0.5f) / (float) steps;
            g.fillRect (juce::Rectangle<float> (xc - 1.0f, juce::jmin (ya, yb), 2.0f, std::abs (yb - ya)));
        }
        return;
    }
    if (! (x1 - x0 > 25.0f && std::abs (y1 - y0) > 25.0f))
    {
        g.drawLine (x0, y0, x1, y1, 2.0f);
        return;
    }
    juce::Path p;
    p.startNewSubPath (x0, y0);
    const float xm = (x0 + x1) / 2.0f;
    // Both control points sit at the middle x, each at the height of its own end, so the curve
    // leaves and arrives horizontally.
    p.cubicTo (xm, y0, xm, y1, x1, y1);
    g.strokePath (p, juce::PathStrokeType (2.0f));
}
} // namespace

// Keeps position on a note that isn't a natural harmonic, or past the end. The constructor and
// advanceLane both restore this, which is why peekLane needs no filter.
NextToneNoteGetter::NextToneNoteGetter (const RiffNoteLane& lane) : notes (lane.getNotes())
{
    while (position < notes.size() && isNaturalHarmonic (*notes[position]))
        ++position;
}

const VTRiffNote* NextToneNoteGetter::peekLane() const
{
    return position < notes.size() ? notes[position].get() : nullptr;
}

void NextToneNoteGetter::advanceLane()
{
    ++position;
    while (position < notes.size() && isNaturalHarmonic (*notes[position]))
        ++position;
}

const VTRiffNote* NextToneNoteGetter::next()
{
    const auto* n = peekLane();
    if (n != nullptr)
        advanceLane();
    return n;
}

NextToneNoteGetterV2::NextToneNoteGetterV2 (const RiffNoteLane& lane, const StrumBlockList& strumBlocks, int s)
    : NextToneNoteGetter (lane), blocks (strumBlocks), string (s)
{
    findCandidate();
}

// Finds the next strum block with a usable note for this string and leaves blockPosition on that
// block, so next must step past it before searching again.
void NextToneNoteGetterV2::findCandidate()
{
    candidate = nullptr;
    for (; blockPosition < blocks.size(); ++blockPosition)
    {
        const auto& b = *blocks[blockPosition];
        if (b.getStrumType() > VTRiffStrumBlock::typeUp || b.getArticulation() == riffLanes::naturalHarmonic)
            continue;
        // Both bounds are exclusive: low 1 and high 4 admit strings 2 and 3. A negative fret means
        // the chord leaves this string out.
        if (! (b.getLowString() < string && string < b.getHighString()) || b.getChord().frets[(size_t) string] < 0)
            continue;
        if (auto note = b.getNoteForString (string))
        {
            // A raw pointer is kept after the local handle goes, so the block itself has to keep
            // the note alive during the walk.
            candidate = note.get();
            return;
        }
    }
}

// Merges two sequences by taking the earlier head, which gives time order only if the lane and the
// blocks are each sorted by start. On equal starts the lane note comes first and the block note
// follows on a later call. Null means both are exhausted.
const VTRiffNote* NextToneNoteGetterV2::next()
{
    const auto* laneNote = peekLane();
    if (candidate != nullptr && (laneNote == nullptr || candidate->startTick < laneNote->startTick))
    {
        const auto* taken = candidate;
        ++blockPosition;
        findCandidate();
        return taken;
    }
    if (laneNote != nullptr)
        advanceLane();
    return laneNote;
}

//==============================================================================
PianoRollMap::PianoRollMap (const RiffMapContext& context, PianoRollViewLeftPane& leftPane, std::function<void()> zoomChanged)
    : RiffMapBase (context, true), pane (leftPane), onZoomChanged (std::move (zoomChanged))
{
    buildContextMenu();
    setTitle (juce::translate ("__pianoRollMap"));
    setHelpText (juce::translate ("__pianoRollMapHelp"));
}

int PianoRollMap::getRowHeight() const
{
    // Drops the fraction: at scale 0.714 the average row is 8.5 px and this returns 8, although
    // single rows are 8 or 9.
    return (int) pane.getKeyboard().getRowHeight();
}

// Returns map coordinates. Pitch rows are taken from the keyboard unchanged, so the map and the
// pane must share the same top; an unknown row gives an empty range.
juce::Range<int> PianoRollMap::getRowYRange (int row) const
{
    if (row >= 0 && row < riffLanes::numPitchLanes)
        return pane.getKeyboard().getPitchRow (PianoKeyboard::firstNote + row);
    if (row != riffLanes::legatoLane && row != riffLanes::fxLane)
        return {};
    const float r = pane.getKeyboard().getRowHeight();
    const auto aux = pane.getAuxRow (row);
    // Centres a band of normal row height in the taller aux row. At scale 1 with a 629 px map the
    // strip starts at 576, and the 24 px legato row yields {582, 594}.
    const int top = (int) ((float) (getHeight() - pane.getAux().getStripHeight() + aux.getStart()) + ((float) aux.getLength() - r) / 2.0f);
    return { top, top + (int) r };
}

// Unlike getRowYRange this covers pitch rows only; the two aux lanes come back empty.
juce::Range<int> PianoRollMap::getPaneRowYRange (int row) const
{
    return pane.getKeyboard().getPitchRow (PianoKeyboard::firstNote + row);
}

// The height is read from the pane, so the pane must be laid out first. The callback runs after
// the new zoom and width have been applied.
void PianoRollMap::updateZoomAndWidth()
{
    applyZoomAndWidth (pane.getHeight());
    if (onZoomChanged)
        onZoomChanged();
}

// Row -1 means no row: at or above the top edge, or in the margin under the aux rows. The tick
// isn't clamped, so it can be negative left of the margin or exceed the riff's length.
std::pair<int, int> PianoRollMap::pixelToRowAndTick (juce::Point<int> p) const
{
    const int tick = (int) ((p.x - riffScale::leftMargin) / getPixelsPerTick());
    if (p.y <= 0)
        return { -1, tick };
    const auto& keyboard = pane.getKeyboard();
    const int auxTop = getHeight() - pane.getAux().getStripHeight();
    if (p.y < auxTop)
    {
        // The space between the lowest pitch row and the aux strip counts as row 0; likewise the
        // space above the highest row belongs to that row.
        if (p.y >= keyboard.getPitchRow (PianoKeyboard::firstNote).getEnd())
            return { 0, tick };
        if (p.y < keyboard.getPitchRow (PianoKeyboard::endNote - 1).getEnd())
            return { riffLanes::numPitchLanes - 1, tick };
        // Rows run from 46 at the top down to 0: start from the estimate and walk to the row.
        const float r = juce::jmax (1.0f, keyboard.getRowHeight());
        // At scale 1 and y = 40 the estimate is 46 - (40 - 8) / 12 = 44, already right. With rows
        // of mixed height it can miss by a little, which the loop corrects; the guard bounds the
        // walk.
        int row = juce::jlimit (0, 46, 46 - (int) ((p.y - keyboard.getPitchRow (84).getStart()) / r));
        for (int guard = 0; guard < 47; ++guard)
        {
            const auto y = keyboard.getPitchRow (PianoKeyboard::firstNote + row);
            if (p.y < y.getStart())
                row = juce::jmin (46, row + 1);
            else if (p.y >= y.getEnd())
                row = juce::jmax (0, row - 1);
            else
                break;
        }
        return { row, tick };
    }
    const int y = p.y - auxTop;
    if (pane.getAux().getRow (0).contains (y))
        return { riffLanes::legatoLane, tick };
    if (pane.getAux().getRow (1).contains (y))
        return { riffLanes::fxLane, tick };
    return { -1, tick };
}

// Creates a note only when none is hovered, at the nearest tick, clamped to the riff. The closing
// calls run in either case, even if no note could be added.
void PianoRollMap::addNoteAt (int x)
{
    auto& m = getToolManager();
    if (m.hoveredNote == nullptr)
    {
        const int tick = juce::jlimit (0, riffLength(), juce::roundToInt ((x - riffScale::leftMargin) / getPixelsPerTick()));
        editModel.beginNewTransaction ("Add Note", true);
        if (auto note = editModel.addNoteInRow (hoverRow, tick))
        {
            m.hoveredNote = note;
            stretchReleasingPredecessor (note);
            // The link range is read after this call, so it uses the final start and end; a note
            // without length is not linked.
            if (note->endTick > note->startTick)
                riff.linkAllStringNotes (note->startTick, note->endTick);
            refreshVelocityLane();
            auditionNote (note, false);
            drawingNote = true;
        }
    }
    finishAddNote();
    notifyRiffEdited();
}

std::vector<int> PianoRollMap::lanesInsideRect() const
{
    std::vector<std::pair<int, juce::Range<int>>> rows;
    for (int row = riffLanes::numPitchLanes; --row >= 0;)
        rows.emplace_back (row, getRowYRange (row));
    const int auxTop = getHeight() - pane.getAux().getStripHeight();
    // The aux rows are in strip coordinates and need auxTop added to match the pitch rows, which
    // are in map coordinates already.
    return lanesCoveredByBand (rows, { pane.getAux().getRow (0) + auxTop, pane.getAux().getRow (1) + auxTop }, auxTop);
}

// Each layer covers the ones before it, so the order of the calls decides what stays visible. The
// fills are limited to the visible area.
void PianoRollMap::paint (juce::Graphics& g)
{
    const bool dark = darkTheme();
    const auto area = visibleArea();
    const int x0 = area.x0, x1 = area.x1, y0 = area.y0, y1 = area.y1;
    g.setColour (juce::Colour (dark ? 0xff282828 : 0xffc8cdd0));
    g.fillRect (x0, y0, x1 - x0, y1 - y0);

    const int lineX = juce::jmax (x0, 10), lineW = juce::jmax (0, x1 - lineX);
    g.setColour (juce::Colour (dark ? 0xff646464 : 0xff1c2224));
    const auto& aux = pane.getAux();
    // The 5 is the bottom margin from AuxComponent::getStripHeight; the two must agree or the
    // separators leave the rows.
    const int fxTop = getHeight() - 5 - aux.getRow (1).getLength();
    g.fillRect (lineX, fxTop, lineW, 1);
    g.fillRect (lineX, fxTop - aux.getRow (0).getLength(), lineW, 1);

    const auto& keyboard = pane.getKeyboard();
    for (int note = PianoKeyboard::firstNote; note < PianoKeyboard::endNote; ++note)
    {
        const int pc = note % 12;
        if (pc == 0 || pc == 5)
        {
            g.setColour (juce::Colour (pc == 0 ? (dark ? 0xff3c3c3c : 0xffa6abae) : (dark ? 0xff373737 : 0xffb8bec0)));
            // Marks the borders under C and F, where two white keys meet with no black key
            // between. It uses the key band because the line has to continue the gap between the
            // keys, which the pitch rows don't follow.
            g.fillRect (lineX, keyboard.getKeyBand (note).getEnd(), lineW, 1);
        }
        else if (pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10)
        {
            const auto row = keyboard.getPitchRow (note);
            g.setColour (juce::Colour (dark ? 0xff202020 : 0xffbec4c6));
            g.fillRect (lineX, row.getStart(), lineW, row.getLength());
        }
    }

    paintGridLines (g, y0, y1);

    const int firstTick = area.firstTick, lastTick = area.lastTick;
    if (connectNotesInString)
        paintStringPaths (g, juce::jmax (0, xToTick ((float) x0)), juce::jmin (riffLength(), xToTick ((float) x1)), y0, y1);

    g.setFont (labelFont);
    paintNotesInRows (g, firstTick, lastTick, y0, y1);
    paintSelectedNotes (g, firstTick, lastTick);
    paintStrumBlocks (g, firstTick, lastTick);
    if (*ctx.zoom > 0.2f)
        paintOverlapRegions (g, firstTick, lastTick, y0, y1);
    paintSelectionRectangle (g);
    paintSplitLine (g);
}

// Walks each string from its first note, because the line entering the view depends on the last
// note before it. Notes up to firstTick are only remembered, so a note at tick 0 gets no lead-in
// line. A string without notes draws nothing.
void PianoRollMap::paintStringPaths (juce::Graphics& g, int firstTick, int lastTick, int topY, int bottomY)
{
    const auto& keyboard = pane.getKeyboard();
    // Held for all six walks, since the walker keeps pointers to notes that belong to the strum
    // blocks.
    const juce::ScopedReadLock read (riff.getStrumBlockLock());
    for (int s = 0; s < 6; ++s)
    {
        NextToneNoteGetterV2 walk (riff.getLane (riffLanes::firstStringLane + s), riff.getStrumBlocks(), s);
        g.setColour (riffStringColours[(size_t) s]);
        const bool zoomedOut = *ctx.zoom <= 0.2f;
        const auto openBand = keyboard.getKeyBand (riffer.getOpenStringPitch (s));
        // The line begins and ends at the middle of the open string's key on the keyboard.
        const float y0 = (float) openBand.getStart() + (float) openBand.getLength() / 2.0f;
        const VTRiffNote* previous = nullptr;
        float previousY = 0.0f;
        while (const auto* n = walk.next())
        {
            const auto row = getRowYRange (n->getPitchIndex());
            const float yc = (float) row.getStart() + (float) row.getLength() / 2.0f;
            const float x = tickToX (n->startTick);
            if (n->startTick > firstTick)
            {
                const float fromY = previous != nullptr ? previousY : y0;
                // Skips a connection only if both ends are above the view or both below it; one
                // that crosses the view from outside must still be drawn.
                const bool outside = (fromY < (float) topY && yc < (float) topY) || (fromY > (float) bottomY && yc > (float) bottomY);
                if (! outside)
                {
                    if (previous == nullptr)
                        drawStringConnection (g, zoomedOut, 0.0f, y0, x, yc);
                    else if (previous->getPitchIndex() == n->getPitchIndex())
                    {
                        // Equal pitches need a flat bar only across a gap; notes that touch or
                        // overlap get none.
                        if (previous->endTick < n->startTick)
                            g.fillRect (juce::Rectangle<float> (tickToX (previous->endTick), yc, x - tickToX (previous->endTick), 2.0f));
                    }
                    else
                        drawStringConnection (g, zoomedOut, juce::jmin (tickToX (previous->endTick), x), previousY, x, yc);
                }
                // The first note at or past the right edge still gets its incoming line before the
                // walk stops.
                if (n->startTick >= lastTick)
                {
                    previous = n;
                    previousY = yc;
                    break;
                }
            }
            previous = n;
            previousY = yc;
        }
        // Leads from the last note back to the open string at the riff's end. After an early stop
        // that note starts at or beyond lastTick, so this line lies at or right of the visible
        // edge.
        if (previous != nullptr && previous->endTick < riffLength())
            drawStringConnection (g, zoomedOut, tickToX (previous->endTick), previousY, tickToX (riffLength()), y0);
    }
}
