#pragma once

#include "riff/RiffNotes.h"
#include "vocabulary/GuitarChord.h"
#include "vocabulary/StrumStringRange.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

class VTRiffer;

/** The property ids of strum-block edit actions. */
enum StrumBlockPropertyId : int
{
    strumPropStart = 12,
    strumPropEnd = 13,
    strumPropReleaseMode = 14,
    strumPropStrumTime = 15,
    strumPropStrumType = 16,
    strumPropVelocity = 17,
    strumPropVariance = 18,
    strumPropArticulation = 19,
    strumPropReleaseType = 20,
    strumPropMuted = 21,
    strumPropLowString = 22,
    strumPropHighString = 23
};

/** One strum of a chord placed in a riff: a span of ticks, a direction (0 down, 1 up) or a
    mute-strum kind (2 "Mute2", 3 "Mute1"), a strum time in milliseconds, a velocity ramp
    across the strings, the chord shape and the strings to play (lowString < k < highString).

    Chord strums generate one tone note per played string (reused `stringNotes`, staggered
    over the strum time); mute strums generate none (the renderer plays them as noises).

    Tick length of t milliseconds: trunc((1920 / denominator) * (tempo / 60) * t * 0.001) in
    single precision, with the riff player's tempo and denominator.

    Threads: the message thread edits (every setter). The generator thread reads a block's
    fields under the riff's strum-block list lock (to read), so every setter holds that lock
    to write; it may wait there for one render of the blocks. Inside it, `noteLock` (a spin
    lock) guards `generatedNotes` and the fields of the string notes against the generator's
    `collectRenderNotes` and `getFirstStruckNote`, which copy them (the string links are set
    under it too). Held by shared pointer from the riff player's pool.
*/
class VTRiffStrumBlock : public VTRiffElementBase, public std::enable_shared_from_this<VTRiffStrumBlock>
{
public:
    static constexpr int typeDown = 0, typeUp = 1, typeMute2 = 2, typeMute1 = 3;

    VTRiffStrumBlock (VTRiffer& riffer, int strumType, int strumTimeMs, int velocity,
                      int velocityVariance, int articulation, int releaseType, int startTick);

    // ----- layout -----------------------------------------------------------------------------
    void rebuildNotes();
    void updateSpans();
    void applyVelocityRamp();
    void layoutNoteTimes();
    void updateStrumSpan();
    void refresh() { updateSpans(); rebuildNotes(); }

    /** Sets up one generated note (step 4 of rebuildNotes) without the lock. */
    void configureStringNote (VTRiffToneNote& note, int string, int fret, int index, int count);

    // ----- setters (message thread) -----------------------------------------------------------
    void setStartTick (int t);
    void moveTo (int t);
    void setStartAndEnd (int s, int e);
    void setEndTick (int e);
    void setStrumTime (int ms);
    void setStrumType (int t);
    void setVelocity (int v);
    void setVelocityVariance (int v);
    void setArticulation (int a);
    void setReleaseType (int r);
    void setReleaseMode (int m);
    void setMuted (bool b);
    void setLowString (int a);
    void setHighString (int b);
    void setStringRange (int a, int b, bool recomputeStrumPart);
    void setChord (const GuitarChord& c);

    /** Lengthens the block to at least start + span at the current timing, then re-times
        its notes (after a tempo or metre change). */
    void refreshTiming();

    // ----- properties -------------------------------------------------------------------------
    int getProperty (int id) const noexcept;
    /** Editing range of a property id; (0, 0) for ids without one. */
    static std::pair<int, int> getPropertyRange (int id) noexcept;

    // ----- queries ----------------------------------------------------------------------------
    const GuitarChord& getChord() const noexcept { return chord; }
    std::array<int, 2> getStringSpan() const noexcept { return stringSpan; }
    std::array<int, 2> getPitchSpan() const noexcept { return pitchSpan; }
    int getLowString() const noexcept { return lowString; }
    int getHighString() const noexcept { return highString; }
    int getStrumType() const noexcept { return strumType; }
    int getStrumTimeMs() const noexcept { return strumTimeMs; }
    int getVelocityVariance() const noexcept { return velocityVariance; }
    int getArticulation() const noexcept { return articulation; }
    int getReleaseType() const noexcept { return releaseType; }
    int getReleaseMode() const noexcept { return releaseMode; }
    int getStrumSpanTicks() const noexcept { return strumSpanTicks; }
    int getStrumPart() const noexcept { return strumPart; }
    int getMinPitch() const noexcept { return minPitch; }
    int getMaxPitch() const noexcept { return maxPitch; }
    /** The generated notes (message thread; other threads use collectRenderNotes). */
    const std::vector<std::shared_ptr<VTRiffToneNote>>& getGeneratedNotes() const noexcept { return generatedNotes; }

    int getStrumEndTick() const;
    std::shared_ptr<VTRiffToneNote> getNoteForString (int string) const;
    /** Guards the generated notes' fields against the generator thread's copies; held only
        for a few assignments. */
    juce::SpinLock& getNoteLock() const noexcept { return noteLock; }
    std::shared_ptr<VTRiffToneNote> getFirstStruckNote() const;
    bool isMuteStrum() const noexcept { return strumType >= 2; }
    bool hasStrummableChord() const noexcept;
    int getDisplayString (bool top) const;
    int getDisplayPitch (bool top) const;

    /** Whether the chord track's chord under the strum end is a new fingering of this
        block's chord; `comparison` receives the comparison record. */
    bool findChordAtPosition (ChordShapeComparison& comparison) const;

    /** String bounds that keep the same strings excluded under a new fingering. */
    std::pair<int, int> computeStringRangeForFingering (const GuitarChord& newChord) const;

    std::shared_ptr<VTRiffStrumBlock> clone (VTRiffer& riffer) const;

    /** Generator thread: value copies of the generated notes, 2 ticks later, with their
        controller-118 markers (first struck 100, or 60 in release mode 1; last struck 0). */
    void collectRenderNotes (std::vector<VTRiffToneNote>& out) const;

    /** Ticks of a time in milliseconds at the player's tempo and denominator. */
    int msToTicks (float ms) const;

    VTRiffer* riffer;
    std::int32_t strumType;
    std::int32_t strumTimeMs;
    std::int32_t velocityVariance;
    std::int32_t articulation;
    std::int32_t releaseType;
    std::int32_t releaseMode;
    GuitarChord chord;

private:
    /** The riff's strum-block list lock, which the generator thread holds (to read) while it
        renders the blocks: every setter holds it to write, outside `noteLock`. */
    juce::ReadWriteLock& riffListLock() const noexcept;
    int strumTickOf (int index, int count) const;
    int rampVelocityOf (int index, int count) const;
    int openPitch (int string) const;

    std::vector<std::shared_ptr<VTRiffToneNote>> generatedNotes;
    std::array<std::shared_ptr<VTRiffToneNote>, 6> stringNotes;
    std::int32_t strumSpanTicks = 0;
    std::int32_t minPitch = 46, maxPitch = 0;
    std::array<int, 2> stringSpan { 0, 0 };
    std::array<int, 2> pitchSpan { 0, 0 };
    std::int32_t lowString = -1, highString = 6;
    std::int32_t strumPart = 0;
    mutable juce::SpinLock noteLock;
};
