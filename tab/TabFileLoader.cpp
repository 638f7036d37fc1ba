/*
 * Turns tab data into a song, or into a result that carries only an error text. Loading from disk
 * checks the size, reads the bytes and hands them to the in-memory load, which picks a reader by
 * extension or, for other names, by the version text at the start of the data. Whichever reader
 * ran, the song must have a playable track before it is given out. A separate function fits a
 * remembered position to a reloaded song.
 */
#include "tab/TabFileLoader.h"

#include "tab/GpxReader.h"
#include "tab/TabByteReader.h"
#include "tab/ScoreDocumentReader.h"
#include "tab/VTGP5Reader.h"

namespace
{
    // Keeps the text through the last occurrence of the character; text without it comes back
    // whole.
    juce::String upToLast (const juce::String& text, const char* character)
    {
        const int at = text.lastIndexOf (character);
        return at < 0 ? text : text.substring (0, at + 1);
    }

    juce::String upToFirst (const juce::String& text, const char* character)
    {
        const int at = text.indexOf (character);
        return at < 0 ? text : text.substring (0, at + 1);
    }

    bool isOneOf (const juce::String& text, std::initializer_list<const char*> candidates)
    {
        for (const char* candidate : candidates)
            if (text == candidate)
                return true;
        return false;
    }

    TabLoadResult failure (const juce::String& why)
    {
        TabLoadResult result;
        result.error = why;
        return result;
    }

    // An unmatched header gives null, which the caller has to test before using the reader.
    std::unique_ptr<VTGP3Reader> createReader (const TabVersionMatch& match, bool fourStringMode)
    {
        switch (match.reader)
        {
            case TabVersionMatch::Reader::gp3: return std::make_unique<VTGP3Reader> (match.version, fourStringMode);
            case TabVersionMatch::Reader::gp4: return std::make_unique<VTGP4Reader> (match.version, fourStringMode);
            case TabVersionMatch::Reader::gp5: return std::make_unique<VTGP5Reader> (match.version, fourStringMode);
            case TabVersionMatch::Reader::none: break;
        }
        return nullptr;
    }
}

TabVersionMatch TabFileLoader::matchVersionHeader (const void* header, std::size_t size)
{
    const auto text31 = TabByteReader::bytesToText (static_cast<const std::uint8_t*> (header), std::min<std::size_t> (size, 31));
    // Starting at the first F drops the length byte in front of the text; without an F the text is
    // empty and matches nothing below.
    const int firstF = text31.indexOf ("F");
    const auto text = firstF < 0 ? juce::String() : text31.substring (firstF);

    const auto c0 = upToLast (text, "0");
    const auto c6 = upToLast (text, "6");
    const auto c4 = upToFirst (text, "4");
    const auto c3 = upToFirst (text, "3");
    const auto c5 = upToFirst (text, "5");

    using R = TabVersionMatch::Reader;
    // Within a generation, the cut at a later digit is tried before the cut at the major digit.
    // For v5.01 the cut at the last 0 gives v5.0, which is not listed, and the cut at the first 5
    // then still selects gp5, with the shorter version text.
    if (c0 == "FICHIER GUITAR PRO v3.00")
        return { R::gp3, c0 };
    if (c3 == "FICHIER GUITAR PRO v3")
        return { R::gp3, c3 };
    if (isOneOf (c0, { "FICHIER GUITAR PRO v4.00", "FICHIER GUITAR PRO v4.0", "FICHIER GUITAR PRO v4.00A" }))
        return { R::gp4, c0 };
    if (isOneOf (c6, { "FICHIER GUITAR PRO v4.06", "FICHIER GUITAR PRO L4.06", "FICHIER GUITAR PRO v4.0" }))
        return { R::gp4, c6 };
    if (c4 == "FICHIER GUITAR PRO v4")
        return { R::gp4, c4 };
    if (isOneOf (c0, { "FICHIER GUITAR PRO v5.00", "FICHIER GUITAR PRO v5.10" }))
        return { R::gp5, c0 };
    if (c5 == "FICHIER GUITAR PRO v5")
        return { R::gp5, c5 };
    return {};
}

