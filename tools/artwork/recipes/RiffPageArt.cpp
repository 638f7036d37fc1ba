// The Riffer page's icons and the backdrop of its top pane.
//
// Recipe "rifferTopGround": the 2560 x 262 backdrop behind the instrument view at the top of
// the riff editor (drawn at 2x): graphite with a raised band where the neck lies and a
// recessed lower lip towards the maps.
//
// Icon shapes (26-unit grid) for "lineIcon" and "iconButton": the edit tools the note maps'
// art lacks (toolMute, toolErase), the transport and grid
// switches (acoustic, metronome, snapGrid, fixedVelocity, quantizeOn, quantizeOff,
// autoScroll), the property row's marks (noteOn, noteOff, string, pitch, velocity,
// velocityOff, gradient), the file menu (fileMenu, load, saveAs, import, export) and the
// view switches (theme, fullSize, paneBottom, paneRight, paneTop, tabView, connectStrings,
// stringColours).

#include "tools/artwork/ArtKit.h"
#include "tools/artwork/ArtRecipe.h"

namespace vgk::art
{
namespace
{
void drawRifferTopGround (ArtFrame& a)
{
    auto& g = a.g;
    const auto area = a.bounds();
    graphiteBackground (g, area, a.random);
    raisedPanel (g, area.withTrimmedTop (40.0f).withTrimmedBottom (40.0f).reduced (12.0f, 0.0f), 8.0f);
    recessWell (g, { area.getX(), area.getBottom() - 12.0f, area.getWidth(), 12.0f }, 0.0f);
}

const ArtRecipeRegistration topGround ("rifferTopGround", drawRifferTopGround);

juce::Path lines (std::initializer_list<std::initializer_list<float>> polylines)
{
    juce::Path p;
    for (const auto& pl : polylines)
    {
        auto it = pl.begin();
        p.startNewSubPath (it[0], it[1]);
        for (size_t i = 2; i + 1 < pl.size(); i += 2)
            p.lineTo (it[i], it[i + 1]);
    }
    return p;
}

#define VGK_SHAPE(id, name, body)                                                  \
    const IconShapeRegistration id (name, [] (juce::Rectangle<float> f)            \
    {                                                                              \
        juce::Path p = body;                                                       \
        return onGrid (f, p);                                                      \
    });

// ----- edit tools -------------------------------------------------------------------------
VGK_SHAPE (toolMute, "toolMute", ([] {
    auto p = lines ({ { 6, 10, 9, 10, 13, 6, 13, 20, 9, 16, 6, 16, 6, 10 }, { 16, 10, 21, 16 }, { 21, 10, 16, 16 } });
    return p;
}()))
VGK_SHAPE (toolErase, "toolErase", lines ({ { 6, 16, 14, 8, 20, 14, 13, 21, 9, 21, 6, 18, 6, 16 }, { 10, 12, 16, 18 }, { 13, 21, 20, 21 } }))

// ----- transport and grid -------------------------------------------------------------------
VGK_SHAPE (acoustic, "acoustic", ([] {
    juce::Path p = lines ({ { 6, 10, 9, 10, 13, 6, 13, 20, 9, 16, 6, 16, 6, 10 } });
    p.addCentredArc (13, 13, 5, 5, 0, 0.6f, 2.5f, true);
    p.addCentredArc (13, 13, 8.5f, 8.5f, 0, 0.6f, 2.5f, true);
    return p;
}()))
VGK_SHAPE (metronome, "metronome", lines ({ { 10, 6, 16, 6, 20, 20, 6, 20, 10, 6 }, { 13, 17, 17, 8 }, { 8, 15, 18, 15 } }))
VGK_SHAPE (snapGrid, "snapGrid", lines ({ { 6, 6, 6, 20 }, { 11, 6, 11, 20 }, { 16, 6, 16, 20 }, { 21, 6, 21, 20 }, { 4, 13, 14, 13 },
                                         { 12, 11, 14, 13, 12, 15 } }))
VGK_SHAPE (fixedVelocity, "fixedVelocity", lines ({ { 7, 20, 7, 9 }, { 13, 20, 13, 9 }, { 19, 20, 19, 9 }, { 5, 8, 21, 8 } }))
VGK_SHAPE (quantizeOn, "quantizeOn", lines ({ { 6, 6, 6, 20 }, { 16, 6, 16, 20 }, { 9, 10, 14, 10, 14, 16, 9, 16 }, { 19, 13, 21, 13 } }))
VGK_SHAPE (quantizeOff, "quantizeOff", lines ({ { 6, 6, 6, 20 }, { 16, 6, 16, 20 }, { 5, 10, 13, 10, 13, 16, 5, 16 }, { 19, 13, 21, 13 } }))
VGK_SHAPE (autoScroll, "autoScroll", lines ({ { 5, 13, 19, 13 }, { 15, 9, 19, 13, 15, 17 }, { 21, 7, 21, 19 } }))

// ----- property row marks ---------------------------------------------------------------------
VGK_SHAPE (noteOn, "noteOn", lines ({ { 9, 6, 9, 20 }, { 9, 13, 20, 13 }, { 16, 9, 20, 13, 16, 17 } }))
VGK_SHAPE (noteOff, "noteOff", lines ({ { 17, 6, 17, 20 }, { 6, 13, 17, 13 }, { 13, 9, 17, 13, 13, 17 } }))
VGK_SHAPE (stringMark, "string", lines ({ { 5, 8, 21, 8 }, { 5, 13, 21, 13 }, { 5, 18, 21, 18 }, { 12, 5, 12, 21 } }))
VGK_SHAPE (pitchMark, "pitch", ([] {
    juce::Path p = lines ({ { 16, 18, 16, 6, 20, 8 } });
    p.addEllipse (9.0f, 15.0f, 7.0f, 5.0f);
    return p;
}()))
VGK_SHAPE (velocityMark, "velocity", lines ({ { 6, 20, 6, 14 }, { 11, 20, 11, 11 }, { 16, 20, 16, 8 }, { 21, 20, 21, 5 } }))
VGK_SHAPE (velocityOffMark, "velocityOff", lines ({ { 6, 20, 6, 5 }, { 11, 20, 11, 8 }, { 16, 20, 16, 11 }, { 21, 20, 21, 14 } }))
VGK_SHAPE (gradientMark, "gradient", lines ({ { 5, 19, 21, 7 }, { 5, 19, 21, 19 }, { 21, 7, 21, 19 } }))

// ----- file menu --------------------------------------------------------------------------------
VGK_SHAPE (fileMenu, "fileMenu", lines ({ { 7, 5, 15, 5, 19, 9, 19, 21, 7, 21, 7, 5 }, { 15, 5, 15, 9, 19, 9 }, { 10, 13, 16, 13 }, { 10, 17, 16, 17 } }))
VGK_SHAPE (loadMark, "load", lines ({ { 5, 9, 5, 20, 21, 20, 21, 11, 12, 11, 10, 9, 5, 9 }, { 13, 18, 13, 13 }, { 10, 15, 13, 12, 16, 15 } }))
VGK_SHAPE (saveAsMark, "saveAs", lines ({ { 6, 6, 16, 6, 20, 10, 20, 20, 6, 20, 6, 6 }, { 9, 6, 9, 11, 15, 11, 15, 6 }, { 10, 17, 16, 17 } }))
VGK_SHAPE (importMark, "import", lines ({ { 13, 4, 13, 15 }, { 9, 11, 13, 15, 17, 11 }, { 6, 14, 6, 21, 20, 21, 20, 14 } }))
VGK_SHAPE (exportMark, "export", lines ({ { 13, 15, 13, 4 }, { 9, 8, 13, 4, 17, 8 }, { 6, 14, 6, 21, 20, 21, 20, 14 } }))

// ----- view switches -------------------------------------------------------------------------------
VGK_SHAPE (themeMark, "theme", ([] {
    juce::Path p;
    p.addEllipse (6.0f, 6.0f, 14.0f, 14.0f);
    p.startNewSubPath (13, 6);
    p.lineTo (13, 20);
    return p;
}()))
VGK_SHAPE (fullSize, "fullSize", lines ({ { 5, 10, 5, 5, 10, 5 }, { 16, 5, 21, 5, 21, 10 }, { 21, 16, 21, 21, 16, 21 }, { 10, 21, 5, 21, 5, 16 } }))
VGK_SHAPE (paneBottom, "paneBottom", lines ({ { 5, 6, 21, 6, 21, 20, 5, 20, 5, 6 }, { 5, 15, 21, 15 } }))
VGK_SHAPE (paneRight, "paneRight", lines ({ { 5, 6, 21, 6, 21, 20, 5, 20, 5, 6 }, { 16, 6, 16, 20 } }))
VGK_SHAPE (paneTop, "paneTop", lines ({ { 5, 6, 21, 6, 21, 20, 5, 20, 5, 6 }, { 5, 11, 21, 11 } }))
VGK_SHAPE (tabView, "tabView", lines ({ { 5, 7, 21, 7 }, { 5, 11, 21, 11 }, { 5, 15, 21, 15 }, { 5, 19, 21, 19 }, { 10, 5, 10, 9 }, { 16, 13, 16, 17 } }))
VGK_SHAPE (connectStrings, "connectStrings", ([] {
    juce::Path p;
    p.addEllipse (4.0f, 15.0f, 5.0f, 5.0f);
    p.addEllipse (17.0f, 6.0f, 5.0f, 5.0f);
    p.startNewSubPath (9, 17);
    p.cubicTo (14, 17, 12, 9, 17, 9);
    return p;
}()))
VGK_SHAPE (stringColours, "stringColours", lines ({ { 5, 7, 11, 7 }, { 5, 13, 15, 13 }, { 5, 19, 9, 19 }, { 15, 7, 21, 7 }, { 18, 13, 21, 13 }, { 12, 19, 21, 19 } }))

#undef VGK_SHAPE
} // namespace
} // namespace vgk::art
