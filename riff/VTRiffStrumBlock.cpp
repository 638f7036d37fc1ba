/*
 * Lays out one strum as up to six tone notes and keeps them in step with each edit. The chord and
 * the two exclusive string bounds decide which strings sound, and the strum time and velocity ramp
 * then place each note. The setters take the riff's list lock to write, store the new value and
 * rerun only the layout step that depends on it; those steps take the note lock themselves.
 * updateSpans reads what rebuildNotes leaves behind, so it has to run after it. The generator gets
 * its notes as copies through collectRenderNotes.
 */
#include "riff/VTRiffStrumBlock.h"

#include "riff/ChordBlock.h"
#include "riff/RiffTime.h"
#include "riff/VTRiff.h"
#include "riff/VTRiffer.h"
#include "vocabulary/StrumStringRange.h"

#include <algorithm>
#include <cmath>

// Articulation 3 starts in release mode 1; a later setArticulation leaves the mode as it is.
VTRiffStrumBlock::VTRiffStrumBlock (VTRiffer& r, int type, int timeMs, int vel, int variance,
                                    int art, int relType, int start)
    : riffer (&r), strumType (type), strumTimeMs (timeMs), velocityVariance (variance),
      articulation (art), releaseType (relType), releaseMode (art == 3 ? 1 : 0)
{
    // The start must be set before the chord lookup below, because getStrumEndTick adds the strum
    // time to it.
    startTick = endTick = start;
    velocity = vel;
    elementType = riffElementStrumBlock;

    const auto& riff = riffer->getRiff();
    if (auto block = riff.findChordBlockAt (getStrumEndTick()))
        chord.copyFrom (block->chord);
    else
        chord.copyFrom (riff.getKeyChord());

    updateStrumSpan();
    const int grid = std::max (1, riffer->getGridTicks());
    // Rounds the span up to whole grid steps: a span of 130 ticks on a grid of 120 gives (130 +
    // 119) / 120 = 2 steps, so the block is 240 ticks long.
    endTick = startTick + grid * ((strumSpanTicks + grid - 1) / grid);

    for (int i = 0; i < 6; ++i)
    {
        // One note per string is made here and reused for the life of the block; rebuildNotes
        // picks from these six and never creates more.
        stringNotes[(size_t) i] = riffer->createToneNote (startTick, velocity, i, 0);
        stringNotes[(size_t) i]->setPitchIndex (openPitch (i) - riffLanes::lowestPitch);
    }

    rebuildNotes();
    updateSpans();
}

int VTRiffStrumBlock::openPitch (int string) const
{
    return string > 5 ? 40 : riffer->getOpenStringPitch (string);
}

int VTRiffStrumBlock::msToTicks (float ms) const
{
    return riffMsToTicks (riffer->getDenominator(), riffer->getRiffTempo(), ms);
}

//==============================================================================
int VTRiffStrumBlock::strumTickOf (int b, int n) const
{
    // A lone note has no gap to spread, and n - 1 would be a division by zero.
    if (n < 2)
        return startTick;
    const float step = (float) strumTimeMs / (float) (n - 1);
    // Index b counts from the lowest string index, so an up strum reverses the delay. With 30 ms
    // over 4 notes the step is 10 ms: b = 0 sounds at 30 ms in an up strum and at 0 ms in a down
    // strum.
    if (strumType == typeUp)
        return startTick + msToTicks ((float) (n - 1 - b) * step);
    return startTick + msToTicks ((float) b * step);
}

// The ramp follows string order, not strike order, so changing direction leaves each string's
// velocity alone. Velocity 100 with variance -40 over 5 notes has target 60 and changes by -10 per
// note, giving 80 at b = 2.
int VTRiffStrumBlock::rampVelocityOf (int b, int n) const
{
    if (n < 2)
        return velocity;
    const int target = juce::jlimit (1, 127, velocity + velocityVariance);
    return (int) ((float) velocity + (float) (target - velocity) / (float) (n - 1) * (float) b);
}

