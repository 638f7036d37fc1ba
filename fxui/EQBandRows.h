#pragma once

/** Where the equaliser editor finds band b's parameters: row first + b of each kind (the
    effects module routes the same rows to the equaliser), and which band types have a gain
    (shelves and peak). Compile-time constants, read on the message thread. */
namespace eqrows
{
inline constexpr int typeRow = 61, frequencyRow = 69, qRow = 77, gainRow = 85, orderRow = 93, activatedRow = 101,
                     enabledRow = 109, upperRow = 117;

inline constexpr bool hasGain (int type) noexcept { return type >= 1 && type <= 3; }
} // namespace eqrows
