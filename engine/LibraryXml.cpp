/*
 * Turns the text of a library file into a tree of juce::XmlElement in one forward pass.
 * parseLibraryXml first refuses text that is too long, badly encoded or holds a zero byte, and the
 * reader relies on those checks. The reader's methods share one cursor, pos: each tests the text
 * there and moves past what it accepts. Any false or null ends the whole parse, so a method that
 * fails may leave pos anywhere, and the unfinished tree is freed with root.
 */
#include "engine/LibraryXml.h"

#include <climits>
#include <cstring>
#include <vector>

namespace
{
    // The root is level 1. A child is refused once 64 elements are open above it, so level 64 is
    // the deepest that gets built.
    constexpr int deepestNesting = 64;

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool isNameChar (char c) noexcept
    {
        // Where char is signed, the bytes of a multi-byte character are negative, and the test
        // against 0x80 needs them as 128..255.
        const auto u = (unsigned char) c;
        return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == '.' || c == ':';
    }

    // Expects a code up to 0x10ffff that is no surrogate, which readEntity checks first. Example:
    // 0xe9 takes two bytes, 0xc0 | 3 = 0xc3 and 0x80 | 0x29 = 0xa9.
    void appendUtf8 (std::string& out, std::uint32_t code)
    {
        if (code < 0x80)
            out += (char) code;
        else if (code < 0x800)
        {
            out += (char) (0xc0 | (code >> 6));
            out += (char) (0x80 | (code & 0x3f));
        }
        else if (code < 0x10000)
        {
            out += (char) (0xe0 | (code >> 12));
            out += (char) (0x80 | ((code >> 6) & 0x3f));
            out += (char) (0x80 | (code & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (code >> 18));
            out += (char) (0x80 | ((code >> 12) & 0x3f));
            out += (char) (0x80 | ((code >> 6) & 0x3f));
            out += (char) (0x80 | (code & 0x3f));
        }
    }

    /** A strict, non-recursive reader of the XML that library files use: one root element,
        elements with quoted attributes, comments, and an XML declaration in front. Text
        content is skipped (library files keep everything in attributes). Every construct
        it does not know fails the parse, so its time is linear in the text and its depth
        bounded. */
    class StrictXmlReader
    {
    public:
        explicit StrictXmlReader (const std::string& source) : text (source) {}

        std::unique_ptr<juce::XmlElement> read()
        {
            if (text.compare (0, 3, "\xef\xbb\xbf") == 0)
                pos = 3;

            // Prolog: whitespace, the declaration, comments.
            for (;;)
            {
                skipSpace();
                if (startsWith ("<?"))      { if (! skipPast ("?>")) return nullptr; }
                else if (startsWith ("<!--")) { if (! skipPast ("-->")) return nullptr; }
                else break;
            }

            if (! startsWith ("<"))
                return nullptr;

            std::unique_ptr<juce::XmlElement> root;
            std::vector<juce::XmlElement*> open;

            for (;;)
            {
                // At a '<' that starts an element.
                ++pos;
                std::string name;
                // A document type before the root fails here: '!' is no name character, so the
                // name comes out empty.
                if (! readName (name))
                    return nullptr;

                juce::XmlElement* element = nullptr;
                if (root == nullptr)
                {
                    root = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name.data(), (int) name.size()));
                    element = root.get();
                }
                else
                {
                    if ((int) open.size() >= deepestNesting)
                        return nullptr;
                    element = open.back()->createNewChildElement (juce::String::fromUTF8 (name.data(), (int) name.size()));
                }

                bool selfClosing = false;
                if (! readAttributes (*element, selfClosing))
                    return nullptr;

                if (! selfClosing)
                    open.push_back (element);

                // Content until the next element start, or the document's end.
                for (;;)
                {
                    // True once the root's end tag is read, or at once for a self-closing root.
                    // Text after the root is not looked at.
                    if (open.empty())
                        return root;

                    const auto next = text.find ('<', pos);
                    if (next == std::string::npos)
                        return nullptr;
                    pos = next;

                    // Comments and CDATA sections also start with "<!", so they must be tested
                    // before the branch that refuses it.
                    if (startsWith ("</"))
                    {
                        pos += 2;
                        std::string closing;
                        if (! readName (closing) || closing != open.back()->getTagName().toStdString())
                            return nullptr;
                        skipSpace();
                        if (! startsWith (">"))
                            return nullptr;
                        ++pos;
                        open.pop_back();
                    }
                    else if (startsWith ("<!--"))      { if (! skipPast ("-->")) return nullptr; }
                    else if (startsWith ("<![CDATA[")) { if (! skipPast ("]]>")) return nullptr; }
                    else if (startsWith ("<!") || startsWith ("<?"))
                        return nullptr;   // document types and processing instructions have no place here
                    else
                        break;            // a child element
                }
            }
        }

