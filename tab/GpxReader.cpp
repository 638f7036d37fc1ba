/*
 * Unpacks a sector container held in memory and passes the score entry inside it to the score
 * document reader. The first four bytes choose the path: a compressed payload goes through the bit
 * reader and is rebuilt from literals and back-references, a plain one is copied. Both paths yield
 * the same image without its magic, so the sector scan can count offsets from zero. A failure at
 * any stage returns before the song is touched.
 */
#include "tab/GpxReader.h"

#include "tab/ScoreDocumentReader.h"

#include <cstring>

namespace
{
    /** Bits of a byte sequence, most significant bit of each byte first. Reading past the
        end gives zero bits and sets `exhausted`. */
    class BitReader
    {
    public:
        BitReader (const std::uint8_t* d, std::size_t n) noexcept : data (d), size (n) {}

        // Bytes already pulled into the buffer still count as input, so both conditions are
        // needed.
        bool atEnd() const noexcept { return byteIndex >= size && available == 0; }
        bool exhausted = false;

        /** n bits (n <= 32), the first bit read becoming the highest bit. */
        std::uint32_t readBits (int n) noexcept
        {
            if (n <= 0)
                return 0;
            refill (n);
            if (available < n)
            {
                // The missing low bits read as zero: with 101 left and five bits wanted, the
                // result is 10100. Emptying the buffer makes atEnd true, which ends the decoding
                // loop.
                exhausted = true;
                const auto value = (std::uint32_t) (buffer << (n - available)) & mask (n);
                buffer = 0;
                available = 0;
                return value;
            }
            available -= n;
            return (std::uint32_t) (buffer >> available) & mask (n);
        }

        /** n bits (n <= 16), the first bit read becoming bit 0. */
        std::uint32_t readBitsReversed (int n) noexcept
        {
            // Mirrors the n bits: 110 in the stream reads forward as 6 and comes back as 3.
            const auto forward = readBits (n);
            std::uint32_t value = 0;
            for (int i = 0; i < n; ++i)
                value |= ((forward >> (n - 1 - i)) & 1u) << i;
            return value;
        }

    private:
        static std::uint32_t mask (int n) noexcept { return n >= 32 ? 0xFFFFFFFFu : ((1u << n) - 1u); }

        void refill (int n) noexcept
        {
            while (available < n && byteIndex < size)
            {
                // With n at most 32, fewer than 32 bits are waiting here, so four more bytes fit
                // the 64-bit buffer. The last one to three bytes are loaded singly.
                if (available <= 56 - 8 && size - byteIndex >= 4 && available <= 32)
                {
                    // Four bytes at once on the common path.
                    for (int i = 0; i < 4; ++i)
                        buffer = (buffer << 8) | data[byteIndex++];
                    available += 32;
                }
                else
                {
                    buffer = (buffer << 8) | data[byteIndex++];
                    available += 8;
                }
            }
        }

        const std::uint8_t* data;
        std::size_t size;
        std::size_t byteIndex = 0;
        // Only the low `available` bits are unread; consumed bits stay above them until mask cuts
        // them off.
        std::uint64_t buffer = 0;
        int available = 0;
    };

    // Lowest byte first, so 02 00 00 00 reads as 2. There is no bounds check: the caller must
    // ensure that four bytes exist at the offset.
    std::int32_t readInt32 (const std::vector<std::uint8_t>& data, std::size_t offset) noexcept
    {
        std::uint32_t v = (std::uint32_t) data[offset] | ((std::uint32_t) data[offset + 1] << 8)
                        | ((std::uint32_t) data[offset + 2] << 16) | ((std::uint32_t) data[offset + 3] << 24);
        return (std::int32_t) v;
    }
}

