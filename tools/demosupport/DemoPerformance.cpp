#include "tools/demosupport/DemoPerformance.h"

#include "platform/AtomicFileWriter.h"

#include <initializer_list>

namespace vgk::demo
{
namespace
{
constexpr int quarter = demoTicksPerQuarter;
constexpr int eighth = quarter / 2;
constexpr int bar = 4 * quarter;

// Key switches and strum-mode keys of the instrument.
constexpr int sustainKey = 24, harmonicsKey = 25, palmMuteKey = 26, slideKey = 27;
constexpr int legatoSlideKey = 28, hammerOnKey = 29;
constexpr int scratchKey = 89, fretNoiseKey = 90;
constexpr int strumModeKey = 97, chordModeKey = 86;
constexpr int downStrum = 72, upStrum = 76, strokeNoise = 77, mutedDownStrum = 79, mutedUpStrum = 83;
constexpr int popPatternKey = 61, arpeggioPatternKey = 66;

struct Writer
{
    juce::MidiMessageSequence track;

    void note (int key, int velocity, int start, int end)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) velocity), start);
        track.addEvent (juce::MidiMessage::noteOff (1, key), end);
    }

    /** A key switch: a short press just before the notes it affects. */
    void keySwitch (int key, int at, int velocity = 100) { note (key, velocity, at, at + 20); }

    /** Notes one after another from `start`, each `step` apart, ringing for `ring` ticks. */
    void line (std::initializer_list<int> keys, int start, int step, int ring, int velocity)
    {
        int t = start;
        for (int key : keys)
        {
            note (key, velocity, t, t + ring);
            t += step;
        }
    }

    /** Chord keys held for a bar; the first strum of a section at a hard velocity mutes and
        scratches into the chord, the quiet changes after it only stop the changing strings. */
    void chordKeys (std::initializer_list<int> keys, int start, int end, int velocity)
    {
        for (int key : keys)
            note (key, velocity, start, end);
    }
};

struct Stroke
{
    int tick;   // within the bar
    int key;
    int velocity;
};

/** Strum keys held until just before the next one: letting go releases the strings. */
void strokes (Writer& w, int barStart, std::initializer_list<Stroke> list)
{
    const Stroke* s = list.begin();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const int start = barStart + s[i].tick;
        const int next = i + 1 < list.size() ? barStart + s[i + 1].tick : barStart + bar;
        w.note (s[i].key, s[i].velocity, start, next - 10);
    }
}

void fingerstyle (Writer& w, int first)
{
    // E minor, then C major 7: thumb on the bass, fingers on the treble strings, all ringing.
    w.keySwitch (sustainKey, 0);
    w.note (40, 96, 10, first + quarter * 2);
    w.line ({ 55, 59, 64 }, first + eighth, eighth, quarter * 2, 72);
    w.note (47, 84, first + quarter * 2, first + bar);
    w.line ({ 55, 59, 55 }, first + quarter * 2 + eighth, eighth, quarter * 2, 66);

    const int c = first + bar;
    w.note (48, 94, c, c + quarter * 2);
    w.line ({ 55, 59, 64 }, c + eighth, eighth, quarter * 2, 74);
    w.note (52, 82, c + quarter * 2, c + bar);
    w.line ({ 55, 59, 55 }, c + quarter * 2 + eighth, eighth, quarter * 2 - 60, 66);
    w.keySwitch (fretNoiseKey, c + bar - 90, 70);

    // A lead line in hammer-on and pull-off mode: overlapping notes slur into each other.
    const int lead = first + 2 * bar;
    w.keySwitch (hammerOnKey, lead - 40);
    const int keys[] = { 64, 66, 67, 69, 67, 66, 64 };
    const int lengths[] = { eighth, eighth, quarter, eighth, eighth, eighth, quarter + eighth };
    int t = lead;
    for (size_t i = 0; i < std::size (keys); ++i)
    {
        w.note (keys[i], i == 0 ? 100 : 84, t, t + lengths[i] + 40);
        t += lengths[i];
    }

    // A legato slide up the first string, then the note slides out.
    const int slide = first + 3 * bar;
    w.keySwitch (legatoSlideKey, slide - 40);
    w.note (67, 96, slide, slide + quarter + 40);
    w.note (71, 90, slide + quarter, slide + quarter * 3);
    w.keySwitch (slideKey, slide + quarter * 2 + eighth, 90);
    w.keySwitch (sustainKey, slide + quarter * 3 - 30);
    w.line ({ 59, 62 }, slide + quarter * 3, eighth, quarter * 2, 80);

    // Palm-muted eighths on the bass strings.
    const int chug = first + 4 * bar;
    w.note (palmMuteKey, 100, chug - 40, chug + bar - 60);
    const int riff[] = { 40, 40, 43, 40, 45, 40, 47, 45 };
    for (int i = 0; i < 8; ++i)
        w.note (riff[i], i % 2 == 0 ? 112 : 92, chug + i * eighth, chug + i * eighth + eighth - 40);
    w.keySwitch (sustainKey, chug + bar - 40);
    w.keySwitch (scratchKey, chug + bar - 100, 64);
}