TabLoadResult TabFileLoader::loadTabFile (const juce::File& file, bool fourStringMode)
{
    if (! file.existsAsFile())
        return failure ("not a file");
    if (file.getSize() > (juce::int64) maxFileBytes)
        return failure ("file too large");

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return failure ("cannot open the file");

    // Read at most one byte more than the cap, whatever the size said a moment ago.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes + 1);
    // The extra byte tells a file of exactly the cap (33554432 bytes) from a longer one, which
    // would otherwise be cut short and parsed as if complete.
    if (bytes.getSize() > maxFileBytes)
        return failure ("file too large");

    return loadTabData (file.getFullPathName(), bytes.getData(), bytes.getSize(), fourStringMode);
}

TabLoadResult TabFileLoader::loadTabData (const juce::String& path, const void* data, std::size_t size, bool fourStringMode)
{
    if (size > maxFileBytes)
        return failure ("file too large");

    const int dot = path.lastIndexOf (".");
    const auto extension = dot < 0 ? path : path.substring (dot + 1);

    auto song = std::make_unique<TabSong>();
    if (extension == "gpx")
    {
        GpxReader (fourStringMode).readGpxFile (data, size, *song);
    }
    else if (extension == "gp")
    {
        readGp7Data (data, size, fourStringMode, *song);
    }
    else
    {
        const auto match = matchVersionHeader (data, size);
        auto reader = createReader (match, fourStringMode);
        // A short header can still match: "FICHIER GUITAR PRO v3.00" with its length byte is only
        // 25 bytes. Without the size test, size - 31 below would wrap round to a huge unsigned
        // length.
        if (reader == nullptr || size < 31)
            return failure ("not a Guitar Pro file");

        try
        {
            TabByteReader in (static_cast<const std::uint8_t*> (data) + 31, size - 31);
            reader->readSong (in, *song);
        }
        catch (const TabLoadError& e)
        {
            // The song may be half filled when a reader throws; returning here destroys it.
            return failure (e.what());
        }
    }

    // The two branches without a try report nothing themselves, so a song they leave without a
    // playable track is refused here.
    const int playable = findFirstPlayableTrack (*song);
    if (playable < 0)
        return failure ("no playable track");

    if (song->title.isEmpty())
    {
        // Both separators are cut, so either path style works: "/music/My.Song.gp5" gives
        // "tMy.Song", losing only the last extension.
        const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        const int nameDot = name.lastIndexOf (".");
        song->title = "t" + (nameDot < 0 ? name : name.substring (0, nameDot));
    }

    TabLoadResult result;
    result.firstPlayableTrack = playable;
    // The count has to be read before the move on the next line, which leaves the pointer null.
    result.trackCount = (int) song->tracks.size();
    result.song = std::move (song);
    return result;
}

TabPlace restoreTabPlace (const TabSong& song, int loadedTrack, const TabPlace& remembered) noexcept
{
    TabPlace place;
    const auto& tracks = song.tracks;
    const bool keepTrack = remembered.trackIndex >= 0 && remembered.trackIndex < (int) tracks.size()
                        && isTabTrackPlayable (tracks[(size_t) remembered.trackIndex]);
    place.trackIndex = keepTrack ? remembered.trackIndex : loadedTrack;

    if (place.trackIndex < 0 || place.trackIndex >= (int) tracks.size())
        return place;

    const auto& measures = tracks[(size_t) place.trackIndex].measures;
    const int measure = std::max (remembered.measureIndex, 0);
    if (measure < (int) measures.size())
    {
        place.measureIndex = measure;
        place.repeatPass = remembered.repeatPass;
        place.endingPass = remembered.endingPass;
    }

    // The beat is tested against the measure chosen above, even when that fell back to 0:
    // remembered measure 40, beat 3 in a track of 30 measures becomes measure 0, beat 3 if measure
    // 0 has at least four beats.
    const int beat = std::max (remembered.beatIndex, 0);
    const auto beatCount = measures.empty() ? 0 : (int) measures[(size_t) place.measureIndex].beats.size();
    place.beatIndex = beat < beatCount ? beat : 0;
    return place;
}
