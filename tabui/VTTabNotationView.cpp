/*
 * Draws a scrolling guitar or bass tablature strip for the player's current track, keeps it in
 * step with playback and turns clicks on beats into jump events. syncToPlayer caches the track and
 * must run after the player changes track: until then isShowing fails, and painting, following and
 * clicking do nothing. While playing, followPlayPosition repaints narrow strips around the old and
 * new beat and scrolls when the beat nears an edge. Painting picks the measures that touch the
 * clip and works through each in layers: bars, beats, effect runs, then beams and tuplets.
 * Horizontal positions come from layoutX values stored in the track, and vertical ones from a
 * fixed 12-pixel string spacing.
 */
#include "tabui/VTTabNotationView.h"

#include "engine/GuitarEvent.h"
#include "engine/VTPluginController.h"
#include "resources/VGKResources.h"
#include "tab/VTTabPlayer.h"
#include "widgets/FontChoice.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

#include <cmath>

namespace
{
    // Colours are ARGB. The highlight and the two mark backgrounds are slightly translucent, so
    // what was painted earlier shows through them, while the fret background is opaque and hides
    // the string line behind a number.
    const juce::Colour grey (0xff787878);
    const juce::Colour black (0xff000000);
    const juce::Colour red (0xffff0000);
    const juce::Colour highlight (0xccfae6ba);
    const juce::Colour fretBackground (0xffdedece);
    const juce::Colour markBackground (0xe6deded0);
    const juce::Colour markBackgroundFourString (0xe6d2d2c3);

    // Picks the tab-font character for the part of an amount below a whole 100, ignoring the sign.
    // An amount of 150 leaves 50 and gives ";", while 100 leaves 0 and gives null, so callers must
    // test the result before drawing.
    const char* fractionGlyph (int amount) noexcept
    {
        switch (std::abs (amount) % 100)
        {
            case 25: return ":";
            case 50: return ";";
            case 75: return "<";
            default: return nullptr;
        }
    }

    // Gives the number of strokes for a note value: 16 gives 2, 32 gives 3, 64 gives 4. Everything
    // else gives 1, including values longer than an eighth, so callers check first that the value
    // needs strokes at all.
    int beamCount (int value) noexcept
    {
        return value == 16 ? 2 : value == 32 ? 3 : value == 64 ? 4 : 1;
    }

    // Walks backwards over empty measures, so a link can still be drawn from the last real beat.
    // Returns null when no earlier measure holds a beat. The pointer refers into the track and
    // lasts only as long as its beats do.
    const TabBeat* lastBeatBefore (const TabTrack& track, int measureIndex) noexcept
    {
        for (int m = measureIndex - 1; m >= 0; --m)
            if (! track.measures[(size_t) m].beats.empty())
                return &track.measures[(size_t) m].beats.back();
        return nullptr;
    }

    /** Upper (or lower) half of the ellipse in the box, one pixel thick. */
    void strokeHalfEllipse (juce::Graphics& g, float x, float y, float w, float h, bool upper)
    {
        // Callers pass the distance between two beats as the width, so a zero or backward distance
        // draws nothing.
        if (w <= 0.0f)
            return;
        // JUCE measures arc angles clockwise from twelve o'clock, so -90 to 90 degrees traces the
        // upper half and 90 to 270 the lower.
        juce::Path p;
        const float cx = x + w * 0.5f, cy = y + h * 0.5f;
        if (upper)
            p.addCentredArc (cx, cy, w * 0.5f, h * 0.5f, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        else
            p.addCentredArc (cx, cy, w * 0.5f, h * 0.5f, 0.0f, juce::MathConstants<float>::halfPi, 3.0f * juce::MathConstants<float>::halfPi, true);
        g.strokePath (p, juce::PathStrokeType (1.0f));
    }
}

//==============================================================================
struct VTTab::Fonts
{
    // Resizes the one loaded tab typeface on demand, since the symbols are drawn at several
    // heights from 10 to 50.
    juce::Font tab (float height) const { return tabFont.withHeight (height); }

