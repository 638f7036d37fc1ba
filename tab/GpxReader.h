#pragma once

#include "tab/TabSong.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** Reads a ".gpx" tab file: a small sector file system ("BCFS"), stored as it is or
    compressed with a bit-level back-reference scheme ("BCFZ"), whose entry "score.gpif" is
    the score document. Everything happens in memory: the entry is handed to the score
    document reader directly, no temporary file is written.

    Hostile input: decoding stops at the expected length and fails beyond `maxDecodedBytes`;
    a back-reference before the data, a sector before or past the data, a sector list without
    its closing 0, or an entry size below 0 or above the cap stop the read and leave the song
    empty. The scan of entries only moves forward.
    One reader per load; threads: the loading thread (it allocates). */
class GpxReader
{
public:
    static constexpr std::size_t maxDecodedBytes = 64u * 1024u * 1024u;
    static constexpr int sectorSize = 4096;

    explicit GpxReader (bool fourStringMode) noexcept : fourStrings (fourStringMode) {}

    /** Reads the whole file held in memory into `song`. The song stays empty when the file
        is no container, holds no "score.gpif" or is damaged. */
    void readGpxFile (const void* data, std::size_t size, TabSong& song);

    /** Decompresses a "BCFZ" payload (the bytes after the four-byte magic): the expected
        length, then the bit stream. Returns false (and leaves `out` unspecified) on a
        back-reference before the data or an expected length over the cap. The inner magic
        is dropped from the result. */
    static bool decompressBcfz (const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

    /** Finds the last entry named exactly "score.gpif" in a sector file system (offsets
        counting from its first sector) and copies its content. False when the file system is
        damaged; true with `score` empty when there is no such entry. */
    static bool extractScore (const std::vector<std::uint8_t>& fileSystem, std::vector<std::uint8_t>& score);

private:
    bool fourStrings = false;
};
