// The main page: its ground, the skinned buttons and selectors, and the keys of the three
// keyboard skins.
//
// Recipe "mainGround": the 1280 x 310 page: graphite with wells behind the articulation
//   cluster, the faders, the wheels, the keyboard, the selectors, the meter and the pedal.
// Recipe "iconButton": a button face with a line icon.
//   body=round|pill|pedal   the face's shape
//   shape=NAME states=off,on   one icon, off in the icon colour, on lit (accent ring and icon)
//   shapes=A,B,...             or one icon per frame (selectors: every frame a value)
// Recipe "pianoKey": one key of a keyboard skin, key up above key down (a plain key's image
//   holds only the up state).
//   skin=0|1|2 (control, seaboard, dark)   code=0..5 (blue, white, yellow, green, red, plain)
//   black=1 for a black key   shape=1..6 (white keys: where the black keys notch them)

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

#include <cmath>

namespace vgk::art
{
namespace
{

void drawMainGround (ArtFrame& a)
{
    auto& g = a.g;
    graphiteBackground (g, a.bounds(), a.random);
    raisedPanel (g, { 6.0f, 6.0f, 1268.0f, 298.0f }, 6.0f);
    const juce::Rectangle<float> wells[] = {
        { 66, 44, 176, 80 },     // articulation buttons
        // The upper row's captions sit on the ground above these three, whose tops leave
        // them the height of a Chinese line (to 41).
        { 252, 42, 180, 108 },   // microphone mode and mixer faders
        { 436, 42, 340, 108 },   // pan, doubling, release, capo, capo logic
        { 782, 42, 250, 108 },   // layer faders and fingering sound
        { 1044, 44, 118, 78 },   // play mode, legato, open string, stroke
        { 1182, 28, 46, 113 },   // meter
        { 40, 192, 80, 86 },     // wheels
        { 174, 163, 992, 142 },  // keyboard
        { 1210, 194, 40, 84 },   // pedal
    };
    for (const auto& w : wells)
        recessWell (g, w, 5.0f);
}

const ArtRecipeRegistration ground ("mainGround", drawMainGround);

//==============================================================================
juce::Path bodyPath (const juce::String& body, juce::Rectangle<float> r)
{
    juce::Path p;
    if (body == "round")
        p.addEllipse (r.reduced (2.0f));
    else if (body == "pedal")
        p.addRoundedRectangle (r.reduced (1.5f), 5.0f);
    else
        p.addRoundedRectangle (r.reduced (2.0f), r.getHeight() * 0.3f);
    return p;
}

void drawIconButton (ArtFrame& a)
{
    auto& g = a.g;
    const auto body = a.params.getString ("body", "round");
    const auto face = bodyPath (body, a.bounds());
    const auto shapes = juce::StringArray::fromTokens (a.params.getString ("shapes"), ",", "");
    const auto states = juce::StringArray::fromTokens (a.params.getString ("states", "off,on"), ",", "");
    const bool lit = shapes.isEmpty() && states[juce::jmin (a.frame, states.size() - 1)] == "on";
    const auto shapeName = shapes.isEmpty() ? a.params.getString ("shape") : shapes[juce::jmin (a.frame, shapes.size() - 1)];

    dropShadow (g, face, 0.6f);
    const auto b = face.getBounds();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff45474d), b.getX(), b.getY(),
                                             juce::Colour (0xff2a2b2f), b.getX(), b.getBottom(), false));
    g.fillPath (face);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    if (lit)
    {
        g.setColour (palette::accent);
        g.strokePath (face, juce::PathStrokeType (1.5f));
    }

    const auto shape = iconShapes().find (shapeName);
    if (shape == iconShapes().end())
        return;
    // Icons are drawn on their 26-unit grid, scaled down into small faces.
    const float side = juce::jmin (b.getWidth(), b.getHeight());
    const float k = side < 26.0f ? side / 26.0f : 1.0f;
    auto icon = shape->second ({ 0.0f, 0.0f, 26.0f, 26.0f });
    icon.applyTransform (juce::AffineTransform::scale (k).translated (b.getCentreX() - 13.0f * k, b.getCentreY() - 13.0f * k));
    strokeIcon (g, icon, lit ? palette::accent : palette::iconOnDark, 2.0f * juce::jmax (0.7f, k));
}

