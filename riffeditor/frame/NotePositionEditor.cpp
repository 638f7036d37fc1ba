/*
 * Shows a riff tick as four numbers and turns edits of them back into a tick. The stored fields
 * hold the last applied position, counted from 0, while the field components hold the displayed
 * numbers, which may be digits still being typed. An edit of a field changes a copy of the stored
 * fields, composes it to a tick and asks the owner's callback; the tick it returns is split again
 * for display. Typed digits stay out of the stored fields until then, so showing those fields
 * again drops them.
 */
#include "riffeditor/frame/NotePositionEditor.h"

#include "riff/VTRiffer.h"
#include "widgets/UiFonts.h"

namespace
{
constexpr int ticksPerSixteenth = 120;
constexpr int fieldHeight = 26;
/** Digits a typed field holds: measure and tick three, beat and sixteenth two. */
constexpr std::array<int, 4> maximumDigits { 3, 2, 2, 3 };

const char* accessibilityKey (int kind, int index)
{
    static const char* keys[3][4] = {
        { "NoteOnDetailMeasure", "NoteOnDetailBeat", "NoteOnDetail16thNote", "NoteOnDetailTick" },
        { "NoteOffDetailMeasure", "NoteOffDetailBeat", "NoteOffDetail16thNote", "NoteOffDetailTick" },
        { "CCPosDetailMeasure", "CCPosDetailBeat", "CCPosDetail16thNote", "CCPosDetailTick" }
    };
    return keys[juce::jlimit (0, 2, kind)][juce::jlimit (0, 3, index)];
}

juce::Font positionFont()
{
    return SharedFonts::dinRegular16().createFont();
}
} // namespace

//==============================================================================
NotePositionDetailEditor::NotePositionDetailEditor() : juce::TextEditor (juce::String())
{
    setMultiLine (false);
    setReadOnly (false);
    setJustification (juce::Justification::centred);
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setIndents (0, 0);
    setBorder ({});
}

void NotePositionDetailEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    if (onFocusLoss)
        onFocusLoss();
}

//==============================================================================
NotePositionEditor::NoteDetailComponent::NoteDetailComponent (int kind, int fieldIndex, std::function<void (int, int)> step)
    : index (fieldIndex), stepCallback (std::move (step)), font (positionFont())
{
    setTitle (juce::translate (accessibilityKey (kind, fieldIndex)));
    setHelpText (juce::translate ("__riffNotePosDetailOp"));
    rebuildText();
}

void NotePositionEditor::NoteDetailComponent::rebuildText()
{
    text = (index == 0 ? " " : ". ") + juce::String (value);
    const int width = juce::jmax (20, (int) std::ceil (font.getStringWidthFloat (text)));
    // Only this field's own width changes here. Its neighbours move when the editor's resized()
    // runs, so code that changes a displayed value calls that afterwards.
    setSize (width, fieldHeight);
}

void NotePositionEditor::NoteDetailComponent::setValue (int newValue, bool fromAccessibility)
{
    if (newValue == value)
        return;
    value = newValue;
    rebuildText();
    repaint();
    if (! fromAccessibility)
        invalidateAccessibilityHandler();
}

void NotePositionEditor::NoteDetailComponent::setHighlighted (bool on)
{
    if (highlighted != on)
    {
        highlighted = on;
        repaint();
    }
}

void NotePositionEditor::NoteDetailComponent::paint (juce::Graphics& g)
{
    g.setFont (font);
    if (highlighted)
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
    }
    else
        g.setColour (juce::Colours::white);
    g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, true);
}

std::unique_ptr<juce::AccessibilityHandler> NotePositionEditor::NoteDetailComponent::createAccessibilityHandler()
{
    struct FieldValue : juce::AccessibilityNumericValueInterface
    {
        explicit FieldValue (NoteDetailComponent& f) : field (f) {}
        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return field.value; }
        void setValue (double newValue) override
        {
            // The accessible value is the displayed number, but only the difference is passed on,
            // so the offset of 1 cancels out: a beat shown as 2 and set to 4 gives +2, and the
            // stored 1 becomes 3.
            const int delta = juce::roundToInt (newValue) - field.value;
            if (delta != 0 && field.stepCallback)
                field.stepCallback (field.index, delta);
        }
        NoteDetailComponent& field;
    };

    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider,
                                                         juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<FieldValue> (*this) });
}

