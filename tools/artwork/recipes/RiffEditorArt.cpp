// The riff editor's marks and menu icons.
//
// Recipe "riffMark", parameters:
//   mark=NAME      a mark drawn on a 10-unit grid scaled to the frame: the articulation and
//                  transition marks of the time ruler and the legato row (10 x 10 on screen)
//                  and the aux-row icons (19 x 19): sustain, pop, harmonic, palmMute,
//                  slideInBelow, slideInAbove, slideGuitar, slideUp, hammerOn, tie, burst,
//                  levels (the generic auxiliary row)
//   colour=C       overrides the mark's colour (light grey on the dark editor)
//
// The menu icons are line icons ("lineIcon" shapes registered below) on the 26-unit grid.

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{
using MarkShape = std::function<juce::Path()>;

/** Marks on a 10-unit grid, stroked 1.2 units wide. */
const std::map<juce::String, MarkShape>& markShapes()
{
    // The table is built on the first call and then shared, so it doesn't depend on the order in
    // which the namespace-scope objects are constructed. It holds functions, not paths: each
    // lookup can build a fresh path that the caller is free to transform.
    static const std::map<juce::String, MarkShape> shapes {
        { "sustain", []
          {
              juce::Path p;
              p.startNewSubPath (2.0f, 3.0f);
              p.lineTo (2.0f, 7.0f);
              p.startNewSubPath (2.0f, 5.0f);
              p.lineTo (8.5f, 5.0f);
              return p;
          } },
        { "pop", []
          {
              juce::Path p;
              p.addEllipse (3.5f, 3.5f, 3.0f, 3.0f);
              // Only the first element names its type; the bare braces after it take theirs from
              // it. Each direction gives one ray: (1, 0) runs from (7.8, 5) to (9.2, 5), which
              // leaves 1.3 units clear of the circle, whose radius is 1.5.
              for (const auto& d : { juce::Point<float> (0, -1), { 1, 0 }, { 0, 1 }, { -1, 0 } })
              {
                  p.startNewSubPath (5.0f + d.x * 2.8f, 5.0f + d.y * 2.8f);
                  p.lineTo (5.0f + d.x * 4.2f, 5.0f + d.y * 4.2f);
              }
              return p;
          } },
        { "harmonic", []
          {
              juce::Path p;
              p.startNewSubPath (5.0f, 1.5f);
              p.lineTo (8.5f, 5.0f);
              p.lineTo (5.0f, 8.5f);
              p.lineTo (1.5f, 5.0f);
              p.closeSubPath();
              return p;
          } },
        { "palmMute", []
          {
              juce::Path p;
              p.startNewSubPath (1.5f, 8.0f);
              p.lineTo (8.5f, 8.0f);
              p.startNewSubPath (2.0f, 6.0f);
              // The curve doesn't reach its control point. The arch from y = 6 with its control at
              // y = 1 peaks halfway between them, at y = 3.5.
              p.quadraticTo (5.0f, 1.0f, 8.0f, 6.0f);
              return p;
          } },
        { "slideInBelow", []
          {
              juce::Path p;
              p.startNewSubPath (1.5f, 8.5f);
              p.lineTo (6.0f, 4.0f);
              p.lineTo (8.5f, 4.0f);
              return p;
          } },
        { "slideInAbove", []
          {
              juce::Path p;
              p.startNewSubPath (1.5f, 1.5f);
              p.lineTo (6.0f, 6.0f);
              p.lineTo (8.5f, 6.0f);
              return p;
          } },
        { "slideGuitar", []
          {
              juce::Path p;
              p.startNewSubPath (1.0f, 5.0f);
              p.cubicTo (2.5f, 2.0f, 3.5f, 2.0f, 5.0f, 5.0f);
              // The first control point mirrors the last one of the curve before about (5, 5), so
              // the wave passes its middle without a kink. Move one of them and the other has to
              // follow.
              p.cubicTo (6.5f, 8.0f, 7.5f, 8.0f, 9.0f, 5.0f);
              return p;
          } },
        { "slideUp", []
          {
              juce::Path p;
              p.startNewSubPath (1.5f, 7.5f);
              p.lineTo (8.5f, 2.5f);
              // The head is a stroke of its own that passes through the shaft's end, (8.5, 2.5),
              // so the two have to be moved together.
              p.startNewSubPath (5.5f, 2.5f);
              p.lineTo (8.5f, 2.5f);
              p.lineTo (8.5f, 5.5f);
              return p;
          } },
        { "hammerOn", []
          {
              juce::Path p;
              p.startNewSubPath (1.5f, 7.0f);
              // The arch peaks at y = 4, halfway between its ends and the control point. Its right
              // end, (8.5, 7), is also the corner of the arrow head below.
              p.quadraticTo (5.0f, 1.0f, 8.5f, 7.0f);
              p.startNewSubPath (6.0f, 6.5f);
              p.lineTo (8.5f, 7.0f);
              p.lineTo (8.8f, 4.5f);
              return p;
          } },
        { "tie", []
          {
              juce::Path p;
              p.startNewSubPath (1.5f, 6.0f);
              p.quadraticTo (5.0f, 2.0f, 8.5f, 6.0f);
              // An ellipse is given by its top left corner and size, so these two are centred on x
              // = 1.8 and x = 8.2, evenly about the middle of the grid.
              p.addEllipse (1.0f, 7.0f, 1.6f, 1.6f);
              p.addEllipse (7.4f, 7.0f, 1.6f, 1.6f);
              return p;
          } },
        { "levels", []
          {
              // Three controller levels of different heights on a base line.
              juce::Path p;
              p.startNewSubPath (1.5f, 8.5f);
              p.lineTo (8.5f, 8.5f);
              // y grows downwards, so the smallest value is the tallest bar: from the foot at y =
              // 7 the bars are 1.5, 5 and 3 units high. The loop's count has to match this array.
              const float tops[] = { 5.5f, 2.0f, 4.0f };
              for (int i = 0; i < 3; ++i)
              {
                  // Gives x = 2.8, 5.0 and 7.2, so the middle bar stands on the centre of the
                  // grid.
                  const float x = 2.8f + 2.2f * (float) i;
                  p.startNewSubPath (x, 7.0f);
                  p.lineTo (x, tops[i]);
              }
              return p;
          } },
        { "burst", []
          {
              juce::Path p;
              for (int i = 0; i < 8; ++i)
              {
                  // Eighths of a turn, counted clockwise from straight up, because x takes the
                  // sine and y the negated cosine. For i = 2 the ray points right, from (6.5, 5)
                  // to (9.2, 5).
                  const float a = (float) i * juce::MathConstants<float>::pi / 4.0f;
                  // Even steps are the upright and level rays, 2.7 units long; odd steps are the
                  // diagonals, which start further out and are only 1 unit long.
                  const float inner = i % 2 == 0 ? 1.5f : 2.2f, outer = i % 2 == 0 ? 4.2f : 3.2f;
                  p.startNewSubPath (5.0f + inner * std::sin (a), 5.0f - inner * std::cos (a));
                  p.lineTo (5.0f + outer * std::sin (a), 5.0f - outer * std::cos (a));
              }
              return p;
          } },
    };
    return shapes;
}

// Looks the mark up by name, scales its path from the 10-unit grid to the frame's pixels and
// strokes it. A missing or unknown name draws nothing and reports no error.
void drawRiffMark (ArtFrame& a)
{
    const auto found = markShapes().find (a.params.getString ("mark"));
    if (found == markShapes().end())
        return;
    // The shorter side sets the scale, so the mark keeps its proportions: a 19 x 19 frame gives
    // 1.9 pixels to the unit.
    const float unit = juce::jmin (a.width, a.height) / 10.0f;
    auto path = found->second();
    path.applyTransform (juce::AffineTransform::scale (unit));
    const auto colour = a.params.getColour ("colour", palette::iconOnDark);
    // The path is already scaled when it is stroked, so the width has to be scaled here as well:
    // 1.2 pixels at 10 x 10, 2.28 at 19 x 19.
    strokeIcon (a.g, path, colour, 1.2f * unit);
}

const ArtRecipeRegistration riffMark ("riffMark", drawRiffMark);

//==============================================================================
// Menu icons on the 26-unit grid.

juce::Path centred (juce::Rectangle<float> frame, juce::Path p)
{
    // Moves the icon without scaling it. The offset is rounded to a whole number, halves upwards,
    // so that coordinates keep their position relative to the pixels: a frame 31 wide gives 2.5,
    // rounded to 3. The "deselectAll" shape in SettingsArt.cpp lays a cross placed by onGrid over
    // a square placed by this function, so both must keep the same rounding.
    p.applyTransform (juce::AffineTransform::translation (std::floor ((frame.getWidth() - 26.0f) * 0.5f + 0.5f),
                                                          std::floor ((frame.getHeight() - 26.0f) * 0.5f + 0.5f)));
    return p;
}

// Draws the undo arrow, or its mirror image for redo, from one set of coordinates.
juce::Path curvedArrow (bool left)
{
    juce::Path p;
    // Each x is written as x0 + s * k: k itself for the left arrow, 26 - k for the right one. The
    // tip at k = 8 thus lies at x = 8 or x = 18, mirrored about the grid's centre, 13.
    const float s = left ? 1.0f : -1.0f, x0 = left ? 0.0f : 26.0f;
    p.startNewSubPath (x0 + s * 8.0f, 10.0f);
    p.lineTo (x0 + s * 15.0f, 10.0f);
    // Two quarter bends of 4 units each turn the line back on itself, from y = 10 down to y = 18.
    p.quadraticTo (x0 + s * 19.0f, 10.0f, x0 + s * 19.0f, 14.0f);
    p.quadraticTo (x0 + s * 19.0f, 18.0f, x0 + s * 15.0f, 18.0f);
    p.lineTo (x0 + s * 11.0f, 18.0f);
    p.startNewSubPath (x0 + s * 11.0f, 7.0f);
    p.lineTo (x0 + s * 8.0f, 10.0f);
    p.lineTo (x0 + s * 11.0f, 13.0f);
    return p;
}

const IconShapeRegistration undoShape ("undo", [] (juce::Rectangle<float> f) { return centred (f, curvedArrow (true)); });
const IconShapeRegistration redoShape ("redo", [] (juce::Rectangle<float> f) { return centred (f, curvedArrow (false)); });

const IconShapeRegistration cutShape ("cut", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addEllipse (7.0f, 15.0f, 4.0f, 4.0f);
    p.addEllipse (15.0f, 15.0f, 4.0f, 4.0f);
    // The blades mirror each other about x = 13 and cross there, at about y = 11.9.
    p.startNewSubPath (10.0f, 15.5f);
    p.lineTo (17.0f, 7.0f);
    p.startNewSubPath (16.0f, 15.5f);
    p.lineTo (9.0f, 7.0f);
    return centred (f, p);
});

