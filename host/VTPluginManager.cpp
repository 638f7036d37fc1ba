/*
 * Finds modules in the configured folders, groups them by catalogue category and publishes the
 * result to listeners. The folder setting feeds startScan, whose worker thread runs scanFolders
 * and leaves the outcome in finishedScan; handleAsyncUpdate then moves it into current on the
 * message thread. The mutex guards what both threads share once scanning begins: the path, the two
 * scan flags and finishedScan. Separately, the known-module list is restored from the application
 * settings at construction and stored there again when it changes.
 */
#include "host/VTPluginManager.h"

#include "host/SettingsFileGuard.h"
#include "parameters/VTPropertyV3.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ThreadRole.h"
#include "parameters/VTPropertyV3.h"
#include "platform/AtomicFileWriter.h"
#include "vocabulary/SafeXml.h"

#include <algorithm>

namespace tesselon
{
namespace
{
/** The base name of a module file: the file name up to its last dot. */
juce::String baseNameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

bool passesNameFilter (const juce::String& baseName)
{
    // A case-sensitive prefix test on the name alone, which spares scanFolders from opening
    // unrelated files. Passing it does not yet make a file a listed module.
    if (baseName.startsWith ("Veltrane"))
        return true;
    for (const auto& code : ProductCatalogue::familyCodes())
        if (baseName.startsWith (code))
            return true;
    return false;
}

juce::String escapeXmlAttribute (const juce::String& text)
{
    juce::String out;
    // The 16 spare bytes are only a first reserve; the string grows further when many characters
    // need escaping.
    out.preallocateBytes (text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        switch (c)
        {
            case '&':  out << "&amp;"; break;
            case '<':  out << "&lt;"; break;
            case '>':  out << "&gt;"; break;
            case '"':  out << "&quot;"; break;
            case '\'': out << "&apos;"; break;
            default:
                if (c < 0x20)
                    out << "&#" << (int) c << ";"; // tabs and line breaks survive attribute normalisation
                else
                    out += juce::String::charToString (c);
        }
    }
    return out;
}

/** Sorts and groups the found modules by category, then name. */
ModuleScanResult arrange (std::vector<juce::PluginDescription> found,
                          std::vector<vgk::platform::ModuleFileStamp> stamps, const ProductCatalogue& catalogue)
{
    // Keeps each description together with its stamp while sorting; found and stamps arrive as
    // parallel vectors and would otherwise lose their pairing.
    struct Entry
    {
        juce::PluginDescription description;
        vgk::platform::ModuleFileStamp stamp;
        int category;
    };
    std::vector<Entry> entries;
    for (size_t i = 0; i < found.size(); ++i)
    {
        const int category = catalogue.contains (found[i].name) ? (int) catalogue.find (found[i].name).category
                                                                  : (int) unknownCategory;
        entries.push_back ({ found[i], stamps[i], category });
    }
    // Stable, so modules of equal category and name keep the order in which the folders were
    // scanned.
    std::stable_sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        if (a.category != b.category)
            return a.category < b.category;
        return a.description.name.compare (b.description.name) < 0;
    });

    ModuleScanResult result;
    for (auto& e : entries)
    {
        // The entries are sorted by category, so comparing with the last group is enough:
        // categories 1, 1, 3 open two groups.
        if (result.groups.empty() || result.groups.back().category != e.category)
            result.groups.push_back ({ e.category, {}, {} });
        auto& group = result.groups.back();
        group.modules.push_back (e.description);
        group.records.push_back (catalogue.contains (e.description.name) ? catalogue.find (e.description.name)
                                                                          : ProductCatalogue::defaultRecord());
        // These three lists grow in step and share one index, which getScannedStamp relies on to
        // get from a path to its stamp.
        result.modules.push_back (e.description);
        result.modulePaths.add (e.description.fileOrIdentifier);
        result.stamps.push_back (e.stamp);
    }
    return result;
}
} // namespace

