// Files spelled out field by field, independent of the test-side writer, so that a writer and
// a reader sharing one misreading of a layout cannot pass together.
#include "TabTestSupport.h"

#include <gtest/gtest.h>

using tabtest::Bytes;

namespace
{
    // Writes the table of 64 channels, 12 bytes each: a four-byte instrument, six single bytes
    // beginning with volume and balance, and two skipped bytes. Instrument 27 and volume 90 come
    // back through the track that names its channel.
    void channels (Bytes& b)
    {
        for (int i = 0; i < 64; ++i)
            b.i32 (27).u8 (90).u8 (64).u8 (0).u8 (0).u8 (0).u8 (0).zeros (2);
    }

    // Writes the part of a track the Guitar Pro 3 and 5 files here share, from the name to the
    // colour. The caller writes the flags before it and whatever its version adds after it.
    void sixStringBody (Bytes& b, int capo)
    {
        b.u8 (6).raw ("Guitar").zeros (34);                       // name: length byte and 40 characters
        b.i32 (6);
        // Seven tunings are stored whatever the string count says, so the reader has to step over
        // the seventh to reach the port.
        for (int tuning : { 64, 59, 55, 50, 45, 40, 0 })
            b.i32 (tuning);
        b.i32 (1).i32 (1).i32 (2).i32 (24).i32 (capo);            // port, channel, effect channel, frets, capo
        b.u8 (10).u8 (20).u8 (30).u8 (0);                         // colour
    }

    // Builds one measure with one track and one beat that carries as many optional fields as
    // possible, in the 5.00 or 5.10 layout. The order of the calls is the layout itself, and a
    // value the test expects is mostly unlike its neighbours, so that a shifted read shows.
    std::vector<std::uint8_t> handWrittenGp5 (bool v510)
    {
        Bytes b;
        b.header (v510 ? "FICHIER GUITAR PRO v5.10" : "FICHIER GUITAR PRO v5.00");
        b.text ("Hand");
        for (int i = 0; i < 8; ++i)
            b.i32 (0);                                            // empty texts
        b.i32 (0);                                                // notices
        b.i32 (0);                                                // lyrics track
        for (int i = 0; i < 5; ++i)
            b.i32 (i).i32 (0);
        if (v510)
            b.zeros (19);
        b.i32 (200).i32 (300).i32 (1).i32 (2).i32 (3).i32 (4).i32 (80);
        // Two bytes of one number, the low one first: 0x03 and 0x01 make 0x103.
        b.u8 (3).u8 (1);
        for (int i = 0; i < 7; ++i)
            b.i32 (0);
        b.text ("A").text ("B").i32 (0);
        b.text ("Fast").i32 (140);
        if (v510)
            b.u8 (0);                                             // tempo shown
        // The key is a signed byte: 0xFD is 253 - 256 = -3.
        b.u8 (0xFD).i32 (0);                                      // key -3, octave
        channels (b);
        b.zeros (42);
        b.i32 (1).i32 (1);

        // The flags are 0x01 + 0x02 + 0x10 + 0x40, and each one brings its field below, in the
        // layout's order rather than the order of the bits.
        b.u8 (0x53).u8 (3).u8 (4);                                // numerator, denominator, ending, key
        b.u8 (6);                                                 // ending mask
        b.u8 (2).u8 (0);                                          // key, key type
        b.zeros (4);                                              // after a numerator
        b.u8 (2);                                                 // triplet feel

        b.u8 (0).zeros (1);                                       // track flags; the first track's extra byte
        sixStringBody (b, 2);
        if (v510)
            b.zeros (49).i32 (0).i32 (0);
        else
            b.zeros (44);
        b.zeros (v510 ? 1 : 2);

        b.i32 (1);                                                // voice 0: one beat
        // 0x02 announces the chord and 0x10 the mix change. A duration of 0 is a quarter, and each
        // step up halves it.
        b.u8 (0x12).u8 (0);                                       // chord and mix change, quarter
        b.zeros (17).u8 (2).raw ("Am").zeros (19).zeros (4).i32 (1);
        for (int fret : { 0, 1, 2, 2, 0, -1, -1 })
            b.i32 (fret);
        b.zeros (32);
        b.u8 (30).zeros (16).u8 (100);                            // instrument, volume
        // 0xFF is -1 as a signed byte and means no change. Such a value has no duration later on,
        // which is why two durations follow below, for volume and tempo, and not seven.
        for (int i = 0; i < 5; ++i)
            b.u8 (0xFF);                                          // balance .. tremolo unchanged
        b.text ("x").i32 (150).u8 (5).u8 (4);                     // tempo name, tempo, volume and tempo durations
        if (v510)
            b.u8 (1);                                             // tempo hidden
        b.u8 (0x01).zeros (1);                                    // all-tracks flags, skipped byte
        if (v510)
            b.i32 (0).i32 (0);
        // String n has bit 7 - n, so string 1 is 0x40 and string 6 is 0x02. The notes follow from
        // string 1 upwards.
        b.u8 (0x42);                                              // strings 1 and 6
        // The flags are 0x20 for type and fret, 0x10 for a dynamic and 0x02 for the heavy accent.
        // Dynamic 7 becomes velocity 16 x 7 - 1 = 111.
        b.u8 (0x32).u8 (1).u8 (7).u8 (5).zeros (1);               // heavy accent, dynamic 7, fret 5
        b.u8 (0x29).u8 (1).u8 (3).zeros (12).zeros (1);           // fret 3, 12 skipped, 1 skipped
        b.u8 (0x10).u8 (0x20);                                    // grace, trill
        // The grace note's fret, dynamic, transition, duration and flags, where 1 means dead.
        // Dynamic 5 gives velocity 16 x 5 - 1 = 79.
        b.u8 (4).u8 (5).u8 (2).u8 (8).u8 (1);
        // The trill's fret and period; a stored period of 3 stands for sixty-fourths.
        b.u8 (6).u8 (3);
        // The 0x08 announces one more byte, the last zero here.
        b.zeros (1).u8 (0x08).zeros (1);                          // end of beat
        b.i32 (0);                                                // voice 1: no beats
        b.zeros (1);
        return b.data;
    }
}