void strummedChords (Writer& w, int first)
{
    // Strum mode on, chords recognised from the held keys.
    w.keySwitch (strumModeKey, first - 300, 127);
    w.keySwitch (chordModeKey, first - 240, 127);

    const int chords[4][3] = { { 36, 40, 43 },     // C
                               { 38, 43, 47 },     // G
                               { 40, 45, 48 },     // Am
                               { 41, 45, 48 } };   // F
    for (int b = 0; b < 4; ++b)
    {
        const int start = first + b * bar;
        w.chordKeys ({ chords[b][0], chords[b][1], chords[b][2] }, start - 30, start + bar - 40, b == 0 ? 100 : 56);
        if (b < 3)
            strokes (w, start, { { 0, downStrum, 112 }, { 480, downStrum, 94 }, { 720, upStrum, 78 },
                                 { 1200, upStrum, 84 }, { 1440, downStrum, 100 }, { 1680, upStrum, 76 } });
        else
            strokes (w, start, { { 0, downStrum, 112 }, { 480, downStrum, 94 }, { 720, upStrum, 78 },
                                 { 960, strokeNoise, 90 }, { 1200, mutedDownStrum, 96 }, { 1440, mutedUpStrum, 80 },
                                 { 1680, downStrum, 104 } });
    }
}

void stepSequencer (Writer& w, int first)
{
    // The factory "Pop" strum under E minor and C, then the ballad arpeggio under A minor.
    w.chordKeys ({ 40, 43, 47 }, first - 30, first + bar - 40, 56);
    w.chordKeys ({ 36, 40, 43 }, first + bar - 30, first + 2 * bar - 40, 56);
    w.note (popPatternKey, 100, first, first + 2 * bar - 20);

    const int arpeggio = first + 2 * bar;
    w.chordKeys ({ 45, 48, 52 }, arpeggio - 30, arpeggio + bar - 40, 56);
    w.note (arpeggioPatternKey, 100, arpeggio, arpeggio + bar - 20);
}

void outro (Writer& w, int first)
{
    // Strum mode off; a short phrase, then harmonics across the strings, left to ring.
    w.keySwitch (strumModeKey, first - 120, 20);
    w.keySwitch (sustainKey, first - 60);
    w.note (40, 90, first, first + bar);
    w.line ({ 59, 62, 64 }, first, eighth, quarter, 82);
    w.note (67, 92, first + quarter * 2 - eighth, first + quarter * 3);
    w.line ({ 64, 62 }, first + quarter * 3, eighth, quarter, 78);

    const int ring = first + bar;
    w.keySwitch (harmonicsKey, ring - 40);
    w.line ({ 52, 57, 62, 67, 71, 76 }, ring, eighth, bar + quarter, 100);
}
} // namespace

juce::MidiFile createDemoPerformance()
{
    Writer w;
    w.track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / demoTempo)), 0);
    w.track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0);

    fingerstyle (w, 0);            // bars 0..4
    strummedChords (w, 5 * bar);   // bars 5..8
    stepSequencer (w, 9 * bar);    // bars 9..11
    outro (w, 12 * bar);           // bars 12..13

    w.track.addEvent (juce::MidiMessage::endOfTrack(), demoBars * bar);
    w.track.sort();
    w.track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (demoTicksPerQuarter);
    file.addTrack (w.track);
    return file;
}

bool writeDemoPerformance (const juce::File& file)
{
    juce::MemoryOutputStream out;
    if (! createDemoPerformance().writeTo (out, 1))
        return false;
    return vgk::xmlfile::writeBytesAtomically (file, out.getData(), out.getDataSize());
}
} // namespace vgk::demo
