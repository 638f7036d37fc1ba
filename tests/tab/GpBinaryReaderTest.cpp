/*
 * Writes small songs as Guitar Pro 3, 4 and 5 bytes and checks what the reader makes of them,
 * version by version. A test changes a row from the test support, `readGp` turns it into a
 * `TabSong`, and the expectations branch where the versions store or mean different things. Times
 * are in ticks, 960 to a quarter, and the first measure starts at 960 rather than 0. Texts keep
 * their stored length byte in front, which `tabVisibleText` leaves out. The demo song's values are
 * set in the test support, so a change there has to be matched here.
 */
#include "TabTestSupport.h"

#include <gtest/gtest.h>

using gpfix::GpVersion;
using tabtest::readGp;

namespace
{
    // Indices count from 0 and are not checked, and the voice must hold at least one note. The
    // result refers into `song`, which has to outlive it.
    const TabNote& firstNote (const TabSong& song, int track, int measure, int beat, int voice = 0)
    {
        return song.tracks[(size_t) track].measures[(size_t) measure].beats[(size_t) beat].voices[(size_t) voice].notes.front();
    }

    std::string versionName (GpVersion v)
    {
        return gpfix::versionText (v);
    }
}

TEST (GpBinaryReader, DemoSongInEveryVersion)
{
    for (const auto version : tabtest::allBinaryVersions())
    {
        SCOPED_TRACE (versionName (version));
        const bool gp3 = version == GpVersion::gp3;
        const bool gp5 = version == GpVersion::gp5_00 || version == GpVersion::gp5_10;
        // Kept in a variable of its own, because `song` and the references taken from it below
        // point into it.
        const auto read = readGp (gpfix::makeDemoSong (version));
        ASSERT_TRUE (read.has_value());
        const auto& song = *read;

        EXPECT_EQ (tabVisibleText (song.title), "Demo Song");
        EXPECT_EQ ((int) song.title[0], 9);   // the stored length byte stays in front
        // Guitar Pro 5 stores a composer apart from the author of the words. For the older
        // versions the reader gives both fields the same text.
        EXPECT_EQ (song.music, gp5 ? "\x06Nobody" : song.words);
        EXPECT_EQ (song.tempo, 96);
        // Comes out true for Guitar Pro 4 and 5.00 and false for 3 and 5.10, so it does not simply
        // follow the age of the format.
        EXPECT_EQ (song.hideTempo, ! gp3 && version != GpVersion::gp5_10);
        ASSERT_EQ (song.tracks.size(), 3u);
        ASSERT_EQ (song.measureHeaders.size(), 8u);

        // Headers: starts, signatures carried on, repeats, endings, markers, triplet feel.
        const int starts[] = { 960, 4800, 8640, 12480, 16320, 20160, 23040, 26880 };
        // A 4/4 measure lasts 4 x 960 = 3840 ticks. Measure 5 is in 6/8 and lasts 6 x 480 = 2880,
        // which takes the start from 20160 to 23040; the next one is 3840 long again and leads to
        // 26880.
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ (song.measureHeaders[(size_t) m].start, starts[m]) << m;
        EXPECT_EQ (song.measureHeaders[5].timeSignature.numerator, 6);
        EXPECT_EQ (song.measureHeaders[5].timeSignature.denominator.value, 8);
        EXPECT_EQ (song.measureHeaders[6].timeSignature.numerator, 4);
        EXPECT_TRUE (song.measureHeaders[1].repeatStart);
        EXPECT_EQ (song.measureHeaders[2].repeatCount, 1);
        // A bit mask with one bit for each ending: 1 is the first ending, 2 the second, and 4
        // would be the third.
        EXPECT_EQ (song.measureHeaders[2].alternateEndings, 1);
        EXPECT_EQ (song.measureHeaders[3].alternateEndings, 2);
        EXPECT_EQ (tabVisibleText (song.measureHeaders[4].markerName), "Verse");
        EXPECT_EQ (song.measureHeaders[4].markerColour, 0xFF00FF00u);
        // Guitar Pro 5 gives the feel measure by measure, so the demo's change shows there and not
        // in the older versions.
        EXPECT_EQ (song.measureHeaders[4].tripletFeel, gp5 ? 1 : 0);
        EXPECT_TRUE (song.measureHeaders[7].doubleBar);

        // Tracks.
        const auto& guitar = song.tracks[0];
        EXPECT_EQ (tabVisibleText (guitar.name), "Steel Guitar");
        ASSERT_EQ (guitar.strings.size(), 6u);
        // Strings are numbered from 1 at the highest pitch, so index 0 is string 1 (64) and index
        // 5 is string 6 (40).
        EXPECT_EQ (guitar.strings[0].tuning, 64);
        EXPECT_EQ (guitar.strings[5].number, 6);
        EXPECT_EQ (guitar.strings[5].tuning, 40);
        EXPECT_EQ (guitar.channel.volume, 100);
        EXPECT_TRUE (song.tracks[1].isPercussion);
        EXPECT_TRUE (song.tracks[2].isTwelveString);
        EXPECT_TRUE (isTabTrackPlayable (guitar));
        EXPECT_FALSE (isTabTrackPlayable (song.tracks[1]));
        EXPECT_EQ (guitar.measures[5].header.tempo, 108);   // the mix change's tempo
        // The measure before the mix change keeps the song's tempo, so the change must not reach
        // backwards.
        EXPECT_EQ (guitar.measures[4].header.tempo, 96);

        // Strokes, bends, slides, ties and let ring.
        const auto& m0 = guitar.measures[0];
        EXPECT_EQ (m0.beats[0].effects.strokeDirection, 2);
        EXPECT_EQ (m0.beats[0].effects.strokeValue, 16);
        EXPECT_EQ (m0.beats[1].effects.strokeDirection, 1);
        EXPECT_EQ (tabVisibleText (m0.beats[0].text), "Strum");
        EXPECT_EQ (m0.beats[0].voices[0].notes.size(), 5u);
        const auto& bend = firstNote (song, 0, 0, 2).effects.bend;
        ASSERT_TRUE (bend.present);
        ASSERT_EQ (bend.points.size(), 3u);
        EXPECT_EQ (bend.points[1].position, 600);
        EXPECT_EQ (bend.points[1].value, 4);
        EXPECT_TRUE (m0.beats[2].hasBend);
        EXPECT_TRUE (firstNote (song, 0, 0, 3).effects.slide);
        EXPECT_EQ (firstNote (song, 0, 0, 3).effects.slideType, 0);

        // The tied note takes its fret from the note it continues. The origin is given by indices
        // from 0, here the first note of the first beat in the same measure, and that note is
        // marked as the start of the tie.
        const auto& tied = firstNote (song, 0, 1, 1);
        EXPECT_TRUE (tied.tie);
        EXPECT_EQ (tied.fret, 3);
        EXPECT_EQ (tied.tieOriginMeasure, 1);
        EXPECT_EQ (tied.tieOriginBeat, 0);
        EXPECT_EQ (tied.tieOriginNote, 0);
        EXPECT_TRUE (tied.effects.letRing);
        EXPECT_TRUE (firstNote (song, 0, 1, 0).isTieStart);
        EXPECT_TRUE (firstNote (song, 0, 1, 2).effects.hammer);

        // Tuplets and layout groups.
        const auto& m2 = guitar.measures[2];
        EXPECT_EQ (m2.beats[0].voices[0].duration.tupletEnters, 3);
        // An eighth lasts 480 ticks; three in the time of two last 480 x 2 / 3 = 320 each, so the
        // second beat stands 320 after the measure's start at 8640.
        EXPECT_EQ (m2.beats[1].start, 8640 + 320);
        EXPECT_EQ (m2.tupletGroups.size(), 1u);
        EXPECT_EQ (guitar.measures[0].beats[0].layoutX, 51);
        // The beat's swing follows the triplet feel of its measure, so it too is set in Guitar Pro
        // 5 alone.
        EXPECT_EQ (guitar.measures[4].beats[0].swingMode, gp5 ? 1 : 0);

        // Harmonics, dead notes and velocities.
        EXPECT_TRUE (firstNote (song, 0, 3, 0).effects.hasHarmonic == ! gp3);
        EXPECT_TRUE (firstNote (song, 0, 3, 2).effects.dead);
        // Dynamics read as 16 x step - 1, so 47 is step 3 and the grace note's 95 below is step 6.
        // The 100 of the next line is no step of that scale.
        EXPECT_EQ (firstNote (song, 0, 5, 2).velocity, 47);
        EXPECT_EQ (firstNote (song, 0, 0, 0).velocity, 100);

        // The demo's trill, palm mute, tremolo picking, grace note and tremolo bar are expected
        // from Guitar Pro 4 on.
        if (! gp3)
        {
            const auto& trill = firstNote (song, 0, 2, 3).effects;
            EXPECT_TRUE (trill.hasTrill);
            EXPECT_EQ (trill.trillFret, 7);
            EXPECT_EQ (trill.trillPeriod.value, 32);
            EXPECT_TRUE (firstNote (song, 0, 3, 1).effects.palmMute);
            EXPECT_EQ (firstNote (song, 0, 3, 3).effects.tremoloPickingDuration.value, 16);
            const auto& grace = firstNote (song, 0, 4, 0).effects.grace;
            EXPECT_TRUE (grace.present);
            EXPECT_EQ (grace.fret, 2);
            EXPECT_EQ (grace.velocity, 95);
            EXPECT_TRUE (guitar.measures[6].beats[1].effects.tremoloBar.present);
            EXPECT_EQ (guitar.measures[6].beats[1].effects.tremoloBar.points[1].value, -2);
        }

        // The chord shape (named in Guitar Pro 5 only).
        const auto& chord = guitar.measures[4].beats[4].effects.chord;
        ASSERT_TRUE (chord.isPresent());
        // The frets run from string 1 to string 6, and -1 marks a string that is not played.
        EXPECT_EQ (chord.frets, (std::vector<int> { 0, 1, 0, 2, 3, -1 }));
        EXPECT_EQ (tabVisibleText (chord.name), gp5 ? "C" : "");

        // The second voice: shares the beat at the same start; the one at a new start stands
        // apart from the first voice's beats, which alone make the measure's time.
        const auto& last = guitar.measures[7];
        EXPECT_EQ (guitar.measures[6].beats[0].voices[0].notRest, ! gp5);
        // The second voice's later beat is not counted here. Adding it to `beats` would lengthen
        // the time the first voice alone decides.
        EXPECT_EQ (last.beats.size(), 1u);
        if (gp5)
        {
            EXPECT_EQ (last.beats[0].voices[1].notes.front().string, 5);
            ASSERT_EQ (last.laterVoiceBeats.size(), 1u);
            // Half a 4/4 measure after the start of the last one: 3840 / 2 = 1920.
            EXPECT_EQ (last.laterVoiceBeats[0].start, 26880 + 1920);
            // A beat of the second voice still has a slot for the first, left empty, so the voice
            // index means the same in both lists.
            EXPECT_TRUE (last.laterVoiceBeats[0].voices[0].notes.empty());
            EXPECT_EQ (last.laterVoiceBeats[0].voices[1].notes.front().fret, 2);
        }
        else
        {
            EXPECT_TRUE (last.laterVoiceBeats.empty());
        }
    }
}

