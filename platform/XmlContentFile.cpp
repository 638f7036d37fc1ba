/*
 * Reads and writes XML files and vets the names, numbers and paths taken from them. Reading goes
 * through the strict reader and gives the caller ownership of the tree; both writeAtomically forms
 * end in writeBytesAtomically, with the text already complete in memory. fileIn and cleanFileName
 * both rely on isPlainFileName, so one rule decides what may stand as a file name.
 */
#include "platform/XmlContentFile.h"

#include "vocabulary/MusicHelpers.h"
#include "vocabulary/SafeXml.h"

#include <limits>

namespace vgk::xmlfile
{
std::unique_ptr<juce::XmlElement> read (const juce::File& file, bool rootOnly, juce::int64 maximumBytes,
                                        juce::String* error)
{
    auto fail = [error] (const juce::String& why) -> std::unique_ptr<juce::XmlElement>
    {
        if (error != nullptr)
            *error = why;
        return {};
    };

    if (file.getFullPathName().isEmpty())
        return fail ("no file");

    // The strict reader refuses a file cut off before its root element closes, document
    // types, entities and anything nested or repeated past its limits.
    SafeXmlLimits limits;
    // Clamped before the cast: a negative limit would otherwise turn into a huge unsigned one and
    // lift the cap.
    limits.maxBytes = (std::size_t) juce::jlimit<juce::int64> (0, 64 * 1024 * 1024, maximumBytes);
    auto result = readSafeXmlFile (file, limits);
    if (result.root == nullptr)
        return fail (result.error);

    // The whole file has been parsed by now, so a fault deep inside it still gives null even when
    // only the root is wanted.
    if (rootOnly)
        result.root->deleteAllChildElements();

    if (error != nullptr)
        error->clear();
    // The pointer is a member of result, not a local of its own, so it needs an explicit move.
    return std::move (result.root);
}

bool writeAtomically (const juce::XmlElement& element, const juce::File& file, juce::String* error)
{
    return writeAtomically (element, file, juce::XmlElement::TextFormat(), error);
}

bool writeAtomically (const juce::XmlElement& element, const juce::File& file,
                      const juce::XmlElement::TextFormat& format, juce::String* error)
{
    // A content file's folder is made when missing, as for a first save into a new library.
    const auto folder = file.getParentDirectory();
    if (file.getFullPathName().isNotEmpty() && ! folder.isDirectory())
        folder.createDirectory();

    // The text is made in memory by the same call that XmlElement::writeTo (File) uses, so
    // the bytes on the disk are the ones the framework's writer gave.
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return writeBytesAtomically (file, text.getData(), text.getDataSize(), error);
}

bool isPlainFileName (const juce::String& name)
{
    if (name.isEmpty() || name.getNumBytesAsUTF8() > 255)
        return false;

    if (name.containsAnyOf ("/\\:") || name.containsOnly ("."))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 32 || *p == 127)
            return false;

    return true;
}

juce::String cleanFileName (const juce::String& text)
{
    auto cleaned = sanitiseFileName (text).trim();
    if (cleaned.getNumBytesAsUTF8() > 200)
        cleaned = juce::String::fromUTF8 (cleaned.toRawUTF8(), 200).trim();
    return isPlainFileName (cleaned) ? cleaned : juce::String();
}

juce::File fileIn (const juce::String& folder, const juce::String& name, const juce::String& extension)
{
    if (! juce::File::isAbsolutePath (folder) || ! isPlainFileName (name))
        return {};

    // The name holds no separator and is not "..", so the file lies directly in the folder as long
    // as the extension holds no separator either.
    return juce::File (folder).getChildFile (name + extension);
}

int leadingInteger (const juce::XmlElement& element, const char* attribute, int fallback)
{
    if (! element.hasAttribute (attribute))
        return fallback;

    const auto text = element.getStringAttribute (attribute).trimStart();
    auto p = text.getCharPointer();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // A sign with no digit right after it, as in "-" or "- 5", is not a number.
    if (! juce::CharacterFunctions::isDigit (*p))
        return fallback;

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = value * 10 + (*p - '0');
        // Pinned at 2147483648, one past the largest int, so a digit run of any length cannot
        // overflow the 64-bit value. The extra one keeps the smallest int exact: "-2147483648"
        // stays as it is, while "2147483648" ends as 2147483647.
        if (value > std::numeric_limits<int>::max())
            value = (juce::int64) std::numeric_limits<int>::max() + 1;
        ++p;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

juce::String existingPath (const juce::String& text)
{
    // Relative text is refused before a File is made from it, so it is never resolved against the
    // working folder.
    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return {};

    return juce::File (text).exists() ? text : juce::String();
}
} // namespace vgk::xmlfile
