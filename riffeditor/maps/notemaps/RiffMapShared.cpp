// What both maps' own operations share: adding a note, labels, the rubber band's effects and
// the FX-type drag.

#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "riff/RiffEditModel.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"
#include "vocabulary/MusicHelpers.h"

#include <cmath>

namespace
{
/** Natural-harmonic places by pitch index 2..34: (string A, fret A, string B, fret B, sign). */
struct HarmonicPlace { int stringA, fretA, stringB, fretB, sign; };
// Entry 0 belongs to pitch index 2, so pitch index p reads entry p - firstHarmonicIndex; keep the
// rows in pitch order. A string B of -1 means there is no second place for that pitch, and the
// sign adds a "+" or "-" to the label.
constexpr HarmonicPlace harmonicPlaces[] = {
    { 0, 12, -1, -1, 0 }, { 0, 12, -1, -1, 1 }, { 0, 12, -1, -1, 1 }, { 1, 12, -1, -1, -1 }, { 1, 12, -1, -1, -1 },
    { 1, 12, -1, -1, 0 }, { 0, 7, -1, -1, -1 }, { 0, 7, -1, -1, 0 }, { 0, 7, -1, -1, 1 }, { 2, 12, -1, -1, -1 },
    { 2, 12, -1, -1, 0 }, { 2, 12, -1, -1, 1 }, { 1, 7, 0, 5, 0 }, { 1, 7, -1, -1, 1 }, { 3, 12, -1, -1, -1 },
    { 3, 12, -1, -1, 0 }, { 0, 9, 1, 4, 0 }, { 2, 7, 1, 5, 0 }, { 2, 7, -1, -1, 1 }, { 4, 12, 0, 3, 0 },
    { 4, 12, -1, -1, 1 }, { 1, 9, 2, 4, 0 }, { 3, 7, 2, 5, 0 }, { 3, 7, -1, -1, 1 }, { 5, 12, 1, 3, 0 },
    { 5, 12, -1, -1, 1 }, { 4, 7, 2, 9, 0 }, { 3, 5, -1, -1, 0 }, { 3, 5, -1, -1, 1 }, { 2, 3, -1, -1, 0 },
    { 2, 3, -1, -1, 1 }, { 5, 7, 4, 5, 0 }, { 5, 7, -1, -1, 1 },
};
constexpr int firstHarmonicIndex = 2;
} // namespace

// A missing mode pointer counts as mode 0, the fret label, and an unknown mode gives an empty
// label. Fret text for natural harmonics comes from the table above, not from the note's own fret
// property.
juce::String RiffMapBase::makeNoteLabel (const VTRiffNote& note) const
{
    const int mode = ctx.noteLabelMode != nullptr ? *ctx.noteLabelMode : 0;
    auto fretText = [&]
    {
        if (note.getProperty (notePropArticulation) != riffLanes::naturalHarmonic)
            return juce::String (note.getProperty (notePropFret));
        const int p = note.getPitchIndex();
        const int i = p - firstHarmonicIndex;
        // The bounds test has to come before the table is read. A pitch with no entry, or one the
        // riffer reports as not playable, shows an asterisk.
        if (! riffer.isPlayablePosition (0, p, true) || i < 0 || i >= (int) std::size (harmonicPlaces))
            return juce::String ("*");
        const auto& h = harmonicPlaces[i];
        // Pitch index 14 reads entry 12, { 1, 7, 0, 5, 0 }: on string 1 the label is "7", on
        // string 0 it is "5". On another string the text stays empty, and just the sign, if there
        // is one, is shown.
        juce::String text;
        if (note.getString() == h.stringA)
            text = juce::String (h.fretA);
        else if (note.getString() == h.stringB)
            text = juce::String (h.fretB);
        return text + (h.sign > 0 ? "+" : h.sign < 0 ? "-" : "");
    };
    switch (mode)
    {
        case 0: return fretText();
        case 1: return midiNoteName (note.getMidiNote());
        case 2: return midiNoteName (note.getMidiNote()) + "," + fretText();
        case 3: return juce::String (note.velocity);
        case 4: return juce::String (note.getProperty (notePropReleaseVelocity));
        case 5:
        {
            // The jmax calls keep the divisors at 1 or more, even for a zero denominator or one
            // above 1920.
            const int den = juce::jmax (1, riffer.getDenominator());
            const int perBeat = juce::jmax (1, 1920 / den);
            const int perMeasure = juce::jmax (1, riffer.getNumerator() * perBeat);
            const int beats = juce::jmax (1, riffer.getNumerator());
            // Gives the ticks past the last 120-tick step within the beat. In 4/4 a beat is 480
            // and a measure 1920, so a start of 2530 is 610 into its measure, less one beat is
            // 130, and the label reads 10.
            return juce::String (((note.startTick % perMeasure) - perBeat * ((note.startTick / perBeat) % beats)) % 120);
        }
        default: return {};
    }
}

