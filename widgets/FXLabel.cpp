/*
 * Several kinds of text label live here. FXLabel and FXLabelWhite paint a background chosen from
 * the skin, the look-and-feel, the pointer and whether an editor is open, then let the
 * look-and-feel draw the text; their editorShown restyles the text editor once JUCE has opened it.
 * VTSimpleLabel and ReadonlyLabelAccessible differ mainly in what they tell screen readers,
 * through the handlers in the unnamed namespace. Those handlers read the label's text when asked,
 * so they keep no copy that could go stale.
 */
#include "widgets/FXLabel.h"

#include "parameters/LocalAppInfo.h"
#include "widgets/ImageLoading.h"
#include "widgets/UiFonts.h"
#include "widgets/VTLookAndFeelV1.h"
#include "widgets/VTLookAndFeelWhite.h"

FXLabel::FXLabel (const void* imageData, int imageSize, const juce::String& name, bool isFilled)
    : juce::Label (name, {}), VTImageControl (imageData, imageSize), filled (isFilled)
{
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    // A scale of 1 stops JUCE from squeezing long text horizontally to make it fit.
    setMinimumHorizontalScale (1.0f);
}

bool FXLabel::pointerInside() const
{
    // Tests the pointer's position only, so it stays true while the pointer is over a child such
    // as the open text editor, where isMouseOver() would turn false.
    return getLocalBounds().contains (getMouseXYRelative());
}

int FXLabel::currentFrame() const
{
    // Typing wins over hover, so the frame doesn't change as the pointer moves in and out during
    // an edit.
    return isBeingEdited() ? 2 : (pointerInside() ? 1 : 0);
}

void FXLabel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool editorOpen = isBeingEdited();
    const bool inside = pointerInside();

    if (skinImage.isValid())
    {
        // The skin is drawn at double resolution, hence the division by 2. On a 20 pixel label, a
        // 120 pixel skin gives 3 frames and a 40 pixel skin gives 1. The division drops
        // remainders, so 130 pixels also gives 3. The height check avoids dividing by zero before
        // the label is laid out.
        const int frames = h > 0 ? skinImage.getHeight() / 2 / h : 0;
        if (frames == 1)
            g.drawImage (skinImage, getLocalBounds().toFloat());
        else if (frames == 3)
            drawFrame (g, skinImage, currentFrame(), 3, getLocalBounds());
    }
    else if (typeid (getLookAndFeel()) == typeid (VTLookAndFeelWhite))
    {
        // The typeid test matches this exact class. A look derived from it would go to the plain
        // hover branch instead.
        const auto area = getLocalBounds().toFloat();
        if (filled)
        {
            // White shows hover only. While typing the box keeps its grey fill wherever the
            // pointer is, and the blue outline marks the edit.
            g.setColour (editorOpen || ! inside ? juce::Colour (0xfff6f6f6) : juce::Colours::white);
            g.fillRoundedRectangle (area, 3.0f);
            if (editorOpen)
            {
                g.setColour (juce::Colour (0xff00b0ec));
                // The stroke is centred on its path, so a 2 pixel line needs an inset of 1 to stay
                // inside the label. The 1 pixel outline further down is inset by 0.5 for the same
                // reason.
                g.drawRoundedRectangle (area.reduced (1.0f), 3.0f, 2.0f);
            }
        }
        else if (editorOpen)
        {
            g.setColour (juce::Colour (0xff00b0ec));
            g.drawRoundedRectangle (area.reduced (1.0f), 3.0f, 2.0f);
        }
        else
        {
            if (inside)
            {
                g.setColour (juce::Colours::white);
                g.fillRoundedRectangle (g.getClipBounds().toFloat(), 3.0f);
            }
            g.setColour (juce::Colour (inside ? 0xff787878 : 0xffacacac));
            g.drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
        }
    }
    else if ((isEditableOnSingleClick() || isEditableOnDoubleClick()) && inside)
    {
        g.setColour (juce::Colour (0x1affffff));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 3.0f);
    }

    getLookAndFeel().drawLabel (g, *this);
}

void FXLabel::editorShown (juce::TextEditor* textEditor)
{
    // Passing false fills the editor without sending a text change message.
    textEditor->setText (getText(), false);
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    // setColour alone affects text inserted later, so the text already in the editor has to be
    // recoloured separately.
    textEditor->applyColourToAllText (juce::Colours::black);

    juce::Font typingFont;
    switch (LocalAppInfo::getUiLanguage())
    {
        case 0: typingFont = SharedFonts::dinRegular16().createFont(); break;
        // The face is created at its own size and then set to a height of 16 for typing.
        case 1: typingFont = SharedFonts::chineseText14().createFont().withHeight (16.0f); break;
        case 2: typingFont = SharedFonts::frenchText15(); break;
        default: break;
    }
    textEditor->applyFontToAllText (typingFont);
    textEditor->setBorder (juce::BorderSize<int> (0));
    textEditor->setIndents (0, 4);
}