    juce::Font tabFont { FontSpec ("VeltraneSoundTab", "Regular", 12.0f).createFont() };
    juce::Font arial9 { systemFont ("Arial", 9.0f) };
    juce::Font arial12 { systemFont ("Arial", 12.0f) };
    juce::Font small { juce::Font (11.0f) };
};

//==============================================================================
VTTab::VTTab (VTTabPlayer& tabPlayer, juce::Viewport* view, VTPluginController* pluginController)
    : player (tabPlayer), viewport (view), controller (pluginController), fonts (std::make_unique<Fonts>())
{
    tripletFeelImages[0] = loadEmbeddedImage (vgk::res::TabTripletFeel1_png, vgk::res::TabTripletFeel1_pngSize);
    tripletFeelImages[1] = loadEmbeddedImage (vgk::res::TabTripletFeel2_png, vgk::res::TabTripletFeel2_pngSize);
    // Passing false leaves ownership of this component outside the viewport, which therefore won't
    // delete it.
    if (viewport != nullptr)
        viewport->setViewedComponent (this, false);
}

VTTab::~VTTab()
{
    tripletFeelImages[0] = {};
    tripletFeelImages[1] = {};
}

// Maps velocity to one of eight greys, darker for harder notes. The tests run from high to low and
// the first match wins: 95 fails the 100 test and takes the 80 shade. Values under 30 share the
// lightest grey.
juce::Colour VTTab::fretColour (int velocity) noexcept
{
    if (velocity >= 127) return juce::Colour (0xff000000);
    if (velocity >= 120) return juce::Colour (0xff1c1c1c);
    if (velocity >= 100) return juce::Colour (0xff383838);
    if (velocity >= 80)  return juce::Colour (0xff545454);
    if (velocity >= 60)  return juce::Colour (0xff707070);
    if (velocity >= 50)  return juce::Colour (0xff8c8c8c);
    if (velocity >= 30)  return juce::Colour (0xffa8a8a8);
    return juce::Colour (0xffc4c4c4);
}

juce::Colour VTTab::modeBackground() const noexcept
{
    return player.isFourStringMode() ? markBackgroundFourString : markBackground;
}

// Compares the cached pointer with the player's current track without dereferencing it, because
// the track it once pointed to may have been replaced. Code that reads through the cached track
// has to pass this check first.
bool VTTab::isShowing (const TabTrack* t) const noexcept
{
    return t != nullptr && player.getSong() != nullptr && player.getTrack() == t;
}

// Falls back to zero without a track, which collapses the component to no width in syncToPlayer.
int VTTab::contentWidth() const noexcept
{
    return track != nullptr ? track->layoutWidth : 0;
}

// Looks the beat up again through the player's own track instead of the cached one. Both indices
// are range-checked, so a place before the start, past the end or in an empty measure gives null.
const TabBeat* VTTab::readCurrentBeat() const noexcept
{
    const auto* t = player.getTrack();
    if (t == nullptr)
        return nullptr;
    const auto place = player.getCurrentBeatPlace();
    if (place.measure < 0 || place.measure >= (int) t->measures.size())
        return nullptr;
    const auto& beats = t->measures[(size_t) place.measure].beats;
    return place.beat >= 0 && place.beat < (int) beats.size() ? &beats[(size_t) place.beat] : nullptr;
}

//==============================================================================
void VTTab::scrollTo (int x)
{
    if (viewport != nullptr)
        viewport->setViewPosition (std::max (0, x), viewport->getViewPositionY());
}

// Rebuilds the cached state from the player. The track must be set before contentWidth is read,
// and the size before scrolling, because the viewport limits its position to the size of its
// content.
void VTTab::syncToPlayer()
{
    track = player.getTrack();
    currentBeat = readCurrentBeat();
    // The x position is kept apart from the pointer, with -1 meaning no beat, so the old strip can
    // be repainted later without touching a beat that may be gone.
    currentBeatX = currentBeat != nullptr ? currentBeat->layoutX : -1;

    // Leaves room for the horizontal scroll bar, so that the strip itself doesn't need to scroll
    // vertically.
    const int height = viewport != nullptr ? viewport->getHeight() - viewport->getScrollBarThickness() : getHeight();
    setSize (contentWidth(), std::max (0, height));

    if (viewport != nullptr && currentBeat != nullptr)
    {
        // Puts the current beat in the middle of the view, or shows the start if the beat lies in
        // the first half-width. With a view 600 wide, a beat at 500 scrolls to 200 and one at 200
        // scrolls to 0.
        const int half = viewport->getWidth() / 2;
        scrollTo (currentBeat->layoutX < half ? 0 : currentBeat->layoutX - half);
    }
    repaint();
}

void VTTab::followPlayPosition()
{
    // A replaced track stops the update here, and nothing moves until syncToPlayer has cached the
    // new one.
    if (! isShowing (track))
        return;

    // The old beat by its remembered x: a new song may have replaced the one it was in.
    if (currentBeatX >= 0)
        repaint (currentBeatX - 7, 0, 15, getHeight());
    currentBeat = readCurrentBeat();
    currentBeatX = currentBeat != nullptr ? currentBeat->layoutX : -1;
    if (currentBeat == nullptr)
        return;
    // The strip is as wide as the highlight box in drawBeat, from 7 pixels left of the beat to 7
    // right of it. If that box grows, both repaint calls must grow too, or old edges stay on
    // screen.
    repaint (currentBeatX - 7, 0, 15, getHeight());

    if (viewport == nullptr)
        return;

    // Scrolling waits until the beat comes within 40 pixels of an edge or passes it, so the view
    // stays still for most beats.
    const int w = viewport->getWidth();
    const int v = viewport->getViewPositionX();
    const int b = currentBeat->layoutX;
    const int total = contentWidth();

    // Near or past the right edge the beat is normally centred: width 600, view at 0, beat at 570
    // and content 2000 scrolls to 270. When less than half a view plus 40 pixels remains after the
    // beat, it asks for a position 40 pixels before the beat, and the viewport stops at its own
    // limit.
    if (w + v - b < 40)
        scrollTo (total - b < w / 2 + 40 ? b - 40 : b - w / 2);
    else if (b - v < 40)
        scrollTo (b < w / 2 + 40 ? 0 : b - w / 2);
}

// Tests x only, so a click at any height counts. The hit zone is the same 15 pixels as the
// highlight, and where zones overlap the earlier beat wins. On failure the two output indices are
// left untouched.
bool VTTab::findBeatAt (const TabTrack& t, int x, int& measureIndex, int& beatIndex) noexcept
{
    for (int i = 0; i < (int) t.measures.size(); ++i)
    {
        const auto& beats = t.measures[(size_t) i].beats;
        for (int j = 0; j < (int) beats.size(); ++j)
        {
            const int d = x - beats[(size_t) j].layoutX;
            if (d >= -7 && d < 8)
            {
                measureIndex = i;
                beatIndex = j;
                return true;
            }
        }
    }
    return false;
}

void VTTab::mouseDown (const juce::MouseEvent& e)
{
    // The track check must pass before the search below dereferences the cached pointer, and the
    // controller is optional.
    if (! player.hasSong() || ! isShowing (track) || controller == nullptr)
        return;

    int i = 0, j = 0;
    if (! findBeatAt (*track, e.x, i, j))
        return;

    // The view doesn't move playback itself; it only posts a request. The event has no fields of
    // its own for a place, so shownString carries the zero-based measure index and shownFret the
    // beat index within it.
    GuitarEvent jump;
    jump.type = 20;
    jump.shownString = i;
    jump.shownFret = j;
    controller->postGuitarEvent (jump);
}

//==============================================================================
void VTTab::paint (juce::Graphics& g)
{
    // Order matters: the track is dereferenced only once it is known to be the player's. The check
    // for empty measures is what allows front() below.
    if (! isShowing (track) || track->measures.empty())
        return;

    const auto& measures = track->measures;
    const int W = track->layoutWidth;
    const auto clip = g.getClipBounds();

    // String lines: always six.
    g.setColour (grey);
    // The lines fall at y 43, 55 and so on to 103: string s lies at 31 + 12 * s. The note, stem
    // and arc positions elsewhere build on this spacing.
    const int firstX = measures.front().layoutX;
    if (W - 8 > firstX)
        for (int s = 1; s <= 6; ++s)
            g.fillRect (firstX, 31 + 12 * s, W - 8 - firstX, 1);

    // Only the measures that reach into the clip: a measure's drawing stays within its own
    // span plus the symbols that stick out on either side.
    constexpr int reach = 60;
    const int count = (int) measures.size();
    // Starting with first past the end and last at -1 leaves first greater than last when no
    // measure touches the clip, which skips the drawing below.
    int first = count, last = -1;
    for (int i = 0; i < count; ++i)
    {
        // With a clip starting at 500, a measure running from 300 to 450 reaches 510 and is still
        // drawn, so its overhanging symbols aren't cut off. Symbols that stick out further need a
        // larger reach.
        const int left = measures[(size_t) i].layoutX - reach;
        const int right = (i + 1 < count ? measures[(size_t) i + 1].layoutX : W) + reach;
        if (right >= clip.getX() && left <= clip.getRight())
        {
            first = std::min (first, i);
            last = i;
        }
    }

    if (first <= last)
    {
        // The beat before the first visible measure is needed because hammer-ons, pull-offs and
        // slides are drawn by the later beat of a pair, and the pair may straddle a bar line.
        const TabBeat* previous = lastBeatBefore (*track, first);
        for (int i = first; i <= last; ++i)
        {
            const auto& measure = measures[(size_t) i];
            drawMeasure (g, i);
            for (const auto& b : measure.beats)
            {
                drawBeat (g, b, previous);
                // Rests count as the previous beat too. They hold no notes to match, so no link is
                // drawn across them.
                previous = &b;
            }
            drawMeasureRuns (g, measure);
            drawBeamsAndTuplets (g, measure);
        }
        drawTripletFeelMarks (g, first, last);
    }

    // Closing bar.
    g.setColour (grey);
    for (const int x : { W - 12, W - 10, W - 9 })
        g.fillRect (x, 43, 1, 60);
}

void VTTab::drawTripletFeelMarks (juce::Graphics& g, int firstMeasure, int lastMeasure)
{
    const auto& measures = track->measures;

    // Start from the beginning of the run the first visible measure belongs to.
    int i = firstMeasure;
    // The mark belongs only to the first measure of a run with equal feel. With feels 0, 1, 1, 1
    // and the last measure visible first, this steps back to index 1, so the mark isn't repeated
    // at the clip's edge on a partial repaint.
    const int feel = measures[(size_t) i].header.tripletFeel;
    while (feel != 0 && i > 0 && measures[(size_t) i - 1].header.tripletFeel == feel)
        --i;

    // Zero is right here: after stepping back, the loop begins either at the start of a run or at
    // a measure without feel. A change from one non-zero feel to another starts a new mark.
    int previousFeel = 0;
    for (; i <= lastMeasure; ++i)
    {
        const int f = measures[(size_t) i].header.tripletFeel;
        if (f != 0 && f != previousFeel)
        {
            const auto& image = getTripletFeelImage (f == 1 ? 0 : 1);
            drawHalfScale (g, image, { measures[(size_t) i].layoutX, 17, 51, 17 }, image.getBounds());
        }
        previousFeel = f;
    }
}

//==============================================================================
void VTTab::drawMeasure (juce::Graphics& g, int i)
{
    const auto& measures = track->measures;
    const auto& measure = measures[(size_t) i];
    const auto& h = measure.header;
    const int X = measure.layoutX;
    const int W = track->layoutWidth;
    const bool isLast = i + 1 == (int) measures.size();
    // The end of a measure is the start of the next; the last one ends at the layout width, where
    // paint adds the closing bar.
    const int nextX = isLast ? W : measures[(size_t) i + 1].layoutX;

    if (h.markerName.isNotEmpty())
    {
        g.setColour (red);
        juce::Path flag;
        flag.addTriangle ((float) X, 4.0f, (float) X + 4.0f, 7.0f, (float) X, 10.0f);
        g.fillPath (flag);
        g.setFont (fonts->small);
        g.drawText (tabPlainText (h.markerName), X + 6, 0, 200, 12, juce::Justification::centredLeft, false);
        // The first measure already gets a double line below, so only later marked measures
        // receive this extra one.
        if (i > 0)
        {
            g.setColour (grey);
            g.fillRect (X - 2, 43, 1, 60);
        }
    }

    g.setFont (fonts->arial9);
    if (h.alternateEndings != 0)
    {
        g.setColour (black);
        g.fillRect (X, 11, 1, 9);
        // Stops short of the next measure or the closing bar, so that neighbouring brackets stay
        // visibly apart.
        const int end = isLast ? W - 13 : nextX - 3;
        if (end > X)
            g.fillRect (X, 11, end - X, 1);
        // Bit k - 1 stands for ending k. Counting the labels actually drawn packs them side by
        // side: a mask of 5 puts "1." at X - 2 and "3." at X + 6, with no gap for the second
        // ending.
        int shown = 0;
        for (int k = 1; k <= 8; ++k)
            if ((h.alternateEndings & (1 << (k - 1))) != 0)
                g.drawText (juce::String (k) + ".", X + 8 * shown++ - 2, 9, 14, 14, juce::Justification::centred, false);
    }

    g.setColour (red);
    g.drawText (juce::String (h.number), X - 12, 32, 24, 12, juce::Justification::centred, false);

    g.setColour (grey);
    g.fillRect (X, 43, 1, 60);
    // Running offset that pushes later symbols right: 3 after the double line, 5 more after the
    // repeat dots. The time signature uses the total, so a repeated measure places it at X + 8.
    int o = 0;
    if (i == 0 || h.repeatStart)
    {
        g.fillRect (X + 1, 43, 1, 60);
        g.fillRect (X + 3, 43, 1, 60);
        o = 3;
    }

    g.setColour (black);
    if (h.repeatStart)
    {
        g.setFont (fonts->tab (50.0f));
        // The same glyph drawn twice, 10 pixels apart, forms the two dots of the repeat sign.
        g.drawText ("s", X + o + 2, 36, 50, 50, juce::Justification::centredLeft, false);
        g.drawText ("s", X + o + 2, 46, 50, 50, juce::Justification::centredLeft, false);
        o += 5;
    }

    if (h.repeatCount > 0)
    {
        // On the last measure the closing bar from paint serves as the repeat's lines, so only the
        // dots are added here. Elsewhere two lines go just left of the next measure's own line.
        const int e = isLast ? W - 9 : nextX;
        if (! isLast)
        {
            g.setColour (grey);
            g.fillRect (e - 1, 43, 1, 60);
            g.fillRect (e - 3, 43, 1, 60);
        }
        g.setColour (black);
        g.setFont (fonts->tab (50.0f));
        g.drawText ("s", e - 11, 36, 50, 50, juce::Justification::centredLeft, false);
        g.drawText ("s", e - 11, 46, 50, 50, juce::Justification::centredLeft, false);
        g.setFont (fonts->arial12);
        if (h.repeatCount > 1)
            g.drawText (juce::String (h.repeatCount) + "x", e - 12, 18, 24, 12, juce::Justification::centred, false);
    }

    const auto& sig = h.timeSignature;
    // The first measure always shows its signature. Testing i == 0 first also keeps the later
    // comparisons from reading index -1.
    const bool changed = i == 0
                      || sig.numerator != measures[(size_t) i - 1].header.timeSignature.numerator
                      || sig.denominator.value != measures[(size_t) i - 1].header.timeSignature.denominator.value;
    if (changed)
    {
        g.setFont (fonts->tab (30.0f));
        g.drawText (juce::String (sig.numerator), X + o, 56, 30, 15, juce::Justification::centredBottom, false);
        g.drawText (juce::String (sig.denominator.value), X + o, 75, 30, 15, juce::Justification::centredBottom, false);
    }
}

//==============================================================================
void VTTab::drawBeat (juce::Graphics& g, const TabBeat& b, const TabBeat* previous)
{
    const int X = b.layoutX;

    // Identity is decided by address, so currentBeat has to point into the same track that is
    // being painted. The box goes down first to keep the beat's symbols on top of it.
    if (&b == currentBeat)
    {
        g.setColour (highlight);
        g.fillRect (X - 7, 37, 15, 74);
        g.setColour (black);
        g.drawRect (X - 7, 37, 15, 74, 1);
    }

    g.setColour (black);
    // Zero means no stroke, 2 puts the arrow head at the top, and other values put it at the
    // bottom.
    const int stroke = b.effects.strokeDirection;
    if (stroke != 0)
    {
        g.fillRect (X + 8, 45, 1, 47);
        if (stroke == 2)
        {
            g.drawLine ((float) X + 9, 45, (float) X + 6, 48, 1.0f);
            g.drawLine ((float) X + 8, 45, (float) X + 11, 48, 1.0f);
        }
        else
        {
            g.drawLine ((float) X + 9, 92, (float) X + 6, 89, 1.0f);
            g.drawLine ((float) X + 8, 92, (float) X + 11, 89, 1.0f);
        }
    }

    // A beat without notes ends here: no chord name, text, effect label or link is drawn for it.
    if (b.voices[0].notes.empty())
    {
        drawRest (g, b, X);
        return;
    }

    // The colour is set again after this call because drawing notes leaves the graphics context in
    // another one.
    drawRhythm (g, b, X);

    g.setColour (black);
    g.setFont (fonts->small);
    if (b.effects.chord.name.isNotEmpty())
        g.drawText (tabVisibleText (b.effects.chord.name), X - 24, 7, 48, 12, juce::Justification::centred, false);
    if (b.text.isNotEmpty())
        g.drawText (tabPlainText (b.text), X, 0, 200, 12, juce::Justification::centredLeft, false);

    drawEffectLabel (g, b, X);

    if (previous != nullptr)
        drawLinks (g, b, *previous);
}

// Draws in the colour left by drawBeat. Values 1 and 2 are plain blocks and the shorter ones are
// font glyphs, with dx and dy giving the place of the dot beside each shape. In four-string mode
// the glyphs move up.
void VTTab::drawRest (juce::Graphics& g, const TabBeat& b, int X)
{
    const auto& d = b.voices[0].duration;
    const bool four = player.isFourStringMode();
    int dx = 0, dy = 0;
    const char* glyph = nullptr;
    int y = 0;

    switch (d.value)
    {
        case 1:  g.fillRect (X - 5, 53, 9, 5); dx = 5; dy = 56; break;
        case 2:  g.fillRect (X - 5, 59, 9, 5); dx = 5; dy = 62; break;
        case 4:  glyph = "F"; y = four ? 31 : 35; dx = 3; dy = 68; break;
        case 8:  glyph = "G"; y = four ? 31 : 32; dx = 2; dy = 63; break;
        case 16: glyph = "H"; y = four ? 28 : 32; dx = 3; dy = 69; break;
        case 32: glyph = "I"; y = four ? 28 : 32; dx = 4; dy = 75; break;
        case 64: glyph = "J"; y = four ? 22 : 32; dx = 5; dy = 81; break;
        default: break;
    }

    if (glyph != nullptr)
    {
        g.setFont (fonts->tab (26.0f));
        g.drawText (glyph, X - 13, y, 26, 26, juce::Justification::centred, false);
    }
    if (d.dotted)
        g.fillRect (X + dx, dy, 2, 2);
}

void VTTab::drawRhythm (juce::Graphics& g, const TabBeat& b, int X)
{
    const auto& v = b.voices[0];
    const int d = v.duration.value;
    const int n = (int) track->strings.size();
    // The dot sits 3 pixels above the topmost stroke: an eighth's stroke is at 131, so its dot is
    // at 128, and each extra stroke lifts it by 3 more.
    const int dotRow = d == 16 ? 125 : d == 32 ? 122 : d == 64 ? 119 : 128;

    // S ends as the highest string number in the beat, which is the lowest one on screen. The stem
    // and the tremolo-picking sign hang from it.
    int S = 1;
    for (const auto& note : v.notes)
        S = std::max (S, note.string);

    g.setColour (black);
    if (d > 3)
    {
        // The stem runs from that string's line down to 132. For string 3 it starts at 67 and is
        // 65 pixels tall.
        const int top = (S - 1) * 12 + 43;
        if (top < 132)
            g.fillRect (X, top, 1, 132 - top);
        // Beats marked as a beam's start or end get their strokes from drawBeamsAndTuplets. The
        // others draw short ones here on the same rows, so inside a group they merge with the
        // beam; both places must use the same row formula.
        if (d > 4 && ! b.beamStart && ! b.beamEnd)
        {
            for (int k = 0; k < beamCount (d); ++k)
            {
                g.fillRect (X, 131 - 3 * k, 6, 1);
                g.fillRect (X, 132 - 3 * k, 6, 1);
            }
        }
    }
    else if (d == 2 && n * 12 + 60 - 124 > 0)
    {
        // Six strings give a short stem of 6 * 12 + 60 - 124 = 8 pixels. The condition above keeps
        // the height positive.
        g.fillRect (X, 124, 1, n * 12 + 60 - 124);
    }

    if (v.duration.dotted)
        g.fillRect (X + 4, dotRow, 2, 2);

    // Notes follow the stem so that the box behind a fret number covers the stem's upper end.
    for (const auto& note : v.notes)
        drawNote (g, note, X);

    g.setColour (black);
    if (b.hasTremoloPicking)
    {
        const int value = b.tremoloPickingDuration.value;
        const char* glyph = value == 8 ? "p" : value == 16 ? "q" : value == 32 ? "r" : nullptr;
        if (glyph != nullptr)
        {
            g.setFont (fonts->tab (30.0f));
            g.drawText (glyph, X - 15, 10 * S + 23, 30, 30, juce::Justification::centredTop, false);
        }
    }

    g.setFont (fonts->arial12);
    // These three marks share one spot above the strings, so only the first that applies is shown,
    // staccato before accent before fade-in.
    if (b.hasStaccato)
        g.fillRect (X - 1, 36, 2, 2);
    else if (b.hasAccent)
        g.drawText (">", X - 12, 30, 24, 12, juce::Justification::centred, false);
    else if (b.effects.fadeIn)
        g.drawText ("<", X - 12, 30, 24, 12, juce::Justification::centred, false);

    if (b.effects.tremoloBar.present)
        drawTremoloBar (g, b, X);
}

void VTTab::drawTremoloBar (juce::Graphics& g, const TabBeat& b, int X)
{
    const auto& bar = b.effects.tremoloBar;
    g.setFont (fonts->tab (10.0f));
    // Types 6 to 11 map to the consecutive font characters "t" to "y", so type 8 becomes "v".
    // Other types show only the amount.
    if (bar.type >= 6 && bar.type <= 11)
    {
        const char glyph[2] = { (char) ('t' + (bar.type - 6)), 0 };
        g.drawText (glyph, bar.type == 9 ? X - 28 : X - 27, 27, 48, 12, juce::Justification::centred, false);
    }

    // The amount in quarter steps: a dip shows its size like a rise.
    const int a = std::abs (bar.value);
    // Whole number and fraction share one line: from 100 upwards the fraction shifts right by 3,
    // and the whole number shifts left when a fraction follows. A value of -150 gives "1" at X -
    // 25 and the half sign at X - 17.
    const int q = a >= 100 ? 3 : 0;
    if (const char* fraction = fractionGlyph (a))
    {
        g.setFont (fonts->tab (12.0f));
        g.drawText (fraction, X + q - 20, 19, 40, 10, juce::Justification::centred, false);
    }
    if (a / 100 >= 1)
    {
        g.setFont (fonts->arial9);
        g.drawText (juce::String (a / 100), a % 100 == 0 ? X - 20 : X - 25, 19, 40, 10, juce::Justification::centred, false);
    }
}

// Only one label fits above a beat, so the order of the tests is the priority: slide, slap, pop,
// tap, trill.
void VTTab::drawEffectLabel (juce::Graphics& g, const TabBeat& b, int X)
{
    const bool four = player.isFourStringMode();
    const char* label = nullptr;

    // Other slide types leave at once without trying the later effects. Types 0 and 1 are handled
    // in drawLinks, which writes its own label at the same height between the two beats.
    if (b.hasSlide)
    {
        if (b.slideType == 2 || b.slideType == 3)
            label = "SO";
        else if (b.slideType == 4 || b.slideType == 5)
            label = "SI";
        else
            return;
    }
    else if (b.effects.slapping)
    {
        label = (b.hasDeadNote || ! four) ? "FX" : "S";
    }
    else if (b.effects.popping)
    {
        label = (b.hasDeadNote && four) ? "FXS" : "Pop";
    }
    else if (b.effects.tapping)
    {
        label = "T";
    }
    else if (b.hasTrill)
    {
        g.setFont (fonts->tab (20.0f));
        g.drawText ("o", X - 24, 19, 48, 12, juce::Justification::centred, false);
        return;
    }

    if (label != nullptr)
    {
        g.setFont (fonts->small);
        g.drawText (label, X - 24, 22, 48, 12, juce::Justification::centred, false);
    }
}

// Pairs up notes on the same string in two neighbouring beats. The hammer and slide flags are read
// from the earlier note, and the fret difference decides the direction. The arcs and lines are
// drawn per string, but the pair of beats gets a single label.
void VTTab::drawLinks (juce::Graphics& g, const TabBeat& b, const TabBeat& previous)
{
    const int X = b.layoutX, pX = previous.layoutX;
    bool hammerOn = false, pullOff = false, slideLine = false;

    g.setColour (black);
    for (const auto& a : previous.voices[0].notes)
    {
        for (const auto& e : b.voices[0].notes)
        {
            if (a.string != e.string)
                continue;
            const int t = a.string;

            // Equal frets get no arc. Strings 1 to 3 arch above their line and the rest below.
            // Going from fret 5 to 7 counts as a hammer-on and from 7 to 5 as a pull-off.
            if (a.fret != e.fret && a.effects.hammer)
            {
                if (t <= 3)
                    strokeHalfEllipse (g, (float) pX, (float) ((t - 1) * 12 + 34), (float) (X - pX), 8.0f, true);
                else
                    strokeHalfEllipse (g, (float) pX, (float) ((t - 1) * 12 + 44), (float) (X - pX), 8.0f, false);
                (e.fret < a.fret ? pullOff : hammerOn) = true;
            }

            if (a.effects.slide && (a.effects.slideType == 0 || a.effects.slideType == 1))
            {
                // The line slopes with the pitch: a lower target fret runs down from y0 to y1, a
                // higher one up from y1 to y0. The lower of the two frets must be above 0, so
                // slides to or from an open string have no line.
                const float y0 = (float) ((t - 1) * 12 + 40), y1 = (float) ((t - 1) * 12 + 46);
                if (e.fret > 0 && e.fret < a.fret)
                {
                    g.drawLine ((float) pX + 4, y0, (float) X - 4, y1, 1.0f);
                    slideLine = true;
                }
                else if (a.fret > 0 && a.fret < e.fret)
                {
                    g.drawLine ((float) pX + 4, y1, (float) X - 4, y0, 1.0f);
                    slideLine = true;
                }
            }
        }
    }

    // When strings differ, as in a chord, one label stands for all: H goes before P, and P before
    // LS.
    const char* label = hammerOn ? "H" : pullOff ? "P" : slideLine ? "LS" : nullptr;
    if (label != nullptr)
    {
        g.setFont (fonts->small);
        g.drawText (label, (X + pX) / 2 - 24, 22, 48, 12, juce::Justification::centred, false);
    }
}

//==============================================================================
void VTTab::drawNote (juce::Graphics& g, const TabNote& note, int X)
{
    const int s = note.string;
    const auto& e = note.effects;
    const auto colour = fretColour (note.velocity);

    // A tied note shows no number of its own; the arc near the end of this method joins it to the
    // note it continues.
    if (! note.tie)
    {
        g.setFont (fonts->arial12);
        // Width of the box that blanks the string line behind the text: 8 for one character, 13
        // for two digits, 6 more for ghost brackets. A ghost note on fret 12 gets 13 + 6 = 19.
        // Dead notes show "x", so their fret doesn't matter.
        int w = (note.fret < 10 || e.dead) ? 8 : 13;
        if (e.ghost)
            w += 6;
        g.setColour (fretBackground);
        g.fillRect (X - w / 2, 12 * s + 26, w, 10);

        juce::String text;
        if (e.dead)
            text = e.ghost ? "(x)" : "x";
        else
            text = e.ghost ? "(" + juce::String (note.fret) + ")" : juce::String (note.fret);
        g.setColour (colour);
        g.drawText (text, X - 12, 12 * s + 25, 24, 12, juce::Justification::centred, false);

        if (e.hasTrill)
        {
            // The trill fret stands in brackets to the right of the note, with a narrower backing
            // box for a single digit.
            const bool narrow = e.trillFret < 10;
            g.setColour (modeBackground());
            g.fillRect (X + 6 + (narrow ? 2 : 0), 12 * s + 26, narrow ? 14 : 19, 10);
            g.setColour (colour);
            g.drawText ("(" + juce::String (e.trillFret) + ")", X + 3, 12 * s + 25, 24, 12, juce::Justification::centred, false);
        }

        if (e.grace.present)
        {
            // The grace note goes to the left of the main number in a smaller font, so its box is
            // smaller too.
            const int gw = (e.grace.fret < 10 || e.grace.dead) ? 6 : 9;
            g.setColour (modeBackground());
            g.fillRect (X - gw / 2 - 9, 12 * s + 25, gw, 10);
            g.setFont (fonts->arial9);
            g.setColour (colour);
            g.drawText (e.grace.dead ? juce::String ("x") : juce::String (e.grace.fret), X - 21, 12 * s + 25, 24, 12,
                        juce::Justification::centred, false);
        }
    }

    g.setColour (black);
    if (e.bend.present)
        drawBend (g, note, X);

    if (e.slide)
    {
        const float t = (float) ((s - 1) * 12);
        const float x = (float) X;
        // These slides have no partner note, so a short line stands beside the number: types 4 and
        // 5 before it, 2 and 3 after it. Types 4 and 3 rise, 5 and 2 fall.
        switch (e.slideType)
        {
            case 5: g.drawLine (x - 12, t + 40, x - 4, t + 47, 1.0f); break;
            case 4: g.drawLine (x - 12, t + 47, x - 4, t + 40, 1.0f); break;
            case 2: g.drawLine (x + 4, t + 40, x + 12, t + 47, 1.0f); break;
            case 3: g.drawLine (x + 4, t + 47, x + 12, t + 40, 1.0f); break;
            default: break;
        }
    }

    if (e.letRing)
    {
        g.setColour (grey);
        g.fillRect (X + 4, 10 * s + 35, 2, 2);
        g.fillRect (X + 7, 10 * s + 35, 2, 2);
    }

    // The origin is stored as indices, possibly into an earlier measure, so both are checked
    // before use. An origin that isn't left of this note gives no positive width, and
    // strokeHalfEllipse draws nothing.
    if (note.tie && note.tieOriginMeasure >= 0 && note.tieOriginMeasure < (int) track->measures.size())
    {
        const auto& beats = track->measures[(size_t) note.tieOriginMeasure].beats;
        if (note.tieOriginBeat >= 0 && note.tieOriginBeat < (int) beats.size())
        {
            const int ox = beats[(size_t) note.tieOriginBeat].layoutX;
            const float rx = (float) (X - ox) * 0.5f;
            g.setColour (black);
            strokeHalfEllipse (g, (float) ox, (float) ((s - 1) * 12 + 44), 2.0f * rx, 8.0f, false);
        }
    }
}

void VTTab::drawBend (juce::Graphics& g, const TabNote& note, int X)
{
    const int s = note.string;
    const auto& bend = note.effects.bend;
    static constexpr const char* shapes[] = { "e", "f", "g", "h", "i" };
    g.setFont (fonts->tab (12.0f));
    // A type outside 1 to 5 falls back to the first shape instead of indexing past the table.
    g.drawText (bend.type >= 1 && bend.type <= 5 ? shapes[bend.type - 1] : "e", X + 5, 12 * s + 19, 12, 12,
                juce::Justification::centred, false);

    const int a = bend.value;
    // As with the tremolo bar, the fraction moves right to make room for a whole number. A value
    // of 250 shows "2" with the half sign, and 50 shows the half sign alone.
    const int q = a >= 100 ? 3 : 0;
    if (const char* fraction = fractionGlyph (a))
        g.drawText (fraction, X + q - 8, 12 * s + 10, 40, 10, juce::Justification::centred, false);

    g.setFont (fonts->arial9);
    // Exactly 100 is written as a word. It has no fraction glyph, so nothing overlaps it.
    if (a == 100)
        g.drawText ("Full", X - 8, 12 * s + 10, 40, 10, juce::Justification::centred, false);
    else if (a / 100 >= 1)
        g.drawText (juce::String (a / 100), a % 100 == 0 ? X - 7 : X - 12, 10 * s + 12, 40, 10, juce::Justification::centred, false);
}

//==============================================================================
void VTTab::drawMeasureRuns (juce::Graphics& g, const TabMeasure& measure)
{
    const auto& beats = measure.beats;
    const int count = (int) beats.size();

    // A run starts at a beat that has the mark and goes on through beats that have it or
    // continue a tied note.
    auto forEachRun = [&beats, count] (auto starts, auto draw)
    {
        for (int k = 0; k < count;)
        {
            if (! starts (beats[(size_t) k]))
            {
                ++k;
                continue;
            }
            int l = k;
            while (l + 1 < count && (starts (beats[(size_t) l + 1]) || beats[(size_t) l + 1].hasTiedNote))
                ++l;
            draw (beats[(size_t) k].layoutX, beats[(size_t) l].layoutX, l > k);
            // Continuing after the run's last beat visits each beat once and always moves forward.
            k = l + 1;
        }
    };

    g.setColour (black);
    g.setFont (fonts->small);
    // Builds the drawing callback for a text label. A run of several beats adds a dashed line,
    // starting 13 pixels in to clear the label, and a small tick at the last beat.
    auto labelRun = [&g] (const char* label)
    {
        return [&g, label] (int x1, int xn, bool several)
        {
            g.drawText (label, x1 - 24, 22, 48, 12, juce::Justification::centred, false);
            if (several)
            {
                const float dashes[] = { 5.0f, 3.0f };
                g.drawDashedLine (juce::Line<float> ((float) x1 + 13, 28.0f, (float) xn, 28.0f), dashes, 2, 0.25f);
                g.fillRect (xn, 25, 1, 7);
            }
        };
    };

    // These calls rely on the small font set above, so they must stay ahead of the wave runs,
    // which switch to the tab font. The two harmonic tests exclude each other, so an unmarked
    // change of type begins a new run.
    forEachRun ([] (const TabBeat& b) { return b.hasPalmMute; }, labelRun ("PM"));
    forEachRun ([] (const TabBeat& b) { return b.hasHarmonic && b.harmonicType == 0; }, labelRun ("NH"));
    forEachRun ([] (const TabBeat& b) { return b.hasHarmonic && b.harmonicType != 0; }, labelRun ("AH"));

    auto waveRun = [&g, this] (const char* glyph)
    {
        return [&g, glyph, this] (int x1, int xn, bool several)
        {
            g.setFont (fonts->tab (20.0f));
            for (const int dx : { -24, -19, -14 })
                g.drawText (glyph, x1 + dx, 9, 48, 12, juce::Justification::centred, false);
            // The glyphs continue the 5-pixel step of the first three. A span of 60 adds 60 / 5 -
            // 1 = 11 more, and one under 10 adds none.
            if (several)
                for (int k = 0; k < (xn - x1) / 5 - 1; ++k)
                    g.drawText (glyph, x1 - 9 + 5 * k, 9, 48, 12, juce::Justification::centred, false);
        };
    };

    forEachRun ([] (const TabBeat& b) { return b.hasVibrato; }, waveRun ("m"));
    forEachRun ([] (const TabBeat& b) { return b.effects.vibrato; }, waveRun ("n"));
}

void VTTab::drawBeamsAndTuplets (juce::Graphics& g, const TabMeasure& measure)
{
    const auto& beats = measure.beats;
    const int count = (int) beats.size();
    g.setColour (black);

    for (int gi = 0; gi < (int) measure.beamGroups.size(); ++gi)
    {
        const auto& group = measure.beamGroups[(size_t) gi];
        // Groups with indices outside the measure, or in the wrong order, are skipped before they
        // are used on the beats.
        if (group.first < 0 || group.last >= count || group.first > group.last)
            continue;
        const auto& bf = beats[(size_t) group.first];
        const auto& bl = beats[(size_t) group.last];
        const int Xf = bf.layoutX, Xl = bl.layoutX;
        // In groups of one or two beats, the longer note value sets how many beams run the full
        // width: 16 and 32 share two. Longer groups get one full beam, and their extra strokes are
        // drawn beat by beat.
        int m = std::min (bf.voices[0].duration.value, bl.voices[0].duration.value);
        int c = 1;
        if (group.last - group.first < 2)
            c = m == 16 ? 2 : m == 32 ? 3 : m == 64 ? 4 : 1;
        else
            m = 8;

        for (int k = 0; k < c; ++k)
        {
            g.fillRect (Xf, 131 - 3 * k, Xl + 1 - Xf, 1);
            g.fillRect (Xf, 132 - 3 * k, Xl + 1 - Xf, 1);
        }

        // Adds the strokes an end beat needs beyond the shared beams, pointing into the group.
        // With 16 and 32 sharing c = 2 beams at rows 131 and 128, the 32 has G = 3 and gets one
        // stub at 134 - 9 = 125. A beat assigned to another group is left alone.
        auto stubs = [&g, c, m, gi] (const TabBeat& b, int x, bool ending)
        {
            const int value = b.voices[0].duration.value;
            if (value <= m || b.beamGroup != gi)
                return;
            const int G = beamCount (value);
            for (int j = c; j < G; ++j)
            {
                const int left = ending ? x + 1 - 6 : x;
                g.fillRect (left, 134 - 3 * G + 3 * (j - c), 6, 1);
                g.fillRect (left, 135 - 3 * G + 3 * (j - c), 6, 1);
            }
        };
        stubs (bf, Xf, false);
        // In a group of one beat, first and last are the same, so the second call would only
        // repeat the first.
        if (group.last != group.first)
            stubs (bl, Xl, true);
    }

    for (const auto& group : measure.tupletGroups)
    {
        if (group.first < 0 || group.last >= count || group.first > group.last)
            continue;
        // The bracket hangs below the beams, with its two ends at the first and last beat; the
        // number comes from the first beat's duration alone.
        const int Xf = beats[(size_t) group.first].layoutX, Xl = beats[(size_t) group.last].layoutX;
        const int enters = beats[(size_t) group.first].voices[0].duration.tupletEnters;
        g.setColour (black);
        g.fillRect (Xf, 135, 1, 5);
        g.fillRect (Xl, 135, 1, 5);
        g.fillRect (Xf, 140, Xl + 1 - Xf, 1);

        // The number's backing box sits behind the number, breaking the bracket under it; a
        // box at a height fixed by the string count would sit on the beams instead.
        const int M = (Xf + Xl) / 2;
        // Two digits need the wider box. With beats at 100 and 140 the middle is 120, so a single
        // digit clears the bracket from 116 to 123.
        const int w = enters < 10 ? 8 : 16;
        g.setColour (modeBackground());
        g.fillRect (M - w / 2, 134, w, 12);
        g.setColour (black);
        g.setFont (fonts->arial12);
        g.drawText (juce::String (enters), M - 12, 134, 24, 12, juce::Justification::centred, false);
    }
}
