/*
 * Checks rules that hold for each random outcome of the dice generator instead of one fixed
 * pattern. The table tests cover rhythm weights, metre rows and element counts by themselves. The
 * other tests share one path: set the metre, build a request, call generateDiceMeasure, then read
 * the measure back from the riff as tone notes or strum blocks sorted by start tick. The metre has
 * to be set first, since the request and the readers work out their ticks from the riffer's
 * current measure length.
 */
#include "../../riff/RiffTestRiffer.h"
#include "riffeditor/frame/DiceGeneration.h"
#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

// The dice runs headless on a test riffer: invariants over many presses, with the shared
// generator reset first so that a failure repeats.
namespace
{
constexpr int straightGrid = 4;   // 1/16
constexpr int tripletGrid = 10;   // 1/8Tri
constexpr int arp1 = 0, arp2 = 1, strum1 = 2, strum2 = 3;

// GoogleTest builds a new fixture for each TEST_F, so each starts from the same random sequence
// whatever ran before. The plain DiceTables tests have no fixture, which is why the one that draws
// resets the generator itself.
struct DiceTest : RiffTestRiffer
{
    DiceTest() { sharedRandomGenerator().reset(); }

    void setMetre (int numerator, int denominator, int quantize)
    {
        riffer.setTimeSignature (numerator, denominator, true);
        riffer.setQuantize (quantize);
    }

    // velVar is an index, not a velocity: 0 gives no spread and 4 a spread of up to 20 either way,
    // as the arpeggio test expects.
    DiceRequest request (int style, int countId, int velVar = 4, int measure = 1) const
    {
        DiceRequest r;
        r.styleIndex = style;
        r.noteCountId = countId;
        r.velocityVariationIndex = velVar;
        r.chord = GuitarChord (0, 0);   // C major, x 3 2 0 1 0
        // Seven ticks past the measure's begin and off the grid, so the generator has to find the
        // begin itself.
        r.cursorTick = measure * riffer.getTicksPerMeasure() + 7;
        return r;
    }

    int measureStart (int measure) const { return measure * riffer.getTicksPerMeasure(); }

    std::vector<RiffNotePtr> toneNotesIn (int measure) const
    {
        std::vector<RiffNotePtr> out;
        // A note belongs to the measure in which it starts. The begin is included and the end is
        // not, so in 4/4 a note at 3840 counts for measure 2 and not for measure 1.
        const int from = measureStart (measure), to = from + riffer.getTicksPerMeasure();
        for (const auto& n : riff.collectNotes (true, false, {}))
            if (n->startTick >= from && n->startTick < to)
                out.push_back (n);
        std::stable_sort (out.begin(), out.end(), [] (const auto& a, const auto& b) { return a->startTick < b->startTick; });
        return out;
    }

