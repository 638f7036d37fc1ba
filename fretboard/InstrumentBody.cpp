/*
 * Draws the guitar and turns tuner movements into parameter changes. The constructor cuts the
 * artwork and creates the child components, and resized() puts them at fixed coordinates. A moved
 * tuner goes from sliderValueChanged() to tunerChanged(), which writes the value directly or
 * through a handler shared by all bodies, then refreshes the note label from the parameter. The
 * label shows such text until a different valid position arrives. String marker and pick
 * visibility come from parameters and the control module when the body is built, and later through
 * separate update calls.
 */
#include "fretboard/InstrumentBody.h"

#include "control/VQGLocalCtrlModule.h"
#include "engine/VGLocalPluginController.h"
#include "instrument/VQGParameterList.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/FontChoice.h"
#include "widgets/ImageLoading.h"
#include "widgets/TranslatedTexts.h"
#include "widgets/UiFonts.h"

NoteLabel::NoteLabel()
{
    // Clicks pass through the label to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
    setSize (150, 30);
    buildOutline();
}

void NoteLabel::buildOutline()
{
    juce::Path box;
    box.addRoundedRectangle (0.0f, 0.0f, 150.0f, 30.0f, 9.0f);
    outline.clear();
    // The scale goes in as extra accuracy, so curves get finer on a larger display while the path
    // stays 150 x 30. The stroke is stored as a fillable shape, which paint() just fills.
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
    // A repeated position returns before the text is cleared, so a tuner message stays visible
    // when the same note is reported again.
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
    // Strings 0..5 and notes 38..84 are accepted, so note 37 shows dashes, as does the initial -1
    // state.
    if (string < 0 || string > 5 || note < 38 || note > 84)
        return "--";
    return vgk::uitext::notePosition (note, string, fret);
}