// Returns the tick span touched by the note and by any change to the note before it. The string is
// relinked here, so callers need not do it again for this span.
TickRange RiffMapBase::stretchReleasingPredecessor (const RiffNotePtr& note)
{
    TickRange range { note->startTick, juce::jmax (note->startTick, note->endTick) };
    // A string outside 0..5 would address a lane that is not a string lane, so such notes return
    // with just their own span.
    if (! note->isToneNote() || note->getString() < 0 || note->getString() > 5)
        return range;
    const auto& lane = riff.getLane (riffLanes::firstStringLane + note->getString());
    const auto previous = lane.findPreviousNote (note->startTick, false, note.get());
    // Applies to a predecessor with a non-zero release type that ends no later than one tick after
    // the new start. For a note at 960, one ending at 961 is given the end 980, while one ending
    // at 962 already overlaps and is left alone.
    if (previous != nullptr && previous->getProperty (notePropReleaseType) != 0 && previous->endTick <= note->startTick + 1)
        range.unite (editModel.setNoteEnd (previous, note->startTick + 20));
    // Relinking follows the stretch so that it works on the new end, and the united range covers
    // both notes.
    riff.linkStringNotes (note->getString(), range.begin, juce::jmax (range.begin, range.end));
    return range;
}

// Ends an add-note click whether or not a note was created. The hovered note, new or already
// there, becomes the dragged and selected one, so a caller must store a new note in hoveredNote
// first. Without one, the flags are still reset and the views repainted.
void RiffMapBase::finishAddNote()
{
    auto& m = *ctx.toolManager;
    m.awayFromNoteEdge = false;
    m.edgeIsStart = false;
    if (m.hoveredNote != nullptr)
    {
        draggedNote = m.hoveredNote;
        ctx.selection->setNoteSelected (true, ! m.ctrlOrShiftDown, m.hoveredNote);
    }
    repaint();
    repaintRuler();
    notifySelectionChanged();
}

// Appends to both vectors without clearing them, so callers pass empty ones. Notes arrive lane by
// lane in the order given by lanesInsideRect.
void RiffMapBase::collectInsideRect (std::vector<RiffNotePtr>& notes, std::vector<StrumBlockPtr>& blocks) const
{
    const float t0 = (selectionRect.getX() - riffScale::leftMargin) / getPixelsPerTick();
    const float t1 = (selectionRect.getRight() - riffScale::leftMargin) / getPixelsPerTick();
    // A band less than one tick wide collects nothing, which keeps a plain click from acting on
    // notes.
    if (t0 + 1.0f > t1)
        return;
    const int from = (int) t0, to = (int) t1;
    const auto lanes = lanesInsideRect();
    for (const int lane : lanes)
        for (auto& n : riff.getLane (lane).collectInRange (from, to, false))
            notes.push_back (n);

    // A strum block's rows are pitch rows (lanes) in the piano roll and strings in the string map.
    const int laneOfRow = pianoRoll ? 0 : riffLanes::firstStringLane;
    const juce::ScopedReadLock read (riff.getStrumBlockLock());
    for (const auto& b : riff.getStrumBlocks())
    {
        // Both spans are half-open: for a band of 100 to 200, a block at 50 to 100 is left out and
        // one at 199 to 300 is taken. The jmax calls treat a reversed span as empty instead of
        // negative.
        if (! (from < juce::jmax (b->startTick, b->endTick) && b->startTick < juce::jmax (from, to)))
            continue;
        // A negative first row means the block has no rows here. One shared lane is enough: in the
        // string map, rows 1 to 3 become lanes 50 to 52, and a band over lane 52 alone takes the
        // block.
        const auto rows = strumBlockRows (*b);
        if (rows.first >= 0
            && std::any_of (lanes.begin(), lanes.end(),
                            [&] (int lane) { return rows.first + laneOfRow <= lane && lane <= rows.second + laneOfRow; }))
            blocks.push_back (b);
    }
}

