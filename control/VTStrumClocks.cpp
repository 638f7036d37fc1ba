/*
 * Turns a strum block or a chord into timed messages to the engine. Each constructor flattens its
 * input into a list, and onTick walks that list by the firing count, sending what has come due and
 * returning true at the end. The count is kept in fireOffset, which grows by 1 per firing. An
 * opening controller and key press go out once, ahead of the first note, and stop resets that
 * controller.
 */
#include "control/VTStrumClocks.h"

#include "control/VTGeneratorOutput.h"

#include <cmath>
#include <limits>

namespace
{
/** The number of firings before this one, taken from fireOffset (which then grows by 1). */
std::int64_t takeFiring (double& fireOffset) noexcept
{
    const double t = std::trunc (fireOffset);
    fireOffset += 1.0;
    // Written as a negation so that NaN gives 0 too; with t < 0 it would fall through and return
    // the 32-bit maximum.
    if (! (t >= 0.0))
        return 0;
    return t < (double) std::numeric_limits<std::int32_t>::max() ? (std::int64_t) t
                                                                 : std::numeric_limits<std::int32_t>::max();
}
} // namespace

//==============================================================================
VTStrumClock::VTStrumClock (VTSamplerEngine* e, const VTStrumBlock& block, bool choke)
    : engine (e), chokeAtEnd (choke)
{
    lengthTicks = block.endTick - block.startTick;

    strokes.reserve (block.notes.size());
    const auto noteCount = block.notes.size();
    for (size_t k = 0; k < noteCount; ++k)
    {
        const auto& n = block.notes[block.reversed ? noteCount - 1 - k : k];
        strokes.push_back ({ n.startTick - block.startTick, n.velocity, n.stringValue, n.pitchValue + 38 });
    }

    if (! block.notes.empty())
    {
        // The chord key comes from the first note as stored, even in a reversed block. A status
        // byte of 0xA0 or above gives velocity 0.
        const auto& first = block.notes.front().midi;
        chordKeyNote = first[1];
        chordKeyVelocity = first[0] < 0xA0 ? first[2] : 0;
    }

    controllerMode = block.mode;
}

bool VTStrumClock::onTick()
{
    const auto t = takeFiring (fireOffset);

    if (! started)
    {
        vgk::sendGeneratorController (engine, 118, controllerMode != 0 ? 60 : 100);
        vgk::pressKey (engine, chordKeyNote, chordKeyVelocity);
        started = true;
    }

    // Stops at the first stroke not yet due, so a stroke waits for those ahead of it in the list.
    while (nextStroke >= 0 && (size_t) nextStroke < strokes.size() && strokes[(size_t) nextStroke].tick <= t)
    {
        const auto& s = strokes[(size_t) nextStroke];
        vgk::pressStringKey (engine, s.stringKeyValue);
        vgk::sendGeneratorNote (engine, 0x90, s.strumKeyNote, s.velocity);
        ++nextStroke;
    }

    // Tested after the strokes, so one lying exactly on the end tick is still sent.
    if (t >= lengthTicks)
    {
        if (chokeAtEnd)
            vgk::emitChokeAll (engine);
        return true;
    }

    return false;
}

void VTStrumClock::stop()
{
    active = false;
    vgk::sendGeneratorController (engine, 118, 0);
}

//==============================================================================
VTChordClock::VTChordClock (VTSamplerEngine* e, const GuitarChord& chord, int stepLength,
                            const std::array<int, 6>& openStringNotes)
    : engine (e), stepTicks (stepLength)
{
    notes.reserve (6);
    for (int s = 0; s < 6; ++s)
    {
        const int fret = chord.frets[(size_t) s];
        if (fret >= 0)
            notes.push_back ({ s, openStringNotes[(size_t) s] + fret });
    }
}

bool VTChordClock::onTick()
{
    const auto t = takeFiring (fireOffset);

    if (! started)
    {
        vgk::sendGeneratorController (engine, 64, 100);
        vgk::pressKey (engine, 24, 80);
        started = true;
    }

    const auto noteCount = (std::int64_t) notes.size();

    // Releases the previous note before starting the next. nextNote rests at noteCount + 1, once
    // the last note is released.
    if (t >= (std::int64_t) nextNote * stepTicks)
    {
        if (nextNote > 0 && nextNote <= noteCount)
            vgk::sendGeneratorNote (engine, 0x80, notes[(size_t) nextNote - 1].note, 80);

        if (nextNote < noteCount)
        {
            const auto& n = notes[(size_t) nextNote];
            vgk::pressStringKey (engine, n.string);
            vgk::sendGeneratorNote (engine, 0x90, n.note, 80);
        }

        if (nextNote <= noteCount)
            ++nextNote;
    }

    // Six notes at 120 ticks: the last starts at 600, is released at 720, and the choke comes at
    // 14 * 120 = 1680.
    if (t >= (noteCount + 8) * (std::int64_t) stepTicks)
    {
        vgk::emitChokeAll (engine);
        return true;
    }

    return false;
}

void VTChordClock::stop()
{
    active = false;
    vgk::sendGeneratorController (engine, 64, 0);
}