    std::vector<StrumBlockPtr> blocksIn (int measure) const
    {
        const int from = measureStart (measure);
        auto blocks = riff.getStrumBlocksInRange (from, from + riffer.getTicksPerMeasure());
        std::stable_sort (blocks.begin(), blocks.end(), [] (const auto& a, const auto& b) { return a->startTick < b->startTick; });
        return blocks;
    }
};

//==============================================================================
TEST (DiceTables, RowsStayInsideTheirMeasures)
{
    for (int style = 0; style < 4; ++style)
        for (int row = 0; row < 11; ++row)
        {
            SCOPED_TRACE (testing::Message() << diceStyleNames[(size_t) style] << " " << timeSignatureNames[(size_t) row]);
            const int* w = diceRhythmWeights[style][row];
            const int used = row == 3 ? 12 : diceRowSlotCount (row);
            // The downbeat has no weight in any row, which is why a measure of 12 slots gives at
            // most 11 elements in MetreEdgeCases.
            EXPECT_EQ (w[0], 0);
            int weighted = 0;
            for (int slot = 0; slot < 32; ++slot)
            {
                EXPECT_GE (w[slot], 0);
                EXPECT_LE (w[slot], 100);
                if (slot >= used)
                    EXPECT_EQ (w[slot], 0) << "slot " << slot;
                weighted += w[slot] != 0 ? 1 : 0;
            }
            EXPECT_GE (weighted, used / 2) << "a row should offer most of its slots";
        }
}

TEST (DiceTables, MetreRows)
{
    struct Case { int num, den; bool triplet; const char* name; };
    // The last two have no row of their own and fall back to "4/4", even when the grid is triplet.
    const Case cases[] { { 2, 4, false, "2/4" }, { 3, 4, false, "3/4" }, { 3, 4, true, "3/4Tri" },
                         { 4, 4, false, "4/4" }, { 4, 4, true, "4/4Tri" }, { 5, 4, false, "5/4" },
                         { 6, 8, false, "6/8" }, { 6, 4, false, "6/4" }, { 7, 4, false, "7/4" },
                         { 8, 4, false, "8/4" }, { 8, 4, true, "8/4Tri" }, { 12, 4, false, "4/4" },
                         { 1, 4, true, "4/4" } };
    for (const auto& c : cases)
        EXPECT_STREQ (timeSignatureNames[(size_t) diceTimeSignatureRow (c.num, c.den, c.triplet)], c.name)
            << c.num << "/" << c.den << (c.triplet ? " triplet" : "");
}

TEST (DiceTables, RandomCountFavoursSix)
{
    sharedRandomGenerator().reset();
    std::map<int, int> histogram;
    // 16800 is 100 × 168, the total that the shares are taken from, so the expected counts come
    // out whole: 6400 for six and 3200 for seven.
    constexpr int draws = 16800;
    for (int i = 0; i < draws; ++i)
        ++histogram[diceElementCount (diceRandomCountId, 16)];

    EXPECT_EQ (histogram.begin()->first, 1);
    EXPECT_EQ (histogram.rbegin()->first, 16);
    const auto mostFrequent = std::max_element (histogram.begin(), histogram.end(),
                                                [] (const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ (mostFrequent->first, 6);
    // 64 of 168: 6,400 expected, one standard deviation about 63.
    EXPECT_NEAR (histogram[6], draws * 64 / 168, 300);
    // For seven one standard deviation is about 51, so 250 is almost five of them, much as 300 is
    // for six.
    EXPECT_NEAR (histogram[7], draws * 32 / 168, 250);
}

TEST (DiceTables, CountsPerSixteenSlots)
{
    // The count id is scaled by slots / 16: 16 × 12 / 16 = 12, and 3 × 12 / 16 = 2.25 gives 2.
    EXPECT_EQ (diceElementCount (8, 16), 8);
    EXPECT_EQ (diceElementCount (16, 12), 12);
    EXPECT_EQ (diceElementCount (3, 12), 2);
    EXPECT_EQ (diceElementCount (1, 8), 1);   // 0.5 rounds down, then at least one
    EXPECT_EQ (diceElementCount (0, 16), 1);
}

//==============================================================================
TEST_F (DiceTest, ArpeggioInvariantsOverManyPresses)
{
    setMetre (4, 4, straightGrid);
    const int defaultVelocity = riffer.defaultNoteVelocity.load();
    int checkedNeighbours = 0;

    for (const int style : { arp1, arp2 })
        for (int press = 0; press < 150; ++press)
        {
            // The shape as a followed block gives it: x 3 2 0 1 0, strings 1..5.
            auto r = request (style, 8, press % 2 == 0 ? 0 : 4);
            r.followsChordBlock = true;
            const auto outcome = generateDiceMeasure (riffer, r);
            ASSERT_TRUE (outcome.applied);
            const auto notes = toneNotesIn (1);
            ASSERT_EQ ((int) notes.size(), 8);
            ASSERT_EQ (outcome.toneNotes, 8);

            // String 0 is muted in x 3 2 0 1 0, so the lowest and highest strings that sound are 1
            // and 5.
            const int lo = 1, hi = 5;
            EXPECT_EQ (notes.front()->startTick, measureStart (1));
            EXPECT_EQ (notes.front()->getString(), lo) << "the downbeat takes the lowest string of the shape";

            const int spread = press % 2 == 0 ? 0 : 20;
            for (const auto& n : notes)
            {
                EXPECT_EQ ((n->startTick - measureStart (1)) % 120, 0);
                EXPECT_GE (n->getString(), lo);
                EXPECT_EQ (static_cast<const VTRiffToneNote&> (*n).fret, r.chord.frets[(size_t) n->getString()]);
                // Outer strings take the full velocity and inner ones 70 %, cut to a whole number:
                // 95 gives 66. With a spread, inner notes are checked only against the loudest
                // value they could reach.
                const bool outer = n->getString() == lo || n->getString() == hi;
                if (spread == 0)
                    EXPECT_EQ (n->velocity, outer ? defaultVelocity : (int) (defaultVelocity * 0.7));
                else if (outer)
                    EXPECT_LE (std::abs (n->velocity - defaultVelocity), spread);
                else
                    EXPECT_LE (n->velocity, (int) ((defaultVelocity + spread) * 0.7));
            }

            // Each note rings to the next note on its string, or to the measure end.
            for (size_t i = 0; i < notes.size(); ++i)
            {
                // The first later note on the same string ends this one, as a string can sound one
                // note at a time. Notes on other strings do not cut it.
                int expectedEnd = measureStart (2);
                for (size_t j = i + 1; j < notes.size(); ++j)
                    if (notes[j]->getString() == notes[i]->getString())
                    {
                        expectedEnd = notes[j]->startTick;
                        break;
                    }
                EXPECT_EQ (notes[i]->endTick, expectedEnd);
            }

            // The rule that two notes in a row use different strings can be given up for a press,
            // which the outcome reports. Such presses are skipped, and asking for more than 250
            // checked out of 300 makes sure they stay the exception.
            if (! outcome.neighbourFallback)
            {
                ++checkedNeighbours;
                for (size_t i = 0; i + 1 < notes.size(); ++i)
                    EXPECT_NE (notes[i]->getString(), notes[i + 1]->getString()) << "press " << press;
            }
        }
    EXPECT_GT (checkedNeighbours, 250);
}

TEST_F (DiceTest, InnerStringsAreSofterOnATwoStringShape)
{
    // Only the lowest and highest played strings keep the full velocity: a two-string shape
    // has no inner string, a six-string shape four.
    setMetre (4, 4, straightGrid);
    // Variation 0 takes out the random spread, so a velocity below the default could only come
    // from the inner-string cut.
    auto r = request (arp1, 16, 0);
    r.followsChordBlock = true;
    r.chord.frets = { 3, mutedFret, mutedFret, mutedFret, mutedFret, 3 };
    r.chord.type = userChordType;
    generateDiceMeasure (riffer, r);
    for (const auto& n : toneNotesIn (1))
        EXPECT_EQ (n->velocity, riffer.defaultNoteVelocity.load());
}

TEST_F (DiceTest, StrumPatternsOverManyPresses)
{
    struct Case { int num, den, quantize; bool triplet; };
    const Case cases[] { { 4, 4, straightGrid, false }, { 3, 4, straightGrid, false }, { 4, 4, tripletGrid, true },
                         { 3, 4, tripletGrid, true }, { 8, 4, tripletGrid, true }, { 7, 4, straightGrid, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.num << "/" << c.den << (c.triplet ? " triplet" : ""));
        setMetre (c.num, c.den, c.quantize);
        const int slotsPerBeat = c.triplet ? 3 : 4;
        // Ticks per slot: 1920 / (4 × 4) = 120 for 4/4 and 1920 / (4 × 3) = 160 for 4/4 in
        // triplets.
        const int step = riffer.getTicksPerMeasure() / (c.num * slotsPerBeat);

        for (const int style : { strum1, strum2 })
            for (int press = 0; press < 60; ++press)
            {
                const auto outcome = generateDiceMeasure (riffer, request (style, 8));
                ASSERT_TRUE (outcome.applied);
                const auto blocks = blocksIn (1);
                ASSERT_EQ ((int) blocks.size(), outcome.strumBlocks);
                ASSERT_FALSE (blocks.empty());
                EXPECT_TRUE (toneNotesIn (1).empty());
                EXPECT_EQ (blocks.front()->startTick, measureStart (1));

                // The random variation applies to the measure as a whole, so the first block,
                // which sits on slot 0 and is not softened, gives the value the others are worked
                // out from.
                const int vel0 = blocks.front()->velocity;
                std::map<int, std::vector<int>> slotsOfBeat;
                for (size_t i = 0; i < blocks.size(); ++i)
                {
                    const auto& b = blocks[i];
                    EXPECT_LE (b->endTick, i + 1 < blocks.size() ? blocks[i + 1]->startTick : measureStart (2));
                    EXPECT_GT (b->endTick, b->startTick);
                    ASSERT_EQ ((b->startTick - measureStart (1)) % step, 0);
                    const int p = (b->startTick - measureStart (1)) / step;
                    slotsOfBeat[p / slotsPerBeat].push_back (p);

                    // In a straight beat slot 0 keeps the full velocity, slot 2 takes 80 %, and
                    // slots 1 and 3 take 70 % and go up. In triplets the second and third slots
                    // take 70 %, and only the second goes up.
                    int expectedVelocity = vel0, expectedType = 0;
                    if (c.triplet && p % 3 != 0)
                    {
                        expectedVelocity = std::max (1, (int) (vel0 * 0.7));
                        expectedType = p % 3 == 1 ? 1 : 0;
                    }
                    else if (! c.triplet)
                    {
                        if (p % 4 == 2)
                            expectedVelocity = std::max (1, (int) (vel0 * 0.8));
                        else if (p % 2 == 1)
                            expectedVelocity = std::max (1, (int) (vel0 * 0.7));
                        expectedType = p % 2;
                    }
                    EXPECT_EQ (b->velocity, expectedVelocity) << "slot " << p;
                    // Only up strokes are checked at this point. A slot that asks for a down
                    // stroke may have been turned by the beat pass, which can be judged only once
                    // the whole beat is known.
                    if (expectedType == 1)
                        EXPECT_EQ (b->strumType, 1) << "slot " << p;

                    // Partial strums still sound at least three strings of the five-string shape.
                    EXPECT_GE ((int) b->getGeneratedNotes().size(), 3);
                }

                // The beat pass: two blocks of one beat more than a slot apart end in an up
                // stroke; any other down stroke is on a slot that asks for one.
                for (const auto& [beat, slots] : slotsOfBeat)
                    for (const int p : slots)
                    {
                        // If slots 4 and 6 are the only two of their beat, they lie 2 apart, so 6,
                        // a down stroke by its place, goes up. Slots 4 and 5 are left alone, as
                        // are beats with one, three or four blocks.
                        const bool flipped = slots.size() == 2 && slots[1] - slots[0] > 1 && p == slots[1];
                        const auto& b = *std::find_if (blocks.begin(), blocks.end(), [&, p = p] (const auto& x)
                                                       { return x->startTick == measureStart (1) + p * step; });
                        const int baseType = c.triplet ? (p % 3 == 1 ? 1 : 0) : p % 2;
                        EXPECT_EQ (b->strumType, flipped ? 1 : baseType) << "beat " << beat << " slot " << p;
                    }
            }
    }
}

TEST_F (DiceTest, MetreEdgeCases)
{
    // Elements per press lie in [fewest, most].
    struct Case { int num, den, quantize, style, countId, fewest, most = fewest; };
    // A case without a seventh value takes most from fewest, so its count must be exact. 2/4 has 8
    // slots, of which slot 0 has no weight, so even asking for 16 gives 7.
    const Case cases[] {
        { 3, 4, straightGrid, arp1, 16, 11 },      // slot 0 weighs 0: A = 11 elements at most
        { 3, 4, straightGrid, strum1, 16, 11 },
        { 12, 4, straightGrid, arp2, 16, 15 },     // 48 slots: drawn over the first 32 only
        { 12, 4, straightGrid, strum2, 16, 15 },
        { 10, 4, tripletGrid, arp1, 8, 15 },       // 30 slots on the "4/4" row: 15 weighted
        { 6, 8, tripletGrid, arp1, 16, 8, 9 },     // 18 slots: doubled starts 18, 20, 22 dropped
        { 6, 8, tripletGrid, strum2, 16, 11 },
        { 6, 8, straightGrid, arp2, 16, 9 },        // that row weighs 9 slots
        { 2, 4, straightGrid, arp1, 16, 7 },
        { 1, 4, straightGrid, arp1, 16, 3 },       // the "4/4" row over 4 slots
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.num << "/" << c.den << " grid " << c.quantize << " style " << c.style);
        // The old notes go before the metre changes, because a new measure length would put
        // leftovers of the last case into other measures and upset the checks on measure 2.
        model.clearRiff();
        setMetre (c.num, c.den, c.quantize);
        for (int press = 0; press < 40; ++press)
        {
            const auto outcome = generateDiceMeasure (riffer, request (c.style, c.countId));
            ASSERT_TRUE (outcome.applied);
            const int elements = outcome.toneNotes + outcome.strumBlocks;
            EXPECT_GE (elements, c.fewest);
            EXPECT_LE (elements, c.most);

            const int from = measureStart (1), to = measureStart (2);
            for (const auto& n : toneNotesIn (1))
            {
                EXPECT_GE (n->startTick, from);
                EXPECT_LT (n->startTick, to);
                EXPECT_LE (n->endTick, to);
                EXPECT_GT (n->endTick, n->startTick);
            }
            for (const auto& b : blocksIn (1))
                EXPECT_LE (b->endTick, to);
            EXPECT_TRUE (toneNotesIn (2).empty());
            EXPECT_TRUE (blocksIn (2).empty());
        }
    }
}

TEST_F (DiceTest, SixEightSpreadsArpeggiosAndKeepsStrumsInTheFirstHalf)
{
    // 6/8 is 1440 ticks on 24 slots of 60 ticks; the arpeggio's 12 weighted slots land on
    // doubled positions (a sixteenth grid over the whole measure), strums stay in the first half.
    setMetre (6, 8, straightGrid);
    ASSERT_EQ (riffer.getTicksPerMeasure(), 1440);
    bool reachedSecondHalf = false;
    // Slot 7, for example, starts at 7 × 60 = 420 for a strum and at twice that, 840, for an
    // arpeggio. Slot 11 gives 660, still under 720, and 1320.
    for (int press = 0; press < 60; ++press)
    {
        generateDiceMeasure (riffer, request (arp1, 16));
        for (const auto& n : toneNotesIn (1))
        {
            const int offset = n->startTick - measureStart (1);
            EXPECT_EQ (offset % 120, 0) << "doubled positions";
            // A single press may stay in the first half by chance, so this is gathered over all 60
            // presses and checked once.
            reachedSecondHalf = reachedSecondHalf || offset >= 720;
        }
        generateDiceMeasure (riffer, request (strum1, 16));
        for (const auto& b : blocksIn (1))
        {
            EXPECT_LT (b->startTick - measureStart (1), 720);
            EXPECT_EQ ((b->startTick - measureStart (1)) % 60, 0);
        }
    }
    EXPECT_TRUE (reachedSecondHalf);
}

TEST_F (DiceTest, RandomVoicingOnlyWithoutAFollowedBlock)
{
    setMetre (4, 4, straightGrid);
    std::set<FretShape> variants;
    for (int v = 0; v < 3; ++v)
    {
        GuitarChord c (0, 0);
        c.voicingMode = v;
        c.applyVoicing();
        variants.insert (c.frets);
    }

    std::map<FretShape, int> seen;
    for (int press = 0; press < 200; ++press)
    {
        generateDiceMeasure (riffer, request (strum2, 4));
        const auto frets = blocksIn (1).front()->getChord().frets;
        EXPECT_EQ (variants.count (frets), 1u);
        ++seen[frets];
    }
    GuitarChord tableShape (0, 0);
    // 120 of 200 are expected with a standard deviation of about 7, so 80 leaves a wide margin.
    EXPECT_GT (seen[tableShape.frets], 80) << "variant 0 is drawn 60 times in 100";

    auto r = request (strum2, 4);
    r.followsChordBlock = true;
    r.chord.frets = { mutedFret, 3, 5, 5, 5, 3 };
    r.chord.type = userChordType;
    for (int press = 0; press < 20; ++press)
    {
        generateDiceMeasure (riffer, r);
        for (const auto& b : blocksIn (1))
            EXPECT_EQ (b->getChord().frets, r.chord.frets);
    }
}

TEST_F (DiceTest, EachPressIsOneUndoStep)
{
    setMetre (4, 4, straightGrid);
    // Two notes and a strum block stand in the measure to be replaced, so the last undo has both
    // kinds to bring back.
    addTone (1920, 2400, 2, 2);
    addTone (2880, 3840, 4, 1);
    addStrum (3400, 3600);
    addTone (3840, 4000, 0, 3);   // next measure: untouched
    int applied = 0;

    generateDiceMeasure (riffer, request (arp1, 8), [&] { ++applied; });
    const auto firstResult = toneNotesIn (1);
    generateDiceMeasure (riffer, request (strum1, 8), [&] { ++applied; });
    EXPECT_EQ (applied, 2);
    ASSERT_EQ (model.getNumTransactions(), 2);
    EXPECT_EQ (model.getTransactionName (0), "Dice Generation");
    EXPECT_EQ (model.getTransactionName (1), "Dice Generation");
    EXPECT_TRUE (riffer.isDirty (riffDirtyFull));

    ASSERT_TRUE (model.undo());
    EXPECT_TRUE (blocksIn (1).empty());
    // Compares the note pointers, so undo has to bring back the same notes and not equal copies.
    EXPECT_EQ (toneNotesIn (1), firstResult);

    ASSERT_TRUE (model.undo());
    const auto restored = toneNotesIn (1);
    ASSERT_EQ (restored.size(), 2u);
    EXPECT_EQ (restored[0]->startTick, 1920);
    EXPECT_EQ (restored[1]->startTick, 2880);
    EXPECT_EQ (blocksIn (1).size(), 1u);
    EXPECT_EQ (toneNotesIn (2).size(), 1u);
}

TEST_F (DiceTest, NothingHappensWithoutAStringOrOutsideTheRiff)
{
    setMetre (4, 4, straightGrid);
    addTone (1920, 2400, 2, 2);
    int applied = 0;
    auto count = [&] { ++applied; };

    auto silent = request (arp2, 8);
    silent.followsChordBlock = true;
    silent.chord.frets = { mutedFret, mutedFret, mutedFret, mutedFret, mutedFret, mutedFret };
    silent.chord.type = userChordType;
    // An arpeggio needs a sounding string for its notes, so a shape with all six muted is refused
    // before anything is removed.
    EXPECT_FALSE (generateDiceMeasure (riffer, silent, count).applied);

    auto outside = request (arp1, 8);
    // The length is the first tick after the riff, so it is already outside, as is -1. Style 7
    // lies past the four styles 0 to 3.
    outside.cursorTick = (int) riffer.getLengthTicks();
    EXPECT_FALSE (generateDiceMeasure (riffer, outside, count).applied);
    outside.cursorTick = -1;
    EXPECT_FALSE (generateDiceMeasure (riffer, outside, count).applied);
    auto badStyle = request (7, 8);
    EXPECT_FALSE (generateDiceMeasure (riffer, badStyle, count).applied);

    // A refused press must leave no trace: no callback, no undo step, and the note still there.
    EXPECT_EQ (applied, 0);
    EXPECT_EQ (model.getNumTransactions(), 0);
    EXPECT_EQ (toneNotesIn (1).size(), 1u);

    // Strums of a shape without strings still replace the measure (blocks that sound nothing).
    silent.styleIndex = strum1;
    const auto outcome = generateDiceMeasure (riffer, silent, count);
    EXPECT_TRUE (outcome.applied);
    EXPECT_GT (outcome.strumBlocks, 0);
    EXPECT_TRUE (toneNotesIn (1).empty());
    for (const auto& b : blocksIn (1))
        EXPECT_TRUE (b->getGeneratedNotes().empty());
}

TEST_F (DiceTest, LoudDefaultVelocityStaysInMidiRange)
{
    setMetre (4, 4, straightGrid);
    riffer.defaultNoteVelocity.store (127);
    for (int press = 0; press < 40; ++press)
    {
        // press % 4 goes through the four styles, ten presses each. With a default of 127 any
        // upward variation would leave the MIDI range if it were not limited.
        generateDiceMeasure (riffer, request (press % 4, 8, 10));
        for (const auto& n : toneNotesIn (1))
            EXPECT_LE (n->velocity, 127);
        for (const auto& b : blocksIn (1))
            EXPECT_LE (b->velocity, 127);
    }
}
} // namespace
