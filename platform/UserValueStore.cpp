#include "platform/UserValueStore.h"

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
    if (! f.existsAsFile() || f.getSize() > userValues::maximumFileBytes)
        return {};
    juce::StringArray lines;
    lines.addLines (f.loadFileAsString());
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
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (! temp.getFile().replaceWithText (lines.joinIntoString ("\n") + "\n", false, false, "\n"))
        return false;
    return temp.overwriteTargetFileWithTemporary();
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
