#pragma once

#include "tools/demosupport/DemoLibrary.h"

#include <juce_core/juce_core.h>

/** The private Documents folders the instrument benchmarks run in, so that no benchmark reads
    or writes the user's own Documents folder.

    A demo library is generated once per name and process (it takes seconds) and removed at
    exit; a Documents folder beside it holds the settings naming it, and the product's folders
    are pointed there. Benchmark thread only.
*/
namespace vgk::bench
{

/** The demo library of this name, generated with `options` the first time it is asked for
    (with VGK_BENCH_LIBRARIES set, kept in that folder across runs). */
juce::File demoLibrary (const juce::String& name, const vgk::demo::DemoLibraryOptions& options = {});

/** Makes the folder `documentsName` beside `library` (when it is missing) with the settings
    naming that library, and points the product's Documents folder at it. True when the folder
    was made now. */
bool useDemoDocuments (const juce::File& library, const juce::String& documentsName = "documents");

} // namespace vgk::bench
