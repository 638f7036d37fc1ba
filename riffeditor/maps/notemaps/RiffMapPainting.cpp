// The painting operations both note maps call from their paint.

#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include "riffeditor/maps/RiffEditorImages.h"
#include "riffeditor/maps/notemaps/RiffMapColours.h"
#include "riffeditor/maps/rulers/MapHeadComponent.h"

#include <cmath>

namespace
{
const juce::Colour mutedFill (0xff787878);
// Despite the name, this also colours the arrow of a strum block that is playing, so changing it
// alters both.
const juce::Colour hoveredStrumOutline (0xff00b0ec);
// The first byte is alpha: 0x40 of 0xff gives a white at about a quarter strength, which reads as
// a glow around a bar rather than a dark shadow.
const juce::Colour noteShadowColour (0x40ffffff);
constexpr int noteShadowRadius = 12;

// The index is the value stored in notePropFxType, so the order must not change and new labels go
// at the end. paintNoteInRow takes its upper bound from the size of this table.
const char* const fxTypeLabels[] = { "Scr", "Sla", "M", "SS", "DN1", "UN1", "DN2", "UN2", "HTO", "HTM", "HR" };

// An outline no wider or taller than its two sides is all side: fill it in one piece. A
// zoomed-out riff has thousands of such notes, and drawRect fills each as four.
void outlineRect (juce::Graphics& g, juce::Rectangle<float> r, float thickness)
{
    if (r.getWidth() <= 2.0f * thickness || r.getHeight() <= 2.0f * thickness)
        g.fillRect (r);
    else
        g.drawRect (r, thickness);
}

// Draws a two-pixel shaft with a triangular head 10 wide and 10 high. Blocks narrower than 12
// pixels get no arrow, since the head would nearly fill or overrun them.
void paintStrumArrow (juce::Graphics& g, juce::Rectangle<float> r, bool headUp, juce::Colour colour)
{
    if (r.getWidth() < 12.0f)
        return;
    // The gap above and below the arrow is an eighth of the height cut to whole pixels. A height
    // of 100 gives 12, so with the head up it spans 12 to 22 and the shaft the remaining 66
    // pixels, down to 88. On very low blocks that remainder goes negative, hence the clamps to 0
    // below.
    const float c = (float) (int) (r.getHeight() / 8.0f);
    const float shaftX = r.getX() + (r.getWidth() - 2.0f) / 2.0f;
    const float centre = shaftX + 1.0f;
    g.setColour (colour);
    juce::Path head;
    if (headUp)
    {
        g.fillRect (shaftX, r.getY() + c + 10.0f, 2.0f, juce::jmax (0.0f, r.getHeight() - 2.0f * c - 10.0f));
        head.addTriangle (centre, r.getY() + c, centre - 5.0f, r.getY() + c + 10.0f, centre + 5.0f, r.getY() + c + 10.0f);
    }
    else
    {
        g.fillRect (shaftX, r.getY() + c, 2.0f, juce::jmax (0.0f, r.getHeight() - 2.0f * c - 10.0f));
        head.addTriangle (centre, r.getBottom() - c, centre - 5.0f, r.getBottom() - c - 10.0f, centre + 5.0f, r.getBottom() - c - 10.0f);
    }
    g.fillPath (head);
}
} // namespace

// Runs from blue for soft to red for loud with a fixed green part. Velocity 100 gives red 200 and
// blue 55. The clamp keeps red at 254 or less, so the modulo does not wrap and blue stays at 1 or
// more.
juce::Colour riffVelocityColour (int velocity)
{
    const int r = (2 * juce::jlimit (0, 127, velocity)) % 256;
    return juce::Colour ((juce::uint8) r, (juce::uint8) 0x17, (juce::uint8) (255 - r));
}

