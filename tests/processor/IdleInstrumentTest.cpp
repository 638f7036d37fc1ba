// An instrument at rest: once the last note and the effects' tails have died away, a block
// costs no voice or effects work, and the next note starts on its own sample and sounds as
// it would have in an instance that never rested.

#include "ProcessorLibraryFixture.h"

#include "engine/VTAudioModule.h"
#include "engine/VTSamplerEngine.h"
#include "fx/VTFxModuleV1.h"
#include "support/AllocationCounter.h"
#include "vocabulary/SharedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace vgk::test;

constexpr double rate = 48000.0;
constexpr int block = 512;

struct Note
{
    int block, offset, key;
    bool on;
};

/** A parameter set to a value before the block's render. */
struct Change
{
    int block, index;
    float value;
};

/** Renders `blocks` host blocks with the notes and changes given (left channel). */
std::vector<float> render (Vgk2AudioProcessor& processor, int blocks, const std::vector<Note>& notes,
                           const std::vector<Change>& changes = {})
{
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve ((size_t) blocks * block);

    for (int b = 0; b < blocks; ++b)
    {
        for (const auto& c : changes)
            if (c.block == b)
                processor.setParameterNotifying (c.index, c.value, false);

        midi.clear();
        for (const auto& n : notes)
            if (n.block == b)
                midi.addEvent (n.on ? juce::MidiMessage::noteOn (1, n.key, (juce::uint8) 100)
                                    : juce::MidiMessage::noteOff (1, n.key), n.offset);
        buffer.clear();
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

VTFxModuleV1& effectsOf (Vgk2AudioProcessor& processor)
{
    auto* fx = processor.getEngine().getFxModule();
    EXPECT_NE (fx, nullptr);
    return *fx;
}

/** The same start for every instance compared: the shared random generator and the round
    robin from their beginnings. */
void startFromTheSameState (Vgk2AudioProcessor& processor)
{
    sharedRandomGenerator().reset();
    processor.getAudioModule().resetRoundRobin();
    processor.setNonRealtime (true);
}
} // namespace

TEST (IdleInstrument, AfterTheLastNoteAndTheTailsABlockDoesNoVoiceOrEffectsWork)
{
    ProcessorWithLibrary p (rate, block);
    auto& processor = *p;
    startFromTheSameState (processor);
    auto& engine = processor.getEngine();
    auto& fx = effectsOf (processor);
    ASSERT_TRUE (fx.isActive());   // the default chain: effects in, reverb on

    // A note, released after half a second; then its release and the reverb's tail.
    render (processor, 1, { { 0, 100, 52, true } });
    EXPECT_EQ (engine.getRestedSubBlocks(), 0u);
    EXPECT_GT (fx.getProcessedBlocks(), 0u);
    render (processor, (int) (0.5 * rate / block), { { 0, 0, 52, false } });
    EXPECT_EQ (engine.getRestedSubBlocks(), 0u) << "the tail still sounds";

    int blocksToRest = 0;
    while (engine.getRestedSubBlocks() == 0 && blocksToRest < (int) (30.0 * rate / block))
    {
        render (processor, 1, {});
        ++blocksToRest;
    }
    ASSERT_GT (engine.getRestedSubBlocks(), 0u) << "never came to rest";
    EXPECT_EQ (engine.getActiveVoiceCount(), 0);
    // Not before the reverb's response has gone by after the last voice.
    EXPECT_GT (blocksToRest * block, fx.getReverb().getLoadedImpulseLength());

    const auto processed = fx.getProcessedBlocks();
    const auto rested = engine.getRestedSubBlocks();
    std::size_t allocations = 0;
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        buffer.clear();
        AllocationCounter counter;
        processor.processBlock (buffer, midi);
        allocations = counter.count();
    }
    const auto silence = render (processor, 99, {});

    EXPECT_EQ (fx.getProcessedBlocks(), processed) << "the effects ran at rest";
    EXPECT_EQ (engine.getRestedSubBlocks(), rested + 100);
    EXPECT_EQ (allocations, 0u);
    for (float x : silence)
        ASSERT_EQ (x, 0.0f);

    // A note ends the rest in its own block.
    render (processor, 1, { { 0, 200, 60, true } });
    EXPECT_EQ (engine.getRestedSubBlocks(), rested + 100);
    EXPECT_EQ (fx.getProcessedBlocks(), processed + 1);
    EXPECT_GT (engine.getActiveVoiceCount(), 0);
}

