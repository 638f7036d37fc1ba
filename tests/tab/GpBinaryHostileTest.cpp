// Damaged and hostile Guitar Pro 3-5 files: a clear failure or a sane song, never a crash, a
// read past the data or an allocation the data cannot back.
#include "TabPlayerRig.h"
#include "TabTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using gpfix::GpVersion;
using tabtest::readGp;

// The whole file must load before its cuts are tried, so a refusal comes from the missing bytes
// and not from the song. The cuts run from an empty file to one byte short of the full size. Since
// even that last cut must fail, the demo song may not end in bytes the reader does without.
TEST (GpBinaryHostile, EveryCutOfEveryVersionFails)
{
    for (const auto version : tabtest::allBinaryVersions())
    {
        const auto bytes = gpfix::writeGpFile (gpfix::makeDemoSong (version));
        ASSERT_TRUE (readGp (bytes).has_value());
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
            // A vector of its own ends where the cut is, so a read past the cut leaves the data
            // instead of landing on the rest of the full file.
            const std::vector<std::uint8_t> part (bytes.begin(), bytes.begin() + (std::ptrdiff_t) cut);
            EXPECT_FALSE (readGp (part).has_value()) << gpfix::versionText (version) << " cut at " << cut;
        }
    }
}

TEST (GpBinaryHostile, ImpossibleValuesFail)
{
    using Mutation = std::function<void (gpfix::SongRow&)>;
    // Each case spoils one valid song, and `loads` says whether the reader must still accept it.
    // Several cases stand on both sides of a limit: fret 25 is refused on strings but accepted on
    // drums, where 101 is refused in turn. The stored counts change without any rows being added,
    // so the count and the data disagree.
    struct Case { const char* what; Mutation mutate; bool loads; } cases[] = {
        { "eight strings", [] (auto& s) { s.tracks[0].storedStringCount = 8; }, false },
        { "minus one strings", [] (auto& s) { s.tracks[0].storedStringCount = -1; }, false },
        { "seven strings", [] (auto& s) { s.tracks[0].tunings.push_back (35); }, true },
        { "duration 7", [] (auto& s) { s.tracks[0].measures[0][0][0].duration = 7; }, false },
        { "duration -3", [] (auto& s) { s.tracks[0].measures[0][0][0].duration = -3; }, false },
        { "fret 25", [] (auto& s) { s.tracks[0].measures[0][0][0].notes[0].fret = 25; }, false },
        { "fret 25 on drums", [] (auto& s) { s.tracks[0].percussion = true; s.tracks[0].measures[0][0][0].notes[0].fret = 25; }, true },
        { "fret 101 on drums", [] (auto& s) { s.tracks[0].percussion = true; s.tracks[0].measures[0][0][0].notes[0].fret = 101; }, false },
        { "fret -2", [] (auto& s) { s.tracks[0].measures[0][0][0].notes[0].fret = -2; }, false },
        { "measure count beyond the data", [] (auto& s) { s.storedMeasureCount = 0x7FFFFFFF; }, false },
        { "negative measure count", [] (auto& s) { s.storedMeasureCount = -1; }, false },
        { "track count beyond the data", [] (auto& s) { s.storedTrackCount = 1000000; }, false },
        { "notice count beyond the data", [] (auto& s) { s.storedNoticeCount = 0x40000000; }, false },
        { "no measures", [] (auto& s) { s.measures.clear(); s.tracks[0].measures.clear(); }, true },
        { "empty measures", [] (auto& s) { s.tracks[0].measures[0][0].clear(); }, true },
        { "channel INT_MIN", [] (auto& s) { s.tracks[0].channel = INT_MIN; s.tracks[0].effectChannel = INT_MIN; }, true },
        { "channel 10 with effect channel INT_MIN", [] (auto& s) { s.tracks[0].channel = 10; s.tracks[0].effectChannel = INT_MIN; }, true },
        { "bend points beyond the data", [] (auto& s) { s.tracks[0].measures[0][0][0].notes[0].bend = { { 0, 0 } }; }, true },
    };

    for (const auto version : tabtest::allBinaryVersions())
        for (const auto& c : cases)
        {
            // Built anew for each case, because a mutation stays in the row and would spoil the
            // cases after it.
            auto row = tabtest::simpleSong (version, 1, 2);
            c.mutate (row);
            const auto song = readGp (row);
            EXPECT_EQ (song.has_value(), c.loads) << gpfix::versionText (version) << ": " << c.what;
        }

    // Zero measures is a valid count. The track remains, with an empty measure list and a fixed
    // layout width, but it does not count as playable.
    auto row = tabtest::simpleSong (GpVersion::gp4, 1, 1);
    row.measures.clear();
    row.tracks[0].measures.clear();
    const auto empty = readGp (row);
    EXPECT_TRUE (empty->tracks[0].measures.empty());
    EXPECT_EQ (empty->tracks[0].layoutWidth, 19);
    EXPECT_FALSE (isTabTrackPlayable (empty->tracks[0]));
}