    private:
        // pos must never pass text.size(): compare would then throw, and out of a noexcept method
        // that ends the process. At the very end it just finds no match.
        bool startsWith (const char* s) const noexcept { return text.compare (pos, std::strlen (s), s) == 0; }

        void skipSpace() noexcept
        {
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;
        }

        bool skipPast (const char* end)
        {
            const auto found = text.find (end, pos + 1);
            if (found == std::string::npos)
                return false;
            pos = found + std::strlen (end);
            return true;
        }

        bool readName (std::string& name)
        {
            const auto start = pos;
            while (pos < text.size() && isNameChar (text[pos]))
                ++pos;
            name.assign (text, start, pos - start);
            // isNameChar takes a digit or '-' in first place too; isValidXmlName refuses such a
            // name.
            return ! name.empty() && juce::XmlElement::isValidXmlName (juce::String::fromUTF8 (name.data(), (int) name.size()));
        }

        bool readAttributes (juce::XmlElement& element, bool& selfClosing)
        {
            for (;;)
            {
                const auto before = pos;
                skipSpace();
                // The end of the tag is tested before the whitespace rule, because a tag may close
                // right after its name or last value, while another attribute starting there must
                // fail.
                if (startsWith ("/>")) { pos += 2; selfClosing = true; return true; }
                if (startsWith (">"))  { ++pos; selfClosing = false; return true; }
                if (pos == before)
                    return false;   // attributes are separated by whitespace

                std::string name, value;
                if (! readName (name))
                    return false;
                skipSpace();
                if (! startsWith ("="))
                    return false;
                ++pos;
                skipSpace();
                if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                    return false;
                const char quote = text[pos++];

                for (;;)
                {
                    if (pos >= text.size())
                        return false;
                    const char c = text[pos];
                    if (c == quote) { ++pos; break; }
                    if (c == '<')
                        return false;
                    if (c == '&')
                    {
                        if (! readEntity (value))
                            return false;
                        // readEntity has already moved pos past the ';', so the step below must be
                        // skipped.
                        continue;
                    }
                    value += c;
                    ++pos;
                }

                element.setAttribute (juce::String::fromUTF8 (name.data(), (int) name.size()),
                                      juce::String::fromUTF8 (value.data(), (int) value.size()));
            }
        }

        bool readEntity (std::string& value)
        {
            const auto end = text.find (';', pos);
            // The longest reference has 11 characters between '&' and ';'. A stray '&' can make
            // the search above run far, but then the parse ends here, so this happens once at most
            // and the time stays linear.
            if (end == std::string::npos || end - pos > 12)
                return false;
            const auto entity = text.substr (pos + 1, end - pos - 1);
            pos = end + 1;

            if (entity == "amp")  { value += '&';  return true; }
            if (entity == "lt")   { value += '<';  return true; }
            if (entity == "gt")   { value += '>';  return true; }
            if (entity == "quot") { value += '"';  return true; }
            if (entity == "apos") { value += '\''; return true; }

            if (entity.size() < 2 || entity[0] != '#')
                return false;

            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const auto digits = entity.substr (hex ? 2 : 1);
            if (digits.empty())
                return false;

            std::uint32_t code = 0;
            for (const char c : digits)
            {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0)
                    return false;
                code = code * (hex ? 16u : 10u) + (std::uint32_t) d;
                // Tested after each digit, so code is at most 0x10ffff before the next step, and
                // 16 * 0x10ffff + 15 still fits 32 bits.
                if (code > 0x10ffff)
                    return false;
            }

            // Surrogates have no valid UTF-8 form, and a zero would end the juce::String early.
            if (code == 0 || (code >= 0xd800 && code <= 0xdfff))
                return false;

            appendUtf8 (value, code);
            return true;
        }

        const std::string& text;
        size_t pos = 0;
    };
}

std::unique_ptr<juce::XmlElement> parseLibraryXml (const std::string& text)
{
    // Keeps the casts from size_t to int valid here and in the reader: names and values are never
    // longer than the text, as an entity shrinks when decoded.
    if (text.size() > (size_t) INT_MAX / 2)
        return nullptr;

    // The reader cuts the text only at ASCII characters, so pieces of valid UTF-8 are valid
    // themselves when they reach fromUTF8.
    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return nullptr;

    // A zero byte is valid UTF-8 but would cut short a juce::String made from a value.
    if (text.find ('\0') != std::string::npos)
        return nullptr;

    return StrictXmlReader (text).read();
}
