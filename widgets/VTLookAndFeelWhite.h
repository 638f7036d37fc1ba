#pragma once

#include "widgets/VTLookAndFeelV1.h"

/** The white theme of the dialogs: load and save windows, message boxes, the MIDI-learn
    window, tables and their headers and the dialog windows' title buttons. Everything of
    VTLookAndFeelV1 not set again here stays in force. Windows named "Edit", "presetWindow"
    and "CPC" get their title buttons at fixed places near the top-right corner of their
    white panel; others along the title bar. A table header named "centerLeft" (any letter
    case) left-aligns its column titles.

    One shared instance (`getInstance`). Message thread.
*/
class VTLookAndFeelWhite : public VTLookAndFeelV1
{
public:
    VTLookAndFeelWhite();

    static VTLookAndFeelWhite& getInstance();

    juce::Font getLabelEditorFont() override;
    juce::Colour getLabelEditorColour() override;

    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>&, juce::Colour, bool, bool) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3,
                                          juce::MessageBoxIconType iconType, int numButtons,
                                          juce::Component* associatedComponent) override;
    int getAlertBoxWindowFlags() override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void preparePopupMenuWindow (juce::Component&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar, bool isMouseOver,
                                          bool isMouseDragging) override;
};
