/*
 * Frames a state document as a byte block and takes it apart again. Writing puts the magic and the
 * text length before the UTF-8 text. Reading stops at the first check that fails, so the XML
 * parser only sees text that passed the size, magic, length and UTF-8 checks.
 */
#include "processor/VGKStateChunk.h"

#include "vocabulary/SafeXml.h"

#include <cstring>
#include <string>

namespace vgk::state
{
void writeChunk (const juce::XmlElement& document, juce::MemoryBlock& destination)
{
    const juce::String text = document.toString (juce::XmlElement::TextFormat().singleLine());
    const auto textBytes = text.getNumBytesAsUTF8();

    // The extra byte holds the terminator copyToUTF8 writes, and the length field leaves it out:
    // 100 bytes of text give a 109-byte block with 100 in the field.
    destination.setSize (8 + textBytes + 1, true);
    auto* bytes = static_cast<char*> (destination.getData());
    const juce::uint32 header[2] = { juce::ByteOrder::swapIfBigEndian (chunkMagic),
                                     juce::ByteOrder::swapIfBigEndian ((juce::uint32) textBytes) };
    std::memcpy (bytes, header, sizeof (header));
    text.copyToUTF8 (bytes + 8, textBytes + 1);
}

std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes, ChunkError* error)
{
    const auto fail = [error] (ChunkError e)
    {
        if (error != nullptr)
            *error = e;
        return std::unique_ptr<juce::XmlElement>();
    };

    if (data == nullptr || sizeInBytes < 9)
        return fail (ChunkError::tooShort);

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return fail (ChunkError::wrongMagic);

    // Read as signed, a field of 0x80000000 or more turns negative and is refused together with 0.
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0 || length > maximumTextBytes)
        return fail (ChunkError::badLength);

    // The text ends at the length field, at the end of the data or at the first zero byte,
    // whichever comes first.
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, length);
    // With 50 bytes of data and a length field of 100, available is 42, so the search for a zero
    // byte stays inside the block.
    const auto* text = bytes + 8;
    const auto* end = static_cast<const char*> (std::memchr (text, 0, available));
    const std::string utf8 (text, end != nullptr ? (size_t) (end - text) : available);

    if (! juce::CharPointer_UTF8::isValidString (utf8.data(), (int) utf8.size()))
        return fail (ChunkError::notText);

    auto document = parseSafeXml (utf8).root;
    if (document == nullptr)
        return fail (ChunkError::notXml);

    if (! document->hasTagName (expectedRoot))
        return fail (ChunkError::wrongRoot);

    if (error != nullptr)
        *error = ChunkError::none;
    return document;
}
} // namespace vgk::state
