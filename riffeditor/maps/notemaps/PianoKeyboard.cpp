/*
 * Lays out and paints a vertical keyboard, turns mouse presses into callbacks, and stacks it above
 * the aux strip in a scrollable pane. The keyboard computes two sets of vertical ranges from the
 * shared scale: even pitch rows, which other code can query, and the uneven bands that the visible
 * keys occupy. The pane writes the shared scale, has both children recompute from it, and only
 * then adjusts its own height and the scroll bar. That order matters because the pane's height is
 * the sum of the children's new heights.
 */
#include "riffeditor/maps/notemaps/PianoKeyboard.h"

#include "riff/VTRiffer.h"
#include "riffeditor/maps/notemaps/RiffMapColours.h"
#include "widgets/FontChoice.h"

#include <cmath>

namespace
{
constexpr float minimumScale = 0.714f, maximumScale = 1.43f;

bool isWhite (int note) noexcept
{
    switch (note % 12)
    {
        case 0: case 2: case 4: case 5: case 7: case 9: case 11: return true;
        default: return false;
    }
}

// A null or non-finite scale counts as 1. AuxComponent reads the same pointer without these
// limits, so code that writes the scale has to keep it in range for keys and strip to stay in
// proportion.
float clampedScale (const float* scale) noexcept
{
    return scale != nullptr && std::isfinite (*scale) ? juce::jlimit (minimumScale, maximumScale, *scale) : 1.0f;
}
} // namespace

/** One key: drawn only; the keyboard takes the clicks and presses the keys. */
class PianoKeyboard::Key : public juce::Component
{
public:
    Key (int n, VTRiffer& r, const float* s, KeyNote kn, SelectRow sr)
        : note (n), white (isWhite (n)), riffer (r), scale (s), keyNote (std::move (kn)), selectRow (std::move (sr))
    {
        setInterceptsMouseClicks (false, false);
    }

    // With Ctrl or Command the key reports its row (note 38 is row 0) and neither sounds nor
    // changes its look. Otherwise the horizontal position sets the velocity: x = 44 on an 89 px
    // white key gives 44 * 127 / 89 = 62.
    void press (juce::Point<int> local, juce::ModifierKeys mods)
    {
        if (mods.isCtrlDown() || mods.isCommandDown())
        {
            if (selectRow)
                selectRow (note - firstNote);
            return;
        }
        pressed = true;
        // Across the key from soft to loud; the left edge still sounds.
        const int velocity = juce::jlimit (1, 127, local.x * 127 / juce::jmax (1, getWidth()));
        if (keyNote)
            keyNote (note, velocity, true);
        repaint();
    }

    void release()
    {
        pressed = false;
        if (keyNote)
            keyNote (note, 65, false);
        repaint();
    }

    // The outline depends only on the size, so it is rebuilt here and not on each paint. Only the
    // right-hand corners are rounded.
    void resized() override
    {
        const float w = (float) getWidth(), h = (float) getHeight();
        outline.clear();
        outline.startNewSubPath (0, 0);
        outline.lineTo (w - 4, 0);
        outline.quadraticTo (w, 0, w, 4);
        outline.lineTo (w, h - 4);
        outline.quadraticTo (w, h, w - 4, h);
        outline.lineTo (0, h);
        outline.closeSubPath();
    }

    void paint (juce::Graphics& g) override
    {
        if (white)
        {
            g.fillAll (juce::Colour (0xff282828));
            g.setColour (pressed ? juce::Colours::white : juce::Colour (0xffd2d2d2));
            g.fillPath (outline);
        }
        else
            g.fillAll (pressed ? juce::Colours::black : juce::Colour (0xff313131));

        const int h = getHeight();
        for (int i = 0; i < 6; ++i)
        {
            if (riffer.getOpenStringPitch (i) != note)
                continue;
            // The string marker shrinks with keys lower than 16 px. Strings tuned to the same
            // pitch share one spot, and the higher index is painted last.
            const int d = juce::jmin (h, 16);
            const juce::Rectangle<float> circle ((float) (getWidth() - d), (float) (h > 16 ? (h - 16) / 2 : 0), (float) d, (float) d);
            g.setColour (riffStringColours[(size_t) i]);
            g.fillEllipse (circle);
            g.setColour (juce::Colours::white);
            g.setFont (FontSpec ("DINPro", "Regular", (float) d).createFont());
            g.drawText (juce::String (6 - i), circle, juce::Justification::centred, false);
        }

        if (note % 12 == 0)
        {
            const float fontHeight = 11.0f * clampedScale (scale);
            // Note 60 is labelled C3, so the C keys of this range run from C2 (48) to C5 (84).
            const int octave = note >= 24 ? (note - 24) / 12 : (note - 36) / 12;
            g.setColour (juce::Colours::black);
            g.setFont (FontSpec ("DINPro", "Regular", fontHeight).createFont());
            const int y = (float) h > fontHeight ? (int) ((h - fontHeight) / 2) : 0;
            g.drawText ("C" + juce::String (octave), getWidth() - 22, y, 22, (int) fontHeight, juce::Justification::centredLeft, false);
        }
    }

