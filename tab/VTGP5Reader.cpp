/*
 * Decodes a song by walking the byte stream strictly forward: texts and page data, then measure
 * headers, tracks and the beats of the measures. Fields the model does not keep are still
 * consumed, because one byte too many or too few shifts everything read after it. Several steps
 * branch on isFiveZero, so the version text has to be known before the first of them runs. Beats
 * are read voice by voice into a shared measure, and firstAppendedBeat carries the boundary
 * between the voices from readVoice to keepLaterVoiceBeatsApart.
 */
#include "tab/VTGP5Reader.h"

#include <algorithm>
#include <climits>

void VTGP5Reader::readSong (TabByteReader& in, TabSong& song)
{
    readInfo (in, song);
    readLyrics (in, song);
    readPageSetup (in, song);
    song.tempoName = in.readIntText();
    // The song tempo has to be set before the measure headers are read, as readMeasureHeader
    // copies it into each header.
    song.tempo = tabBounds::tempo (in.readInt());
    if (! isFiveZero())
        song.hideTempo = in.readUnsignedByte() > 0;
    song.key = in.readSignedByte();
    song.octave = in.readInt();

    readMidiChannels (in);
    in.skipBytes (42);

    const int measureCount = in.readInt();
    const int trackCount = in.readInt();
    // The counts are checked before they size the track list and drive the loops below.
    checkCounts (in, measureCount, trackCount);
    readMeasureHeaders (in, song, measureCount);
    readTracks (in, song, trackCount);
    readMeasures (in, song);
}

void VTGP5Reader::readInfo (TabByteReader& in, TabSong& song)
{
    song.title = in.readIntText();
    song.subtitle = in.readIntText();
    song.artist = in.readIntText();
    song.album = in.readIntText();
    song.words = in.readIntText();
    song.music = in.readIntText();
    song.copyright = in.readIntText();
    song.tabAuthor = in.readIntText();
    song.instructions = in.readIntText();

    const int notices = in.readInt();
    in.requireCount (notices, 4);
    // The notice lines are read and dropped, which leaves the stream at the lyrics that readSong
    // reads next.
    for (int i = 0; i < notices; ++i)
        in.readIntText();
}

void VTGP5Reader::readPageSetup (TabByteReader& in, TabSong& song)
{
    auto& page = song.pageSetup;
    if (! isFiveZero())
        in.skipBytes (19);

    page.pageWidth = in.readInt();
    page.pageHeight = in.readInt();
    // The margins are stored in the order 1, 3, 2, 4, so these reads must not be sorted by field
    // number.
    page.margin1 = in.readInt();
    page.margin3 = in.readInt();
    page.margin2 = in.readInt();
    page.margin4 = in.readInt();
    page.scoreSize = (float) in.readInt() / 100.0f;

    page.headerFooterFlags = in.readSignedByte();
    // The low bit of the second byte becomes bit 8 of the combined flags: bytes 0x03 and 0x01 give
    // 0x103.
    if (in.readUnsignedByte() & 0x01)
        page.headerFooterFlags |= 0x100;

    page.titleTemplate = in.readIntText();
    page.subtitleTemplate = in.readIntText();
    page.artistTemplate = in.readIntText();
    page.albumTemplate = in.readIntText();
    page.wordsTemplate = in.readIntText();
    page.musicTemplate = in.readIntText();
    page.wordsAndMusicTemplate = in.readIntText();
    // Each line is read in its own statement because C++ does not fix the order in which the
    // operands of + are evaluated; two reads inside one expression could swap the lines.
    const auto firstLine = in.readIntText();
    const auto secondLine = in.readIntText();
    page.copyrightTemplate = firstLine + "\n" + secondLine;
    page.pageNumberTemplate = in.readIntText();
}

