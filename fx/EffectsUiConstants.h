#pragma once

#include <array>
#include <cstdint>

namespace vgk
{
/** The constant tables the effect editors share with the effects DSP: the frequency axis,
    the filter slopes, the editors' accent and band colours and the tempo-sync note values.
    Built at compile time and never written, so every thread (message, OpenGL render,
    audio) reads them without locking. No GUI types: the DSP includes this header too. */

/** log10 of 20 Hz and 20 kHz, the ends of the logarithmic frequency axis. */
inline constexpr float kLog10MinFrequency = 1.3010299956639813f;
inline constexpr float kLog10MaxFrequency = 4.301029995663981f;

/** Slope in dB per octave of the cut and band-pass filters, entry k - 1 for order k (1..6). */
inline constexpr std::array<int, 6> kFilterSlopesDb { 6, 12, 18, 24, 30, 36 };

/** ARGB colours: entry 0 is the editors' accent (the equaliser's sum curve), entries 1..8
    belong to equaliser bands 1..8; the echo colours tap t (0..5) with entry t. */
inline constexpr std::array<std::uint32_t, 9> kEffectColours {
    0xff00b0ecu, 0xffecb400u, 0xff00ecb4u, 0xffb0ec00u, 0xffec0038u,
    0xff7800ecu, 0xff003aecu, 0xffec00b0u, 0xffec3c00u
};

/** Tempo-sync note values by grid index (the value of "FX-Delay-Grid", 0..17): straight,
    triplet, dotted. The names are what the echo editor shows; the lengths are in whole
    notes, exact double quotients. */
inline constexpr int kSyncNoteCount = 18;

inline constexpr std::array<const char*, kSyncNoteCount> kSyncNoteNames {
    "1", "2", "4", "8", "16", "32",
    "1T", "2T", "4T", "8T", "16T", "32T",
    "1D", "2D", "4D", "8D", "16D", "32D"
};

inline constexpr std::array<double, kSyncNoteCount> kSyncNoteLengths {
    1.0, 1.0 / 2.0, 1.0 / 4.0, 1.0 / 8.0, 1.0 / 16.0, 1.0 / 32.0,
    2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0, 1.0 / 12.0, 1.0 / 24.0, 1.0 / 48.0,
    3.0 / 2.0, 3.0 / 4.0, 3.0 / 8.0, 3.0 / 16.0, 3.0 / 32.0, 3.0 / 64.0
};
} // namespace vgk
