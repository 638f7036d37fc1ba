/*
 * Reads and writes single string values in small XML files, one file per section and store. The
 * names are turned into a path, the file is read and classified by a state, and the two public
 * accessors act on that state. Reading turns a failure into a marker text instead of an error,
 * while writing changes the parsed tree and replaces the whole file. Both hold one process-wide
 * lock from the read to the end of their work.
 */
#include "processor/VTPropertyV3.h"

#include "platform/UserDocumentsFolder.h"
#include "processor/XmlContentFile.h"
#include "vocabulary/SafeXml.h"

namespace
{
const juce::String makerFolderName ("Veltrane Sound");

/** Serialises read-modify-write cycles within the process. */
juce::CriticalSection& storeLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// Names become parts of a path, so separators and ".." are refused. An empty name passes.
bool isPlainName (const juce::String& name)
{
    return ! name.containsAnyOf ("/\\") && ! name.contains ("..") && ! name.containsChar (0);
}

enum class ReadState { missing, tooLarge, notPropertyFile, ok };

// The root is set only in the ok state; setValue supplies a new one for notPropertyFile.
struct PropertyFileContent
{
    ReadState state = ReadState::missing;
    std::unique_ptr<juce::XmlElement> root;
};

PropertyFileContent readPropertyFile (const juce::File& file)
{
    PropertyFileContent content;

    if (file == juce::File() || ! file.existsAsFile())
        return content;

    // Checked before parsing so that setValue can tell an oversized file, which it leaves alone,
    // from one it rebuilds.
    if (file.getSize() > VTPropertyV3::maximumFileBytes)
    {
        content.state = ReadState::tooLarge;
        return content;
    }

    // Set in advance, so a failed parse or a wrong root tag returns with this state.
    content.state = ReadState::notPropertyFile;

    // Property files are two levels deep; the strict reader bounds everything else.
    SafeXmlLimits limits;
    limits.maxBytes = (std::size_t) VTPropertyV3::maximumFileBytes;
    limits.maxDepth = 16;
    auto root = std::move (readSafeXmlFile (file, limits).root);
    if (root == nullptr || ! root->hasTagName ("PROPERTIES"))
        return content;

    content.root = std::move (root);
    content.state = ReadState::ok;
    return content;
}

// The first match wins if a name occurs twice. The element still belongs to the root and must not
// outlive it.
juce::XmlElement* findValueElement (juce::XmlElement& root, const juce::String& key)
{
    for (auto* e : root.getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == key)
            return e;

    return nullptr;
}
} // namespace

juce::String VTPropertyV3::getProgramFolderName (const juce::String& storeName)
{
    // Cuts at the first underscore, not at "_ext": "VGK_ext" gives "VGK", and "A_B_ext" gives "A".
    // The file name keeps the full store name.
    if (storeName.containsIgnoreCase ("_ext"))
        return storeName.substring (0, storeName.indexOfChar ('_'));

    return storeName;
}

juce::File VTPropertyV3::getSettingsFile (const juce::String& section, const juce::String& storeName)
{
    if (! isPlainName (section) || ! isPlainName (storeName))
        return {};

    const auto documents = vgk::platform::getUserDocumentsFolder();
    // juce::File needs an absolute path, so an empty or relative documents folder falls back to
    // the root.
    const juce::File base = documents.isNotEmpty() && juce::File::isAbsolutePath (documents)
                                ? juce::File (documents)
                                : juce::File (juce::File::getSeparatorString());

    auto folder = base.getChildFile (makerFolderName);
    const auto programFolder = getProgramFolderName (storeName);

    if (programFolder.isNotEmpty())
        folder = folder.getChildFile (programFolder);

    return folder.getChildFile ("Configs").getChildFile (storeName + "_" + section + ".xml");
}

bool VTPropertyV3::isAbsent (const juce::var& result)
{
    return result.toString().contains ("NotFound");
}

juce::var VTPropertyV3::getValue (const juce::String& section, const juce::String& storeName,
                                  const juce::String& key)
{
    const juce::ScopedLock sl (storeLock());
    const auto content = readPropertyFile (getSettingsFile (section, storeName));

    if (content.state == ReadState::missing)
        return juce::var (juce::String (fileNotFound));

    // An oversized or unparsable file falls through to keyNotFound, while an element without "val"
    // yields an empty string.
    if (content.state == ReadState::ok)
        if (auto* e = findValueElement (*content.root, key))
            return juce::var (e->getStringAttribute ("val"));

    return juce::var (juce::String (keyNotFound));
}

bool VTPropertyV3::setValue (const juce::String& section, const juce::String& storeName,
                             const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (storeLock());
    const auto file = getSettingsFile (section, storeName);
    auto content = readPropertyFile (file);

    // A missing file is never created here, and refused names also end up as missing.
    if (content.state == ReadState::missing || content.state == ReadState::tooLarge)
        return false;

    if (content.state == ReadState::notPropertyFile)
        content.root = std::make_unique<juce::XmlElement> ("PROPERTIES");

    if (auto* e = findValueElement (*content.root, key))
    {
        // An unchanged value counts as success without rewriting the file.
        if (e->getStringAttribute ("val") == value && content.state == ReadState::ok)
            return true;

        e->setAttribute ("val", value);
    }
    else
    {
        auto* e2 = content.root->createNewChildElement ("VALUE");
        e2->setAttribute ("name", key);
        e2->setAttribute ("val", value);
    }

    // The framework's default text form, every byte checked before it replaces the file.
    return vgk::xmlfile::writeAtomically (*content.root, file);
}
