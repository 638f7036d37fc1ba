#pragma once

/** Marks that let the look-and-feels treat a few widget classes specially without depending
    on them (the widgets derive from the mark):

    - PaintsOwnComboText: a combo box that paints its own text; the look-and-feel gives its
      label empty bounds.
    - UsesTextFontForLabel: a component whose child labels draw in the language's text font
      (getTextFont) instead of their own font.
*/
struct PaintsOwnComboText
{
    virtual ~PaintsOwnComboText() = default;
};

struct UsesTextFontForLabel
{
    virtual ~UsesTextFontForLabel() = default;
};
