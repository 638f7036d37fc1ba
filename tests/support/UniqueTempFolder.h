#pragma once

#include <juce_core/juce_core.h>

#include <stdlib.h>
#include <string>

namespace vgk::test
{

/** A fresh folder under the system's temporary folder, removed with the object.

    The folder is made at once with mkdtemp, so it is unique even across the test processes
    CTest runs side by side: a name merely checked for absence can be chosen by two processes
    at the same moment, and one's clean-up then deletes the other's files. */
class UniqueTempFolder
{
public:
    explicit UniqueTempFolder (const std::string& prefix = "vgk-test") : folder (makeUniqueFolder (prefix)) {}
    ~UniqueTempFolder() { folder.deleteRecursively(); }

    UniqueTempFolder (const UniqueTempFolder&) = delete;
    UniqueTempFolder& operator= (const UniqueTempFolder&) = delete;

    /** A new folder under the temporary folder, or no file if none could be made. */
    static juce::File makeUniqueFolder (const std::string& prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString()
                     + "/" + prefix + "-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            return {};
        return juce::File (juce::String (pattern));
    }

    std::string path() const { return folder.getFullPathName().toStdString(); }
    std::string file (const std::string& name) const { return path() + "/" + name; }
    juce::File getFile() const { return folder; }
    juce::File getChildFile (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};

} // namespace vgk::test
