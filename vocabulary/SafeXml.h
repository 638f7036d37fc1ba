#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

/** The one XML reader for every file and chunk the product reads: sample databases, tuning
    and settings files, state chunks, presets, chord banks, strum patterns, riffs and score
    documents. Any of them may be damaged or hostile, so this is a strict reader of our own
    rather than the framework's parser (which expands document-type entities, reads files
    they name, recurses once per nesting level, appends children to lists in quadratic time
    and can loop for ever on a processing instruction inside an element).

    Accepted: an optional byte-order mark, XML declaration and comments, then one root
    element; elements with single- or double-quoted attributes (each name once); the five
    named entities and numeric character references in attributes and text; comments and
    CDATA sections inside elements. Text that is not only whitespace (and every CDATA
    section) becomes a text child, as the framework's parser gives it, with adjacent runs
    joined into one.

    Refused, with a one-line reason: invalid UTF-8 or a NUL byte, document types (so no
    entity or external file is ever read), processing instructions after the prolog,
    mismatched or unterminated tags, and whatever passes the limits below. What follows
    the root element's end is not read, as with the framework's parser. Time and memory are linear in the
    text; the nesting depth is bounded, so nothing recurses without bound.

    Threads: any but the audio thread (it allocates).
*/
struct SafeXmlLimits
{
    std::size_t maxBytes = 64u * 1024u * 1024u;  ///< larger texts are refused unread
    int maxDepth = 64;                           ///< nesting levels, the root being level 1
    int maxNodes = 1000000;                      ///< elements plus text children
    int maxAttributes = 2000000;                 ///< in the whole document

    /** The framework's element appends each attribute by walking the element's list, so
        the time per element grows with the square of this (64 keeps a 64 MB text of
        attribute-laden elements to about a second); our files hold at most about 15. */
    int maxAttributesPerElement = 64;

    /** Attribute names become framework identifiers, which live in a process-wide pool
        that grows (and slows) with every new name: a document of our formats uses a few
        dozen names, a hostile one could bring millions. */
    int maxDistinctAttributeNames = 4096;
};

struct SafeXmlResult
{
    std::unique_ptr<juce::XmlElement> root;      ///< null when the text was refused
    juce::String error;                          ///< why, when root is null; empty otherwise

    explicit operator bool() const noexcept { return root != nullptr; }
};

/** Parses XML text held in memory. */
SafeXmlResult parseSafeXml (const std::string& text, const SafeXmlLimits& limits = {});
SafeXmlResult parseSafeXml (const void* data, std::size_t size, const SafeXmlLimits& limits = {});

/** Reads and parses a file, reading at most limits.maxBytes + 1 bytes of it: a longer file,
    a folder, a device or a file that cannot be opened is refused without reading it whole. */
SafeXmlResult readSafeXmlFile (const juce::File& file, const SafeXmlLimits& limits = {});

/** Parses only the root element's start tag: the root with its attributes and no children
    (what a file browser reads to list a document's metadata). The text is taken up to its
    first NUL byte or malformed UTF-8 sequence, so the first bytes of a file, cut anywhere,
    can be given; a start tag that does not end before that point is refused. */
SafeXmlResult parseSafeXmlStartTag (const void* data, std::size_t size, const SafeXmlLimits& limits = {});

/** Reads at most maxBytes from the start of a regular file (a small block first, the whole
    allowance only when the start tag has not ended in it) and parses the root's start tag. */
SafeXmlResult readSafeXmlStartTag (const juce::File& file, std::size_t maxBytes = 64u * 1024u);

/** The same over any source of a file's first bytes: readFirstBytes (count, bytes) replaces
    bytes with at most count bytes from the start, false when it cannot read. */
SafeXmlResult readSafeXmlStartTag (const std::function<bool (std::size_t count, std::string& bytes)>& readFirstBytes,
                                   std::size_t maxBytes);
