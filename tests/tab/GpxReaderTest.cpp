#include "TabTestSupport.h"
#include "tab/GpxReader.h"

#include <gtest/gtest.h>

#include <cstring>

using gpfix::BitWriter;

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    Bytes bcfz (std::uint32_t expected, BitWriter& writer)
    {
        Bytes file;
        for (int b = 0; b < 4; ++b)
            file.push_back ((std::uint8_t) (expected >> (8 * b)));
        const auto stream = writer.finish();
        file.insert (file.end(), stream.begin(), stream.end());
        return file;
    }

    void literals (BitWriter& w, const std::string& text)
    {
        for (size_t i = 0; i < text.size(); i += 3)
        {
            const auto count = (int) std::min<size_t> (3, text.size() - i);
            w.literal (reinterpret_cast<const std::uint8_t*> (text.data() + i), count);
        }
    }

    std::string decoded (const Bytes& payload, bool* ok = nullptr)
    {
        Bytes out;
        const bool result = GpxReader::decompressBcfz (payload.data(), payload.size(), out);
        if (ok != nullptr)
            *ok = result;
        return std::string (out.begin(), out.end());
    }

    /** A sector file system laid out by hand: entries at chosen sectors. */
    struct Sectors
    {
        Bytes fs;

        explicit Sectors (int count) : fs ((size_t) count * 4096, 0) {}

        void putInt (size_t at, std::int32_t v)
        {
            for (int b = 0; b < 4; ++b)
                fs[at + (size_t) b] = (std::uint8_t) ((std::uint32_t) v >> (8 * b));
        }

        void entry (int sector, const std::string& name, std::int32_t size, std::vector<std::int32_t> list)
        {
            const size_t at = (size_t) sector * 4096;
            putInt (at, 2);
            std::memcpy (fs.data() + at + 4, name.data(), name.size());
            putInt (at + 140, size);
            for (size_t i = 0; i < list.size(); ++i)
                putInt (at + 148 + 4 * i, list[i]);
        }

        void fill (int sector, char c) { std::memset (fs.data() + (size_t) sector * 4096, c, 4096); }

        std::string extract (bool* ok = nullptr) const
        {
            Bytes score;
            const bool result = GpxReader::extractScore (fs, score);
            if (ok != nullptr)
                *ok = result;
            return std::string (score.begin(), score.end());
        }
    };
}

TEST (GpxReader, BitStreamItems)
{
    BitWriter w;
    literals (w, "BCFSabc");
    w.backReference (4, 3, 10);           // length over offset: copies only offset bytes
    w.backReference (0, 0, 0);            // word size 0: nothing, no offset or length read
    w.literal (nullptr, 0);               // an empty literal run
    literals (w, "d");
    EXPECT_EQ (decoded (bcfz (11, w)), "abcabcd");

    BitWriter zero;
    literals (zero, "BCFSab");
    zero.backReference (3, 0, 5);         // offset 0: nothing
    zero.backReference (3, 2, 0);         // length 0: nothing
    literals (zero, "c");
    EXPECT_EQ (decoded (bcfz (7, zero)), "abc");
}

TEST (GpxReader, DecodingStopsAtTheExpectedLength)
{
    BitWriter w;
    literals (w, "BCFSabcdefgh");
    EXPECT_EQ (decoded (bcfz (9, w)), "abcde");           // items of three: "fgh" comes after the length
    BitWriter crossing;
    literals (crossing, "BCFSabcdefgh");
    EXPECT_EQ (decoded (bcfz (7, crossing)), "abcde");    // the last item carries it past 7
    BitWriter shortStream;
    literals (shortStream, "BCFSab");
    EXPECT_EQ (decoded (bcfz (100, shortStream)), "ab");  // the input ends first
}

TEST (GpxReader, HostileStreamsStop)
{
    bool ok = true;
    BitWriter before;
    literals (before, "BCFS");
    before.backReference (4, 5, 5);       // reaches before the data
    decoded (bcfz (100, before), &ok);
    EXPECT_FALSE (ok);

    BitWriter big;
    literals (big, "BCFS");
    decoded (bcfz (64u * 1024u * 1024u + 1u, big), &ok);
    EXPECT_FALSE (ok);

    // A bomb of back-references is bounded by the expected length and the cap.
    BitWriter bomb;
    literals (bomb, "BCFSabc");
    for (int i = 0; i < 20000; ++i)
        bomb.backReference (15, 3, 3);
    const auto result = decoded (bcfz (30000, bomb), &ok);
    EXPECT_TRUE (ok);
    EXPECT_LE (result.size(), 30000u);
}