TEST (GpBinaryHostile, TextLengthsAndPointCountsBeyondTheData)
{
    for (const auto version : tabtest::allBinaryVersions())
    {
        auto bytes = gpfix::writeGpFile (tabtest::simpleSong (version));
        // Overwrites a 32-bit number in place, lowest byte first as the format stores it:
        // 0x7FFFFFFF becomes FF FF FF 7F. The file keeps its size, so the fields after it stay
        // where they were.
        const auto patchInt = [&bytes] (size_t at, std::uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bytes[at + (size_t) i] = (std::uint8_t) (v >> (8 * i));
        };

        auto huge = bytes;
        std::swap (huge, bytes);
        patchInt (31, 0x7FFFFFFF);                 // the title's length
        EXPECT_FALSE (readGp (bytes).has_value());
        patchInt (31, 0xFFFFFFFF);                 // -1: an empty text, then the rest misread
        // Either outcome passes here, because the title's characters are left over and get read as
        // the fields that follow. If a song does come out, its title must be empty.
        const auto misread = readGp (bytes);
        if (misread.has_value())
        {
            EXPECT_TRUE (misread->title.isEmpty());
        }
        std::swap (huge, bytes);
    }

    // A bend claiming more points than bytes left.
    auto row = tabtest::simpleSong (GpVersion::gp5_10, 1, 1);
    row.tracks[0].measures[0][0][0].notes[0].bend = { { 0, 0 }, { 60, 50 } };
    auto bytes = gpfix::writeGpFile (row);
    // The bytes the writer makes of the bend above, with both numbers lowest byte first. They are
    // searched for because the note's offset differs between songs and versions; this pattern must
    // change together with the bend.
    const std::uint8_t bend[] = { 1, 50, 0, 0, 0, 2, 0, 0, 0 };   // type, value, point count
    const auto at = std::search (bytes.begin(), bytes.end(), std::begin (bend), std::end (bend));
    ASSERT_NE (at, bytes.end());
    ASSERT_TRUE (readGp (bytes).has_value());
    // The highest byte of the point count: 2 becomes 0x40000002, over a thousand million points.
    // The same bytes loaded just before, so the count alone causes the refusal.
    at[8] = 0x40;
    EXPECT_FALSE (readGp (bytes).has_value());
}

