#include "riffeditor/frame/DiceGeneration.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffStrumBlock.h"
#include "riff/VTRiffer.h"
#include "riff/edits/StrumBlockActions.h"
#include "vocabulary/MusicHelpers.h"
#include "vocabulary/SharedRandom.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

int diceRowSlotCount (int row) noexcept
{
    static constexpr int counts[11] { 8, 12, 16, 24, 12, 9, 20, 24, 28, 32, 24 };
    return row >= 0 && row < 11 ? counts[row] : 0;
}

int diceTimeSignatureRow (int numerator, int denominator, bool tripletGrid) noexcept
{
    switch (numerator)
    {
        case 2: return 0;
        case 3: return tripletGrid ? 5 : 1;
        case 4: return tripletGrid ? 4 : 2;
        case 5: return 6;
        case 6: return denominator == 8 ? 3 : 7;
        case 7: return 8;
        case 8: return tripletGrid ? 10 : 9;
        default: return 2;
    }
}

namespace
{
constexpr int tableSlots = 32;
constexpr int sixEightRow = 3;
using SlotFlags = std::array<bool, tableSlots>;

/** The slot grid of the measure under the cursor. */
struct DiceGrid
{
    int slots = 0;          ///< slots of the measure (F); may exceed the tables' 32
    int drawSlots = 0;      ///< slots the weights and taken flags cover: min(F, 32)
    int stepTicks = 0;
    int measureStart = 0;
    int measureEnd = 0;
    int row = 2;
    bool tripletRow = false;   ///< the row's name carries "Tri"
    const int* weights = nullptr;
    int available = 0;      ///< slots with a weight (A)
};

int randomBelow (std::uint32_t n) noexcept
{
    return (int) (nextRandom() % n);
}

/** A weighted slot that is not taken yet. The caller makes sure one exists. */
int drawFreeSlot (const DiceGrid& grid, const SlotFlags& taken) noexcept
{
    int p = 0;
    do
        p = weightedRandomIndex (grid.drawSlots, grid.weights);
    while (p < 0 || p >= grid.drawSlots || taken[(size_t) p]);
    return p;
}

} // namespace

int diceElementCount (int noteCountId, int slots)
{
    int n = 0;
    if (noteCountId == diceRandomCountId)
        n = weightedRandomIndex ((int) diceCountWeights.size(), diceCountWeights.data()) + 1;
    else
        n = (int) ((float) noteCountId * 0.0625f * (float) slots);   // k notes per 16 slots
    return std::max (n, 1);
}

