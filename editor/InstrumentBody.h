#pragma once

#include "widgets/ComponentSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VQGParameterList;
class VTPluginExtAPI;
class VGLocalPluginController;
class VTPick;

/** The label under the fretboard that names the last played position ("String 5, Fret 3,
    C3") or a tuner's new tuning. 150 x 30, a stroked rounded outline at the editor's scale.
    Message thread. */
class NoteLabel : public juce::Component
{
public:
    NoteLabel();

    void paint (juce::Graphics&) override;

    /** Shows `text` instead of the position until the next position arrives. */
    void setText (const juce::String& text);
    /** The last played position; ignored when any value is negative or nothing changed. */
    void setPosition (int string, int fret, int note);
    /** Rebuilds the outline when the scale changes. */
    void setScale (float newScale);

    const juce::String& getText() const noexcept { return text; }
    float getScale() const noexcept { return scale; }
    /** What paint draws: the text, the position, or "--". */
    juce::String getShownText() const;

private:
    void buildOutline();

    juce::Path outline;
    float scale = 1.0f;
    juce::String text;
    int string = -1, fret = -1, note = -1;
};

/** The picture of the guitar in the upper part of the editor (and, without the background,
    in the Riffer page): body and headstock, the fretboard, six tuning pegs, the pick, the
    string marker and the note label.

    Message thread only. It reads the audio side (sounding cells, hand position, articulation)
    only when the editor's update flags ask it to repaint.
*/
class InstrumentBody : public juce::Component
{
public:
    InstrumentBody (VQGParameterList& parameterList, VTPluginExtAPI* processor, VGLocalPluginController* controller,
                    bool ownedByEditor);
    ~InstrumentBody() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void updateStringMarker();
    void setStringActive (int string, bool on);
    void setFretboardCapo (int fret);
    void repaintFretboard();
    void setPickVisible (bool visible);
    VTPick* getPick() const noexcept;
    NoteLabel* getNoteLabel() const noexcept { return noteLabel.get(); }

    bool isOwnedByEditor() const noexcept { return ownedByEditor; }
    bool isStringActive (int string) const noexcept { return string >= 0 && string < 6 && stringActive[string]; }
    int getCapoFret() const noexcept { return capoFret; }

private:
    bool ownedByEditor;
    juce::Image backgroundImage, bodyImage, headImage;
    VQGParameterList* parameterList;
    VTPluginExtAPI* processor;
    VGLocalPluginController* controller;
    ComponentSlot<NoteLabel> noteLabel;
    bool stringActive[6] {};
    int capoFret = 0;
};