void NoteLabel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff5a5a5a));
    g.fillPath (outline);
    const auto shown = getShownText();
    g.setFont (fontForText (shown, getTextFont()));
    g.setColour (juce::Colour (0xffdcdcdc));
    g.drawText (shown, getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
namespace
{
struct TunerPlace
{
    const char* image;
    int x, y;
};

// k = 0 the lowest string (string 6) .. 5 the highest (string 1).
const TunerPlace tunerPlaces[6] = { { "VGKTuner2_png", 205, 263 }, { "VGKTuner1_png", 149, 269 }, { "VGKTuner2_png", 93, 275 },
                                  { "VGKTuner3_png", 94, 150 },  { "VGKTuner4_png", 151, 152 }, { "VGKTuner3_png", 206, 153 } };
const int markerYs[6] = { 250, 235, 220, 205, 191, 175 };
// Rows follow k and columns the negated tuning value: k = 0 at -1 reads column 1, "D#1".
const char* const tunedNames[6][3] = { { "E1", "D#1", "D1" }, { "A1", "G#1", "G1" }, { "D2", "C#2", "C2" },
                                       { "G2", "F#2", "F2" }, { "B2", "A#2", "A2" }, { "E3", "D#3", "D3" } };

InstrumentBody::TunerChange& tunerChangeHandler()
{
    // One handler serves all InstrumentBody objects. Being local to the function, it is
    // constructed on first use, whatever the static initialisation order.
    static InstrumentBody::TunerChange handler;
    return handler;
}

juce::Image named (const char* name)
{
    int size = 0;
    const char* data = vgk::res::getNamedResource (name, size);
    return data != nullptr ? loadEmbeddedImage (data, size) : juce::Image();
}
} // namespace

void InstrumentBody::setTunerChange (TunerChange change)
{
    tunerChangeHandler() = std::move (change);
}

juce::String InstrumentBody::tunerText (int k, int value)
{
    if (k < 0 || k > 5)
        return {};
    // The clamp must precede the table lookup, because the negated value is the column: -5 becomes
    // -2 and reads column 2.
    value = juce::jlimit (-2, 0, value);
    // "%1" the string number, "%2" the tuning step, "%3" the note the string now sounds.
    return vgk::uitext::translatedOr ("__tunerPosition", "String %1, Tune %2, %3")
        .replace ("%1", juce::String (6 - k))
        .replace ("%2", juce::String (value))
        .replace ("%3", tunedNames[k][-value]);
}

InstrumentBody::InstrumentBody (VQGParameterList& list, VTPluginExtAPI* ext, VGLocalPluginController* pluginController,
                                bool editorOwned)
    : ownedByEditor (editorOwned), parameterList (&list), processor (ext), controller (pluginController)
{
    using namespace vgk::res;
    if (ownedByEditor)
    {
        const auto background = loadEmbeddedImage (GlobalBGVG01_png, GlobalBGVG01_pngSize);
        // An image smaller than the crop leaves backgroundImage null, and the board then gets no
        // ground image either.
        if (background.getWidth() >= 2560 && background.getHeight() >= 1064)
            backgroundImage = background.getClippedImage ({ 0, 0, 2560, 1064 });
    }
    const auto body = loadEmbeddedImage (VGKBody01_png, VGKBody01_pngSize);
    // Clearing the lowest bit makes the width even, so half scale gives whole pixels: 2561 becomes
    // 2560, drawn 1280 wide.
    if (body.getHeight() >= 1064)
        bodyImage = body.getClippedImage ({ 0, 0, body.getWidth() & ~1, 1064 });

    // The label has to exist before the fretboard, which receives its pointer below.
    addAndMakeVisible (noteLabel.emplace());
    buildTunersAndImages();

    // The editor's board paints opaquely over its own copy of the background and body.
    juce::Image boardGround;
    if (ownedByEditor && backgroundImage.isValid())
    {
        // The area is in artwork pixels, twice the on-screen size: 1944 x 294 matches the 972 x
        // 147 board set in resized().
        const juce::Rectangle<int> area (494, 256, 1944, 294);
        // A clipped image shares pixels with its source, so without the copy the body would be
        // painted into backgroundImage too.
        boardGround = backgroundImage.getClippedImage (area).createCopy();
        if (bodyImage.getBounds().contains (area))
        {
            juce::Graphics g (boardGround);
            g.drawImageAt (bodyImage.getClippedImage (area), 0, 0);
        }
    }
    auto* module = list.controlModule;
    // The capo is passed as a value, but the capo logic is read anew at each call of the lambda.
    // It holds a reference to the list, which must outlive the fretboard.
    addAndMakeVisible (fretboard.emplace (boardGround, controller, module, (int) list.getParameterValue (params::capo),
                                          [&list] { return (int) list.getParameterValue (params::capoLogic); }, noteLabel.get()));
    addChildComponent (pick.emplace());
    pick->setVisible (list.getParameterValue (params::strumToggle) > 0.5f);
    // The fretboard and pick were added after the label and would cover it; false leaves keyboard
    // focus alone.
    noteLabel->toFront (false);

    setOpaque (ownedByEditor);
    // The body's art runs on past 1280 (its lower bout); a wider pane shows that part itself.
    setSize (1280, 532);
}

void InstrumentBody::buildTunersAndImages()
{
    for (int k = 0; k < 6; ++k)
    {
        int size = 0;
        const char* data = vgk::res::getNamedResource (tunerPlaces[k].image, size);
        // Adding k to the first id requires the six tuner parameters to be consecutive, from
        // string 6 to string 1.
        auto* tuner = tuners.emplaceBack (this, 1.0, data, size, parameterList, params::stringTuner6 + k);
        tuner->setTooltip (juce::translate ("tuner") + juce::String (6 - k));
        tuner->addChangeListener (this);
        addAndMakeVisible (tuner);
    }
    // Added without being shown; updateStringMarker() below decides its visibility.
    addChildComponent (stringMarker.emplace (named ("StringAssignment_png")));
    addAndMakeVisible (headImage.emplace (named ("VGKHead_png")));
    updateStringMarker();
}

InstrumentBody::~InstrumentBody()
{
    // Unsubscribing needs living tuners, so it comes before destroyAll().
    for (int k = 0; k < 6; ++k)
        if (auto* tuner = tuners.element (k))
            tuner->removeChangeListener (this);
    pick.reset();
    headImage.reset();
    stringMarker.reset();
    noteLabel.reset();
    tuners.destroyAll();
    fretboard.reset();
}

void InstrumentBody::paint (juce::Graphics& g)
{
    if (ownedByEditor)
        drawImageAtHalfScale (g, 0, 0, backgroundImage);
    drawImageAtHalfScale (g, 0, 0, bodyImage);
}

void InstrumentBody::resized()
{
    if (auto* board = fretboard.get())
        board->setBounds (VTFretBoardV4::boardX, VTFretBoardV4::boardY, 972, 147);
    for (int k = 0; k < 6; ++k)
        if (auto* tuner = tuners.element (k))
            tuner->setBounds (tunerPlaces[k].x, tunerPlaces[k].y, 36, 33);
    if (auto* head = headImage.get())
        head->setTopLeftPosition (52, 177);
    if (auto* p = pick.get())
        p->setTopLeftPosition (985, 142);
    // The x position centres the label in the 1280 wide body: (1280 - 150) / 2 = 565.
    if (auto* label = noteLabel.get())
        label->setBounds (565, 280, 150, 30);
    updateStringMarker();
}

void InstrumentBody::updateStringMarker()
{
    auto* marker = stringMarker.get();
    if (marker == nullptr)
        return;
    // A missing control module counts as no forced string, and -1 then hides the marker.
    const int s = parameterList->controlModule != nullptr ? (int) parameterList->controlModule->getForcedString() : -1;
    const bool rifferPlays = parameterList->getParameterValue (params::riffPlay) > 0.5f;
    if (rifferPlays || s < 0 || s > 5)
    {
        marker->setVisible (false);
        return;
    }
    marker->setTopLeftPosition (1229, markerYs[s]);
    marker->setVisible (true);
}

bool InstrumentBody::isStringActive (int string) const noexcept
{
    auto* board = fretboard.get();
    auto* s = board != nullptr ? board->getString (string) : nullptr;
    return s != nullptr && s->isVibrating();
}

int InstrumentBody::getCapoFret() const noexcept
{
    return fretboard.get() != nullptr ? fretboard->getCapo() : 0;
}

void InstrumentBody::setStringActive (int string, bool on)
{
    if (string >= 0 && string < 6 && fretboard.get() != nullptr)
        fretboard->setStringActive (string, on);
}

void InstrumentBody::setFretboardCapo (int fret)
{
    if (auto* board = fretboard.get())
        board->setCapo (fret);
}

void InstrumentBody::repaintFretboard()
{
    if (auto* board = fretboard.get())
        board->repaint();
}

void InstrumentBody::setPickVisible (bool visible)
{
    if (auto* p = pick.get())
        p->setVisible (visible);
}

void InstrumentBody::addFretboardActionListener (juce::ActionListener* listener)
{
    if (auto* board = fretboard.get())
        board->addActionListener (listener);
}

//==============================================================================
int InstrumentBody::tunerIndexOf (const void* control) const noexcept
{
    // A tuner's Slider and ChangeBroadcaster bases can sit at different addresses. The callers'
    // pointers lose their type as void*, so both base addresses are compared.
    for (int k = 0; k < 6; ++k)
    {
        auto* tuner = tuners.element (k);
        if (tuner != nullptr && (control == static_cast<const void*> (static_cast<juce::Slider*> (tuner))
                                 || control == static_cast<const void*> (static_cast<juce::ChangeBroadcaster*> (tuner))))
            return k;
    }
    return -1;
}

void InstrumentBody::sliderValueChanged (juce::Slider* slider)
{
    // Tuners are sorted out first because their changes may need the shared handler; other
    // automation controls write straight to the processor.
    const int k = tunerIndexOf (slider);
    if (k >= 0)
    {
        tunerChanged (k);
        return;
    }
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider); control != nullptr && processor != nullptr)
        processor->setParameterFromSource (control->getParameterIndex(), (float) slider->getValue(), control);
}

