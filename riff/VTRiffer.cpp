/*
 * Keeps a riff's timing (tempo, metre, grid, loop and length), makes its elements from pools and
 * converts between ticks, positions and seconds. Timing setters publish their values through
 * atomics that other threads read, and a new metre also re-derives the beat, the measure and the
 * riff length. Dirty flags tell the generator thread what to render again. The riff's own tempo
 * and metre are stored apart from those being played, so that following a host can end by
 * restoring them. Ticks count 1920 to a whole note.
 */
#include "riff/VTRiffer.h"

#include "riff/RiffEditModel.h"

#include "engine/GuitarEvent.h"
#include "control/VTStrumClocks.h"
#include "engine/VTPluginController.h"
#include "engine/VTSamplerEngine.h"

#include <algorithm>
#include <cmath>

// The base player reads its two pointers before the links are moved, because bases are built
// first. The later initialisers read the member links, not the emptied parameter.
VTRiffer::VTRiffer (RifferLinks l)
    : VTMidiPlayerV1 (l.engine, l.processor),
      links (std::move (l)),
      openStringPitches (links.openStringPitches != nullptr ? links.openStringPitches : fallbackOpenStrings.data()),
      stringChannels (links.stringChannels != nullptr ? links.stringChannels : fallbackChannels.data())
{
    setLoopEnabled (false);
    setLoopRange (0, 0);
    installTimeSignature (riff.numerator, riff.denominator);
    setQuantize (riff.quantizeIndex);
    // The two-argument setTempo of this class hides the base's, so the call has to be qualified.
    VTMidiPlayerV1::setTempo (riff.tempo);
    playTempo.store (riff.tempo);
    ownTempo.store (riff.tempo);
    setMetronomeVelocity (100);
    setMetronomeSound (0);
    editModel = std::make_unique<RiffEditModel> (*this);

    // The chase lists are filled on the audio thread: their room is made here.
    startNotes.reserve ((size_t) maxChaseKeySwitches * 2);
    startState.reserve ((size_t) VTRiff::numControllerLanes + 1);
    // The most-derived player starts the generator thread at the end of its constructor.
}

VTRiffer::~VTRiffer()
{
    stopGeneratorThread();
    // An update still queued on the message thread would otherwise call into a destroyed object.
    cancelPendingUpdate();
    editModel.reset();   // its history holds riff elements of this player's pools
    riff.clear();
}

//==============================================================================
std::shared_ptr<VTRiffToneNote> VTRiffer::createToneNote (int tick, int velocity, int string, int fret)
{
    auto note = toneNotePool.make (velocity, 65, 0, tick, tick + 1);
    note->fret = fret;
    note->setString (string);
    // The index counts semitones from riffLanes::lowestPitch: with the fallback tuning, string 1
    // at fret 2 is pitch 45 + 2 = 47, less that lowest pitch.
    note->setPitchIndex (getOpenStringPitch (string) + fret - riffLanes::lowestPitch);
    return note;
}

std::shared_ptr<VTRiffLegatoNote> VTRiffer::createLegatoNote (int legatoType, int velocity, int start, int end)
{
    return legatoNotePool.make (velocity, legatoType, start, end);
}

std::shared_ptr<VTRiffFXNote> VTRiffer::createFXNote (int velocity, int fxType, int start, int end)
{
    return fxNotePool.make (velocity, fxType, start, end);
}

std::shared_ptr<VTRiffStrumBlock> VTRiffer::createStrumBlock (int strumType, int strumTimeMs, int velocity,
                                                              int variance, int articulation, int releaseType, int tick)
{
    return strumBlockPool.make (*this, strumType, strumTimeMs, velocity, variance, articulation, releaseType, tick);
}

std::shared_ptr<ChordBlock> VTRiffer::createChordBlock (int triadKind, int root, std::pair<int, int> range)
{
    auto block = chordBlockPool.make();
    block->init (triadKind, root, range.first, range.second);
    return block;
}

ControlPointPtr VTRiffer::createControlPoint (int lane, int tick, float value, int curveType)
{
    return controlPointPool.make (lane, tick, value, curveType);
}

//==============================================================================
void VTRiffer::markDirty (int noteKind)
{
    // Kinds without a flag of their own cost a full rebuild. Callers pass riffElementNone for just
    // that, as after a change of length or strum timing.
    if (noteKind == riffElementFxNote)
        setDirtyFlag (riffDirtyFxNotes);
    else if (noteKind == riffElementToneNote)
        setDirtyFlag (riffDirtyToneNotes);
    else
        setDirtyFlag (riffDirtyFull);
}

