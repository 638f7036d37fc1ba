#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

/** Measures every translated text a person reads on a component and its visible children, in
    the interface language of the moment: the captions the pages paint (through the caption
    probe of widgets/TextFitProbe.h), labels, text buttons and every item of every list. A text
    fits when it is as wide as its face draws it in the room its widget gives it (no ellipsis,
    no squeezing), and a painted caption fits when, besides, it lies under no visible control
    of its page. Message thread. */
namespace vgk::test
{

class TextFitAudit
{
public:
    /** Reads the words of the current translation, so only translated texts are measured
        (names, paths and numbers are the user's). */
    TextFitAudit();

    /** Paints `root` with its children and measures what it shows; `where` names it in the
        problems found. */
    void audit (juce::Component& root, const juce::String& where);

    /** One line per text that does not fit. */
    juce::StringArray problems;

private:
    bool isTranslated (const juce::String& text) const { return words.count (text.trim()) != 0; }
    void walk (juce::Component& c, const juce::String& where);
    void check (const juce::String& where, const juce::String& text, const juce::Font& font, float room);

    std::set<juce::String> words;
};

} // namespace vgk::test
