#pragma once

#include <functional>

namespace vgk::test
{

/** Processes one block in place: channels[c][i] for c < numChannels, i < numFrames. */
using BlockProcess = std::function<void (float* const* channels, int numChannels, int numFrames)>;

/** The one shared robustness check for every DSP block.

    Feeds the block, for many blocks each: silence, full-scale white noise, a constant
    +1e5, an alternating +-1e5, denormal-range values, then silence again; and checks
    with gtest assertions that every output sample is finite and that no denormal
    number comes out (a denormal tail is what slows a real-time thread down).
*/
void expectSurvivesExtremeInputs (const BlockProcess& process,
                                  int numChannels = 2,
                                  int blockSize = 512,
                                  int blocksPerStage = 32);

} // namespace vgk::test
