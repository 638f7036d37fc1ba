#pragma once

#include <ostream>

/** Prints a short demonstration of the chord vocabulary: table voicings with their names,
    re-voicing for a bass note, recognition from notes and from frets, and note names. */
void printChordDemo (std::ostream& out);

/** Prints every row of the chord voicing table (voicing and full voicing) with its name. */
void printVoicingTable (std::ostream& out);
