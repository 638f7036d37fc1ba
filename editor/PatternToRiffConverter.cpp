/*
 * Converts a strummer pattern into tone notes and strum blocks of a riff. addPattern turns each
 * note's steps into ticks, asks elementOfKey what its key stands for, and hands strokes to
 * makeStrumElement and single strings to addSingleStringNote; mute blocks are built in place. A
 * stroke passes through strumWindow, which picks a run of the chord's played strings by velocity.
 * addPattern opens the model's transaction, the two element builders do not.
 */
#include "editor/PatternToRiffConverter.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffStrumBlock.h"
#include "riff/VTRiffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int ticksPerWholeNote = 1920;

enum class KeyKind { none, stroke, mute, single };

struct KeyElement
{
    KeyKind kind = KeyKind::none;
    int value = 0;   ///< stroke kind 0..2, mute block type 2..3, or string 0..5
    // Set by keys 79, 81 and 83: the strokes of 72, 74 and 76, with 3 instead of 0 handed to
    // createStrumBlock.
    bool muted = false;
};

// What value means depends on kind, so the two are read together. A key without a case gives
// KeyKind::none, which addPattern skips.
KeyElement elementOfKey (int note) noexcept
{
    switch (note)
    {
        case 72: return { KeyKind::stroke, 0, false };
        case 74: return { KeyKind::stroke, 1, false };
        case 76: return { KeyKind::stroke, 2, false };
        case 77: return { KeyKind::mute, VTRiffStrumBlock::typeMute1, false };
        case 78: return { KeyKind::mute, VTRiffStrumBlock::typeMute2, false };
        case 79: return { KeyKind::stroke, 0, true };
        case 81: return { KeyKind::stroke, 1, true };
        case 83: return { KeyKind::stroke, 2, true };
        case 62: return { KeyKind::single, 0, false };
        case 64: return { KeyKind::single, 1, false };
        case 65: return { KeyKind::single, 2, false };
        case 67: return { KeyKind::single, 3, false };
        case 69: return { KeyKind::single, 4, false };
        case 71: return { KeyKind::single, 5, false };
        default: return {};
    }
}

// Divides before multiplying: 6/8 gives 1920 / 8 * 6 = 1440. A denominator below 1 counts as 1,
// which rules out a division by zero.
int ticksPerBar (const LegacyRiffGrid& grid) noexcept
{
    return ticksPerWholeNote / std::max (1, grid.denominator) * grid.numerator;
}
} // namespace

// Holds references to the riffer and the pattern, so both must outlive the converter; grid and
// settings are its own copies.
PatternToRiffConverter::PatternToRiffConverter (VTRiffer& r, const VTSEQPattern& p, int stepsPerPattern,
                                                const LegacyRiffGrid& g, Settings s)
    : riffer (r), pattern (p), steps (stepsPerPattern), grid (g), settings (std::move (s))
{
}

// Starts from the full window [0, n) and narrows it by velocity. The tests on n spare small
// chords, so a chord with at least one played string never gets an empty window.
std::pair<int, int> PatternToRiffConverter::strumWindow (int kind, int v, int n) noexcept
{
    int f = 0, e = n;
    if (kind == 0)
    {
        if (v >= 64 && v < 96 && n > 4)
            e = 4;
        else if (v < 64 && n > 3)
            e = 3;
    }
    else if (kind == 1)
    {
        // With six strings, velocity 50 gives [2, 5), 80 gives [1, 5) and 100 gives [2, 6).
        if (v < 64)
        {
            f = n <= 4 ? 0 : n - 4;
            if (n >= 3)
                e = n - 1;
        }
        else if (v < 96)
        {
            f = n == 6 ? 1 : 0;
            if (n >= 3)
                e = n - 1;
        }
        else
        {
            f = n <= 4 ? 0 : n - 4;
        }
    }
    else
    {
        // With six strings, velocity 20 gives [1, 4), 50 gives [0, 3) and 80 gives [0, 4); from 96
        // up the whole chord is taken.
        if (v < 32)
        {
            if (n > 2)
                f = 1;
            if (n > 4)
                e = 4;
        }
        else if (v < 64)
        {
            if (n >= 4)
                e = 3;
        }
        else if (v < 96)
        {
            if (n > 4)
                e = 4;
        }
    }
    return { f, e };
}

// Rounds the last end tick up to a bar: with 1920-tick bars, 1920 gives bar 1 and 1921 gives bar
// 2. An empty riff gives 0.
int PatternToRiffConverter::firstFreeBar (const VTRiff& riff, int barTicks)
{
    int last = 0;
    std::vector<int> lanes;
    for (int lane = 0; lane < 55; ++lane)
        lanes.push_back (lane);
    for (const auto& note : riff.collectNotes (true, false, lanes))
        last = std::max (last, (int) note->endTick);
    for (const auto& block : riff.getStrumBlocks())
        last = std::max (last, (int) block->endTick);
    barTicks = std::max (1, barTicks);
    return (last + barTicks - 1) / barTicks;
}

