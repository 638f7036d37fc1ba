/*
 * Builds two pieces of demo MIDI in code and prints a summary of them. The chord changes are laid
 * out by hand in absolute ticks and then wrapped with a tempo into a file, while the strum pattern
 * is step data that a temporary VTSequencer turns into its file. The summary calls the same
 * builders again, so its counts and sizes follow any edit to the music.
 */
#include "GeneratorDemo.h"

#include "control/VTSequencer.h"

#include <array>
#include <string>
#include <vector>

namespace
{
constexpr int ticksPerBar = 4 * 480;

// Start and end are absolute ticks. The two events are added unpaired; the caller runs
// updateMatchedPairs() once all notes are in.
void addNote (juce::MidiMessageSequence& seq, int key, int velocity, int start, int end)
{
    seq.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity), start);
    seq.addEvent (juce::MidiMessage::noteOff (1, key, (juce::uint8) 64), end);
}
} // namespace

juce::MidiMessageSequence makeStrummedChordChanges()
{
    juce::MidiMessageSequence seq;

    // Key switches: strum mode on, then chord detection (both velocity 127 = on).
    addNote (seq, 97, 127, 0, 10);
    // Starts at the tick where the first switch is released, and both are up by tick 20, well
    // before the first chord key at tick 450.
    addNote (seq, 86, 127, 10, 20);

    // Chord keys below 48, so the held notes are recognised as a chord.
    const std::array<std::array<int, 3>, 4> chords { { { 36, 40, 43 },    // C
                                                       { 38, 43, 47 },    // G
                                                       { 40, 45, 48 },    // Am
                                                       { 41, 45, 48 } } }; // F

    // Down, down, up, up, down, up: (tick in the bar, strum key, velocity).
    struct Stroke { int tick; int key; int velocity; };
    // Ticks must ascend, because each stroke's end is worked out from the next one's start. With
    // 480 ticks to a beat, 720 is halfway through the second beat.
    const std::array<Stroke, 6> strokes { { { 0, 72, 112 }, { 480, 72, 96 }, { 720, 76, 80 },
                                            { 1200, 76, 84 }, { 1440, 72, 100 }, { 1680, 76, 78 } } };

    const int firstBar = 480;
    for (size_t bar = 0; bar < chords.size(); ++bar)
    {
        // Bar 0 starts at 480, so its chord keys last from 450 to 2360 and those of bar 1 begin at
        // 2370. The gap of 10 ticks lets a key shared by both chords, such as 43 in C and G, be
        // released before it is pressed again.
        const int barStart = firstBar + (int) bar * ticksPerBar;

        // The chord keys go down just before the first stroke and stay for the bar.
        for (int key : chords[bar])
            addNote (seq, key, 100, barStart - 30, barStart + ticksPerBar - 40);

        // A strum key held until just before the next one: letting go releases the strings.
        for (size_t k = 0; k < strokes.size(); ++k)
        {
            const int start = barStart + strokes[k].tick;
            // The last stroke has no successor and runs to the bar's end instead: in bar 0 it
            // starts at 2160 and is released at 2390.
            const int next = k + 1 < strokes.size() ? barStart + strokes[k + 1].tick : barStart + ticksPerBar;
            addNote (seq, strokes[k].key, strokes[k].velocity, start, next - 10);
        }
    }

    seq.updateMatchedPairs();
    return seq;
}

VTSEQPattern makeDemoStrumPattern()
{
    VTSEQPattern p;
    p.name = "Folk 16ths";
    p.author = "VGK demo";
    p.category = 6;       // "Folk"
    p.timeSignature = 2;  // "4/4"
    p.quantize = 2;       // "1/16"
    p.tempo = 100;
    // Each entry is key, velocity, first step, last step, with both steps included: { 72, 112, 0,
    // 1 } fills steps 0 and 1, and { 76, 80, 3, 3 } just step 3.
    p.notes = { { 72, 112, 0, 1 },   // down on 1
                { 76, 80, 3, 3 },    // up on the "a" of 1
                { 77, 100, 4, 5 },   // muted stroke on 2
                { 76, 84, 6, 6 },
                { 72, 100, 8, 9 },   // down on 3
                { 76, 80, 10, 10 },
                { 77, 100, 12, 13 }, // muted stroke on 4
                { 76, 84, 14, 15 } };
    return p;
}

juce::MemoryBlock makeDemoPatternMidiFile()
{
    // Declared before the sequencer, which is given its address and a callback that refers to it:
    // locals are destroyed in reverse order, so the pattern outlives both uses.
    VTSEQPattern pattern = makeDemoStrumPattern();
    VTSequencer sequencer (nullptr, nullptr);
    sequencer.setEditedPattern (&pattern);
    sequencer.setTimeSignature (pattern.timeSignature);
    sequencer.setQuantize (pattern.quantize);
    sequencer.setChordNotes ({ 36, 40, 43 });
    sequencer.setTempoSource ([&pattern] { return (double) pattern.tempo; });
    return sequencer.createPatternMidiFile();
}

juce::MemoryBlock makeStrummedChordChangesMidiFile()
{
    juce::MidiMessageSequence track;
    // Microseconds per quarter note: 60,000,000 / 100 = 600,000.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (600000)); // 100 bpm
    track.addSequence (makeStrummedChordChanges(), 0.0);
    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

void printGeneratorDemo (std::ostream& out)
{
    const auto changes = makeStrummedChordChanges();
    // Counts the two key switches as well: 2 + 4 bars x (3 chord keys + 6 strokes) = 38.
    int noteOns = 0;
    for (const auto* e : changes)
        noteOns += e->message.isNoteOn() ? 1 : 0;

    out << "Generators\n";
    // Adding 0.999 before the cast rounds a started bar up. The last release is at tick 8150, and
    // 8150 / 1920 is about 4.24, so 5 bars are printed, lead-in included.
    out << "  strummed chord changes: C G Am F, " << noteOns << " key presses over "
        << (int) (changes.getEndTime() / ticksPerBar + 0.999) << " bars ("
        << makeStrummedChordChangesMidiFile().getSize() << "-byte MIDI file)\n";

    const auto pattern = makeDemoStrumPattern();
    out << "  step-sequencer pattern \"" << pattern.name << "\": "
        << vgk::seq::stepsPerPattern (pattern.timeSignature) << " steps of "
        << vgk::seq::stepTicks (pattern.timeSignature, pattern.quantize) << " ticks, "
        << pattern.notes.size() << " strokes (" << makeDemoPatternMidiFile().getSize()
        << "-byte MIDI file)\n";

    out << "  grid: ";
    for (int key : vgk::seq::gridKeys)
    {
        std::string row;
        for (int step = 0; step < vgk::seq::stepsPerPattern (pattern.timeSignature); ++step)
        {
            // A stroke shows as X on its first step and dashes while held, so key 72 with steps
            // 0-1 and 8-9 gives "X-......X-......" over 16 steps.
            char c = '.';
            for (const auto& n : pattern.notes)
                if (n.note == key && step >= n.beginStep && step <= n.endStep)
                    c = step == n.beginStep ? 'X' : '-';
            row += c;
        }
        // Keys without a stroke are left out. The line break comes before each row, so the last
        // row is still open when the loop ends.
        if (row.find ('X') != std::string::npos)
            out << "\n    " << key << " " << vgk::seq::gridKeyKind (key) << "\t" << row;
    }
    out << "\n\n";
}
