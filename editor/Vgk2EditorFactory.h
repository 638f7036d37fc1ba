#pragma once

#include <juce_core/juce_core.h>

#include <memory>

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

/** A share in the editor images the process decodes at its first editor opening (cheap,
    decodes nothing); while any share lives they stay decoded for every instance. */
std::shared_ptr<void> shareVgk2EditorImages();

/** An asynchronous warning box over the editor; nothing waits for it. With no editor open
    nothing is shown (the caller keeps the message): a headless instance never reaches the
    window system. */
void showVgk2Warning (const juce::String& title, const juce::String& message,
                      const juce::String& buttonText, juce::AudioProcessorEditor* editor);

/** Any thread: asks the message thread to show the wait cursor (true) or the normal one.
    Only while one of this module's editors is open (a cursor it showed is hidden later in
    any case): without an editor nothing reaches the window system. */
void setVgk2WaitCursor (bool waiting);

/** Any thread: if the framework has connected this module to a display, losing that
    display (its server ends) no longer ends the process; see LostDisplayGuard.h. Touches no
    window system and opens no connection. */
void guardVgk2AgainstLostDisplay();
