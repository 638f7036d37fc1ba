/*
 * Reads a song from a byte stream in one forward pass, filling the song records and laying out
 * each track on the way. readSong takes the texts, the channel table, the counts, the measure
 * headers and the tracks, then the beats measure by measure, so each read must consume exactly its
 * stored bytes or all later ones shift. State carried between calls includes the running time
 * signature, the channel table, a per-track mask of strings already used, and beat and note totals
 * checked against caps. Values that cannot be accepted end the load with TabLoadError, while
 * others are clamped or replaced by defaults.
 */
#include "tab/VTGP3Reader.h"

#include <algorithm>
#include <climits>

VTGP3Reader::VTGP3Reader (juce::String versionText, bool fourStrings)
    : version (std::move (versionText)), fourStringMode (fourStrings)
{
}

VTGP3Reader::~VTGP3Reader() = default;

//==============================================================================
void VTGP3Reader::readSong (TabByteReader& in, TabSong& song)
{
    readInfo (in, song);
    song.tripletFeel = in.readSignedByte() > 0 ? 1 : 0;
    song.tempo = tabBounds::tempo (in.readInt());
    song.hideTempo = false;
    song.key = in.readInt();
    song.octave = 0;

    // The channel table has to be in place before readTracks, because readChannel copies a track's
    // settings out of it.
    readMidiChannels (in);
    const int measureCount = in.readInt();
    const int trackCount = in.readInt();
    // The counts are checked before the reads below reserve memory by them.
    checkCounts (in, measureCount, trackCount);
    readMeasureHeaders (in, song, measureCount);
    readTracks (in, song, trackCount);
    readMeasures (in, song);
}

void VTGP3Reader::checkCounts (const TabByteReader& in, int measureCount, int trackCount) const
{
    // Every header takes at least one byte, every track at least 98, every measure of a
    // track at least a four-byte beat count.
    in.requireCount (measureCount, 1);
    // The 98 bytes are 1 for flags, 41 for the name, 4 for the string count, 28 for seven tunings,
    // 4 for the port, 8 for two channel numbers, and 4 each for fret count, capo and colour.
    in.requireCount (trackCount, 98);
    // Each track holds its own copy of every measure, so the product is what gets capped. It is
    // formed in 64 bits because two large ints could overflow.
    if ((std::int64_t) measureCount * trackCount > caps.maxMeasures)
        throw TabLoadError();
    in.requireCount ((std::int64_t) measureCount * trackCount, 4);
}

void VTGP3Reader::readInfo (TabByteReader& in, TabSong& song)
{
    song.title = in.readIntText();
    song.subtitle = in.readIntText();
    song.artist = in.readIntText();
    song.album = in.readIntText();
    song.words = in.readIntText();
    // One stored text serves as both the words and the music credit.
    song.music = song.words;
    song.copyright = in.readIntText();
    song.tabAuthor = in.readIntText();
    song.instructions = in.readIntText();

    const int notices = in.readInt();
    in.requireCount (notices, 4);
    // The notice lines are read to move past them; their text is not kept.
    for (int i = 0; i < notices; ++i)
        in.readIntText();
}

void VTGP3Reader::readMidiChannels (TabByteReader& in)
{
    // Each of the 64 entries takes 12 bytes: a four-byte instrument, six single-byte settings and
    // two bytes skipped. The table index becomes the channel number.
    midiChannels.assign (64, TabChannel());
    for (int i = 0; i < 64; ++i)
    {
        auto& c = midiChannels[(size_t) i];
        c.channel = i;
        c.effectChannel = i;
        c.instrument = in.readInt();
        c.volume = in.readSignedByte();
        c.balance = in.readSignedByte();
        c.chorus = in.readSignedByte();
        c.reverb = in.readSignedByte();
        c.phaser = in.readSignedByte();
        c.tremolo = in.readSignedByte();
        in.skipBytes (2);
    }
}

void VTGP3Reader::readMeasureHeaders (TabByteReader& in, TabSong& song, int count)
{
    // A header stores just the parts of the signature that change, so the rest carries over from
    // header to header. Each song starts again from the default.
    runningSignature = TabTimeSignature();
    song.measureHeaders.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        readMeasureHeader (in, song, i);
}

