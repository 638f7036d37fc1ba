#pragma once

#include "tab/VTGP4Reader.h"

/** Reads Guitar Pro 5 files (the 5.00 layout for the version text "FICHIER GUITAR PRO v5.00",
    the 5.10 layout for any other): page setup, per-measure triplet feel, two voices per
    measure (a voice-1 beat shares the voice-0 beat that starts at the same tick, or is
    appended), named chords, mix changes with tempo names, heavy accents and artificial
    harmonics placed on a fret offset. Blocks the model does not use are skipped by count.
    Same life and threads as VTGP3Reader. */
class VTGP5Reader : public VTGP4Reader
{
public:
    using VTGP4Reader::VTGP4Reader;

    void readSong (TabByteReader& in, TabSong& song) override;

protected:
    void readInfo (TabByteReader& in, TabSong& song) override;
    void readMeasureHeader (TabByteReader& in, TabSong& song, int index) override;
    void readTracks (TabByteReader& in, TabSong& song, int count) override;
    void readVoice (TabByteReader& in, TabTrack& track, TabMeasure& measure, TabTrackLayout& layout) override;
    int readBeat (TabByteReader& in, int start, TabMeasure& measure, TabTrack& track, int voice) override;
    void readChord (TabByteReader& in, int stringCount, TabBeat& beat) override;
    void readMixTableChange (TabByteReader& in, TabMeasure& measure, TabBeat& beat) override;
    void readNote (TabByteReader& in, TabNote& note, const TabString& string, TabTrack& track, const TabNoteEffects& preset) override;
    void readGrace (TabByteReader& in, TabGraceNote& grace) override;
    void readHarmonic (TabByteReader& in, TabNote& note) override;

    virtual void readPageSetup (TabByteReader& in, TabSong& song);

    /** The 5.00 layout; every other version text reads as 5.10. */
    bool isFiveZero() const noexcept { return isVersion ("FICHIER GUITAR PRO v5.00"); }
    /** True for a beat a later voice added that holds no notes, text, chord or mix change. */
    static bool carriesNothing (const TabBeat& beat, int voiceIndex) noexcept;
    /** Moves the beats the second voice appended (none of the first voice's starts) out of
        the measure's beats into its later-voice beats. */
    void keepLaterVoiceBeatsApart (TabMeasure& measure) const;
    /** Turns a stored artificial-harmonic note value into a fret offset of 5, 7 or 12. */
    void placeArtificialHarmonic (TabNote& note) const noexcept;
};
