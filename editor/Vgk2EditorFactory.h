#pragma once

#include <juce_core/juce_core.h>

namespace juce { class AudioProcessorEditor; }
class Vgk2AudioProcessor;

/** The one door through which the processor reaches editor code, so the processor includes
    no window code of its own.

    The editor is Vgk2AudioProcessorEditor; it shows its busy spinner (and takes no input)
    while the instrument loads and comes back when the processor broadcasts the end of a load.

    Threads: message thread only. showVgk2Warning shows nothing when there is no display.
*/
juce::AudioProcessorEditor* createVgk2Editor (Vgk2AudioProcessor& processor);

/** Shows or hides the editor's loading state (spinner shown, editor disabled). */
void setVgk2EditorLoading (juce::AudioProcessorEditor& editor, bool loading);

/** Decodes the editor's main images ahead of its first opening (the processor's last
    construction step); nothing without a message manager. */
void preloadVgk2EditorImages();

/** An asynchronous warning box over the editor (or free-standing without one); nothing
    waits for it. */
void showVgk2Warning (const juce::String& title, const juce::String& message,
                      const juce::String& buttonText, juce::AudioProcessorEditor* editor);

/** Any thread: asks the message thread to show the wait cursor (true) or the normal one. */
void setVgk2WaitCursor (bool waiting);