void VTRiffer::markDirtyFor (std::initializer_list<int> kinds)
{
    std::vector<int> sorted (kinds);
    // Sorting brings equal kinds together, since std::unique drops only adjacent repeats; each
    // kind is then marked once.
    std::sort (sorted.begin(), sorted.end());
    sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());
    for (int k : sorted)
        markDirty (k);
}

void VTRiffer::markLaneDirty (int lane)
{
    setDirtyFlag (riffDirtyLane, lane);
}

//==============================================================================
void VTRiffer::refreshLength() noexcept
{
    // Reads ticksPerMeasure, so a new metre must be stored before this runs. 16 measures of 4/4
    // give 16 * 1920 = 30720 ticks.
    lengthTicks.store (ticksPerMeasure.load() * juce::jlimit (VTRiff::minMeasures, VTRiff::maxMeasures, riff.getNumMeasures()));
}

void VTRiffer::installTimeSignature (int num, int den) noexcept
{
    if (! isValidTimeSignature (num, den))
        return;
    // Two separate exchanges, because joining them with || would skip storing the denominator
    // whenever the numerator had changed.
    const bool changed = numerator.exchange (num) != num;
    const bool changedDen = denominator.exchange (den) != den;
    timeSignatureChanged.store (changed || changedDen);
    // The beat is the denominator's note value: 6/8 gives 240 ticks a beat and 1440 a measure.
    ticksPerBeat.store (1920 / den);
    ticksPerMeasure.store (num * (1920 / den));
    refreshLength();
}

void VTRiffer::setTempo (double bpm, bool storeInRiff)
{
    if (! std::isfinite (bpm) || bpm <= 0.0)
        return;
    // Without storeInRiff only the playing tempo changes. ownTempo mirrors the riff's tempo so
    // that applyHostTiming can restore it without reading the riff from another thread.
    if (storeInRiff)
    {
        riff.tempo = (float) bpm;
        ownTempo.store ((float) bpm);
    }
    playTempo.store ((float) bpm);
    VTMidiPlayerV1::setTempo ((float) bpm);
}

int VTRiffer::setTimeSignature (int num, int den, bool storeInRiff)
{
    if (! isValidTimeSignature (num, den))
        return ticksPerMeasure.load();
    if (storeInRiff)
    {
        riff.numerator = num;
        riff.denominator = den;
        ownNumerator.store (num);
        ownDenominator.store (den);
    }
    installTimeSignature (num, den);
    return ticksPerMeasure.load();
}

juce::String VTRiffer::getTimeSignatureText() const
{
    return juce::String (numerator.load()) + "/" + juce::String (denominator.load());
}

void VTRiffer::applyHostTiming (double bpm, int num, int den, bool syncDirty) noexcept
{
    // A negative numerator means the host is no longer followed: all three arguments are replaced
    // by the riff's own values.
    if (num < 0)
    {
        bpm = ownTempo.load();
        num = ownNumerator.load();
        den = ownDenominator.load();
    }
    // An unusable tempo is skipped on its own; the metre below is still applied.
    if (std::isfinite (bpm) && bpm > 0.0)
    {
        playTempo.store ((float) bpm);
        VTMidiPlayerV1::setTempo ((float) bpm);
    }
    installTimeSignature (num, den);

    // The strum blocks belong to the message thread: they are re-timed there, and until then
    // the rebuild plays them as they stand.
    strumTimingStale.store (true);
    juce::ignoreUnused (syncDirty);   // the full rebuild renders the tempo and metre too
    // Sets the flag directly instead of through markDirty, which also wakes the generator and must
    // not be called on the audio thread.
    setDirtyFlag (riffDirtyFull);
}

void VTRiffer::refreshStrumTiming()
{
    for (const auto& block : riff.getStrumBlocks())
        block->refreshTiming();
    markDirty (riffElementNone);
}

void VTRiffer::handleAsyncUpdate()
{
    // The flag is cleared before the work, so a host change arriving during the re-timing sets it
    // again and is not lost.
    if (strumTimingStale.exchange (false))
        refreshStrumTiming();
}

void VTRiffer::setQuantize (int index)
{
    const auto v = noteValueToTicks (index);
    quantizeIndex = juce::jlimit (0, 13, index);
    riff.quantizeIndex = quantizeIndex;
    // The snapping functions divide by the grid, so it must never reach 0.
    gridTicks.store (std::max (1, (int) v.ticks));
    gridIsTriplet = v.triplet;
}

