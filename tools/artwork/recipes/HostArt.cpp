// Tesselon's images: the host's grey panels (0xff1e1e1e wells, 0xff3c3c3c fields, 0xff4b4b4b
// frames) with the product's one light and its accent.
//
// Recipe "hostField": a flat input field (combo box, folder button, value controls), one
//   frame per state. Parameters:
//     states=normal,open     normal: dark field; open: lighter field (the popup is open)
//     mark=NAME              a glyph at the right end (arrow, folder) or left end (octave,
//                            velocity); none by default
//     shown=W                the on-screen width the field is usually stretched to: the
//                            glyph and corners are drawn wider by (frame width / W) so that
//                            they keep their shape once squeezed
// Recipe "hostCheck": a 14 x 14 check box; frames unticked, ticked (accent with a tick).
// Recipe "hostKey": a keycap; kind=note|tab (frames normal, lit) or kind=empty (one frame,
//   a dimmer blank cap). Legends are drawn by the keyboard in the product's font.
// Recipe "hostRoundToggle": a round button; frames off (grey disc), on (accent disc); glyph=NAME.
// Recipe "hostStripButton": a 32 x 32 strip button; glyph=NAME; states=normal,pressed or
//   off,on (pressed and on: the glyph in the accent on a sunken plate).
// Recipe "hostStripBox": the box behind a strip value control: a frame with glyph=NAME in its
//   left part (the value field sits over the rest).
// Recipe "hostLogo": the program's mark, a tessellation of triangles lit in the accent.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{

const juce::Colour hostWell { 0xff1e1e1e };
const juce::Colour hostField { 0xff3c3c3c };
const juce::Colour hostFrame { 0xff4b4b4b };
const juce::Colour hostText { 0xffd2d2d2 };

juce::String stateOf (const ArtFrame& a, const char* fallback)
{
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", fallback), ",", "");
    return states[juce::jmin (a.frame, states.size() - 1)];
}

//==============================================================================
// Glyphs: stroke paths in a box of the given size, centred at the origin.