const IconShapeRegistration copyShape ("copy", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (10.0f, 10.0f, 9.0f, 9.0f, 1.5f);
    // Only the left and top edges of the rear sheet are drawn. The shapes are outlines and hide
    // nothing, so a full rectangle would show through the front sheet.
    p.startNewSubPath (7.0f, 15.0f);
    p.lineTo (7.0f, 7.0f);
    p.lineTo (15.0f, 7.0f);
    return centred (f, p);
});

const IconShapeRegistration duplicateShape ("duplicate", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (7.0f, 7.0f, 9.0f, 9.0f, 1.5f);
    // The plus is centred on (17.5, 17.5), which keeps both its strokes 1.5 units clear of the
    // sheet's edges at 16.
    p.startNewSubPath (17.5f, 14.0f);
    p.lineTo (17.5f, 21.0f);
    p.startNewSubPath (14.0f, 17.5f);
    p.lineTo (21.0f, 17.5f);
    return centred (f, p);
});

const IconShapeRegistration pasteShape ("paste", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addRoundedRectangle (8.0f, 8.0f, 10.0f, 12.0f, 1.5f);
    p.addRoundedRectangle (11.0f, 6.0f, 4.0f, 3.0f, 1.0f);
    p.startNewSubPath (11.0f, 13.0f);
    p.lineTo (15.0f, 13.0f);
    p.startNewSubPath (11.0f, 16.0f);
    p.lineTo (15.0f, 16.0f);
    return centred (f, p);
});

