/*
 * Parses XML text into a tree of JUCE elements within limits on size, depth and counts. The
 * full-document functions refuse text that is too large, holds a NUL byte or is malformed UTF-8
 * before a Reader sees it; the start-tag functions cut the text to its longest valid prefix
 * instead and stop after the root's start tag. A Reader serves one text: its helpers share the
 * position pos and move it forward as they accept input. A failure travels up as false or null,
 * and read() turns it into a message with the byte offset.
 */
#include "vocabulary/SafeXml.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/stat.h>
#endif

namespace
{
    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    bool isNameChar (char c) noexcept
    {
        // Bytes from 0x80 up belong to multi-byte characters and all count as name characters.
        // That is enough here because the text has already been checked as UTF-8, so a name cannot
        // end inside a character.
        const auto u = (unsigned char) c;
        return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == '.' || c == ':';
    }

    bool isNameStart (char c) noexcept
    {
        return isNameChar (c) && ! (c >= '0' && c <= '9') && c != '-' && c != '.';
    }

    // Expects a code point up to 0x10ffff that is no surrogate, which readEntity checks before
    // calling. For 0x20ac the third branch gives the bytes e2, 82 and ac.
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

    /** Well-formed UTF-8 only: no overlong forms, surrogates or code points past U+10FFFF.
        The framework's own check lets overlong forms through, and its string functions then
        decode and re-encode them differently, so a name read from a file would not be the
        name written back. */
    bool isStrictUtf8 (const unsigned char* s, std::size_t size) noexcept
    {
        std::size_t i = 0;
        while (i < size)
        {
            const auto c = s[i];
            if (c < 0x80) { ++i; continue; }

            std::size_t extra = 0;
            std::uint32_t code = 0, minimum = 0;
            // The lead bytes c0 and c1 could only begin overlong forms, and f5 and above would
            // pass U+10FFFF, so none of them has a branch. The minimum catches the remaining
            // overlong forms below: e0 80 80 decodes to 0, which is under 0x800.
            if      (c >= 0xc2 && c <= 0xdf) { extra = 1; code = c & 0x1fu; minimum = 0x80; }
            else if (c >= 0xe0 && c <= 0xef) { extra = 2; code = c & 0x0fu; minimum = 0x800; }
            else if (c >= 0xf0 && c <= 0xf4) { extra = 3; code = c & 0x07u; minimum = 0x10000; }
            else return false;

            // The remaining count includes the lead byte, so a character needs extra + 1 bytes. A
            // three-byte lead with two bytes left is refused here, before the loop would read past
            // the end.
            if (size - i <= extra)
                return false;
            for (std::size_t k = 1; k <= extra; ++k)
            {
                if ((s[i + k] & 0xc0u) != 0x80u)
                    return false;
                code = (code << 6) | (s[i + k] & 0x3fu);
            }
            if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;
            i += extra + 1;
        }
        return true;
    }

    // The cast to int holds because the callers cap the text at INT_MAX / 2 bytes, and decoding a
    // reference never makes the text longer.
    juce::String toJuce (const std::string& s) { return juce::String::fromUTF8 (s.data(), (int) s.size()); }

    /** A single pass over the text with an explicit stack of open elements. Children are
        gathered in a vector per open element and handed to it when it closes (prepending,
        which the framework does in constant time), so no list is ever walked to append. */
    class Reader
    {
    public:
        // The text is neither copied nor expected to end in a NUL, so it must outlive the Reader.
        // The limits are copied.
        Reader (const char* data, std::size_t size, const SafeXmlLimits& l, bool rootStartTagOnly = false)
            : text (data), length (size), limits (l), startTagOnly (rootStartTagOnly) {}

        // A null root is the only sign of failure. The offset in the message is where reading
        // stopped, which can lie a little after the cause.
        SafeXmlResult read()
        {
            SafeXmlResult result;
            result.root = readDocument();
            if (result.root == nullptr)
                result.error = "XML: " + toJuce (error) + " (at byte " + juce::String ((juce::int64) pos) + ")";
            return result;
        }

    private:
        // An element whose closing tag has not been read yet. The name is kept as raw bytes to
        // compare with the closing tag, and the children wait here in document order.
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::string name;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        // Lets a caller record the reason and return null in one statement.
        std::unique_ptr<juce::XmlElement> fail (const char* why)
        {
            error = why;
            return nullptr;
        }