TEST (GpHandWritten, GuitarPro5LayoutsAndChord)
{
    for (const bool v510 : { false, true })
    {
        SCOPED_TRACE (v510 ? "5.10" : "5.00");
        const auto song = tabtest::readGp (handWrittenGp5 (v510));
        ASSERT_TRUE (song.has_value());

        EXPECT_EQ (song->title, "\x04Hand");
        EXPECT_EQ (song->pageSetup.pageWidth, 200);
        EXPECT_EQ (song->pageSetup.margin1, 1);
        // The margins are not stored in the order of their numbers: the second value in the file
        // goes to margin3 and the third to margin2.
        EXPECT_EQ (song->pageSetup.margin3, 2);
        EXPECT_EQ (song->pageSetup.margin2, 3);
        EXPECT_EQ (song->pageSetup.margin4, 4);
        EXPECT_FLOAT_EQ (song->pageSetup.scoreSize, 0.8f);
        EXPECT_EQ (song->pageSetup.headerFooterFlags, 0x103);
        // Two stored lines joined by a line break, each with its length byte. The literals are
        // split because A and B are hexadecimal digits and would otherwise be taken into the
        // escape before them.
        EXPECT_EQ (song->pageSetup.copyrightTemplate, "\x01" "A\n\x01" "B");
        EXPECT_EQ (song->tempoName, "\x04" "Fast");
        EXPECT_EQ (song->tempo, 140);
        EXPECT_EQ (song->hideTempo, ! v510);
        EXPECT_EQ (song->key, -3);

        const auto& header = song->measureHeaders.at (0);
        EXPECT_EQ (header.timeSignature.numerator, 3);
        EXPECT_EQ (header.alternateEndings, 6);
        EXPECT_EQ (header.key, 2);
        EXPECT_EQ (header.tripletFeel, 2);

        const auto& track = song->tracks.at (0);
        EXPECT_EQ (track.name, "\x06" "Guitar");
        EXPECT_EQ (track.capo, 2);
        // The bytes 10, 20 and 30 are 0A, 14 and 1E; the reader puts a full alpha of FF in front.
        EXPECT_EQ (track.colour, 0xFF0A141Eu);
        EXPECT_EQ (track.channel.instrument, 27);
        EXPECT_EQ (track.channel.volume, 90);

        const auto& measure = track.measures.at (0);
        // The mix change sits on the first beat, so its 150 replaces the song's 140 for the
        // measure as a whole.
        EXPECT_EQ (measure.header.tempo, 150);
        ASSERT_EQ (measure.beats.size(), 1u);
        const auto& beat = measure.beats[0];
        EXPECT_EQ (beat.effects.chord.name, "\x02" "Am");
        EXPECT_EQ (beat.effects.chord.firstFret, 1);
        // Seven frets are stored and the reader keeps as many as the track has strings.
        EXPECT_EQ (beat.effects.chord.frets, (std::vector<int> { 0, 1, 2, 2, 0, -1 }));

        const auto& mix = beat.mixChange;
        EXPECT_EQ (mix.instrument.value, 30);
        EXPECT_EQ (mix.volume.value, 100);
        EXPECT_EQ (mix.volume.duration, 5);
        EXPECT_TRUE (mix.volume.allTracks);
        EXPECT_EQ (mix.balance.value, 0);
        EXPECT_EQ (mix.tempo, 150);
        EXPECT_EQ (mix.tempoDuration, 4);
        EXPECT_EQ (mix.tempoName, "\x01x");
        EXPECT_EQ (mix.tempoHidden, v510);
        EXPECT_TRUE (mix.hasAllTracksFlags);

        const auto& notes = beat.voices[0].notes;
        ASSERT_EQ (notes.size(), 2u);
        EXPECT_EQ (notes[0].string, 1);
        EXPECT_EQ (notes[0].fret, 5);
        EXPECT_EQ (notes[0].velocity, 111);
        EXPECT_TRUE (notes[0].effects.heavyAccent);
        EXPECT_EQ (notes[1].string, 6);
        EXPECT_EQ (notes[1].fret, 3);
        EXPECT_TRUE (notes[1].effects.grace.present);
        EXPECT_EQ (notes[1].effects.grace.fret, 4);
        EXPECT_EQ (notes[1].effects.grace.velocity, 79);
        EXPECT_EQ (notes[1].effects.grace.transition, 2);
        EXPECT_EQ (notes[1].effects.grace.duration, 8);
        EXPECT_TRUE (notes[1].effects.grace.dead);
        EXPECT_EQ (notes[1].effects.trillFret, 6);
        EXPECT_EQ (notes[1].effects.trillPeriod.value, 64);
        EXPECT_TRUE (beat.hasTrill && beat.hasAccent);
    }
}

