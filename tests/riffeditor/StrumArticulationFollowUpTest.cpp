#include "NoteMapsTestSupport.h"

#include <gtest/gtest.h>

using namespace vgk::test::riffviews;

namespace
{
using StrumArticulation = NoteMapsTest;
}

// An articulation set on strum blocks moves their velocity as it moves a tone note's, so the
// block's next velocity edit keeps the articulation.
TEST_F (StrumArticulation, PopRaisesAndSustainLowersTheVelocityAsForNotes)
{
    struct Case { int velocity, articulation, expectedVelocity; };
    const Case cases[] = { { 100, 1, 127 }, { 127, 0, 80 }, { 100, 0, 100 }, { 127, 1, 127 }, { 90, 3, 90 } };
    for (const auto& c : cases)
    {
        auto block = h.addStrum (1920, 2400);
        model.setStrumBlockProperty (block, 17, c.velocity);
        h.selection.selectStrumBlock (block);

        model.beginNewTransaction ("Change Strum Articulation", true);
        h.pianoRoll->applyPropertyToSelection (notePropArticulation, c.articulation, false);
        EXPECT_EQ (block->getArticulation(), c.articulation);
        EXPECT_EQ (block->velocity, c.expectedVelocity) << "from " << c.velocity << " to articulation " << c.articulation;

        // A later velocity edit by the same amount keeps the articulation.
        model.beginNewTransaction ("Change Velocity", true);
        h.pianoRoll->applyPropertyToSelection (notePropVelocity, block->velocity, true);
        EXPECT_EQ (block->getArticulation(), c.articulation);

        h.selection.deselectStrumBlock (block);
        riff.removeStrumBlock (block);
    }
}
