// The tab player's MIDI export (the played track as a file this instrument plays back as the
// tab player would) and its strum-pattern conversion. Message thread.

#include "tab/VTTabPlayer.h"

#include "parameters/VTParameterList.h"
#include "parameters/ParameterIds.h"
#include "parameters/VTParameterList.h"
#include "vocabulary/GuitarStrings.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/SharedRandom.h"

#include <algorithm>

namespace
{
    constexpr int strumToggleParam = params::strumToggle;
    constexpr int swingParam = params::tabSwing;
    constexpr int bendRangeParam = params::bendRange;
    constexpr int noValue = -1;

    // Null counts as no stroke, so the first beat's missing predecessor and the last beat's
    // missing successor need no test at the call.
    bool hasStroke (const TabBeat* b) noexcept { return b != nullptr && b->effects.strokeDirection != 0; }
    bool isNaturalHarmonicBeat (const TabBeat& b) noexcept { return b.hasHarmonic && b.harmonicType == 0; }
}

/** Walks the played track once and writes it as MIDI events (ticks at 480 per quarter note):
    articulation and string-select keys, sustain for strummed passages, modulation, pitch
    bends, notes and their offs. One per export, on the message thread. */
class TabMidiExportBuilder
{
public:
    TabMidiExportBuilder (VTTabPlayer& p, const TabSong& s, const TabTrack& t)
        : player (p), song (s), track (t)
    {
        tempo = song.tempo > 0 ? song.tempo : 120;
    }

    /** False when the track has no note to write. */
    bool build (juce::MidiMessageSequence& out)
    {
        const int measureCount = (int) track.measures.size();
        for (int i = 0; i < measureCount; ++i)
        {
            const auto& header = track.measures[(size_t) i].header;
            noteMetre (header);
            const auto& beats = track.measures[(size_t) i].beats;
            for (int j = 0; j < (int) beats.size(); ++j)
            {
                const TabBeat& b = beats[(size_t) j];
                // The tempo must be current before writeBeat, because writeNotes scales the strum
                // spread by it.
                noteTempo (song.getTempoAt (header, b.start - header.start));
                // The next beat may lie across the bar line, but only one measure ahead is looked
                // at; if that measure has no beats, next is null.
                const TabBeat* next = j + 1 < (int) beats.size() ? &beats[(size_t) j + 1]
                                    : (i + 1 < measureCount && ! track.measures[(size_t) i + 1].beats.empty()
                                           ? &track.measures[(size_t) i + 1].beats.front() : nullptr);
                writeBeat (b, j, next, j + 1 == (int) beats.size());
            }
        }

        // No note: no file (a track of rests would give a lone sustain message).
        if (! wroteNote)
            return false;

        out = sequence;
        return true;
    }

    /** Tempo and time-signature events, one wherever a measure changes either, on the
        measure's bar line (the first measure's at tick 0), and a tempo event at the beat
        where a change inside a measure takes over: a reader of the file counts bars from
        them, so one a tick early would change the bar before. */
    const juce::MidiMessageSequence& getMetreEvents() const noexcept { return metre; }

private:
    /** A tempo event where the tempo changes: on a bar line, or at the beat where a change
        inside the measure takes over (`barLine` runs on with every beat). */
    void noteTempo (int newTempo)
    {
        tempo = newTempo;
        if (tempo != writtenTempo)
        {
            // The event holds microseconds per quarter note: tempo 120 gives 500000. It is placed
            // on barLine rather than position because position carries the random swing.
            metre.addEvent (juce::MidiMessage::tempoMetaEvent (std::max (1, 60000000 / tempo)), barLine);
            writtenTempo = tempo;
        }
    }

    void noteMetre (const TabMeasureHeader& header)
    {
        const double at = barLine;
        noteTempo (song.getMeasureTempo (header));
        const auto& signature = header.timeSignature;
        // The written values start at -1, so the first measure gets its signature event.
        if (signature.numerator != writtenNumerator || signature.denominator.value != writtenDenominator)
        {
            metre.addEvent (juce::MidiMessage::timeSignatureMetaEvent (signature.numerator, signature.denominator.value), at);
            writtenNumerator = signature.numerator;
            writtenDenominator = signature.denominator.value;
        }
    }

