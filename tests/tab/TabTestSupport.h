/*
 * Gives tests a short path from song data to a parsed TabSong. A gpfix::SongRow, such as the one
 * simpleSong builds, is written to file bytes, and those bytes go through header matching and the
 * chosen reader. Bytes is the other way in: its calls chain, each appending to one vector, so
 * fields must be added in file order. Nothing is shared between reads, as each creates its own
 * reader and song.
 */
#pragma once

#include "fixtures/GpFileWriter.h"
#include "tab/TabFileLoader.h"
#include "tab/VTGP5Reader.h"

#include <optional>
#include <string>
#include <vector>

namespace tabtest
{
    /** Reads Guitar Pro 3-5 bytes with the reader their header asks for; nullopt when the
        reader raised its error or no reader matched. */
    inline std::optional<TabSong> readGp (const std::vector<std::uint8_t>& bytes, bool fourStringMode = false,
                                          const TabReadCaps& caps = {})
    {
        const auto match = TabFileLoader::matchVersionHeader (bytes.data(), bytes.size());
        std::unique_ptr<VTGP3Reader> reader;
        if (match.reader == TabVersionMatch::Reader::gp3) reader = std::make_unique<VTGP3Reader> (match.version, fourStringMode);
        if (match.reader == TabVersionMatch::Reader::gp4) reader = std::make_unique<VTGP4Reader> (match.version, fourStringMode);
        if (match.reader == TabVersionMatch::Reader::gp5) reader = std::make_unique<VTGP5Reader> (match.version, fourStringMode);
        /* The size check also keeps the subtraction below from wrapping around on input shorter
           than the 31-byte version header. */
        if (reader == nullptr || bytes.size() < 31)
            return std::nullopt;
        reader->setCaps (caps);

        TabSong song;
        try
        {
            /* The reader starts just after the header, so its first field is at offset 31. */
            TabByteReader in (bytes.data() + 31, bytes.size() - 31);
            reader->readSong (in, song);
        }
        catch (const TabLoadError&)
        {
            /* Whatever was read before the error is dropped with the local song; other exception
               types pass through to the test. */
            return std::nullopt;
        }
        return song;
    }

    inline std::optional<TabSong> readGp (const gpfix::SongRow& row, bool fourStringMode = false)
    {
        return readGp (gpfix::writeGpFile (row), fourStringMode);
    }

    /** Bytes appended by hand: the tests that spell a layout out field by field use only this. */
    struct Bytes
    {
        std::vector<std::uint8_t> data;

        Bytes& u8 (int v) { data.push_back ((std::uint8_t) v); return *this; }
        Bytes& zeros (int n) { data.insert (data.end(), (size_t) n, 0); return *this; }
        Bytes& i32 (std::int32_t v)
        {
            /* Lowest byte first: 258 becomes 2, 1, 0, 0. The unsigned cast makes negative values
               shift as plain bit patterns. */
            for (int i = 0; i < 4; ++i)
                data.push_back ((std::uint8_t) ((std::uint32_t) v >> (8 * i)));
            return *this;
        }
        Bytes& raw (const std::string& s) { data.insert (data.end(), s.begin(), s.end()); return *this; }
        /** An int text with its length byte, as the formats store names. */
        Bytes& text (const std::string& s) { i32 ((int) s.size() + 1); u8 ((int) s.size()); return raw (s); }
        /* Pads to 31 bytes in all: a 24-character version gives 1 + 24 + 6. The version must not
           exceed 30 characters, or the padding count turns negative. */
        Bytes& header (const std::string& version) { u8 ((int) version.size()); raw (version); return zeros (30 - (int) version.size()); }
    };

    /** One six-string track, `measures` measures, each a whole rest-less quarter-note beat list. */
    inline gpfix::SongRow simpleSong (gpfix::GpVersion version, int measures = 1, int beatsPerMeasure = 4)
    {
        gpfix::SongRow song;
        song.version = version;
        song.title = "Simple";
        song.measures.resize ((size_t) measures);
        gpfix::TrackRow track;
        for (int m = 0; m < measures; ++m)
        {
            auto& beats = track.measures.emplace_back()[0];
            for (int b = 0; b < beatsPerMeasure; ++b)
            {
                gpfix::BeatRow beat;
                gpfix::NoteRow note;
                /* Strings cycle 1 to 6 and frets 0 to 4, so beat 6 is string 1, fret 1. */
                note.string = 1 + b % 6;
                note.fret = b % 5;
                beat.notes.push_back (note);
                beats.push_back (beat);
            }
        }
        song.tracks.push_back (track);
        return song;
    }

    inline const std::vector<gpfix::GpVersion>& allBinaryVersions()
    {
        static const std::vector<gpfix::GpVersion> versions { gpfix::GpVersion::gp3, gpfix::GpVersion::gp4,
                                                              gpfix::GpVersion::gp5_00, gpfix::GpVersion::gp5_10 };
        return versions;
    }
}
