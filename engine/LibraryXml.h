#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

/** Parses the XML text of a library file (database, tuning or settings file) that may be
    damaged or hostile, with a strict reader of our own rather than the framework's parser
    (which reads past the end of malformed UTF-8, recurses once per nesting level, expands
    document-type entities and can loop for ever on a processing instruction inside an
    element).

    Accepted: an optional byte-order mark, XML declaration and comments, then one root
    element; elements with single- or double-quoted attributes (the five named entities and
    numeric character references); comments and CDATA sections inside elements. Text content
    is skipped. Refused (null): invalid UTF-8, document types, processing instructions inside
    elements, mismatched tags, nesting deeper than 64 levels, anything unterminated. Time is
    linear in the text.

    Threads: any (loader and message threads); allocates, never on the audio thread.
*/
std::unique_ptr<juce::XmlElement> parseLibraryXml (const std::string& text);
