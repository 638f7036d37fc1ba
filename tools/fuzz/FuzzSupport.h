#pragma once

// What the fuzz targets share: a private work folder per process and a way to turn the
// input into a file there (the readers under test take files, not memory).

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace vgk::fuzz
{
/** A folder of this process's own under the temporary folder, made on first use, kept for
    the next input (removing it per input would dominate the run time) and removed when the
    process ends normally. */
inline const juce::File& workFolder()
{
    struct Folder
    {
        Folder() { dir.createDirectory(); }
        ~Folder() { dir.deleteRecursively(); }

        const juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile ("vgk-fuzz-" + juce::String ((int) getpid()));
    };
    static const Folder folder;
    return folder.dir;
}

/** Writes the bytes to `name` in the work folder, replacing what was there. */
inline juce::File writeInput (const juce::String& name, const std::uint8_t* data, std::size_t size)
{
    auto file = workFolder().getChildFile (name);
    file.replaceWithData (data, size);
    return file;
}
} // namespace vgk::fuzz
