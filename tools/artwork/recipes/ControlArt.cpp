// Value controls of the dark pages, drawn as filmstrips: a frame per position.
//
// Recipe "knob": an aluminium cap in a recessed ring; the accent arc shows the value and
//   the cap's pointer turns from -150 to +150 degrees over the frames.
//   arc=unipolar|bipolar   the arc grows from the lowest position, or from the top centre
// Recipe "fader": a vertical fader (track, accent fill from the bottom, aluminium cap) whose
//   cap climbs from the bottom over the frames.
// Recipe "wheel": a grey rubber wheel in its slot whose ribs roll over the frames, with an
//   accent index rib at the wheel's position.
// Recipe "tunerPeg": a nickel machine-head key at three turns (frames); transparent around
//   the metal (the widget's hit test reads the alpha).
//   points=up|down  where the key points; tilt=DEGREES  its lean
// Recipe "faderThumb": the cap of an effect-editor fader, one frame.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float sweep = 150.0f * pi / 180.0f;

float framePosition (const ArtFrame& a)
{
    return a.frames > 1 ? (float) a.frame / (float) (a.frames - 1) : 0.0f;
}

/** A brushed aluminium disc, lit from the upper left: radial gradient, fine concentric
    brushing from seeded noise, a bright rim upper left and a darker rim lower right. */
void aluminiumDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Random& random)
{
    juce::Path disc;
    disc.addEllipse (centre.x - radius, centre.y - radius, radius * 2, radius * 2);
    dropShadow (g, disc);

    juce::ColourGradient body (juce::Colour (0xffe4e6e9), centre.x - radius * 0.45f, centre.y - radius * 0.55f,
                               juce::Colour (0xff7d8187), centre.x + radius * 0.9f, centre.y + radius, true);
    body.addColour (0.55, juce::Colour (0xffb3b6bb));
    g.setGradientFill (body);
    g.fillPath (disc);

    // Brushing: thin rings of slightly varying brightness.
    for (float r = radius - 0.75f; r > 0.5f; r -= 0.5f)
    {
        const float v = random.nextFloat() * 2.0f - 1.0f;
        g.setColour ((v > 0 ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (v) * 0.06f));
        g.drawEllipse (centre.x - r, centre.y - r, r * 2, r * 2, 0.5f);
    }

    juce::Path rim;
    rim.addCentredArc (centre.x, centre.y, radius - 0.5f, radius - 0.5f, 0.0f, -pi * 0.95f, pi * 0.05f, true);
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.strokePath (rim, juce::PathStrokeType (1.0f));
    juce::Path shade;
    shade.addCentredArc (centre.x, centre.y, radius - 0.5f, radius - 0.5f, 0.0f, pi * 0.05f, pi * 1.05f, true);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.strokePath (shade, juce::PathStrokeType (1.0f));
}