// Writes every field that depends on the block, since a reused note may still hold values from an
// earlier chord. renderMidi comes after the assignments so that it works from the new values.
void VTRiffStrumBlock::configureStringNote (VTRiffToneNote& note, int k, int f, int b, int n)
{
    note.fret = f;
    note.setPitchIndex (openPitch (k) + f - riffLanes::lowestPitch);
    note.setString (k);
    note.articulation = articulation;
    note.releaseType = releaseType;
    note.startTick = strumTickOf (b, n);
    note.endTick = endTick;
    note.velocity = rampVelocityOf (b, n);
    note.releaseVelocity = std::min (note.velocity, 60);
    note.muted = muted;
    note.renderMidi();
    note.ownerStrumBlock = this;
}

void VTRiffStrumBlock::rebuildNotes()
{
    // The spin lock is not re-entrant, so no caller may already hold noteLock when calling this,
    // applyVelocityRamp or layoutNoteTimes.
    const juce::SpinLock::ScopedLockType sl (noteLock);
    generatedNotes.clear();
    // Inverted start values: the first note pulls them together, and with no notes updateSpans
    // turns them into the empty span 46 to 46.
    minPitch = 46;
    maxPitch = 0;

    if (isMuteStrum())
        return;

    // A negative fret marks a string that is not played. Both bounds are exclusive, so -1 and 6
    // let all six strings through.
    auto plays = [this] (int k) { return chord.frets[(size_t) k] >= 0 && lowString < k && k < highString; };

    // The total must be known before the first note is set up, because the time step and the
    // velocity step are both divided by it.
    int n = 0;
    for (int k = 0; k < 6; ++k)
        n += plays (k) ? 1 : 0;

    for (int k = 0; k < 6; ++k)
    {
        if (! plays (k))
            continue;
        auto& note = stringNotes[(size_t) k];
        const int b = (int) generatedNotes.size();
        generatedNotes.push_back (note);
        configureStringNote (*note, k, chord.frets[(size_t) k], b, n);
        minPitch = std::min (minPitch, note->getPitchIndex());
        maxPitch = std::max (maxPitch, note->getPitchIndex());
    }
}

void VTRiffStrumBlock::updateSpans()
{
    // Spans are half-open: one note at pitch index 10 gives 10 to 11.
    pitchSpan = { minPitch, std::max (minPitch, maxPitch + 1) };

    if (strumType <= typeUp)
    {
        if (generatedNotes.empty())
            stringSpan = { 0, 6 };
        else
        {
            const int first = generatedNotes.front()->getString();
            stringSpan = { first, std::max (first, generatedNotes.back()->getString() + 1) };
        }
    }
    else if (strumType == typeMute2)
        stringSpan = { 1, 2 };
    else
        stringSpan = { 0, 1 };
}

void VTRiffStrumBlock::applyVelocityRamp()
{
    const juce::SpinLock::ScopedLockType sl (noteLock);
    const int n = (int) generatedNotes.size();
    for (int b = 0; b < n; ++b)
    {
        auto& note = *generatedNotes[(size_t) b];
        note.velocity = rampVelocityOf (b, n);
        note.releaseVelocity = std::min (note.velocity, 60);
        note.renderMidi();
    }
}

void VTRiffStrumBlock::layoutNoteTimes()
{
    const juce::SpinLock::ScopedLockType sl (noteLock);
    const int n = (int) generatedNotes.size();
    for (int b = 0; b < n; ++b)
    {
        auto& note = *generatedNotes[(size_t) b];
        note.startTick = strumTickOf (b, n);
        note.endTick = endTick;
        note.renderMidi();
    }
}

void VTRiffStrumBlock::updateStrumSpan()
{
    // A chord strum gets 10 ticks on top of its strum time, so a strum time worth 96 ticks spans
    // 106. A mute strum takes one grid step.
    strumSpanTicks = strumType <= typeUp ? 10 + msToTicks ((float) strumTimeMs) : riffer->getGridTicks();
}

void VTRiffStrumBlock::refreshTiming()
{
    const juce::ScopedWriteLock edit (riffListLock());
    updateStrumSpan();
    // Only ever lengthens: a block already longer than its span keeps its end.
    if (endTick < startTick + strumSpanTicks)
        endTick = startTick + strumSpanTicks;
    layoutNoteTimes();
}

//==============================================================================
void VTRiffStrumBlock::setStartTick (int t)
{
    const juce::ScopedWriteLock edit (riffListLock());
    if (t == startTick)
        return;
    // The end stays put, so this resizes the block from the left; moveTo keeps the length.
    startTick = t;
    layoutNoteTimes();
}

