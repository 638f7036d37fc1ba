#include "engine/LibraryXml.h"

#include <climits>
#include <cstring>

namespace
{
    constexpr int deepestNesting = 64;
}

int libraryXmlNestingDepth (const std::string& text) noexcept
{
    int depth = 0, deepest = 0;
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
        if (text.compare (i, 2, "<?") == 0)            { i = skipPast (i + 2, "?>"); continue; }
        if (text.compare (i, 2, "<!") == 0)            { i = skipPast (i + 2, ">"); continue; }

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
        if (! selfClosing)
        {
            ++depth;
            if (depth > deepest)
                deepest = depth;
        }
        i = j < size ? j + 1 : size;
    }

    return deepest;
}

std::unique_ptr<juce::XmlElement> parseLibraryXml (const std::string& text)
{
    if (text.size() > (size_t) INT_MAX / 2)
        return nullptr;

    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return nullptr;

    if (text.find ('\0') != std::string::npos || libraryXmlNestingDepth (text) > deepestNesting)
        return nullptr;

    return juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