        std::unique_ptr<juce::XmlElement> readDocument()
        {
            // A UTF-8 byte order mark may come before the prolog and is stepped over.
            if (startsWith ("\xef\xbb\xbf"))
                pos = 3;

            // Prolog: whitespace, the declaration, comments.
            for (;;)
            {
                skipSpace();
                // The comment test must come before the one for "<!", which would match a comment
                // too. Refusing document types means a text cannot declare entities of its own, so
                // readEntity needs to know only the five predefined names and the numeric forms.
                if (startsWith ("<?"))          { if (! skipPast ("?>"))  return fail ("unterminated declaration"); }
                else if (startsWith ("<!--"))   { if (! skipPast ("-->")) return fail ("unterminated comment"); }
                else if (startsWith ("<!"))     return fail ("document type declarations are not accepted");
                else break;
            }

            if (! startsWith ("<"))
                return fail ("no root element");

            // Each turn reads one start tag, and the inner loop then reads content up to the next
            // child. Nesting lives in the open stack rather than in recursion, so deep input
            // cannot exhaust the call stack. The depth test runs before the element is pushed:
            // with maxDepth 2, a third level fails even when it is self-closing.
            for (;;)
            {
                // At a '<' that starts an element.
                if ((int) open.size() >= limits.maxDepth)
                    return fail ("elements nested too deeply");
                if (! countNode())
                    return fail ("too many elements");

                ++pos;
                OpenElement current;
                if (! readName (current.name))
                    return fail ("bad element name");
                current.element = std::make_unique<juce::XmlElement> (tagNameFor (current.name));

                bool selfClosing = false;
                // readAttributes leaves a specific reason in error for a broken limit or a
                // repeated name; plain syntax errors leave it empty and get the general text.
                if (! readAttributes (*current.element, selfClosing))
                    return fail (error.empty() ? "bad attribute" : error.c_str());

                // Returns before any content is read, so the text may be cut off right after the
                // root's start tag.
                if (startTagOnly && open.empty())
                    return std::move (current.element);

                if (selfClosing)
                {
                    if (open.empty())
                        return std::move (current.element);
                    open.back().children.push_back (std::move (current.element));
                }
                else
                {
                    open.push_back (std::move (current));
                }

                // Content until the next element start, or the document's end.
                for (;;)
                {
                    // An open element still needs its closing tag, so running out of '<' means the
                    // document is cut short.
                    const auto next = findChar ('<');
                    if (next == std::string::npos)
                        return fail ("unterminated element");
                    // Text is only collected here. Comments and CDATA sections do not end the run,
                    // so a<!-- x -->b<![CDATA[c]]> becomes one text child, abc.
                    if (! appendText (next))
                        return fail ("bad character reference in text");
                    pos = next;

                    if (startsWith ("</"))
                    {
                        // The text must be flushed while its element is still on the stack,
                        // because flushText adds the child to the innermost open element.
                        if (! flushText())
                            return fail ("too many elements");
                        pos += 2;
                        std::string closing;
                        if (! readName (closing) || closing != open.back().name)
                            return fail ("mismatched closing tag");
                        skipSpace();
                        if (! startsWith (">"))
                            return fail ("unterminated closing tag");
                        ++pos;

                        // Closing takes the element off the stack, so an empty stack afterwards
                        // means that this was the root; otherwise the new top is its parent.
                        auto finished = closeInnermost();
                        if (open.empty())
                            return finished;
                        open.back().children.push_back (std::move (finished));
                    }
                    else if (startsWith ("<!--"))
                    {
                        if (! skipPast ("-->"))
                            return fail ("unterminated comment");
                    }
                    else if (startsWith ("<![CDATA["))
                    {
                        // Nine is the length of the opening marker, and skipPast leaves pos three
                        // bytes after the content. For <![CDATA[]]> at offset 0, start is 9 and
                        // pos becomes 12, so the length is 0. The content is appended as it
                        // stands, without decoding references.
                        const auto start = pos + 9;
                        if (! skipPast ("]]>"))
                            return fail ("unterminated CDATA section");
                        pendingText.append (text + start, pos - 3 - start);
                        pendingHasCData = true;
                    }
                    else if (startsWith ("<!") || startsWith ("<?"))
                    {
                        return fail ("document types and processing instructions are not accepted inside elements");
                    }
                    else
                    {
                        // Flushing before the child is read keeps text and elements in document
                        // order. The break leaves pos on the child's '<', where the outer loop
                        // expects it.
                        if (! flushText())
                            return fail ("too many elements");
                        break;   // a child element
                    }
                }
            }
        }