void VTRiffStrumBlock::moveTo (int t)
{
    const juce::ScopedWriteLock edit (riffListLock());
    // The end must be shifted while startTick still holds the old value. Moving a block of 100 to
    // 200 to tick 150 adds 50 and ends it at 250.
    endTick += t - startTick;
    startTick = t;
    layoutNoteTimes();
}

void VTRiffStrumBlock::setStartAndEnd (int s, int e)
{
    const juce::ScopedWriteLock edit (riffListLock());
    startTick = s;
    endTick = e;
    layoutNoteTimes();
}

void VTRiffStrumBlock::setEndTick (int e)
{
    const juce::ScopedWriteLock edit (riffListLock());
    if (e == endTick)
        return;
    endTick = e;
    // Note starts do not depend on the block's end, so only the ends are rewritten.
    const juce::SpinLock::ScopedLockType sl (noteLock);
    for (auto& note : generatedNotes)
    {
        note->endTick = e;
        note->renderMidi();
    }
}

void VTRiffStrumBlock::setStrumTime (int ms)
{
    const juce::ScopedWriteLock edit (riffListLock());
    if (ms == strumTimeMs)
        return;
    strumTimeMs = ms;
    updateStrumSpan();
    layoutNoteTimes();
}

void VTRiffStrumBlock::setStrumType (int t)
{
    const juce::ScopedWriteLock edit (riffListLock());
    if (t == strumType)
        return;
    const bool wasChordStrum = strumType < 2;
    strumType = t;
    updateStrumSpan();
    updateSpans();
    // Down to up, or one mute kind to the other, keeps the same set of notes and needs only new
    // times. Crossing between chord and mute strums fills or empties the set, so the spans are
    // computed again after the rebuild.
    if (wasChordStrum == (t < 2))
        layoutNoteTimes();
    else
    {
        rebuildNotes();
        updateSpans();
    }
}

void VTRiffStrumBlock::setVelocity (int v)
{
    const juce::ScopedWriteLock edit (riffListLock());
    velocity = v;
    applyVelocityRamp();
}

void VTRiffStrumBlock::setVelocityVariance (int v)
{
    const juce::ScopedWriteLock edit (riffListLock());
    velocityVariance = juce::jlimit (-100, 100, v);
    applyVelocityRamp();
}

void VTRiffStrumBlock::setArticulation (int a)
{
    const juce::ScopedWriteLock edit (riffListLock());
    if (a == articulation)
        return;
    articulation = a;
    const juce::SpinLock::ScopedLockType sl (noteLock);
    // Covers all six string notes, including those not sounding now.
    for (auto& note : stringNotes)
    {
        note->articulation = a;
        note->renderMidi();
    }
}

void VTRiffStrumBlock::setReleaseType (int r)
{
    const juce::ScopedWriteLock edit (riffListLock());
    if (r == releaseType)
        return;
    releaseType = r;
    const juce::SpinLock::ScopedLockType sl (noteLock);
    for (auto& note : stringNotes)
    {
        note->releaseType = r;
        note->renderMidi();
    }
}

void VTRiffStrumBlock::setMuted (bool b)
{
    const juce::ScopedWriteLock edit (riffListLock());
    muted = b;
    const juce::SpinLock::ScopedLockType sl (noteLock);
    // Notes outside the current set pick up the flag from configureStringNote when a rebuild
    // brings them in.
    for (auto& note : generatedNotes)
        note->muted = b;
}

void VTRiffStrumBlock::setLowString (int a)
{
    const juce::ScopedWriteLock edit (riffListLock());
    // The bound itself is not played, so -1 is the lowest useful value and excludes nothing.
    a = std::max (-1, a);
    if (a == lowString)
        return;
    lowString = a;
    strumPart = strumTypeForStringRange (chord, lowString, highString);
    rebuildNotes();
    updateSpans();
}

void VTRiffStrumBlock::setHighString (int b)
{
    const juce::ScopedWriteLock edit (riffListLock());
    b = std::min (6, b);
    if (b == highString)
        return;
    highString = b;
    strumPart = strumTypeForStringRange (chord, lowString, highString);
    rebuildNotes();
    updateSpans();
}

