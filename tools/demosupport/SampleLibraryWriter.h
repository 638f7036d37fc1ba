#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vgk::library
{

/** Builds one compact sample file in memory: sample streams (header and PCM) one after
    another, each found later by the byte offset that addStream returns.

    Threads: any one thread at a time (tools, tests, the demo set-up). Not for the audio path.
*/
class CompactFileWriter
{
public:
    explicit CompactFileWriter (std::string fileName);

    /** Appends a stream of `frames` interleaved float frames (channels 1 or 2), stored as
        16-bit (bytesPerSample 2) or 24-bit (3) signed PCM; returns its byte offset. */
    std::uint64_t addStream (const float* interleaved, std::int64_t frames, int channels, int bytesPerSample);

    /** Appends raw bytes (tests use it to build damaged streams). */
    std::uint64_t addRaw (const std::vector<unsigned char>& bytes);

    /** Writes the file into folder (through a temporary file and a rename). */
    bool writeTo (const std::string& folder) const;

    const std::string& getFileName() const noexcept { return fileName; }
    const std::vector<unsigned char>& getBytes() const noexcept { return bytes; }

private:
    std::string fileName;
    std::vector<unsigned char> bytes;
};

/** Builds an instrument database ("DBConfigs") in the layout the sample pool reads. */
class DatabaseWriter
{
public:
    struct Group { int id; std::string name; };
    struct Zone { int cycleGroupId; int ownerGroupId; int rootNote; int velocityLayer; };
    struct SampleEntry
    {
        int sampleId = 0;
        std::string groupName;
        int rootNote = 0;
        int velocityLayer = 0;
        int cycle = 1;              // counted from 1; 0 leaves the attribute out
        int useLoop = 0;
        std::int64_t loopStart = 0;
        std::int64_t loopEnd = 0;
        std::int64_t cueStart = 0;
        int useCue = 0;
        int cycleGroupId = 0;
        std::string compactFileName;
        std::uint64_t offset = 0;
    };

    explicit DatabaseWriter (std::string dbName);

    void addCompactFile (const std::string& fileName) { compactFiles.push_back (fileName); }
    void addGroup (int id, const std::string& name) { groups.push_back ({ id, name }); }
    void addZone (int cycleGroupId, int ownerGroupId, int rootNote, int velocityLayer)
    {
        zones.push_back ({ cycleGroupId, ownerGroupId, rootNote, velocityLayer });
    }
    void addSample (const SampleEntry& entry) { samples.push_back (entry); }

    /** The XML text of the database. */
    std::string toText() const;

    /** Writes folder/dbName_DBConfig.cf (through a temporary file and a rename). */
    bool writeTo (const std::string& folder) const;

    const std::string& getDbName() const noexcept { return dbName; }

private:
    std::string dbName;
    std::vector<std::string> compactFiles;
    std::vector<Group> groups;
    std::vector<Zone> zones;
    std::vector<SampleEntry> samples;
};

/** Writes a file as a whole or not at all, through the checked atomic writer (every byte
    checked, synced, then renamed over the target); false on any failure, the reason then in
    vgk::xmlfile::lastWriteError(). */
bool writeFileAtomically (const std::string& path, const void* data, std::size_t size);

} // namespace vgk::library