// Both ends count as inside, so when one note ends on the tick where the next starts, both show as
// playing at that tick. If either playback pointer is null, nothing is playing.
bool RiffMapBase::isPlaying (const VTRiffElementBase& e) const noexcept
{
    return ctx.playbackRunning != nullptr && *ctx.playbackRunning && ctx.playPosition != nullptr
           && e.startTick <= *ctx.playPosition && *ctx.playPosition <= e.endTick;
}

void RiffMapBase::paintGridLines (juce::Graphics& g, int top, int bottom) const
{
    if (ctx.timeRuler == nullptr || top >= bottom)
        return;
    const bool dark = darkTheme();
    // The order matters: bar lines come last, so where a grid, beat and bar line share a pixel
    // column the bar colour is the one left showing.
    const std::pair<const std::vector<float>*, juce::Colour> lists[] = {
        { &ctx.timeRuler->getGridLineXs(), juce::Colour (dark ? 0xff373737 : 0xffb8bec0) },
        { &ctx.timeRuler->getBeatLineXs(), juce::Colour (dark ? 0xff3c3c3c : 0xffa6abae) },
        { &ctx.timeRuler->getBarLineXs(), juce::Colour (dark ? 0xff484848 : 0xff898f91) },
    };
    for (const auto& [xs, colour] : lists)
    {
        g.setColour (colour);
        for (const float x : *xs)
            g.fillRect ((int) x, top, 1, bottom - top);
    }
}

// Paints the unselected notes row by row and leaves the selected ones to paintSelectedNotes. Rows
// that only touch the edge of the area from topY to bottomY are skipped.
void RiffMapBase::paintNotesInRows (juce::Graphics& g, int firstTick, int lastTick, int topY, int bottomY)
{
    const int firstRow = pianoRoll ? 0 : riffLanes::legatoLane;
    const int lastRow = pianoRoll ? riffLanes::fxLane : riffLanes::numLanes - 1;
    for (int row = firstRow; row <= lastRow; ++row)
    {
        const auto y = getRowYRange (row);
        if (y.getEnd() <= topY || y.getStart() >= juce::jmax (topY, bottomY))
            continue;
        const auto& lane = riff.getLane (row);
        // Notes are gathered first and painted once the walk over the lane has ended, because
        // paintNote can change string links in the riff while it draws.
        std::vector<RiffNotePtr> visible;
        lane.forEachInRange ([&] (const RiffNotePtr& n) { if (! n->selected) visible.push_back (n); },
                             firstTick, juce::jmax (firstTick, lastTick), true);
        for (const auto& n : visible)
            paintNoteInRow (g, n, y);
    }
}

// Paints the bar, then its content by kind: a text label for tone notes and the fx lane, an icon
// for the rest. The text uses the colour paintNote leaves set, so paintNote has to run first.
void RiffMapBase::paintNoteInRow (juce::Graphics& g, const RiffNotePtr& note, juce::Range<int> rowY)
{
    const juce::Rectangle<float> bar (tickToX (note->startTick), (float) rowY.getStart(), noteBarWidth (*note),
                                      (float) rowY.getLength());
    paintNote (g, *note, bar);
    if (note->isToneNote())
    {
        // Mode 6 turns tone note labels off. Without a mode pointer the labels are drawn.
        if (ctx.noteLabelMode == nullptr || *ctx.noteLabelMode != 6)
            paintNoteLabel (g, getNoteLabel (*note), (int) bar.getX(), (int) bar.getY(), (int) bar.getWidth(), (int) bar.getHeight());
    }
    else if (note->getPitchIndex() == riffLanes::fxLane)
    {
        // The type comes from a riff file: a value outside the table draws no label.
        const int type = note->getProperty (notePropFxType);
        if (type >= 0 && type < (int) std::size (fxTypeLabels))
            paintNoteLabel (g, fxTypeLabels[type], (int) bar.getX(), (int) bar.getY(), (int) bar.getWidth(), (int) bar.getHeight());
    }
    else if (bar.getWidth() >= 8.0f)
    {
        const auto& icon = getRiffEditorImages().getLegatoImage (note->getProperty (notePropLegatoType));
        if (icon.isValid())
        {
            // The icon is drawn at half its pixel size and centred in the row: an image 24 high
            // becomes 12, which in a row of 16 starts 2 pixels down. If the row is too low for it,
            // it starts at the row's top and hangs over the lower edge.
            const int h = icon.getHeight() / 2;
            const int y = rowY.getLength() >= h ? rowY.getStart() + (rowY.getLength() - h) / 2 : rowY.getStart();
            g.drawImage (icon, (int) std::ceil (bar.getX() + 1.0f), y, icon.getWidth() / 2, h, 0, 0, icon.getWidth(), icon.getHeight());
        }
    }
}