const IconShapeRegistration deleteShape ("delete", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (7.0f, 9.0f);
    p.lineTo (19.0f, 9.0f);
    p.startNewSubPath (11.0f, 9.0f);
    p.lineTo (11.0f, 7.0f);
    p.lineTo (15.0f, 7.0f);
    p.lineTo (15.0f, 9.0f);
    // The bin's body is left open at the top, since the lid line at y = 9 already closes it.
    p.startNewSubPath (9.0f, 9.0f);
    p.lineTo (10.0f, 19.0f);
    p.lineTo (16.0f, 19.0f);
    p.lineTo (17.0f, 9.0f);
    return centred (f, p);
});

const IconShapeRegistration removeShape ("remove", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.addEllipse (7.0f, 7.0f, 12.0f, 12.0f);
    p.startNewSubPath (10.0f, 13.0f);
    p.lineTo (16.0f, 13.0f);
    return centred (f, p);
});

const IconShapeRegistration newShape ("newPage", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (8.0f, 6.0f);
    p.lineTo (15.0f, 6.0f);
    p.lineTo (19.0f, 10.0f);
    p.lineTo (19.0f, 20.0f);
    p.lineTo (8.0f, 20.0f);
    // Closing the outline draws the left edge. The folded corner then needs a sub-path of its own.
    p.closeSubPath();
    p.startNewSubPath (15.0f, 6.0f);
    p.lineTo (15.0f, 10.0f);
    p.lineTo (19.0f, 10.0f);
    return centred (f, p);
});