    void add (const juce::MidiMessage& message, double tick)
    {
        // The first beat's keys are timed just before tick 0 (eventTime starts at -1), so negative
        // ticks are raised to 0.
        sequence.addEvent (message, std::max (0.0, tick));
    }

    void noteOn (int key, int velocity, double tick) { add (juce::MidiMessage::noteOn (1, key & 0x7F, (juce::uint8) (velocity & 0x7F)), tick); }
    void noteOff (int key, int velocity, double tick) { add (juce::MidiMessage::noteOff (1, key & 0x7F, (juce::uint8) (velocity & 0x7F)), tick); }
    void controller (int number, int value, double tick) { add (juce::MidiMessage::controllerEvent (1, number, value), tick); }
    // The wheel value has 14 bits, with 8192 as its centre.
    void pitchBend (int value, double tick) { add (juce::MidiMessage::pitchWheel (1, juce::jlimit (0, 16383, value)), tick); }

    // A short key press that selects a playing style and is released after 60 ticks, a
    // thirty-second note.
    void tapKey (int key, double tick)
    {
        noteOn (key, 30, tick);
        noteOff (key, 30, tick + 60.0);
    }

    /** The MIDI note of a tab note, or noValue for a natural harmonic at a fret without one. */
    int noteValue (const TabNote& n, const TabBeat& b) const
    {
        // Tab strings count from 1 for the highest; k runs the other way, so string 6 is index 0
        // and string 1 is index 5.
        const int k = 6 - n.string;
        if (k < 0 || k > 5)
            return noValue;
        if ((n.effects.hasHarmonic && n.effects.harmonicType == 0) || isNaturalHarmonicBeat (b))
        {
            const int h = harmonicNoteForFret (k, n.fret);
            return h >= 40 && h <= 72 ? h : noValue;
        }
        // The track's own tuning: the control module's open strings are standard whenever
        // the tab is not playing, so a drop-D string would be written as E.
        const int fallback = player.links.openStringNotes != nullptr ? player.links.openStringNotes[k] : standardTuning[(size_t) k];
        // A string tuned to 40 with the capo at 2 and the note at fret 3 gives 45.
        return track.getStringTuning (n.string, fallback) + track.capo + n.fret;
    }

    double nextLength (const TabBeat& b, const TabBeat* next) const
    {
        // Adds the next beat when it is tied, so vibrato and pitch curves run on through the held
        // note. Only that one beat is added.
        return getTabBeatDuration (b) + (next != nullptr && next->hasTiedNote ? getTabBeatDuration (*next) : 0.0);
    }

    // Ends the notes still ringing on all six strings. Clearing each list ensures that no note-off
    // is written twice.
    void releaseLetRing (double tick)
    {
        for (auto& list : letRing)
        {
            for (const auto& n : list)
                if (n.value != noValue)
                    noteOff (n.value, 80, tick);
            list.clear();
        }
    }

