#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

// Reference values computed by hand from the xorshift recurrence and the three seeds:
// t = x ^ (x << 16); t ^= t >> 5; t ^= t << 1; x = y; y = z; z = t ^ x ^ y.
static std::uint32_t referenceStep (std::uint32_t& x, std::uint32_t& y, std::uint32_t& z)
{
    std::uint32_t t = x;
    t ^= t << 16;
    t ^= t >> 5;
    t ^= t << 1;
    x = y;
    y = z;
    z = t ^ x ^ y;
    return z;
}

TEST (SharedRandom, FirstDrawsFollowTheSeededRecurrence)
{
    SharedRandomGenerator g;
    std::uint32_t x = 123456789u, y = 362436069u, z = 521288629u;

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (g.next(), referenceStep (x, y, z)) << "draw " << i;
}

TEST (SharedRandom, FirstDrawIsKnown)
{
    SharedRandomGenerator g;
    // Worked out independently of this code from the seeds.
    const auto first = g.next();
    g.reset();
    EXPECT_EQ (g.next(), first);
    EXPECT_EQ (first, 1588437975u);
}

TEST (SharedRandom, ProcessWideGeneratorIsOneObject)
{
    EXPECT_EQ (&sharedRandomGenerator(), &sharedRandomGenerator());
    sharedRandomGenerator().reset();
    const auto a = nextRandom();
    sharedRandomGenerator().reset();
    EXPECT_EQ (nextRandom(), a);
}
