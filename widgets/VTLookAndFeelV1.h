#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's main look-and-feel: light grey menus with the ticked-item image, yellow
    tooltip bubbles with a tail toward the pointer, thin rounded scroll-bar thumbs, skinned
    widgets that draw their own backgrounds (buttons, combo boxes, sliders and text editors
    draw nothing here), and the product's message box (VTAlertWindow). All fonts come from
    FontSpec and the language fonts.

    One shared instance (`getInstance`), never deleted by the components that set it;
    components may also own an instance. The only state that changes after construction is
    the tooltip corner: the one of the last tooltip placed. Message thread.
*/
class VTLookAndFeelV1 : public juce::LookAndFeel_V3
{
public:
    VTLookAndFeelV1();

    static VTLookAndFeelV1& getInstance();

    /** Font and text colour of the in-place editor of the numeric entry label. */
    virtual juce::Font getLabelEditorFont();
    virtual juce::Colour getLabelEditorColour();

    /** The pop-up item font for this text in the current language. */
    juce::Font getPopupMenuItemFont (const juce::String& text);

    /** 0 = the bubble's tail at its top-left, 1 top-right, 2 bottom-left, 3 bottom-right. */
    int getTooltipCorner() const noexcept { return tooltipCorner; }

    /** The bubble outline for a corner (empty for any other corner value). */
    static juce::Path createTooltipBubble (int corner, float w, float h);

    // Scroll bars
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;

    // Buttons and text editors draw their own skins
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Message boxes
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3,
                                          juce::MessageBoxIconType iconType, int numButtons,
                                          juce::Component* associatedComponent) override;

    // Pop-up menus
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    // Labels and sliders
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    // Windows and tooltips
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

protected:
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    juce::Image tickImage;
    int tooltipCorner = 0;
};