    const int note;
    const bool white;
    bool pressed = false;

private:
    VTRiffer& riffer;
    const float* scale;
    KeyNote keyNote;
    SelectRow selectRow;
    juce::Path outline;
};

PianoKeyboard::PianoKeyboard (VTRiffer& r, const float* s, SelectRow selectRow, KeyNote keyNote) : riffer (r), scale (s)
{
    for (int note = firstNote; note < endNote; ++note)
        (isWhite (note) ? whiteKeys : blackKeys).push_back (std::make_unique<Key> (note, riffer, scale, keyNote, selectRow));
    // White keys are added first so that the black ones lie on top; findKeyAt searches in the
    // matching order, black before white.
    for (auto& k : whiteKeys)
        addAndMakeVisible (*k);
    for (auto& k : blackKeys)
        addAndMakeVisible (*k);
    setOpaque (true);
    setWantsKeyboardFocus (false);
    updateKeyGeometry();
}

PianoKeyboard::~PianoKeyboard() = default;

// Works in whole pixels: it sizes one octave, spreads the rounding remainders over chosen rows and
// keys, then repeats that pattern from note 84 down to 38. Call it after each change of the scale,
// since nothing here watches the value.
void PianoKeyboard::updateKeyGeometry()
{
    // Scale 1 gives 144 px and rows of 12. Scale 0.714 gives 102 px: rows of 8 with 6 px left
    // over, so six rows become 9 px high.
    const int octave = (int) (clampedScale (scale) * 144.0f);
    rowHeight = (float) octave / 12.0f;

    std::array<int, 12> semitone;
    semitone.fill ((int) rowHeight);
    static constexpr int semitoneExtras[] = { 5, 7, 11, 2, 4, 9, 0, 10, 8, 6, 3 };
    for (int i = 0; i < octave % 12; ++i)
        ++semitone[(size_t) semitoneExtras[i]];

    // Naturals C D E F G A B (0..6) and their pitch classes.
    static constexpr int naturalClass[] = { 0, 2, 4, 5, 7, 9, 11 };
    std::array<int, 7> whiteHeight;
    // Seven of the octave's pixels are gaps between white keys. Of 144, 137 remain: 19 px for each
    // key, and the 4 left over go to F, G, B and E.
    whiteHeight.fill ((octave - 7) / 7);
    static constexpr int whiteExtras[] = { 3, 4, 6, 2, 5, 0 };
    for (int i = 0; i < (octave - 7) % 7; ++i)
        ++whiteHeight[(size_t) whiteExtras[i]];

    // One octave measured from its top (B) down to its bottom (C), by pitch class.
    std::array<juce::Range<int>, 12> pattern;
    int y = 0;
    for (int natural = 6; natural >= 0; --natural)
    {
        pattern[(size_t) naturalClass[natural]] = { y + 1, y + 1 + whiteHeight[(size_t) natural] };
        y += 1 + whiteHeight[(size_t) natural];
    }
    int rowTop = 0;
    for (int pc = 11; pc >= 0; --pc)
    {
        if (! isWhite (pc))
            pattern[(size_t) pc] = { rowTop - 1, rowTop + semitone[(size_t) pc] + 1 };
        rowTop += semitone[(size_t) pc];
    }

    int top = 0;
    for (int note = endNote - 1; note >= firstNote; --note)
    {
        const auto index = (size_t) (note - firstNote);
        pitchRows[index] = { top, top + semitone[(size_t) (note % 12)] };
        top = pitchRows[index].getEnd();
    }

    int previousTop = 1, previousClass = -1;
    for (int note = endNote - 1; note >= firstNote; --note)
    {
        const int pc = note % 12;
        int bandTop = 1;
        // The top key starts at 1. Below a C comes the B of the next octave down, which the
        // single-octave pattern can't express, so that step uses the height of C plus the gap;
        // other steps use the difference between pattern positions.
        if (previousClass >= 0)
            bandTop = previousClass == 0 ? previousTop + pattern[0].getLength() + 1
                                         : previousTop + (pattern[(size_t) pc].getStart() - pattern[(size_t) previousClass].getStart());
        keyBands[(size_t) (note - firstNote)] = { bandTop, bandTop + pattern[(size_t) pc].getLength() };
        previousTop = bandTop;
        previousClass = pc;
    }

    // Lines the rows up with the keys. At scale 1 the C key starts at 125 in the pattern and C
    // sharp ends at 133, so the rows move down by 8 and note 82 gets row {32, 44} inside its key
    // band {31, 45}.
    const int shift = pattern[1].getEnd() - pattern[0].getStart();
    for (auto& row : pitchRows)
        row += shift;

    setSize (keyboardWidth, keyBands[0].getEnd());
    // setSize calls resized only when the size changes, yet the bands can need applying without
    // that, so the keys are placed explicitly.
    resized();
}