// Sets the font but not the colour, which the caller must have chosen. Text starts 3 pixels in,
// and what does not fit is dropped without an ellipsis: a bar of 20 leaves 17 pixels for it.
void RiffMapBase::paintNoteLabel (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height) const
{
    if (width < 6 || text.isEmpty())
        return;
    g.setFont (labelFont);
    const int textWidth = labelFont.getStringWidth (text);
    g.drawText (text, x + 3, y + 1, juce::jmin (textWidth, width - 3), height - 2, juce::Justification::centredLeft, false);
}

// Paints one bar in layers: glow, faint tail, solid fill, hover wash, outline. A tone note linked
// to its neighbours on the string may get shaped ends and a shortened solid part. It is not const
// because it also drops links that no longer fit the notes' ticks.
void RiffMapBase::paintNote (juce::Graphics& g, VTRiffNote& note, juce::Rectangle<float> bar)
{
    const bool playing = isPlaying (note);
    if (darkTheme() && (note.selected || playing))
        drawShadowForRectangle (g, noteShadowColour, noteShadowRadius, bar.expanded (6.0f).toNearestInt(), true);

    // -1 means a plain end. The left end uses 0 or 1 and the right end 2 or 3; the higher number
    // of each pair means the neighbour's pitch index is equal to or above this note's. Bars under
    // 16 pixels keep -1 on both sides and skip the link check.
    int leftKind = -1, rightKind = -1;
    float linkedWidth = bar.getWidth();
    VTRiffToneNote* next = nullptr;
    if (note.isToneNote() && bar.getWidth() >= 16.0f)
    {
        auto& tone = static_cast<VTRiffToneNote&> (note);
        // A next note must start within this one and more than 2 ticks before its end. For a note
        // from 0 to 480, a next note at 477 still counts and one at 478 is stale. The previous
        // note must likewise reach more than 2 ticks past this note's start.
        const bool nextStale = tone.nextOnString != nullptr
                               && ! (tone.nextOnString->startTick >= tone.startTick && tone.nextOnString->startTick + 2 < tone.endTick);
        const bool previousStale = tone.previousOnString != nullptr
                                   && ! (tone.previousOnString->startTick <= tone.startTick && tone.previousOnString->endTick > tone.startTick + 2);
        // Only the stale side is cleared; the other is passed back unchanged. The lines below read
        // both links again from the note, so this has to come before them.
        if (nextStale || previousStale)
            riff.setStringLinks (tone, nextStale ? nullptr : tone.nextOnString, previousStale ? nullptr : tone.previousOnString);
        // The left end follows the previous note's release, just as the right end further down
        // follows this note's own.
        if (tone.previousOnString != nullptr && tone.previousOnString->releaseType != 0)
            leftKind = tone.previousOnString->getPitchIndex() >= tone.getPitchIndex() ? 1 : 0;
        next = tone.nextOnString;
        if (next != nullptr)
        {
            rightKind = next->getPitchIndex() >= tone.getPitchIndex() ? 3 : 2;
            // The solid part stops where the next note starts. At 0.1 pixels per tick, a note from
            // 0 to 480 with a next note at 360 is solid for 36 of its 48 pixels. If both start on
            // the same tick the width is 0 and only the faint tail is drawn.
            linkedWidth = (float) (next->startTick - tone.startTick) * getPixelsPerTick();
        }
    }
    const bool linked = leftKind >= 0 || rightKind >= 0;

    if (linked && next != nullptr)
    {
        // The tail covers the full bar and is painted first, so it shows only beyond the solid
        // part. With a shaped left end it begins 8 pixels in, which keeps it from filling the
        // corners the shape leaves open.
        const auto tail = leftKind >= 0 && linkedWidth > 0.0f ? bar.withTrimmedLeft (8.0f) : bar;
        if (tail.getWidth() > 0.0f)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
            g.fillRect (tail);
        }
    }

    // Muted wins over playing, playing over the string colour, and velocity is the fallback.
    // String colours apply only in the piano roll, and the test for 0 to 5 guards the table index.
    juce::Colour fill = riffVelocityColour (note.velocity);
    if (note.muted)
        fill = mutedFill;
    else if (playing)
        fill = juce::Colours::white;
    else if (note.isToneNote() && pianoRoll && colourNotesByString && note.getString() >= 0 && note.getString() < 6)
        fill = riffStringColours[(size_t) note.getString()];
    g.setColour (fill);

    // The kinds of the shape: this note's own release decides whether its right end rounds.
    int shapeLeft = leftKind, shapeRight = rightKind;
    if (next != nullptr && static_cast<VTRiffToneNote&> (note).releaseType == 0)
        shapeRight = -1;
    const auto shapeBar = bar.withWidth (juce::jmax (0.0f, linkedWidth));
    // A note can be linked yet not shaped, for instance when it has a next note, a release type of
    // 0 and no shaped left end. It is then a plain rectangle that still stops at the next note's
    // start. The fill, hover wash and outline all follow this same choice and must stay in step.
    const bool shaped = linked && shapeBar.getWidth() > 0.0f && (shapeLeft >= 0 || shapeRight >= 0);
    if (! linked)
        g.fillRect (bar);
    else if (shaped)
        g.fillPath (shapes.makeShape (shapeBar, shapeLeft, shapeRight));
    else if (shapeBar.getWidth() > 0.0f)
        g.fillRect (shapeBar);

    if (ctx.toolManager->hoveredNote.get() == &note)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
        if (shaped)
            g.fillPath (shapes.makeShape (shapeBar, shapeLeft, shapeRight));
        else
            g.fillRect (linked ? shapeBar : bar);
    }

    g.setColour (note.selected ? juce::Colours::white : juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    if (! linked)
        outlineRect (g, bar, 1.0f);
    else if (shaped)
        g.fillPath (shapes.makeRing (shapeBar, shapeLeft, shapeRight));
    else if (shapeBar.getWidth() > 0.0f)
        outlineRect (g, shapeBar, 1.0f);

    // Left set on purpose for the callers, which draw their label next: black reads on the white
    // fill of a playing note, white on the others.
    g.setColour (playing ? juce::Colours::black : juce::Colours::white);
}