TEST (IdleInstrument, ANoteAfterARestStartsOnItsSampleAndSoundsAsWithoutTheRest)
{
    // A note, its release and tails, twenty seconds of quiet, and a second note on frame 77
    // of its block: in an instance that rests and in one that works on throughout.
    const int restBlocks = (int) (20.0 * rate / block);
    const std::vector<Note> notes { { 0, 10, 48, true }, { 40, 0, 48, false }, { restBlocks, 77, 55, true } };
    const int total = restBlocks + (int) (1.0 * rate / block);

    struct Case
    {
        const char* name;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        { "default chain", {} },
        // Set during the rest: the output gains' smoothers have settled when the note plays.
        { "master volume and pan moved at rest", { { restBlocks - 60, 2, 0.5f }, { restBlocks - 60, 3, 40.0f } } },
        // Its gain recovered from the first note before the rest.
        { "compressor on", { { 0, 47, 1.0f }, { 0, 51, -40.0f }, { 0, 52, 8.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<float> rested, working;
        std::uint64_t restedSubBlocks = 0;
        {
            ProcessorWithLibrary p (rate, block);
            startFromTheSameState (*p);
            rested = render (*p, total, notes, c.changes);
            restedSubBlocks = p->getEngine().getRestedSubBlocks();
        }
        {
            ProcessorWithLibrary p (rate, block);
            startFromTheSameState (*p);
            p->getEngine().setRestingAllowed (false);
            working = render (*p, total, notes, c.changes);
            EXPECT_EQ (p->getEngine().getRestedSubBlocks(), 0u);
        }

        ASSERT_GT (restedSubBlocks, 100u);
        const size_t noteAt = (size_t) restBlocks * block + 77;

        // Before the note: silence at rest, and nothing audible in the instance that worked
        // on. The note's block renders in full from its first frame: before the note, the
        // effects' tails go on there from where they stood, below the rest threshold.
        const size_t noteBlockStart = (size_t) restBlocks * block;
        for (size_t i = noteAt - (size_t) (2 * block); i < noteAt; ++i)
        {
            if (i < noteBlockStart)
            {
                ASSERT_EQ (rested[i], 0.0f) << i;
            }
            ASSERT_LT (std::abs (rested[i]), VTSamplerEngine::restThreshold) << i;
            ASSERT_LT (std::abs (working[i]), VTSamplerEngine::restThreshold) << i;
        }

        // The note starts on its sample in both, and the rest leaves no click and no difference.
        bool sounds = false;
        for (size_t i = noteAt; i < noteAt + 64; ++i)
            sounds = sounds || rested[i] != 0.0f;
        EXPECT_TRUE (sounds);
        float largest = 0.0f, difference = 0.0f;
        for (size_t i = noteAt; i < rested.size(); ++i)
        {
            largest = std::max (largest, std::abs (working[i]));
            difference = std::max (difference, std::abs (rested[i] - working[i]));
        }
        EXPECT_GT (largest, 0.01f);
        EXPECT_LT (difference, 1.0e-5f);
    }
}

TEST (IdleInstrument, AnEditorReadingTheEffectsMetersKeepsTheEngineWorking)
{
    ProcessorWithLibrary p (rate, block);
    startFromTheSameState (*p);
    auto& fx = effectsOf (*p);
    fx.getReverb().setMetersEnabled (true);

    render (*p, (int) (30.0 * rate / block), { { 0, 0, 52, true }, { 20, 0, 52, false } });
    EXPECT_EQ (p->getEngine().getRestedSubBlocks(), 0u);

    fx.getReverb().setMetersEnabled (false);
    render (*p, 2, {});
    EXPECT_GT (p->getEngine().getRestedSubBlocks(), 0u);
}