//==============================================================================
NotePositionEditor::NotePositionEditor (VTRiffer& r, std::function<int (int)> callback, int kind)
    : riffer (r), valueCallback (std::move (callback)), font (positionFont())
{
    setWantsKeyboardFocus (true);

    detailEditor.onReturnKey = [this] { commitDetailText(); };
    detailEditor.onEscapeKey = [this] { closeDetailEditor(); };
    detailEditor.onFocusLoss = [this]
    {
        // Hiding the editor while it has the focus makes it lose the focus too; the check keeps
        // that from closing it a second time.
        if (detailEditor.isVisible())
            closeDetailEditor();
    };
    addChildComponent (detailEditor);

    for (int i = 0; i < 4; ++i)
    {
        fieldComponents[(size_t) i] = std::make_unique<NoteDetailComponent> (kind, i, [this] (int f, int d) { stepField (f, d); });
        // Clicks and drags on a field reach this editor only through this listener, with
        // coordinates relative to the field.
        fieldComponents[(size_t) i]->addMouseListener (this, false);
        addAndMakeVisible (*fieldComponents[(size_t) i]);
    }
    setSize (120, fieldHeight);
}

NotePositionEditor::~NotePositionEditor()
{
    for (auto& f : fieldComponents)
        f->removeMouseListener (this);
}

std::array<int, 4> NotePositionEditor::split (int t) const noexcept
{
    const auto p = riffer.tickToPosition (t);
    return { p.measure, p.beat, p.sixteenth, p.tick };
}

int NotePositionEditor::compose (const std::array<int, 4>& f) const noexcept
{
    return riffer.positionToTick (RiffPosition (f[0], f[1], f[2], f[3]));
}

void NotePositionEditor::showFieldValues()
{
    // Stored 1, 0, 2, 10 is displayed as 2, 1, 3, 10: the tick field alone counts from 0.
    for (int i = 0; i < 4; ++i)
        fieldComponents[(size_t) i]->setValue (fields[(size_t) i] + (i < 3 ? 1 : 0));
    resized();
}

void NotePositionEditor::setPosition (int newTick)
{
    // When the callback answers with the tick already held, nothing is redrawn and typed digits
    // would stay on display. Code that applies typed digits therefore calls showFieldValues()
    // itself afterwards.
    if (newTick == tick)
        return;
    tick = newTick;
    updateFields();
}

void NotePositionEditor::updateFields()
{
    fields = split (tick);
    showFieldValues();
    if (detailEditor.isVisible())
        detailEditor.setText (RiffPosition (fields[0], fields[1], fields[2], fields[3]).toText(), false);
    repaint();
}

void NotePositionEditor::applyTick (int wanted)
{
    setPosition (valueCallback ? valueCallback (wanted) : wanted);
}

void NotePositionEditor::stepField (int field, int delta)
{
    auto copy = fields;
    // With no valid field (-1) the copy stays unchanged, yet it is still composed and sent to the
    // callback. The sum is not limited here: a first beat stepped down goes to the riffer as -1.
    if (juce::isPositiveAndBelow (field, 4))
        copy[(size_t) field] += delta;
    applyTick (compose (copy));
    repaint();
}

int NotePositionEditor::fieldAt (juce::Point<int> point) const
{
    // Only x counts, since the test below uses each field's own y. With four 20 px fields centred
    // in 120 px, the first starts at 20: x = 10 gives field 0, x = 45 gives field 1 and x = 100
    // gives field 3.
    if (point.x < fieldComponents.front()->getX())
        return 0;
    if (point.x >= fieldComponents.back()->getRight())
        return 3;
    for (int i = 0; i < 4; ++i)
        if (fieldComponents[(size_t) i]->getBounds().contains (point.x, fieldComponents[(size_t) i]->getY()))
            return i;
    return -1;
}