// Walks the selection instead of the lanes and paints what paintNotesInRows left out. Called after
// it, this puts selected notes on top of their neighbours.
void RiffMapBase::paintSelectedNotes (juce::Graphics& g, int firstTick, int lastTick)
{
    for (const auto& n : ctx.selection->selectedNotes)
    {
        if (n->startTick > lastTick || n->endTick <= firstTick)
            continue;
        // In the string map a tone note's row comes from its string, while legato and fx notes use
        // their pitch index as the row in both maps.
        const int row = pianoRoll || ! n->isToneNote() ? n->getPitchIndex() : n->getString() + riffLanes::firstStringLane;
        if (row < 0 || row >= riffLanes::numLanes)
            continue;
        const auto y = getRowYRange (row);
        paintNoteInRow (g, n, y);
        if (pianoRoll || ! n->isToneNote())
            continue;
        // The bar just painted hides any overlap wash beneath it, so the wash is laid again, cut
        // to this note. An overlap from 100 to 300 on a note from 200 to 480 is redrawn from 200
        // to 300.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
        const auto& overlaps = riff.getLane (row).getOverlaps();
        for (int i = 0; i < overlaps.getNumRanges(); ++i)
        {
            const auto part = overlaps.getRange (i).getIntersectionWith ({ n->startTick, n->endTick });
            if (! part.isEmpty())
                g.fillRect (juce::Rectangle<float> (tickToX (part.getStart()), (float) y.getStart(),
                                                    (float) part.getLength() * getPixelsPerTick(), (float) y.getLength()));
        }
    }
}

