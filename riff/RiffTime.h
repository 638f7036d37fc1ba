#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <utility>

/** Position, time and scale helpers shared by the riff model, player, edit model and file
    code. Plain values and pure functions: any thread, no allocation except `toText`. */

/** Ticks of a time in milliseconds: trunc((1920 div denominator) * (tempo / 60) * ms * 0.001)
    in single precision. A denominator of 0 or less, or a result out of the int range, gives 0. */
int riffMsToTicks (int denominator, float tempo, float ms) noexcept;

/** A musical position: measure, beat, sixteenth (120 ticks) and tick 0..119, all 0-based. */
struct RiffPosition
{
    std::int32_t measure = 0, beat = 0, sixteenth = 0, tick = 0;

    RiffPosition() = default;
    RiffPosition (int m, int b, int s, int t) : measure (m), beat (b), sixteenth (s), tick (t) {}

    /** Part 0 measure, 1 beat, 2 sixteenth, 3 tick; 0 for other numbers. */
    int getPart (int part) const noexcept;
    /** Parts 0..2 counted from 1, part 3 as stored. */
    int getDisplayPart (int part) const noexcept;
    void setDisplayPart (int part, int value) noexcept;
    /** Adds to one part, without carrying into the next. */
    void addToPart (int part, int delta) noexcept;
    /** "measure.beat.sixteenth.tick" with the first three counted from 1: "1.1.1.0". */
    juce::String toText() const;

private:
    std::int32_t* partPointer (int part) noexcept;
};

/** Numerator (before the first "/") and denominator (after the last "/") of a metre text;
    leading digits only, 0 when there are none; without "/" both come from the whole text. */
std::pair<int, int> parseTimeSignatureText (const juce::String& text);

/** Whether a metre can be played and stored: numerator 1..32, denominator a power of two
    from 2 to 128 (the ones that divide the 1920 ticks of a whole note, so a beat is a whole
    number of ticks and a riff of 256 measures stays far inside the int range). Riff files,
    MIDI imports, the host's metre and the editor all pass through it. */
bool isValidTimeSignature (int numerator, int denominator) noexcept;
inline constexpr int maxTimeSignatureNumerator = 32;
inline constexpr int maxTimeSignatureDenominator = 128;

struct NoteValueTicks
{
    std::int32_t ticks = 0;
    bool triplet = false;
};

/** Tick length of entry 0..13 of the note-value table ("1/1" 1920 .. "1/64Tri" 20); an index
    outside the table gives the "1/16" length (120 ticks). */
NoteValueTicks noteValueToTicks (int index) noexcept;

/** A tick span that can be united with others to collect what an edit touched; (-1, -1) is
    the empty range. */
struct TickRange
{
    std::int32_t begin = -1, end = -1;

    static TickRange empty() noexcept { return {}; }
    static TickRange make (int b, int e) noexcept { return { b, e > b ? e : b }; }
    bool isEmpty() const noexcept { return begin == end && begin < 0; }
    void unite (const TickRange& other) noexcept;
    void unite (int b, int e) noexcept { unite (TickRange { b, e }); }
    TickRange united (const TickRange& other) const noexcept { auto r = *this; r.unite (other); return r; }
};

/** The pitch classes of one row (0..72) of the chord-and-scale table on a root. */
struct ScaleMask
{
    std::int32_t row = 1;
    std::int32_t root = 0;
    std::int32_t reserved = 0;
    std::array<std::uint8_t, 12> pitchClasses {};

    ScaleMask() { update(); }
    /** Rows above 72 leave the flags alone. */
    void update() noexcept;
};