void NotePositionEditor::setFieldsVisible (bool visible)
{
    for (auto& f : fieldComponents)
    {
        f->setVisible (visible);
        // Highlights go out but selectedField keeps its value. A caller that ends a selection must
        // set it to -1 as well, or selectField() would take a new click on the same field as no
        // change and leave it unlit.
        f->setHighlighted (false);
    }
}

void NotePositionEditor::selectField (int field)
{
    if (field == selectedField)
        return;
    selectedField = field;
    for (int i = 0; i < 4; ++i)
        fieldComponents[(size_t) i]->setHighlighted (i == field);
}

void NotePositionEditor::closeDetailEditor()
{
    detailEditor.setVisible (false);
    setFieldsVisible (true);
    selectedField = -1;
    repaint();
}

void NotePositionEditor::commitDetailText()
{
    setFieldsVisible (true);
    // parsePosition works in 64 bits and wants exactly four parts inside 256 measures.
    const int value = riffer.parsePosition (detailEditor.getText().trim());
    // Hidden before the tick is applied, so that updateFields() does not rewrite its text and the
    // focus loss caused by hiding finds it already invisible.
    detailEditor.setVisible (false);
    selectedField = -1;
    repaint();
    if (value >= 0)
        applyTick (value);
}

//==============================================================================
void NotePositionEditor::resized()
{
    detailEditor.setBounds (getLocalBounds());
    int total = 0;
    for (auto& f : fieldComponents)
        total += f->getWidth();
    // Fields wider in total than the editor give a negative start and overhang equally on both
    // sides: 140 px in 120 px starts at -10.
    int x = (getWidth() - total) / 2;
    for (auto& f : fieldComponents)
    {
        f->setTopLeftPosition (x, 0);
        x += f->getWidth();
    }
}

void NotePositionEditor::paint (juce::Graphics& g)
{
    if (hovered)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    }
}

void NotePositionEditor::mouseDown (const juce::MouseEvent& event)
{
    // The event may come from a field, so its position is converted before it is compared with the
    // fields' bounds.
    const auto e = event.getEventRelativeTo (this);
    if (e.getNumberOfClicks() >= 2)
    {
        detailEditor.setText (RiffPosition (fields[0], fields[1], fields[2], fields[3]).toText(), false);
        // Must come before the focus grab, because a component that is not showing cannot take the
        // keyboard focus.
        detailEditor.setVisible (true);
        detailEditor.grabKeyboardFocus();
        detailEditor.selectAll();
        setFieldsVisible (false);
    }

    dragStartY = juce::roundToInt (e.position.y);
    if (! detailEditor.isVisible())
        selectField (fieldAt (e.getPosition()));
}

void NotePositionEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (selectedField < 0 || detailEditor.isVisible())
        return;
    const int y = juce::roundToInt (event.getEventRelativeTo (this).position.y);
    const int diff = y - dragStartY;
    if (std::abs (diff) <= dragStep)
        return;
    const int steps = std::abs (diff) / dragStep;
    // The start moves by whole steps only, so the remainder counts towards the next one. A drag 25
    // px up (diff -25) makes 2 steps, moves the start by -20 and leaves 5 px over; the field rises
    // by 2. Exactly 10 px does nothing yet.
    dragStartY += (diff > 0 ? 1 : -1) * steps * dragStep;
    stepField (selectedField, diff < 0 ? steps : -steps);
}

void NotePositionEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Heard twice from a field: as its mouse listener and when the field passes it up. Only
    // the second, addressed to this editor, acts.
    if (e.eventComponent != this || wheel.deltaY == 0.0f)
        return;
    // The field under the pointer is stepped, selected or not, by one per wheel event however
    // large deltaY is.
    stepField (fieldAt (e.getPosition()), wheel.deltaY > 0.0f ? 1 : -1);
}

void NotePositionEditor::updateHover()
{
    // Children count as part of the editor, so moving from the background onto a field does not
    // switch the hover off.
    const bool over = isMouseOver (true);
    if (over != hovered)
    {
        hovered = over;
        repaint();
    }
}

