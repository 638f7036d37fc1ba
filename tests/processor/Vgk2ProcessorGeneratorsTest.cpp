// The processor's generators: strum-mode keys played into the processor reach the strummer,
// and the step sequencer plays its pattern in time with the host.

#include "ProcessorLibraryFixture.h"
#include "parameters/ParameterIds.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using namespace vgk::test;

constexpr double rate = 48000.0;
constexpr int block = 64;

/** A host transport that plays from the start at a fixed tempo. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    explicit TestPlayHead (double tempo) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samplePosition);
        info.setPpqPosition ((double) samplePosition / rate * bpm / 60.0);
        info.setIsPlaying (true);
        return info;
    }

    double bpm;
    juce::int64 samplePosition = 0;
};

struct Session
{
    ProcessorWithLibrary p { rate, block };
    TestPlayHead playHead { 120.0 };
    juce::AudioBuffer<float> buffer { 2, block };

    Session() { p->setPlayHead (&playHead); }

    /** Renders one block with the given events at its start; returns how many voices started. */
    int render (std::initializer_list<juce::MidiMessage> events = {})
    {
        // One buffer kept with room to spare: the counted blocks allocate nothing of the
        // test's own (the counter sees the C allocator the buffer uses).
        midi.ensureSize (1024);
        midi.clear();
        for (const auto& m : events)
            midi.addEvent (m, 0);
        const int before = p->getEngine().getActiveVoiceCount();
        buffer.clear();
        p->processBlock (buffer, midi);
        playHead.samplePosition += block;
        return std::max (0, p->getEngine().getActiveVoiceCount() - before);
    }

    juce::MidiBuffer midi;

    /** Strum mode on, chord detection, and a C major chord held on the chord keys. */
    void holdCMajorInStrumMode()
    {
        render ({ juce::MidiMessage::noteOn (1, 97, (juce::uint8) 127) });
        render ({ juce::MidiMessage::noteOff (1, 97), juce::MidiMessage::noteOn (1, 86, (juce::uint8) 127) });
        render ({ juce::MidiMessage::noteOff (1, 86) });
        render ({ juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100),
                  juce::MidiMessage::noteOn (1, 43, (juce::uint8) 100) });
        for (int i = 0; i < 20; ++i)
            render();
    }
};

TEST (Vgk2ProcessorGenerators, AreWiredToTheParameterListAndTheControlModule)
{
    ProcessorWithLibrary p;
    EXPECT_EQ (p->getParameterList().strummer, &p->getStrummer());
    EXPECT_EQ (p->getParameterList().sequencer, &p->getSequencer());
    // The sequencer edits the current slot's pattern (the first prepare committed it).
    EXPECT_EQ (p->getSequencer().getEditedPattern(), &p->getParameterList().strumPatternSlots[0]);

    // The generator's play and stop commands reach the sequencer's switch through the
    // controller, which the processor tells which parameter that is.
    GuitarEvent play;
    play.type = 6;
    p->getController().postGuitarEvent (play);
    p->getController().pumpEvents();
    EXPECT_GT (p->getParameterList().getParameterValue (params::sequencerPlay), 0.5f);
    play.type = 7;
    p->getController().postGuitarEvent (play);
    p->getController().pumpEvents();
    EXPECT_LT (p->getParameterList().getParameterValue (params::sequencerPlay), 0.5f);
}

TEST (Vgk2ProcessorGenerators, AStrumKeyStrumsTheHeldChordAcrossTheStrings)
{
    Session s;
    s.holdCMajorInStrumMode();
    EXPECT_GT (s.p->getParameterList().getParameterValue (17), 0.5f) << "strum mode";

    // A down stroke: the strings sound one after another over the strum time, not at once.
    std::vector<int> startsPerBlock;
    startsPerBlock.push_back (s.render ({ juce::MidiMessage::noteOn (1, 72, (juce::uint8) 110) }));
    for (int i = 0; i < 60; ++i)
        startsPerBlock.push_back (s.render());

    int total = 0, blocksWithStarts = 0;
    for (int n : startsPerBlock)
    {
        total += n;
        blocksWithStarts += n > 0 ? 1 : 0;
    }
    EXPECT_GE (total, 4) << "a strum of a C major chord sounds at least four strings";
    EXPECT_GE (blocksWithStarts, 2) << "the strings are spread over the strum time";

    std::set<int> strings;
    for (const auto& note : s.p->getControlModule().getSoundingNotes())
        strings.insert (note.string);
    EXPECT_GE ((int) strings.size(), 4);
}