const ArtRecipeRegistration iconButton ("iconButton", drawIconButton);

//==============================================================================
// Key colours by code: blue, white, yellow, green, red, plain (no function).
juce::Colour keyTint (int code)
{
    switch (code)
    {
        case 0: return juce::Colour (0xff3f8fd8);
        case 1: return juce::Colour (0xfff1efe8);
        case 2: return juce::Colour (0xffe2c04a);
        case 3: return juce::Colour (0xff4fb27a);
        case 4: return juce::Colour (0xffd65a45);
        default: return juce::Colour (0xffb9b9b6);
    }
}

void drawPianoKey (ArtFrame& a)
{
    auto& g = a.g;
    const int skin = a.params.getInt ("skin", 0);
    const int code = a.params.getInt ("code", 5);
    const bool black = a.params.getInt ("black", 0) != 0;
    const bool down = a.frame == 1;
    const float w = a.width, h = a.height;

    auto tint = keyTint (code);
    juce::Colour top, bottom;
    if (black)
    {
        const auto base = skin == 2 ? juce::Colour (0xff101012) : juce::Colour (0xff1a1a1d);
        top = code == 5 ? base.brighter (0.15f) : base.interpolatedWith (tint, 0.55f);
        bottom = code == 5 ? base : base.interpolatedWith (tint, 0.35f);
    }
    else if (skin == 2)
    {
        top = code == 5 ? juce::Colour (0xff3a3b40) : juce::Colour (0xff3a3b40).interpolatedWith (tint, 0.6f);
        bottom = top.darker (0.35f);
    }
    else
    {
        top = code == 5 ? juce::Colour (0xfff4f3ee) : juce::Colour (0xfff4f3ee).interpolatedWith (tint, 0.45f);
        bottom = top.darker (0.12f);
    }
    if (down)
    {
        top = top.darker (0.25f);
        bottom = bottom.darker (0.25f);
    }

    const float inset = black ? 0.5f : (skin == 1 ? 1.0f : 0.5f);
    const float corner = skin == 1 ? 4.0f : 2.5f;
    juce::Path key;
    key.addRoundedRectangle (inset, down ? 1.0f : 0.0f, w - 2.0f * inset, h - (down ? 1.5f : 1.0f), corner, corner, false, false, true, true);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
    g.fillPath (key);

    // A lit strip at the front edge shows the function even where the black keys cover the key.
    if (code != 5)
    {
        g.setColour (tint.withAlpha (down ? 1.0f : 0.9f));
        g.fillRoundedRectangle (inset + 2.0f, h - 9.0f, w - 2.0f * inset - 4.0f, 5.0f, 2.0f);
    }
    if (! black && skin != 2)
    {
        // The shape number marks where black keys notch the key: a faint shade on that side.
        const int shape = a.params.getInt ("shape", 1);
        g.setColour (juce::Colours::black.withAlpha (0.05f + 0.01f * (float) shape));
        g.fillRect (w - 1.5f, 0.0f, 1.0f, h);
    }
    g.setColour (juce::Colours::black.withAlpha (black ? 0.6f : 0.35f));
    g.strokePath (key, juce::PathStrokeType (0.75f));
}

const ArtRecipeRegistration pianoKey ("pianoKey", drawPianoKey);

//==============================================================================
// Icons of the main page's buttons (26-unit grid).

const IconShapeRegistration artSus ("artSus", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a held note: a head and a long tail
    p.addEllipse (5.0f, 10.0f, 6.0f, 6.0f);
    p.startNewSubPath (11, 13);
    p.lineTo (21, 13);
    return p;
});