void drawKnob (ArtFrame& a)
{
    const auto centre = juce::Point<float> (a.width * 0.5f, a.height * 0.5f + 1.0f);
    const float ringRadius = juce::jmin (a.width, a.height) * 0.5f - 4.0f;
    const float t = framePosition (a);
    const float angle = -sweep + t * 2.0f * sweep;
    const bool bipolar = a.params.getString ("arc", "unipolar") == "bipolar";

    // The recessed track, then the lit part of it.
    juce::Path track;
    track.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, -sweep, sweep, true);
    const juce::PathStrokeType ring (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    a.g.setColour (palette::recess);
    a.g.strokePath (track, ring);
    juce::Path lip; // the lower lip of the recess catches a little light
    lip.addCentredArc (centre.x, centre.y, ringRadius + 1.75f, ringRadius + 1.75f, 0.0f, pi * 0.6f, pi * 1.4f, true);
    a.g.setColour (juce::Colours::white.withAlpha (0.06f));
    a.g.strokePath (lip, juce::PathStrokeType (0.5f));

    const float from = bipolar ? 0.0f : -sweep;
    if (std::abs (angle - from) > 0.01f)
    {
        juce::Path lit;
        lit.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, juce::jmin (from, angle), juce::jmax (from, angle), true);
        a.g.setColour (palette::accent);
        a.g.strokePath (lit, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // End marks of the travel (and the centre mark of a bipolar knob).
    a.g.setColour (palette::textOnDark.withAlpha (0.35f));
    for (float mark : { -sweep, sweep })
    {
        const auto p = centre.getPointOnCircumference (ringRadius + 3.5f, mark);
        a.g.fillEllipse (p.x - 0.75f, p.y - 0.75f, 1.5f, 1.5f);
    }
    if (bipolar)
    {
        const auto p = centre.getPointOnCircumference (ringRadius + 3.5f, 0.0f);
        a.g.fillEllipse (p.x - 0.75f, p.y - 0.75f, 1.5f, 1.5f);
    }

    // The same seed for every frame: only the pointer and the arc move.
    juce::Random brushing (a.params.getInt ("grain", 7));
    const float capRadius = ringRadius - 5.5f;
    aluminiumDisc (a.g, centre, capRadius, brushing);

    juce::Path pointer;
    pointer.startNewSubPath (centre.getPointOnCircumference (capRadius * 0.35f, angle));
    pointer.lineTo (centre.getPointOnCircumference (capRadius - 2.5f, angle));
    a.g.setColour (juce::Colour (0xff26282c));
    a.g.strokePath (pointer, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

const juce::Colour trackRailTop { 0xff44474d }, trackRailBottom { 0xff55585f };

void drawFader (ArtFrame& a)
{
    const float t = framePosition (a);
    const float cx = a.width * 0.5f;
    const float top = 5.0f, bottom = a.height - 5.0f;
    const float capHeight = 8.0f;
    const float travelTop = top + capHeight * 0.5f, travelBottom = bottom - capHeight * 0.5f;
    const float capCentre = travelBottom - t * (travelBottom - travelTop);

    // The track: a rail lit well above the recess the fader stands in (a track in the
    // recess colour vanishes there and leaves the cap floating), with a dark groove down
    // its middle.
    const auto slot = juce::Rectangle<float> (cx - 2.0f, top, 4.0f, bottom - top);
    a.g.setGradientFill (juce::ColourGradient (trackRailTop, cx, top, trackRailBottom, cx, bottom, false));
    a.g.fillRoundedRectangle (slot, 2.0f);
    a.g.setColour (palette::recess);
    a.g.fillRect (cx - 0.5f, top + 1.0f, 1.0f, bottom - top - 2.0f);
    if (capCentre < bottom - 1.0f)
    {
        a.g.setColour (palette::accent);
        a.g.fillRoundedRectangle (slot.withTop (capCentre).reduced (0.5f, 0.0f), 1.0f);
    }

    const auto cap = juce::Rectangle<float> (0.5f, capCentre - capHeight * 0.5f, a.width - 1.0f, capHeight);
    juce::Path shape;
    shape.addRoundedRectangle (cap, 1.5f);
    dropShadow (a.g, shape, 0.8f);
    a.g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe1e3e6), cap.getX(), cap.getY(),
                                               juce::Colour (0xff858990), cap.getX(), cap.getBottom(), false));
    a.g.fillPath (shape);
    a.g.setColour (juce::Colours::white.withAlpha (0.6f));
    a.g.fillRect (cap.getX() + 1.5f, cap.getY() + 0.5f, cap.getWidth() - 3.0f, 0.5f);
    a.g.setColour (juce::Colour (0xff26282c));
    a.g.fillRect (cap.getX() + 1.5f, capCentre - 0.5f, cap.getWidth() - 3.0f, 1.0f);
}

void drawWheel (ArtFrame& a)
{
    const auto slot = a.bounds().reduced (0.5f, 0.5f);
    recessWell (a.g, slot, 2.0f);

    const auto drum = slot.reduced (1.5f, 2.0f);
    const float cy = drum.getCentreY();
    const float radius = drum.getHeight() * 0.5f;
    const float roll = (framePosition (a) * 2.0f - 1.0f) * 70.0f * pi / 180.0f;

    // Matte grey rubber, lit well above the graphite page so the wheel reads at a glance:
    // darker toward the ends, where the drum turns away from the eye; a pale rim round it.
    juce::ColourGradient rubber (juce::Colour (0xff26282c), drum.getX(), drum.getY(),
                                 juce::Colour (0xff1e1f22), drum.getX(), drum.getBottom(), false);
    rubber.addColour (0.35, juce::Colour (0xff74777e));
    rubber.addColour (0.5, juce::Colour (0xff6a6d74));
    a.g.setGradientFill (rubber);
    a.g.fillRoundedRectangle (drum, 1.5f);
    a.g.setColour (juce::Colour (0xff8a8d94));
    a.g.drawRoundedRectangle (drum.expanded (0.5f), 2.0f, 1.0f);

    // Ribs every 12 degrees, rolled with the wheel; lit ones face the upper light.
    a.g.saveState();
    a.g.reduceClipRegion (drum.toNearestIntEdges());
    for (int k = -15; k <= 15; ++k)
    {
        const float theta = (float) k * 12.0f * pi / 180.0f + roll;
        if (std::abs (theta) >= pi * 0.5f)
            continue;
        const float y = cy - radius * std::sin (theta);
        const float facing = std::cos (theta);
        const float light = juce::jlimit (0.0f, 1.0f, 0.35f + 0.5f * std::sin (theta + 0.6f));
        a.g.setColour (juce::Colours::white.withAlpha (0.05f + 0.12f * light * facing));
        a.g.fillRect (drum.getX(), y - 0.25f, drum.getWidth(), 0.5f);
        a.g.setColour (juce::Colours::black.withAlpha (0.35f * facing));
        a.g.fillRect (drum.getX(), y + 0.25f, drum.getWidth(), 0.5f);
    }

    // The index rib marks the wheel's position.
    const float markY = cy - radius * std::sin (roll);
    a.g.setColour (palette::accent.withAlpha (std::cos (roll)));
    a.g.fillRoundedRectangle (drum.getX() + 0.5f, markY - 1.0f, drum.getWidth() - 1.0f, 2.0f, 0.75f);
    a.g.restoreState();
}