juce::Path glyphPath (const juce::String& name, float s)
{
    juce::Path p;
    const float h = s * 0.5f;
    if (name == "arrow")
    {
        p.startNewSubPath (-h * 0.5f, -h * 0.22f);
        p.lineTo (0.0f, h * 0.28f);
        p.lineTo (h * 0.5f, -h * 0.22f);
    }
    else if (name == "folder")
    {
        p.startNewSubPath (-h, -h * 0.55f);
        p.lineTo (-h * 0.25f, -h * 0.55f);
        p.lineTo (0.0f, -h * 0.3f);
        p.lineTo (h, -h * 0.3f);
        p.lineTo (h, h * 0.6f);
        p.lineTo (-h, h * 0.6f);
        p.closeSubPath();
    }
    else if (name == "octave")
    {
        // Two keys of a keyboard with an arrow rising over them.
        p.addRoundedRectangle (-h, -h * 0.1f, h * 0.9f, h * 1.0f, 1.0f);
        p.addRoundedRectangle (h * 0.1f, -h * 0.1f, h * 0.9f, h * 1.0f, 1.0f);
        p.startNewSubPath (-h * 0.6f, -h * 0.45f);
        p.lineTo (0.0f, -h);
        p.lineTo (h * 0.6f, -h * 0.45f);
    }
    else if (name == "velocity")
    {
        for (int i = 0; i < 3; ++i)
        {
            const float x = -h * 0.7f + (float) i * h * 0.7f;
            p.startNewSubPath (x, h * 0.8f);
            p.lineTo (x, h * 0.8f - h * (0.55f + 0.55f * (float) i));
        }
    }
    else if (name == "keyboard")
    {
        p.addRoundedRectangle (-h, -h * 0.55f, s, h * 1.1f, 1.5f);
        for (int i = 0; i < 4; ++i)
        {
            const float x = -h * 0.6f + (float) i * h * 0.4f;
            p.startNewSubPath (x, -h * 0.2f);
            p.lineTo (x + 0.01f, -h * 0.2f);
        }
        p.startNewSubPath (-h * 0.45f, h * 0.25f);
        p.lineTo (h * 0.45f, h * 0.25f);
    }
    else if (name == "module")
    {
        // A module: a panel with two knobs and a slot.
        p.addRoundedRectangle (-h, -h * 0.75f, s, h * 1.5f, 2.0f);
        p.addEllipse (-h * 0.62f, -h * 0.35f, h * 0.5f, h * 0.5f);
        p.addEllipse (h * 0.12f, -h * 0.35f, h * 0.5f, h * 0.5f);
        p.startNewSubPath (-h * 0.55f, h * 0.42f);
        p.lineTo (h * 0.55f, h * 0.42f);
    }
    else if (name == "settings")
    {
        // Three sliders.
        for (int i = 0; i < 3; ++i)
        {
            const float y = -h * 0.7f + (float) i * h * 0.7f;
            p.startNewSubPath (-h, y);
            p.lineTo (h, y);
            const float knob = (i == 1 ? 0.35f : i == 0 ? -0.4f : 0.1f) * h;
            p.addEllipse (knob - h * 0.18f, y - h * 0.18f, h * 0.36f, h * 0.36f);
        }
    }
    else if (name == "browser")
    {
        p.addRoundedRectangle (-h, -h * 0.8f, s, h * 1.6f, 1.5f);
        p.startNewSubPath (-h * 0.35f, -h * 0.8f);
        p.lineTo (-h * 0.35f, h * 0.8f);
        p.startNewSubPath (-h * 0.05f, -h * 0.35f);
        p.lineTo (h * 0.65f, -h * 0.35f);
        p.startNewSubPath (-h * 0.05f, h * 0.05f);
        p.lineTo (h * 0.65f, h * 0.05f);
        p.startNewSubPath (-h * 0.05f, h * 0.45f);
        p.lineTo (h * 0.4f, h * 0.45f);
    }
    else if (name == "panel")
    {
        // The lower panel: a frame with its lower third marked off and keys in it.
        p.addRoundedRectangle (-h, -h * 0.8f, s, h * 1.6f, 1.5f);
        p.startNewSubPath (-h, h * 0.2f);
        p.lineTo (h, h * 0.2f);
        for (int i = 0; i < 3; ++i)
        {
            const float x = -h * 0.5f + (float) i * h * 0.5f;
            p.startNewSubPath (x, h * 0.2f);
            p.lineTo (x, h * 0.8f);
        }
    }
    else if (name == "record")
    {
        p.addEllipse (-h * 0.85f, -h * 0.85f, h * 1.7f, h * 1.7f);
    }
    else if (name == "tempo")
    {
        // A metronome: a trapezoid with a swinging arm.
        p.startNewSubPath (-h * 0.35f, -h);
        p.lineTo (h * 0.35f, -h);
        p.lineTo (h * 0.7f, h);
        p.lineTo (-h * 0.7f, h);
        p.closeSubPath();
        p.startNewSubPath (0.0f, h * 0.55f);
        p.lineTo (h * 0.55f, -h * 0.55f);
    }
    else if (name == "volume")
    {
        p.startNewSubPath (-h, -h * 0.3f);
        p.lineTo (-h * 0.5f, -h * 0.3f);
        p.lineTo (0.0f, -h * 0.8f);
        p.lineTo (0.0f, h * 0.8f);
        p.lineTo (-h * 0.5f, h * 0.3f);
        p.lineTo (-h, h * 0.3f);
        p.closeSubPath();
        p.addCentredArc (0.0f, 0.0f, h * 0.5f, h * 0.5f, 0.0f, 0.7f, 2.45f, true);
        p.addCentredArc (0.0f, 0.0f, h * 0.9f, h * 0.9f, 0.0f, 0.7f, 2.45f, true);
    }
    return p;
}

void strokeGlyph (juce::Graphics& g, const juce::String& name, juce::Point<float> centre, float size,
                  juce::Colour colour, float stretchX = 1.0f, float thickness = 1.5f)
{
    auto path = glyphPath (name, size);
    if (name == "record")
    {
        path.applyTransform (juce::AffineTransform::scale (stretchX, 1.0f).translated (centre));
        g.setColour (colour);
        g.fillPath (path);
        return;
    }
    // Stroke first, then stretch: the line keeps its weight across the squeeze to come.
    juce::Path stroked;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, path);
    stroked.applyTransform (juce::AffineTransform::scale (stretchX, 1.0f).translated (centre));
    g.setColour (colour);
    g.fillPath (stroked);
}

