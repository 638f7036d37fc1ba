/*
 * Checks how tab files are recognised, loaded and refused, both from disk and from bytes in
 * memory. Fixture writers turn a demo song into each file format, and the loader's result is then
 * compared with what that song is known to hold. A load yields either a song with its track count
 * and first playable track, or an error text. Further tests cover restoring a remembered place in
 * a reloaded song, and input that is cut short, wrongly named or too large.
 */
#include "TabTestSupport.h"
#include "tests/support/UniqueTempFolder.h"
#include "tab/GpxReader.h"

#include <gtest/gtest.h>

using gpfix::GpVersion;

namespace
{
    /** A folder of its own under the temporary folder, removed afterwards. */
    struct Folder
    {
        // Declared before dir, whose initialiser reads it; members are initialised in declaration
        // order.
        vgk::test::UniqueTempFolder scratch { "vgk-tab-test" };
        juce::File dir = scratch.getFile();
        Folder() { dir.createDirectory(); }
        ~Folder() { dir.deleteRecursively(); }

        juce::File write (const char* name, const std::vector<std::uint8_t>& bytes) const
        {
            const auto file = dir.getChildFile (name);
            // The result of the write is not looked at, so a failed write shows up only as a
            // failed load in the test.
            file.replaceWithData (bytes.data(), bytes.size());
            return file;
        }
    };

    // Builds a version header: one length byte, then the text, filled with zeros to 31 bytes. The
    // length is passed separately, so a case can give one that differs from the text.
    std::vector<std::uint8_t> headerBytes (int lengthByte, const std::string& text)
    {
        std::vector<std::uint8_t> bytes { (std::uint8_t) lengthByte };
        bytes.insert (bytes.end(), text.begin(), text.end());
        bytes.resize (31, 0);
        return bytes;
    }

    // Loads from memory, so the name need not exist on disk; it still supplies the extension and,
    // for an untitled song, the title.
    TabLoadResult loadBytes (const char* name, const std::vector<std::uint8_t>& bytes)
    {
        return TabFileLoader::loadTabData (name, bytes.data(), bytes.size(), false);
    }
}

TEST (TabFileLoader, VersionHeadersFirstMatchWins)
{
    using R = TabVersionMatch::Reader;
    // The version returned is the pattern that matched, not the text in the file: "v4.06" gives
    // "v4.0". A shorter pattern such as "v5" is also contained in "v5.10", so the longer one has
    // to be tried first. The "xx" case shows that the pattern may start later in the text, and the
    // lower-case one that letter case counts.
    struct Case { int lengthByte; std::string text; R reader; std::string version; } cases[] = {
        { 24, "FICHIER GUITAR PRO v5.10", R::gp5, "FICHIER GUITAR PRO v5.10" },
        { 24, "FICHIER GUITAR PRO v5.00", R::gp5, "FICHIER GUITAR PRO v5.00" },
        { 21, "FICHIER GUITAR PRO v5", R::gp5, "FICHIER GUITAR PRO v5" },
        { 24, "FICHIER GUITAR PRO v3.00", R::gp3, "FICHIER GUITAR PRO v3.00" },
        { 21, "FICHIER GUITAR PRO v3", R::gp3, "FICHIER GUITAR PRO v3" },
        { 24, "FICHIER GUITAR PRO v4.00", R::gp4, "FICHIER GUITAR PRO v4.00" },
        { 24, "FICHIER GUITAR PRO L4.06", R::gp4, "FICHIER GUITAR PRO L4.06" },   // through c6
        { 24, "FICHIER GUITAR PRO v4.06", R::gp4, "FICHIER GUITAR PRO v4.0" },    // c0 comes first
        { 21, "FICHIER GUITAR PRO v4", R::gp4, "FICHIER GUITAR PRO v4" },
        { 26, "xxFICHIER GUITAR PRO v5.10", R::gp5, "FICHIER GUITAR PRO v5.10" },
        { 24, "FICHIER GUITAR PRO v6.00", R::none, "" },
        { 24, "fichier guitar pro v5.10", R::none, "" },
        { 4, "BCFZ", R::none, "" },
    };
    for (const auto& c : cases)
    {
        const auto bytes = headerBytes (c.lengthByte, c.text);
        const auto match = TabFileLoader::matchVersionHeader (bytes.data(), bytes.size());
        EXPECT_EQ (match.reader, c.reader) << c.text;
        // Without a reader the version is left unchecked.
        if (c.reader != R::none)
        {
            EXPECT_EQ (match.version, juce::String (c.version)) << c.text;
        }
    }
    EXPECT_EQ (TabFileLoader::matchVersionHeader (nullptr, 0).reader, R::none);
}

