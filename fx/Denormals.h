#pragma once

#include <cfloat>
#include <cmath>

namespace vgk
{
/** v, or 0 when v is a denormal number. Blocks that copy or scale samples use it so that
    no denormal leaves them even where the processor's flush-to-zero mode does not reach
    (plain copies, or a thread without it): denormal tails make real-time code slow. */
inline float flushDenormal (float v) noexcept
{
    return std::abs (v) < FLT_MIN ? 0.0f : v;
}
} // namespace vgk
