#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tesselon
{

/** The in-place editor of the value fields: keeps itself centred in its parent, sized to its
    text, after every move, resize and change of text. Message thread only. */
class CenteredTextEditor : public juce::TextEditor,
                           public juce::ComponentListener,
                           public juce::TextEditor::Listener,
                           public juce::KeyListener
{
public:
    explicit CenteredTextEditor (const juce::String& name);
    ~CenteredTextEditor() override;

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    using juce::TextEditor::keyPressed;

    /** Puts the editor, at the size of its text, in the middle of its parent. */
    void recentre();

private:
    bool recentring = false;
};

/** A text editor in the host font (18) and colours, outlined in 0xff3c3c3c by the host
    look-and-feel (the only editor it outlines). Message thread only. */
class VTTextEditor : public juce::TextEditor
{
public:
    explicit VTTextEditor (const juce::String& name);
    ~VTTextEditor() override;

    bool drawOutline = true;
};

} // namespace tesselon