//==============================================================================
FXLabelWhite::FXLabelWhite (juce::Label::Listener* listener, const void* imageData, int imageSize, bool isFilled)
    : FXLabel (imageData, imageSize, {}, isFilled)
{
    // A null listener is allowed and simply not registered.
    if (listener != nullptr)
        addListener (listener);
    setColour (juce::Label::textColourId, juce::Colours::black);
    juce::Label::setFont (getTextFont());
    // The base constructor has already set VTLookAndFeelV1, so this later call wins. It is also
    // what makes FXLabel::paint take its white branch.
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
}

void FXLabelWhite::editorShown (juce::TextEditor* textEditor)
{
    // FXLabel's version isn't called, so neither its centring nor its font by language applies
    // here. In JUCE's flags 33 is left (1) plus vertically centred (32).
    textEditor->setJustification (juce::Justification (33));
    const auto typingFont = getLookAndFeel().getLabelFont (*this);
    textEditor->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    textEditor->applyColourToAllText (juce::Colours::black);
    textEditor->applyFontToAllText (typingFont);
    textEditor->setBorder (juce::BorderSize<int> (0));
    const int fontHeight = (int) typingFont.getHeight();
    // Indents the text by half its height and centres the line vertically: a 16 pixel font in a 24
    // pixel editor gives 8 from the left and 4 from the top.
    textEditor->setIndents (fontHeight / 2, (textEditor->getHeight() - fontHeight) / 2);
}

//==============================================================================
VTSimpleLabel::VTSimpleLabel (const juce::String& name, const juce::String& text) : juce::Label (name, text) {}

namespace
{
class LabelTextValue : public juce::AccessibilityTextValueInterface
{
public:
    // Takes a function rather than a string, so each query gets the label's present text.
    explicit LabelTextValue (std::function<juce::String()> reader) : read (std::move (reader)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return read(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> read;
};

// The role and the actions are settled when the handler is built, so a label made editable
// afterwards keeps the old ones until a new handler is created. The lambdas capture the label by
// reference, so it must outlive the handler.
class SimpleLabelHandler : public juce::AccessibilityHandler
{
public:
    explicit SimpleLabelHandler (VTSimpleLabel& l)
        : juce::AccessibilityHandler (l,
                                      l.isEditable() ? juce::AccessibilityRole::editableText : juce::AccessibilityRole::label,
                                      actionsFor (l),
                                      Interfaces { std::make_unique<LabelTextValue> ([&l] { return l.getText(); }) }),
          label (l)
    {
    }

    juce::String getTitle() const override { return label.getTitle() + " " + label.getText(); }
    juce::String getHelp() const override { return label.getTooltip(); }

private:
    static juce::AccessibilityActions actionsFor (VTSimpleLabel& l)
    {
        juce::AccessibilityActions actions;
        // Only an editable label offers the press action, which opens its editor as a click would.
        if (l.isEditable())
            actions.addAction (juce::AccessibilityActionType::press, [&l] { l.showEditor(); });
        return actions;
    }

    VTSimpleLabel& label;
};

class ReadonlyHandler : public juce::AccessibilityHandler
{
public:
    explicit ReadonlyHandler (ReadonlyLabelAccessible& l)
        : juce::AccessibilityHandler (l, juce::AccessibilityRole::label, {},
                                      Interfaces { std::make_unique<LabelTextValue> ([&l] { return l.getAccessibleValue(); }) })
    {
    }

    // Title and help are left empty so that "caption:text" is given once, through the value
    // interface.
    juce::String getTitle() const override { return {}; }
    juce::String getHelp() const override { return {}; }
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> VTSimpleLabel::createAccessibilityHandler()
{
    return std::make_unique<SimpleLabelHandler> (*this);
}

//==============================================================================
ReadonlyLabelAccessible::ReadonlyLabelAccessible (juce::Font f, juce::uint32 argb, int justificationFlags)
    : font (std::move (f)), colour (argb), justification (justificationFlags)
{
    // Lets keyboard users move the focus onto the text, although it can't be edited.
    setWantsKeyboardFocus (true);
}

void ReadonlyLabelAccessible::setText (const juce::String& newCaption, const juce::String& newText)
{
    caption = newCaption;
    text = newText;
}

void ReadonlyLabelAccessible::mouseDown (const juce::MouseEvent& e)
{
    // The event is converted to the parent's coordinates: a press at x = 5 in a label placed at x
    // = 100 arrives as x = 105. Without a parent it is dropped.
    if (auto* parent = getParentComponent())
        parent->mouseDown (e.getEventRelativeTo (parent));
}

void ReadonlyLabelAccessible::mouseUp (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseUp (e.getEventRelativeTo (parent));
}

void ReadonlyLabelAccessible::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (e.getEventRelativeTo (parent));
}

void ReadonlyLabelAccessible::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;
    g.setFont (fontForText (text, font));
    g.setColour (juce::Colour (colour));
    g.drawText (text, 0, 0, getWidth(), getHeight(), juce::Justification (justification), false);
}

std::unique_ptr<juce::AccessibilityHandler> ReadonlyLabelAccessible::createAccessibilityHandler()
{
    return std::make_unique<ReadonlyHandler> (*this);
}