TEST (GpHandWritten, GuitarPro3ChordStringMaskAndHarmonicPreset)
{
    Bytes b;
    b.header ("FICHIER GUITAR PRO v3.00");
    for (int i = 0; i < 8; ++i)
        b.i32 (0);
    b.i32 (0).u8 (1).i32 (100).i32 (0);                           // notices, triplet feel, tempo, key
    channels (b);
    b.i32 (1).i32 (1);
    b.u8 (0x03).u8 (4).u8 (4);
    b.u8 (0);
    sixStringBody (b, 0);

    b.i32 (2);
    b.u8 (0x02).u8 (0);                                           // a chord, quarter
    b.u8 (0x01).zeros (25).u8 (1).raw ("G").zeros (33).i32 (0);   // long chord form: name, first fret
    for (int fret : { 3, 2, 0, 0, 0, 3 })
        b.i32 (fret);
    b.zeros (36);
    // The bits 0x40 and 0x01. One note follows, not two: the reader must pass over the bit of a
    // string the track lacks without reading bytes for it, or the next beat would start in the
    // wrong place.
    b.u8 (0x41);                                                  // strings 1 and 7: the track has six
    b.u8 (0x20).u8 (1).u8 (3);

    b.u8 (0x08).u8 (0);                                           // beat effects, quarter
    b.u8 (0x24).u8 (0).u8 (6).i32 (50);                           // natural harmonic preset, tremolo bar dip
    b.u8 (0x40);
    b.u8 (0x20).u8 (2).u8 (99);                                   // tied: the stored fret is ignored

    const auto song = tabtest::readGp (b.data);
    ASSERT_TRUE (song.has_value());
    EXPECT_EQ (song->tripletFeel, 1);
    // Guitar Pro 3 stores one triplet feel for the song, and the reader copies it to the measure.
    EXPECT_EQ (song->measureHeaders[0].tripletFeel, 1);
    EXPECT_FALSE (song->hideTempo);

    const auto& beats = song->tracks[0].measures[0].beats;
    ASSERT_EQ (beats.size(), 2u);
    EXPECT_EQ (beats[0].effects.chord.frets, (std::vector<int> { 3, 2, 0, 0, 0, 3 }));
    EXPECT_TRUE (beats[0].effects.chord.name.isEmpty());
    ASSERT_EQ (beats[0].voices[0].notes.size(), 1u);

    const auto& bar = beats[1].effects.tremoloBar;
    ASSERT_EQ (bar.points.size(), 3u);
    EXPECT_EQ (bar.points[1].position, 600);
    // The stored 50 reads as 2, at the middle of the bar's three points.
    EXPECT_EQ (bar.points[1].value, 2);

    const auto& tied = beats[1].voices[0].notes.at (0);
    // The fret comes from string 1 of the beat before, not from the stored 99.
    EXPECT_EQ (tied.fret, 3);
    EXPECT_TRUE (tied.effects.hasHarmonic);
    EXPECT_EQ (tied.effects.harmonicType, 0);
    EXPECT_EQ (tied.tieOriginBeat, 0);
    EXPECT_TRUE (beats[0].voices[0].notes[0].isTieStart);
}