        // The children are walked backwards because each one is put in front of those before it:
        // prepending c, b, a gives a, b, c. release() passes ownership to the parent. The element
        // is moved out first, since pop_back destroys the entry that top refers to.
        std::unique_ptr<juce::XmlElement> closeInnermost()
        {
            auto& top = open.back();
            auto element = std::move (top.element);
            for (auto it = top.children.rbegin(); it != top.children.rend(); ++it)
                element->prependChildElement (it->release());
            open.pop_back();
            return element;
        }

        // Elements and text children share this count. Exactly maxNodes of them pass, and the next
        // one fails.
        bool countNode() noexcept { return ++nodes <= limits.maxNodes; }

        /** Decodes the text between pos and end into the pending text run. */
        bool appendText (std::size_t end)
        {
            while (pos < end)
            {
                // Plain stretches are copied in one go up to the next '&'. readEntity then moves
                // pos past the ';', and the loop goes on from there. A reference cannot run beyond
                // end, as no accepted form contains a '<'.
                const auto amp = (const char*) std::memchr (text + pos, '&', end - pos);
                const auto stop = amp == nullptr ? end : (std::size_t) (amp - text);
                pendingText.append (text + pos, stop - pos);
                pos = stop;
                if (pos < end && ! readEntity (pendingText))
                    return false;
            }
            return true;
        }

        /** Turns the pending text run into a text child when it holds more than whitespace. */
        bool flushText()
        {
            // Whitespace between tags is dropped, but a CDATA section keeps its run even when
            // empty. The test sees decoded text, so a run holding only &#32; is dropped as well.
            bool keep = pendingHasCData;
            for (const char c : pendingText)
                if (! isSpace (c)) { keep = true; break; }

            if (keep)
            {
                if (! countNode())
                    return false;
                open.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                    juce::XmlElement::createTextElement (toJuce (pendingText))));
            }

