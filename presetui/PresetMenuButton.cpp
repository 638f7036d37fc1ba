/*
 * Draws the instrument bar's load button and, round its capsule, an outline as long as the played
 * share of the riff. A 100 ms timer calls updateProgress, which turns the play position into
 * progressLength and asks for a repaint only when the change is worth drawing; painting uses just
 * that stored length. Ticks without movement are counted so that the timer can stop, and wake
 * starts it again.
 */
#include "presetui/PresetMenuButton.h"

#include "presets/PresetTables.h"
#include "presets/RiffPresetFace.h"
#include "presetui/PresetLoadButton.h"

namespace
{
constexpr float width = 200.0f, height = 26.0f, radius = 13.0f;
constexpr float arc = presetCapsuleArcLength;
constexpr float perimeter = presetCapsuleOutlineLength;
// These are distances along the outline from the top middle: 87 to the right end, 40.84 round it,
// 174 along the bottom, 40.84 round the left end, and the last 87 back to the middle.
constexpr float halfTop = width / 2.0f - radius;              // 87
constexpr float afterRightEnd = halfTop + arc;                // 127.84
constexpr float beforeLeftEnd = afterRightEnd + width - 2.0f * radius;   // 301.84
constexpr float beforeTopLeft = perimeter - halfTop;          // 342.68
const juce::Colour outlineColour (0xff006088);

/** An arc of the circle centred (cx, cy) with radius 12, angles clockwise from 12 o'clock. */
void strokeArc (juce::Graphics& g, float cx, float cy, float from, float to)
{
    juce::Path p;
    // Radius 12 with a stroke of 2 covers 11 to 13, so the arc's outer edge lies on the capsule's
    // edge.
    const float r = (height - 2.0f) / 2.0f;
    p.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

PresetMenuButton::PresetMenuButton (juce::Button::Listener* listener, VTRiffPresetFace* source)
    : juce::TextButton (juce::String()),
      progressSource (source)
{
    if (listener != nullptr)
        addListener (listener);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    progressFraction = readFraction();
    startTimer (100);
    setSize (200, 26);
}

PresetMenuButton::~PresetMenuButton()
{
    stopTimer();
}

void PresetMenuButton::timerCallback()
{
    const float before = progressFraction;
    updateProgress();
    // Compares the fraction, not the drawn length, so a long riff that moves less than half a
    // pixel per tick still counts as moving.
    stillTicks = progressFraction == before ? stillTicks + 1 : 0;
    if (stopsWhenStill && stillTicks >= 10)
        stopTimer();
}

void PresetMenuButton::wake()
{
    stillTicks = 0;
    // Starting a running timer again would restart its interval, so frequent calls could keep
    // putting off the next tick.
    if (! isTimerRunning())
    {
        updateProgress();
        startTimer (100);
    }
}

float PresetMenuButton::readFraction() const
{
    if (progressSource == nullptr)
        return 0.0f;
    const int length = progressSource->lengthTicks();
    // No riff (or an empty one): no progress rather than a division by zero.
    if (length <= 0)
        return 0.0f;
    return (float) progressSource->playPositionTicks() / (float) length;
}

void PresetMenuButton::updateProgress()
{
    progressFraction = readFraction();
    const float length = progressFraction * perimeter;
    const float change = std::abs (length - progressLength);
    const bool atAnEnd = (length <= 0.0f || length >= perimeter) && change > 0.0f;
    // progressLength changes only along with a repaint, so small steps add up: at 0.2 pixels a
    // tick the third tick repaints. Without atAnEnd a last step of 0.3 would leave the outline
    // open.
    if (change >= 0.5f || atAnEnd)
    {
        progressLength = length;
        repaint();
    }
}

void PresetMenuButton::drawProgressOutline (juce::Graphics& g, float L)
{
    if (L <= 0.0f)
        return;
    g.setColour (outlineColour);
    if (L >= perimeter)
    {
        g.drawRoundedRectangle (0.5f, 0.5f, width - 1.0f, height - 1.0f, radius, 2.0f);
        return;
    }
    const float pi = juce::MathConstants<float>::pi;
    g.fillRect (width / 2.0f, 0.0f, juce::jmin (L, halfTop), 2.0f);
    // The angle grows with the length: at L = 107.42, half the arc is covered and the stroke ends
    // at 3 o'clock.
    if (L > halfTop)
        strokeArc (g, width - radius, radius, 0.0f, juce::jmin (pi, pi * (L - halfTop) / arc));
    if (L > afterRightEnd)
    {
        // The bottom piece grows leftwards, so its left edge moves: L = 200 gives a run of 72.16,
        // from x 114.84 to 187.
        const float run = juce::jmin (L - afterRightEnd, width - 2.0f * radius);
        g.fillRect (width - radius - run, height - 2.0f, run, 2.0f);
    }
    if (L > beforeLeftEnd)
        strokeArc (g, radius, radius, pi, juce::jmin (2.0f * pi, pi * (2.0f - (beforeTopLeft - L) / arc)));
    if (L > beforeTopLeft)
        g.fillRect (radius, 0.0f, L - beforeTopLeft, 2.0f);
}

void PresetMenuButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    ++paintCount;
    PresetLoadButton::paintCapsule (g, getLocalBounds().toFloat(), highlighted);
    drawProgressOutline (g, progressLength);
    paintText (g);
}

void PresetMenuButton::paintText (juce::Graphics& g)
{
    const auto name = getButtonText();
    const auto font = getLookAndFeel().getTextButtonFont (*this, getHeight());
    g.setFont (font);
    g.setColour (juce::Colours::white);
    const int w = getWidth(), h = getHeight();
    if (name.endsWithChar ('*') && font.getStringWidthFloat (name) > (float) w)
    {
        // The "*" gets its own strip at the right: if it is 5.3 wide, s is 8, and the name is
        // shortened within the other 192 pixels.
        const int s = (int) std::ceil (font.getStringWidthFloat ("*")) + 2;
        g.drawText (name.dropLastCharacters (1), 0, 0, w - s, h, juce::Justification::centred, true);
        g.drawText ("*", w - s, 0, s, h, juce::Justification::centred, false);
        return;
    }
    g.drawText (name, 0, 0, w, h, juce::Justification::centred, false);
}