void VTRiffStrumBlock::setStringRange (int a, int b, bool recompute)
{
    const juce::ScopedWriteLock edit (riffListLock());
    a = std::max (-1, a);
    b = std::min (6, b);
    // An empty or reversed range such as (3, 3) falls back to all strings. (2, 3) is accepted
    // although no string lies between its bounds.
    if (a < b)
    {
        lowString = a;
        highString = b;
    }
    else
    {
        lowString = -1;
        highString = 6;
    }
    rebuildNotes();
    updateSpans();
    // Without recompute the old strumPart survives, and computeStringRangeForFingering can still
    // use it to choose strings for a later chord.
    if (recompute)
        strumPart = strumTypeForStringRange (chord, lowString, highString);
}

void VTRiffStrumBlock::setReleaseMode (int m)
{
    const juce::ScopedWriteLock edit (riffListLock());
    // No note stores the mode; collectRenderNotes reads it when it sets the markers, so no layout
    // step is needed.
    releaseMode = m;
}

// Replaces the shape only. The notes and spans follow once rebuildNotes and then updateSpans run,
// and computeStringRangeForFingering has to be called before this, as it compares against the old
// chord.
void VTRiffStrumBlock::setChord (const GuitarChord& c)
{
    const juce::ScopedWriteLock edit (riffListLock());
    chord.copyFrom (c);
}

juce::ReadWriteLock& VTRiffStrumBlock::riffListLock() const noexcept
{
    return riffer->getRiff().getStrumBlockLock();
}

//==============================================================================
int VTRiffStrumBlock::getProperty (int id) const noexcept
{
    switch (id)
    {
        case strumPropStart:        return startTick;
        case strumPropEnd:          return endTick;
        case strumPropReleaseMode:  return releaseMode;
        case strumPropStrumTime:    return strumTimeMs;
        case strumPropStrumType:    return strumType;
        case strumPropVelocity:     return velocity;
        case strumPropVariance:     return velocityVariance;
        case strumPropArticulation: return articulation;
        case strumPropReleaseType:  return releaseType;
        case strumPropMuted:        return muted ? 1 : 0;
        case strumPropLowString:    return lowString;
        case strumPropHighString:   return highString;
        // -1 is also a valid value of lowString, so it does not by itself mean an unknown id.
        default:                    return -1;
    }
}

std::pair<int, int> VTRiffStrumBlock::getPropertyRange (int id) noexcept
{
    switch (id)
    {
        case strumPropStrumTime:    return { 0, 1000 };
        case strumPropStrumType:    return { 0, 3 };
        case strumPropVelocity:     return { 0, 127 };
        case strumPropVariance:     return { -100, 100 };
        case strumPropArticulation: return { 0, 5 };
        case strumPropReleaseType:  return { 0, 2 };
        default:                    return { 0, 0 };
    }
}

int VTRiffStrumBlock::getStrumEndTick() const
{
    // Leaves out the 10 extra ticks of strumSpanTicks: this is where the last string is struck,
    // and where the chord track is looked up.
    return strumType <= typeUp ? startTick + msToTicks ((float) strumTimeMs) : startTick;
}

std::shared_ptr<VTRiffToneNote> VTRiffStrumBlock::getNoteForString (int i) const
{
    // The index check comes first because it guards the array access. The rest matches the test in
    // rebuildNotes, so a string that is not sounding gives a null pointer.
    if (i < 0 || i > 5 || strumType > typeUp || ! (lowString < i && i < highString) || chord.frets[(size_t) i] < 0)
        return {};
    return stringNotes[(size_t) i];
}

std::shared_ptr<VTRiffToneNote> VTRiffStrumBlock::getFirstStruckNote() const
{
    const juce::SpinLock::ScopedLockType sl (noteLock);
    if (generatedNotes.empty())
        return {};
    // The list is in string order, so an up strum strikes its last entry first.
    return strumType == typeDown ? generatedNotes.front() : generatedNotes.back();
}

bool VTRiffStrumBlock::hasStrummableChord() const noexcept
{
    // Counts the strings of the whole chord shape, whatever the string bounds exclude.
    return strumType <= typeUp && chord.countPlayedStrings() >= 3;
}