TEST (GpBinaryReader, TimeSignatureCarriesOnAndNonsenseReadsFourFour)
{
    // The second measure starts at 960 + numerator x 3840 / denominator: 7/16 gives 7 x 240 =
    // 1680. A signature with one unusable half is replaced whole, so 5/0 reads as 4/4 and not as
    // 5/4. A denominator of 128 counts as unusable too.
    struct Case { int numerator, denominator; int expectedNumerator, expectedDenominator, secondStart; } cases[] = {
        { 3, 4, 3, 4, 960 + 2880 },
        { 0, 4, 4, 4, 960 + 3840 },
        { 5, 0, 4, 4, 960 + 3840 },
        { 5, -4, 4, 4, 960 + 3840 },
        { 7, 16, 7, 16, 960 + 1680 },
        { 3, 128, 4, 4, 960 + 3840 },
    };
    for (const auto version : tabtest::allBinaryVersions())
        for (const auto& c : cases)
        {
            // The signature is set on the first measure and checked on the second, which shows
            // both that it carries on and that the first measure's length was reckoned from the
            // corrected values.
            auto row = tabtest::simpleSong (version, 2, 1);
            row.measures[0].numerator = c.numerator;
            row.measures[0].denominator = c.denominator;
            const auto song = readGp (row);
            ASSERT_TRUE (song.has_value()) << c.numerator << "/" << c.denominator;
            const auto& second = song->measureHeaders[1];
            EXPECT_EQ (second.timeSignature.numerator, c.expectedNumerator);
            EXPECT_EQ (second.timeSignature.denominator.value, c.expectedDenominator);
            EXPECT_EQ (song->measureHeaders[0].start, 960);
            EXPECT_EQ (second.start, c.secondStart);
        }
}