juce::Range<int> PianoKeyboard::getPitchRow (int note) const noexcept
{
    // Notes outside 38 to 84 give an empty range instead of indexing past the array.
    return note >= firstNote && note < endNote ? pitchRows[(size_t) (note - firstNote)] : juce::Range<int>();
}

juce::Range<int> PianoKeyboard::getKeyBand (int note) const noexcept
{
    return note >= firstNote && note < endNote ? keyBands[(size_t) (note - firstNote)] : juce::Range<int>();
}

void PianoKeyboard::resized()
{
    for (auto* list : { &whiteKeys, &blackKeys })
        for (auto& k : *list)
        {
            const auto band = keyBands[(size_t) (k->note - firstNote)];
            k->setBounds (0, band.getStart(), k->white ? keyboardWidth : blackKeyWidth, band.getLength());
        }
}

void PianoKeyboard::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

PianoKeyboard::Key* PianoKeyboard::findKeyAt (juce::Point<int> p) const
{
    for (const auto* list : { &blackKeys, &whiteKeys })
        for (const auto& k : *list)
            if (k->getBounds().contains (p))
                return k.get();
    return nullptr;
}

bool PianoKeyboard::isKeyPressed (int note) const
{
    for (const auto* list : { &blackKeys, &whiteKeys })
        for (const auto& k : *list)
            if (k->note == note)
                return k->pressed;
    return false;
}

void PianoKeyboard::mouseDown (const juce::MouseEvent& e)
{
    currentKey = findKeyAt (e.getPosition());
    if (currentKey != nullptr)
        currentKey->press (e.getPosition() - currentKey->getPosition(), e.mods);
}

// Slides from key to key. The current key keeps sounding while the pointer is within its bounds,
// and also while it is over no key, such as in a gap or outside the keyboard. The old key is
// released before the next is pressed.
void PianoKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    if (currentKey != nullptr && currentKey->getBounds().contains (e.getPosition()))
        return;
    auto* next = findKeyAt (e.getPosition());
    if (next == nullptr)
        return;
    if (currentKey != nullptr)
        currentKey->release();
    currentKey = next;
    currentKey->press (e.getPosition() - currentKey->getPosition(), e.mods);
}

void PianoKeyboard::mouseUp (const juce::MouseEvent&)
{
    if (currentKey != nullptr)
        currentKey->release();
    currentKey = nullptr;
}

//==============================================================================
PianoRollViewLeftPane::PianoRollViewLeftPane (VTRiffer& riffer, float* sharedScale, PianoKeyboard::KeyNote keyNote,
                                              PianoKeyboard::SelectRow selectRow)
    : scale (sharedScale), aux (sharedScale), keyboard (riffer, sharedScale, std::move (selectRow), std::move (keyNote))
{
    addAndMakeVisible (aux);
    addAndMakeVisible (keyboard);
    // The pane lets clicks through but its children may take them; the aux strip declines them
    // too, which leaves the keyboard.
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);
    setSize (PianoKeyboard::keyboardWidth, keyboard.getHeight() + aux.getStripHeight());
}

