#include "engine/VTMemoryVoice.h"

#include <algorithm>

bool VTMemoryVoice::start (const SampleSlot& slot, const NoteSettings& newNote, const EnvelopeSettings& newEnvelope,
                           int newCompanion, int newLayer)
{
    if (! VTVoice::start (slot, newNote, newEnvelope, newCompanion, newLayer))
        return false;

    const Sample& sample = *sampleSlot.sample;
    const auto offset = std::clamp<std::int64_t> (note.startFrame, 0, sample.getDataFrames());
    channels = sample.getChannels() == 1 ? 1 : 2;
    data = sample.getData() != nullptr ? sample.getData() + offset * channels : nullptr;
    frames = data != nullptr ? sample.getDataFrames() - offset : 0;

    // The loop lies folded in the data: data[loopEnd + k] repeats data[loopStart + k] for as
    // long as that frame lies before the crossfade into the loop end. Move back by one loop
    // once past the loop end, while the 4-point read still has data ahead of it.
    const auto& record = sample.getRecord();
    const std::int64_t loopEnd = record.loopEnd - offset;
    const std::int64_t loopStart = record.loopStart - offset;
    const std::int64_t length = record.loopEnd - record.loopStart;

    wrapPosition = HUGE_VAL;
    loopLength = 0.0;
    stopsAtEnd = true;

    if (record.useLoop != 0 && length > 0 && loopStart >= 0 && loopEnd < frames)
    {
        const std::int64_t afterEnd = frames - loopEnd;   // frames of data past the loop end
        const std::int64_t margin = std::max<std::int64_t> (0, std::min (afterEnd - 3, length - 442));
        wrapPosition = (double) (loopEnd + margin);
        loopLength = (double) length;
        loopStartPosition = (double) loopStart;
        stopsAtEnd = false;
    }
    else if (record.useLoop != 0 && length > 3 && loopStart >= 0 && loopEnd >= frames && frames - 3 - length >= 0)
    {
        // The loop ends with the data (nothing folded after it): its last frames already
        // fade into the sound before the loop start, so jump back just before the end.
        wrapPosition = (double) (frames - 3);
        loopLength = (double) length;
        loopStartPosition = (double) loopStart;
        stopsAtEnd = false;
    }

    return true;
}

void VTMemoryVoice::wrapBack() noexcept
{
    position -= loopLength;

    // A step longer than the loop: fold what is left into the loop.
    if (position >= wrapPosition)
        position = loopStartPosition + std::fmod (position - loopStartPosition, loopLength);
}

void VTMemoryVoice::interpolateEdges (std::int64_t i, float f, float& left, float& right) const noexcept
{
    if (i < 0 || i >= frames)
    {
        left = right = 0.0f;
        return;
    }

    float l0, r0, l1, r1;
    readFrame (i, l0, r0);

    if (i + 1 == frames)
    {
        float lm, rm;
        readFrame (i - 1, lm, rm);   // silence before frame 0
        left = l0 + (l0 - lm) * f;
        right = r0 + (r0 - rm) * f;
        return;
    }

    readFrame (i + 1, l1, r1);

    if (i + 2 == frames)
    {
        left = l0 + (l1 - l0) * f;
        right = r0 + (r1 - r0) * f;
        return;
    }

    float lm, rm, l2, r2;
    readFrame (i - 1, lm, rm);   // silence before frame 0
    readFrame (i + 2, l2, r2);

    const float z = f - 0.5f;
    left = cubic (lm, l0, l1, l2, z);
    right = channels == 1 ? left : cubic (rm, r0, r1, r2, z);
}