//==============================================================================
VTPluginManager::VTPluginManager (juce::ApplicationProperties* settings, const ProductCatalogue& catalogueToUse)
    : applicationSettings (settings), catalogue (catalogueToUse)
{
    formatManager.addFormat (new juce::VSTPluginFormat());
    // Restored before the listener is added: a broadcaster without listeners sends nothing, so
    // loading the list does not cause it to be written straight back.
    restoreKnownList();
    knownList.addChangeListener (this);
    readFolderSetting();
}

VTPluginManager::~VTPluginManager()
{
    // Set before the join, so a running scan gives up at its next file instead of working through
    // the remaining ones.
    stopRequested = true;
    if (scanThread.joinable())
        scanThread.join();
    // Cancelled after the join, because until then the worker could still trigger another update.
    cancelPendingUpdate();
    knownList.removeChangeListener (this);
}

void VTPluginManager::restoreKnownList()
{
    if (applicationSettings == nullptr)
        return;
    auto* file = applicationSettings->getUserSettings();
    if (file == nullptr)
        return;
    const auto text = file->getValue (knownListKey);
    if (text.isEmpty())
        return;
    if (auto parsed = parseSafeXml (text.toStdString()))
        knownList.recreateFromXml (*parsed.root);
}

void VTPluginManager::readFolderSetting()
{
    const auto stored = VTPropertyV3::getValue (storeSection, storeName, pathKey).toString();
    // A stored path that fails this test is passed over in favour of the default. No lock is
    // needed here, as this runs in the constructor before a scan thread exists.
    if (isUsableStoredPath (stored))
    {
        pluginsPath = stored;
        return;
    }

    pluginsPath = defaultPluginsPath();

    // First run: the settings file that the store reads and writes, holding the default.
    const auto file = VTPropertyV3::getSettingsFile (storeSection, storeName);
    // An existing settings file is left as it is even when its path was unusable, so a folder that
    // is absent for now does not cost the user the setting.
    if (file == juce::File() || file.exists())
        return;
    if (! file.getParentDirectory().createDirectory())
        return;
    const auto bytes = firstSettingsFileBytes (pluginsPath);
    vgk::xmlfile::writeBytesAtomically (file, bytes.getData(), bytes.getSize());
}

//==============================================================================
juce::StringArray VTPluginManager::splitFolders (const juce::String& path)
{
    juce::StringArray parts;
    // Semicolons inside quotes do not split: /a;"/b;c"; /d gives /a, /b;c and /d. Empty parts, as
    // from two semicolons in a row, are dropped below.
    parts.addTokens (path, ";", "\"");
    juce::StringArray folders;
    for (auto part : parts)
    {
        part = part.trim().unquoted().trim();
        if (part.isNotEmpty())
            folders.add (part);
    }
    return folders;
}

juce::String VTPluginManager::defaultPluginsPath()
{
    auto search = juce::VSTPluginFormat().getDefaultLocationsToSearch();
    // The framework's own list misses the other home folder Linux hosts scan for VST2
    // modules; a VST_PATH the user set is taken as it is.
    if (juce::SystemStats::getEnvironmentVariable ("VST_PATH", {}).isEmpty())
        search.addIfNotAlreadyThere (juce::File ("~/.lxvst"));
    juce::StringArray folders;
    for (int i = 0; i < search.getNumPaths(); ++i)
    {
        const auto folder = search[i].getFullPathName();
        // A folder name that contains the separator is quoted so that splitFolders gives it back
        // in one piece.
        folders.add (folder.containsChar (';') ? folder.quoted() : folder);
    }
    return folders.joinIntoString (";");
}

bool VTPluginManager::isUsableStoredPath (const juce::String& path)
{
    const auto folders = splitFolders (path);
    if (folders.isEmpty())
        return false;
    // Every folder must start with a slash, but one existing folder is enough: /a;/b passes when
    // just /b is there, while /b;plugins fails whatever exists.
    bool oneExists = false;
    for (const auto& folder : folders)
    {
        if (! folder.startsWithChar ('/'))
            return false;
        oneExists = oneExists || juce::File (folder).isDirectory();
    }
    return oneExists;
}

