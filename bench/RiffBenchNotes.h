#pragma once

#include "riff/VTRiff.h"
#include "riff/VTRiffer.h"

namespace vgk::bench
{

/** Adds `count` tone notes to the riffer's riff, one every 64 ticks and wrapping before its
    last 480 ticks, each of random string, fret (0..14), length (60..459 ticks) and velocity
    (`lowestVelocity` plus 0..`velocitySpan` - 1): the dense note layer the riff editor
    benchmarks paint and edit. */
inline void addScatteredNotes (VTRiffer& riffer, juce::Random& random, int count, int lowestVelocity, int velocitySpan)
{
    const int length = (int) riffer.getLengthTicks();
    auto& riff = riffer.getRiff();
    for (int i = 0; i < count; ++i)
    {
        const int start = (i * 64) % (length - 480);
        auto n = riffer.createToneNote (start, lowestVelocity + random.nextInt (velocitySpan), random.nextInt (6), random.nextInt (15));
        n->endTick = start + 60 + random.nextInt (400);
        n->renderMidi();
        riff.addNote (n);
    }
}

/** Adds `count` strum blocks, one a bar (960 ticks) and 400 ticks long, cycling through the
    first four strum types, then links every string's notes: with addScatteredNotes, the dense
    riff the note-map benchmarks and the zoomed-out snapshots draw. */
inline void addStrumRowAndLink (VTRiffer& riffer, int count)
{
    auto& riff = riffer.getRiff();
    for (int i = 0; i < count; ++i)
    {
        auto b = riffer.createStrumBlock (i % 4, 30, 100, 0, 0, 0, i * 960);
        b->setEndTick (i * 960 + 400);
        riff.addStrumBlock (b);
    }
    riff.linkAllStringNotes (0, riffer.getLengthTicks());
}

} // namespace vgk::bench