void VTGP5Reader::readMeasureHeader (TabByteReader& in, TabSong& song, int index)
{
    // Every header but the first is preceded by one extra byte.
    if (index > 0)
        in.skipBytes (1);

    TabMeasureHeader header;
    header.number = index + 1;
    header.start = 0;
    header.tempo = song.tempo;

    const int flags = in.readUnsignedByte();
    // INT_MIN cannot come from a signed byte, so it marks a numerator or denominator that this
    // header does not store.
    const int numerator = (flags & 0x01) ? in.readSignedByte() : INT_MIN;
    const int denominator = (flags & 0x02) ? in.readSignedByte() : INT_MIN;
    header.repeatStart = (flags & 0x04) != 0;
    applyRunningSignature (header, numerator, denominator);

    // This format stores how often the section plays; the model counts the repeats after the first.
    if (flags & 0x08)
        header.repeatCount = std::max (0, in.readSignedByte() - 1);
    // The optional parts follow the stream's order, not the order of their bits: the marker (0x20)
    // comes before the alternate endings (0x10).
    if (flags & 0x20)
        readMarker (in, header);
    if (flags & 0x10)
        header.alternateEndings = in.readUnsignedByte();
    readKey (in, song, header, flags);
    header.doubleBar = (flags & 0x80) != 0;

    if (flags & 0x01)
        in.skipBytes (4);
    // One byte is consumed here exactly when no alternate-endings byte was read above, so both
    // cases advance by the same amount.
    if ((flags & 0x10) == 0)
        in.skipBytes (1);

    const int feel = in.readSignedByte();
    header.tripletFeel = (feel == 1 || feel == 2) ? feel : 0;

    song.measureHeaders.push_back (std::move (header));
}

void VTGP5Reader::readTracks (TabByteReader& in, TabSong& song, int count)
{
    song.tracks.reserve ((size_t) count);
    // One zeroed entry per track, set up before any beat of those tracks is read.
    stringsWithNotes.assign ((size_t) count, 0);

    for (int i = 0; i < count; ++i)
    {
        TabTrack track;
        track.number = i + 1;

        const int flags = in.readUnsignedByte();
        // The 5.00 layout has this extra byte on each track, the other layout on the first track
        // only.
        if (i == 0 || isFiveZero())
            in.skipBytes (1);
        track.isPercussion = (flags & 0x01) != 0;
        track.isTwelveString = (flags & 0x02) != 0;
        track.isBanjo = (flags & 0x04) != 0;

        readTrackBody (in, track);

        if (isFiveZero())
            in.skipBytes (44);
        else
        {
            in.skipBytes (49);
            in.readIntText();
            in.readIntText();
        }

        song.tracks.push_back (std::move (track));
    }

    in.skipBytes (isFiveZero() ? 2 : 1);
}

void VTGP5Reader::readVoice (TabByteReader& in, TabTrack& track, TabMeasure& measure, TabTrackLayout& layout)
{
    for (int voice = 0; voice < 2; ++voice)
    {
        const int count = in.readInt();
        // The cap and the check against the stream both come before the loop, so a damaged count
        // fails early instead of adding beats until the data runs out.
        if (count > caps.maxBeatsPerVoice)
            throw TabLoadError();
        in.requireCount (count, 2);

        // Overwritten on each pass, so after the loop it holds the beat count from before the
        // second voice, which is the index of the first beat that voice appended.
        firstAppendedBeat = measure.beats.size();
        // Both voices start at the measure's own start. The sum is kept in 64 bits and checked
        // after each beat, before the next pass narrows it to int.
        std::int64_t start = measure.header.start;
        for (int i = 0; i < count; ++i)
        {
            const int length = readBeat (in, (int) start, measure, track, voice);
            if (voice == 0)
                layout.placeBeat (getBeatAt (measure, (int) start));
            start += length;
            if (start > INT_MAX / 2)
                throw TabLoadError();
        }
    }

    // The split uses firstAppendedBeat as an index into measure.beats, so it has to run before
    // groupBeats works on the measure.
    keepLaterVoiceBeatsApart (measure);
    measure.groupBeats();
    in.skipBytes (1);
}