void VTRiffer::setNumMeasures (int n)
{
    const int oldMeasures = riff.getNumMeasures();
    if (n == oldMeasures)
        return;

    // The old end is worked out before the riff changes; it later decides whether the riff grew
    // and where the added span begins.
    const int perMeasure = ticksPerMeasure.load();
    const int oldEnd = oldMeasures * perMeasure;
    riff.setNumMeasures (n);
    refreshLength();
    const int length = getLengthTicks();
    const bool grew = length > oldEnd;

    if (getCurrentTick() >= length)
    {
        // The audio thread shares these position fields, so they change together under the lock.
        // Cutting 4/4 to 8 measures with playback at 20000 puts it on the last tick, 15359.
        const juce::SpinLock::ScopedLockType sl (positionLock);
        startTick = chaseStart = length - 1;
        placeAt ((double) (length - 1));
        resyncRequested = true;
    }

    if (getLoopEnd() > length)
    {
        // A loop that starts inside the shorter riff is trimmed to its end, for example
        // 14400-19200 to 14400-15360; one that starts beyond it is reset to 0, 0.
        if (getLoopStart() < length)
            setLoopRange (getLoopStart(), length);
        else
            setLoopRange (0, 0);
    }

    markDirty (riffElementNone);
    if (grew)
        riff.linkAllStringNotes (oldEnd, length);
}

void VTRiffer::setLoopRange (int start, int end)
{
    // The base keeps the range that is played; the copy in the riff keeps the setting with the
    // riff's data.
    VTMidiPlayerV1::setLoopRange (start, end);
    riff.loopStart = start;
    riff.loopEnd = end;
}

void VTRiffer::setLoopEnabled (bool on)
{
    VTMidiPlayerV1::setLoopEnabled (on);
    riff.loopMode = on;
}

//==============================================================================
int VTRiffer::metronomeKeyOfSound (int index) noexcept
{
    static constexpr int types[] = { 1, 8, 9, 10 };
    const int type = types[juce::jlimit (0, 3, index)];
    return type < 8 ? 89 + type : 93 + type;
}

void VTRiffer::setMetronomeSound (int index)
{
    metronomeSound = juce::jlimit (0, 3, index);
    setMetronomeNote ((std::uint8_t) metronomeKeyOfSound (metronomeSound));
}

bool VTRiffer::isMetronomeTick (double tickValue)
{
    const int perBeat = ticksPerBeat.load();
    // The fraction is dropped, so 480.7 counts as tick 480.
    const auto tick = (std::int64_t) tickValue;
    if (! metronomeEnabled.load() || perBeat <= 0 || tick % perBeat != 0)
        return false;
    const std::int64_t beat = tick / perBeat;
    const int num = numerator.load();
    if (num == 1)
        return true;
    // Metres divisible by three click on the first beat of each group: beats 0 and 3 in 6/8,
    // counted from 0.
    if (num % 3 == 0)
        return beat % 3 == 0;
    // Odd metres count within the measure, since the parity of the running beat flips from one
    // measure to the next. 5/4 clicks on beats 1 and 3, counted from 0.
    if (num % 2 == 1)
        return (beat % num) % 2 == 1;
    // Even metres keep their parity across measures, so the running beat is enough: 4/4 clicks on
    // its second and fourth beats.
    return beat % 2 == 1;
}

//==============================================================================
int VTRiffer::snapTickToGrid (int tick, const std::vector<int>& groove) const
{
    const int grid = gridTicks.load();
    // Without a groove the nearest grid line wins and a half rounds up: on a grid of 120, tick 60
    // goes to 120 and 59 to 0.
    if (groove.empty())
        return (int) std::lround ((double) tick / grid) * grid;

    const int offset = tick % ticksPerBeat.load();
    for (size_t i = 0; i + 1 < groove.size(); ++i)
    {
        const int d = groove[i], e = groove[i + 1];
        // With points 0, 140, 240, 380, 480, tick 560 has offset 80, which is nearer to 140 than
        // to 0, and becomes 620. A tie takes the earlier point.
        if (d <= offset && offset < e)
            return tick - offset + (e - offset < offset - d ? e : d);
    }
    // Reached when no pair of points encloses the offset, as with a groove of a single point.
    return tick - offset + groove.back();
}

int VTRiffer::ceilToGrid (int tick) const
{
    const int grid = gridTicks.load();
    return grid * (int) std::ceil ((double) tick / grid);
}

int VTRiffer::floorToGrid (int tick) const
{
    return tick - tick % gridTicks.load();
}