void InstrumentBody::sliderDragStarted (juce::Slider* slider)
{
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        parameterList->beginGesture (control->getParameterIndex());
}

void InstrumentBody::sliderDragEnded (juce::Slider* slider)
{
    if (auto* control = dynamic_cast<VTAutomationControl*> (slider))
        parameterList->endGesture (control->getParameterIndex());
}

void InstrumentBody::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const int k = tunerIndexOf (source);
    if (k >= 0)
        refreshTuner (k);
}

void InstrumentBody::tunerChanged (int k)
{
    const int index = params::stringTuner6 + k;
    const int oldValue = (int) parameterList->getParameterValue (index);
    const int newValue = (int) tuners.element (k)->getValue();
    // Values are compared as whole steps, so a slider that merely catches up with its parameter
    // causes no second write.
    if (oldValue == newValue)
        return;

    auto* ext = processor;
    auto* pluginController = controller;
    // The setter captures pointers and the index by value, not this, so a handler may keep it
    // after the body is gone. The processor and controller must still exist when it runs.
    const std::function<void (int)> setter = [ext, pluginController, index] (int value)
    {
        if (ext != nullptr)
            ext->setParameterFromSource (index, (float) value, nullptr);
        if (pluginController != nullptr)
            pluginController->requestUpdate (updates::riffChanged);
    };
    if (const auto& change = tunerChangeHandler())
        change (k, oldValue, newValue, setter);
    else
        setter (newValue);
    refreshTuner (k);
}

void InstrumentBody::refreshTuner (int k)
{
    // The text comes from the stored parameter, not the slider, so it shows the value actually in
    // force. With the default wording, k = 1 at -1 reads "String 5, Tune -1, G#1".
    if (k >= 0 && k < 6)
        noteLabel->setText (tunerText (k, (int) parameterList->getParameterValue (params::stringTuner6 + k)));
}