TEST (GpBinaryReader, AlternateEndingsCountAgainstEarlierEndings)
{
    for (const auto version : { GpVersion::gp3, GpVersion::gp4 })
    {
        auto row = tabtest::simpleSong (version, 5, 1);
        // Guitar Pro 3 and 4 store the highest ending number, not a mask. The reader takes all
        // endings up to it and removes those already used since the repeat began: 2 gives 3 - 1 =
        // 2, and 3 gives 7 - 3 = 4.
        row.measures[0].repeatStart = true;
        row.measures[1].alternateEnding = 1;
        row.measures[2].alternateEnding = 2;
        row.measures[3].alternateEnding = 3;
        auto song = readGp (row);
        ASSERT_TRUE (song.has_value());
        EXPECT_EQ (song->measureHeaders[1].alternateEndings, 1);
        EXPECT_EQ (song->measureHeaders[2].alternateEndings, 2);
        EXPECT_EQ (song->measureHeaders[3].alternateEndings, 4);

        // A new repeat start forgets the earlier endings, so a stored 3 now keeps all three bits,
        // 1 + 2 + 4 = 7.
        row.measures[3].alternateEnding = 0;
        row.measures[3].repeatStart = true;   // between the second ending and the third
        row.measures[4].alternateEnding = 3;
        song = readGp (row);
        EXPECT_EQ (song->measureHeaders[4].alternateEndings, 7);
    }

    auto row = tabtest::simpleSong (GpVersion::gp5_10, 2, 1);
    row.measures[1].alternateEnding = 5;   // Guitar Pro 5 stores the mask itself
    EXPECT_EQ (readGp (row)->measureHeaders[1].alternateEndings, 5);
}

