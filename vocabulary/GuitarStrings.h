#pragma once

#include <array>

/** Basic facts of the six-string guitar shared by the chord code, the strummer and the
    riff and tab code. Strings are indexed 0 (sixth, lowest, low E) to 5 (first, high E).
    Compile-time constants: any thread. */
inline constexpr int numGuitarStrings = 6;

/** The fret value of a string that is not played. */
inline constexpr int mutedFret = -1;

/** MIDI notes of the open strings in standard tuning, string 0 first. The pitch of string s
    at fret f is standardTuning[s] + f. */
inline constexpr std::array<int, numGuitarStrings> standardTuning { 40, 45, 50, 55, 59, 64 };

/** One fret per string, string 0 first; `mutedFret` for a string that is not played. */
using FretShape = std::array<int, numGuitarStrings>;

/** Pitch class 0..11 of any integer note (also of negative values). */
constexpr int pitchClassOf (int note) noexcept
{
    return ((note % 12) + 12) % 12;
}
