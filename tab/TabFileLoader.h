#pragma once

#include "tab/TabSong.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/** Which binary reader a version header asks for, and the version text it is given. */
struct TabVersionMatch
{
    enum class Reader { none, gp3, gp4, gp5 };

    Reader reader = Reader::none;
    juce::String version;
};

/** What a load gives the tab player to install. */
struct TabLoadResult
{
    std::unique_ptr<TabSong> song;   ///< null when the load failed
    int firstPlayableTrack = -1;     ///< the track to select (parameter "T-Track Index")
    int trackCount = 0;              ///< the track parameter's range is 0..trackCount - 1
    juce::String error;              ///< why the load failed (for logs; the panel shows its own text)

    bool succeeded() const noexcept { return song != nullptr; }
};

/** Where the listener was in a song, kept across a reload. */
struct TabPlace
{
    int trackIndex = 0;
    int measureIndex = 0;
    int beatIndex = 0;
    int repeatPass = 0;
    int endingPass = 0;

    bool operator== (const TabPlace& o) const noexcept
    {
        return trackIndex == o.trackIndex && measureIndex == o.measureIndex && beatIndex == o.beatIndex
            && repeatPass == o.repeatPass && endingPass == o.endingPass;
    }
};

/** Turns a Guitar Pro file into a song with a playable track: ".gpx" containers, ".gp" zip
    archives (extensions compared case-sensitively) and, for any other name, Guitar Pro 3, 4
    and 5 files told apart by their 31-byte version header.

    Files are read whole into memory, at most `maxFileBytes`; nothing is written to disk.
    A failure of any kind (unreadable, too large, unknown header, damaged data, no playable
    track) gives a result without a song, so the caller keeps what it had.
    Threads: the message thread or a loading thread, never the audio thread (it allocates
    and reads files). It touches no player state: the player installs the result. */
class TabFileLoader
{
public:
    static constexpr std::size_t maxFileBytes = 32u * 1024u * 1024u;

    /** Loads a file from disk. */
    static TabLoadResult loadTabFile (const juce::File& file, bool fourStringMode);

    /** Loads a file already in memory; `path` supplies the extension and the title. */
    static TabLoadResult loadTabData (const juce::String& path, const void* data, std::size_t size, bool fourStringMode);

    /** The reader for a version header (a length byte and 30 characters; shorter input is
        read as far as it goes): first match of the five candidate texts wins. */
    static TabVersionMatch matchVersionHeader (const void* header, std::size_t size);
};

/** The place to continue from after the same file was loaded again: the remembered track
    when it is playable in the new song, else `loadedTrack`; the remembered measure (and its
    repeat counters) when the track has it, else measure 0 with counters 0; the remembered
    beat when that measure has it, else beat 0. */
TabPlace restoreTabPlace (const TabSong& song, int loadedTrack, const TabPlace& remembered) noexcept;
