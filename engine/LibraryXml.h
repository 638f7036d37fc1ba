#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

/** Parses the XML text of a library file (database or tuning file) that may be damaged or
    hostile: text that is not valid UTF-8, or whose elements nest deeper than any library
    file does, is refused before the framework's parser sees it (the parser reads past the
    end of malformed UTF-8 and recurses once per nesting level). Returns null when refused
    or not XML.

    Threads: any (loader and message threads); allocates, never on the audio thread.
*/
std::unique_ptr<juce::XmlElement> parseLibraryXml (const std::string& text);

/** The deepest element nesting of an XML text, counted without parsing it. */
int libraryXmlNestingDepth (const std::string& text) noexcept;