            // The run is cleared whether or not it was kept, so that it cannot leak into the next
            // text child.
            pendingText.clear();
            pendingHasCData = false;
            return true;
        }

        bool startsWith (const char* s) const noexcept
        {
            // The length is tested first, so the comparison never reads past the text.
            const auto n = std::strlen (s);
            return pos + n <= length && std::memcmp (text + pos, s, n) == 0;
        }

        std::size_t findChar (char c) const noexcept
        {
            if (pos >= length)
                return std::string::npos;
            const auto found = (const char*) std::memchr (text + pos, c, length - pos);
            return found == nullptr ? std::string::npos : (std::size_t) (found - text);
        }

        void skipSpace() noexcept
        {
            while (pos < length && isSpace (text[pos]))
                ++pos;
        }

        // Looks for the marker after the current byte and moves pos just past it. When it is
        // missing, pos stays put and the error offset points at the start of the unfinished
        // construct.
        bool skipPast (const char* end) noexcept
        {
            const auto n = std::strlen (end);
            for (auto i = pos + 1; i + n <= length; ++i)
            {
                const auto found = (const char*) std::memchr (text + i, end[0], length - i);
                if (found == nullptr)
                    return false;
                i = (std::size_t) (found - text);
                // After a partial match the search resumes one byte later, not past the whole
                // marker. In "--->" the first '-' fails, and the match for "-->" is found at the
                // second.
                if (i + n <= length && std::memcmp (found, end, n) == 0)
                {
                    pos = i + n;
                    return true;
                }
            }
            return false;
        }

        // On success pos is at the first byte after the name; on failure it has not moved.
        bool readName (std::string& name)
        {
            const auto start = pos;
            if (pos >= length || ! isNameStart (text[pos]))
                return false;
            while (pos < length && isNameChar (text[pos]))
                ++pos;
            name.assign (text + start, pos - start);
            return true;
        }

        bool readAttributes (juce::XmlElement& element, bool& selfClosing)
        {
            elementAttributeNames.clear();
            for (;;)
            {
                // Comparing positions shows whether whitespace was skipped. This refuses
                // a="1"b="2" while still allowing the tag to end directly after a name or value.
                const auto before = pos;
                skipSpace();
                if (startsWith ("/>")) { pos += 2; selfClosing = true; return true; }
                if (startsWith (">"))  { ++pos; selfClosing = false; return true; }
                if (pos == before)
                    return false;   // attributes are separated by whitespace

                // The first limit is per element, the second counts over the whole document.
                if ((int) elementAttributeNames.size() >= limits.maxAttributesPerElement || ++attributes > limits.maxAttributes)
                {
                    error = "too many attributes";
                    return false;
                }

                std::string name;
                attributeValue.clear();
                if (! readName (name))
                    return false;
                skipSpace();
                if (! startsWith ("="))
                    return false;
                ++pos;
                skipSpace();
                if (pos >= length || (text[pos] != '"' && text[pos] != '\''))
                    return false;
                const char quote = text[pos++];

                for (;;)
                {
                    if (pos >= length)
                        return false;
                    const char c = text[pos];
                    if (c == quote) { ++pos; break; }
                    if (c == '<')
                        return false;
                    if (c == '&')
                    {
                        // readEntity has already moved pos past the reference, hence the continue.
                        // The decoded character goes straight into the value and is not examined
                        // again, so &quot; does not end a quoted value and &lt; is allowed where a
                        // bare '<' is not.
                        if (! readEntity (attributeValue))
                            return false;
                        continue;
                    }
                    attributeValue += c;
                    ++pos;
                }

                // Equal names give the same pointer, so the search for repeats below compares
                // pointers instead of strings. Without that search, setAttribute would replace the
                // earlier value.
                const auto* identifier = identifierFor (name);
                if (identifier == nullptr)
                {
                    error = "too many different attribute names";
                    return false;
                }

                // A short list per element: the per-element limit keeps this search small.
                if (std::find (elementAttributeNames.begin(), elementAttributeNames.end(), identifier) != elementAttributeNames.end())
                {
                    error = "repeated attribute";
                    return false;
                }
                elementAttributeNames.push_back (identifier);
                element.setAttribute (*identifier, toJuce (attributeValue));
            }
        }

        /** One shared string per tag name (copies share it), so that a document of many
            like elements does not allocate a name for each. */
        juce::String tagNameFor (const std::string& name)
        {
            auto found = tagNames.find (name);
            if (found != tagNames.end())
                return found->second;

            auto tag = toJuce (name);
            // Past the limit a tag name still works but is no longer shared, whereas identifierFor
            // fails at the same count.
            if ((int) tagNames.size() < limits.maxDistinctAttributeNames)
                tagNames.emplace (name, tag);
            return tag;
        }

        /** The pooled identifier of an attribute name, made once per document and name;
            null past the limit of distinct names. */
        const juce::Identifier* identifierFor (const std::string& name)
        {
            auto found = identifiers.find (name);
            if (found != identifiers.end())
                return &found->second;

            if ((int) identifiers.size() >= limits.maxDistinctAttributeNames)
                return nullptr;

            // References into an unordered_map stay valid when it grows, so the returned pointer
            // can be kept in elementAttributeNames.
            return &identifiers.emplace (name, juce::Identifier (toJuce (name))).first->second;
        }

        /** At a '&': appends the character it stands for. */
        bool readEntity (std::string& value)
        {
            // Allows at most 11 characters between '&' and ';'. The longest usual form,
            // &#x10FFFF;, needs 8, and a stray '&' with a distant ';' is refused.
            const auto end = findChar (';');
            if (end == std::string::npos || end - pos > 12)
                return false;
            const std::string entity (text + pos + 1, end - pos - 1);
            pos = end + 1;

            if (entity == "amp")  { value += '&';  return true; }
            if (entity == "lt")   { value += '<';  return true; }
            if (entity == "gt")   { value += '>';  return true; }
            if (entity == "quot") { value += '"';  return true; }
            if (entity == "apos") { value += '\''; return true; }

            if (entity.size() < 2 || entity[0] != '#')
                return false;

            // Both #65 and #x41 give 65, the letter A: the digits start after '#' in the first and
            // after 'x' in the second.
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
                // The range is tested after each digit, so code stays far below the point where 32
                // bits would wrap, however many leading or further digits follow.
                code = code * (hex ? 16u : 10u) + (std::uint32_t) d;
                if (code > 0x10ffff)
                    return false;
            }

            // Refusing 0 keeps NUL out of decoded strings, just as the raw text is checked for it,
            // and surrogates have no valid UTF-8 form.
            if (code == 0 || (code >= 0xd800 && code <= 0xdfff))
                return false;

            appendUtf8 (value, code);
            return true;
        }

        const char* const text;
        const std::size_t length;
        const SafeXmlLimits limits;
        const bool startTagOnly;
        std::size_t pos = 0;
        int nodes = 0;
        int attributes = 0;
        // The path from the root to the innermost open element, which is at the back. Empty before
        // the root is opened and again once it closes.
        std::vector<OpenElement> open;
        std::unordered_map<std::string, juce::Identifier> identifiers;
        std::unordered_map<std::string, juce::String> tagNames;
        std::vector<const juce::Identifier*> elementAttributeNames;
        // Kept as a member so that its storage is reused from one attribute to the next.
        std::string attributeValue;
        // Decoded text gathered since the last flush. It belongs to the innermost open element.
        std::string pendingText;
        bool pendingHasCData = false;
        std::string error;
    };

    SafeXmlResult refused (const juce::String& why)
    {
        SafeXmlResult result;
        result.error = why;
        return result;
    }

    /** Length of the longest prefix that is well-formed UTF-8 (shortest forms, no surrogates)
        and holds no NUL byte: a text cut anywhere, or followed by binary data, is read up to
        there and never decoded beyond it. */
    std::size_t validUtf8PrefixLength (const unsigned char* s, std::size_t n) noexcept
    {
        std::size_t i = 0;
        while (i < n)
        {
            // The index moves on by whole characters only, so the prefix never ends inside one.
            const auto c = s[i];
            if (c == 0)
                break;
            if (c < 0x80)
            {
                ++i;
                continue;
            }

            std::size_t extra = 0;
            std::uint32_t code = 0, smallest = 0;
            // These masks let c0, c1 and f5 to f7 through, and the range test after decoding stops
            // them: c0 80 gives 0, below 0x80, and f5 80 80 80 gives 0x140000, above the maximum.
            if ((c & 0xe0) == 0xc0)      { extra = 1; code = c & 0x1fu; smallest = 0x80; }
            else if ((c & 0xf0) == 0xe0) { extra = 2; code = c & 0x0fu; smallest = 0x800; }
            else if ((c & 0xf8) == 0xf0) { extra = 3; code = c & 0x07u; smallest = 0x10000; }
            else break;

            // A character cut off by the end is left out: for "ab" followed by a lone c3, extra is
            // 1 and one byte remains, so the result is 2.
            if (extra >= n - i)
                break;

            bool ok = true;
            for (std::size_t k = 1; k <= extra; ++k)
            {
                if ((s[i + k] & 0xc0) != 0x80) { ok = false; break; }
                code = (code << 6) | (s[i + k] & 0x3fu);
            }

            if (! ok || code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                break;

            i += extra + 1;
        }
        return i;
    }

    /** Opens a regular file only: a pipe or a device could block the open or never end. */
    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
        // stat follows symbolic links, so a link to a regular file passes. A missing file makes
        // the call fail and counts as not regular.
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #else
        return file.existsAsFile();
       #endif
    }
}

