/*
 * Provides two text editors: one that shrinks to its text and keeps itself in the middle of its
 * parent, and one with the host's font, colours and look. The centring one listens to itself, so
 * that a change of text, position or size leads to recentre.
 */
#include "host/widgets/HostTextEditors.h"

#include "host/widgets/HostFonts.h"
#include "host/widgets/VTLookAndFeel.h"

namespace tesselon
{

CenteredTextEditor::CenteredTextEditor (const juce::String& name)
    : juce::TextEditor (name, 0)
{
    addComponentListener (this);
    addListener (this);
}

CenteredTextEditor::~CenteredTextEditor()
{
    // Unregistered while the object is still whole, since juce::Component's destructor notifies
    // the listeners it has left.
    removeListener (this);
    removeComponentListener (this);
}

void CenteredTextEditor::recentre()
{
    auto* parent = getParentComponent();
    if (parent == nullptr || recentring)
        return;
    // The size of the text holder inside the editor's viewport, which the editor fits to
    // the text.
    const int w = getTextWidth(), h = getTextHeight();
    // setBounds calls componentMovedOrResized, which calls back here; the flag ends that second
    // call at once.
    const juce::ScopedValueSetter<bool> guard (recentring, true);
    // A 61 by 20 text in a 200 by 40 parent lands at x = 100 - 30 = 70, y = 10.
    setBounds (parent->getWidth() / 2 - w / 2, (parent->getHeight() - h) / 2, w, h);
}

void CenteredTextEditor::componentMovedOrResized (juce::Component&, bool, bool)
{
    recentre();
}

void CenteredTextEditor::textEditorTextChanged (juce::TextEditor&)
{
    recentre();
}

bool CenteredTextEditor::keyPressed (const juce::KeyPress&, juce::Component*)
{
    recentre();
    return true;
}

//==============================================================================
VTTextEditor::VTTextEditor (const juce::String& name)
    : juce::TextEditor (name, 0)
{
    // Applies to text added from now on, and a later setHostFont does not reach it.
    setFont (getHostFont (18.0f));
    setJustification (juce::Justification::centredLeft);
    setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff3c3c3c));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff787878));
    setLookAndFeel (&VTLookAndFeel::getInstance());
}

VTTextEditor::~VTTextEditor()
{
    setLookAndFeel (nullptr);
}

} // namespace tesselon
