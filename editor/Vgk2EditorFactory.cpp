#include "editor/Vgk2EditorFactory.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "editor/Vgk2ImagePreloader.h"
#include "processor/Vgk2AudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

juce::AudioProcessorEditor* createVgk2Editor (Vgk2AudioProcessor& processor)
{
    // Before the editor's components ask for their images, so they find them decoded.
    preloadEditorImagesOnce();
    return new Vgk2AudioProcessorEditor (processor);
}

void setVgk2EditorLoading (juce::AudioProcessorEditor& editor, bool loading)
{
    if (auto* own = dynamic_cast<Vgk2AudioProcessorEditor*> (&editor))
    {
        if (loading)
            own->showSpinner();
        else
            own->hideSpinner();
    }
    else
    {
        editor.setEnabled (! loading);
    }
}

std::shared_ptr<void> shareVgk2EditorImages()
{
    return shareEditorImages();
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