// Finds the row at each edge of the band and returns the lanes between them. Main rows must be
// listed from top to bottom, and the auxiliary rows must use the same y coordinates as auxTop and
// the selection rectangle.
std::vector<int> RiffMapBase::lanesCoveredByBand (const std::vector<std::pair<int, juce::Range<int>>>& mainRows,
                                                  const std::array<juce::Range<int>, 2>& auxRows, int auxTop) const
{
    if (mainRows.empty())
        return {};
    const int top = selectionRect.getY(), bottom = selectionRect.getBottom();
    const int numMain = (int) mainRows.size();
    // A pick: the index of a main row (0 = top row), or 100 + aux row (0 legato, 1 FX); -1 none.
    constexpr int aux = 100;
    // Stays at the FX row when the band starts below the end of both auxiliary rows.
    int topPick = aux + 1;
    if (top <= 0)
        topPick = 0;
    else if (top >= auxTop)
    {
        for (int i = 0; i < 2; ++i)
            if (auxRows[(size_t) i].getEnd() > top)
            {
                topPick = aux + i;
                break;
            }
    }
    else
    {
        // A band starting in the space under the last main row begins at the legato row.
        topPick = aux;
        for (int i = 0; i < numMain; ++i)
            if (mainRows[(size_t) i].second.getEnd() > top)
            {
                topPick = i;
                break;
            }
    }

    // Searched from the bottom up for the last row starting above the band's lower edge; -1
    // remains when there is none.
    int bottomPick = -1;
    if (bottom <= 0)
        bottomPick = 0;
    else if (bottom >= auxTop)
    {
        for (int i = 1; i >= 0; --i)
            if (auxRows[(size_t) i].getStart() < bottom)
            {
                bottomPick = aux + i;
                break;
            }
    }
    else
    {
        for (int i = numMain; --i >= 0;)
            if (mainRows[(size_t) i].second.getStart() < bottom)
            {
                bottomPick = i;
                break;
            }
    }

    std::vector<int> lanes;
    // The picks can arrive crossed. With rows at 10..22 and 30..42, a band from 23 to 29 gets row
    // 1 for its top and row 0 for its bottom, and ordering the two yields both rows.
    auto addMain = [&] (int from, int to)
    {
        for (int i = juce::jmin (from, to); i <= juce::jmax (from, to); ++i)
            lanes.push_back (mainRows[(size_t) i].first);
    };
    // Relies on the FX lane directly following the legato lane.
    auto addAux = [&] (int from, int to)
    {
        for (int i = juce::jmin (from, to); i <= juce::jmax (from, to); ++i)
            lanes.push_back (riffLanes::legatoLane + i);
    };
    if (bottomPick < 0)
        bottomPick = topPick;
    const bool topAux = topPick >= aux, bottomAux = bottomPick >= aux;
    if (! topAux && ! bottomAux)
        addMain (topPick, bottomPick);
    else if (topAux && bottomAux)
        addAux (topPick - aux, bottomPick - aux);
    else
    {
        // A band across both groups takes the main rows from its pick to the last one, then the
        // auxiliary rows from legato to its pick. With six main rows, picks 4 and 101 give rows 4
        // and 5, legato and FX.
        addMain (topAux ? bottomPick : topPick, numMain - 1);
        addAux (0, (topAux ? topPick : bottomPick) - aux);
    }
    return lanes;
}

// Toggles instead of replacing: items in the band that were already selected become deselected.
void RiffMapBase::selectInsideRect()
{
    std::vector<RiffNotePtr> notes;
    std::vector<StrumBlockPtr> blocks;
    collectInsideRect (notes, blocks);
    toggleSelectionOf (notes, blocks);
}

void RiffMapBase::muteInsideRect()
{
    std::vector<RiffNotePtr> notes;
    std::vector<StrumBlockPtr> blocks;
    // Collecting first means the strum block read lock is released before the edit model changes
    // the blocks.
    collectInsideRect (notes, blocks);
    toggleMuteOf (notes, blocks);
}

