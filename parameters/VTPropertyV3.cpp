#include "parameters/VTPropertyV3.h"

#include "platform/UserDocumentsFolder.h"
#include "platform/XmlContentFile.h"
#include "vocabulary/SafeXml.h"

#include <cerrno>
#include <iostream>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
const juce::String makerFolderName ("Veltrane Sound");

/** Serialises read-modify-write cycles within the process. */
juce::CriticalSection& storeLock()
{
    static juce::CriticalSection lock;
    return lock;
}

bool isPlainName (const juce::String& name)
{
    return ! name.containsAnyOf ("/\\") && ! name.contains ("..") && ! name.containsChar (0);
}

enum class ReadState { missing, tooLarge, notPropertyFile, ok };

struct PropertyFileContent
{
    ReadState state = ReadState::missing;
    std::unique_ptr<juce::XmlElement> root;   // for a damaged file: what could be read of it
};

/** Writes one line to standard error, once per process for each distinct text. */
void sayOnce (const juce::String& text)
{
    static std::mutex lock;
    static std::set<juce::String> said;
    const std::lock_guard<std::mutex> guard (lock);
    if (said.insert (text).second)
        std::cerr << text << std::endl;
}

/** Holds the settings folder locked against the store's writers in other processes (two
    hosts, or a host and Tesselon, side by side) for one read-modify-write, so that neither
    writes back a file read before the other's change. The lock is the folder's own (flock),
    so no lock file is left. A writer holds it for milliseconds; one that is stopped while
    holding it must not hang this one, so after a bounded wait the write goes ahead alone. */
class FolderWriteLock
{
public:
    explicit FolderWriteLock (const juce::File& folder)
        : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        for (int attempt = 0; fd >= 0 && attempt < 1000; ++attempt)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
                return;   // locked, or a file system without locks
            ::usleep (5000);
        }
    }

    ~FolderWriteLock()
    {
        if (fd >= 0)
            ::close (fd);   // releases the lock
    }

    FolderWriteLock (const FolderWriteLock&) = delete;
    FolderWriteLock& operator= (const FolderWriteLock&) = delete;

private:
    const int fd;
};

/** The text of an attribute value with its references replaced; unknown ones stay as they are. */
juce::String decodeReferences (const juce::String& raw)
{
    if (! raw.containsChar ('&'))
        return raw;

    juce::String decoded;
    decoded.preallocateBytes (raw.getNumBytesAsUTF8());
    for (int i = 0; i < raw.length();)
    {
        const auto end = raw[i] == '&' ? raw.indexOfChar (i, ';') : -1;
        if (end > i && end - i <= 10)
        {
            const auto name = raw.substring (i + 1, end);
            juce::juce_wchar c = 0;
            if (name == "lt") c = '<';
            else if (name == "gt") c = '>';
            else if (name == "amp") c = '&';
            else if (name == "quot") c = '"';
            else if (name == "apos") c = '\'';
            else if (name.startsWithChar ('#'))
            {
                const auto digits = name.substring (1);
                const auto value = digits.startsWithIgnoreCase ("x") ? digits.substring (1).getHexValue32()
                                                                     : digits.getIntValue();
                if (value > 0 && value < 0x110000 && (value < 0xd800 || value > 0xdfff))
                    c = (juce::juce_wchar) value;
            }
            if (c != 0)
            {
                decoded << juce::String::charToString (c);
                i = end + 1;
                continue;
            }
        }
        decoded << juce::String::charToString (raw[i]);
        ++i;
    }
    return decoded;
}

/** What can be read of a damaged property file: every VALUE element whose name and val
    attributes are whole (a raw "<" or ">" inside a quoted value is taken as it stands), the
    first of each name, in file order. One pass over the text; nothing is nested. */
std::unique_ptr<juce::XmlElement> salvageValues (const juce::String& text)
{
    auto root = std::make_unique<juce::XmlElement> ("PROPERTIES");
    std::set<juce::String> names;
    const auto isSpace = [] (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };

    for (int at = text.indexOf ("<VALUE"); at >= 0; at = text.indexOf (at + 1, "<VALUE"))
    {
        int i = at + 6;
        if (! isSpace (text[i]))
            continue;

        juce::String name, value;
        bool hasName = false, hasValue = false;
        for (;;)
        {
            while (isSpace (text[i]))
                ++i;
            const auto nameStart = i;
            while (text[i] != 0 && text[i] != '=' && ! isSpace (text[i]) && text[i] != '>' && text[i] != '/' && text[i] != '<')
                ++i;
            const auto attribute = text.substring (nameStart, i);
            while (isSpace (text[i]))
                ++i;
            if (attribute.isEmpty() || text[i] != '=')
                break;
            ++i;
            while (isSpace (text[i]))
                ++i;
            const auto quote = text[i];
            if (quote != '"' && quote != '\'')
                break;
            const auto close = text.indexOfChar (i + 1, quote);
            if (close < 0)
                break;
            const auto raw = decodeReferences (text.substring (i + 1, close));
            i = close + 1;
            if (attribute == "name" && ! hasName)
                name = raw, hasName = true;
            else if (attribute == "val" && ! hasValue)
                value = raw, hasValue = true;
        }

        // A control character would not read back from the file written next.
        const auto plain = [] (const juce::String& t)
        {
            for (auto p = t.getCharPointer(); ! p.isEmpty(); ++p)
                if (*p < 32 && *p != '\t' && *p != '\n' && *p != '\r')
                    return false;
            return true;
        };
        if (hasName && hasValue && name.isNotEmpty() && plain (name) && plain (value) && names.insert (name).second)
        {
            auto* e = root->createNewChildElement ("VALUE");
            e->setAttribute ("name", name);
            e->setAttribute ("val", value);
        }
    }
    return root;
}

