/*
 * Draws the strum grid and turns mouse gestures into changes of the sequencer's edited pattern. A
 * press becomes a hovered column and row, the row becomes a key, and key and column together find
 * or insert a note, whose list index stays in `editedNote` until the button is released. Each
 * change ends in `edited()`, which repaints, notifies and commits. The pattern is fetched anew for
 * each event, since it may be null or hold other notes than at the last one.
 */
#include "editor/VTStrumSEQMap.h"

#include "control/VTSequencer.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 beatLineColour = 0xff3c3c3c;

// Keys missing from the grid give -1, which `paint` skips and `isSingleString` counts as not
// single.
int rowOfNote (int note) noexcept
{
    const auto& keys = vgk::seq::gridKeys;
    const auto it = std::find (keys.begin(), keys.end(), note);
    return it != keys.end() ? (int) (it - keys.begin()) : -1;
}

// Both ends are inclusive, so a one-step note has `beginStep == endStep`.
bool covers (const VTSEQPattern::Note& n, int column) noexcept
{
    return n.beginStep <= column && column <= n.endStep;
}

/** Beat spacing and count of the grid's beat lines by time-signature index (none: 0). */
std::pair<int, int> beatLines (int timeSignature) noexcept
{
    switch (timeSignature)
    {
        case 0: return { 72, 2 };
        case 1:
        case 2:
        case 3: return { 72, 3 };
        case 4: return { 54, 4 };
        case 5: return { 54, 3 };
        default: return { 0, 0 };
    }
}
} // namespace

VTStrumSEQMap::VTStrumSEQMap (juce::ChangeListener* page, VTSequencer& seq, const int* velocity, juce::Label* label)
    : sequencer (seq), defaultVelocity (velocity), infoLabel (label)
{
    if (page != nullptr)
        addChangeListener (page);
    updateSize();
}

bool VTStrumSEQMap::isSingleString (int note) noexcept
{
    return rowOfNote (note) >= 8;
}

juce::Colour VTStrumSEQMap::velocityColour (int velocity) noexcept
{
    // Velocity 100 gives red 200 and blue 55. The channels are bytes, so a value above 127 would
    // wrap round.
    return juce::Colour ((juce::uint8) (2 * velocity), (juce::uint8) 0, (juce::uint8) (255 - 2 * velocity), (juce::uint8) 212);
}

VTSEQPattern* VTStrumSEQMap::pattern() const noexcept
{
    return sequencer.getEditedPattern();
}

int VTStrumSEQMap::stepCount() const noexcept
{
    // At least 1, because `paint` takes a remainder by it.
    return std::max (1, sequencer.getStepsPerPattern());
}

void VTStrumSEQMap::updateSize()
{
    setBounds (getX(), getY(), stepCount() * columnWidth, numRows * rowHeight);
    repaint();
}

//==============================================================================
void VTStrumSEQMap::paint (juce::Graphics& g)
{
    const auto [spacing, count] = beatLines (sequencer.getTimeSignature());
    g.setColour (juce::Colour (beatLineColour));
    for (int k = 1; k <= count; ++k)
        g.fillRect (k * spacing - 2, 0, 1, 223);

    auto* p = pattern();
    if (p == nullptr)
        return;

    const int steps = stepCount();
    const bool playing = sequencer.isPlayingNow();
    const auto counter = sequencer.getStepCounter();
    // The counter is taken as one ahead of the sounding step. The second modulo lifts a negative
    // remainder: with 16 steps a counter of 0 gives -1, then 15.
    const int sounding = (int) (((counter - 1) % steps + steps) % steps);

    for (const auto& n : p->notes)
    {
        const int row = rowOfNote (n.note);
        if (row < 0 || n.beginStep < 0 || n.beginStep >= steps)
            continue;
        // A note longer than the grid (a file's) is drawn up to the last step.
        const int w = std::max (0, std::min (n.endStep, steps - 1) - n.beginStep) * columnWidth;
        // `w` counts only the columns after the first, so it is 0 for a one-step note; steps 2 to
        // 4 give 36 and a fill 43 wide.
        const int x0 = n.beginStep * columnWidth;
        const int y0 = rowHeight * row;

        g.setColour (juce::Colours::black);
        // The fill below covers the top and left of the second frame, which leaves a two-pixel
        // edge at the right and bottom, so it has to be painted last.
        g.drawRect (x0 + 3, y0 + 2, w + 9, 9, 1);
        g.drawRect (x0 + 4, y0 + 3, w + 9, 9, 1);

        const bool lit = playing && covers (n, sounding);
        g.setColour (lit ? juce::Colours::white.withAlpha ((juce::uint8) 178) : velocityColour (n.velocity));
        g.fillRect (x0 + 4, y0 + 3, w + 7, 7);
    }
}

int VTStrumSEQMap::coveringNote (int note, int column) const noexcept
{
    if (auto* p = pattern())
        for (size_t i = 0; i < p->notes.size(); ++i)
            if (p->notes[i].note == note && covers (p->notes[i], column))
                return (int) i;
    return -1;
}

void VTStrumSEQMap::showHoverText()
{
    if (infoLabel == nullptr || hoverRow < 0 || hoverColumn < 0)
        return;

    const int note = vgk::seq::gridKeys[(size_t) hoverRow];
    juce::String text (vgk::seq::gridKeyKind (note));
    if (const int i = coveringNote (note, hoverColumn); i >= 0)
        text << " | Vel: " << pattern()->notes[(size_t) i].velocity;
    infoLabel->setText (text, juce::dontSendNotification);
}