    void writeBeat (const TabBeat& b, int j, const TabBeat* next, bool lastOfMeasure)
    {
        const double length = getTabBeatDuration (b);

        if (! b.hasNotesInVoiceZero())
        {
            // A rest cuts ringing notes two ticks before it begins.
            releaseLetRing (position - 2.0);
            if (firstBeat || hasStroke (previousBeat))
                controller (64, 1, eventTime);
        }
        else
        {
            // Has to run before position moves on: it places events at the start of this beat,
            // while the note-offs below are timed from the start of the next.
            writeBeatEvents (b, j, next);
        }

        const double beatStart = position;
        position += length * 480.0;
        // Advances by the plain length, without the swing below, so that bar lines stay on the
        // exact grid.
        barLine += length * 480.0;
        const auto t = (std::uint32_t) std::max (0, (int) player.getParameterValue (swingParam));
        // Adds a random whole number from -t to t, halved: t = 4 gives -2 to 2 ticks in half-tick
        // steps. The shift stays in position, so later beats inherit it.
        position += ((int) (nextRandom() % (2u * t + 1u)) - (int) t) * 0.5;
        // After the first beat position steps back one tick, once. Without swing a quarter note
        // then leaves position at 479 and eventTime at 478.
        if (firstBeat)
        {
            position -= 1.0;
            firstBeat = false;
        }
        // Keys and controllers for the next beat go one tick ahead of its notes, so they are in
        // force when the notes sound.
        eventTime = position - 1.0;

        for (const auto& n : b.voices[0].notes)
        {
            // A note that starts a tie gets no note-off here; the tied note in the later beat
            // writes it. Dead notes were already released as keys.
            if (n.isTieStart || n.effects.dead)
                continue;
            const int value = noteValue (n, b);
            if (n.effects.letRing)
            {
                // A ringing note is parked under its string. Its note-off comes with the next note
                // struck on that string, at a rest or at the end of the measure, whichever is
                // first.
                if (n.string >= 1 && n.string <= 6)
                    letRing[(size_t) (6 - n.string)].push_back ({ value });
                continue;
            }
            if (value == noValue)
                continue;
            const bool legato = n.effects.hammer || (n.effects.slide && (n.effects.slideType == 0 || n.effects.slideType == 1));
            // For a quarter note at tick 960 with the next beat at 1440, the note ends at 1438.
            // With a hammer or slide it ends at 1460, overlapping the next note, and with staccato
            // at 1020. Legato wins over staccato.
            noteOff (value, 80, legato ? position + 20.0 : (n.effects.staccato ? beatStart + 60.0 : position - 2.0));
        }

        if (lastOfMeasure)
        {
            releaseLetRing (position - 2.0);
            // The sustain is lifted briefly at the bar line. It is pressed again here when the
            // next beat is strummed, because writeBeatEvents presses it only if the beat before
            // had no stroke.
            if (hasStroke (&b))
            {
                controller (64, 1, eventTime - 60.0);
                if (hasStroke (next))
                    controller (64, 127, eventTime);
            }
        }

        previousBeat = &b;
    }

    void writeBeatEvents (const TabBeat& b, int j, const TabBeat* next)
    {
        const double length = getTabBeatDuration (b);
        const double lengthWithTie = nextLength (b, next);
        const bool stroke = hasStroke (&b);

        // Sustain for strummed passages.
        if (stroke)
        {
            strokeActive = true;
            // Only the first strum of a run presses the sustain; the strums after it find it
            // already down.
            if (firstBeat || ! hasStroke (previousBeat))
                controller (64, 127, eventTime);
        }
        else if (firstBeat
                 || (strokeActive && ! b.hasTiedNote && previousBeat != nullptr
                     && (hasStroke (previousBeat) || previousBeat->hasTiedNote || ! previousBeat->hasNotesInVoiceZero())))
        {
            controller (64, 1, eventTime);
        }

        // Dead notes sound as keys.
        if (b.hasDeadNote)
        {
            // Successive beats cycle through keys 93 to 96. One key stands for all dead notes of
            // the beat.
            int key = 93 + j % 4;
            if (b.effects.slapping)
            {
                static constexpr int slapKeys[] = { 102, 101, 103, 89, 92, 90 };
                const auto& notes = b.voices[0].notes;
                // notes.front() is valid because writeBeat calls this method only for beats with
                // notes in voice zero. On a six-string track, string 6 gives key 102 and string 1
                // gives key 90.
                const int k = (int) track.strings.size() - notes.front().string;
                key = (k >= 0 && k < 6) ? slapKeys[k] : 102;
            }
            else if (b.hasGhostNote)
            {
                key = 91;
            }
            noteOn (key, std::min (player.humaniseVelocity (b.deadNoteVelocity), 127), position);
            noteOff (key, 80, position + length * 480.0 - 2.0);
        }

        // A tied beat continues the note already sounding, so its playing style is left alone.
        if (! b.hasTiedNote)
            writeArticulationKey (b, length, stroke);

        // length * 240 is half the beat, so the key falls in its middle.
        if (b.hasSlide && (b.slideType == 2 || b.slideType == 3))
            tapKey (27, position + length * 240.0);

        // A value of 1.0 moves the wheel 2047 steps from its centre, to 10239.
        if (b.effects.tremoloBar.present)
            writeCurve (b.effects.tremoloBar.points, lengthWithTie, [] (int, double v) { return 8192 + (int) (2047.0 * v); }, true);

        if (b.effects.vibrato)
        {
            controller (1, 127, position);
            controller (1, 0, position + lengthWithTie * 480.0 - 2.0);
        }

        writeNotes (b, lengthWithTie, stroke);
    }

