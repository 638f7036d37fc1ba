#include "editor/Vgk2EditorFactory.h"

#include "processor/Vgk2AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The generic parameter editor, disabled while the processor loads its instrument. */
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
