/*
 * Drives one processing callback through a fixed series of harsh signals and counts bad samples in
 * what it returns. The callback overwrites its input, so the buffers are refilled before each
 * block, while any state it keeps carries over from stage to stage. That is why the order matters:
 * the last silence shows what remains after the loud and the tiny signals.
 */
#include "support/ExtremeInputs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vgk::test
{

void expectSurvivesExtremeInputs (const BlockProcess& process, int numChannels, int blockSize, int blocksPerStage)
{
    std::vector<std::vector<float>> storage ((size_t) numChannels, std::vector<float> ((size_t) blockSize));
    std::vector<float*> channels;

    for (auto& c : storage)
        channels.push_back (c.data());

    std::uint32_t seed = 12345u;
    auto noise = [&seed]
    {
        // The unsigned product wraps at 2^32, and the fixed seed gives the same noise on every
        // run. The first step gives 87628868, which scales to about -0.959.
        seed = seed * 1664525u + 1013904223u;
        return (float) ((double) seed / 2147483648.0 - 1.0);
    };

    struct Stage
    {
        const char* name;
        std::function<float (int)> value;
    };

    const Stage stages[] = {
        { "silence",          [] (int) { return 0.0f; } },
        { "full-scale noise", [&] (int) { return noise(); } },
        { "+1e5",             [] (int) { return 1.0e5f; } },
        { "+-1e5",            [] (int i) { return (i & 1) ? 1.0e5f : -1.0e5f; } },
        { "denormal range",   [&] (int) { return noise() * 1.0e-39f; } },
        { "silence after",    [] (int) { return 0.0f; } },
    };

    for (const auto& stage : stages)
    {
        int badFinite = 0, badDenormal = 0;

        for (int block = 0; block < blocksPerStage; ++block)
        {
            for (auto& c : storage)
                for (int i = 0; i < blockSize; ++i)
                    c[(size_t) i] = stage.value (i);

            process (channels.data(), numChannels, blockSize);

            for (auto& c : storage)
                for (float v : c)
                {
                    // NaN and infinity are counted here only; exact zero is allowed, although it
                    // too lies below FLT_MIN.
                    if (! std::isfinite (v))
                        ++badFinite;
                    else if (v != 0.0f && std::fabs (v) < FLT_MIN)
                        ++badDenormal;
                }
        }

        // Checking totals gives at most one message of each kind per stage instead of one per
        // sample.
        EXPECT_EQ (badFinite, 0) << "non-finite output during stage: " << stage.name;
        EXPECT_EQ (badDenormal, 0) << "denormal output during stage: " << stage.name;
    }
}

} // namespace vgk::test