    void writeArticulationKey (const TabBeat& b, double length, bool stroke)
    {
        // The tests below run in order of priority: slide types 4 and 5, palm mute, slide types 0
        // and 1, then hammer. A beat with both palm mute and hammer therefore gets 26.
        int a = isNaturalHarmonicBeat (b) ? 25 : 24;
        if (b.hasSlide && (b.slideType == 4 || b.slideType == 5))
            a = 27;
        else if (b.hasPalmMute)
            a = 26;
        else if (b.hasSlide && (b.slideType == 0 || b.slideType == 1))
            a = 28;
        else if (b.hasHammer)
            a = 29;

        const bool legatoKey = a == 28 || a == 29;
        const bool lastLegato = lastKey == 28 || lastKey == 29;

        // A legato key that follows another legato key is tapped again one tick before the beat's
        // plain end. After any other key except 24, key 24 is tapped first, one tick ahead.
        if (legatoKey && lastKey != -1 && lastKey != 24)
        {
            if (lastLegato)
            {
                tapKey (a, eventTime + length * 480.0);
            }
            else
            {
                noteOn (24, 30, eventTime - 1.0);
                noteOff (24, 30, eventTime + 59.0);
            }
        }

        if (a == lastKey)
        {
            // An unchanged key needs no new tap unless an earlier beat put it off.
            if (! legatoPending)
                return;
            legatoPending = false;
        }
        else
        {
            legatoPending = false;
        }

        // After a legato key the new key is only remembered. For the keys 24, 28, 24, 24 the third
        // beat writes nothing and sets legatoPending, and the fourth taps 24.
        if (lastLegato || (stroke && legatoKey))
            legatoPending = true;
        else
            tapKey (a, eventTime);
        lastKey = a;
    }

    /** Pitch bends every eighth step of 0..1200 along a curve, then the centre at the end. */
    template <typename ValueOf>
    void writeCurve (const std::vector<TabBendPoint>& points, double lengthWithTie, ValueOf valueOf, bool linear)
    {
        if (points.empty())
            return;

        // Maps the curve's 0..1200 onto the sounding length: over one quarter note each step is
        // 0.4 ticks, so bends lie 3.2 ticks apart.
        const double toTicks = lengthWithTie * 480.0 / 1200.0;
        for (size_t k = 0; k + 1 < points.size(); ++k)
        {
            const auto& a = points[k];
            const auto& c = points[k + 1];
            // Points at the same or an earlier position are skipped, which also keeps the division
            // below from dividing by zero.
            if (c.position <= a.position)
                continue;
            // Rounds the start up to a multiple of 8 (100 becomes 104, 96 stays). The end is
            // excluded, so a point shared by two segments is written once, by the later one.
            for (int step = a.position + ((8 - a.position % 8) % 8); step < c.position; step += 8)
            {
                double v = 0.0;
                if (linear)
                {
                    v = a.value + (c.value - a.value) * (double) (step - a.position) / (double) (c.position - a.position);
                }
                else
                {
                    float w = 0.0f;
                    bool finished = false;
                    if (! VTTabBendModule::valueAt (points, step, 1.0f, w, finished))
                        continue;
                    v = w;
                }
                pitchBend (valueOf (step, v), position + step * toTicks);
            }
        }
        // Data bytes 0 and 64 make 8192, the centre. Without this, later notes would stay bent.
        add (juce::MidiMessage (0xE0, 0, 64), position + lengthWithTie * 480.0);
    }