void VTGP5Reader::keepLaterVoiceBeatsApart (TabMeasure& measure) const
{
    // A beat the second voice started where the first has none holds an empty first voice of
    // no real length; walked with the first voice's beats it would stand as a whole rest
    // after them and push the next measure back. A measure whose first voice has no beat at
    // all keeps them, so that its time is still walked.
    if (firstAppendedBeat == 0 || firstAppendedBeat >= measure.beats.size())
        return;
    const auto split = measure.beats.begin() + (std::ptrdiff_t) firstAppendedBeat;
    // With four first-voice beats and two appended ones the index is 4, and beats 4 and 5 move
    // over. The erase then removes the moved-from shells left at the tail.
    measure.laterVoiceBeats.assign (std::make_move_iterator (split), std::make_move_iterator (measure.beats.end()));
    measure.beats.erase (split, measure.beats.end());
}

int VTGP5Reader::readBeat (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voiceIndex)
{
    // If the size has not grown after the read, the beat joined an existing first-voice beat, and
    // popping the last one would lose real notes.
    const auto beatsBefore = measure.beats.size();
    const int ticks = readBeatBody (in, start, measure, track, voiceIndex, false, true);
    in.skipBytes (1);
    if (in.readSignedByte() & 0x08)
        in.skipBytes (1);

    // Writers fill an unused second voice with empty beats. Such a beat still moves the voice's
    // time on, but one that found no first-voice beat at its start would stand in the measure
    // as a first-voice whole rest; it carries nothing, so it is not kept.
    if (voiceIndex > 0 && measure.beats.size() > beatsBefore && carriesNothing (measure.beats.back(), voiceIndex))
        measure.beats.pop_back();
    return ticks;
}

bool VTGP5Reader::carriesNothing (const TabBeat& beat, int voiceIndex) noexcept
{
    return beat.voices[(size_t) voiceIndex].notes.empty() && beat.text.isEmpty()
        && beat.effects.chord.frets.empty() && ! beat.mixChange.hasAllTracksFlags;
}

void VTGP5Reader::readChord (TabByteReader& in, int stringCount, TabBeat& beat)
{
    // A string that gets no stored fret keeps -1.
    std::vector<int> frets ((size_t) stringCount, -1);
    in.skipBytes (17);
    auto name = in.readFixedText (22);
    in.skipBytes (4);
    const int firstFret = in.readInt();
    readChordFrets (in, frets, 7);
    in.skipBytes (32);
    keepChord (beat, firstFret, std::move (frets), std::move (name));
}

void VTGP5Reader::readMixTableChange (TabByteReader& in, TabMeasure& measure, TabBeat& beat)
{
    auto& change = beat.mixChange;
    setMixValue (change.instrument, in.readSignedByte());
    in.skipBytes (16);

    int values[6];
    // All six values come before any of their durations, so they are held here until
    // readMixDurations needs them. The item list below must keep the same order.
    for (auto& v : values)
        v = in.readSignedByte();
    TabMixItem* items[] = { &change.volume, &change.balance, &change.chorus, &change.reverb, &change.phaser, &change.tremolo };
    for (int i = 0; i < 6; ++i)
        setMixValue (*items[i], values[i]);

    change.tempoName = in.readIntText();
    change.tempo = tabBounds::tempo (in.readInt());
    readMixDurations (in, values, change);

    // The duration, and outside 5.00 the hidden flag, are stored only with a tempo change; a
    // negative tempo means there is none.
    if (change.tempo >= 0)
    {
        change.tempoDuration = in.readSignedByte();
        takeMixTempo (measure, beat, change.tempo);
        change.tempoHidden = isFiveZero() ? false : in.readUnsignedByte() > 0;
    }

    readAllTracksFlags (in, change);
    in.skipBytes (1);

    if (! isFiveZero())
    {
        in.readIntText();
        in.readIntText();
    }
}

