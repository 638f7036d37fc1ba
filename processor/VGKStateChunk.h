#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The host-project form of the instance state: the framework's binary XML chunk.

        bytes 0-3   magic "VC2!" (0x21324356, little-endian)
        bytes 4-7   unsigned 32-bit little-endian: the text length (chunk size minus 9)
        bytes 8..   the XML declaration and the document as UTF-8 text on one line
        last byte   0

    A chunk comes from outside (a project file) and may be damaged or hostile: decoding
    refuses a chunk shorter than 9 bytes, a wrong magic, a length field that read as a
    signed number is 0 or negative or beyond maximumTextBytes, text that is not valid
    UTF-8 or nests absurdly deep, and a document that is not XML or whose root is not
    expectedRoot. A length field beyond the data keeps only the bytes present.

    Threads: any thread that may allocate (message thread in practice).
*/
namespace vgk::state
{
constexpr juce::uint32 chunkMagic = 0x21324356;
constexpr const char* expectedRoot = "VQG_STATE";
constexpr int maximumTextBytes = 64 * 1024 * 1024;

/** Writes the document in chunk form, replacing the block's content. */
void writeChunk (const juce::XmlElement& document, juce::MemoryBlock& destination);

/** Why a chunk was refused (none when it was accepted). */
enum class ChunkError
{
    none,
    tooShort,
    wrongMagic,
    badLength,
    notText,
    notXml,
    wrongRoot
};

/** The document of a chunk, or null (with the reason in error when given). */
std::unique_ptr<juce::XmlElement> readChunk (const void* data, int sizeInBytes, ChunkError* error = nullptr);
} // namespace vgk::state