TEST (GpBinaryReader, KeysSlidesAndHarmonicsByVersion)
{
    for (const auto version : tabtest::allBinaryVersions())
    {
        auto row = tabtest::simpleSong (version, 1, 1);
        row.measures[0].hasKey = true;
        row.measures[0].key = -2;
        row.measures[0].keyType = 1;
        const auto song = readGp (row);
        // Flats are numbered after the seven sharps, so two flats become 7 + 2 = 9.
        EXPECT_EQ (song->measureHeaders[0].key, 9);
        EXPECT_EQ (song->measureHeaders[0].keyType, 1);
    }

    // The same byte can mean different slides: 4 is type 3 in Guitar Pro 4 but type 2 in both
    // Guitar Pro 5 layouts. The byte is signed, since -1 has a type of its own.
    struct Slide { GpVersion version; int byte; int type; } slides[] = {
        { GpVersion::gp4, 4, 3 }, { GpVersion::gp5_10, 4, 2 }, { GpVersion::gp5_00, 4, 2 }, { GpVersion::gp4, 8, 3 },
        { GpVersion::gp4, -1, 4 }, { GpVersion::gp5_10, 32, 5 }, { GpVersion::gp4, 2, 1 }, { GpVersion::gp4, 7, 6 },
    };
    for (const auto& s : slides)
    {
        auto row = tabtest::simpleSong (s.version, 1, 1);
        row.tracks[0].measures[0][0][0].notes[0].slideByte = s.byte;
        const auto song = readGp (row);
        EXPECT_EQ (song->tracks[0].measures[0].beats[0].voices[0].notes[0].effects.slideType, s.type) << s.byte;
    }

    // Guitar Pro 5 artificial harmonics on fret 0: string 2 takes 7 for remainder 7.
    struct Harmonic { std::vector<int> bytes; int string; bool fourStrings; int type; int fret; } harmonics[] = {
        { { 2, 6, 0, 1 }, 2, false, 1, 7 },     // 106 -> h 107, r 7
        { { 2, 12, 0, 1 }, 2, false, 1, 12 },   // 112
        { { 2, 5, 0, 2 }, 2, false, 1, 5 },     // 205
        { { 2, 6, 0, 1 }, 6, false, 1, 12 },    // p = 5 wants remainder 0
        { { 2, 6, 0, 1 }, 6, true, 1, 12 },     // p = 7 lies outside the table
        { { 2, 12, 0, 0 }, 2, false, 1, 12 },   // a value below 100 is kept
        { { 3, 9 }, 1, false, 2, 0 },
        { { 4 }, 1, false, 3, 0 },
        { { 9 }, 1, false, 0, 0 },
    };
    // The bytes are the harmonic's kind and, for kind 2, a note, an accidental and an octave; the
    // values noted in the table are octave x 100 + note, so note 5 in octave 2 is 205. An unknown
    // kind such as 9 still counts as a harmonic and falls back to type 0.
    for (const auto& h : harmonics)
    {
        auto row = tabtest::simpleSong (GpVersion::gp5_10, 1, 1);
        auto& note = row.tracks[0].measures[0][0][0].notes[0];
        note.string = h.string;
        note.fret = 0;
        note.harmonic = h.bytes;
        const auto song = readGp (row, h.fourStrings);
        ASSERT_TRUE (song.has_value());
        const auto& e = song->tracks[0].measures[0].beats[0].voices[0].notes[0].effects;
        EXPECT_TRUE (e.hasHarmonic);
        EXPECT_EQ (e.harmonicType, h.type);
        // The type is tested first because the rows of other types have fewer than four bytes, so
        // `bytes[3]` exists for type 1 alone. An octave of 0 gives fret 12.
        EXPECT_EQ (e.harmonicFret, h.type == 1 && h.bytes[3] == 0 ? 12 : h.fret) << h.bytes[1];
    }

    // Guitar Pro 4 stores every harmonic as one byte; a tapped one (3) has no fret after it,
    // so the next beat reads from the byte after it.
    for (auto [byte, type, fret] : { std::tuple { 15, 1, 5 }, { 17, 1, 7 }, { 22, 1, 12 }, { 4, 3, 0 }, { 1, 0, 0 }, { 3, 2, 0 } })
    {
        auto row = tabtest::simpleSong (GpVersion::gp4, 1, 2);
        row.tracks[0].measures[0][0][0].notes[0].harmonic = { byte };
        const auto song = readGp (row);   // kept: the effects are read from it below
        ASSERT_TRUE (song.has_value());
        const auto& e = song->tracks[0].measures[0].beats[0].voices[0].notes[0].effects;
        EXPECT_EQ (e.harmonicType, type);
        EXPECT_EQ (e.harmonicFret, fret);
        ASSERT_EQ (song->tracks[0].measures[0].beats.size(), 2u) << byte;
        // The second beat shows whether the reader is still in step: one byte too many or too few
        // after the harmonic would spoil its fret.
        EXPECT_EQ (song->tracks[0].measures[0].beats[1].voices[0].notes.at (0).fret, 1) << byte;
    }
}

