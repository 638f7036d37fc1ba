#include "engine/VTMemoryVoice.h"

#include "engine/CacheHint.h"
#include "engine/VoiceRunKernel.h"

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

    const auto loop = FoldedLoop::forRecord (sample.getRecord(), offset, frames);
    wrapPosition = loop.wrapPosition;
    loopLength = loop.loopLength;
    loopStartPosition = loop.loopStartPosition;
    stopsAtEnd = ! loop.loops;

    return true;
}

void VTMemoryVoice::renderBlock (float* const* dry, float* const* send, int n, bool companionMode) noexcept
{
    renderBlockWith (*this, dry, send, n, companionMode);

    // The lines the next block starts on, asked for now, while the other voices render (as
    // VTDSVoice::renderBlock does): voices playing different samples, or one sample at
    // places far apart, read as scattered as streaming voices do.
    if (playing && data != nullptr && position >= 0.0 && position < (double) frames)
        CacheHint::fetchRun (data + (std::int64_t) position * channels, channels);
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
    left = CubicInterpolator::cubic (lm, l0, l1, l2, z);
    right = channels == 1 ? left : CubicInterpolator::cubic (rm, r0, r1, r2, z);
}
