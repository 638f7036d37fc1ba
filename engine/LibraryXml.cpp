#include "engine/LibraryXml.h"

#include <climits>
#include <cstring>

namespace
{
    constexpr int deepestNesting = 64;

    struct XmlShape
    {
        int deepest = 0;
        bool declaresTypes = false;   // a <!DOCTYPE ...> or another <! declaration
        bool instructionInContent = false;   // a <?...?> after the root element opened
    };

    /** Walks the markup without parsing it: nesting depth and declarations. */
    XmlShape scanXml (const std::string& text) noexcept
    {
        XmlShape shape;
        int depth = 0;
        const auto size = text.size();

        auto skipPast = [&] (size_t from, const char* end) -> size_t
        {
            const auto found = text.find (end, from);
            return found == std::string::npos ? size : found + std::strlen (end);
        };

        for (size_t i = 0; i < size;)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }

            if (text.compare (i, 4, "<!--") == 0)          { i = skipPast (i + 4, "-->"); continue; }
            if (text.compare (i, 9, "<![CDATA[") == 0)     { i = skipPast (i + 9, "]]>"); continue; }
            if (text.compare (i, 2, "<?") == 0)
            {
                shape.instructionInContent |= shape.deepest > 0;
                i = skipPast (i + 2, "?>");
                continue;
            }
            if (text.compare (i, 2, "<!") == 0)            { shape.declaresTypes = true; i = skipPast (i + 2, ">"); continue; }

            if (text.compare (i, 2, "</") == 0)
            {
                depth = depth > 0 ? depth - 1 : 0;
                i = skipPast (i + 2, ">");
                continue;
            }

            // An opening tag: find its end outside quoted attribute values.
            size_t j = i + 1;
            char quote = 0;
            for (; j < size; ++j)
            {
                const char c = text[j];
                if (quote != 0) { if (c == quote) quote = 0; }
                else if (c == '"' || c == '\'') quote = c;
                else if (c == '>') break;
            }

            const bool selfClosing = j < size && j > i + 1 && text[j - 1] == '/';
            if (! selfClosing && ++depth > shape.deepest)
                shape.deepest = depth;

            i = j < size ? j + 1 : size;
        }

        return shape;
    }
}

int libraryXmlNestingDepth (const std::string& text) noexcept
{
    return scanXml (text).deepest;
}

bool libraryXmlHasDeclarations (const std::string& text) noexcept
{
    return scanXml (text).declaresTypes;
}

std::unique_ptr<juce::XmlElement> parseLibraryXml (const std::string& text)
{
    if (text.size() > (size_t) INT_MAX / 2)
        return nullptr;

    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return nullptr;

    if (text.find ('\0') != std::string::npos)
        return nullptr;

    // Library files declare no document types (a DTD could define entities that expand
    // without bound, or name files to read) and hold no processing instructions inside
    // elements (the framework's parser loops for ever on one followed by text).
    const auto shape = scanXml (text);
    if (shape.declaresTypes || shape.instructionInContent || shape.deepest > deepestNesting)
        return nullptr;

    return juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