TEST (Vgk2ProcessorGenerators, TheSequencerPlaysItsPatternInTimeWithTheHost)
{
    Session s;
    auto& list = s.p->getParameterList();

    // One down stroke on every beat of a 4/4 bar of sixteenths.
    VTSEQPattern beats;
    beats.name = "Beats";
    beats.timeSignature = 2;
    beats.quantize = 2;
    beats.tempo = 90;
    for (int step : { 0, 4, 8, 12 })
        beats.notes.push_back ({ 72, 110, step, step + 2 });
    list.applyStrumPatternElement (*VQGParameterList::strumPatternToXml (beats), 0);
    s.p->setParameterNotifying (313, 0.0f, true);
    s.p->setParameterNotifying (29, 1.0f, true);   // follow the host tempo

    s.holdCMajorInStrumMode();
    s.p->setParameterNotifying (315, 1.0f, true);
    ASSERT_GT (list.getParameterValue (315), 0.5f);

    // Stroke onsets: the first block with voice starts after a quiet stretch.
    std::vector<juce::int64> onsets;
    juce::int64 lastStart = -1000000;
    const juce::int64 startSample = s.playHead.samplePosition;
    for (int b = 0; b < (int) (2.6 * rate / block); ++b)
    {
        const juce::int64 at = s.playHead.samplePosition;
        if (s.render() > 0)
        {
            if (at - lastStart > (juce::int64) (0.15 * rate))
                onsets.push_back (at - startSample);
            lastStart = at;
        }
    }

    // 120 beats per minute: a stroke every 24000 samples, whatever the pattern's own tempo.
    ASSERT_GE (onsets.size(), 4u);
    for (size_t i = 1; i < onsets.size(); ++i)
        EXPECT_NEAR ((double) (onsets[i] - onsets[i - 1]), 24000.0, 3.0 * block) << "stroke " << i;
}
/** Puts a pattern of one stroke kind on every step into a slot, as loading its file does. */
void loadSlot (VQGParameterList& list, int slot, const juce::String& name, int key)
{
    VTSEQPattern pattern;
    pattern.name = name;
    pattern.timeSignature = 2;
    pattern.quantize = 2;
    pattern.tempo = 120;
    for (int step = 0; step < 16; step += 2)
        pattern.notes.push_back ({ key, 110, step, step });
    list.strumPatternSlots[(size_t) slot].name = name; // the name is the file's, not the element's
    list.applyStrumPatternElement (*VQGParameterList::strumPatternToXml (pattern), slot);
}

TEST (Vgk2ProcessorGenerators, PatternKeysSwitchSlotsOnTheAudioThreadWithoutAllocating)
{
    Session s;
    auto& list = s.p->getParameterList();
    auto& sequencer = s.p->getSequencer();
    loadSlot (list, 0, "Downs", 72);
    loadSlot (list, 2, "Ups", 83);
    loadSlot (list, 3, "Mutes", 77);

    s.holdCMajorInStrumMode();
    s.render ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }); // slot 0's key starts the sequencer
    for (int i = 0; i < 40; ++i)
        s.render();
    ASSERT_GT (list.getParameterValue (315), 0.5f) << "the sequencer plays";

    // Each pattern key, played while the sequencer runs, selects its slot: from the next steps
    // on the sequencer plays that slot's pattern, and nothing on the way allocates.
    struct Case { int key; int slot; const char* name; };
    for (const auto& c : { Case { 63, 2, "Ups" }, Case { 66, 3, "Mutes" }, Case { 60, 0, "Downs" }, Case { 63, 2, "Ups" } })
    {
        {
            AllocationCounter counter;
            s.render ({ juce::MidiMessage::noteOn (1, c.key, (juce::uint8) 100) });
            for (int i = 0; i < 40; ++i)
                s.render();
            EXPECT_EQ (counter.count(), 0u) << c.name;
        }
        EXPECT_EQ ((int) list.getParameterValue (313), c.slot);
        ASSERT_NE (sequencer.getActivePattern(), nullptr);
        EXPECT_EQ (sequencer.getActivePattern()->name, c.name);
        EXPECT_EQ (sequencer.getActivePattern()->notes.front().note, list.strumPatternSlots[(size_t) c.slot].notes.front().note);
    }
}

TEST (Vgk2ProcessorGenerators, HostAutomationOfThePatternSlotOnTheAudioThreadAllocatesNothing)
{
    Session s;
    auto& list = s.p->getParameterList();
    loadSlot (list, 0, "Downs", 72);
    loadSlot (list, 5, "Ups", 83);
    s.holdCMajorInStrumMode();
    s.p->setParameterNotifying (315, 1.0f, true);
    for (int i = 0; i < 20; ++i)
        s.render();

    for (int slot : { 5, 0, 5 })
    {
        {
            AllocationCounter counter;
            s.p->setParameterNotifying (313, (float) slot, true); // this thread as the audio thread
            for (int i = 0; i < 40; ++i)
                s.render();
            EXPECT_EQ (counter.count(), 0u) << slot;
        }
        EXPECT_EQ (s.p->getSequencer().getActivePattern()->name, slot == 0 ? "Downs" : "Ups");
    }
}
} // namespace
