/*
 * Composes a fixed piece of music in memory and can write it to disk as a MIDI file. The sections
 * are appended in playing order through a small writer whose running tick says where the next note
 * starts, so changing one section's length shifts all that follow. The finished track is copied
 * into a MidiFile, which the file function builds afresh on each call.
 */
#include "processor/DemoPerformance.h"

namespace vgk::demo
{
namespace
{
constexpr int ticksPerQuarter = 480;

struct Writer
{
    juce::MidiMessageSequence track;
    int tick = 0;

    // Length and gap are independent: a gap shorter than the length lets notes overlap. addEvent
    // keeps the events in time order, so a note-off may be added before the note-ons that precede
    // it.
    void note (int key, int velocity, int lengthTicks, int gapTicks)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity), tick);
        track.addEvent (juce::MidiMessage::noteOff (1, key), tick + lengthTicks);
        tick += gapTicks;
    }

    void rest (int ticks) { tick += ticks; }
};
} // namespace

juce::MidiFile createDemoPerformance()
{
    Writer w;
    const int quarter = ticksPerQuarter, eighth = quarter / 2, sixteenth = quarter / 4;

    // MIDI stores the tempo as microseconds per quarter note: 60000000 / 100 = 600000.
    w.track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / demoTempo)), 0);
    w.track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0);

    // Single notes: each open string, soft, medium and hard.
    const int openStrings[] = { 40, 45, 50, 55, 59, 64 };
    for (int key : openStrings)
        for (int velocity : { 45, 85, 125 })
            w.note (key, velocity, quarter, quarter);
    w.rest (quarter);

    // A bass line in E minor, accented on the beats.
    const int bass[] = { 40, 40, 43, 45, 47, 45, 43, 42, 40, 40, 43, 45, 47, 50, 47, 45 };
    // Each note lasts 210 of its 240 ticks, so a repeated key is released before it is struck
    // again.
    for (int i = 0; i < 16; ++i)
        w.note (bass[i], i % 2 == 0 ? 110 : 70, eighth - 30, eighth);
    w.rest (quarter);

    // Arpeggios across the strings, up and down, climbing from soft to hard.
    const int chords[][6] = { { 40, 47, 52, 55, 59, 64 },     // E minor
                              { 43, 47, 50, 55, 59, 67 },     // G major
                              { 45, 52, 57, 60, 64, 69 },     // A minor
                              { 47, 54, 59, 62, 66, 71 } };   // B minor
    int velocity = 30;
    for (const auto& chord : chords)
    {
        for (int i = 0; i < 6; ++i)
        {
            w.note (chord[i], velocity, quarter * 2, sixteenth);
            // Forty notes climb by 4 from 30; the 26th would reach 130 and is held at 127, the
            // MIDI maximum.
            velocity = juce::jmin (127, velocity + 4);
        }
        // The way down leaves out the top and bottom notes, so neither is played twice within a
        // chord.
        for (int i = 4; i > 0; --i)
        {
            w.note (chord[i], velocity, quarter * 2, sixteenth);
            velocity = juce::jmin (127, velocity + 4);
        }
    }
    w.rest (quarter);

    // A ringing C major chord, strummed downwards.
    for (int key : { 48, 52, 55, 60, 64 })
        w.note (key, 100, quarter * 6, 40);
    // The strum itself advances 5 * 40 = 200 ticks, so the track ends 40 ticks after the last
    // string's note-off.
    w.rest (quarter * 6);

    w.track.addEvent (juce::MidiMessage::endOfTrack(), w.tick);
    // Pairs note-ons with note-offs; the arpeggios strike some keys again while they still sound.
    w.track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (w.track);
    return file;
}

bool writeDemoPerformance (const juce::File& file)
{
    juce::TemporaryFile temporary (file);
    {
        // The inner scope closes the stream before the temporary file replaces the target; a
        // failed write returns early and leaves the target as it was.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! createDemoPerformance().writeTo (out, 1))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace vgk::demo