namespace
{

int velocitySpread (int index)
{
    if (index < 0 || index >= (int) diceVelocityVariationNames.size())
        return 0;
    return std::atoi (diceVelocityVariationNames[(size_t) index]);
}

int randomVelocity (int spread, int defaultVelocity)
{
    return randomBelow ((std::uint32_t) (2 * spread + 1)) + defaultVelocity - spread;
}

/** The chord of this press: a followed block's shape as it is; otherwise the dice chord
    re-voiced in a random table variant (the dice chord itself stays as it is). */
GuitarChord chordForPress (const DiceRequest& request)
{
    GuitarChord c = request.chord;
    if (request.followsChordBlock)
        return c;

    const int u = randomBelow (100);
    int variant = 0;
    for (int sum = 0; variant < (int) diceVoicingWeights.size(); ++variant)
    {
        sum += diceVoicingWeights[(size_t) variant];
        if (sum > u)
            break;
    }
    c.voicingMode = std::min (variant, 2);
    c.bass = c.root;
    if (c.type > userChordType || c.type < 0)
        c.type = userChordType;
    if (c.type != userChordType)
        c.applyVoicing();
    c.updateNotes();
    c.refreshSelectorIndices();
    return c;
}

//==============================================================================
// Arpeggio

struct ArpNote
{
    int slot = 0;
    int string = 0;
    int fret = 0;
    int velocity = 0;
};

struct ArpDraw
{
    std::vector<ArpNote> notes;
    bool fallback = false;
};

/** Strings the arpeggio may pick: fretted within the neck (a hostile chord block's fret of
    500 would otherwise become a pitch outside every lane). */
std::vector<int> arpeggioStrings (const VTRiffer& riffer, const GuitarChord& c)
{
    std::vector<int> strings;
    for (int s = 0; s < numGuitarStrings; ++s)
    {
        const int fret = c.frets[(size_t) s];
        if (fret >= 0 && fret <= riffer.getHighestPlayableFret (s, false))
            strings.push_back (s);
    }
    return strings;
}

/** Whether (slot, string) may join the ordered chain: its neighbours in time are on other
    strings. Returns the insert position, or -1. */
int neighbourInsertPosition (const std::vector<std::pair<int, int>>& chain, int slot, int string)
{
    if (chain.empty())
        return 0;
    if (slot < chain.front().first)
        return chain.front().second != string ? 0 : -1;
    if (slot > chain.back().first)
        return chain.back().second != string ? (int) chain.size() : -1;
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (chain[i].first < slot && slot < chain[i + 1].first)
            return chain[i].second != string && chain[i + 1].second != string ? (int) i + 1 : -1;
    return -1;
}

ArpDraw drawArpeggio (const std::vector<int>& played, const GuitarChord& c, const DiceGrid& grid,
                      int wanted, int spread, int defaultVelocity)
{
    ArpDraw draw;
    const int lo = played.front(), hi = played.back();
    SlotFlags taken {};
    std::vector<std::pair<int, int>> chain;   // accepted (slot, string), in slot order
    int count = 0, attempts = 0;

    while (count < grid.available)
    {
        int s = lo, p = 0;
        if (count == 0)
            nextRandom();   // the first element is fixed; the draw keeps the sequence aligned
        else
        {
            s = played[(size_t) randomBelow ((std::uint32_t) played.size())];
            p = drawFreeSlot (grid, taken);
        }

        int vel = randomVelocity (spread, defaultVelocity);
        if (s != lo && s != hi)
            vel = (int) (vel * 0.7);   // inner strings sound softer
        vel = juce::jlimit (1, 127, vel);

        const int at = neighbourInsertPosition (chain, p, s);
        if (at >= 0 || attempts > 100)
        {
            if (at >= 0)
                chain.insert (chain.begin() + at, { p, s });
            else
                draw.fallback = true;
            draw.notes.push_back ({ p, s, c.frets[(size_t) s], vel });
            taken[(size_t) p] = true;
            ++count;
        }

        ++attempts;
        if (count >= wanted)
            break;
    }
    return draw;
}

/** Tone notes of the arpeggio: each rings to the next note on its string or to the measure
    end; "6/8" rows land on doubled positions, and a doubled start at or past the measure end
    (a triplet grid has only 18 slots there) is dropped. */
std::vector<RiffNotePtr> makeToneNotes (VTRiffer& riffer, const ArpDraw& draw, const DiceGrid& grid)
{
    std::vector<RiffNotePtr> notes;
    notes.reserve (draw.notes.size());
    for (const auto& n : draw.notes)
    {
        int len = grid.slots - n.slot;
        for (const auto& other : draw.notes)
            if (&other != &n && other.string == n.string && n.slot < other.slot && other.slot < n.slot + len)
                len = other.slot - n.slot;

        int start = n.slot, end = n.slot + len;
        if (grid.row == sixEightRow)
        {
            start *= 2;
            end = std::min (2 * end, grid.slots);
            if (start >= grid.slots)
                continue;
        }

        auto note = riffer.createToneNote (grid.measureStart + grid.stepTicks * start, n.velocity, n.string, n.fret);
        note->endTick = grid.measureStart + grid.stepTicks * end;
        note->renderMidi();
        notes.push_back (std::move (note));
    }
    return notes;
}

//==============================================================================
// Strum pattern

/** The velocity and direction of a block on a slot: off-beat positions are softer; the
    second triplet of a beat (or an odd sixteenth) strums upwards. */
std::pair<int, int> strumVelocityAndType (const DiceGrid& grid, int p, int vel0)
{
    auto scaled = [] (int v, double factor) { return std::max (1, (int) (v * factor)); };
    if (grid.tripletRow)
    {
        if (p % 3 == 0)
            return { vel0, 0 };
        return { scaled (vel0, 0.7), p % 3 == 1 ? 1 : 0 };
    }
    const int type = (p % 2 == 1) ? 1 : 0;
    if (p % 4 == 2)
        return { scaled (vel0, 0.8), type };
    if (p % 4 == 1 || p % 4 == 3)
        return { scaled (vel0, 0.7), type };
    return { vel0, type };
}

/** The strings a block sounds (exclusive bounds): soft strums leave out strings, down
    strokes from the top or the bottom (a coin decides), up strokes from the bottom. */
std::pair<int, int> strumStringBounds (const GuitarChord& c, int type, int vel)
{
    std::vector<int> S;
    for (int s = 0; s < numGuitarStrings; ++s)
        if (c.frets[(size_t) s] != mutedFret)
            S.push_back (s);
    const int n = (int) S.size();
    int h = 0, q = n;

    if (type == 1)
    {
        if (vel < 32)
        {
            if (n > 2) h = 1;
            if (n > 4) q = 4;
        }
        else if (vel < 64) { if (n > 3) q = 3; }
        else if (vel < 96) { if (n > 4) q = 4; }
    }
    else
    {
        const bool coin = (nextRandom() & 1u) != 0;
        if (! coin)
        {
            if (vel < 64) { if (n > 3) q = 3; }
            else if (vel < 96) { if (n > 4) q = 4; }
        }
        else if (vel < 64)
        {
            if (n > 4) { h = n - 4; q = n - 1; }
            else if (n > 2) q = n - 1;
        }
        else if (vel < 96)
        {
            if (n >= 3) { q = n - 1; if (n == 6) h = 1; }
        }
        else if (n > 4)
            h = n - 4;
    }

    int low = -1, high = numGuitarStrings;
    if (type == 1)
    {
        high = h > 0 ? S[(size_t) (n - h)] : numGuitarStrings;
        low = q < n ? S[(size_t) (n - q - 1)] : -1;
    }
    else
    {
        low = h > 0 ? S[(size_t) (h - 1)] : -1;
        high = q < n ? S[(size_t) q] : numGuitarStrings;
    }
    low = std::max (low, -1);
    high = std::min (high, (int) numGuitarStrings);
    if (low >= high)
        return { -1, numGuitarStrings };
    return { low, high };
}

/** A beat holding exactly two blocks more than one slot apart answers the first with an up
    stroke. */
void applyBeatPass (const DiceGrid& grid, const SlotFlags& taken, std::vector<StrumBlockPtr>& blocks)
{
    const int perBeat = grid.tripletRow ? 3 : 4;
    for (int beat = 0; beat < grid.slots / perBeat; ++beat)
    {
        int first = -1, second = -1, count = 0;
        for (int p = beat * perBeat; p < (beat + 1) * perBeat && p < grid.drawSlots; ++p)
        {
            if (! taken[(size_t) p])
                continue;
            ++count;
            (first < 0 ? first : second) = p;
        }
        if (count != 2 || second - first <= 1)
            continue;
        const int tick = grid.measureStart + second * grid.stepTicks;
        for (auto& b : blocks)
            if (b->startTick == tick && b->strumType != VTRiffStrumBlock::typeUp)
                b->setStrumType (VTRiffStrumBlock::typeUp);   // re-spreads; the strings stay
    }
}

std::vector<StrumBlockPtr> makeStrumBlocks (VTRiffer& riffer, const GuitarChord& c, const DiceGrid& grid,
                                            int wanted, int spread, int defaultVelocity)
{
    std::vector<StrumBlockPtr> blocks;
    const int vel0 = juce::jlimit (1, 127, randomVelocity (spread, defaultVelocity));
    SlotFlags taken {};
    int count = 0;

    while (count < wanted && count < grid.available)
    {
        const int p = count == 0 ? 0 : drawFreeSlot (grid, taken);
        const auto [vel, type] = strumVelocityAndType (grid, p, vel0);

        auto block = riffer.createStrumBlock (type, 15, vel, 0, 0, 0, grid.measureStart + p * grid.stepTicks);
        block->setChord (c);
        const auto [low, high] = strumStringBounds (c, type, vel);
        block->setStringRange (low, high, true);   // rebuilds the notes and the pitch extent
        blocks.push_back (std::move (block));

        taken[(size_t) p] = true;
        ++count;
    }

    applyBeatPass (grid, taken, blocks);

    // One block ends where the next begins, and none reaches into the next measure.
    std::stable_sort (blocks.begin(), blocks.end(), [] (const auto& a, const auto& b) { return a->startTick < b->startTick; });
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const int limit = i + 1 < blocks.size() ? blocks[i + 1]->startTick : grid.measureEnd;
        if (blocks[i]->endTick > limit)
            blocks[i]->setEndTick (limit);
    }
    return blocks;
}