// SettingsArt.cpp fetches this shape by the name "selectAll" to build "deselectAll", so a change
// of name or geometry here affects that icon too.
const IconShapeRegistration selectAllShape ("selectAll", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    // A dashed square: corners and mid-edge dashes.
    for (const auto& c : { juce::Point<float> (7, 7), { 19, 7 }, { 19, 19 }, { 7, 19 } })
    {
        // Both arms point inwards from their corner: at (19, 7) dx is -3 and dy is +3, so the
        // stroke runs (16, 7), (19, 7), (19, 10).
        const float dx = c.x < 13 ? 3.0f : -3.0f, dy = c.y < 13 ? 3.0f : -3.0f;
        p.startNewSubPath (c.x + dx, c.y);
        p.lineTo (c.x, c.y);
        p.lineTo (c.x, c.y + dy);
    }
    // The corner arms end at 10 and 16, so a dash from 12 to 14 leaves equal gaps of 2 units on
    // either side.
    p.startNewSubPath (12.0f, 7.0f); p.lineTo (14.0f, 7.0f);
    p.startNewSubPath (12.0f, 19.0f); p.lineTo (14.0f, 19.0f);
    p.startNewSubPath (7.0f, 12.0f); p.lineTo (7.0f, 14.0f);
    p.startNewSubPath (19.0f, 12.0f); p.lineTo (19.0f, 14.0f);
    return centred (f, p);
});

const IconShapeRegistration deoverlapShape ("deoverlap", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    // The bars stop 1 unit short of the dividing line at x = 13 on either side, so they share no
    // stretch of time.
    p.startNewSubPath (6.0f, 10.0f); p.lineTo (12.0f, 10.0f);
    p.startNewSubPath (14.0f, 16.0f); p.lineTo (20.0f, 16.0f);
    p.startNewSubPath (13.0f, 7.0f); p.lineTo (13.0f, 19.0f);
    return centred (f, p);
});

const IconShapeRegistration roundingShape ("rounding", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    for (const float x : { 7.0f, 13.0f, 19.0f })
    {
        p.startNewSubPath (x, 16.0f);
        p.lineTo (x, 19.0f);
    }
    p.startNewSubPath (7.0f, 11.0f);
    p.lineTo (15.0f, 11.0f);
    // The tip at x = 18 stops 1 unit before the last tick's position, 19.
    p.startNewSubPath (15.0f, 8.0f);
    p.lineTo (18.0f, 11.0f);
    p.lineTo (15.0f, 14.0f);
    return centred (f, p);
});

const IconShapeRegistration ungroupShape ("ungroup", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    // Each bar starts 4 units right of the one above and is 5 long, so neighbours overlap by 1
    // unit.
    p.startNewSubPath (7.0f, 8.0f); p.lineTo (12.0f, 8.0f);
    p.startNewSubPath (11.0f, 13.0f); p.lineTo (16.0f, 13.0f);
    p.startNewSubPath (15.0f, 18.0f); p.lineTo (20.0f, 18.0f);
    return centred (f, p);
});

const IconShapeRegistration legatoShape ("legato", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (7.0f, 15.0f);
    // The slur peaks at y = 11, halfway between its ends and the control point.
    p.quadraticTo (13.0f, 7.0f, 19.0f, 15.0f);
    p.addEllipse (6.0f, 17.0f, 3.0f, 3.0f);
    p.addEllipse (17.0f, 17.0f, 3.0f, 3.0f);
    return centred (f, p);
});

const IconShapeRegistration restrictShape ("restrict", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    // The arrow's tip at x = 15 stays 3 units short of the wall at x = 18.
    p.startNewSubPath (6.0f, 13.0f); p.lineTo (15.0f, 13.0f);
    p.startNewSubPath (12.0f, 10.0f); p.lineTo (15.0f, 13.0f); p.lineTo (12.0f, 16.0f);
    p.startNewSubPath (18.0f, 7.0f); p.lineTo (18.0f, 19.0f);
    return centred (f, p);
});

//==============================================================================
// The edit tools' toolbar icons (two frames: normal, lit while the tool is chosen), in the
// language of the tools' mouse cursors: pointer, cross of arrows, pencil, cut, joint, strum.