void NotePositionEditor::mouseEnter (const juce::MouseEvent&) { updateHover(); }
void NotePositionEditor::mouseExit (const juce::MouseEvent&) { updateHover(); }

void NotePositionEditor::enablementChanged()
{
    repaint();
}

void NotePositionEditor::focusLost (FocusChangeType)
{
    if (hasKeyboardFocus (true))
        return;   // the detail editor took it
    selectedField = -1;
    editing = false;
    typedText.clear();
    // Puts the applied numbers back over any digits typed but not confirmed.
    showFieldValues();
    setFieldsVisible (! detailEditor.isVisible());
    repaint();
}

void NotePositionEditor::returnToIdle (bool applyTypedText)
{
    if (applyTypedText && editing && juce::isPositiveAndBelow (selectedField, 4))
    {
        auto copy = fields;
        const int typed = typedText.getIntValue();
        // Typed numbers are in displayed form: 3 typed into the measure field is stored as 2,
        // while 3 typed into the tick field stays 3.
        copy[(size_t) selectedField] = selectedField < 3 ? typed - 1 : typed;
        applyTick (compose (copy));
    }
    showFieldValues();
    editing = false;
    selectField (-1);
    typedText.clear();
    // Triggers focusLost(), which drops typed digits, so they have to be applied before this
    // point.
    giveAwayKeyboardFocus();
    if (auto* parent = getParentComponent())
        parent->grabKeyboardFocus();
    repaint();
}

void NotePositionEditor::typeDigit (int digit)
{
    if (! juce::isPositiveAndBelow (selectedField, 4))
        return;
    // The first digit replaces the displayed number instead of extending it.
    if (! editing)
        typedText.clear();

    if (typedText.length() >= maximumDigits[(size_t) selectedField])
    {
        // The field is full: its typed value is applied and the next field is picked with
        // nothing typed yet (the extra digit is dropped; the tick field stays selected).
        if (selectedField < 3)
        {
            auto copy = fields;
            // With 128 in the measure field, a fourth digit stores measure 127 and moves on to the
            // beat. Only the first three fields get here, hence the fixed offset of 1.
            copy[(size_t) selectedField] = typedText.getIntValue() - 1;
            editing = false;
            typedText.clear();
            applyTick (compose (copy));
            showFieldValues();
            selectField (selectedField + 1);
        }
        repaint();
        return;
    }

    // A lone zero is replaced, so it uses up none of the field's digits: 0 then 7 gives 7, not 07.
    if (typedText == "0")
        typedText = juce::String (digit);
    else
        typedText << digit;
    editing = true;
    fieldComponents[(size_t) selectedField]->setValue (typedText.getIntValue());
    resized();
    repaint();
}

bool NotePositionEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false passes the key on to the parent. Without a selected field that includes
    // Return, Escape and the digits.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || selectedField < 0)
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        // Deleting starts from the displayed number: 12 becomes 1, and typing 5 next makes 15.
        // Once the text is empty the field shows 0.
        if (! editing)
            typedText = juce::String (fieldComponents[(size_t) selectedField]->getValue());
        if (typedText.isNotEmpty())
            typedText = typedText.dropLastCharacters (1);
        editing = true;
        fieldComponents[(size_t) selectedField]->setValue (typedText.getIntValue());
        resized();
        repaint();
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        returnToIdle (true);
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        returnToIdle (false);
        return true;
    }
    if (code >= '0' && code <= '9')
    {
        typeDigit (code - '0');
        return true;
    }
    if (code >= juce::KeyPress::numberPad0 && code <= juce::KeyPress::numberPad9)
    {
        typeDigit (code - juce::KeyPress::numberPad0);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Moving to another field discards unconfirmed digits, unlike overflowing a full field,
        // which applies them.
        if (editing)
            showFieldValues();
        editing = false;
        selectField (code == juce::KeyPress::leftKey ? juce::jmax (selectedField - 1, 0) : juce::jmin (selectedField + 1, 3));
        typedText.clear();
        repaint();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        stepField (selectedField, code == juce::KeyPress::upKey ? 1 : -1);
        return true;
    }
    return false;
}