SafeXmlResult parseSafeXml (const void* data, std::size_t size, const SafeXmlLimits& limits)
{
    // The second bound keeps later conversions of lengths to int in range, whatever limit the
    // caller sets.
    const auto cap = std::min<std::size_t> (limits.maxBytes, (std::size_t) INT_MAX / 2);
    if (size > cap)
        return refused ("XML: larger than " + juce::String ((juce::int64) cap) + " bytes");

    const auto* chars = static_cast<const char*> (data);
    // Must come before the search for NUL, which reads through the pointer. A null pointer with
    // size 0 passes and ends as "no root element".
    if (size > 0 && chars == nullptr)
        return refused ("XML: no text");

    // The UTF-8 check accepts a zero byte as ordinary ASCII, but JUCE strings end at one, so a
    // name or text would be cut short there.
    if (size > 0 && std::memchr (chars, 0, size) != nullptr)
        return refused ("XML: the text holds a NUL byte");

    if (! isStrictUtf8 (reinterpret_cast<const unsigned char*> (chars), size))
        return refused ("XML: the text is not valid UTF-8");

    return Reader (chars, size, limits).read();
}

SafeXmlResult parseSafeXml (const std::string& text, const SafeXmlLimits& limits)
{
    return parseSafeXml (text.data(), text.size(), limits);
}