// INT_MIN stands for "not stored", a value no signed byte can take. After 3/4, a header that
// stores just the numerator 6 gives 6/4. An unusable pair is replaced in the running signature
// itself, so 4/4 also carries on to the following headers.
void VTGP3Reader::applyRunningSignature (TabMeasureHeader& header, int numerator, int denominator)
{
    if (numerator != INT_MIN)
        runningSignature.numerator = numerator;
    if (denominator != INT_MIN)
        runningSignature.denominator.value = denominator;

    // The lengths of the measure and its beats are divided by these.
    if (! TabTimeSignature::isUsable (runningSignature.numerator, runningSignature.denominator.value))
        runningSignature = TabTimeSignature::fourFour();

    header.timeSignature = runningSignature;
}

void VTGP3Reader::readMeasureHeader (TabByteReader& in, TabSong& song, int index)
{
    TabMeasureHeader header;
    header.number = index + 1;
    // Start and tempo are provisional here; readMeasures sets both once the lengths and tempo
    // changes before this measure are known.
    header.start = 0;
    header.tempo = song.tempo;
    header.tripletFeel = song.tripletFeel;

    // Each bit says whether a field follows, and the fields come in the order they are read below.
    // Bits 0x04 and 0x80 are plain marks with no data of their own.
    const int flags = in.readUnsignedByte();
    const int numerator = (flags & 0x01) ? in.readSignedByte() : INT_MIN;
    const int denominator = (flags & 0x02) ? in.readSignedByte() : INT_MIN;
    applyRunningSignature (header, numerator, denominator);

    header.repeatStart = (flags & 0x04) != 0;
    if (flags & 0x08)
        header.repeatCount = in.readSignedByte();
    if (flags & 0x10)
    {
        const int number = in.readUnsignedByte();
        // This header is not in the list yet, so the search sees just the measures before it.
        header.alternateEndings = getAlternateEndings (song, number);
    }
    if (flags & 0x20)
        readMarker (in, header);
    readKey (in, song, header, flags);
    header.doubleBar = (flags & 0x80) != 0;

    song.measureHeaders.push_back (std::move (header));
}

void VTGP3Reader::readKey (TabByteReader& in, const TabSong& song, TabMeasureHeader& header, int flags)
{
    if (flags & 0x40)
    {
        const int key = in.readSignedByte();
        // Flats are stored as negatives and move above the sharps: -1 becomes 8 and -7 becomes 14.
        header.key = key < 0 ? 7 - key : key;
        header.keyType = in.readSignedByte();
    }
    else if (! song.measureHeaders.empty())
    {
        // Without a stored key the measure keeps the one before it; the first measure keeps the
        // default of 0.
        header.key = song.measureHeaders.back().key;
        header.keyType = song.measureHeaders.back().keyType;
    }
}

void VTGP3Reader::readMarker (TabByteReader& in, TabMeasureHeader& header)
{
    header.markerName = in.readIntText();
    header.markerColour = readColor (in);
}

// The stored number is the highest ending the measure serves, and endings already taken since the
// last repeat start are left out. If one measure took ending 1 and the next stores 3, the mask is
// 0b111 without bit 0, which is 6: endings 2 and 3. At most eight endings fit the mask.
int VTGP3Reader::getAlternateEndings (const TabSong& song, int number)
{
    int used = 0;
    for (const auto& header : song.measureHeaders)
    {
        if (header.repeatStart)
            used = 0;
        used |= header.alternateEndings;
    }

    int mask = 0;
    for (int k = 0; k < 8 && k < number; ++k)
        if ((used & (1 << k)) == 0)
            mask |= 1 << k;
    return mask;
}

