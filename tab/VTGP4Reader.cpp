/*
 * Decodes the Guitar Pro 4 byte layout into a TabSong, replacing some of the base reader's steps
 * and adding a few of its own. readSong fixes the order of the sections; each beat goes through
 * the base's readBeatBody, which works with the virtual steps here. Flag bytes tell which optional
 * fields follow, so a step has to consume all its bytes even when it drops the value, or every
 * later field is read from the wrong place. The version text settles the few bytes whose meaning
 * differs between files.
 */
#include "tab/VTGP4Reader.h"

void VTGP4Reader::readSong (TabByteReader& in, TabSong& song)
{
    readInfo (in, song);
    // Any positive byte turns the feel on; zero and bytes from 0x80 up, which read as negative,
    // leave it off.
    song.tripletFeel = in.readSignedByte() > 0 ? 1 : 0;
    readLyrics (in, song);
    song.tempo = tabBounds::tempo (in.readInt());
    song.key = in.readInt();
    song.octave = in.readSignedByte();

    readMidiChannels (in);
    const int measureCount = in.readInt();
    const int trackCount = in.readInt();
    // Both counts are raw ints from the file, so this has to come before the calls that use them.
    checkCounts (in, measureCount, trackCount);
    readMeasureHeaders (in, song, measureCount);
    readTracks (in, song, trackCount);
    readMeasures (in, song);
}

void VTGP4Reader::readLyrics (TabByteReader& in, TabSong& song)
{
    song.lyricsTrack = in.readInt();
    // Five lines are read whatever their content. They are appended, so the song must arrive with
    // no lyric lines.
    for (int i = 0; i < 5; ++i)
    {
        TabLyricLine line;
        line.startingMeasure = in.readInt();
        line.text = in.readIntText();
        song.lyricLines.push_back (std::move (line));
    }
}

int VTGP4Reader::readBeat (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voiceIndex)
{
    // With the first flag false, notes start from default effects, which is why readBeatEffects
    // can ignore its preset argument.
    return readBeatBody (in, start, measure, track, voiceIndex, false, false);
}

void VTGP4Reader::readChord (TabByteReader& in, int stringCount, TabBeat& beat)
{
    const int header = in.readUnsignedByte();
    // The header byte is already consumed here, so the short layout goes to the base step that
    // expects none.
    if ((header & 0x01) == 0)
    {
        readPlainChord (in, stringCount, beat);
        return;
    }

    // A fret of -1 means none was read, and keepChord drops a chord made only of those. Seven
    // frets are consumed whatever the track: with four strings, four are kept and three discarded.
    std::vector<int> frets ((size_t) stringCount, -1);
    in.skipBytes (16);
    auto name = in.readFixedText (22);   // a length byte, then the name: the model's leading character
    in.skipBytes (4);
    const int firstFret = in.readInt();
    readChordFrets (in, frets, 7);
    in.skipBytes (32);
    keepChord (beat, firstFret, std::move (frets), std::move (name));
}

bool VTGP4Reader::isVersionFive() const noexcept
{
    return isVersion ("FICHIER GUITAR PRO v5.00") || isVersion ("FICHIER GUITAR PRO v5.10")
        || isVersion ("FICHIER GUITAR PRO v5");
}

// The match is exact. For any text not listed, slide byte 4 gives the same type as byte 3.
bool VTGP4Reader::slidesOutUpwards() const noexcept
{
    for (const char* text : { "FICHIER GUITAR PRO v4", "FICHIER GUITAR PRO v4.00", "FICHIER GUITAR PRO v4.06",
                              "FICHIER GUITAR PRO L4.06", "FICHIER GUITAR PRO v4.0", "FICHIER GUITAR PRO v4.00A" })
        if (isVersion (text))
            return true;
    return false;
}

void VTGP4Reader::readBeatEffects (TabByteReader& in, TabBeat& beat, TabNoteEffects&)
{
    const int f1 = in.readUnsignedByte();
    const int f2 = in.readUnsignedByte();
    auto& e = beat.effects;

    e.fadeIn = (f1 & 0x10) != 0;
    if (f1 & 0x02)
        e.vibrato = true;

    // The optional fields alternate between the two flag bytes, so these blocks must stay in this
    // order.
    if (f1 & 0x20)
    {
        const int b = in.readUnsignedByte();
        e.tapping = b == 1;
        e.slapping = b == 2;
        e.popping = b == 3;
    }

    if (f2 & 0x04)
        readTremoloBar (in, beat);

    if (f1 & 0x40)
    {
        const int first = in.readSignedByte();
        const int second = in.readSignedByte();
        // Bytes 0 then 3 give up = 3 and direction 1 here, but down = 3 and direction 2 with a
        // version five text. If both are positive, up wins.
        const int up = isVersionFive() ? first : second;
        const int down = isVersionFive() ? second : first;
        if (up > 0)
        {
            e.strokeDirection = 1;
            e.strokeValue = toStrokeDuration (up);
        }
        else if (down > 0)
        {
            e.strokeDirection = 2;
            e.strokeValue = toStrokeDuration (down);
        }
        // Tested after both bytes are consumed; only the direction is cleared, the stroke value
        // stays.
        if (fourStringMode)
            e.strokeDirection = 0;
    }

    e.rasgueado = (f2 & 0x01) != 0;
    if (f2 & 0x02)
    {
        e.pickStroke = in.readSignedByte();
        e.hasPickStroke = true;
    }
}

