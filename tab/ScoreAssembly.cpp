#include "tab/ScoreDocumentReader.h"

#include "tab/TabLayout.h"
#include "tab/VTGP3Reader.h"

#include <climits>
#include <unordered_map>

namespace
{
    constexpr TabReadCaps scoreCaps {};

    /** Index of the first record per id, and how often each id is asked for, so that a
        record asked for once can be moved instead of copied. */
    template <typename Record, typename IdOf>
    std::unordered_map<int, size_t> indexFirst (const std::vector<Record>& records, IdOf idOf)
    {
        std::unordered_map<int, size_t> index;
        index.reserve (records.size());
        for (size_t i = 0; i < records.size(); ++i)
            index.emplace (idOf (records[i]), i);   // keeps the first
        return index;
    }

    /** Counts placed records against a cap. */
    struct Budget
    {
        std::int64_t left;
        bool take (std::int64_t n) noexcept { left -= n; return left >= 0; }
    };

    /** Folds each grace beat into the beat after it and removes it. */
    void foldGraceBeats (std::vector<TabBeat>& beats)
    {
        size_t kept = 0;
        for (size_t i = 0; i < beats.size(); ++i)
        {
            auto& beat = beats[i];
            if (! beat.isGraceBeat)
            {
                if (kept != i)
                    beats[kept] = std::move (beat);
                ++kept;
                continue;
            }

            if (i + 1 < beats.size() && beat.hasNotesInVoiceZero() && beats[i + 1].hasNotesInVoiceZero())
            {
                auto& grace = beats[i + 1].voices[0].notes.front().effects.grace;
                grace.present = true;
                grace.fret = beat.voices[0].notes.front().fret;
                grace.velocity = beat.dynamicVelocity;
                grace.transition = 1;
            }
        }
        beats.resize (kept);
    }

    /** Start ticks of a track's measures (from the headers) and of their voice-0 beats. */
    bool computeStarts (TabTrack& track)
    {
        for (auto& measure : track.measures)
        {
            std::int64_t start = measure.header.start;
            for (auto& beat : measure.beats)
            {
                beat.start = (int) start;
                start += beat.getTicks();
                if (start > INT_MAX / 2)
                    return false;
            }
        }
        return true;
    }

    /** Tie origins, let ring carried along ties, strings from the highest string; notes on a
        string the track lacks are dropped, frets kept within -1..99. */
    struct TieCarry
    {
        int measure = 0, beat = 0;
        bool letRing = false;

        void apply (TabBeat& beat_, int measureIndex, int beatIndex, int stringCount)
        {
            auto& notes = beat_.voices[0].notes;
            for (auto& note : notes)
                if (note.tie)
                {
                    note.tieOriginMeasure = measure;
                    note.tieOriginBeat = beat;
                    if (letRing)
                        note.effects.letRing = true;
                }

            for (auto& note : notes)
            {
                // Any int may have been read: out of range reads as 0 (a string no track has).
                const std::int64_t string = (std::int64_t) stringCount - note.string;
                note.string = string >= 1 && string <= stringCount ? (int) string : 0;
                if (note.isTieStart)
                {
                    letRing = note.effects.letRing;
                    beat = beatIndex;
                    measure = measureIndex;
                }
                note.fret = juce::jlimit (-1, 99, note.fret);
            }

            notes.erase (std::remove_if (notes.begin(), notes.end(),
                                         [stringCount] (const TabNote& n) { return n.string < 1 || n.string > stringCount; }),
                         notes.end());
        }
    };

    bool completeTrack (TabTrack& track, const TabSong& song)
    {
        // Bars beyond the master bars have no header to take.
        if (track.measures.size() > song.measureHeaders.size())
            track.measures.resize (song.measureHeaders.size());

        const int stringCount = (int) track.strings.size();
        TabTrackLayout layout;
        TieCarry carry;
        const TabMeasure* previous = nullptr;

        for (size_t l = 0; l < track.measures.size(); ++l)
        {
            auto& measure = track.measures[l];
            measure.header = song.measureHeaders[l];
        }
        if (! computeStarts (track))
            return false;

        for (size_t l = 0; l < track.measures.size(); ++l)
        {
            auto& measure = track.measures[l];
            measure.groupBeats();
            layout.beginMeasure (measure, previous);
            for (size_t m = 0; m < measure.beats.size(); ++m)
            {
                layout.placeBeat (measure.beats[m]);
                carry.apply (measure.beats[m], (int) l, (int) m, stringCount);
            }
            layout.endMeasure (measure);
            previous = &measure;
        }
        track.layoutWidth = layout.finish (previous);
        return true;
    }
}