TEST (GpBinaryHostile, NoteAndBeatCapsRefuseTheSong)
{
    // Seven-string measures of 20 beats with a note on every string, spelled out by hand.
    const auto file = [] (int measures)
    {
        // The calls below follow the order of the Guitar Pro 3 layout: header, eight empty texts
        // and a notice count of 0, triplet feel, tempo, key, 64 channels, then the two counts.
        // Nothing in the file marks a field, so one byte too many or too few shifts all that
        // follows.
        tabtest::Bytes b;
        b.header ("FICHIER GUITAR PRO v3.00");
        b.zeros (4 * 9).u8 (0).i32 (120).i32 (0);
        for (int i = 0; i < 64; ++i)
            b.i32 (25).zeros (8);
        b.i32 (measures).i32 (1);
        for (int m = 0; m < measures; ++m)
            b.u8 (0);
        b.u8 (0).u8 (0).zeros (40).i32 (7);
        for (int s = 0; s < 7; ++s)
            b.i32 (64 - 5 * s);
        b.i32 (1).i32 (1).i32 (2).i32 (24).i32 (0).zeros (4);

        // Three bytes for the beat (flags, duration, string mask) and three for each note (flags,
        // type, fret). The mask 0x7F has seven bits set and must match the seven notes appended
        // below.
        std::vector<std::uint8_t> beat { 0, 4, 0x7F };   // a sixty-fourth on all strings
        for (int s = 0; s < 7; ++s)
            beat.insert (beat.end(), { 0x20, 1, 1 });
        for (int m = 0; m < measures; ++m)
        {
            b.i32 (20);
            for (int i = 0; i < 20; ++i)
                b.data.insert (b.data.end(), beat.begin(), beat.end());
        }
        return b.data;
    };

    // A measure holds 20 beats of 7 notes, 140 notes in all. Ten measures reach the cap of 1400
    // exactly and load, while eleven hold 1540 and are refused, so the cap itself is still
    // allowed.
    TabReadCaps caps;
    caps.maxNotes = 1400;                                   // 10 measures hold exactly 1400 notes
    EXPECT_TRUE (readGp (file (10), false, caps).has_value());
    EXPECT_FALSE (readGp (file (11), false, caps).has_value());

    // Back to the defaults first, so that the note cap set above cannot cause the refusal. Ten
    // measures hold 200 beats, eleven hold 220.
    caps = {};
    caps.maxBeats = 200;
    EXPECT_TRUE (readGp (file (10), false, caps).has_value());
    EXPECT_FALSE (readGp (file (11), false, caps).has_value());
}

TEST (GpBinaryHostile, CapoTuningAndTempoStayWithinWhatThePlayerAddsUp)
{
    // Any int may stand where a capo, a tuning or a tempo belongs; the player adds them to
    // frets on the audio thread and the export divides by the tempo, so each is bounded as
    // it is read.
    struct Case { int capo, highTuning, lowTuning, tempo, mixTempo; int capoRead, highRead, lowRead, tempoRead, mixRead; } cases[] = {
        { INT_MAX, 1000, INT_MIN, INT_MAX, INT_MAX, 24, 127, 0, 1000, 1000 },
        { INT_MIN, -5, 200, 0, 0, 0, 0, 127, 0, 0 },
        { 3, 64, 38, 90, 140, 3, 64, 38, 90, 140 },
    };
    // The first row shows the upper bounds: capo 24, tuning 127, tempo 1000. The second shows the
    // lower ones, where a tempo of 0 is kept as 0 and still goes through playback and export
    // below. The third lies within the bounds and must come back unchanged.
    for (const auto version : tabtest::allBinaryVersions())
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (gpfix::versionText (version)) + " capo " + std::to_string (c.capo));
            auto row = tabtest::simpleSong (version, 2, 2);
            row.tempo = c.tempo;
            row.tracks[0].capo = c.capo;
            row.tracks[0].tunings.front() = c.highTuning;
            row.tracks[0].tunings.back() = c.lowTuning;
            // Placed in the second measure, so its header shows the bounded mix tempo apart from
            // the song's own tempo.
            row.tracks[0].measures[1][0][0].mixTempo = c.mixTempo;
            const auto bytes = gpfix::writeGpFile (row);
            auto loaded = TabFileLoader::loadTabData ("bounds.gp5", bytes.data(), bytes.size(), false);
            ASSERT_TRUE (loaded.succeeded()) << loaded.error;
            const auto& song = *loaded.song;
            // Both references lead into `loaded`, so the checks that use them come before it is
            // moved into the player.
            const auto& track = song.tracks.at (0);
            EXPECT_EQ (track.capo, c.capoRead);
            EXPECT_EQ (track.getStringTuning (1, -1), c.highRead);
            EXPECT_EQ (track.getStringTuning (6, -1), c.lowRead);
            EXPECT_EQ (song.tempo, c.tempoRead);
            EXPECT_EQ (track.measures.at (1).header.tempo, c.mixRead);

            // Played and exported whole: nothing overflows (the sanitizer build checks).
            vgk::test::tab::TabPlayerRig r;
            ASSERT_TRUE (r.player.installSong (std::move (loaded)));
            r.set (40, 0.0f);
            r.play();
            r.run (2000);
            // The capo may read as high as 24, yet the player may start no fret above 20.
            for (const auto fret : r.startedFrets())
                EXPECT_LE (fret, 20);
            juce::MidiFile file;
            r.player.exportFile (file);
        }
}
