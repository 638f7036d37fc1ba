#include "editor/Vgk2EditorFactory.h"

#include "processor/Vgk2AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The generic parameter editor, disabled while the processor loads its instrument, with
    the load problem's message over it when the instrument has no samples. */
class Vgk2GenericEditor final : public juce::GenericAudioProcessorEditor,
                                private juce::ChangeListener
{
public:
    explicit Vgk2GenericEditor (Vgk2AudioProcessor& p)
        : juce::GenericAudioProcessorEditor (p), owner (p)
    {
        owner.addChangeListener (this);
        setSize (640, 480);
    }

    ~Vgk2GenericEditor() override { owner.removeChangeListener (this); }

    void setLoading (bool loading)
    {
        setEnabled (! loading);
        setAlpha (loading ? 0.5f : 1.0f);
    }

    /** When the last load left the instrument without samples, says why over the controls
        (the box the instrument's own editor shows its load message in). */
    void paintOverChildren (juce::Graphics& g) override
    {
        if (owner.isThreadRunning())
            return;
        const auto message = owner.getLoadStatusMessage();
        if (message.isEmpty())
            return;

        auto box = getLocalBounds().reduced (12).removeFromTop (84);
        g.setColour (juce::Colour (0xe6980000));
        g.fillRect (box);
        g.setColour (juce::Colours::white);
        g.setFont (15.0f);
        g.drawFittedText (message, box.reduced (10, 6), juce::Justification::centredLeft, 4);
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (isShowing())
        {
            setLoading (false);
            repaint();
        }
    }

    Vgk2AudioProcessor& owner;
};
} // namespace

juce::AudioProcessorEditor* createVgk2Editor (Vgk2AudioProcessor& processor)
{
    return new Vgk2GenericEditor (processor);
}

void setVgk2EditorLoading (juce::AudioProcessorEditor& editor, bool loading)
{
    if (auto* generic = dynamic_cast<Vgk2GenericEditor*> (&editor))
        generic->setLoading (loading);
    else
        editor.setEnabled (! loading);
}

void showVgk2Warning (const juce::String& title, const juce::String& message,
                      const juce::String& buttonText, juce::AudioProcessorEditor* editor)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message,
                                            buttonText, editor);
}

void setVgk2WaitCursor (bool waiting)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([waiting]
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            return;
        if (waiting)
            juce::MouseCursor::showWaitCursor();
        else
            juce::MouseCursor::hideWaitCursor();
    });
}
