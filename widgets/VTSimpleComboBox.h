#pragma once

#include "widgets/LookAndFeelHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The skinned drop-down list: the framework's combo box (its items, ids and menu) with an
    arrow strip drawn at the right edge at half size and a hover look. The strip's height
    against the box's picks the style: 6 x (three arrow frames: rest, hover, open) with an
    outline or a filled box; 4 x (two frames: hover, open), the dark pages' lists: a recessed
    field with the arrow dimmed at rest (so that a list reads as one wherever the pointer is),
    lit under the pointer. A bound list (FXComboBox) sits in a cell its page draws and keeps
    the bare look: nothing at rest, field and arrow only under the pointer.
    The text is the inner label's, drawn by the look-and-feel in the language's text font.
    The hover look is recomputed from the pointer at every paint, so a missed enter or exit
    leaves no stale look. Pointing hand. Message thread. */
class VTSimpleComboBox : public juce::ComboBox,
                         public UsesTextFontForLabel
{
public:
    VTSimpleComboBox (juce::ComboBox::Listener* listener, const void* imageData, int imageSize, bool filledStyle);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The inner label (its text is the selected item's). */
    juce::Label* getTextLabel() const;

    juce::Image skinImage;
    bool hover = false;
    bool filledStyle = false;
    /** Whether a dark list draws its field and arrow at rest (see above). */
    bool restingField = true;

    static constexpr juce::uint32 fieldColour = 0xff141517, fieldEdgeColour = 0xff3a3b3f;
    static constexpr float restingArrowOpacity = 0.75f;

protected:
    /** Draws arrow frame `index` of a strip of `frames` at the right edge. */
    void drawArrow (juce::Graphics& g, int index, int frames);
    /** True for a dark list that shows its field at rest. */
    bool showsRestingField();
    /** The dark list's recessed field. */
    void paintField (juce::Graphics& g);
};

/** A filled list that draws its text itself (indented, ellipsis) in the light text colour,
    and while disabled shows a fixed display text instead, without its arrow (a dark list
    keeps its field, so the row keeps its shape). Message thread. */
class VTSimpleCustomComboBox : public VTSimpleComboBox
{
public:
    VTSimpleCustomComboBox (juce::ComboBox::Listener* listener, const void* imageData, int imageSize);

    void setDisplayText (const juce::String& text);
    void paint (juce::Graphics&) override;

    /** The width the text is drawn in, between its indent and the arrow. */
    int getTextRoom() const;

    juce::String displayText;
    int textIndent = 0;
};
