#pragma once

#include "parameters/ParameterIds.h"

/** Where the equaliser editor finds band b's parameters: row first + b of each kind (the
    effects module routes the same rows to the equaliser), and which band types have a gain
    (shelves and peak). Compile-time constants, read on the message thread. */
namespace eqrows
{
inline constexpr int typeRow = params::eqFilterType1;
inline constexpr int frequencyRow = params::eqFrequency1;
inline constexpr int qRow = params::eqQ1;
inline constexpr int gainRow = params::eqGain1;
inline constexpr int orderRow = params::eqOrder1;
inline constexpr int activatedRow = params::eqActivated1;
inline constexpr int enabledRow = params::eqEnabled1;
inline constexpr int upperRow = params::eqUpperFrequency1;

inline constexpr bool hasGain (int type) noexcept { return type >= 1 && type <= 3; }
} // namespace eqrows