//==============================================================================
void drawHostField (ArtFrame& a)
{
    const bool open = stateOf (a, "normal") == "open";
    const float stretch = juce::jmax (1.0f, a.width / a.params.getFloat ("shown", a.width));
    const auto area = a.bounds();

    juce::Path shape;
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 3.0f * stretch, 3.0f, true, true, true, true);
    const auto top = open ? juce::Colour (0xff5a5a5a) : juce::Colour (0xff2c2c2c);
    const auto bottom = open ? juce::Colour (0xff505050) : juce::Colour (0xff262626);
    a.g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, area.getBottom(), false));
    a.g.fillPath (shape);
    // Recessed: the upper wall in shade, a faint lit lower lip, a frame in the host's grey.
    a.g.setColour (juce::Colours::black.withAlpha (0.35f));
    a.g.fillRect (3.0f * stretch, 0.0f, area.getWidth() - 6.0f * stretch, 1.0f);
    a.g.setColour (juce::Colours::white.withAlpha (0.06f));
    a.g.fillRect (3.0f * stretch, area.getBottom() - 1.0f, area.getWidth() - 6.0f * stretch, 0.5f);
    a.g.setColour (hostFrame);
    a.g.strokePath (shape, juce::PathStrokeType (1.0f));

    const auto mark = a.params.getString ("mark");
    if (mark.isEmpty() || mark == "none")
        return;
    const float glyph = juce::jmin (16.0f, area.getHeight() * 0.42f);
    const bool leftSide = mark == "octave" || mark == "velocity";
    const float cx = leftSide ? 14.0f * stretch : area.getWidth() - 18.0f * stretch;
    strokeGlyph (a.g, mark, { cx, area.getCentreY() }, glyph, open ? juce::Colours::white : hostText.withAlpha (leftSide ? 0.55f : 0.85f), stretch);
}

void drawHostCheck (ArtFrame& a)
{
    const auto box = a.bounds().reduced (1.0f);
    if (a.frame == 0)
    {
        a.g.setColour (hostWell);
        a.g.fillRoundedRectangle (box, 2.0f);
        a.g.setColour (juce::Colour (0xff8c8c8c));
        a.g.drawRoundedRectangle (box.reduced (0.5f), 2.0f, 1.0f);
        return;
    }
    a.g.setGradientFill (juce::ColourGradient (palette::accent.brighter (0.15f), 0.0f, box.getY(), palette::accent, 0.0f, box.getBottom(), false));
    a.g.fillRoundedRectangle (box, 2.0f);
    juce::Path tick;
    tick.startNewSubPath (box.getX() + box.getWidth() * 0.22f, box.getCentreY());
    tick.lineTo (box.getX() + box.getWidth() * 0.43f, box.getBottom() - box.getHeight() * 0.25f);
    tick.lineTo (box.getRight() - box.getWidth() * 0.2f, box.getY() + box.getHeight() * 0.25f);
    strokeIcon (a.g, tick, juce::Colours::white, 1.5f);
}

void drawHostKey (ArtFrame& a)
{
    const auto kind = a.params.getString ("kind", "note");
    const bool lit = kind != "empty" && a.frame == 1;
    auto cap = a.bounds().reduced (1.0f, 1.0f).withTrimmedBottom (1.0f);
    if (lit)
        cap = cap.translated (0.0f, 1.0f);   // a pressed key sits lower

    juce::Path shape;
    shape.addRoundedRectangle (cap, 3.0f);
    if (! lit)
        dropShadow (a.g, shape, 0.6f);

    const auto top = kind == "empty" ? juce::Colour (0xff2e2e2e) : lit ? juce::Colour (0xffb4b4b4) : juce::Colour (0xff454545);
    const auto bottom = kind == "empty" ? juce::Colour (0xff282828) : lit ? juce::Colour (0xff9a9a9a) : juce::Colour (0xff323232);
    a.g.setGradientFill (juce::ColourGradient (top, 0.0f, cap.getY(), bottom, 0.0f, cap.getBottom(), false));
    a.g.fillPath (shape);
    // The dish of the keycap: a softer inner face, lighter toward the top edge.
    const auto face = cap.reduced (3.0f, 2.0f).withTrimmedBottom (2.0f);
    a.g.setGradientFill (juce::ColourGradient (top.brighter (0.08f), 0.0f, face.getY(), top.darker (0.02f), 0.0f, face.getBottom(), false));
    a.g.fillRoundedRectangle (face, 2.0f);
    a.g.setColour (juce::Colours::white.withAlpha (lit ? 0.35f : 0.1f));
    a.g.fillRect (cap.getX() + 3.0f, cap.getY() + 0.5f, cap.getWidth() - 6.0f, 0.5f);
    a.g.setColour (juce::Colours::black.withAlpha (0.5f));
    a.g.strokePath (shape, juce::PathStrokeType (0.5f));
    if (lit)
    {
        a.g.setColour (palette::accent);
        a.g.fillRoundedRectangle (cap.getX() + 5.0f, cap.getBottom() - 3.0f, cap.getWidth() - 10.0f, 1.5f, 0.75f);
    }
}

