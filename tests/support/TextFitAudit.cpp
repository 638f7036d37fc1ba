#include "tests/support/TextFitAudit.h"

#include "widgets/TextFitProbe.h"
#include "widgets/VTSimpleComboBox.h"

namespace vgk::test
{
namespace
{
juce::String describe (const juce::Component& c)
{
    const auto name = c.getName().isNotEmpty() ? c.getName() : c.getComponentID();
    return juce::String (typeid (c).name()).fromLastOccurrenceOf ("N", false, false) + (name.isNotEmpty() ? " \"" + name + "\"" : juce::String());
}

/** The rectangle the words take in `area` with `justification`. */
juce::Rectangle<int> inkOf (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, juce::Justification j)
{
    const auto width = juce::jmin (area.getWidth(), (int) std::ceil (font.getStringWidthFloat (text)));
    const auto height = juce::jmin (area.getHeight(), (int) std::ceil (font.getHeight()));
    return j.appliedToRectangle (juce::Rectangle<int> (width, height), area);
}
/** A control a person reads or clicks: words drawn over its face would spoil it. (A
    transparent view such as a panel of draggable points lets words drawn over it show.) */
bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr
        || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::Label*> (&c) != nullptr;
}

/** The part of the owner a child hides: its bounds, or for a transparent label only its
    words (a page-wide label leaves the rest of its strip to the page). */
juce::Rectangle<int> coveredPart (const juce::Component& child)
{
    if (auto* label = dynamic_cast<const juce::Label*> (&child); label != nullptr && ! label->isOpaque()
        && label->findColour (juce::Label::backgroundColourId).isTransparent())
    {
        if (label->getText().isEmpty())
            return {};
        const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds());
        const auto font = label->getLookAndFeel().getLabelFont (const_cast<juce::Label&> (*label));
        return inkOf (label->getText(), font, area, label->getJustificationType()) + label->getPosition();
    }
    return child.getBounds();
}
} // namespace

TextFitAudit::TextFitAudit()
{
    if (auto* mappings = juce::LocalisedStrings::getCurrentMappings())
        for (const auto& value : mappings->getMappings().getAllValues())
            words.insert (value.trim());
}

void TextFitAudit::check (const juce::String& where, const juce::String& text, const juce::Font& font, float room)
{
    const auto needed = font.getStringWidthFloat (text);
    if (needed > room + 0.5f)
        problems.add (where + ": \"" + text + "\" needs " + juce::String (needed, 1) + " units, has " + juce::String (room, 1));
}

void TextFitAudit::audit (juce::Component& root, const juce::String& where)
{
    // The captions a page paints: measured as they are drawn.
    vgk::textfit::Probe probe = [&] (const vgk::textfit::PaintedText& t)
    {
        if (t.owner == nullptr || ! t.owner->isVisible())
            return;
        const auto place = where + " / " + describe (*t.owner);
        check (place, t.text, t.font, (float) t.area.getWidth());
        const auto ink = inkOf (t.text, t.font, t.area, t.justification);
        for (auto* child : t.owner->getChildren())
            if (child->isVisible() && (! t.overChildren || isControl (*child)) && coveredPart (*child).reduced (1).intersects (ink))
                problems.add (place + ": \"" + t.text + "\" at " + ink.toString() + " lies under " + describe (*child) + " at "
                              + child->getBounds().toString());
    };
    auto* previous = vgk::textfit::setProbe (&probe);
    root.createComponentSnapshot (root.getLocalBounds(), true, 1.0f);
    vgk::textfit::setProbe (previous);

    walk (root, where);
}

void TextFitAudit::walk (juce::Component& c, const juce::String& where)
{
    if (! c.isVisible())
        return;
    const auto place = where + " / " + describe (c);
    if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && ! label->isBeingEdited() && isTranslated (label->getText()))
    {
        const auto room = label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth();
        check (place, label->getText(), label->getLookAndFeel().getLabelFont (*label), (float) room);
    }
    else if (auto* button = dynamic_cast<juce::TextButton*> (&c); button != nullptr && isTranslated (button->getButtonText()))
    {
        // The framework's text buttons indent their words by up to 4 units on each side.
        check (place, button->getButtonText(), button->getLookAndFeel().getTextButtonFont (*button, button->getHeight()),
               (float) button->getWidth() - 8.0f);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
    {
        // A list that draws its own text, or the framework's inner label.
        auto room = 0.0f;
        auto font = box->getLookAndFeel().getComboBoxFont (*box);
        if (auto* custom = dynamic_cast<VTSimpleCustomComboBox*> (box))
            room = (float) custom->getTextRoom();
        else
            for (auto* child : box->getChildren())
                if (auto* text = dynamic_cast<juce::Label*> (child))
                {
                    room = (float) text->getBorderSize().subtractedFrom (text->getLocalBounds()).getWidth();
                    font = text->getFont();
                }
        // A selector that shows its items as images has no room for words: its menu does.
        for (int i = 0; room > 0.0f && i < box->getNumItems(); ++i)
            if (isTranslated (box->getItemText (i)))
                check (place, box->getItemText (i), font, room);
        return;
    }
    for (auto* child : c.getChildren())
        walk (*child, where);
}

} // namespace vgk::test