TEST (GpxReader, SectorFileSystemWalk)
{
    // An entry in sector 0 is never read; one in sector 1 is.
    Sectors s (4);
    s.entry (0, "score.gpif", 4, { 2, 0 });
    s.fill (2, 'x');
    EXPECT_EQ (s.extract(), "");
    s.entry (1, "score.gpif", 5000, { 2, 3, 0 });
    s.fill (3, 'y');
    const auto score = s.extract();
    ASSERT_EQ (score.size(), 5000u);
    EXPECT_EQ (score.substr (4090, 12), "xxxxxxyyyyyy");

    // A name differing only in case is not the score.
    Sectors other (3);
    other.entry (1, "Score.gpif", 10, { 2, 0 });
    other.fill (2, 'z');
    EXPECT_EQ (other.extract(), "");

    // After a list naming sectors 5 and 9 the next sector examined is 10.
    Sectors skip (12);
    skip.entry (1, "other", 10, { 5, 9, 0 });
    skip.entry (6, "score.gpif", 3, { 7, 0 });
    skip.fill (7, 'a');
    EXPECT_EQ (skip.extract(), "");
    skip.entry (10, "score.gpif", 3, { 11, 0 });
    skip.fill (11, 'b');
    EXPECT_EQ (skip.extract(), "bbb");

    // A later score replaces an earlier one.
    skip.entry (2, "score.gpif", 2, { 3, 0 });
    skip.fill (3, 'c');
    EXPECT_EQ (skip.extract(), "bbb");
}

TEST (GpxReader, SizesAtTheFirstEntrySector)
{
    bool ok = false;
    Sectors s (1);
    s.fs.resize (4099, 0);
    s.fs[4096] = 2;
    EXPECT_EQ (s.extract (&ok), "");      // 4099 bytes: sector 1 is not examined
    EXPECT_TRUE (ok);
    s.fs.resize (4100, 0);
    s.extract (&ok);                      // 4100 bytes: it is, and the entry runs past the data
    EXPECT_FALSE (ok);
}

TEST (GpxReader, DamagedFileSystemsStop)
{
    struct Case { const char* what; std::vector<std::int32_t> list; std::int32_t size; bool ok; } cases[] = {
        { "negative sector", { -1, 0 }, 10, false },
        { "sector past the data", { 40, 0 }, 10, false },
        { "negative size", { 2, 0 }, -1, false },
        { "size over the cap", { 2, 0 }, 0x7FFFFFFF, false },
        { "earlier sector: the scan goes on forward", { 2, 1, 0 }, 10, true },
    };
    for (const auto& c : cases)
    {
        Sectors s (3);
        s.entry (1, "score.gpif", c.size, c.list);
        s.fill (2, 'q');
        bool ok = ! c.ok;
        s.extract (&ok);
        EXPECT_EQ (ok, c.ok) << c.what;
    }

    // A list without its closing 0 runs into the end of the data.
    Sectors open (2);
    open.entry (1, "score.gpif", 10, {});
    for (size_t at = 4096 + 148; at + 4 <= open.fs.size(); at += 4)
        open.putInt (at, 1);
    bool ok = true;
    open.extract (&ok);
    EXPECT_FALSE (ok);
}

TEST (GpxReader, StoredAndCompressedContainersReadTheScore)
{
    const auto row = gpfix::makeDemoSong (gpfix::GpVersion::gp5_10);
    const auto score = gpfix::writeScoreDocument (row, ScoreVariant::gpx);

    TabSong direct;
    readScoreDocument (score.data(), score.size(), ScoreVariant::gpx, false, direct);
    ASSERT_EQ (direct.tracks.size(), 3u);

    for (const bool compressed : { false, true })
    {
        const auto file = gpfix::writeGpxFile (score, compressed);
        TabSong song;
        GpxReader (false).readGpxFile (file.data(), file.size(), song);
        ASSERT_EQ (song.tracks.size(), 3u) << compressed;
        EXPECT_EQ (song.title, direct.title);
        EXPECT_EQ (song.tracks[0].measures.size(), direct.tracks[0].measures.size());
        EXPECT_EQ (song.tracks[0].layoutWidth, direct.tracks[0].layoutWidth);
    }

    // Other magics, or a container without the score, leave the song empty.
    for (const auto& file : { Bytes { 'B', 'C', 'F', 'X', 0, 0 }, gpfix::buildBcfs ({ { "misc.xml", { 'x' } } }), Bytes { 'B' } })
    {
        TabSong song;
        GpxReader (false).readGpxFile (file.data(), file.size(), song);
        EXPECT_TRUE (song.tracks.empty());
    }
}
