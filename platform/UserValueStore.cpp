#include "platform/UserValueStore.h"

#include "platform/FolderListing.h"
#include "platform/XmlContentFile.h"

namespace vgk::platform
{
namespace
{
juce::File configFolder()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable (configFolderVariable, {});
    if (overridden.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (overridden);
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (xdg.isNotEmpty() && juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

bool fitsLine (const juce::String& text)
{
    return ! text.containsAnyOf ("\r\n") && ! text.containsChar (0);
}

juce::StringArray readLines (const juce::File& f)
{
    // Read through the open folder: a pipe or device under the file's name is never opened
    // for waiting, and no more than one byte past the limit is ever read.
    const OpenFolder folder (f.getParentDirectory().getFullPathName().toStdString());
    std::string bytes;
    if (! folder.readStart (f.getFileName().toStdString(), (std::size_t) userValues::maximumFileBytes + 1, bytes)
        || bytes.size() > (std::size_t) userValues::maximumFileBytes)
        return {};
    juce::StringArray lines;
    lines.addLines (juce::String::createStringFromData (bytes.data(), (int) bytes.size()));
    return lines;
}
} // namespace

namespace userValues
{
juce::File file()
{
    return configFolder().getChildFile ("Veltrane Sound").getChildFile ("user-values.txt");
}

juce::String read (const juce::String& key, const juce::String& fallback)
{
    for (const auto& line : readLines (file()))
    {
        const int eq = line.indexOfChar ('=');
        if (eq > 0 && line.substring (0, eq) == key)
            return line.substring (eq + 1);
    }
    return fallback;
}

bool overwriteExisting (const juce::String& key, const juce::String& value)
{
    if (key.isEmpty() || key.containsChar ('=') || ! fitsLine (key) || ! fitsLine (value))
        return false;
    const auto target = file();
    auto lines = readLines (target);
    bool found = false;
    for (auto& line : lines)
    {
        const int eq = line.indexOfChar ('=');
        if (eq > 0 && line.substring (0, eq) == key)
        {
            line = key + "=" + value;
            found = true;
        }
    }
    if (! found)
        return false;
    // Empty lines carry nothing and are not written back: the reading gives one after the
    // last line break, and a file would otherwise grow by a line on every save.
    lines.removeEmptyStrings (false);
    const auto text = (lines.joinIntoString ("\n") + "\n").toStdString();
    // A file past the limit reads as empty: written, it would lose every value it holds.
    if (text.size() > (std::size_t) userValues::maximumFileBytes)
        return false;
    return vgk::xmlfile::writeBytesAtomically (target, text.data(), text.size());
}
} // namespace userValues

juce::String parentFolderText (const juce::String& path)
{
    const int last = path.lastIndexOfChar ('/');
    if (last < 0)
        return path;
    if (last == 0)
        return "/";
    return path.substring (0, last);
}
} // namespace vgk::platform
