/*
 * Tests riff playback through the whole processor, both free-running and driven by a host
 * transport. Each test fills the riffer with the same riff, waits for its rebuild, switches
 * playback on through a parameter and renders blocks of 512 samples. What comes back is the peak
 * level, the allocations counted around the block calls and the riffer's own state. The riff must
 * be built and a few blocks rendered before allocations are counted.
 */
#include "ProcessorLibraryFixture.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

/** A two-bar riff: eight notes on strings 0..5 with palm mutes, a strum, a bend curve. */
void buildRiff (VQGRiffer& riffer)
{
    auto& riff = riffer.getRiff();
    riffer.setNumMeasures (2);
    for (int i = 0; i < 8; ++i)
    {
        // Notes start 240 ticks apart and last 200, so i = 7 runs from tick 1680 to 1880 on string
        // 1, with articulation 3.
        auto n = riffer.createToneNote (i * 240, 100, i % 6, 2 + i % 3);
        n->endTick = i * 240 + 200;
        n->articulation = i % 4 == 3 ? 3 : 0;
        n->renderMidi();
        riff.addNote (n);
    }
    riff.addStrumBlock (riffer.createStrumBlock (0, 40, 110, -20, 0, 0, 1920));
    riff.getControllerLane (0)->insertPoint (riffer.createControlPoint (0, 2400, 0.0f, 1));
    riff.getControllerLane (0)->insertPoint (riffer.createControlPoint (0, 3000, 50.0f, 1));
    // Read before marking dirty, so that a rebuild finishing at once still counts as newer. The
    // wait gives up quietly after 400 sleeps of 5 ms, about 2 s.
    const int before = riffer.getRebuildCount();
    riffer.markDirty (riffElementNone);
    for (int i = 0; i < 400 && riffer.getRebuildCount() <= before; ++i)
        juce::Thread::sleep (5);
}

struct Run
{
    float peak = 0.0f;
    std::size_t allocations = 0;
};

// Leaves the given head set on the processor and never moves its position; a caller passing a
// local head must clear it before the head dies.
Run play (Vgk2AudioProcessor& p, int blocks, juce::AudioPlayHead* head = nullptr)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    Run run;
    p.setPlayHead (head);
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        midi.clear();
        // Created after the clears and read before the peak scan, so only the block call is
        // counted.
        AllocationCounter counter;
        p.processBlock (buffer, midi);
        run.allocations += counter.count();
        run.peak = std::max (run.peak, buffer.getMagnitude (0, 512));
    }
    return run;
}

/** A host transport that plays from a position at 120 bpm in 4/4. */
struct HostHead : juce::AudioPlayHead
{
    juce::int64 sample = 0;
    bool playing = true;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (sample);
        // Two quarter notes per second at 120 bpm: sample 24000 gives 1.0.
        info.setPpqPosition ((double) sample / 48000.0 * 2.0);
        info.setIsPlaying (playing);
        return info;
    }
};

TEST (Vgk2ProcessorRiff, PlaysARiffBuiltInCodeFreeRunningWithLoopAndWithoutAllocating)
{
    ProcessorWithLibrary p;
    auto& riffer = p->getRiffer();
    buildRiff (riffer);
    riffer.setLoopRange (0, 960);
    riffer.setLoopEnabled (true);
    riffer.setMetronomeEnabled (true);

    play (*p, 4);   // settle: the generator's lists and snapshot are taken over
    p->setParameterNotifying (316, 1.0f, true);
    const auto run = play (*p, 200);   // about 2 s: the one-bar... loop wraps several times
    EXPECT_TRUE (riffer.isActive());
    EXPECT_GT (run.peak, 1.0e-3f);
    EXPECT_EQ (run.allocations, 0u);
    EXPECT_LT (riffer.getCurrentTick(), 960);

    // Edits while playing reach playback without the audio thread allocating.
    auto n = riffer.createToneNote (480, 90, 5, 7);
    n->endTick = 700;
    n->renderMidi();
    riffer.getRiff().addNote (n);
    // Unlike buildRiff, nothing waits here, so the edit may arrive during the counted blocks.
    riffer.markDirty (riffElementToneNote);
    const auto afterEdit = play (*p, 40);
    EXPECT_EQ (afterEdit.allocations, 0u);

    p->setParameterNotifying (316, 0.0f, true);
    play (*p, 2);
    EXPECT_FALSE (riffer.isActive());
}

TEST (Vgk2ProcessorRiff, StopsAtTheEndOfTheRiff)
{
    ProcessorWithLibrary p;
    auto& riffer = p->getRiffer();
    buildRiff (riffer);
    play (*p, 4);
    p->setParameterNotifying (316, 1.0f, true);
    play (*p, 400);   // two bars at 120 bpm are 4 s = 375 blocks
    EXPECT_FALSE (riffer.isActive());
    // The test never resets the parameter; playback itself must switch it off at the end.
    EXPECT_LT (p->getParameterList().getParameterValue (316), 0.5f);
}

TEST (Vgk2ProcessorRiff, FollowsTheHostTransport)
{
    ProcessorWithLibrary p;
    auto& riffer = p->getRiffer();
    buildRiff (riffer);
    p->setParameterNotifying (317, 1.0f, true);

    HostHead head;
    // Starting with a stopped transport makes the loop below begin with a real start.
    head.playing = false;
    play (*p, 2, &head);
    head.playing = true;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    std::size_t allocations = 0;
    p->setPlayHead (&head);
    for (int b = 0; b < 150; ++b)
    {
        buffer.clear();
        midi.clear();
        AllocationCounter counter;
        p->processBlock (buffer, midi);
        allocations += counter.count();
        peak = std::max (peak, buffer.getMagnitude (0, 512));
        // Moved after the block, so each block sees the position of its first sample; 150 blocks
        // end at 76800.
        head.sample += 512;
    }
    EXPECT_TRUE (riffer.isFollowingHost());
    EXPECT_GT (peak, 1.0e-3f);
    EXPECT_EQ (allocations, 0u);

    // A jump: the player relocates and chases; then the host stops.
    head.sample = 48000;
    // Jumps back from 76800 to 48000, and all three blocks report that same position.
    play (*p, 3, &head);
    head.playing = false;
    play (*p, 2, &head);
    EXPECT_FALSE (riffer.isActive());
    // The head is destroyed before the processor, which must not keep a pointer to it.
    p->setPlayHead (nullptr);
}
} // namespace
