#pragma once

#include "widgets/VTImageControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that shows a value between a prefix and a suffix ("12" + " ms"), optionally on a
    skin image. Read-only until its owner makes it editable; its editor then holds the value
    alone, fully selected, and takes only number characters.

    Used for numeric read-outs of the effects editors and for plain texts (the tab viewer's
    header, the riff panel's name), where prefix and suffix stay empty.

    Threads: message thread only.
*/
class VTLabel : public juce::Label,
                public VTImageControl
{
public:
    VTLabel (const juce::String& suffix, const juce::String& initialText);
    ~VTLabel() override;

    /** Stores the value and shows prefix + value + suffix, passing the notification on. */
    void setValueText (const juce::String& value, juce::NotificationType notification);

    const juce::String& getValueText() const noexcept { return valueText; }
    void setPrefix (const juce::String& text) { prefix = text; }
    const juce::String& getPrefix() const noexcept { return prefix; }
    const juce::String& getSuffix() const noexcept { return suffix; }

    /** The label's own font (the skin's caption font is not used by a label). */
    using juce::Label::setFont;

    void paint (juce::Graphics& g) override;

protected:
    void editorShown (juce::TextEditor* editor) override;

private:
    juce::String prefix, suffix, valueText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VTLabel)
};