// string indexes the chord's frets, so it must be 0 to 5. A negative fret means the chord leaves
// the string out; other than for a user chord, fullFret is then tried. Returns null and adds
// nothing when no fret is found.
std::shared_ptr<VTRiffNote> PatternToRiffConverter::addSingleStringNote (int string, int startTick, int lengthSteps, int velocity)
{
    const auto& chord = settings.chord;
    int fret = chord.frets[(size_t) string];
    if (fret < 0)
    {
        // A shape made by hand leaves the string out on purpose.
        if (chord.type == userChordType)
            return {};
        fret = chord.fullFret (string);
    }
    if (fret < 0)
        return {};
    auto note = riffer.createToneNote (startTick, juce::jlimit (1, 127, velocity), string, fret);
    note->endTick = startTick + lengthSteps * grid.stepsToTicks (1);
    riffer.getEditModel().addNote (note);
    return note;
}

PatternToRiffConverter::Element PatternToRiffConverter::makeStrumElement (int kind, int lengthSteps, int v, bool muted,
                                                                          int startTick)
{
    const auto& chord = settings.chord;
    std::vector<int> played;
    for (int s = 0; s < 6; ++s)
        if (chord.frets[(size_t) s] >= 0)
            played.push_back (s);
    const int n = (int) played.size();
    const auto [f, e] = strumWindow (kind, v, n);
    const int g = e - f;

    Element element;
    if (g <= 0)
        return element;
    // A single string needs no sweep and becomes a tone note. For kind 2 the window counts from
    // the top, hence the mirrored index.
    if (g == 1)
    {
        const int string = kind == 2 ? played[(size_t) (n - f - 1)] : played[(size_t) f];
        element.note = addSingleStringNote (string, startTick, lengthSteps, v);
        return element;
    }

    int low, high;
    // low and high are the played strings just outside the window, or -1 and 6 at the ends. An up
    // stroke over six strings at velocity 20 has the window [1, 4): high is 5 and low is 1, which
    // leaves strings 4, 3 and 2.
    if (kind == 2)
    {
        high = f > 0 ? played[(size_t) (n - f)] : 6;
        low = e < n ? played[(size_t) (n - e - 1)] : -1;
    }
    else
    {
        low = f > 0 ? played[(size_t) (f - 1)] : -1;
        high = e < n ? played[(size_t) e] : 6;
    }

    // In each mode the time counts per gap between strings: 29 ms over six strings makes 5 * 29 =
    // 145 ms.
    const int strumTime = juce::jlimit (0, 1000, settings.eachMode ? settings.strumTimeMs * (g - 1) : settings.strumTimeMs);
    auto block = riffer.createStrumBlock (kind == 2 ? VTRiffStrumBlock::typeUp : VTRiffStrumBlock::typeDown, strumTime,
                                          juce::jlimit (1, 127, v), 0, muted ? 3 : 0, 0, startTick);
    block->setReleaseMode (settings.adsrRelease ? 1 : 0);
    block->setChord (chord);
    if (low < high)
        block->setStringRange (low, high, true);
    else
        block->setStringRange (-1, 6, true);

    // The block lasts its length in steps, and at least until its last string sounds.
    const int quantum = std::max (1, riffer.getGridTicks());
    const int spreadEnd = startTick + block->getStrumSpanTicks();
    // With a quantum of 120, a sweep ending at tick 130 is rounded up to 240.
    const int roundedSpread = (spreadEnd + quantum - 1) / quantum * quantum;
    block->setEndTick (std::max (roundedSpread, startTick + grid.stepsToTicks (lengthSteps)));
    block->refresh();
    riffer.getEditModel().addStrumBlock (block);
    element.block = block;
    return element;
}

// Checks before it opens the transaction, so a refused call leaves the model untouched. True means
// that a note begins inside the grid, even if its key maps to nothing.
bool PatternToRiffConverter::addPattern (int bar)
{
    const bool anyNote = std::any_of (pattern.notes.begin(), pattern.notes.end(),
                                      [this] (const auto& n) { return n.beginStep >= 0 && n.beginStep < steps; });
    if (! anyNote || bar < 0 || bar > highestBar)
        return false;

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Add Pattern", true);

    const int stepTicks = grid.stepsToTicks (1);
    const int barStart = bar * ticksPerBar (grid);
    for (const auto& n : pattern.notes)
    {
        if (n.beginStep < 0 || n.beginStep >= steps)
            continue;
        const int start = n.beginStep * stepTicks + barStart;
        // endStep is inclusive: steps 2 to 4 make a length of 3. A note running past the pattern
        // is cut at its last step, and an end before the beginning still gives one step.
        const int length = std::max (1, std::min (n.endStep, steps - 1) - n.beginStep + 1);
        const auto key = elementOfKey (n.note);

        switch (key.kind)
        {
            case KeyKind::single:
                addSingleStringNote (key.value, start, length, n.velocity);
                break;
            case KeyKind::mute:
            {
                auto block = riffer.createStrumBlock (key.value, 15, juce::jlimit (1, 127, (int) n.velocity), 0, 0, 0, start);
                block->setReleaseMode (settings.adsrRelease ? 1 : 0);
                block->setEndTick (start + stepTicks);
                model.addStrumBlock (block);
                break;
            }
            case KeyKind::stroke:
                makeStrumElement (key.value, length, n.velocity, key.muted, start);
                break;
            case KeyKind::none:
                break;
        }
    }
    return true;
}