/** Property files are two levels deep; the strict reader bounds everything else. */
SafeXmlLimits readLimits()
{
    SafeXmlLimits limits;
    limits.maxBytes = (std::size_t) VTPropertyV3::maximumFileBytes;
    limits.maxDepth = 16;
    return limits;
}

PropertyFileContent readPropertyFile (const juce::File& file)
{
    PropertyFileContent content;

    if (file == juce::File() || ! file.existsAsFile())
        return content;

    if (file.getSize() > VTPropertyV3::maximumFileBytes)
    {
        content.state = ReadState::tooLarge;
        return content;
    }

    content.state = ReadState::notPropertyFile;

    auto root = std::move (readSafeXmlFile (file, readLimits()).root);
    if (root == nullptr || ! root->hasTagName ("PROPERTIES"))
    {
        // Taken up to a first NUL byte; a broken UTF-8 sequence stops at the next byte that
        // does not continue it, never past the end.
        juce::MemoryBlock bytes;
        if (file.loadFileAsData (bytes) && (juce::int64) bytes.getSize() <= VTPropertyV3::maximumFileBytes)
        {
            bytes.append ("\0\0\0\0", 4);
            content.root = salvageValues (juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (bytes.getData()))));
        }
        else
            content.root = std::make_unique<juce::XmlElement> ("PROPERTIES");
        return content;
    }

    content.root = std::move (root);
    content.state = ReadState::ok;
    return content;
}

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
    if (storeName.containsIgnoreCase ("_ext"))
        return storeName.substring (0, storeName.indexOfChar ('_'));

    return storeName;
}

juce::File VTPropertyV3::getSettingsFile (const juce::String& section, const juce::String& storeName)
{
    if (! isPlainName (section) || ! isPlainName (storeName))
        return {};

    const auto documents = vgk::platform::getUserDocumentsFolder();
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

    if (content.root != nullptr)
        if (auto* e = findValueElement (*content.root, key))
            return juce::var (e->getStringAttribute ("val"));

    return juce::var (juce::String (keyNotFound));
}

bool VTPropertyV3::setValue (const juce::String& section, const juce::String& storeName,
                             const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (storeLock());
    const auto file = getSettingsFile (section, storeName);
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    // Read, change and write under the folder's lock, so that a writer in another process
    // changing another key of this file in the meantime keeps its change.
    const FolderWriteLock folderLock (file.getParentDirectory());
    auto content = readPropertyFile (file);

    if (content.state == ReadState::missing || content.state == ReadState::tooLarge)
        return false;
    const int readable = content.root->getNumChildElements();

    if (auto* e = findValueElement (*content.root, key))
    {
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

    // The framework's default text form. It escapes more than the file held ("&gt;" for a
    // raw ">"), so a file near the limit could grow past what the store reads: such a write,
    // and one whose text the strict reader would refuse, is refused and the file stays as
    // it was.
    juce::MemoryOutputStream text;
    content.root->writeTo (text, juce::XmlElement::TextFormat());
    juce::String reason;
    if ((juce::int64) text.getDataSize() > maximumFileBytes)
        reason = "The setting \"" + key + "\" was not saved: the settings file would grow to "
                 + juce::String ((juce::int64) text.getDataSize()) + " bytes, more than the "
                 + juce::String (maximumFileBytes) + " it may hold (" + file.getFullPathName() + ")";
    else if (const auto check = parseSafeXml (text.getData(), text.getDataSize(), readLimits()); ! check)
        reason = "The setting \"" + key + "\" was not saved: the settings file would not read back (" + check.error
                 + ") (" + file.getFullPathName() + ")";
    if (reason.isNotEmpty())
    {
        vgk::xmlfile::AtomicFileWriter refused (file);
        refused.abandon (reason);
        sayOnce (storeName + ": " + reason);
        return false;
    }

    // A file that does not read is kept beside itself before anything takes its place;
    // the new one starts from what could be read of it.
    juce::File aside;
    if (content.state == ReadState::notPropertyFile)
    {
        juce::String why;
        aside = vgk::xmlfile::setAsideDamagedFile (file, &why, true);
        if (aside == juce::File())
        {
            sayOnce (storeName + ": The settings file could not be read and was left as it is. " + why);
            return false;
        }
    }

    // Every byte checked before it replaces the file.
    if (! vgk::xmlfile::writeBytesAtomically (file, text.getData(), text.getDataSize()))
    {
        if (aside != juce::File())
            aside.deleteFile();   // the damaged file is still in its place, as it was
        return false;
    }

    if (aside != juce::File())
        sayOnce (storeName + ": The settings file " + file.getFullPathName() + " could not be read. It was kept as "
                 + aside.getFileName() + " beside it; the new file holds the " + juce::String (readable)
                 + " settings that could be read from it, and the one just changed.");
    return true;
}
