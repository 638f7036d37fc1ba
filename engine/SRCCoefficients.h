#pragma once

#include <array>

/** Coefficients of the two-path half-band all-pass pair that the engine's rate converters
    are built from: path A and path B, two first-order all-pass coefficients each.

    Constant data of the module, ready before any processor exists; read on any thread.
*/
struct HalfBandAllpassTables
{
    /** Path A (first two) then path B (last two). */
    static constexpr std::array<std::array<float, 2>, 2> paths { { { 0.1108f, 0.6428f },
                                                                    { 0.3651f, 0.8853f } } };

    /** The same four values with the paths interleaved A, B, A, B. */
    static constexpr std::array<float, 4> interleaved { 0.1108f, 0.3651f, 0.6428f, 0.8853f };
};

inline constexpr const auto& halfBandAllpassPaths = HalfBandAllpassTables::paths;
inline constexpr const auto& halfBandAllpassCoefficients = HalfBandAllpassTables::interleaved;
