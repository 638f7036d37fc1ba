#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vgk::test
{
/** Deletes a processor's editor the way a host does: the processor hears first that its
    editor goes (`editorBeingDeleted`), so it never holds the editor past its life. */
struct EditorDeleter
{
    void operator() (juce::AudioProcessorEditor* editor) const
    {
        if (editor == nullptr)
            return;
        editor->processor.editorBeingDeleted (editor);
        delete editor;
    }
};

/** An editor from `createEditorIfNeeded`, owned by a test as a host owns it. */
template <typename Editor = juce::AudioProcessorEditor>
using OwnedEditor = std::unique_ptr<Editor, EditorDeleter>;
} // namespace vgk::test