const IconShapeRegistration toolSelectShape ("toolSelect", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (9.0f, 6.0f);
    p.lineTo (9.0f, 19.0f);
    p.lineTo (12.0f, 16.0f);
    p.lineTo (14.5f, 21.0f);
    p.lineTo (16.5f, 20.0f);
    p.lineTo (14.0f, 15.0f);
    p.lineTo (18.0f, 15.0f);
    // Closing the outline draws the pointer's slanted right edge, from (18, 15) back to (9, 6).
    p.closeSubPath();
    return centred (f, p);
});

const IconShapeRegistration toolMoveShape ("toolMove", [] (juce::Rectangle<float> f)
{
    juce::Path p;
    p.startNewSubPath (6.0f, 13.0f); p.lineTo (20.0f, 13.0f);
    p.startNewSubPath (13.0f, 6.0f); p.lineTo (13.0f, 20.0f);
    for (int i = 0; i < 4; ++i)
    {
        // The head is built anew on each pass because the transform changes it in place. Quarter
        // turns about (13, 13) carry the tip from (20, 13) to (13, 20), (6, 13) and (13, 6), the
        // ends of the two shafts.
        juce::Path head;
        head.startNewSubPath (17.5f, 10.5f);
        head.lineTo (20.0f, 13.0f);
        head.lineTo (17.5f, 15.5f);
        head.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::halfPi, 13.0f, 13.0f));
        p.addPath (head);
    }
    return centred (f, p);
});

const IconShapeRegistration toolDrawShape ("toolDraw", [] (juce::Rectangle<float> f)
{
    // A pencil from the lower left (its point) to the upper right.
    juce::Path p;
    p.startNewSubPath (7.0f, 19.0f);
    p.lineTo (8.0f, 15.0f);
    p.lineTo (16.5f, 6.5f);
    p.lineTo (19.5f, 9.5f);
    p.lineTo (11.0f, 18.0f);
    p.closeSubPath();
    // Both ends lie on the pencil's long edges, where x + y is 23 and 29. Keep to those sums when
    // moving this band.
    p.startNewSubPath (14.5f, 8.5f);
    p.lineTo (17.5f, 11.5f);
    p.startNewSubPath (8.0f, 15.0f);
    p.lineTo (11.0f, 18.0f);
    return centred (f, p);
});

const IconShapeRegistration toolSplitShape ("toolSplit", [] (juce::Rectangle<float> f)
{
    // A note bar cut in two, the cut line through the gap.
    juce::Path p;
    // The bars end at 11.5 and start again at 14.5, 1.5 units either side of the cut.
    p.addRoundedRectangle (5.5f, 11.0f, 6.0f, 4.0f, 1.0f);
    p.addRoundedRectangle (14.5f, 11.0f, 6.0f, 4.0f, 1.0f);
    p.startNewSubPath (13.0f, 6.0f);
    p.lineTo (13.0f, 20.0f);
    return centred (f, p);
});

const IconShapeRegistration toolGlueShape ("toolGlue", [] (juce::Rectangle<float> f)
{
    // Two note bars end to end, held by a joint over the seam.
    juce::Path p;
    // This bar ends at 5.5 + 7.5 = 13, exactly where the next begins, so the two outlines touch at
    // the seam.
    p.addRoundedRectangle (5.5f, 13.0f, 7.5f, 4.0f, 1.0f);
    p.addRoundedRectangle (13.0f, 13.0f, 7.5f, 4.0f, 1.0f);
    // The bracket's feet stand on the bars' top edge, y = 13, 4 units either side of the seam.
    p.startNewSubPath (9.0f, 13.0f);
    p.lineTo (9.0f, 10.0f);
    p.lineTo (17.0f, 10.0f);
    p.lineTo (17.0f, 13.0f);
    p.startNewSubPath (13.0f, 10.0f);
    p.lineTo (13.0f, 7.0f);
    return centred (f, p);
});

const IconShapeRegistration toolStrumShape ("toolStrum", [] (juce::Rectangle<float> f)
{
    // Four strings and the stroke across them.
    juce::Path p;
    // The strings end at x = 13, which leaves 2 units free before the arrow head's left end at 15.
    for (const float y : { 7.5f, 11.0f, 14.5f, 18.0f })
    {
        p.startNewSubPath (6.0f, y);
        p.lineTo (13.0f, y);
    }
    p.startNewSubPath (17.5f, 6.0f);
    p.lineTo (17.5f, 20.0f);
    p.startNewSubPath (15.0f, 17.5f);
    p.lineTo (17.5f, 20.0f);
    p.lineTo (20.0f, 17.5f);
    return centred (f, p);
});

} // namespace
} // namespace vgk::art