const IconShapeRegistration artPM ("artPM", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a damped string: a line under a palm
    p.startNewSubPath (4, 17);
    p.lineTo (22, 17);
    p.startNewSubPath (8, 13);
    p.quadraticTo (13, 6, 18, 13);
    return p;
});

const IconShapeRegistration artNH ("artNH", [] (juce::Rectangle<float>)
{
    juce::Path p;   // the diamond of a harmonic
    p.startNewSubPath (13, 6);
    p.lineTo (20, 13);
    p.lineTo (13, 20);
    p.lineTo (6, 13);
    p.closeSubPath();
    return p;
});

const IconShapeRegistration artSIO ("artSIO", [] (juce::Rectangle<float>)
{
    juce::Path p;   // slide in from below, out downwards
    p.startNewSubPath (4, 19);
    p.lineTo (10, 11);
    p.lineTo (16, 11);
    p.lineTo (22, 19);
    return p;
});

const IconShapeRegistration artLS ("artLS", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a legato slide between two notes
    p.addEllipse (4.0f, 15.0f, 5.0f, 5.0f);
    p.addEllipse (17.0f, 6.0f, 5.0f, 5.0f);
    p.startNewSubPath (9, 16);
    p.lineTo (17, 10);
    return p;
});

const IconShapeRegistration artHP ("artHP", [] (juce::Rectangle<float>)
{
    juce::Path p;   // hammer-on and pull-off: an arc over two notes
    p.addEllipse (4.0f, 15.0f, 5.0f, 5.0f);
    p.addEllipse (17.0f, 15.0f, 5.0f, 5.0f);
    p.startNewSubPath (6, 12);
    p.quadraticTo (13, 4, 20, 12);
    return p;
});

const IconShapeRegistration artSG ("artSG", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a bottleneck on a string
    p.startNewSubPath (4, 15);
    p.lineTo (22, 15);
    p.addRoundedRectangle (10.0f, 6.0f, 6.0f, 14.0f, 3.0f);
    return p;
});

const IconShapeRegistration micMono ("micMono", [] (juce::Rectangle<float>)
{
    juce::Path p;
    p.addEllipse (9.0f, 9.0f, 8.0f, 8.0f);
    return p;
});

const IconShapeRegistration micMS ("micMS", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a cardioid with a figure of eight
    p.addEllipse (10.0f, 5.0f, 6.0f, 7.0f);
    p.addEllipse (5.0f, 14.0f, 7.0f, 6.0f);
    p.addEllipse (14.0f, 14.0f, 7.0f, 6.0f);
    return p;
});

const IconShapeRegistration micMS2 ("micMS2", [] (juce::Rectangle<float>)
{
    juce::Path p;
    p.addEllipse (9.0f, 5.0f, 8.0f, 8.0f);
    p.addEllipse (4.0f, 15.0f, 6.0f, 6.0f);
    p.addEllipse (16.0f, 15.0f, 6.0f, 6.0f);
    return p;
});

const IconShapeRegistration micAB ("micAB", [] (juce::Rectangle<float>)
{
    juce::Path p;   // two spaced microphones
    p.addEllipse (4.0f, 9.0f, 7.0f, 7.0f);
    p.addEllipse (15.0f, 9.0f, 7.0f, 7.0f);
    return p;
});

juce::Path notes (std::initializer_list<juce::Point<float>> heads)
{
    juce::Path p;
    for (auto h : heads)
    {
        p.addEllipse (h.x - 2.5f, h.y - 2.0f, 5.0f, 4.0f);
        p.startNewSubPath (h.x + 2.5f, h.y);
        p.lineTo (h.x + 2.5f, h.y - 8.0f);
    }
    return p;
}

const IconShapeRegistration modeInst ("modeInst", [] (juce::Rectangle<float>)
{
    juce::Path p;   // the whole guitar: six strings
    for (int s = 0; s < 6; ++s)
    {
        p.startNewSubPath (5.0f, 6.0f + 3.0f * (float) s);
        p.lineTo (21.0f, 6.0f + 3.0f * (float) s);
    }
    return p;
});