void VTGP4Reader::readTremoloBar (TabByteReader& in, TabBeat& beat)
{
    TabBend bar;
    bar.type = in.readSignedByte();
    bar.value = in.readInt();
    readBendPoints (in, bar, in.readInt());

    // Without points the beat's tremolo bar is left untouched, though type, value and count were
    // consumed.
    if (! bar.points.empty())
    {
        bar.present = true;
        beat.effects.tremoloBar = std::move (bar);
    }
}

void VTGP4Reader::readAllTracksFlags (TabByteReader& in, TabMixTableChange& change)
{
    const int flags = in.readUnsignedByte();
    // The array order is the bit order, from bit 0 for volume to bit 5 for tremolo: flags 0x05
    // mark volume and chorus.
    TabMixItem* items[] = { &change.volume, &change.balance, &change.chorus, &change.reverb, &change.phaser, &change.tremolo };
    for (int i = 0; i < 6; ++i)
        items[i]->allTracks = (flags & (1 << i)) != 0;
    change.hasAllTracksFlags = true;
}

void VTGP4Reader::readMixTableChange (TabByteReader& in, TabMeasure& measure, TabBeat& beat)
{
    // The flags byte follows the base fields, so the base step must run first.
    VTGP3Reader::readMixTableChange (in, measure, beat);
    readAllTracksFlags (in, beat.mixChange);
}

void VTGP4Reader::readNoteEffects (TabByteReader& in, TabNote& note)
{
    const int f1 = in.readUnsignedByte();
    const int f2 = in.readUnsignedByte();
    auto& e = note.effects;

    if (f1 & 0x01)
        readBend (in, e.bend);
    if (f1 & 0x10)
        readGrace (in, e.grace);
    if (f2 & 0x04)
        readTremoloPicking (in, note);
    if (f2 & 0x08)
    {
        e.slide = true;
        // Read as signed, so 0xFF matches -1 and 0xFE matches -2. An unlisted value still counts
        // as a slide, of type 6.
        switch (in.readSignedByte())
        {
            case 1:  e.slideType = 0; break;
            case 2:  e.slideType = 1; break;
            case 3:  e.slideType = 2; break;
            case 4:  e.slideType = slidesOutUpwards() ? 3 : 2; break;
            case 8:  e.slideType = 3; break;
            case 16:
            case -1: e.slideType = 4; break;
            case 32:
            case -2: e.slideType = 5; break;
            default: e.slideType = 6; break;
        }
    }
    if (f2 & 0x10)
        readHarmonic (in, note);
    if (f2 & 0x20)
        readTrill (in, note);

    // These flags carry no bytes of their own, so unlike the blocks above their order does not
    // matter.
    e.hammer = (f1 & 0x02) != 0;
    e.letRing = (f1 & 0x08) != 0;
    if (f2 & 0x40)
        e.vibrato = true;
    e.palmMute = (f2 & 0x02) != 0;
    e.staccato = (f2 & 0x01) != 0;
}

void VTGP4Reader::readTremoloPicking (TabByteReader& in, TabNote& note)
{
    auto& e = note.effects;
    e.hasTremoloPicking = true;
    switch (in.readUnsignedByte())
    {
        case 2:  e.tremoloPickingDuration.value = 16; break;
        case 3:  e.tremoloPickingDuration.value = 32; break;
        default: e.tremoloPickingDuration.value = 8; break;
    }
}

void VTGP4Reader::readHarmonic (TabByteReader& in, TabNote& note)
{
    auto& e = note.effects;
    e.hasHarmonic = true;
    // Codes 15, 17 and 22 share type 1 and differ only in the fret; the other codes leave
    // harmonicFret as it was.
    switch (in.readSignedByte())
    {
        // Guitar Pro 4 stores a tapped harmonic as its type byte alone; the tapped fret
        // that follows it belongs to the Guitar Pro 5 layout.
        case 3:  e.harmonicType = 2; break;
        case 4:  e.harmonicType = 3; break;
        case 5:  e.harmonicType = 4; break;
        case 15: e.harmonicType = 1; e.harmonicFret = 5; break;
        case 17: e.harmonicType = 1; e.harmonicFret = 7; break;
        case 22: e.harmonicType = 1; e.harmonicFret = 12; break;
        default: e.harmonicType = 0; break;
    }
}

void VTGP4Reader::readTrill (TabByteReader& in, TabNote& note)
{
    auto& e = note.effects;
    e.hasTrill = true;
    e.trillFret = in.readSignedByte();
    // The codes differ from those of tremolo picking: 2 gives 32 here but 16 there.
    switch (in.readSignedByte())
    {
        case 2:  e.trillPeriod.value = 32; break;
        case 3:  e.trillPeriod.value = 64; break;
        default: e.trillPeriod.value = 16; break;
    }
}