// Mute strums are painted as a single bar in one row. Other strums show their generated notes
// inside a frame, with an arrow on top.
void RiffMapBase::paintStrumBlocks (juce::Graphics& g, int firstTick, int lastTick)
{
    g.setFont (labelFont);
    const bool dark = darkTheme();
    // Held until the function returns, so the block list stays put against writers using the same
    // lock for as long as it is being walked and painted.
    const juce::ScopedReadLock read (riff.getStrumBlockLock());
    for (const auto& block : riff.getStrumBlocks())
    {
        // A block whose end lies before its start is treated as having no length; the widths below
        // then give it at least 1 pixel.
        const int end = juce::jmax (block->startTick, block->endTick);
        if (end <= firstTick || block->startTick >= juce::jmax (firstTick, lastTick))
            continue;
        const float x = tickToX (block->startTick), right = tickToX (end);
        const bool playing = isPlaying (*block);
        const bool hovered = ctx.toolManager->hoveredStrumBlock == block;
        const auto rows = strumBlockRows (*block);
        if (rows.first < 0)
            continue;
        // In the string map strumBlockRows counts from the first string, so the offset turns its
        // result into lane rows. In the piano roll the rows are used as they are.
        const int offset = pianoRoll ? 0 : riffLanes::firstStringLane;

        if (block->isMuteStrum())
        {
            const auto y = getRowYRange (rows.first + offset);
            const juce::Rectangle<float> r (x, (float) y.getStart(), juce::jmax (1.0f, right - x), (float) y.getLength());
            if (dark && (block->selected || playing))
                drawShadowForRectangle (g, noteShadowColour, noteShadowRadius, r.toNearestInt(), true);
            g.setColour (block->muted ? mutedFill : playing ? juce::Colours::white : riffVelocityColour (block->velocity));
            g.fillRect (r);
            if (block->selected)
            {
                g.setColour (juce::Colours::white);
                outlineRect (g, r, 1.0f);
            }
            else if (hovered)
            {
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
                g.fillRect (r);
            }
            else
            {
                g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
                outlineRect (g, r, 1.0f);
            }
            g.setColour (playing ? juce::Colours::black : juce::Colours::white);
            g.drawText (block->getStrumType() == VTRiffStrumBlock::typeMute1 ? "X1" : "X2", r, juce::Justification::centred, false);
            continue;
        }

        // The second row gives the upper edge and the first the lower, each moved out by 2 pixels
        // so the frame clears the notes. Rows spanning 100 to 220 give a frame from 98 to 222.
        const int top = getRowYRange (rows.second + offset).getStart() - 2;
        const int bottom = getRowYRange (rows.first + offset).getEnd() + 2;
        const juce::Rectangle<float> r (x, (float) top, juce::jmax (1.0f, right - x), (float) (bottom - top));
        if (block->selected)
            drawShadowForRectangle (g, noteShadowColour, noteShadowRadius, r.toNearestInt(), false);
        // The notes go in before the frame and arrow, which would otherwise be covered by the
        // bars.
        paintStrumBlockNotes (g, *block, playing);
        if (block->selected)
        {
            g.setColour (juce::Colours::white);
            outlineRect (g, r, 1.0f);
        }
        else if (hovered)
        {
            g.setColour (hoveredStrumOutline);
            outlineRect (g, r, 2.0f);
        }
        juce::Colour arrow = dark ? juce::Colours::white.withAlpha ((juce::uint8) 0x99) : juce::Colours::black.withAlpha ((juce::uint8) 0x80);
        if (playing)
            arrow = hoveredStrumOutline;
        else if (block->selected || hovered)
            arrow = dark ? juce::Colours::white : juce::Colours::black;
        paintStrumArrow (g, r, block->getStrumType() == VTRiffStrumBlock::typeDown, arrow);
    }
}

