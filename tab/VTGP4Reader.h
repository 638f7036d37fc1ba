#pragma once

#include "tab/VTGP3Reader.h"

/** Reads Guitar Pro 4 files: the Guitar Pro 3 steps with lyrics, an octave, two-byte beat and
    note effects, tremolo bars with points, all-tracks mix flags, tremolo picking, harmonics,
    trills and slide kinds. Same life and threads as VTGP3Reader. */
class VTGP4Reader : public VTGP3Reader
{
public:
    using VTGP3Reader::VTGP3Reader;

    void readSong (TabByteReader& in, TabSong& song) override;

protected:
    int readBeat (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voice) override;
    void readChord (TabByteReader& in, int stringCount, TabBeat& beat) override;
    void readBeatEffects (TabByteReader& in, TabBeat& beat, TabNoteEffects& preset) override;
    void readTremoloBar (TabByteReader& in, TabBeat& beat) override;
    void readMixTableChange (TabByteReader& in, TabMeasure& measure, TabBeat& beat) override;
    void readNoteEffects (TabByteReader& in, TabNote& note) override;

    virtual void readLyrics (TabByteReader& in, TabSong& song);
    virtual void readTremoloPicking (TabByteReader& in, TabNote& note);
    virtual void readHarmonic (TabByteReader& in, TabNote& note);
    virtual void readTrill (TabByteReader& in, TabNote& note);

    /** Reads the all-tracks flags byte of a mix change. */
    static void readAllTracksFlags (TabByteReader& in, TabMixTableChange& change);
    /** True for the version texts that read a slide byte 4 as a slide out upwards. */
    bool slidesOutUpwards() const noexcept;
    /** True for the Guitar Pro 5 version texts (stroke speeds stored up first). */
    bool isVersionFive() const noexcept;
};