bool assembleScore (bool fourStringMode, TabSong& song, ScoreLists& lists)
{
    // Measure starts from the master bars, as the binary readers give them.
    std::int64_t start = tabFirstMeasureStart;
    for (auto& header : song.measureHeaders)
    {
        header.start = (int) start;
        start += header.timeSignature.getMeasureTicks();
        if (start > INT_MAX / 2)
            return false;
    }

    Budget notes { scoreCaps.maxNotes };
    Budget beats { scoreCaps.maxBeats };

    // Notes into beats.
    const auto noteIndex = indexFirst (lists.notes, [] (const TabNote& n) { return n.scoreId; });
    for (auto& record : lists.beats)
    {
        auto& beat = record.beat;
        auto& voiceNotes = beat.voices[0].notes;
        voiceNotes.reserve (record.noteIds.size());

        for (const int id : record.noteIds)
        {
            const auto found = noteIndex.find (id);
            if (found == noteIndex.end())
            {
                voiceNotes.emplace_back();
                voiceNotes.back().scoreId = id;
                continue;
            }

            voiceNotes.push_back (lists.notes[found->second]);
            auto& note = voiceNotes.back();
            note.velocity = beat.dynamicVelocity;
            if (beat.hasTremoloPicking)
            {
                note.effects.hasTremoloPicking = true;
                note.effects.tremoloPickingDuration = beat.tremoloPickingDuration;
            }
            if (note.isTapped)
                beat.effects.tapping = true;
            beat.addNoteEffectSummary (note);
        }
        record.noteIds = {};

        if (fourStringMode)
            beat.effects.strokeDirection = 0;
    }
    lists.notes = {};

    // Beats into voices.
    const auto beatIndex = indexFirst (lists.beats, [] (const ScoreLists::Beat& b) { return b.beat.scoreId; });
    std::vector<std::vector<TabBeat>> voiceBeats (lists.voices.size());
    for (size_t v = 0; v < lists.voices.size(); ++v)
    {
        auto& placed = voiceBeats[v];
        placed.reserve (lists.voices[v].beatIds.size());
        for (const int id : lists.voices[v].beatIds)
        {
            const auto found = beatIndex.find (id);
            if (found == beatIndex.end())
            {
                placed.emplace_back();
                placed.back().scoreId = id;
            }
            else
            {
                placed.push_back (lists.beats[found->second].beat);
            }
        }
        foldGraceBeats (placed);
    }
    lists.beats = {};

    // Voices into measures, then each track completed as the binary readers leave it. A voice
    // can be named by any number of bars: the song's size is checked before it is built.
    const auto voiceIndex = indexFirst (lists.voices, [] (const ScoreLists::Voice& v) { return v.id; });
    std::vector<std::int64_t> notesPerVoice (voiceBeats.size(), 0);
    for (size_t v = 0; v < voiceBeats.size(); ++v)
        for (const auto& beat : voiceBeats[v])
            notesPerVoice[v] += (std::int64_t) beat.voices[0].notes.size();

    for (const auto& track : song.tracks)
        for (const auto& measure : track.measures)
        {
            const auto found = voiceIndex.find (measure.scoreId);
            if (found != voiceIndex.end()
                && (! beats.take ((std::int64_t) voiceBeats[found->second].size()) || ! notes.take (notesPerVoice[found->second])))
                return false;
        }

    for (auto& track : song.tracks)
    {
        for (auto& measure : track.measures)
        {
            const auto found = voiceIndex.find (measure.scoreId);
            if (found != voiceIndex.end())
                measure.beats = voiceBeats[found->second];
        }

        if (! track.isTwoStaff && ! completeTrack (track, song))
            return false;
    }
    return true;
}