TEST (TabFileLoader, EveryFormatFromDisk)
{
    Folder folder;
    const auto demo = gpfix::makeDemoSong (GpVersion::gp5_10);
    const auto gpxScore = gpfix::writeScoreDocument (demo, ScoreVariant::gpx);
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        { "demo.gp3", gpfix::writeGpFile (gpfix::makeDemoSong (GpVersion::gp3)) },
        { "demo.gp4", gpfix::writeGpFile (gpfix::makeDemoSong (GpVersion::gp4)) },
        { "demo.gp5", gpfix::writeGpFile (gpfix::makeDemoSong (GpVersion::gp5_00)) },
        { "demo.tab", gpfix::writeGpFile (demo) },              // any other name: the header decides
        { "demo.gpx", gpfix::writeGpxFile (gpxScore, true) },
        { "stored.gpx", gpfix::writeGpxFile (gpxScore, false) },
        { "demo.gp", gpfix::writeGpArchive (gpfix::writeScoreDocument (demo, ScoreVariant::gp)) },
    };
    for (const auto& [name, bytes] : files)
    {
        const auto result = TabFileLoader::loadTabFile (folder.write (name, bytes), false);
        ASSERT_TRUE (result.succeeded()) << name << ": " << result.error;
        EXPECT_EQ (result.firstPlayableTrack, 0) << name;
        EXPECT_EQ (result.trackCount, 3) << name;
        EXPECT_EQ (tabVisibleText (result.song->title), "Demo Song") << name;
        EXPECT_EQ (result.song->tracks[0].measures.size(), 8u) << name;
        EXPECT_EQ (result.song->tracks[0].measures[4].beats.size(), 8u) << name;
        // The first measure starts at tick 960 and a 4/4 measure has 3840 ticks, so the sixth
        // starts at 960 + 5 * 3840 = 20160.
        EXPECT_EQ (result.song->tracks[0].measures[5].header.start, 20160) << name;
    }

    // Extensions are compared as written: a container named in capitals takes the header path.
    EXPECT_FALSE (TabFileLoader::loadTabFile (folder.write ("DEMO.GPX", files[4].second), false).succeeded());
    // A missing file and a folder must come back as failed results too.
    EXPECT_FALSE (TabFileLoader::loadTabFile (folder.dir.getChildFile ("missing.gp5"), false).succeeded());
    EXPECT_FALSE (TabFileLoader::loadTabFile (folder.dir, false).succeeded());

    // One byte over the limit. The error text is compared as well, because a block of zeros has no
    // valid header and would fail even without the size check.
    std::vector<std::uint8_t> tooLarge (TabFileLoader::maxFileBytes + 1, 0);
    const auto big = folder.write ("big.gp5", tooLarge);
    const auto refused = TabFileLoader::loadTabFile (big, false);
    EXPECT_FALSE (refused.succeeded());
    EXPECT_EQ (refused.error, "file too large");
}

TEST (TabFileLoader, PlayableTracksAndTitles)
{
    auto row = gpfix::makeDemoSong (GpVersion::gp4);
    std::swap (row.tracks[0], row.tracks[1]);                   // drums first
    row.title.clear();
    const auto result = loadBytes ("/some/folder/Song.gp4", gpfix::writeGpFile (row));
    ASSERT_TRUE (result.succeeded());
    EXPECT_EQ (result.firstPlayableTrack, 1);
    // Counts all tracks, playable or not; firstPlayableTrack is an index into that same list.
    EXPECT_EQ (result.trackCount, 3);
    // An empty title is filled from the file name without folder and extension, stored with a
    // leading "t".
    EXPECT_EQ (result.song->title, "tSong");

    auto twelve = gpfix::makeDemoSong (GpVersion::gp5_10);
    twelve.tracks.erase (twelve.tracks.begin());                // drums and a twelve-string guitar only
    const auto refused = loadBytes ("twelve.gp5", gpfix::writeGpFile (twelve));
    EXPECT_FALSE (refused.succeeded());
    EXPECT_EQ (refused.error, "no playable track");

    auto fourStrings = gpfix::makeDemoSong (GpVersion::gp5_10);
    fourStrings.tracks[0].tunings = { 43, 38, 33, 28 };
    // Swaps the track's eight measures for empty ones, so that no note refers to a string the
    // four-string tuning lacks. The song is then refused for want of a playable track, as the
    // other two tracks do not qualify either.
    fourStrings.tracks[0].measures.assign (8, {});
    EXPECT_FALSE (loadBytes ("bass.gp5", gpfix::writeGpFile (fourStrings)).succeeded());
}