std::uint32_t VTGP3Reader::readColor (TabByteReader& in)
{
    // Separate statements fix the order of the three reads, which operands within a single
    // expression would not guarantee. The bytes 255, 0, 0 give the opaque red 0xFFFF0000.
    const auto r = (std::uint32_t) in.readUnsignedByte();
    const auto g = (std::uint32_t) in.readUnsignedByte();
    const auto b = (std::uint32_t) in.readUnsignedByte();
    in.skipBytes (1);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

//==============================================================================
void VTGP3Reader::readTracks (TabByteReader& in, TabSong& song, int count)
{
    song.tracks.reserve ((size_t) count);
    // One bit mask per track, which readFret indexes by track number minus 1. That relies on the
    // tracks being numbered 1, 2, 3 and so on, as below.
    stringsWithNotes.assign ((size_t) count, 0);

    for (int i = 0; i < count; ++i)
    {
        TabTrack track;
        track.number = i + 1;

        const int flags = in.readUnsignedByte();
        track.isPercussion = (flags & 0x01) != 0;
        track.isTwelveString = (flags & 0x02) != 0;
        track.isBanjo = (flags & 0x04) != 0;
        readTrackBody (in, track);
        song.tracks.push_back (std::move (track));
    }
}

void VTGP3Reader::readTrackBody (TabByteReader& in, TabTrack& track)
{
    track.name = in.readFixedText (41);

    const int stringCount = in.readInt();
    if (stringCount < 0 || stringCount > caps.maxStrings)
        throw TabLoadError();
    // Seven tunings are stored whatever the string count is. The surplus ones are read as well, to
    // keep the stream in step, and then dropped.
    for (int s = 0; s < 7; ++s)
    {
        const int tuning = tabBounds::tuning (in.readInt());
        if (s < stringCount)
            track.strings.push_back ({ s + 1, tuning });
    }

    track.port = in.readInt();
    readChannel (in, track);
    track.fretCount = in.readInt();
    track.capo = tabBounds::capo (in.readInt());
    track.colour = readColor (in);
}

void VTGP3Reader::readChannel (TabByteReader& in, TabTrack& track)
{
    // Both are 1-based in the file; any int may stand there.
    const std::int64_t channel = (std::int64_t) in.readInt() - 1;
    // Widening before the subtraction keeps INT_MIN - 1 from overflowing.
    const std::int64_t effectChannel = (std::int64_t) in.readInt() - 1;

    // A channel number outside the table leaves the track with a default channel, which is channel
    // 0.
    if (channel >= 0 && channel < (std::int64_t) midiChannels.size())
    {
        track.channel = midiChannels[(size_t) channel];
        if (track.channel.instrument < 0)
            track.channel.instrument = 0;
        if (track.channel.channel == 9)
            track.channel.effectChannel = (int) juce::jlimit<std::int64_t> (INT_MIN, INT_MAX, effectChannel);
    }

    // Zero-based channel 9 is the General MIDI drum channel, so a track on it counts as percussion
    // even when its flag bit was clear.
    if (track.channel.channel == 9)
        track.isPercussion = true;
}

//==============================================================================
void VTGP3Reader::readMeasures (TabByteReader& in, TabSong& song)
{
    // One running layout per track, because the stream holds measure 1 of every track before
    // measure 2 of any.
    std::vector<TabTrackLayout> layouts (song.tracks.size());
    for (auto& track : song.tracks)
        track.measures.reserve (song.measureHeaders.size());

    // Kept in 64 bits and checked against half the int range after each measure, so the casts to
    // int below cannot lose anything.
    std::int64_t start = tabFirstMeasureStart;
    int runningTempo = song.tempo;
    for (auto& header : song.measureHeaders)
    {
        header.start = (int) start;
        // A tempo change (a mix change on a beat) holds until the next one, so every measure
        // starts from the tempo the measures before it left.
        header.tempo = runningTempo;

        for (size_t t = 0; t < song.tracks.size(); ++t)
        {
            auto& track = song.tracks[t];
            track.measures.emplace_back();
            auto& current = track.measures.back();
            // The track gets a copy of the header, so start and running tempo must be set before
            // this. takeMixTempo changes that copy, and the loops after the tracks bring the
            // result back into the song's header.
            current.header = header;
            const auto count = track.measures.size();
            // Taken after the new measure was added, since growing the vector could move the
            // measures and leave an earlier pointer dangling.
            const TabMeasure* previous = count > 1 ? &track.measures[count - 2] : nullptr;

            layouts[t].beginMeasure (current, previous);
            readVoice (in, track, current, layouts[t]);
            layouts[t].endMeasure (current);
        }

        // The first track that changes the tempo in this measure (at its start or later in
        // it) sets the measure's tempos for every track; the last of them runs on.
        for (const auto& track : song.tracks)
        {
            const auto& changed = track.measures.back().header;
            if (changed.tempo != runningTempo || ! changed.tempoChanges.empty())
            {
                header.tempo = changed.tempo;
                header.tempoChanges = changed.tempoChanges;
                break;
            }
        }
        // With 120 running and a change to 140 at offset 960, the measure still starts at 120,
        // every track gets the change, and the next measure starts at 140.
        runningTempo = header.tempoChanges.empty() ? header.tempo : header.tempoChanges.back().tempo;
        for (auto& track : song.tracks)
        {
            track.measures.back().header.tempo = header.tempo;
            track.measures.back().header.tempoChanges = header.tempoChanges;
        }

        // A 4/4 measure adds 3840 ticks, so after a first measure at 960 the second starts at
        // 4800.
        start += header.timeSignature.getMeasureTicks();
        if (start > INT_MAX / 2)
            throw TabLoadError();
    }

    for (size_t t = 0; t < song.tracks.size(); ++t)
    {
        auto& track = song.tracks[t];
        track.layoutWidth = layouts[t].finish (track.measures.empty() ? nullptr : &track.measures.back());
    }
}

void VTGP3Reader::readVoice (TabByteReader& in, TabTrack& track, TabMeasure& measure, TabTrackLayout& layout)
{
    const int count = in.readInt();
    if (count > caps.maxBeatsPerVoice)
        throw TabLoadError();
    in.requireCount (count, 2);

    // getBeatAt splits the beats at this index, so it is set before the first one is read. For a
    // new measure it is 0 and every beat falls in the second run.
    firstAppendedBeat = measure.beats.size();
    measure.beats.reserve ((size_t) count);

    std::int64_t start = measure.header.start;
    for (int i = 0; i < count; ++i)
    {
        const int length = readBeat (in, (int) start, measure, track, 0);
        // `start` has not moved yet, so this finds the beat just read instead of adding one.
        layout.placeBeat (getBeatAt (measure, (int) start));
        // The length is never 0: the shortest note value has 15 ticks, and the strongest tuplet,
        // 7:4, leaves 8. The starts therefore keep rising, which the binary search in getBeatAt
        // needs.
        start += length;
        if (start > INT_MAX / 2)
            throw TabLoadError();
    }

    measure.groupBeats();
}

TabBeat& VTGP3Reader::newBeatAt (TabMeasure& measure, int start)
{
    // The total runs on across measures and tracks, so the cap limits the whole song, not one
    // measure. The reference returned lasts until the measure's vector next reallocates.
    if (++beatCount > caps.maxBeats)
        throw TabLoadError();
    measure.beats.emplace_back();
    measure.beats.back().start = start;
    return measure.beats.back();
}

TabBeat& VTGP3Reader::getBeatAt (TabMeasure& measure, int start)
{
    // The beats are two runs sorted by start: the first voice's, then those a later voice
    // appended; a start is unique across both, so a binary search in each finds the match.
    auto& beats = measure.beats;
    const auto byStart = [] (const TabBeat& beat, int value) { return beat.start < value; };

    // The index may come from a longer measure, so it is limited to this one's size to keep the
    // iterator in range.
    const auto split = beats.begin() + (std::ptrdiff_t) std::min (firstAppendedBeat, beats.size());
    for (auto [from, to] : { std::pair { beats.begin(), split }, std::pair { split, beats.end() } })
    {
        // lower_bound yields the first beat that does not start earlier than `start`, which may be
        // a later beat, hence the equality test.
        const auto found = std::lower_bound (from, to, start, byStart);
        if (found != to && found->start == start)
            return *found;
    }
    // The new beat goes at the end, so a caller must ask for new starts in rising order or the run
    // is no longer sorted.
    return newBeatAt (measure, start);
}

int VTGP3Reader::readBeat (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voiceIndex)
{
    // The beat effects' harmonic reaches every note of the beat.
    return readBeatBody (in, start, measure, track, voiceIndex, true, false);
}

// The duration and the string mask are always read; status, chord, text, effects and mix change
// are each present only if their flag is set, in this order. Returns the voice's length in ticks,
// which the caller uses to place the next beat.
int VTGP3Reader::readBeatBody (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voiceIndex,
                               bool notesTakePreset, bool statusMarksRest)
{
    const int flags = in.readUnsignedByte();
    // Both references stay valid through the reads below, because none of them adds a beat to the
    // measure.
    auto& beat = getBeatAt (measure, start);
    auto& voice = beat.voices[(size_t) voiceIndex];

    if (flags & 0x40)
    {
        // The byte is consumed either way; it decides about rests only if the caller asks for
        // that.
        const int status = in.readUnsignedByte();
        if (statusMarksRest)
            voice.notRest = (status & 0x02) == 0;
    }

    readDuration (in, flags, voice.duration);

    // Filled by readBeatEffects and handed to readNotes, so the effects have to be read before the
    // notes.
    TabNoteEffects preset;
    if (flags & 0x02)
        readChord (in, (int) track.strings.size(), beat);
    if (flags & 0x04)
        beat.text = in.readIntText();
    if (flags & 0x08)
        readBeatEffects (in, beat, preset);
    if (flags & 0x10)
        readMixTableChange (in, measure, beat);

    readNotes (in, beat, voice, track, notesTakePreset ? preset : TabNoteEffects());
    return voice.duration.getTicks();
}

void VTGP3Reader::readNotes (TabByteReader& in, TabBeat& beat, TabVoice& voice, TabTrack& track, const TabNoteEffects& preset)
{
    const int mask = in.readUnsignedByte();
    voice.notes.reserve (voice.notes.size() + (size_t) juce::countNumberOfBits ((juce::uint32) (mask & 0x7F)));
    for (int s = 0; s < 7; ++s)
    {
        // Bit 0x40 is string 1, 0x20 string 2, down to 0x01 for string 7, so a mask of 0x60 holds
        // notes on strings 1 and 2. A bit for a string the track lacks is passed over without
        // reading a note.
        if ((mask & (0x40 >> s)) == 0 || s >= (int) track.strings.size())
            continue;

        countNote();
        TabNote note;
        readNote (in, note, track.strings[(size_t) s], track, preset);
        beat.addNoteEffectSummary (note);
        // The note joins the voice after it was read, so a tie search made while reading it cannot
        // find the note itself.
        voice.notes.push_back (std::move (note));
    }
}

void VTGP3Reader::countNote()
{
    if (++noteCount > caps.maxNotes)
        throw TabLoadError();
}

void VTGP3Reader::readDuration (TabByteReader& in, int flags, TabDuration& duration)
{
    const int d = in.readSignedByte();
    // Outside this range the shift below could get a negative count, which is undefined, or give a
    // note value beyond 256.
    if (d < -2 || d > 6)
        throw TabLoadError();

    // -2 gives 1 (whole), 0 gives 4 (quarter) and 6 gives 256.
    duration.value = 1 << (d + 2);
    duration.dotted = (flags & 0x01) != 0;
    if (flags & 0x20)
        duration.setTupletNumber (in.readInt());
}

void VTGP3Reader::readChord (TabByteReader& in, int stringCount, TabBeat& beat)
{
    const int header = in.readUnsignedByte();
    if ((header & 0x01) == 0)
    {
        readPlainChord (in, stringCount, beat);
        return;
    }

    // Six frets are stored, but the list has one entry per string of the track: a four-string
    // track drops the last two, and on a seven-string track the last stays at -1, not played.
    std::vector<int> frets ((size_t) stringCount, -1);
    in.skipBytes (25);
    in.readFixedText (35);
    const int firstFret = in.readInt();
    readChordFrets (in, frets, 6);
    in.skipBytes (36);
    keepChord (beat, firstFret, std::move (frets), {});
}

void VTGP3Reader::readPlainChord (TabByteReader& in, int stringCount, TabBeat& beat)
{
    std::vector<int> frets ((size_t) stringCount, -1);
    in.readIntText();
    const int firstFret = in.readInt();
    // A first fret of 0 means that no frets follow. All strings then stay at -1 and keepChord
    // stores nothing.
    if (firstFret != 0)
        readChordFrets (in, frets, 6);
    keepChord (beat, firstFret, std::move (frets), {});
}

void VTGP3Reader::readChordFrets (TabByteReader& in, std::vector<int>& frets, int stored)
{
    for (int s = 0; s < stored; ++s)
    {
        // Read even when there is no string for it, so that the stream moves past all the stored
        // frets.
        const int fret = in.readInt();
        if (s < (int) frets.size())
            frets[(size_t) s] = fret;
    }
}

// A chord is kept if at least one string is played. Otherwise the beat's chord is left alone, and
// on a new beat isPresent stays false.
void VTGP3Reader::keepChord (TabBeat& beat, int firstFret, std::vector<int> frets, juce::String name)
{
    for (const int fret : frets)
        if (fret >= 0)
        {
            beat.effects.chord.firstFret = firstFret;
            // Moving the list out from under the loop works because the method returns before the
            // next step.
            beat.effects.chord.frets = std::move (frets);
            beat.effects.chord.name = std::move (name);
            return;
        }
}

void VTGP3Reader::readBeatEffects (TabByteReader& in, TabBeat& beat, TabNoteEffects& preset)
{
    const int flags = in.readUnsignedByte();
    beat.effects.fadeIn = (flags & 0x10) != 0;
    // Other programs write a plain vibrato as bit 0x01 and a wide one as 0x02; both play it.
    if (flags & 0x03)
        beat.effects.vibrato = true;

    if (flags & 0x20)
    {
        const int b = in.readUnsignedByte();
        if (b == 0)
            readTremoloBar (in, beat);
        else
        {
            // A value above 3 sets none of the three, but the four bytes after it are skipped all
            // the same.
            beat.effects.tapping = b == 1;
            beat.effects.slapping = b == 2;
            beat.effects.popping = b == 3;
            in.skipBytes (4);
        }
    }

    if (flags & 0x40)
    {
        const int down = in.readSignedByte();
        const int up = in.readSignedByte();
        // Both bytes are read before the choice; when both are positive, the upstroke wins.
        if (up > 0)
        {
            beat.effects.strokeDirection = 1;
            beat.effects.strokeValue = toStrokeDuration (up);
        }
        else if (down > 0)
        {
            beat.effects.strokeDirection = 2;
            beat.effects.strokeValue = toStrokeDuration (down);
        }
        // This mode drops the direction but leaves strokeValue as it was set.
        if (fourStringMode)
            beat.effects.strokeDirection = 0;
    }

    if (flags & 0x04)
    {
        preset.hasHarmonic = true;
        preset.harmonicType = 0;
    }
    // Comes second, so with both bits set the harmonic is artificial.
    if (flags & 0x08)
    {
        preset.hasHarmonic = true;
        preset.harmonicType = 1;
        preset.harmonicFret = 12;
    }
}

void VTGP3Reader::readTremoloBar (TabByteReader& in, TabBeat& beat)
{
    auto& bar = beat.effects.tremoloBar;
    bar.type = in.readSignedByte();
    bar.value = in.readInt();
    bar.present = true;
    // The bar moves from 0 to its peak halfway through the 0..1200 span and back again. A value of
    // 100 gives a peak of 4.
    bar.points = { { 0, 0, false }, { 600, bar.value / 25, false }, { 1200, 0, false } };
}

int VTGP3Reader::toStrokeDuration (int speed)
{
    switch (speed)
    {
        case 3: return 32;
        case 4: return 16;
        case 5: return 8;
        case 6: return 4;
        // Speeds without a case, 1 and 2 included, count as the fastest stroke.
        default: return 64;
    }
}

void VTGP3Reader::setMixValue (TabMixItem& item, int value) noexcept
{
    // A negative value means no change, so the item keeps what it had.
    if (value >= 0)
        item.value = value;
}

void VTGP3Reader::readMixDurations (TabByteReader& in, const int* values, TabMixTableChange& change)
{
    // The order must match that of `values` in readMixTableChange. A duration byte is stored only
    // for an item that changes: with volume and reverb set, two bytes are read, the first for
    // volume.
    TabMixItem* items[] = { &change.volume, &change.balance, &change.chorus, &change.reverb, &change.phaser, &change.tremolo };
    for (int i = 0; i < 6; ++i)
        if (values[i] >= 0)
            items[i]->duration = in.readSignedByte();
}

void VTGP3Reader::takeMixTempo (TabMeasure& measure, const TabBeat& beat, int tempo)
{
    auto& header = measure.header;
    // For a measure at 4800, a beat at 5760 gives offset 960 and a change within the measure,
    // while the beat at 4800 gives 0 and replaces the measure's own tempo.
    const int offset = beat.start - header.start;
    if (offset <= 0)
    {
        header.tempo = tempo;
        return;
    }
    auto& changes = header.tempoChanges;
    for (auto& c : changes)
        if (c.offset == offset)
        {
            c.tempo = tempo;
            return;
        }
    // Beats arrive in time order within a voice; a later voice's may come before them.
    const auto at = std::find_if (changes.begin(), changes.end(), [offset] (const TabTempoChange& c) { return c.offset > offset; });
    // Inserting before the first later change keeps the list sorted. getTempoAt takes the last
    // entry that fits, and readMeasures carries the final one on to the next measure.
    changes.insert (at, { offset, tempo });
}

void VTGP3Reader::readMixTableChange (TabByteReader& in, TabMeasure& measure, TabBeat& beat)
{
    auto& change = beat.mixChange;
    setMixValue (change.instrument, in.readSignedByte());

    // All six values come before the tempo, and their durations after it, so the values are held
    // here until readMixDurations needs them.
    int values[6];
    for (auto& v : values)
        v = in.readSignedByte();
    TabMixItem* items[] = { &change.volume, &change.balance, &change.chorus, &change.reverb, &change.phaser, &change.tremolo };
    for (int i = 0; i < 6; ++i)
        setMixValue (*items[i], values[i]);

    change.tempo = tabBounds::tempo (in.readInt());
    readMixDurations (in, values, change);

    // The clamp on the tempo lets negatives through, so -1 still means no change and no tempo
    // duration is read.
    if (change.tempo >= 0)
    {
        change.tempoDuration = in.readSignedByte();
        takeMixTempo (measure, beat, change.tempo);
        change.tempoHidden = false;
    }
}

//==============================================================================
void VTGP3Reader::readNote (TabByteReader& in, TabNote& note, const TabString& string, TabTrack& track, const TabNoteEffects& preset)
{
    const int flags = in.readUnsignedByte();
    note.string = string.number;
    // The preset is copied first; copied later, it would wipe the accent, ghost and dead marks set
    // below.
    note.effects = preset;
    note.effects.heavyAccent = false;
    note.effects.accent = (flags & 0x40) != 0;
    note.effects.ghost = (flags & 0x04) != 0;

    if (flags & 0x20)
    {
        // The type and the fret hang on the same flag but are stored apart, with the optional
        // duration and velocity between them. readFret needs `tie` to be set already.
        const int type = in.readUnsignedByte();
        note.tie = type == 2;
        note.effects.dead = type == 3;
    }
    if (flags & 0x01)
    {
        note.duration = in.readSignedByte();
        note.tuplet = in.readSignedByte();
    }
    // Dynamic 1 gives velocity 15 and 6 gives 95. Without the flag the default of 100 stays.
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
    if (flags & 0x08)
        readNoteEffects (in, note);
}

void VTGP3Reader::readFret (TabByteReader& in, TabNote& note, TabTrack& track)
{
    // The byte is consumed for a tied note too, although the origin's fret then takes its place.
    int fret = in.readSignedByte();

    auto& seen = stringsWithNotes[(size_t) (track.number - 1)];
    const auto stringBit = 1u << (note.string & 31);

    if (note.tie)
    {
        fret = -1;
        int m = -1, b = -1, v = -1, n = -1;
        // No note on this string yet means no origin: the search is skipped.
        if ((seen & stringBit) != 0 && track.findTieOrigin (note.string, m, b, v, n))
        {
            // The origin can lie in the measure being read, as readMeasures adds the measure to
            // the track before filling it.
            auto& origin = track.measures[(size_t) m].beats[(size_t) b].voices[(size_t) v].notes[(size_t) n];
            fret = origin.fret;
            origin.isTieStart = true;
            note.tieOriginMeasure = m;
            note.tieOriginBeat = b;
            note.tieOriginNote = n;

            // Let ring, hammer and shift or legato slides pass on to the tied note. If the note
            // stores effects of its own, readNoteEffects runs later and overwrites these marks.
            if (origin.effects.letRing)
                note.effects.letRing = true;
            if (origin.effects.hammer)
                note.effects.hammer = true;
            else if (origin.effects.slide && (origin.effects.slideType == 0 || origin.effects.slideType == 1))
            {
                note.effects.slide = true;
                note.effects.slideType = origin.effects.slideType;
            }
        }
    }

    const bool anyFret = track.isPercussion || track.isTwelveString || track.isBanjo;
    // An ordinary track may go up to fret 24; percussion, twelve-string and banjo tracks up to
    // 100. The limits also apply to a fret taken from a tie's origin.
    if ((fret > 24 && ! anyFret) || fret < -1 || fret > 100)
        throw TabLoadError();

    // Both -1, a tie without an origin, and 100 become 0, so the stored fret lies within 0..99.
    note.fret = (fret < 0 || fret > 99) ? 0 : fret;
    seen |= stringBit;
}

void VTGP3Reader::readNoteEffects (TabByteReader& in, TabNote& note)
{
    const int flags = in.readUnsignedByte();
    auto& e = note.effects;
    // Assigned outright, so a clear bit also removes a slide, hammer or let ring taken over from a
    // tie's origin.
    e.slide = (flags & 0x04) != 0;
    if (e.slide)
        e.slideType = 0;
    e.hammer = (flags & 0x02) != 0;
    e.letRing = (flags & 0x08) != 0;

    if (flags & 0x01)
        readBend (in, e.bend);
    if (flags & 0x10)
        readGrace (in, e.grace);
}

void VTGP3Reader::readBendPoints (TabByteReader& in, TabBend& bend, int count)
{
    // A point takes 9 bytes: two ints and one byte.
    in.requireCount (count, 9);
    bend.points.clear();
    bend.points.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        TabBendPoint point;
        // Stored positions run from 0 to 60, so 30 becomes 600. The product is formed in 64 bits,
        // since any int may be stored, and then limited to 0..1200.
        const std::int64_t position = (std::int64_t) in.readInt() * 1200 / 60;
        point.position = (int) juce::jlimit<std::int64_t> (0, 1200, position);
        point.value = in.readInt() / 25;
        point.vibrato = in.readSignedByte() > 0;
        bend.points.push_back (point);
    }
}

void VTGP3Reader::readBend (TabByteReader& in, TabBend& bend)
{
    bend.present = true;
    bend.type = in.readSignedByte();
    bend.value = in.readInt();
    // The count is read as an argument, so it is taken from the stream before the first point.
    readBendPoints (in, bend, in.readInt());
}

void VTGP3Reader::readGrace (TabByteReader& in, TabGraceNote& grace)
{
    const int fret = in.readUnsignedByte();
    const int dynamic = in.readUnsignedByte();
    const int transition = in.readUnsignedByte();
    const int duration = in.readUnsignedByte();

    grace.present = true;
    grace.fret = fret;
    grace.velocity = dynamic * 16 - 1;
    // An unknown transition counts as none.
    grace.transition = (transition >= 1 && transition <= 3) ? transition : 0;
    grace.duration = duration;
    // The byte is read unsigned, so that the dead-note mark arrives as 255 and not as -1.
    grace.dead = fret == 255;
}