TEST (GpBinaryReader, BeatCountLimitGraceTransitionsStrokesAndTies)
{
    for (const auto version : { GpVersion::gp3, GpVersion::gp5_10 })
    {
        // A measure may hold 500 beats; the one added below makes 501 and the whole song is
        // refused, not cut short.
        auto row = tabtest::simpleSong (version, 1, 500);
        EXPECT_TRUE (readGp (row).has_value());
        row.tracks[0].measures[0][0].push_back (row.tracks[0].measures[0][0].front());
        EXPECT_FALSE (readGp (row).has_value());
    }

    auto row = tabtest::simpleSong (GpVersion::gp5_10, 1, 1);
    auto& note = row.tracks[0].measures[0][0][0].notes[0];
    note.grace = true;
    note.graceTransition = 0;
    note.graceDead = true;
    note.tie = true;                      // no earlier note on the string
    note.fret = 9;
    auto& beat = row.tracks[0].measures[0][0][0];
    beat.strokeUp = 3;
    auto song = readGp (row);
    const auto& read = song->tracks[0].measures[0].beats[0];
    // A stored transition of 0 reads as 3.
    EXPECT_EQ (read.voices[0].notes[0].effects.grace.transition, 3);
    EXPECT_TRUE (read.voices[0].notes[0].effects.grace.dead);
    // With nothing to continue, the tied note drops its stored fret 9 for 0, and the origin stays
    // at -1, which code following the tie has to check before using it as an index.
    EXPECT_EQ (read.voices[0].notes[0].fret, 0);
    EXPECT_EQ (read.voices[0].notes[0].tieOriginMeasure, -1);
    EXPECT_EQ (read.effects.strokeDirection, 1);
    EXPECT_EQ (read.effects.strokeValue, 32);
    // The second argument is the four-string flag used for the harmonics above; with it set, the
    // same beat reads without a stroke.
    EXPECT_EQ (readGp (row, true)->tracks[0].measures[0].beats[0].effects.strokeDirection, 0);

    auto gp4 = tabtest::simpleSong (GpVersion::gp4, 1, 1);
    gp4.tracks[0].measures[0][0][0].tremoloBar = {};
    gp4.tracks[0].measures[0][0][0].rasgueado = true;   // beat effects without a tremolo bar
    EXPECT_FALSE (readGp (gp4)->tracks[0].measures[0].beats[0].effects.tremoloBar.present);
    EXPECT_TRUE (readGp (gp4)->tracks[0].measures[0].beats[0].effects.rasgueado);
}