//==============================================================================
bool makeGrid (const VTRiffer& riffer, const DiceRequest& request, DiceGrid& grid, int& measure)
{
    const int perMeasure = riffer.getTicksPerMeasure();
    const int measures = riffer.getRiff().getNumMeasures();
    if (perMeasure <= 0 || request.cursorTick < 0)
        return false;
    measure = request.cursorTick / perMeasure;
    if (measure >= measures)
        return false;

    const bool triplet = riffer.isGridTriplet();
    grid.slots = riffer.getNumerator() * (triplet ? 3 : 4);
    grid.drawSlots = std::min (grid.slots, tableSlots);
    grid.stepTicks = perMeasure / std::max (1, grid.slots);
    if (grid.slots <= 0 || grid.stepTicks <= 0)
        return false;
    grid.measureStart = measure * perMeasure;
    grid.measureEnd = grid.measureStart + perMeasure;
    grid.row = diceTimeSignatureRow (riffer.getNumerator(), riffer.getDenominator(), triplet);
    grid.tripletRow = std::string_view (timeSignatureNames[(size_t) grid.row]).find ("Tri") != std::string_view::npos;
    return true;
}
} // namespace

DiceOutcome generateDiceMeasure (VTRiffer& riffer, const DiceRequest& request, const std::function<void()>& onDiceApplied)
{
    DiceOutcome outcome;
    const int style = request.styleIndex;
    if (style < 0 || style > 3)
        return outcome;

    DiceGrid grid;
    int measure = 0;
    if (! makeGrid (riffer, request, grid, measure))
        return outcome;

    const int wanted = diceElementCount (request.noteCountId, grid.slots);
    const int spread = velocitySpread (request.velocityVariationIndex);
    const int defaultVelocity = riffer.defaultNoteVelocity.load();
    grid.weights = diceRhythmWeights[style][grid.row];
    grid.available = (int) std::count_if (grid.weights, grid.weights + grid.drawSlots, [] (int w) { return w != 0; });

    const GuitarChord chord = chordForPress (request);
    std::vector<RiffNotePtr> notes;
    std::vector<StrumBlockPtr> blocks;

    if (style < 2)
    {
        const auto played = arpeggioStrings (riffer, chord);
        if (played.empty())
            return outcome;   // nothing to arpeggiate: the measure stays as it is
        const auto draw = drawArpeggio (played, chord, grid, wanted, spread, defaultVelocity);
        notes = makeToneNotes (riffer, draw, grid);
        outcome.neighbourFallback = draw.fallback;
    }
    else
    {
        blocks = makeStrumBlocks (riffer, chord, grid, wanted, spread, defaultVelocity);
    }

    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Dice Generation", true);
    riffer.clearMeasure (measure);
    if (! notes.empty())
        model.notifyRangeChanged (model.addNotes (notes));
    else if (! blocks.empty())
    {
        auto action = std::make_unique<GroupStrumBlocksAddOrDeleteAction> (riffer, blocks, true);
        const auto range = action->affectedRange;
        model.perform (std::move (action));
        model.notifyRangeChanged (range);
    }
    model.notifyRiffChanged();
    riffer.setDirtyFlag (riffDirtyFull);
    riffer.notify();

    outcome.applied = true;
    outcome.measure = measure;
    outcome.toneNotes = (int) notes.size();
    outcome.strumBlocks = (int) blocks.size();
    if (onDiceApplied)
        onDiceApplied();
    return outcome;
}
