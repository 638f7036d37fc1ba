#pragma once

#include <cstdint>

class VTClock;

/** A request to start or remove a generator clock, queued to the sampler engine by any
    thread and executed on the audio thread at the start of the engine's next render.

    Plain data, 56 bytes. The clock is not owned by the record.
*/
struct GeneratorCommand
{
    enum Kind : std::int32_t
    {
        startGenerator = 0,
        removeGenerator = 1,
        removeAllGenerators = 2
    };

    std::int32_t kind = startGenerator;
    VTClock* clock = nullptr;          ///< not read for removeAllGenerators
    double interval = 0.0;
    double scale = 0.0;
    const double* step = nullptr;      ///< the clock's per-sample step, read at every tick
    double start = 0.0;
    std::uint8_t fireAtStart = 1;
    std::uint8_t deleteWhenDone = 0;
};

static_assert (sizeof (void*) != 8 || sizeof (GeneratorCommand) == 56, "the generator command record is 56 bytes");