TEST (GpBinaryReader, MixTempoOnALaterBeatTakesOverThere)
{
    // Four quarters a bar; the mix change on the third beat of bar 1 holds from there on.
    for (const auto version : tabtest::allBinaryVersions())
    {
        SCOPED_TRACE (gpfix::versionText (version));
        auto row = tabtest::simpleSong (version, 2, 4);
        row.tempo = 120;
        row.tracks[0].measures[0][0][2].mixTempo = 60;
        const auto song = readGp (row);
        ASSERT_TRUE (song.has_value());
        const auto& first = song->tracks[0].measures[0].header;
        EXPECT_EQ (first.tempo, 120);
        // Changes are kept as ticks from the measure's start: the third quarter stands at 2 x 960
        // = 1920, although its song time is 960 + 1920 = 2880. `getTempoAt` takes the same kind of
        // offset, and the change already holds at its own tick.
        EXPECT_EQ (first.tempoChanges, (std::vector<TabTempoChange> { { 1920, 60 } }));
        EXPECT_EQ (song->getTempoAt (first, 960), 120);
        EXPECT_EQ (song->getTempoAt (first, 1920), 60);
        // The song's header and the track's copy of it must list the same changes.
        EXPECT_EQ (song->measureHeaders[0].tempoChanges, first.tempoChanges);
        // The next measure takes over 60 as its opening tempo, so it needs no change of its own.
        EXPECT_EQ (song->tracks[0].measures[1].header.tempo, 60);
        EXPECT_TRUE (song->tracks[0].measures[1].header.tempoChanges.empty());
    }
}
