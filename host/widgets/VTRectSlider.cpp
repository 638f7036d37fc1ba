/*
 * Runs a numeric field that is dragged or typed into, with juce::Slider keeping the value and
 * range. A press records the starting value, and movement turns the gesture into a drag that
 * reports straight to the listener given at construction. A release without a drag opens the
 * label's editor over the field. Closing the editor calls editorHidden, and a changed, accepted
 * text also reaches labelTextChanged, which sets the value. The editing flag ties these together:
 * while it is set, paint leaves the number out and the mouse handlers do nothing.
 */
#include "host/widgets/VTRectSlider.h"

#include "host/widgets/HostFonts.h"
#include "host/widgets/HostTextEditors.h"

namespace tesselon
{

//==============================================================================
VLabel::VLabel (VTRectSlider& sliderOwner)
    : juce::Label ("vlabel"), owner (sliderOwner)
{
}

juce::TextEditor* VLabel::createEditorComponent()
{
    // The label takes ownership of the returned editor and deletes it when editing ends.
    auto* textEditor = new CenteredTextEditor (getName());
    textEditor->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*textEditor);
    // Must follow the colour copy, or an explicit text colour of the label would replace the
    // white.
    textEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    return textEditor;
}

void VLabel::editorShown (juce::TextEditor* textEditor)
{
    if (textEditor == nullptr)
        return;
    // Length 0 means no limit. The filter checks single characters, not whether they form a
    // number.
    textEditor->setInputRestrictions (0, "-0123456789.");
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setFont (owner.getValueFont());
    textEditor->applyFontToAllText (owner.getValueFont());
    textEditor->setIndents (0, 0);
    textEditor->setText (getText(), false);
    textEditor->selectAll();
    const auto fontHeight = owner.getValueFont().getHeight();
    textEditor->setTopLeftPosition ((int) (fontHeight / 2.0f), (int) (((float) textEditor->getHeight() - fontHeight) / 2.0f));
}

void VLabel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    setText ({}, juce::dontSendNotification);
    // Passing true discards the typed text, so labelTextChanged is not called and the slider keeps
    // its value. The owner's editorHidden still runs and ends the editing state.
    hideEditor (true);
}

//==============================================================================
int VTRectSlider::decimalsForInterval (double interval)
{
    // The shortest text that reads back as the interval (0.01, not 0.01000000000000000021).
    juce::String text;
    // Tries growing precision until the text reads back exactly: 0.25 fails with one digit and
    // passes with two, giving 2 places.
    for (int precision = 1; precision <= 17; ++precision)
    {
        text = juce::String::formatted ("%.*g", precision, interval);
        if (text.getDoubleValue() == interval)
            break;
    }
    // %g may choose an exponent, which hides the decimal places: 100 comes out as 1e+02. Rewritten
    // and trimmed it is "100.", which counts as 0 places; 1e-05 becomes 0.00001, which counts as
    // 5.
    if (text.containsAnyOf ("eE"))
        text = juce::String::formatted ("%.17f", interval).trimCharactersAtEnd ("0");
    const int point = text.indexOfChar ('.');
    return point < 0 ? 0 : text.length() - point - 1;
}

VTRectSlider::VTRectSlider (juce::Slider::Listener* listener, double minimum, double maximum, double interval,
                            const void* imageData, int imageSize)
    : juce::Slider (juce::String()), VTImageControl (imageData, imageSize),
      valueFont (getHostTypeface (0, 16.0f))
{
    setRange (minimum, maximum, interval);
    externalListener = listener;
    if (listener != nullptr)
        addListener (listener);
    // Zero is held to the range, so a field from 20 to 200 starts at 20. The listener is already
    // attached but is not told.
    setValue (0.0, juce::dontSendNotification);

    valueLabel = std::make_unique<VLabel> (*this);
    // One click edits, a double click has no role, and losing the focus discards the typed text.
    valueLabel->setEditable (true, false, true);
    valueLabel->setAlwaysOnTop (true);
    valueLabel->setBorderSize ({});
    valueLabel->setJustificationType (juce::Justification::centred);
    valueLabel->addListener (this);
    addChildComponent (*valueLabel);

    decimals = decimalsForInterval (interval);

    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::TextBoxBelow, true, 1, 1);
    // The framework's own text box stays (1 x 1 below the value) but paints nothing: the value
    // is drawn by paint() and edited in valueLabel.
    for (auto id : { juce::Slider::textBoxOutlineColourId, juce::Slider::textBoxBackgroundColourId, juce::Slider::textBoxTextColourId })
        setColour (id, juce::Colours::transparentBlack);
    // Kept apart from the drag itself: mouseDrag divides by its own 100, so changing this value
    // alone does not change the feel.
    setMouseDragSensitivity (100);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

