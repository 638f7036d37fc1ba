/*
 * Hands out one function-local static, so callers advance the same sequence.
 */
#include "vocabulary/SharedRandom.h"

SharedRandomGenerator& sharedRandomGenerator() noexcept
{
    static SharedRandomGenerator generator;
    return generator;
}