//==============================================================================
void VTStrumSEQMap::setHover (juce::Point<int> position)
{
    // Integer division sends x from -17 to -1 to column 0, so `pressCell` rejects a negative x
    // beforehand. The row is clamped, the column is not.
    const int column = position.x / columnWidth;
    const int row = juce::jlimit (0, numRows - 1, position.y / rowHeight);
    if (column == hoverColumn && row == hoverRow)
        return;
    hoverColumn = column;
    hoverRow = row;
    showHoverText();
    repaint();
}

void VTStrumSEQMap::mouseMove (const juce::MouseEvent& e)
{
    if (editedNote < 0)
        setHover (e.getPosition());
}

void VTStrumSEQMap::mouseExit (const juce::MouseEvent&)
{
    if (editedNote >= 0)
        return;
    hoverColumn = hoverRow = -1;
    repaint();
}

void VTStrumSEQMap::edited()
{
    repaint();
    // The message is only posted here, so listeners run after the commit that follows.
    sendChangeMessage();
    sequencer.commitPattern();
    showHoverText();
}

void VTStrumSEQMap::insertAt (int column, int note)
{
    auto& notes = pattern()->notes;
    const bool single = isSingleString (note);

    // A stroke or mute removes or shortens everything under it; single strings on other
    // strings stay.
    for (auto it = notes.begin(); it != notes.end();)
    {
        const bool bothSingle = single && isSingleString (it->note);
        if (it->beginStep == column && ! bothSingle)
        {
            it = notes.erase (it);
            continue;
        }
        // A stroke on steps 4 to 9 with a new note at column 6 now ends at 5; its steps after 6
        // are gone too.
        if (it->beginStep < column && it->endStep >= column && ! bothSingle)
            it->endStep = column - 1;
        ++it;
    }

    // A velocity of 0 would sound as a note-off.
    const int velocity = juce::jlimit (1, 127, defaultVelocity != nullptr ? *defaultVelocity : 100);
    notes.push_back ({ note, velocity, column, column });
}

bool VTStrumSEQMap::pressCell (const juce::MouseEvent& e)
{
    if (pattern() == nullptr || ! isEnabled() || e.x < 0)
        return false;
    setHover (e.getPosition());
    return hoverColumn >= 0 && hoverRow >= 0 && hoverColumn < stepCount();
}

void VTStrumSEQMap::mouseDown (const juce::MouseEvent& e)
{
    if (! pressCell (e))
        return;

    const int note = vgk::seq::gridKeys[(size_t) hoverRow];
    if (coveringNote (note, hoverColumn) < 0)
    {
        insertAt (hoverColumn, note);
        edited();
    }

    // Looked up again because `insertAt` appends the note and may have erased others, which shifts
    // the indices.
    editedNote = coveringNote (note, hoverColumn);
    editStartY = e.y;
    editStartVelocity = editedNote >= 0 ? pattern()->notes[(size_t) editedNote].velocity : 0;
}

void VTStrumSEQMap::dragEditedNote (int column, int y, bool fine)
{
    auto& notes = pattern()->notes;
    auto& edit = notes[(size_t) editedNote];
    const bool editIsStroke = ! isSingleString (edit.note);

    if (column > edit.endStep)
    {
        bool blocked = false;
        // A blocking note that begins after the grabbed one and no later than `column` stops the
        // whole extension; the end does not move up to the neighbour. With another stroke at 6,
        // dragging a stroke's end from 3 straight to 8 leaves it at 3.
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& other = notes[i];
            if ((int) i == editedNote || other.beginStep <= edit.beginStep || other.beginStep > column)
                continue;
            if (editIsStroke || ! isSingleString (other.note) || other.note == edit.note)
                blocked = true;
        }
        if (! blocked)
            edit.endStep = column;
    }
    else if (column < edit.endStep && column >= edit.beginStep)
    {
        edit.endStep = column;
    }

    const int divisor = fine ? 5 : 1;
    // Worked out from the velocity and height at the press, so rounding does not add up over the
    // drag. From 80, 12 pixels up give 92, or 82 with `fine`.
    edit.velocity = juce::jlimit (1, 127, editStartVelocity + (editStartY - y) / divisor);
}

void VTStrumSEQMap::mouseDrag (const juce::MouseEvent& e)
{
    auto* p = pattern();
    if (p == nullptr || editedNote < 0 || editedNote >= (int) p->notes.size() || ! isEnabled() || e.x < 0)
        return;
    const int column = e.x / columnWidth;
    if (column >= stepCount())
        return;

    dragEditedNote (column, e.y, e.mods.isShiftDown());
    hoverColumn = column;
    edited();
}

void VTStrumSEQMap::mouseUp (const juce::MouseEvent& e)
{
    editedNote = -1;
    // Cleared first so that `setHover` refreshes the text even when the cell is the same as
    // before.
    hoverColumn = hoverRow = -1;
    if (contains (e.getPosition()))
        setHover (e.getPosition());
}

void VTStrumSEQMap::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! pressCell (e))
        return;
    // The first press of a double click has already put a note in an empty cell, so this takes it
    // out again.
    const int i = coveringNote (vgk::seq::gridKeys[(size_t) hoverRow], hoverColumn);
    if (i < 0)
        return;
    auto& notes = pattern()->notes;
    notes.erase (notes.begin() + i);
    edited();
}