VTRectSlider::~VTRectSlider()
{
    valueLabel->removeListener (this);
}

bool VTRectSlider::isDisabledHere() const
{
    return ! isEnabled();   // false when this component or any parent is disabled
}

juce::String VTRectSlider::getDisplayText() const
{
    if (isDisabledHere())
        return "--";
    const double value = getValue();
    // Whole-step values are cut toward zero. With 2 places and the suffix "ms", 0.5 reads "0.50
    // ms".
    auto text = decimals == 0 ? juce::String ((juce::int64) value)
                              : juce::String::formatted ("%." + juce::String (decimals) + "f", value);
    if (getTextValueSuffix().isNotEmpty())
        text << " " << getTextValueSuffix();
    return text;
}

void VTRectSlider::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
    if (editing)
        return;

    if (isDisabledHere())
    {
        g.setColour (juce::Colour (0x80ffffff));
        g.setFont (valueFont.withHeight (juce::jlimit (0.1f, 10000.0f, valueFontHeight)));
        g.drawText ("--", getLocalBounds(), juce::Justification::centred, true);
        return;
    }
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (valueFont.withHeight (juce::jlimit (0.1f, 10000.0f, valueFontHeight)));
    g.drawText (getDisplayText(), getLocalBounds(), juce::Justification::centred, true);
}

void VTRectSlider::resized()
{
    // The framework's own (1 x 1) text box keeps its place; the value label covers the field.
    juce::Slider::resized();
    valueLabel->setBounds (getLocalBounds());
}

void VTRectSlider::mouseDown (const juce::MouseEvent&)
{
    // The base class is not called, so its own drag handling does not start. This value stays the
    // fixed origin of the whole drag.
    dragStartValue = getValue();
}

void VTRectSlider::mouseDrag (const juce::MouseEvent& e)
{
    // JUCE ignores tiny movements here, so a slightly shaky click still counts as a click and
    // opens the editor on release.
    if (isDisabledHere() || editing || ! e.mouseWasDraggedSinceMouseDown())
        return;

    if (! dragging)
    {
        dragging = true;
        if (externalListener != nullptr)
            externalListener->sliderDragStarted (this);
    }

    const int dy = e.getPosition().y - e.getMouseDownPosition().y;
    if (dy == 0)
        return;

    // Up is negative y, hence the sign. In a linear range 0 to 200 starting at 50, 25 pixels up
    // adds 0.25 to the proportion 0.25 and gives 100. Working from the start value keeps snapping
    // errors from adding up.
    const double delta = -(double) dy / 100.0;
    const double proportion = juce::jlimit (0.0, 1.0, valueToProportionOfLength (dragStartValue) + delta);
    // Silent because the listener is called directly below; it is also registered with the slider,
    // so a notification would reach it twice.
    setValue (proportionOfLengthToValue (proportion), juce::dontSendNotification);
    textEdited = false;
    if (externalListener != nullptr)
        externalListener->sliderValueChanged (this);
    repaint();
}

void VTRectSlider::mouseUp (const juce::MouseEvent&)
{
    if (editing || isDisabledHere())
        return;

    if (dragging)
    {
        if (externalListener != nullptr)
            externalListener->sliderDragEnded (this);
        dragging = false;
        return;
    }

    editing = true;
    repaint();
    const double value = getValue();
    // The suffix is left out, since the text must be a plain number to edit. The silent set keeps
    // labelTextChanged from running now.
    valueLabel->setText (decimals == 0 ? juce::String ((juce::int64) value) : juce::String (value, decimals),
                         juce::dontSendNotification);
    // The label must be visible before it can take the focus and show its editor.
    valueLabel->setVisible (true);
    valueLabel->grabKeyboardFocus();
    valueLabel->showEditor();
}

void VTRectSlider::labelTextChanged (juce::Label* label)
{
    if (label != valueLabel.get())
        return;
    textEdited = true;
    if (externalListener != nullptr)
        externalListener->sliderDragStarted (this);
    // A typed value is reported like a complete drag, between a start and an end. Unlike a drag it
    // goes through the slider's notification, so listeners added later hear it too.
    setValue (valueLabel->getText().getDoubleValue(), juce::sendNotificationSync);
    if (externalListener != nullptr)
        externalListener->sliderDragEnded (this);
    valueLabel->setVisible (false);
    dragging = false;
    repaint();
}

void VTRectSlider::editorHidden (juce::Label*, juce::TextEditor&)
{
    // Runs however the editor closes, accepted or discarded, so the field returns to painting its
    // value and taking the mouse.
    editing = false;
    valueLabel->setVisible (false);
    repaint();
}

} // namespace tesselon