bool GpxReader::decompressBcfz (const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)
{
    out.clear();
    if (size < 4)
        return true;

    // This length includes the inner magic, which is dropped only after the loop.
    const std::size_t expected = (std::size_t) data[0] | ((std::size_t) data[1] << 8)
                               | ((std::size_t) data[2] << 16) | ((std::size_t) data[3] << 24);
    if (expected > maxDecodedBytes)
        return false;

    // Grow as the data arrives; the expected length only bounds it.
    out.reserve (std::min (expected, size * 8 + 64));

    BitReader bits (data + 4, size - 4);
    while (out.size() < expected && ! bits.atEnd())
    {
        // A 1 bit introduces a back-reference, a 0 bit a short run of literal bytes.
        if (bits.readBits (1) == 1)
        {
            // The width shared by offset and length, at most 15 bits, so neither exceeds 32767. A
            // width of 0 copies nothing.
            const int n = (int) bits.readBits (4);
            if (n <= 0)
                continue;
            const auto offset = (std::size_t) bits.readBitsReversed (n);
            const auto length = (std::size_t) bits.readBitsReversed (n);
            if (bits.exhausted)
                break;
            // Offset 4 with length 10 copies 4 bytes, so the source ends at or before the old end
            // of the output.
            const auto count = std::min (offset, length);
            if (count == 0)
                continue;
            // Without this test the subtraction below would wrap around.
            if (offset > out.size())
                return false;

            // Kept as an index because resize may move the storage; from + offset is the old end,
            // where the copy goes.
            const auto from = out.size() - offset;
            out.resize (out.size() + count);
            std::memcpy (out.data() + from + offset, out.data() + from, count);   // count <= offset: no overlap
        }
        else
        {
            // Zero to three literals; the bits 01 mean 2, since the first bit read is the lowest.
            const int count = (int) bits.readBitsReversed (2);
            for (int i = 0; i < count; ++i)
            {
                const auto byte = (std::uint8_t) bits.readBits (8);
                // A byte cut off by the end of the input is not stored.
                if (bits.exhausted)
                    break;
                out.push_back (byte);
            }
        }

        if (out.size() > maxDecodedBytes)
            return false;
    }

    // The inner magic.
    out.erase (out.begin(), out.begin() + (std::ptrdiff_t) std::min<std::size_t> (4, out.size()));
    return true;
}

bool GpxReader::extractScore (const std::vector<std::uint8_t>& fs, std::vector<std::uint8_t>& score)
{
    score.clear();
    const std::size_t size = fs.size();
    // The scan begins at the second sector and needs four readable bytes there, hence at least
    // 4100 in all.
    if (size <= 4099)
        return true;

    std::size_t scan = sectorSize;
    while (scan + 3 < size)
    {
        // Sectors that do not begin with 2 are stepped over.
        if (readInt32 (fs, scan) == 2)
        {
            // Name (at most 127 bytes, up to its first zero), size, sector list.
            if (scan + 148 > size)
                return false;
            const char* name = reinterpret_cast<const char*> (fs.data() + scan + 4);
            // The length test makes the match exact: a longer name that merely starts with these
            // ten characters is refused.
            const auto nameLength = strnlen (name, 127);
            const bool isScore = nameLength == 10 && std::memcmp (name, "score.gpif", 10) == 0;
            const std::int32_t fileSize = readInt32 (fs, scan + 140);
            if (isScore && (fileSize < 0 || (std::size_t) fileSize > maxDecodedBytes))
                return false;

            // A later entry of the same name replaces the earlier content.
            if (isScore)
                score.clear();

            std::size_t listAt = scan + 148;
            std::size_t lastSector = scan;
            // The list is walked for other entries too, because its last sector decides where the
            // scan continues.
            for (;;)
            {
                if (listAt + 4 > size)
                    return false;   // the list has no closing 0
                const std::int32_t sector = readInt32 (fs, listAt);
                listAt += 4;
                if (sector == 0)
                    break;

                // Sector 3 lies at byte 12288. The product is formed in 64 bits, as a large index
                // times 4096 would overflow 32.
                const auto offset = (std::uint64_t) (std::uint32_t) sector * sectorSize;
                if (sector < 0 || offset >= size)
                    return false;

                // An entry of 5000 bytes takes 4096 from its first sector and 904 from the second;
                // further listed sectors add nothing.
                if (isScore && score.size() < (std::size_t) fileSize)
                {
                    const auto wanted = std::min<std::size_t> ({ (std::size_t) sectorSize,
                                                                 (std::size_t) fileSize - score.size(),
                                                                 size - (std::size_t) offset });
                    score.insert (score.end(), fs.begin() + (std::ptrdiff_t) offset,
                                  fs.begin() + (std::ptrdiff_t) (offset + wanted));
                }
                lastSector = (std::size_t) offset;
            }

            // Never back: a list naming an earlier sector would scan for ever.
            scan = std::max (scan, lastSector);
        }

        // Moves past the entry's last listed sector, or past the entry itself if that lies further
        // on, and guarantees progress.
        scan += sectorSize;
    }
    return true;
}

void GpxReader::readGpxFile (const void* data, std::size_t size, TabSong& song)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (size < 4)
        return;

    std::vector<std::uint8_t> fileSystem;
    if (std::memcmp (bytes, "BCFZ", 4) == 0)
    {
        if (! decompressBcfz (bytes + 4, size - 4, fileSystem))
            return;
    }
    else if (std::memcmp (bytes, "BCFS", 4) == 0)
    {
        // Dropping the magic matches what decompressBcfz returns.
        fileSystem.assign (bytes + 4, bytes + size);
    }
    else
    {
        return;
    }

    std::vector<std::uint8_t> score;
    if (! extractScore (fileSystem, score) || score.empty())
        return;

    // Frees the container before parsing, so the two are not held in memory together.
    fileSystem = {};
    readScoreDocument (score.data(), score.size(), ScoreVariant::gpx, fourStrings, song);
}