const IconShapeRegistration modeKeys ("modeKeys", [] (juce::Rectangle<float>)
{
    juce::Path p;   // keyboard keys
    p.addRectangle (5.0f, 7.0f, 16.0f, 12.0f);
    for (float x : { 9.0f, 13.0f, 17.0f })
    {
        p.startNewSubPath (x, 7);
        p.lineTo (x, 19);
    }
    return p;
});

const IconShapeRegistration modeSolo ("modeSolo", [] (juce::Rectangle<float>) { return notes ({ { 12.0f, 18.0f } }); });
const IconShapeRegistration modeFifth ("modeFifth", [] (juce::Rectangle<float>) { return notes ({ { 8.0f, 19.0f }, { 16.0f, 14.0f } }); });
const IconShapeRegistration modeOctave ("modeOctave", [] (juce::Rectangle<float>) { return notes ({ { 8.0f, 21.0f }, { 16.0f, 12.0f } }); });

const IconShapeRegistration legatoOff ("legatoOff", [] (juce::Rectangle<float>) { return notes ({ { 8.0f, 18.0f }, { 17.0f, 18.0f } }); });

const IconShapeRegistration legatoOn ("legatoOn", [] (juce::Rectangle<float>)
{
    auto p = notes ({ { 8.0f, 18.0f }, { 17.0f, 18.0f } });
    p.startNewSubPath (7, 22);
    p.quadraticTo (13, 25, 19, 22);
    return p;
});

const IconShapeRegistration legatoAuto ("legatoAuto", [] (juce::Rectangle<float>)
{
    auto p = notes ({ { 8.0f, 18.0f }, { 17.0f, 18.0f } });
    p.startNewSubPath (7, 22);
    p.quadraticTo (13, 25, 19, 22);
    p.addEllipse (20.0f, 4.0f, 4.0f, 4.0f);
    return p;
});

const IconShapeRegistration openString ("openString", [] (juce::Rectangle<float>)
{
    juce::Path p;   // an open circle on a string
    p.startNewSubPath (4, 13);
    p.lineTo (8, 13);
    p.addEllipse (9.0f, 9.0f, 8.0f, 8.0f);
    p.startNewSubPath (18, 13);
    p.lineTo (22, 13);
    return p;
});

const IconShapeRegistration strokeNoise ("strokeNoise", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a scratch across the strings
    p.startNewSubPath (5, 18);
    p.lineTo (9, 8);
    p.lineTo (13, 18);
    p.lineTo (17, 8);
    p.lineTo (21, 18);
    return p;
});

const IconShapeRegistration pedal ("pedal", [] (juce::Rectangle<float>)
{
    juce::Path p;   // a foot pedal from the side: the plate tilted up from its hinge on a base
    p.startNewSubPath (4, 21);
    p.lineTo (22, 21);
    p.startNewSubPath (7, 18);
    p.lineTo (21, 10);
    p.lineTo (22, 13);
    p.lineTo (9, 19.5f);
    p.addEllipse (5.0f, 16.5f, 3.5f, 3.5f);
    p.startNewSubPath (17, 14);   // the spring under the plate
    p.lineTo (15.5f, 16);
    p.lineTo (18.5f, 17.5f);
    p.lineTo (17, 20);
    return p;
});

/** A hand window over frets: four fret marks below, the window's span (x0..x1) above. */
juce::Path handWindow (float x0, float x1)
{
    juce::Path p;
    for (float x : { 6.0f, 10.0f, 14.0f, 18.0f })
    {
        p.startNewSubPath (x, 15);
        p.lineTo (x, 20);
    }
    p.startNewSubPath (x0, 9);
    p.lineTo (x1, 9);
    return p;
}

const IconShapeRegistration window4 ("window4", [] (juce::Rectangle<float>) { return handWindow (9, 15); });
const IconShapeRegistration window12 ("window12", [] (juce::Rectangle<float>) { return handWindow (5, 21); });

} // namespace
} // namespace vgk::art
