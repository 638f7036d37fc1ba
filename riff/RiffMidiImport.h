#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>

class VTRiff;
class VTRiffer;

/** Standard MIDI file import into a new riff (VTRiffer::importMidiFile is the entry).

    One track of the file becomes the riff: pitch keys 38..84 become tone notes placed on
    strings and frets by a model of the fretting hand (a window of frets around the hand
    position that follows the music), the key switches the riff player itself sends (24..30
    articulation and release, 31..36 string, 37 + a pitch key the hand position) set up the
    notes that follow, noise keys become FX notes, a slide-in over a sounding note a legato
    note, and pitch bend and controllers (but 118, the strum marker) controller-lane points.
    A riff exported as MIDI therefore reads back with its strings, frets and articulations.

    Files are outside input: larger than 16 MB they are refused unread, a time signature of
    numerator 0 or an exponent of 31 or more, and a tempo of 0, fall back to 4/4 and 120,
    every tick stays inside the riff's 1..256 measures.

    Threads: message thread.
*/
namespace riffMidiImport
{
constexpr juce::int64 maximumFileBytes = 16 * 1024 * 1024;

/** The last track with a note-on, pitch bend or controller among its first ten events; 0. */
int chooseTrack (const juce::MidiFile& file);
/** (tempo, (numerator, denominator)) of the file's first tempo and time-signature events. */
std::pair<double, std::pair<int, int>> readTiming (const juce::MidiFile& file);
/** Converts one track into the target riff (file ticks times tickScale are riff ticks). */
void convertTrack (VTRiffer& riffer, VTRiff& target, const juce::MidiMessageSequence& track, double tickScale);
} // namespace riffMidiImport
