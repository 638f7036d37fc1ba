#pragma once

#include "tab/TabSong.h"

#include <cstddef>
#include <vector>

/** The two variants of the score document ("score.gpif"): inside a ".gpx" container or a
    ".gp" zip archive. They share one structure and differ in a few elements (track
    properties, note MIDI numbers, whammy curves, trill conversion). */
enum class ScoreVariant
{
    gpx,
    gp
};

/** The score document's flat lists, linked by numeric ids. Voices name beats and beats name
    notes; only the ids are kept until assembly builds the song's records from them. */
struct ScoreLists
{
    struct Voice
    {
        int id = -1;
        std::vector<int> beatIds;
    };

    struct Beat
    {
        TabBeat beat;               ///< everything but the notes (voice 0's notes are built in assembly)
        std::vector<int> noteIds;
    };

    std::vector<Voice> voices;
    std::vector<Beat> beats;
    std::vector<TabNote> notes;
};

/** Reads a score document held in memory into `song` (which should be empty). The song stays
    empty when the text is not a well-formed document within the XML reader's limits, or
    when it holds more than the tab readers' caps. Never throws for bad input.

    The document goes through the product's strict XML reader (no document types, no entity
    expansion, 64 levels). Children looked up on their own by name are matched ignoring
    letter case; loops over children compare names exactly.
    Threads: the loading thread (it allocates). */
void readScoreDocument (const void* data, std::size_t size, ScoreVariant variant, bool fourStringMode, TabSong& song);

/** Links the lists into the song: notes into beats, beats into voices (grace beats folded
    into the next beat), voices into each track's measures; then, for every track but a
    two-staff one, the measure headers, start ticks of measures and beats, beat grouping,
    layout, tie origins and string numbers from the highest string. Measures beyond the
    song's measure headers are dropped, and so are notes on a string the track lacks.
    Linking is by the first record with an id. Returns false (song unusable) when the
    linked song would pass the tab readers' caps. A two-staff track (never played) keeps
    its voices as linked: beat starts 960, strings as the document counts them, no layout. */
bool assembleScore (bool fourStringMode, TabSong& song, ScoreLists& lists);

/** Reads a ".gp" archive held in memory: its entry "Content/score.gpif" (exact name),
    decompressed in memory under the decoded-size cap, as a score document. */
void readGp7Data (const void* data, std::size_t size, bool fourStringMode, TabSong& song);

/** The first child named `name` ignoring letter case, or null. */
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const char* name) noexcept;