/** Nickel: cool grey with a sharp specular line across the top. */
void nickelFill (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> box)
{
    juce::ColourGradient metal (juce::Colour (0xffc9ced4), box.getX(), box.getY(),
                                juce::Colour (0xff5d636b), box.getRight(), box.getBottom(), false);
    metal.addColour (0.45, juce::Colour (0xff9aa1a9));
    g.setGradientFill (metal);
    g.fillPath (shape);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (shape, juce::PathStrokeType (0.5f));
}

void drawTunerPeg (ArtFrame& a)
{
    const bool pointsUp = a.params.getString ("points", "down") == "up";
    const float tilt = a.params.getFloat ("tilt", 0.0f) * pi / 180.0f;
    const float turns[] = { 0.18f, 0.55f, 1.0f }; // how much of its face the key shows
    const float face = turns[juce::jlimit (0, 2, a.frame)];

    // Drawn pointing down around the post, then turned for "up" and the tilt.
    const float cx = a.width * 0.5f, postY = 7.0f;
    auto place = juce::AffineTransform::rotation (tilt + (pointsUp ? pi : 0.0f), cx, a.height * 0.5f);

    // Bushing (the post seen from the front) and the shaft.
    juce::Path bushing;
    bushing.addEllipse (cx - 5.0f, postY - 5.0f, 10.0f, 10.0f);
    juce::Path shaft;
    shaft.addRoundedRectangle (cx - 2.0f, postY, 4.0f, 10.0f, 1.0f);
    juce::Path key;
    const float keyWidth = 5.0f + 17.0f * face, keyHeight = 15.0f;
    key.addEllipse (cx - keyWidth * 0.5f, postY + 10.0f, keyWidth, keyHeight);

    juce::Path all;
    all.addPath (bushing);
    all.addPath (shaft);
    all.addPath (key);
    all.applyTransform (place);
    dropShadow (a.g, all, 0.7f);

    for (auto* part : { &shaft, &bushing, &key })
    {
        auto placed = *part;
        placed.applyTransform (place);
        nickelFill (a.g, placed, placed.getBounds());
    }

    // The post's hole and the key's specular line.
    a.g.setColour (juce::Colour (0xff1b1c1f));
    const auto hole = juce::Point<float> (cx, postY).transformedBy (place);
    a.g.fillEllipse (hole.x - 1.75f, hole.y - 1.75f, 3.5f, 3.5f);

    juce::Path glint;
    glint.addCentredArc (cx, postY + 10.0f + keyHeight * 0.5f, keyWidth * 0.5f - 1.5f, keyHeight * 0.5f - 1.5f, 0.0f,
                         -pi * 0.45f, -pi * 0.05f, true);
    glint.applyTransform (place);
    a.g.setColour (juce::Colours::white.withAlpha (0.5f + 0.4f * face));
    a.g.strokePath (glint, juce::PathStrokeType (0.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawFaderThumb (ArtFrame& a)
{
    const auto cap = a.bounds().reduced (1.0f, 2.0f);
    juce::Path shape;
    shape.addRoundedRectangle (cap, 2.0f);
    dropShadow (a.g, shape, 0.9f);
    a.g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e6e9), cap.getX(), cap.getY(),
                                               juce::Colour (0xff7a7e85), cap.getX(), cap.getBottom(), false));
    a.g.fillPath (shape);
    a.g.setColour (juce::Colours::white.withAlpha (0.6f));
    a.g.fillRect (cap.getX() + 2.0f, cap.getY() + 0.5f, cap.getWidth() - 4.0f, 0.5f);

    // Grip grooves above and below the index line.
    for (float dy : { -7.0f, -4.5f, 4.5f, 7.0f })
    {
        const float y = cap.getCentreY() + dy;
        a.g.setColour (juce::Colours::black.withAlpha (0.28f));
        a.g.fillRect (cap.getX() + 2.5f, y, cap.getWidth() - 5.0f, 0.5f);
        a.g.setColour (juce::Colours::white.withAlpha (0.35f));
        a.g.fillRect (cap.getX() + 2.5f, y + 0.5f, cap.getWidth() - 5.0f, 0.5f);
    }
    a.g.setColour (juce::Colour (0xff26282c));
    a.g.fillRect (cap.getX() + 1.5f, cap.getCentreY() - 0.5f, cap.getWidth() - 3.0f, 1.0f);
}

const ArtRecipeRegistration knob ("knob", drawKnob);
const ArtRecipeRegistration fader ("fader", drawFader);
const ArtRecipeRegistration wheel ("wheel", drawWheel);
const ArtRecipeRegistration tunerPeg ("tunerPeg", drawTunerPeg);
const ArtRecipeRegistration faderThumb ("faderThumb", drawFaderThumb);

} // namespace
} // namespace vgk::art