    void writeNotes (const TabBeat& b, double lengthWithTie, bool stroke)
    {
        std::vector<const TabNote*> order;
        for (const auto& n : b.voices[0].notes)
            order.push_back (&n);
        // Sorts pointers, so the track's own note order is untouched. The strum runs from string 1
        // upwards in number, and direction 2 reverses it.
        std::stable_sort (order.begin(), order.end(), [] (const TabNote* x, const TabNote* y) { return x->string < y->string; });
        if (b.effects.strokeDirection == 2)
            std::reverse (order.begin(), order.end());

        const int strokeValue = b.effects.strokeValue > 0 ? b.effects.strokeValue : 64;
        const int bendRange = std::max (1, (int) player.getParameterValue (bendRangeParam));

        for (size_t i = 0; i < order.size(); ++i)
        {
            const TabNote& n = *order[i];
            // Tied notes are not struck again. The string test also guards the letRing index
            // below.
            if (n.tie || n.effects.dead || n.string < 1 || n.string > 6)
                continue;

            const int value = noteValue (n, b);
            if (value == noValue)
                continue;

            int velocity = player.humaniseVelocity (n.velocity);
            if (n.effects.accent || n.effects.heavyAccent)
                velocity = 126;
            // Comes after the accent test, so popping wins over an accent.
            if (b.effects.popping)
                velocity = 127;

            auto& ring = letRing[(size_t) (6 - n.string)];
            for (const auto& pending : ring)
                if (pending.value != noValue)
                    noteOff (pending.value, 80, position - 2.0);
            // The old note on this string has just been ended two ticks before the new one;
            // clearing the list keeps releaseLetRing from ending it again.
            ring.clear();

            // Six notes with stroke value 8 at tempo 120 start 40 ticks apart, so the sixth comes
            // 200 ticks late. At tempo 60 the step is 20 ticks, which lasts the same real time.
            const double offset = stroke ? 1920.0 / (double) order.size() / strokeValue * tempo / 120.0 * (double) i : 0.0;
            const int stringKey = VTTabPlayer::stringKeyBase - n.string + 1;
            // The string key comes ahead of its note and moves with the same strum offset, so each
            // note finds its string already chosen.
            noteOn (stringKey, 30, eventTime + 2.0 * (double) i + offset);
            noteOff (stringKey, 30, eventTime + 60.0 + offset);
            noteOn (value, velocity, position + 2.0 * (double) i + offset);
            wroteNote = true;

            if (n.effects.vibrato)
            {
                controller (1, 93, position);
                controller (1, 0, position + lengthWithTie * 480.0 - 2.0);
            }

            // With a bend range of 2, a curve value of 2 gives 12288 and a value of 4 reaches the
            // limit of 16383. The wheel acts on the whole channel, so other notes sounding at that
            // time bend too.
            if (n.effects.bend.present)
                writeCurve (n.effects.bend.points, lengthWithTie,
                            [bendRange] (int, double w) { return std::min ((int) (w * 8192.0 * 0.5 / bendRange), 8191) + 8192; },
                            false);
        }
    }

    struct Ringing { int value; };

    VTTabPlayer& player;
    const TabSong& song;
    const TabTrack& track;
    juce::MidiMessageSequence sequence;
    // Start of the beat being written, in ticks, with the swing and the one-tick step back
    // included.
    double position = 0.0;
    double eventTime = -1.0;
    double barLine = 0.0;             ///< where the measure being written starts: its beats' lengths so far
    // The last articulation key chosen, even if its tap was put off; -1 before the first.
    int lastKey = -1;
    // Points into the track, which has to outlive the builder.
    const TabBeat* previousBeat = nullptr;
    bool strokeActive = false, firstBeat = true, legatoPending = false, wroteNote = false;
    int tempo = 120;                  ///< of the beat being written
    juce::MidiMessageSequence metre;
    int writtenTempo = -1, writtenNumerator = -1, writtenDenominator = -1;
    // Index 0 is string 6. An entry may hold noValue, which is skipped when note-offs are written.
    std::array<std::vector<Ringing>, 6> letRing;
};

