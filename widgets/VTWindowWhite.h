#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The borderless, transparent top-level window of the white dialogs. Its content (a
    WhiteComponent) covers the whole window and paints the panel and its shadow; the resize
    border lies in the shadow margin at the right and bottom. Maximise and close buttons come
    from VTLookAndFeelWhite. Escape acts as the close button; closing ends the window's modal
    state with 0 when it is the top-most modal component, then hides it (its owner deletes
    it). Message thread.
*/
class VTWindowWhite : public juce::DocumentWindow
{
public:
    explicit VTWindowWhite (const juce::String& title);
    ~VTWindowWhite() override;

    juce::BorderSize<int> getBorderThickness() override;
    juce::BorderSize<int> getContentComponentBorder() override;
    bool keyPressed (const juce::KeyPress&) override;
    /** Paints nothing: the content paints the panel and its shadow, and the window around
        them stays transparent even where the platform cannot show semi-transparent windows. */
    void paint (juce::Graphics&) override {}
    void closeButtonPressed() override;

protected:
    /** Keeps the title buttons above content added after them. */
    void childrenChanged() override;
};