TEST (TabFileLoader, ReloadKeepsThePlaceWhenItStillExists)
{
    const auto result = loadBytes ("demo.gp5", gpfix::writeGpFile (gpfix::makeDemoSong (GpVersion::gp5_10)));
    ASSERT_TRUE (result.succeeded());
    const auto& song = *result.song;

    // The track is settled first, then the measure, then the beat. In the fourth case measure 40
    // falls back to 0 and clears the counters, yet beat 2 stays because measure 0 has such a beat.
    // Changing only the track, as in the last two cases, keeps measure and counters.
    struct Case { TabPlace remembered; TabPlace expected; } cases[] = {
        { { 0, 4, 3, 1, 1 }, { 0, 4, 3, 1, 1 } },
        { { 0, 4, 30, 1, 1 }, { 0, 4, 0, 1, 1 } },        // a beat past its measure becomes 0
        { { 0, -2, -1, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { { 0, 40, 2, 2, 1 }, { 0, 0, 2, 0, 0 } },        // a measure the track lacks: measure 0, counters reset
        { { 2, 3, 0, 1, 0 }, { 0, 3, 0, 1, 0 } },         // the twelve-string track is not playable
        { { 7, 3, 0, 0, 0 }, { 0, 3, 0, 0, 0 } },         // no track 7 any more
    };
    for (const auto& c : cases)
    {
        const auto place = restoreTabPlace (song, result.firstPlayableTrack, c.remembered);
        EXPECT_EQ (place, c.expected) << c.remembered.trackIndex << " " << c.remembered.measureIndex << " " << c.remembered.beatIndex;
    }
}

TEST (TabFileLoader, DamagedContainersAndArchivesFailCleanly)
{
    const auto demo = gpfix::makeDemoSong (GpVersion::gp5_10);
    const auto gpx = gpfix::writeGpxFile (gpfix::writeScoreDocument (demo, ScoreVariant::gpx), true);
    const auto gp = gpfix::writeGpArchive (gpfix::writeScoreDocument (demo, ScoreVariant::gp));

    for (const auto& [name, bytes] : { std::pair { "cut.gpx", gpx }, std::pair { "cut.gp", gp } })
        for (size_t cut = 0; cut < bytes.size(); cut += (name[4] == 'x' ? 7 : 1))
        {
            // A prefix of the file, from empty up to one that lacks the end. Neither success nor
            // failure is demanded of a cut; the loader has to return, and a song it does accept
            // must have all three tracks.
            const std::vector<std::uint8_t> part (bytes.begin(), bytes.begin() + (std::ptrdiff_t) cut);
            const auto result = loadBytes (name, part);
            if (result.succeeded())   // a cut after the score's last byte may still hold the whole score
            {
                EXPECT_EQ (result.song->tracks.size(), 3u);
            }
        }

    // The entry name is matched exactly.
    const auto wrongName = gpfix::writeGpArchive (gpfix::writeScoreDocument (demo, ScoreVariant::gp), "content/score.gpif");
    EXPECT_FALSE (loadBytes ("wrong.gp", wrongName).succeeded());

    // A zip bomb: an entry that inflates past the cap is refused while it is read.
    const std::string bomb (GpxReader::maxDecodedBytes + 1024, ' ');
    EXPECT_FALSE (loadBytes ("bomb.gp", gpfix::writeGpArchive (bomb)).succeeded());
}