//==============================================================================
juce::String VTTabPlayer::exportFile (juce::MidiFile& midiFile)
{
    const auto* t = getTrack();
    if (song == nullptr || t == nullptr)
        return {};

    juce::MidiMessageSequence sequence;
    TabMidiExportBuilder builder (*this, *song, *t);
    if (! builder.build (sequence))
        return {};

    // Reached only when there is something to export. It changes the player's live parameter, not
    // just the file.
    setParameter (strumToggleParam, 0.0f);

    // Every tempo and metre of the track, each where it takes over.
    juce::MidiMessageSequence full;
    full.addSequence (builder.getMetreEvents(), 0.0);
    full.addSequence (sequence, 0.0);

    midiFile.clear();
    // Must match the factor 480 that the builder uses to turn beat lengths into ticks.
    midiFile.setTicksPerQuarterNote (480);
    midiFile.addTrack (full);
    return tabVisibleText (song->title);
}

juce::String VTTabPlayer::exportFile()
{
    juce::MidiFile midiFile;
    const auto title = exportFile (midiFile);
    // The title may be empty even when the export worked, so the track count tells whether there
    // is anything to write.
    if (midiFile.getNumTracks() == 0)
        return {};

    juce::MemoryOutputStream stream;
    if (! midiFile.writeTo (stream))
        return {};

    return writeExportFile (sanitiseFileName (title), "mid", stream.getMemoryBlock());
}

//==============================================================================
bool VTTabPlayer::convertToStrumPattern (VTSEQPattern& pattern)
{
    int m = 0;
    {
        // The lock covers only the copy of the index; the copy is then range-checked against the
        // track.
        const juce::SpinLock::ScopedLockType lock (installLock);
        m = measureIndex;
    }

    const auto* t = getTrack();
    if (song == nullptr || t == nullptr || m < 0 || m >= (int) t->measures.size())
        return false;

    static constexpr int barTicks = 3840;
    static constexpr int stepTicks = 240;
    // Cleared only after the checks above, so a failed call leaves the caller's pattern as it was.
    pattern.notes.clear();

    const auto& beats = t->measures[(size_t) m].beats;
    int a = 0;
    for (size_t j = 0; j < beats.size() && a < barTicks; ++j)
    {
        const TabBeat& b = beats[j];
        const auto& d = b.voices[0].duration;
        const int written = d.getWrittenTicks();
        // Three notes in the time of two turn 480 written ticks into 320. Multiplying first keeps
        // the integer division from losing more than the final fraction.
        const int scaled = d.tupletEnters >= 1 && d.tupletTimes >= 1 ? written * d.tupletTimes / d.tupletEnters : written;
        const int end = std::min (barTicks, a + scaled);
        // A beat from 480 to 1440 covers steps 2 to 5. A kept beat is at least one step long or
        // clipped at the bar's end, so last is never below first.
        const int first = a / stepTicks, last = end / stepTicks - 1;
        // Moves on before any continue, so a skipped beat still takes up its time.
        a = end;

        if (b.hasTiedNote || scaled < stepTicks)
            continue;

        const auto& notes = b.voices[0].notes;
        auto addStep = [&pattern, first, last] (int entry, int velocity)
        {
            VTSEQPattern::Note step;
            step.note = vgk::seq::gridKeys[(size_t) entry];
            step.velocity = juce::jlimit (0, 127, velocity);
            step.beginStep = first;
            step.endStep = last;
            pattern.notes.push_back (step);
        };

        if (notes.empty())
        {
            // A rest gets its own entry, except as the first beat of the measure.
            if (j > 0)
                addStep (3, 30);
            continue;
        }

        int sum = 0;
        bool allDead = true;
        for (const auto& n : notes)
        {
            sum += n.velocity;
            allDead = allDead && n.effects.dead;
        }
        // The empty case has already continued, so this does not divide by zero.
        const int average = sum / (int) notes.size();

        // An all-dead beat uses entry 4 and a strummed one 5, or 7 for direction 2; palm mute
        // lowers these to 0 and 2. Otherwise each sounding note gets its own entry, 8 for string 1
        // up to 13 for string 6.
        if (allDead)
            addStep (4, average);
        else if (hasStroke (&b))
            addStep ((b.hasPalmMute ? 0 : 5) + (b.effects.strokeDirection == 2 ? 2 : 0), average);
        else
            for (const auto& n : notes)
                if (! n.effects.dead && n.string >= 1 && n.string <= 6)
                    addStep (7 + n.string, n.velocity);
    }
    return true;
}
