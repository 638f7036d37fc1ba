#pragma once

#include <juce_core/juce_core.h>

namespace vgk::platform
{
/** The name of the environment variable that replaces the user's Documents folder: tests,
    the demo and tools set it to a temporary folder so that they never touch the real one. */
constexpr const char* documentsFolderVariable = "VGK_DOCUMENTS_DIR";

/** The user's Documents folder as a full path, or an empty text when there is none.

    When VGK_DOCUMENTS_DIR is set and not empty it is used instead (a relative path is taken
    from the current working folder). Otherwise the folder the framework reports as the user's
    documents folder (on Linux the XDG Documents folder, falling back to the home folder).
    Nothing is created. Read on every call (no caching). Any thread.
*/
juce::String getUserDocumentsFolder();
} // namespace vgk::platform