// Widens the visible part outwards to a 10 by 12 pixel grid and to whole measures. A view at x 37
// that is 200 wide gives x0 = 30 and x1 = 240, unless the component ends earlier.
RiffMapBase::VisibleArea RiffMapBase::visibleArea() const
{
    auto* viewport = getViewport();
    const int viewX = getViewStart(), viewY = viewport != nullptr ? viewport->getViewPositionY() : 0;
    const int viewW = getViewWidth(), viewH = viewport != nullptr ? viewport->getHeight() : getHeight();
    VisibleArea a;
    a.x0 = 10 * (viewX / 10);
    if (a.x0 < 10)
        a.x0 = 0;
    a.x1 = juce::jmin (getWidth(), 10 * ((viewW + viewX) / 10 + 1));
    a.y0 = 12 * (viewY / 12);
    a.y1 = 12 * ((viewH + viewY) / 12 + 1);
    const int perMeasure = juce::jmax (1, riffer.getTicksPerMeasure());
    // Negative ticks from the left margin are raised to 0 before rounding down. With 1920 ticks
    // per measure, tick 2000 gives 1920 here, and tick 5000 gives 5760 as the last tick, limited
    // to the riff's length.
    a.firstTick = juce::jmax (0, xToTick ((float) a.x0)) / perMeasure * perMeasure;
    a.lastTick = juce::jmin (riffLength(), (xToTick ((float) a.x1) / perMeasure + 1) * perMeasure);
    return a;
}

void RiffMapBase::toggleSelectionOf (const std::vector<RiffNotePtr>& notes, const std::vector<StrumBlockPtr>& blocks)
{
    auto& sel = *ctx.selection;
    for (const auto& n : notes)
    {
        if (n->selected)
            removeNoteFromSelection (sel.selectedNotes, *n);
        else
            insertNoteSorted (sel.selectedNotes, n);
    }
    for (const auto& b : blocks)
    {
        if (b->selected)
            sel.deselectStrumBlock (b);
        else
            sel.selectStrumBlock (b);
    }
    repaint();
    notifySelectionChanged();
}

void RiffMapBase::toggleMuteOf (const std::vector<RiffNotePtr>& notes, const std::vector<StrumBlockPtr>& blocks)
{
    // Leaves before a transaction is opened, so an empty band adds no undo step.
    if (notes.empty() && blocks.empty())
        return;
    juce::String name ("Mute");
    if (! notes.empty())
        name << " " << "Note";
    // Yields "Mute Note", "Mute Strum" or "Mute Note & Strum".
    if (! blocks.empty())
        name << (notes.empty() ? " " : " & ") << "Strum";
    editModel.beginNewTransaction (name, true);
    TickRange range;
    if (! notes.empty())
        range.unite (editModel.toggleNotesMute (notes));
    if (! blocks.empty())
        range.unite (editModel.toggleStrumBlocksMute (blocks));
    repaint();
    repaintRuler();
    // Uses the united range, so notes and strum blocks share one relink after both have changed.
    relinkStrings (range);
    notifyRiffEdited();
}

// Returns true when the gesture is an FX-type drag, even if it has not moved far enough for a
// step, and false when the tool state or the lead note rules that out.
bool RiffMapBase::stepFxTypeByDrag (int y, bool notify)
{
    auto& m = *ctx.toolManager;
    const auto state = m.getState();
    if (! (state == EditToolState::Draw || (state == EditToolState::Normal && m.awayFromNoteEdge))
        || ctx.selection->selectedNotes.empty())
        return false;
    const auto lead = ctx.selection->selectedNotes.front();
    if (lead->getPitchIndex() != riffLanes::fxLane)
        return false;
    // Upward movement is positive, and division truncates towards zero. From fxDragY = 100 to y =
    // 55 is 45 pixels: 2 steps normally, 11 with the command key.
    const int steps = (fxDragY - y) / (m.commandDown ? 4 : 20);
    if (steps == 0)
        return true;
    // While edgeDragKind already is notePropFxType, further steps stay in the open transaction, so
    // they undo together.
    if (edgeDragKind != notePropFxType)
        editModel.beginNewTransaction ("Update FX Note Articulation", true);
    applyPropertyToSelection (notePropFxType, lead->getProperty (notePropFxType) + steps, true);
    auditionNote (lead, true);
    // Restarts the distance from the current position; pixels left over from the division are not
    // carried on.
    fxDragY = y;
    if (notify)
        notifySelectionChanged();
    return true;
}
