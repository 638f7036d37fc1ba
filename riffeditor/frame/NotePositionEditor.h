#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class VTRiffer;

/** The free-text editor a double click opens over a NotePositionEditor: one centred line
    of "measure.beat.sixteenth.tick". Return commits, Escape and losing the focus close it. */
class NotePositionDetailEditor : public juce::TextEditor
{
public:
    NotePositionDetailEditor();

    std::function<void()> onFocusLoss;

    void focusLost (FocusChangeType) override;
};

/** One tick position of the riff as four fields, measure, beat, sixteenth (120 ticks) and
    tick (0..119), the first three shown from 1. The owner's value callback applies a new tick
    and returns the tick it applied, which the editor shows.

    A field is picked by a click, then changed by dragging (10 px a step), the wheel, the arrow
    keys or typed digits (Return applies them); Left and Right move between fields. A double
    click opens a detail editor for "2.1.3.10" style text: exactly four parts, inside the
    riff's 256 measures, else it is dropped.

    The fields follow the riffer's metre: measure = tick / ticks per measure, beat = (tick /
    ticks per beat) mod beats per measure, the rest in sixteenths and ticks.

    Message thread only. */
class NotePositionEditor : public juce::Component,
                           public juce::SettableTooltipClient
{
public:
    enum Kind { noteBegin = 0, noteEnd = 1, controllerPosition = 2 };
    static constexpr int dragStep = 10;

    /** One field: " 2" for the measure, ". 1" for the others, so four fields side by side
        read as one dotted position. White text, black on white while highlighted. */
    class NoteDetailComponent : public juce::Component
    {
    public:
        NoteDetailComponent (int kind, int index, std::function<void (int, int)> step);

        int getIndex() const noexcept { return index; }
        int getValue() const noexcept { return value; }
        const juce::String& getText() const noexcept { return text; }
        /** Sets the value and, when it changed, the text and size. */
        void setValue (int newValue, bool fromAccessibility = false);
        void setHighlighted (bool on);
        bool isHighlighted() const noexcept { return highlighted; }

        void paint (juce::Graphics&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        void rebuildText();

        int index;
        int value = 0;
        juce::String text;
        std::function<void (int, int)> stepCallback;
        bool highlighted = false;
        juce::Font font;
    };

    NotePositionEditor (VTRiffer& riffer, std::function<int (int)> valueCallback, int kind);
    ~NotePositionEditor() override;

    /** Shows a tick (nothing when it is already shown); -1 shows nothing meaningful. */
    void setPosition (int tick);
    /** Splits the shown tick again with the riffer's current metre. */
    void updateFields();
    /** Changes one field by delta, composes the tick and applies it through the callback. */
    void stepField (int field, int delta);
    /** The field under a point: 0 left of the first, the last right of the last, -1 between. */
    int fieldAt (juce::Point<int> point) const;
    void setFieldsVisible (bool visible);
    /** Reads the detail editor's text and applies it when it is a position inside the riff. */
    void commitDetailText();
    void typeDigit (int digit);

    int getTick() const noexcept { return tick; }
    std::array<int, 4> getFields() const noexcept { return fields; }
    int getSelectedField() const noexcept { return selectedField; }
    bool isEditing() const noexcept { return editing; }
    const juce::String& getTypedText() const noexcept { return typedText; }
    NoteDetailComponent& getField (int index) noexcept { return *fieldComponents[(size_t) index]; }
    NotePositionDetailEditor& getDetailEditor() noexcept { return detailEditor; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void enablementChanged() override;

private:
    std::array<int, 4> split (int tick) const noexcept;
    int compose (const std::array<int, 4>& f) const noexcept;
    void showFieldValues();
    void selectField (int field);
    void applyTick (int wanted);
    void closeDetailEditor();
    void returnToIdle (bool applyTypedText);
    void updateHover();

    VTRiffer& riffer;
    int tick = -1;
    std::array<int, 4> fields { -1, -1, -1, -1 };
    int dragStartY = 0;
    NotePositionDetailEditor detailEditor;
    std::function<int (int)> valueCallback;
    juce::Font font;
    int selectedField = -1;
    bool editing = false, hovered = false;
    juce::String typedText;
    std::array<std::unique_ptr<NoteDetailComponent>, 4> fieldComponents;
};
