/*
 * Reads and writes whole XML documents on disk and vets the names, paths and numbers that go with
 * them. Reading gives null for a file that is absent, empty, too large or not parsed cleanly, so
 * callers have one failure to test. Writing fills a temporary file first and then swaps it in, so
 * a failed write leaves the old document alone. The name helpers share one test: cleaned text and
 * names joined to a folder must both pass it.
 */
#include "processor/XmlContentFile.h"

#include "vocabulary/MusicHelpers.h"

#include <limits>

namespace vgk::xmlfile
{
std::unique_ptr<juce::XmlElement> read (const juce::File& file, bool rootOnly, juce::int64 maximumBytes)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    const auto size = file.getSize();
    if (size <= 0 || size > maximumBytes)
        return {};

    juce::MemoryBlock data;
    // The loaded bytes are measured again because the file may have grown since its size was read.
    if (! file.loadFileAsData (data) || (juce::int64) data.getSize() > maximumBytes)
        return {};

    const auto text = data.toString();

    // A file cut off inside a tag parses without complaint: a whole document ends in '>'.
    if (! text.trimEnd().endsWithChar ('>'))
        return {};

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement (rootOnly);

    // The parser is lenient with a truncated file: take only what parsed cleanly.
    if (document.getLastParseError().isNotEmpty())
        return {};

    return element;
}

bool writeAtomically (const juce::XmlElement& element, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // The inner scope closes the stream before the swap below; Windows refuses to move a file
        // that is still open.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        element.writeTo (out, juce::XmlElement::TextFormat());
        // Flushing first makes the status cover bytes that were still buffered, such as when the
        // disk is full.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}

bool isPlainFileName (const juce::String& name)
{
    if (name.isEmpty() || name.getNumBytesAsUTF8() > 255)
        return false;

    // The dots-only test refuses "." and "..", which would resolve to the folder itself or its
    // parent.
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
    // The cut is by bytes, not characters, and leaves 55 of the 255 allowed for an extension; the
    // second trim removes a space the cut may expose.
    if (cleaned.getNumBytesAsUTF8() > 200)
        cleaned = juce::String::fromUTF8 (cleaned.toRawUTF8(), 200).trim();
    return isPlainFileName (cleaned) ? cleaned : juce::String();
}

juce::File fileIn (const juce::String& folder, const juce::String& name, const juce::String& extension)
{
    if (! juce::File::isAbsolutePath (folder) || ! isPlainFileName (name))
        return {};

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

    if (! juce::CharacterFunctions::isDigit (*p))
        return fallback;

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = value * 10 + (*p - '0');
        // Holding the value at 2147483648 keeps further digits from overflowing, and negated it is
        // exactly the smallest int. So "-99999999999" gives -2147483648, while the same digits
        // without the sign are limited to 2147483647.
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
    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return {};

    return juce::File (text).exists() ? text : juce::String();
}
} // namespace vgk::xmlfile