int VTRiffStrumBlock::getDisplayString (bool top) const
{
    if (strumType <= typeUp)
    {
        if (generatedNotes.empty())
            return top ? 5 : 0;
        return top ? generatedNotes.back()->getString() : generatedNotes.front()->getString();
    }
    return strumType == typeMute2 ? 1 : 0;
}

int VTRiffStrumBlock::getDisplayPitch (bool top) const
{
    // The stored pitches are indices above lowestPitch, so it is added back here.
    if (strumType <= typeUp)
        return (top ? maxPitch : minPitch) + riffLanes::lowestPitch;
    if (strumType == typeMute2)
        return 42;
    if (strumType == typeMute1)
        return 41;
    return 38;
}

bool VTRiffStrumBlock::findChordAtPosition (ChordShapeComparison& comparison) const
{
    if (isMuteStrum())
        return false;
    auto block = riffer->getRiff().findChordBlockAt (getStrumEndTick());
    if (block == nullptr)
        return false;
    // The record is filled even when the result is false; the two earlier returns leave it
    // untouched. The chord track's chord is passed first, so it is the one that must be the
    // fuller.
    comparison = compareChords (block->chord, chord);
    return comparison.compatible && ! comparison.identical && comparison.firstIsFuller;
}

std::pair<int, int> VTRiffStrumBlock::computeStringRangeForFingering (const GuitarChord& newChord) const
{
    const auto oldPlayed = chord.playedStrings();
    const auto newPlayed = newChord.playedStrings();

    // With a different number of played strings there is no one-to-one match, so the bounds are
    // chosen afresh from strumPart.
    if (oldPlayed.size() != newPlayed.size())
    {
        const auto bounds = selectStrumStrings (newChord, strumPart, strumType == typeDown);
        return { bounds.below, bounds.above };
    }

    // j and k count the played strings cut off at the low and high ends. If strings 1 to 5 were
    // played with bounds 1 and 5, both are 1; for a new shape on strings 0 to 4 the bounds become
    // 0 and 4, and strings 1 to 3 sound.
    int j = 0, k = 0;
    for (int s : oldPlayed)
    {
        if (lowString >= 0 && s <= lowString)
            ++j;
        if (highString <= 5 && s >= highString)
            ++k;
    }

    const int n = (int) newPlayed.size();
    // A zero count returns the open bound without indexing, which also covers two chords with no
    // played strings.
    const int low = j == 0 ? -1 : newPlayed[(size_t) std::min (j - 1, n - 1)];
    const int high = k == 0 ? 6 : newPlayed[(size_t) std::max (0, n - k)];
    return { low, high };
}

std::shared_ptr<VTRiffStrumBlock> VTRiffStrumBlock::clone (VTRiffer& r) const
{
    auto copy = r.createStrumBlock (strumType, strumTimeMs, velocity, velocityVariance, articulation, releaseType, startTick);
    copy->endTick = endTick;
    copy->lowString = lowString;
    copy->highString = highString;
    copy->strumPart = strumPart;
    copy->stringSpan = stringSpan;
    copy->pitchSpan = pitchSpan;
    copy->releaseMode = releaseMode;
    // Runs last because the notes take their end and their selection from the fields set above.
    // The spans are copied since rebuildNotes does not compute them.
    copy->rebuildNotes();
    return copy;
}

void VTRiffStrumBlock::collectRenderNotes (std::vector<VTRiffToneNote>& out) const
{
    const juce::SpinLock::ScopedLockType sl (noteLock);
    const int n = (int) generatedNotes.size();
    const int first = strumType == typeUp ? n - 1 : 0;
    const int last = strumType == typeUp ? 0 : n - 1;

    for (int b = 0; b < n; ++b)
    {
        out.emplace_back (*generatedNotes[(size_t) b]);
        auto& copy = out.back();
        // Only the copy is shifted, so repeated renders do not drift; the note-on time stamp is
        // set to match.
        copy.startTick += 2;
        copy.messages.noteOn.setTimeStamp ((double) copy.startTick);
        // With a single note first and last are the same index, and the first-struck marker wins.
        if (b == first)
            copy.strumMarker = releaseMode != 0 ? 60 : 100;
        else if (b == last)
            copy.strumMarker = 0;
    }
}
