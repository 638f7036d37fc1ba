/*
 * Prints chord vocabulary results as aligned text, in two independent entry points: a short tour
 * and a dump of the voicing tables. In the tour, a GuitarChord is filled by one route (table
 * indices, notes or raw frets) and handed to printChord, so the name, frets and variant shown are
 * whatever that route left in the object. Both entry points write to the caller's stream and leave
 * its formatting changed, since std::left is set and not restored.
 */
#include "ChordDemo.h"

#include "vocabulary/ChordVoicingTables.h"
#include "vocabulary/GuitarChord.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/StrumStringRange.h"

#include <chrono>
#include <iomanip>
#include <string>

namespace
{
// A negative fret becomes "x", so { -1, 3, 2, 0, 1, 0 } reads "x 3 2 0 1 0". Each entry adds at
// least one character, which is why a non-empty text is enough to know that a separator is due.
std::string fretList (const FretShape& frets)
{
    std::string text;
    for (int f : frets)
    {
        if (! text.empty())
            text += ' ';
        text += f < 0 ? std::string ("x") : std::to_string (f);
    }
    return text;
}

void printChord (std::ostream& out, const GuitarChord& chord, const char* how)
{
    // A width applies to the next item only and pads without cutting: a label longer than 28
    // characters pushes the later columns to the right.
    out << "  " << std::left << std::setw (28) << how << std::setw (10) << chord.getName().toStdString()
        << fretList (chord.frets) << "   (variant " << chord.voicingMode << ")\n";
}
} // namespace