SafeXmlResult readSafeXmlFile (const juce::File& file, const SafeXmlLimits& limits)
{
    if (! isRegularFile (file))
        return refused ("XML: not a readable file: " + file.getFullPathName());

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return refused ("XML: cannot open " + file.getFullPathName());

    const auto cap = std::min<std::size_t> (limits.maxBytes, (std::size_t) INT_MAX / 2);
    std::string bytes;
    // Only a first guess at the storage: the length is clamped to between 0 and cap + 1, and the
    // loop below goes by what it really reads.
    bytes.reserve ((std::size_t) juce::jlimit<juce::int64> (0, (juce::int64) cap + 1, stream.getTotalLength()));

    char chunk[65536];
    while (bytes.size() <= cap)
    {
        // Reads at most one byte beyond the cap. That byte is enough to tell a file that is too
        // large from one that fits exactly, without loading the rest.
        const auto want = (int) std::min<std::size_t> (sizeof (chunk), cap + 1 - bytes.size());
        const auto got = stream.read (chunk, want);
        if (got <= 0)
            break;
        bytes.append (chunk, (std::size_t) got);
    }

    if (bytes.size() > cap)
        return refused ("XML: " + file.getFullPathName() + " is larger than " + juce::String ((juce::int64) cap) + " bytes");

    // A file written as a C string ends in its terminator; a NUL anywhere else is refused.
    while (! bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();

    return parseSafeXml (bytes, limits);
}

SafeXmlResult parseSafeXmlStartTag (const void* data, std::size_t size, const SafeXmlLimits& limits)
{
    if (size > 0 && data == nullptr)
        return refused ("XML: no text");

    const auto cap = std::min<std::size_t> (limits.maxBytes, (std::size_t) INT_MAX / 2);
    const auto* chars = static_cast<const char*> (data);
    // Text over the cap is cut here rather than refused, and so is anything from the first NUL or
    // malformed byte on. Only the root's start tag has to lie within the prefix.
    const auto usable = validUtf8PrefixLength (reinterpret_cast<const unsigned char*> (chars), std::min (size, cap));
    return Reader (chars, usable, limits, true).read();
}

SafeXmlResult readSafeXmlStartTag (const std::function<bool (std::size_t, std::string&)>& readFirstBytes,
                                   std::size_t maxBytes)
{
    // Most start tags end within the first few hundred bytes: read a small block first and
    // the whole allowance only when the tag is not complete in it.
    constexpr std::size_t firstBlock = 1024;
    std::string bytes;
    const auto first = std::min (firstBlock, maxBytes);
    // The callback must replace bytes with up to the requested count from the start of the file,
    // and return false when it cannot read.
    if (! readFirstBytes (first, bytes))
        return refused ("XML: the file cannot be read");

    auto result = parseSafeXmlStartTag (bytes.data(), bytes.size());
    // A second read helps only if the first block came back full; a shorter one already held the
    // whole file. With a 3000-byte file whose tag ends at byte 1500, the first 1024 bytes fail and
    // the larger read succeeds. If that read fails, the first error is returned.
    if (! result && bytes.size() == first && first < maxBytes && readFirstBytes (maxBytes, bytes))
        result = parseSafeXmlStartTag (bytes.data(), bytes.size());
    return result;
}

SafeXmlResult readSafeXmlStartTag (const juce::File& file, std::size_t maxBytes)
{
    if (! isRegularFile (file))
        return refused ("XML: not a readable file: " + file.getFullPathName());

    return readSafeXmlStartTag ([&file] (std::size_t count, std::string& bytes)
    {
        // Opened anew on each call, so the second, larger read starts at the beginning of the file
        // again.
        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            return false;
        bytes.resize (count);
        const auto got = stream.read (bytes.data(), (int) count);
        // Shrinks the buffer to what was read. A negative result must become 0 before the cast,
        // which would otherwise make it a huge size.
        bytes.resize ((std::size_t) juce::jmax (0, got));
        return got >= 0;
    }, maxBytes);
}
