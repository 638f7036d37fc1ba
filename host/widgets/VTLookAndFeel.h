#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesselon
{

/** The host's one look-and-feel: a dark colour table, flat 12-pixel scroll bars, its own
    label and popup-menu drawing, and no combo-box or window-frame decorations (the host's
    widgets draw their own skins from images). A class of the host program, apart from the
    instrument's look-and-feel of the same name.

    Message thread only; one instance (`getInstance`) outlives every window.
*/
class VTLookAndFeel : public juce::LookAndFeel_V3
{
public:
    VTLookAndFeel();

    /** The shared instance, built on first use and destroyed at exit. */
    static VTLookAndFeel& getInstance();

    /** The text of a popup item or combo box fits this font; the menu's items 24 high. */
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 12; }

    void fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&) override {}
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override {}
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int, const juce::Image*, bool) override {}
    juce::Button* createDocumentWindowButton (int) override { return nullptr; }
    void positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int, int, juce::Button*, juce::Button*,
                                        juce::Button*, bool) override {}

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String&, int, int, int,
                                bool, bool, int) override {}
    void drawStretchableLayoutResizerBar (juce::Graphics&, int, int, bool, bool, bool) override {}

    /** The window's menu bar in the host's dark greys (the framework's default is light). */
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    /** Popup-menu font height, combo-box font height, label font height. */
    static constexpr float popupFontHeight = 16.0f, comboFontHeight = 16.0f, labelFontHeight = 12.0f;
};

} // namespace tesselon