void printChordDemo (std::ostream& out)
{
    // Only the table call lies between the two clock readings, so formatting and output are not in
    // the figure. The steady clock cannot be set back, so the difference is not negative.
    const auto start = std::chrono::steady_clock::now();
    const auto& table = chordVoicingTable();
    const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    out << "Chord voicing table: " << table.size() << " rows, worked out in " << std::fixed << std::setprecision (1)
        << elapsed << " ms\n\n";

    out << "Chords from the table (root, type, variant):\n";
    const struct { int root, type, variant; } examples[] {
        { 0, 0, 0 }, { 0, 0, 1 }, { 0, 0, 2 }, { 7, 0, 0 }, { 9, 1, 0 }, { 2, 1, 1 }, { 4, 2, 0 },
        { 9, 4, 0 }, { 5, 3, 0 }, { 2, 6, 0 }, { 11, 36, 1 }, { 3, 31, 2 }, { 6, 34, 0 },
    };
    for (const auto& e : examples)
    {
        GuitarChord chord;
        chord.setAll (e.root, e.type, e.variant, -1);
        // The temporary string lives until the end of this full expression, so the pointer from
        // c_str() stays valid for the whole call.
        printChord (out, chord, ("setAll " + std::to_string (e.root) + ", " + std::to_string (e.type) + ", "
                                 + std::to_string (e.variant)).c_str());
    }

    out << "\nA bass note other than the root:\n";
    {
        GuitarChord chord;
        // The last argument is the bass as a pitch class counted from C = 0, so 7 is G and 11 is
        // B; the table examples above pass -1 there.
        chord.setAll (0, 0, 0, 7);
        printChord (out, chord, "C major, bass G");
        chord.setAll (7, 0, 0, 11);
        printChord (out, chord, "G major, bass B");
        chord.setAll (9, 1, 0, 7);
        printChord (out, chord, "A minor, bass G");
    }

    out << "\nRecognised from notes:\n";
    const struct { const char* label; ChordNoteList notes; } noteSets[] {
        { "60 64 67 70 (C E G Bb)", { 60, 64, 67, 70 } },
        { "64 67 72 (E G C)", { 64, 67, 72 } },
        { "57 60 64 67 (A C E G)", { 57, 60, 64, 67 } },
        { "62 69 (D A)", { 62, 69 } },
        { "60 61 (C C#)", { 60, 61 } },
    };
    for (const auto& set : noteSets)
    {
        GuitarChord chord;
        chord.detectFromNotes (set.notes.size(), set.notes, false);
        printChord (out, chord, set.label);
    }

    out << "\nRecognised from frets:\n";
    const FretShape shapes[] {
        { -1, 3, 2, 0, 1, 0 }, { 0, 3, 2, 0, 1, 0 }, { 3, 3, 2, 0, 1, 0 }, { -1, 0, 2, 2, 1, 0 },
        { 0, 2, 0, 1, 0, 0 }, { -1, -1, 0, 2, 1, 2 }, { 5, -1, -1, -1, -1, -1 },
    };
    for (const auto& shape : shapes)
    {
        GuitarChord chord;
        // The frets must be in place before identifyFromFrets reads the chord. The label is made
        // from the input shape and the row from chord.frets, so a change to the frets would show.
        chord.frets = shape;
        chord.identifyFromFrets();
        printChord (out, chord, fretList (shape).c_str());
    }

    out << "\nNamed pitch-class sets:\n";
    const struct { const char* label; int root; std::initializer_list<int> pitchClasses; } sets[] {
        { "D F# A", 2, { 2, 6, 9 } },
        { "A C D E G", 9, { 9, 0, 2, 4, 7 } },
        { "C D Eb F G A B", 0, { 0, 2, 3, 5, 7, 9, 11 } },
        { "E F G# A B C D", 4, { 4, 5, 8, 9, 11, 0, 2 } },
    };
    for (const auto& set : sets)
    {
        // The braces zero every flag before the listed ones are set, so the order of the pitch
        // classes does not matter; each must be a valid index, 0 to 11 here.
        PitchClassFlags flags {};
        for (int pc : set.pitchClasses)
            flags[static_cast<std::size_t> (pc)] = 1;
        // A result of numChordsAndScales or more is not an index into the names and prints the
        // user entry instead.
        const int match = matchChordOrScale (set.root, flags);
        out << "  " << std::left << std::setw (28) << set.label << noteNames[static_cast<std::size_t> (set.root)] << " "
            << (match < numChordsAndScales ? chordAndScaleNames[static_cast<std::size_t> (match)].name : chordAndScaleUserEntry.name)
            << "\n";
    }

    out << "\nPartial strums of C major x 3 2 0 1 0 (strings between the bounds):\n";
    {
        const GuitarChord chord;
        const char* names[] { "AllStrings", "Lower5", "Upper5", "Lower4", "Upper4", "Middle4",
                              "Lower3", "Upper3", "Middle3", "Lower2", "Upper2", "Middle2" };
        out << "  ";
        for (int code = 0; code <= Middle2; ++code)
        {
            const auto bounds = selectStrumStrings (chord, code, false);
            // The names are indexed by code, so their order must follow the codes up to Middle2.
            // Codes 3 and 7 end a row of four and indent the next; Middle2 ends the list without
            // an indent.
            out << names[code] << " (" << bounds.below << ", " << bounds.above << ")" << (code == Middle2 ? "\n" : (code % 4 == 3 ? "\n  " : "  "));
        }
    }

    out << "\nNote names (C3 = 60):\n  ";
    for (int note : { 0, 11, 12, 24, 40, 59, 60, 64, 69, 127 })
        out << midiNoteNameWithNumber (note).toStdString() << "  ";
    out << "\n  " << stringFretText (englishStringFretPattern, 64, 5, 0).toStdString() << "\n";
}

void printVoicingTable (std::ostream& out)
{
    const auto& voicings = chordVoicingTable();
    const auto& full = chordFullVoicingTable();

    for (int type = 0; type < userChordType; ++type)
        for (int root = 0; root < 12; ++root)
        {
            GuitarChord chord (root, type);
            out << std::left << std::setw (12) << chord.getName().toStdString();
            for (int variant = 0; variant < 3; ++variant)
            {
                // The same row index serves both tables, so the three shapes after "| full:" match
                // the three before it, variant by variant.
                const auto row = static_cast<std::size_t> (chordVoicingRow (type, root, variant));
                out << std::setw (22) << fretList (voicings[row]);
            }
            out << "| full:";
            for (int variant = 0; variant < 3; ++variant)
                out << "  " << fretList (full[static_cast<std::size_t> (chordVoicingRow (type, root, variant))]);
            out << "\n";
        }
}
