#include "editor/Vgk2EditorFactory.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "editor/Vgk2ImagePreloader.h"
#include "processor/Vgk2AudioProcessor.h"

#include "editor/LostDisplayGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
/** How many of this module's editors exist. Until the first one opens, nothing here may
    reach the framework's desktop: creating it connects to the display (and asks the desktop
    settings for its theme through child processes), which a render with no editor must
    never do. */
std::atomic<int> editorsOpen { 0 };

/** Whether the wait cursor is showing (message thread), so that only a shown one is hidden. */
std::atomic<bool> waitCursorShown { false };

/** Counts an editor out as it is destroyed (message thread). */
class EditorCount final : private juce::ComponentListener
{
public:
    static void countIn (juce::Component& editor)
    {
        static EditorCount count;   // no state: outlives every editor it listens to
        editorsOpen.fetch_add (1);
        editor.addComponentListener (&count);
    }

private:
    void componentBeingDeleted (juce::Component& editor) override
    {
        editor.removeComponentListener (this);
        editorsOpen.fetch_sub (1);
    }
};
} // namespace

juce::AudioProcessorEditor* createVgk2Editor (Vgk2AudioProcessor& processor)
{
    // Before the editor's components ask for their images, so they find them decoded.
    preloadEditorImagesOnce();
    auto* editor = new Vgk2AudioProcessorEditor (processor);
    EditorCount::countIn (*editor);
    keepPlayingWhenTheDisplayIsLost();
    return editor;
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
    // Without an editor the instance is headless (a render, a host's scan): the caller keeps
    // the message, and no window system is touched for it.
    if (editor == nullptr || editorsOpen.load() == 0)
        return;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message,
                                            buttonText, editor);
}

void setVgk2WaitCursor (bool waiting)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // With no editor there is no window of ours to show it over; a cursor shown while an
    // editor was open is still hidden after it has closed.
    if (waiting ? editorsOpen.load() == 0 : ! waitCursorShown.load())
        return;

    juce::MessageManager::callAsync ([waiting]
    {
        if (waiting)
        {
            if (editorsOpen.load() == 0 || juce::Desktop::getInstance().getDisplays().displays.isEmpty())
                return;
            waitCursorShown.store (true);
            juce::MouseCursor::showWaitCursor();
        }
        else if (waitCursorShown.exchange (false))
        {
            juce::MouseCursor::hideWaitCursor();
        }
    });
}

void guardVgk2AgainstLostDisplay()
{
    keepPlayingWhenTheDisplayIsLost();
}
