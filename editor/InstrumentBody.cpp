/*
 * Draws the guitar from embedded images at half scale, with a child label naming the played
 * position. The constructor loads the pictures and derives the component's size from them or from
 * the editor's fixed width. Later calls change small pieces of state, and those that alter the
 * picture ask for a repaint. The label shows a set text first, then a valid position, then dashes.
 */
#include "editor/InstrumentBody.h"

#include "processor/LocalAppInfo.h"
#include "processor/VQGParameterList.h"
#include "resources/VGKResources.h"
#include "vocabulary/MusicHelpers.h"
#include "widgets/FontChoice.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"

NoteLabel::NoteLabel()
{
    setInterceptsMouseClicks (false, false);
    setSize (150, 30);
    buildOutline();
}

void NoteLabel::buildOutline()
{
    juce::Path box;
    box.addRoundedRectangle (0.0f, 0.0f, 150.0f, 30.0f, 9.0f);
    outline.clear();
    // The scale only raises the precision of the curves; the outline itself stays in unscaled 150
    // x 30 coordinates.
    juce::PathStrokeType (1.0f).createStrokedPath (outline, box, {}, scale);
}

void NoteLabel::setScale (float newScale)
{
    if (newScale == scale)
        return;
    scale = newScale;
    buildOutline();
    repaint();
}

void NoteLabel::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void NoteLabel::setPosition (int newString, int newFret, int newNote)
{
    if (newString < 0 || newFret < 0 || newNote < 0)
        return;
    // A repeat of the stored position returns before the text is cleared, so a text set in between
    // stays until a different position arrives.
    if (newString == string && newFret == fret && newNote == note)
        return;
    string = newString;
    fret = newFret;
    note = newNote;
    text.clear();
    repaint();
}

juce::String NoteLabel::getShownText() const
{
    if (text.isNotEmpty())
        return text;
    // Only strings 0 to 5 and notes 38 to 84 are named. Strings are shown counted from the other
    // side: string 1 at fret 3 reads "String 5, Fret 3".
    if (string < 0 || string > 5 || note < 38 || note > 84)
        return "--";
    if (LocalAppInfo::getUiLanguage() == 1)
        return juce::String (6 - string) + juce::String (juce::CharPointer_UTF8 ("\xe5\xbc\xa6, ")) + juce::String (fret)
               + juce::String (juce::CharPointer_UTF8 ("\xe5\x93\x81")) + ", " + midiNoteName (note);
    return "String " + juce::String (6 - string) + ", Fret " + juce::String (fret) + ", " + midiNoteName (note);
}

void NoteLabel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff5a5a5a));
    // The outline is already the stroked shape, so it is filled rather than stroked again.
    g.fillPath (outline);
    const auto shown = getShownText();
    g.setFont (fontForText (shown, getTextFont()));
    g.setColour (juce::Colour (0xffdcdcdc));
    g.drawText (shown, getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
InstrumentBody::InstrumentBody (VQGParameterList& list, VTPluginExtAPI* ext, VGLocalPluginController* pluginController,
                                bool editorOwned)
    : ownedByEditor (editorOwned), parameterList (&list), processor (ext), controller (pluginController)
{
    using namespace vgk::res;
    if (ownedByEditor)
    {
        const auto background = loadEmbeddedImage (GlobalBGVG01_png, GlobalBGVG01_pngSize);
        if (background.isValid())
            backgroundImage = background.getClippedImage ({ 0, 0, 2560, 1064 });
    }
    const auto body = loadEmbeddedImage (VGKBody01_png, VGKBody01_pngSize);
    // Clearing the lowest bit makes the width even (2001 becomes 2000), so half of it is a whole
    // number of pixels when setSize uses it below.
    if (body.isValid())
        bodyImage = body.getClippedImage ({ 0, 0, body.getWidth() & ~1, 1064 });
    headImage = loadEmbeddedImage (VGKHead_png, VGKHead_pngSize);

    capoFret = (int) list.getParameterValue (14);
    // Must come before setSize, which calls resized, where the label gets its place.
    addAndMakeVisible (noteLabel.emplace());

    // Only the editor's version paints a background; elsewhere, whatever lies behind must show
    // through around the body.
    setOpaque (ownedByEditor);
    setSize (ownedByEditor ? 1280 : bodyImage.getWidth() / 2, 532);
}

InstrumentBody::~InstrumentBody()
{
    noteLabel.reset();
}

void InstrumentBody::paint (juce::Graphics& g)
{
    if (ownedByEditor)
        drawImageAtHalfScale (g, 0, 0, backgroundImage);
    drawImageAtHalfScale (g, 0, 0, bodyImage);
    drawImageAtHalfScale (g, 52, 177, headImage);
}

void InstrumentBody::resized()
{
    // 565 centres the 150 wide label in the editor's 1280: (1280 - 150) / 2.
    if (auto* label = noteLabel.get())
        label->setBounds (565, 280, 150, 30);
}

void InstrumentBody::updateStringMarker() {}

void InstrumentBody::setStringActive (int string, bool on)
{
    // An index outside 0 to 5 is ignored. Storing the flag does not trigger a repaint.
    if (string >= 0 && string < 6)
        stringActive[string] = on;
}

void InstrumentBody::setFretboardCapo (int fret)
{
    capoFret = fret;
    repaintFretboard();
}

void InstrumentBody::repaintFretboard()
{
    // Limits the redraw to the strip from x 247 to 1219 and y 128 to 275 instead of the whole
    // picture.
    repaint (247, 128, 972, 147);
}

void InstrumentBody::setPickVisible (bool) {}

VTPick* InstrumentBody::getPick() const noexcept { return nullptr; }
