/*
 * Times a monotonic millisecond clock read; DoNotOptimize keeps the call from being removed.
 */
#include "platform/PlatformTime.h"

#include <benchmark/benchmark.h>

static void BM_MonotonicMilliseconds (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (vgk::platform::monotonicMilliseconds());
}
BENCHMARK (BM_MonotonicMilliseconds);