void drawHostRoundToggle (ArtFrame& a)
{
    const bool on = a.frame == 1;
    const auto disc = a.bounds().reduced (2.0f);
    juce::Path circle;
    circle.addEllipse (disc);
    dropShadow (a.g, circle, 0.5f);
    const auto base = on ? palette::accent : juce::Colour (0xff4b4b4b);
    a.g.setGradientFill (juce::ColourGradient (base.brighter (0.2f), disc.getX(), disc.getY(), base.darker (0.15f), disc.getRight(), disc.getBottom(), false));
    a.g.fillPath (circle);
    a.g.setColour (juce::Colours::black.withAlpha (0.4f));
    a.g.strokePath (circle, juce::PathStrokeType (0.5f));
    strokeGlyph (a.g, a.params.getString ("glyph", "keyboard"), disc.getCentre(), disc.getWidth() * 0.55f,
                 on ? juce::Colours::white : hostText, 1.0f, 1.5f);
}

void drawHostStripButton (ArtFrame& a)
{
    const auto state = stateOf (a, "normal,pressed");
    const bool active = state == "pressed" || state == "on";
    const auto plate = a.bounds().reduced (1.0f);
    if (active)
    {
        a.g.setColour (hostWell);
        a.g.fillRoundedRectangle (plate, 3.0f);
        a.g.setColour (juce::Colours::black.withAlpha (0.45f));
        a.g.fillRect (plate.getX() + 3.0f, plate.getY(), plate.getWidth() - 6.0f, 1.0f);
    }
    else
    {
        a.g.setColour (hostField);
        a.g.fillRoundedRectangle (plate, 3.0f);
        a.g.setColour (juce::Colours::white.withAlpha (0.08f));
        a.g.fillRect (plate.getX() + 3.0f, plate.getY() + 0.5f, plate.getWidth() - 6.0f, 0.5f);
    }
    a.g.setColour (hostFrame);
    a.g.drawRoundedRectangle (plate.reduced (0.5f), 3.0f, 1.0f);

    const auto glyph = a.params.getString ("glyph", "module");
    auto colour = active ? palette::accent : hostText;
    if (glyph == "record")
        colour = active ? palette::accent : juce::Colour (0xff8c8c8c);
    strokeGlyph (a.g, glyph, plate.getCentre(), glyph == "record" ? 11.0f : 16.0f, colour);
}

void drawHostStripBox (ArtFrame& a)
{
    const auto area = a.bounds().reduced (0.5f);
    a.g.setColour (hostField);
    a.g.fillRoundedRectangle (area, 3.0f);
    a.g.setColour (hostFrame);
    a.g.drawRoundedRectangle (area, 3.0f, 1.0f);
    strokeGlyph (a.g, a.params.getString ("glyph", "tempo"), { 14.0f, area.getCentreY() }, 14.0f, hostText.withAlpha (0.8f));
}

void drawHostLogo (ArtFrame& a)
{
    // Triangles tiling a hexagon; three of them lit, the rest in graded greys.
    const auto c = a.bounds().getCentre();
    const float r = juce::jmin (a.width, a.height) * 0.5f - 1.0f;
    juce::Point<float> corners[6];
    for (int i = 0; i < 6; ++i)
    {
        const float angle = juce::MathConstants<float>::pi / 3.0f * (float) i - juce::MathConstants<float>::halfPi;
        corners[i] = c + juce::Point<float> (std::cos (angle), std::sin (angle)) * r;
    }
    for (int i = 0; i < 6; ++i)
    {
        juce::Path tri;
        tri.addTriangle (c, corners[i], corners[(i + 1) % 6]);
        const bool lit = i % 2 == 0;
        const auto colour = lit ? palette::accent.withMultipliedBrightness (1.0f - 0.12f * (float) (i / 2))
                                : juce::Colour (0xffdcdcdc).withMultipliedBrightness (0.55f + 0.12f * (float) (i / 2));
        a.g.setColour (colour);
        a.g.fillPath (tri);
        a.g.setColour (juce::Colour (0xff1e1e1e));
        a.g.strokePath (tri, juce::PathStrokeType (0.75f));
    }
}

const ArtRecipeRegistration field ("hostField", drawHostField);
const ArtRecipeRegistration check ("hostCheck", drawHostCheck);
const ArtRecipeRegistration key ("hostKey", drawHostKey);
const ArtRecipeRegistration toggle ("hostRoundToggle", drawHostRoundToggle);
const ArtRecipeRegistration stripButton ("hostStripButton", drawHostStripButton);
const ArtRecipeRegistration stripBox ("hostStripBox", drawHostStripBox);
const ArtRecipeRegistration logo ("hostLogo", drawHostLogo);

} // namespace
} // namespace vgk::art
