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

} // namespace vgk::bench