TEST (GpHandWritten, TextsKeepTheirBytesAndEncodings)
{
    // The first byte is filler that puts the text at an odd offset. A four-byte size follows,
    // which counts the length byte as well: 4 for "abc". Bytes that begin with FF FE are UTF-16
    // without a length byte, and the single byte E9 becomes é. A size of -1 gives an empty text.
    struct Case { std::vector<std::uint8_t> bytes; juce::String text; } cases[] = {
        { { 0x7F, 4, 0, 0, 0, 3, 'a', 'b', 'c' }, juce::String ("\x03" "abc") },
        { { 0x7F, 6, 0, 0, 0, 0xFF, 0xFE, 'H', 0, 'i', 0 }, juce::String ("Hi") },        // UTF-16 at an odd offset
        { { 0x7F, 5, 0, 0, 0, 4, 'c', 'a', 'f', 0xE9 }, juce::String (juce::CharPointer_UTF8 ("\x04" "caf\xc3\xa9")) },
        { { 0x7F, 6, 0, 0, 0, 2, 'a', 0, 'b', 'c', 'd' }, juce::String ("\x02" "a") },   // ends at a zero byte
        { { 0x7F, 0xFF, 0xFF, 0xFF, 0xFF }, juce::String() },
    };
    for (const auto& c : cases)
    {
        TabByteReader in (c.bytes.data() + 1, c.bytes.size() - 1);
        EXPECT_EQ (in.readIntText(), c.text);
        // The stored size is used up even when the text ends early at a zero byte; otherwise the
        // next field would be read from the leftovers.
        EXPECT_EQ (in.remaining(), 0u);
    }

    // The size claims nine bytes and two are left, so the read has to throw rather than return a
    // shorter text.
    std::vector<std::uint8_t> past { 9, 0, 0, 0, 1, 'x' };
    TabByteReader in (past.data(), past.size());
    EXPECT_THROW (in.readIntText(), TabLoadError);
}