void PianoRollViewLeftPane::resized()
{
    keyboard.setTopLeftPosition (0, 0);
    // The strip is anchored to the bottom, so spare height in a tall viewport falls between it and
    // the keyboard.
    aux.setTopLeftPosition (getWidth() - aux.getWidth(), getHeight() - aux.getHeight());
}

void PianoRollViewLeftPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff282828));
}

// Expects the children to have their new sizes already. The pane is never shorter than the
// viewport, and the scroll bar works in pixels, with its own height as the visible range.
void PianoRollViewLeftPane::updateContentHeight()
{
    auto* viewport = getViewport();
    const int viewHeight = viewport != nullptr ? viewport->getHeight() : 0;
    const int height = juce::jmax (viewHeight, keyboard.getHeight() + aux.getStripHeight());
    setBounds (getX(), getY(), PianoKeyboard::keyboardWidth, height);
    auto* bar = viewport != nullptr ? viewport->getVerticalScrollBar() : nullptr;
    if (bar == nullptr)
        return;
    bar->setRangeLimits (0.0, juce::jmax ((double) height, (double) bar->getHeight()), juce::sendNotificationSync);
    // A range size that doesn't match the bar is replaced and the view goes to the bottom: content
    // of 629 px with a 400 px bar starts at 229. Otherwise the view moves only if it would run
    // past the end.
    if ((int) bar->getCurrentRangeSize() != bar->getHeight())
        bar->setCurrentRange (bar->getMaximumRangeLimit() - bar->getHeight(), bar->getHeight(), juce::sendNotificationSync);
    else if (bar->getCurrentRange().getEnd() > height)
        bar->setCurrentRange (juce::jmax (0, height - bar->getHeight()), bar->getCurrentRangeSize(), juce::sendNotificationSync);
}

void PianoRollViewLeftPane::relayOut()
{
    keyboard.updateKeyGeometry();
    aux.applySharedScale();
}

void PianoRollViewLeftPane::applyVerticalScale()
{
    relayOut();
    auto* viewport = getViewport();
    const int viewHeight = viewport != nullptr ? viewport->getHeight() : getHeight();
    // Takes the view's centre as a fraction of the old height, so it must come before
    // updateContentHeight. With a 400 px view at y = -100 in 800 px this is 300 / 800 = 0.375; at
    // 1000 px the new top is 375 - 200 = 175.
    const double c = (viewHeight / 2.0 - getY()) / juce::jmax (1, getHeight());
    updateContentHeight();
    const int y = (int) (getHeight() * c - viewHeight / 2.0);
    setViewPositionY (juce::jlimit (0, juce::jmax (0, getHeight() - viewHeight), y));
    // The strip can change height while the pane's stays the same, for instance when the viewport
    // is the taller one; no automatic resized call would then re-anchor it.
    resized();
}

// Writes through the shared pointer without a null check, as zoomToVerticalRange does, so the pane
// needs a real scale to point at.
void PianoRollViewLeftPane::resetVerticalScale()
{
    if (*scale == 1.0f)
        return;
    *scale = 1.0f;
    applyVerticalScale();
}

// The range is in fractions of the content height. Dividing the view height by its length gives
// the content height that would make it fill the view: 400 px for 0.25 to 0.75 asks for 800 px.
// The scale limits may stop it short of that.
void PianoRollViewLeftPane::zoomToVerticalRange (juce::Range<double> f, bool alignStart)
{
    // An empty or reversed range gives no scale.
    if (! (f.getEnd() > f.getStart()))
        return;
    auto* viewport = getViewport();
    const int viewHeight = viewport != nullptr ? viewport->getHeight() : getHeight();
    const float s = juce::jlimit (minimumScale, maximumScale, (float) (std::ceil (viewHeight / f.getLength()) / 617.0));
    if (s == *scale)
        return;
    *scale = s;
    relayOut();
    updateContentHeight();
    resized();
    if (alignStart)
        setViewPositionY ((int) (getHeight() * f.getStart()));
    else if (auto* bar = viewport != nullptr ? viewport->getVerticalScrollBar() : nullptr)
    {
        // Puts the range's end at the bottom of the view, using the height after the zoom: 800 *
        // 0.75 - 400 = 200.
        int start = (int) (getHeight() * f.getEnd() - viewHeight);
        if (start + bar->getCurrentRangeSize() > getHeight())
            start = juce::jmax (0, getHeight() - bar->getHeight());
        bar->setCurrentRange (start, bar->getCurrentRangeSize(), juce::sendNotificationSync);
    }
}