void VTGP5Reader::readNote (TabByteReader& in, TabNote& note, const TabString& string, TabTrack& track, const TabNoteEffects& preset)
{
    const int flags = in.readUnsignedByte();
    note.string = string.number;
    // The preset is copied first, so the accent and ghost flags of this note replace whatever the
    // preset held for them.
    note.effects = preset;
    note.effects.accent = (flags & 0x40) != 0;
    note.effects.heavyAccent = (flags & 0x02) != 0;
    note.effects.ghost = (flags & 0x04) != 0;

    if (flags & 0x20)
    {
        const int type = in.readUnsignedByte();
        note.tie = type == 2;
        note.effects.dead = type == 3;
    }
    // A stored 6 becomes 95 and a stored 8 becomes 127. This byte sits between the note type and
    // the fret, which is why 0x20 is tested twice.
    if (flags & 0x10)
        note.velocity = in.readSignedByte() * 16 - 1;
    if (flags & 0x20)
        readFret (in, note, track);
    if (flags & 0x80)
    {
        note.effects.leftFinger = in.readSignedByte();
        note.effects.rightFinger = in.readSignedByte();
        note.effects.hasFingering = true;
    }
    if (flags & 0x01)
        in.skipBytes (12);
    in.skipBytes (1);
    if (flags & 0x08)
        readNoteEffects (in, note);

    // Comes last because it needs both the fret and the harmonic fields.
    placeArtificialHarmonic (note);
}

void VTGP5Reader::placeArtificialHarmonic (TabNote& note) const noexcept
{
    auto& e = note.effects;
    if (! e.hasHarmonic || e.harmonicType != 1 || e.harmonicFret < 100)
        return;

    if (e.harmonicFret >= 200)
    {
        e.harmonicFret = 5;
        return;
    }

    static constexpr int remainderGivingSeven[] = { 0, 7, 3, 10, 5, 0 };
    // On string 2 of a six-string track p is 1, which asks for remainder 7. A stored 108 at fret 2
    // gives h = 107 and so an offset of 7; at fret 3 it gives 106 and so 12.
    const int h = e.harmonicFret - note.fret + 1;
    const int p = fourStringMode ? note.string + 1 : note.string - 1;
    const int r = h % 100;

    // The range test on p comes first and guards the table index.
    e.harmonicFret = (p >= 0 && p <= 5 && r == remainderGivingSeven[p]) ? 7 : 12;
}

void VTGP5Reader::readGrace (TabByteReader& in, TabGraceNote& grace)
{
    // All five bytes are taken in stream order before any is interpreted.
    const int fret = in.readUnsignedByte();
    const int dynamic = in.readUnsignedByte();
    const int transition = in.readSignedByte();
    const int duration = in.readUnsignedByte();
    const int flags = in.readUnsignedByte();

    grace.present = true;
    grace.fret = fret;
    grace.velocity = dynamic * 16 - 1;
    grace.duration = duration;
    grace.dead = (flags & 0x01) != 0;
    switch (transition)
    {
        case 1:  grace.transition = 1; break;
        case 2:  grace.transition = 2; break;
        case 0:
        case 3:  grace.transition = 3; break;
        default: grace.transition = 0; break;
    }
}

void VTGP5Reader::readHarmonic (TabByteReader& in, TabNote& note)
{
    auto& e = note.effects;
    e.hasHarmonic = true;
    e.harmonicFret = 0;
    switch (in.readSignedByte())
    {
        case 2:
        {
            const int a = in.readSignedByte();
            const int b = in.readSignedByte();
            const int c = in.readSignedByte();
            e.harmonicType = 1;
            // The third byte selects the range that placeArtificialHarmonic tests: 5, 0 and 1 give
            // 105, while a third byte of 2 gives at least 200 when the other two are not negative.
            e.harmonicFret = c * 100 + b + a;
            break;
        }
        // The extra byte is not used but must be consumed to keep the stream in step.
        case 3:  in.readUnsignedByte(); e.harmonicType = 2; break;
        case 4:  e.harmonicType = 3; break;
        case 5:  e.harmonicType = 4; break;
        default: e.harmonicType = 0; break;
    }
}
