#pragma once

#include "fretboard/VQGFretBoard.h"
#include "fretboard/VTPick.h"
#include "widgets/ComponentSlot.h"
#include "widgets/VTSliderAndKnob.h"
#include "widgets/VTViewport.h"

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class VQGParameterList;
class VTPluginExtAPI;
class VGLocalPluginController;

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

    Message thread only. It reads the audio side (sounding cells, hand position, play-mode
    code, current string) only when the editor's update flags ask it to repaint.
*/
class InstrumentBody : public juce::Component,
                       public juce::Slider::Listener,
                       public juce::ChangeListener
{
public:
    /** How a tuner change is applied: string index k (0 the lowest string), the old and the
        new value, and the setter that writes a value. By default the setter runs at once;
        the riff editor installs an undoable "Change Tuner" step in its place. */
    using TunerChange = std::function<void (int k, int oldValue, int newValue, const std::function<void (int)>& setter)>;

    InstrumentBody (VQGParameterList& parameterList, VTPluginExtAPI* processor, VGLocalPluginController* controller,
                    bool ownedByEditor);
    ~InstrumentBody() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void updateStringMarker();
    void setStringActive (int string, bool on);
    void setFretboardCapo (int fret);
    void repaintFretboard();
    void setPickVisible (bool visible);
    VTPick* getPick() const noexcept { return pick.get(); }
    NoteLabel* getNoteLabel() const noexcept { return noteLabel.get(); }
    VQGFretBoard* getFretboard() const noexcept { return fretboard.get(); }
    VTTuner* getTuner (int k) const noexcept { return tuners.element (k); }
    juce::Component* getStringMarker() const noexcept { return stringMarker.get(); }
    void addFretboardActionListener (juce::ActionListener* listener);

    static void setTunerChange (TunerChange change);

    /** The label text for tuner k at value v (-2..0): "String 6, Tune -1, D#1". */
    static juce::String tunerText (int k, int value);

    bool isOwnedByEditor() const noexcept { return ownedByEditor; }

    /** The body's art at twice its on-screen size; it runs on to the right of the 1280 px
        the component covers (the rest of the lower bout), for wider panes to draw. */
    const juce::Image& getBodyImage() const noexcept { return bodyImage; }
    bool isStringActive (int string) const noexcept;
    int getCapoFret() const noexcept;

private:
    void buildTunersAndImages();
    void tunerChanged (int k);
    void refreshTuner (int k);
    int tunerIndexOf (const void* control) const noexcept;

    bool ownedByEditor;
    juce::Image backgroundImage, bodyImage;
    VQGParameterList* parameterList;
    VTPluginExtAPI* processor;
    VGLocalPluginController* controller;
    ComponentSlot<VQGFretBoard> fretboard;
    ComponentSlotArray<VTTuner, 6> tuners;
    ComponentSlot<NoteLabel> noteLabel;
    ComponentSlot<VTSimpleImageComponent> stringMarker;
    ComponentSlot<VTSimpleImageComponent> headImage;
    ComponentSlot<VTPick> pick;
};