juce::MemoryBlock VTPluginManager::firstSettingsFileBytes (const juce::String& path)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PROPERTIES><VALUE name=\"PluginsPath\" val=\""
        << escapeXmlAttribute (path) << "\"/></PROPERTIES>";
    // The closing zero byte is counted in the block's size, so readFolderSetting writes it to the
    // file too.
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::optional<juce::PluginDescription> VTPluginManager::describeFile (const juce::File& file,
                                                                      const ProductCatalogue& catalogue,
                                                                      vgk::platform::ModuleFileStamp* stampOut)
{
    const auto path = file.getFullPathName();
    // Taken before the file's information is read, so a file replaced in between carries the older
    // stamp.
    const auto stamp = vgk::platform::stampRegularFile (path.toStdString());
    if (path.isEmpty() || ! stamp)
        return std::nullopt;

    juce::PluginDescription d;
    d.fileOrIdentifier = path;
    // juce::Time counts milliseconds, so 1,700,000,000,123,456,789 ns becomes 1,700,000,000,123
    // ms.
    d.lastFileModTime = juce::Time (stamp->modifiedNanoseconds / 1000000);
    d.pluginFormatName = "VST";
    d.category = "Synth";
    d.isInstrument = true;
    d.name = baseNameOf (file);

    const auto info = vgk::platform::readModuleFileInfo (path.toStdString());
    if (info)
        d.version = juce::String::fromUTF8 (info->fileVersion.c_str());

    const auto& freeCode = catalogue.getFreeProductCode();
    if ((freeCode.isNotEmpty() && d.name == freeCode)
        || (info && juce::String::fromUTF8 (info->copyright.c_str()).contains (makerName)))
        d.manufacturerName = makerName;

    if (stampOut != nullptr)
        *stampOut = *stamp;
    return d;
}

ModuleScanResult VTPluginManager::scanFolders (const juce::String& path, const ProductCatalogue& catalogue,
                                               const std::function<bool()>& shouldStop)
{
    juce::Array<juce::File> candidates;
    for (const auto& folderText : splitFolders (path))
    {
        // juce::File expects an absolute path, so relative entries are skipped rather than
        // resolved against the working directory.
        if (! juce::File::isAbsolutePath (folderText))
            continue;
        const juce::File folder (folderText);
        if (! folder.isDirectory())
            continue;
        // Just the folder's own entries are looked at, not its subfolders. Sorting per folder
        // keeps the order of the folders in the setting.
        juce::Array<juce::File> inFolder;
        // The framework's wildcard ignores case on this system; module names do not.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.so", juce::File::findFilesAndDirectories))
            if (entry.getFile().getFileName().endsWith (".so") && passesNameFilter (baseNameOf (entry.getFile())))
                inFolder.add (entry.getFile());
        inFolder.sort(); // the directory's own order is arbitrary
        candidates.addArray (inFolder);
    }

    std::vector<juce::PluginDescription> found;
    std::vector<vgk::platform::ModuleFileStamp> stamps;
    std::vector<UnusableModuleFile> unusable;
    for (const auto& file : candidates)
    {
        // The empty result returned here does not reach listeners, since runScans checks the same
        // stop flag before it stores anything.
        if (shouldStop && shouldStop())
            return {};
        // Named like a module but no module file at all: listed with the reason, so that it
        // does not just go missing (a module of another maker, or one without the file
        // information, is a module and stays unlisted).
        if (const auto why = vgk::platform::whyNotAModuleFile (file.getFullPathName().toStdString()); ! why.empty())
        {
            unusable.push_back ({ file.getFullPathName(), juce::String::fromUTF8 (why.c_str()) });
            continue;
        }
        vgk::platform::ModuleFileStamp stamp;
        auto description = describeFile (file, catalogue, &stamp);
        if (! description || description->manufacturerName != makerName)
            continue;

        const auto baseName = baseNameOf (file);
        // A catalogue name is kept whole. Another must start with "Veltrane " and loses that
        // prefix, so "Veltrane Foo" is listed as "Foo", and arrange looks up the shortened name.
        if (! catalogue.contains (description->name))
        {
            if (! description->name.startsWith ("Veltrane "))
                continue;
            description->name = baseName.fromFirstOccurrenceOf ("Veltrane ", false, false);
        }
        // Tests the file's base name, since the description's name may have been shortened above;
        // a name with "x86_64" in it is left out as well.
        if (baseName.contains ("x86"))
            continue;
        found.push_back (*description);
        stamps.push_back (stamp);
    }
    auto result = arrange (std::move (found), std::move (stamps), catalogue);
    result.unusable = std::move (unusable);
    return result;
}