std::vector<int> VTRiffer::makeGroovePoints (float swingPercent) const
{
    const int grid = gridTicks.load();
    const int perBeat = ticksPerBeat.load();
    const int numPoints = perBeat / grid;
    std::vector<int> points;
    // A grid of a beat or longer has no off-beats to swing; the empty result makes snapTickToGrid
    // use the straight grid.
    if (numPoints <= 1)
        return points;
    // Every second point is delayed, by a third of the grid at 100 percent. Grid 120 at 50 percent
    // gives 0, 140, 240, 380.
    for (int k = 0; k < numPoints; ++k)
        points.push_back (k * grid + (k % 2 == 1 ? (int) (swingPercent * (float) grid * 0.01f / 3.0f) : 0));
    // The next beat closes the list, so that offsets after the last point can snap forward to it.
    if (points.back() < perBeat)
        points.push_back (perBeat);
    return points;
}

int VTRiffer::positionToTick (const RiffPosition& p) const noexcept
{
    return ticksPerBeat.load() * p.beat + ticksPerMeasure.load() * p.measure + 120 * p.sixteenth + p.tick;
}

RiffPosition VTRiffer::tickToPosition (int t) const noexcept
{
    const int perMeasure = ticksPerMeasure.load(), perBeat = ticksPerBeat.load();
    RiffPosition p;
    p.measure = t / perMeasure;
    // A measure is a whole number of beats, so the modulo gives the beat within it. In 4/4, tick
    // 2650 is measure 1, beat 1, sixteenth 2, tick 10, all counted from 0.
    p.beat = (t / perBeat) % numerator.load();
    const int inBeat = t % perMeasure - perBeat * p.beat;
    p.sixteenth = inBeat / 120;
    p.tick = inBeat % 120;
    return p;
}

int VTRiffer::parsePosition (const juce::String& text) const
{
    juce::StringArray parts;
    parts.addTokens (text, ".", "");
    if (parts.size() != 4)
        return -1;
    // Digits only rules out signs, and nine digits at most keep each field within an int.
    for (auto& part : parts)
        if (part.isEmpty() || ! part.containsOnly ("0123456789") || part.length() > 9)
            return -1;
    const std::int64_t t = (std::int64_t) ticksPerMeasure.load() * (parts[0].getIntValue() - 1)
                           + (std::int64_t) ticksPerBeat.load() * (parts[1].getIntValue() - 1)
                           + 120 * (std::int64_t) (parts[2].getIntValue() - 1) + parts[3].getIntValue();
    return (t >= 0 && t < (std::int64_t) ticksPerMeasure.load() * 256) ? (int) t : -1;
}

bool VTRiffer::isValidTick (int t) const noexcept
{
    // The bound is 256 measures of the current metre, not the riff's length, so a valid tick may
    // lie past the riff's end.
    return t >= 0 && (std::int64_t) t < (std::int64_t) ticksPerMeasure.load() * 256;
}

int VTRiffer::clampToLength (double ticks) const noexcept
{
    // Written as a negation so that NaN also ends up at 0.
    if (! (ticks >= 0.0))
        return 0;
    const double c = std::ceil (ticks);
    const int last = std::max (0, getLengthTicks() - 1);
    // Compared as doubles before the cast, because converting a value too large for an int is
    // undefined.
    return c >= (double) last ? last : (int) c;
}

float VTRiffer::secondsToTicks (int den, float bpm, float seconds) noexcept
{
    // The tempo counts beats of the denominator: half a second at 120 is 480 ticks over 4 but 240
    // over 8.
    return den > 0 ? (float) (1920 / den) * bpm / 60.0f * seconds : 0.0f;
}

//==============================================================================
int VTRiffer::getOpenStringPitch (int string) const noexcept
{
    return openStringPitches[(size_t) juce::jlimit (0, 5, string)];
}

int VTRiffer::getStringMidiChannel (int string) const noexcept
{
    // Stored channel indices count from 0, MIDI channels from 1.
    return stringChannels[(size_t) juce::jlimit (0, 5, string)].load (std::memory_order_relaxed) + 1;
}

bool VTRiffer::followsReleasingNote (const VTRiffToneNote& note) const
{
    const auto* prev = note.previousOnString;
    if (prev == nullptr || prev->releaseType == 0)
        return false;
    // A previous note with the same start counts whatever its length; an earlier one must overlap
    // by more than 2 ticks. For a note at 480 an end of 482 is not enough, 483 is.
    return prev->startTick == note.startTick || (prev->startTick < note.startTick && prev->endTick > note.startTick + 2);
}

bool VTRiffer::shiftChordShape (GuitarChord& chord, int frets)
{
    for (auto& f : chord.frets)
    {
        // Negative frets mark strings outside the shape and stay as they are.
        if (f < 0)
            continue;
        f += frets;
        // Frets before this one have already moved when it returns false, so a caller that needs
        // the old shape afterwards must pass a copy.
        if (f > 20)
            return false;
    }
    return true;
}
