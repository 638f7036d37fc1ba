#pragma once

#include "engine/SRC.h"

#include <array>
#include <memory>
#include <vector>

/** The converters between the engine rate and one host rate, run in order.

    The fixed chains (all-pass interpolators and the polyphase decimator) cover 32000,
    64000, 88200, 96000, 176400 and 192000 Hz; 44100 and 48000 Hz need none. Every other
    host rate, below 32000 and above 192000 included, is converted from the nearer engine
    rate by a windowed-sinc resampler, so it always plays at the right pitch.

    Intermediate buffers are sized at creation for the largest chunk the renderer asks for.

    Threads: built by prepareToPlay (off the audio thread or with rendering stopped);
    requiredInput and process run on the audio thread and allocate nothing.
*/
class SRCChain
{
public:
    static constexpr int maxStages = 5;

    enum class Kind
    {
        none,        ///< host rate = engine rate
        fixedChain,  ///< one of the listed all-pass / polyphase chains
        general      ///< windowed-sinc resampler
    };

    /** Builds the chain for a host rate; maxOutputPerCall is the largest host chunk. */
    SRCChain (int hostRate, int maxOutputPerCall);

    /** The engine rate (44100 or 48000) that a host rate is rendered at. */
    static int engineRateFor (int hostRate);

    int getEngineRate() const noexcept { return engineRate; }
    int getHostRate() const noexcept { return hostRate; }
    Kind getKind() const noexcept { return kind; }
    int getNumStages() const noexcept { return (int) stages.size(); }
    SRC* getStage (int i) const noexcept { return stages[(size_t) i].get(); }

    /** Input frames needed for outCount host frames; records each stage's count for the
        following process call. */
    int requiredInput (int outCount);

    /** The same number, without recording it. */
    int peekRequiredInput (int outCount) const;

    /** The most input frames any chunk of up to maxOutputPerCall frames can need. */
    int getMaxInput() const noexcept { return maxInput; }

    /** Converts inCount engine frames (as requiredInput answered) into outCount host frames. */
    void processStereo (const float* const* input, int inCount, float* const* output, int outCount);
    void processMono (const float* input, int inCount, float* output, int outCount);

    void reset();

private:
    std::vector<std::unique_ptr<SRC>> stages;
    int engineRate = 44100;
    int hostRate = 44100;
    Kind kind = Kind::none;
    std::array<std::vector<float>, maxStages> buffers[2];
    std::array<int, maxStages> counts {};
    int maxOutput = 0;
    int maxInput = 0;
};