juce::String VTPluginManager::findUnusableReason (const juce::String& path) const
{
    for (const auto& entry : current.unusable)
        if (entry.path == path)
            return entry.reason;
    return {};
}

//==============================================================================
void VTPluginManager::startScan()
{
    std::lock_guard<std::mutex> lock (mutex);
    if (scanRunning)
    {
        // Several requests during one scan merge into a single further round, which reads the path
        // afresh.
        rescanRequested = true;
        return;
    }
    // Joining with the mutex held cannot deadlock: the worker clears scanRunning in its last
    // locked section and does not take the mutex again.
    if (scanThread.joinable())
        scanThread.join(); // the last one has finished its work; it is only returning
    scanRunning = true;
    scanThread = std::thread ([this] { runScans(); });
}

bool VTPluginManager::isScanning() const
{
    std::lock_guard<std::mutex> lock (mutex);
    // Stays true after the worker is done until handleAsyncUpdate has collected the result, so on
    // the message thread false means that no result is still on its way to current.
    return scanRunning || finishedScan != nullptr;
}

void VTPluginManager::runScans()
{
    vgk::platform::setCurrentThreadRole (vgk::platform::ThreadRole::worker);
    for (;;)
    {
        juce::String path;
        {
            // Copied under the lock and scanned without it, so getPluginsPath and setPluginsPath
            // need not wait for the disk.
            std::lock_guard<std::mutex> lock (mutex);
            path = pluginsPath;
        }
        auto result = std::make_unique<ModuleScanResult> (
            scanFolders (path, catalogue, [this] { return stopRequested.load(); }));

        std::lock_guard<std::mutex> lock (mutex);
        if (stopRequested)
        {
            scanRunning = false;
            return;
        }
        finishedScan = std::move (result);
        // Checked in the same locked section that clears scanRunning. A request therefore either
        // is seen here or finds no scan running and starts a new thread; none falls between.
        if (rescanRequested)
        {
            rescanRequested = false;
            continue;
        }
        scanRunning = false;
        triggerAsyncUpdate();
        return;
    }
}

void VTPluginManager::handleAsyncUpdate()
{
    std::unique_ptr<ModuleScanResult> result;
    {
        std::lock_guard<std::mutex> lock (mutex);
        if (scanRunning)
            return; // a rescan is under way; its end triggers this again
        result = std::move (finishedScan);
    }
    if (result == nullptr)
        return;
    // Assigned outside the mutex: the worker does not touch current, and its readers take no lock,
    // so they belong on the message thread.
    current = std::move (*result);
    sendChangeMessage();
}

void VTPluginManager::setPluginsPath (const juce::String& path)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        // An unchanged path neither writes the setting nor starts a scan.
        if (path == pluginsPath)
            return;
        pluginsPath = path;
    }
    // The lock is released by now, as it has to be: startScan takes the same mutex, which is not
    // recursive. The path is already replaced, so the scan it starts or queues uses the new one.
    VTPropertyV3::setValue (storeSection, storeName, pathKey, path);
    startScan();
}

juce::String VTPluginManager::getPluginsPath() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return pluginsPath;
}

std::optional<vgk::platform::ModuleFileStamp> VTPluginManager::getScannedStamp (const juce::String& path) const
{
    // An exact text match; when a folder is listed twice, the first entry of a path answers.
    const auto index = current.modulePaths.indexOf (path);
    if (index < 0)
        return std::nullopt;
    return current.stamps[(size_t) index];
}

void VTPluginManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Without application settings the list lives in memory for this run only.
    if (source != &knownList || applicationSettings == nullptr)
        return;
    auto* file = applicationSettings->getUserSettings();
    if (file == nullptr)
        return;
    if (auto xml = knownList.createXml())
        file->setValue (knownListKey, xml.get());   // written by the settings' owner, which reports a failure
}
} // namespace tesselon
