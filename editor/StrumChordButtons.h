#pragma once

#include "widgets/CaptionSheets.h"
#include "widgets/VTIndexButton.h"
#include "widgets/VTStateButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The strummer page's chord-slot menus (root, type, position; the detected chord's five
    displays): a text button bound to one parameter that opens the menu of its values and
    calls `onSelection` after a choice. Ctrl-click on a resettable parameter picks the default
    and calls `onSelection` too; right- or Alt-click opens MIDI learn.

    Drawn as a faint rounded box (brighter while hovered) with the current value's text
    centred, and an accent outline while its menu is open. Message thread. */
class ChordPopupIndexButton : public VTPopUpIndexButton
{
public:
    ChordPopupIndexButton (VTParameterList* parameterList, int index, juce::StringArray labels);

    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The text of the shown value. */
    juce::String getShownText() const { return labels[currentIndex]; }
};

/** A chord slot's select button: a radio member of "S-Chord Index" (311) with its number as
    text; drawn like the chord menus, outlined while selected. Message thread. */
class ChordSelectButton : public VTRadioButton
{
public:
    ChordSelectButton (juce::Button::Listener* listener, VTRadioGroup* group, int slot, VTParameterList* parameterList);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

/** The ground of the detected chord's displays: its panel and the section's title image, in
    Chinese when the interface is, else English. Message thread. */
class DetectBgComponent : public juce::Component
{
public:
    DetectBgComponent();

    void paint (juce::Graphics&) override;
    /** The title image (English or Chinese; none in a language that draws its title). */
    const juce::Image& getTitle() const noexcept { return title; }
    /** The captions under the five displays, in the panel's coordinates. */
    static const std::vector<vgk::captions::SheetSpot>& displayCaptions();

private:
    juce::Image panel, title;
};

namespace vgk::strumpage
{
/** The faint rounded box and hover tint the chord buttons share, with an optional accent
    outline. */
void paintChordBox (juce::Graphics& g, const juce::Component& button, bool hovered, bool outlined);
} // namespace vgk::strumpage

/** The chord page switch ("1 - 12" / "13 - 24"): an index button drawn as accent text on a
    faint rounded box. Message thread. */
class ChordPageButton : public VTIndexButton
{
public:
    ChordPageButton (juce::Button::Listener* buttonListener, VTParameterList* parameterList, int index, juce::StringArray pageLabels)
        : VTIndexButton (buttonListener, nullptr, 0, parameterList, index, std::move (pageLabels))
    {
    }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
