/*
 * Packs float audio into compact sample files and describes it in an XML database.
 * CompactFileWriter gathers streams in memory and hands back the offset where each begins; a
 * caller puts that offset and the file name into a DatabaseWriter sample entry, so the audio is
 * added before the entry that points at it. Nothing here checks that entries, groups, zones and
 * files agree. Both classes touch the disk only in writeTo, which goes through
 * writeFileAtomically, so each file is replaced on its own and not together with the other.
 */
#include "tools/demosupport/SampleLibraryWriter.h"

#include "engine/SampleStream.h"
#include "platform/AtomicFileWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace vgk::library
{

namespace
{
    juce::File fileFromPath (const std::string& path)
    {
        // juce::File expects an absolute path, so a relative one is resolved against the working
        // directory first.
        const auto text = juce::String::fromUTF8 (path.c_str());
        return juce::File::isAbsolutePath (text) ? juce::File (text)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (text);
    }
}

bool writeFileAtomically (const std::string& path, const void* data, std::size_t size)
{
    auto file = fileFromPath (path);
    // Creates missing parent folders too; a folder that already exists counts as success.
    if (! file.getParentDirectory().createDirectory())
        return false;
    // Every byte checked before the rename: a full disk fails the write (the reason in
    // vgk::xmlfile::lastWriteError()) instead of leaving a cut-off sample file.
    return vgk::xmlfile::writeBytesAtomically (file, data, size);
}

CompactFileWriter::CompactFileWriter (std::string fileName_) : fileName (std::move (fileName_)) {}

std::uint64_t CompactFileWriter::addStream (const float* interleaved, std::int64_t frames, int channels, int bytesPerSample)
{
    // Taken before anything is appended, so it points at the header, not at the PCM. The first
    // stream of a file gets 0.
    const auto offset = (std::uint64_t) bytes.size();

    SampleStreamHeader header;
    header.channels = channels;
    header.bytesPerSample = bytesPerSample;
    header.frameCount = (std::uint64_t) std::max<std::int64_t> (frames, 0);

    unsigned char headerBytes[SampleStreamHeader::size];
    header.write (headerBytes);
    bytes.insert (bytes.end(), headerBytes, headerBytes + SampleStreamHeader::size);

    // Counts single values, not frames: 100 stereo frames give 200 samples, which take 600 bytes
    // at 24 bits.
    const auto samples = (std::size_t) (frames * channels);
    bytes.reserve (bytes.size() + samples * (std::size_t) bytesPerSample);

    for (std::size_t i = 0; i < samples; ++i)
    {
        // Input beyond full scale is clipped here, so it cannot wrap round to the opposite sign.
        const double x = std::clamp ((double) interleaved[i], -1.0, 1.0);
        if (bytesPerSample == 2)
        {
            // The scale is 32768 but the largest code is 32767, so 1.0 needs the second clamp
            // while -1.0 fits exactly. 0.5 becomes 16384, stored low byte first as 00 40.
            const auto v = (std::int32_t) std::clamp (std::lround (x * 32768.0), -32768L, 32767L);
            bytes.push_back ((unsigned char) (v & 0xff));
            bytes.push_back ((unsigned char) ((v >> 8) & 0xff));
        }
        else
        {
            // Every width other than 2 is written as three bytes, low byte first; -1.0 becomes
            // -8388608, stored as 00 00 80.
            const auto v = (std::int32_t) std::clamp (std::lround (x * 8388608.0), -8388608L, 8388607L);
            bytes.push_back ((unsigned char) (v & 0xff));
            bytes.push_back ((unsigned char) ((v >> 8) & 0xff));
            bytes.push_back ((unsigned char) ((v >> 16) & 0xff));
        }
    }

    return offset;
}

// Adds no header, so bytes meant to be read as a stream must bring their own.
std::uint64_t CompactFileWriter::addRaw (const std::vector<unsigned char>& raw)
{
    const auto offset = (std::uint64_t) bytes.size();
    bytes.insert (bytes.end(), raw.begin(), raw.end());
    return offset;
}

bool CompactFileWriter::writeTo (const std::string& folder) const
{
    return writeFileAtomically (folder + "/" + fileName, bytes.data(), bytes.size());
}

// ------------------------------------------------------------------------------------------

DatabaseWriter::DatabaseWriter (std::string dbName_) : dbName (std::move (dbName_)) {}

std::string DatabaseWriter::toText() const
{
    juce::XmlElement root ("DBConfigs");
    root.setAttribute ("DBName", juce::String::fromUTF8 (dbName.c_str()));

    auto* compact = root.createNewChildElement ("CompactConfigs");
    // The attribute names count from 1, so the first file added becomes CompactFileName1.
    for (size_t i = 0; i < compactFiles.size(); ++i)
        compact->setAttribute ("CompactFileName" + juce::String ((int) i + 1), juce::String::fromUTF8 (compactFiles[i].c_str()));

    auto* groupList = root.createNewChildElement ("GroupConfigs");
    for (auto& group : groups)
    {
        auto* element = groupList->createNewChildElement ("Group");
        element->setAttribute ("GroupID", group.id);
        element->setAttribute ("Name", juce::String::fromUTF8 (group.name.c_str()));
    }

    auto* zoneList = root.createNewChildElement ("CycleConfigs");
    for (auto& zone : zones)
    {
        auto* element = zoneList->createNewChildElement ("Cycle");
        element->setAttribute ("CycleGroupID", zone.cycleGroupId);
        element->setAttribute ("OwnerGroupID", zone.ownerGroupId);
        element->setAttribute ("RootNote", zone.rootNote);
        element->setAttribute ("VelLayer", zone.velocityLayer);
    }

    auto* sampleList = root.createNewChildElement ("SampleConfigs");
    for (auto& s : samples)
    {
        auto* element = sampleList->createNewChildElement ("Sample");
        element->setAttribute ("SampleID", s.sampleId);
        element->setAttribute ("GroupName", juce::String::fromUTF8 (s.groupName.c_str()));
        element->setAttribute ("RootNote", s.rootNote);
        element->setAttribute ("VelLayer", s.velocityLayer);
        if (s.cycle != 0)
            element->setAttribute ("Cycle", s.cycle);
        element->setAttribute ("UseLoop", s.useLoop);
        // 64-bit positions go in as decimal text, because the int overload of setAttribute would
        // cut large values.
        element->setAttribute ("LoopStartPos", juce::String ((juce::int64) s.loopStart));
        element->setAttribute ("LoopEndPos", juce::String ((juce::int64) s.loopEnd));
        element->setAttribute ("CueStartPos", juce::String ((juce::int64) s.cueStart));
        element->setAttribute ("UseCue", s.useCue);
        element->setAttribute ("CycleGroupID", s.cycleGroupId);
        element->setAttribute ("CompactFileName", juce::String::fromUTF8 (s.compactFileName.c_str()));
        element->setAttribute ("Offset", juce::String ((juce::int64) s.offset));
    }

    root.createNewChildElement ("AdditionalConfigs");

    juce::XmlElement::TextFormat format;
    // JUCE wraps an element's attributes once a line passes this length; the high limit keeps a
    // long Sample element on one line.
    format.lineWrapLength = 999;
    return root.toString (format).toStdString();
}

bool DatabaseWriter::writeTo (const std::string& folder) const
{
    const auto text = toText();
    return writeFileAtomically (folder + "/" + dbName + "_DBConfig.cf", text.data(), text.size());
}

} // namespace vgk::library