// Each note works out its own playing state in paintNote; the playing argument only sets the
// colour of the release dot.
void RiffMapBase::paintStrumBlockNotes (juce::Graphics& g, const VTRiffStrumBlock& block, bool playing)
{
    const auto& notes = block.getGeneratedNotes();
    for (const auto& n : notes)
    {
        const int row = pianoRoll ? n->getPitchIndex() : n->getString() + riffLanes::firstStringLane;
        if (row < 0 || row >= riffLanes::numLanes)
            continue;
        const auto y = getRowYRange (row);
        const juce::Rectangle<float> bar (tickToX (n->startTick), (float) y.getStart(), noteBarWidth (*n), (float) y.getLength());
        paintNote (g, *n, bar);
        paintNoteLabel (g, getNoteLabel (*n), (int) bar.getX(), (int) bar.getY(), (int) bar.getWidth(), (int) bar.getHeight());
    }
    // Release mode 1 is marked by a 6 pixel dot on the first generated note alone. It starts 11
    // pixels before the bar's right end and so leaves a gap of 5: a bar ending at 200 has its dot
    // from 189 to 195.
    if (block.getReleaseMode() == 1 && ! notes.empty())
    {
        const auto& first = *notes.front();
        const int row = pianoRoll ? first.getPitchIndex() : first.getString() + riffLanes::firstStringLane;
        if (row >= 0 && row < riffLanes::numLanes)
        {
            const auto y = getRowYRange (row);
            const float barRight = tickToX (first.startTick) + noteBarWidth (first);
            g.setColour (playing ? juce::Colours::black : juce::Colours::white);
            g.fillEllipse (barRight - 11.0f, (float) y.getStart() + (float) (y.getLength() - 6) / 2.0f, 6.0f, 6.0f);
        }
    }
}

void RiffMapBase::paintOverlapRegions (juce::Graphics& g, int firstTick, int lastTick, int topY, int bottomY)
{
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4c));
    const int firstRow = pianoRoll ? 0 : riffLanes::legatoLane;
    for (int row = firstRow; row <= riffLanes::fxLane; ++row)
    {
        const auto y = getRowYRange (row);
        if (y.getEnd() <= topY || y.getStart() >= juce::jmax (topY, bottomY))
            continue;
        const auto& overlaps = riff.getLane (row).getOverlaps();
        for (int i = 0; i < overlaps.getNumRanges(); ++i)
        {
            const auto r = overlaps.getRange (i);
            // A range that reaches into the visible ticks is filled over its whole length, not cut
            // to them. One that merely touches either limit is skipped.
            if (r.getStart() < lastTick && r.getEnd() > firstTick)
                g.fillRect (juce::Rectangle<float> (tickToX (r.getStart()), (float) y.getStart(),
                                                    (float) r.getLength() * getPixelsPerTick(), (float) y.getLength()));
        }
    }
}

// Shows where a split would fall, as a line over the full height. A negative hoverTick means there
// is no position to show.
void RiffMapBase::paintSplitLine (juce::Graphics& g) const
{
    if (getToolState() != EditToolState::Split || getHeight() <= 0 || hoverTick < 0)
        return;
    int tick = hoverTick;
    if (riffer.snapToGrid)
        tick = juce::roundToInt (tick / (double) gridTicks()) * gridTicks();
    // With snapping on, the line sits on the nearest grid step rather than under the pointer: with
    // steps of 120, tick 200 gives 1.67, rounds to 2 and lands on 240.
    g.setColour (juce::Colours::white);
    g.fillRect ((int) tickToX (tick), 0, 1, getHeight());
}
