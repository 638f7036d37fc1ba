#pragma once

#include "riff/VTRiffer.h"

/** The product's riff player: new notes default to velocity 80, and the guitar's playable
    range answers the fret questions (string placement, MIDI import).
    Threads: as VTRiffer; the two queries are pure functions of the open-string pitches. */
class VQGRiffer final : public VTRiffer
{
public:
    explicit VQGRiffer (RifferLinks links);
    ~VQGRiffer() override;

    /** 47 for harmonics; string 5 up to MIDI 84, the other strings to fret 20. */
    int getHighestPlayableFret (int string, bool harmonic) const override;

    /** Harmonics on frets 2..34; string 0 down to MIDI 38 (negative frets); strings 1..5
        from the open string up to the highest playable fret. */
    bool isPlayablePosition (int string, int fret, bool harmonic) const override;
};
