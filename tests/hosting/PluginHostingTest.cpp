// Loads the built VST3 and VST2 modules through the framework's hosting, as a host would:
// identity, buses and MIDI, notes from the demo library at the right pitch, and the state
// carried from one instance to another.

#include "HostingTestSupport.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace vgk::test;

class PluginHosting : public ModuleTest
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> create (double rate, int block)
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (*description, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
            instance->prepareToPlay (rate, block);
        return instance;
    }

    /** Plays a probing note until the instrument answers (its library loads on a thread of
        its own), then lets it die away. */
    static bool waitUntilPlaying (HostedPlayer& player)
    {
        for (int attempt = 0; attempt < 400; ++attempt)
        {
            const auto out = player.render (8, { { 0, juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100) },
                                                 { 6, juce::MidiMessage::noteOff (1, 52) } });
            if (rms (out) > 1.0e-4f)
            {
                player.render (200);
                return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (25));
        }
        return false;
    }

};

TEST_P (PluginHosting, IdentityBusesAndMidi)
{
    // A VST2 host names the module by its file and shows the effect name beside it.
    EXPECT_EQ (GetParam().vst3 ? description->name : description->descriptiveName, "Veltrane Guitar K");
    if (! GetParam().vst3)
    {
        EXPECT_EQ (description->name, "VGK3");
    }
    EXPECT_EQ (description->manufacturerName, "Veltrane Sound");
    EXPECT_TRUE (description->version.startsWith ("4.1.0")) << description->version;
    EXPECT_TRUE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
    if (! GetParam().vst3)
    {
        EXPECT_EQ (description->uniqueId, (int) juce::ByteOrder::bigEndianInt ("Vgkt"));
    }

    auto instance = create (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Veltrane Guitar K");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_TRUE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_GE (instance->getParameters().size(), 100);
    instance->releaseResources();
}

TEST_P (PluginHosting, PlaysNotesOfTheDemoLibraryAtTheirPitch)
{
    constexpr double rate = 48000.0;
    auto instance = create (rate, 512);
    ASSERT_NE (instance, nullptr);
    HostedPlayer player { *instance, 512 };
    ASSERT_TRUE (waitUntilPlaying (player)) << "the instrument stayed silent";

    struct Note { int key; double hz; };
    for (const Note note : { Note { 45, 110.0 }, Note { 57, 220.0 }, Note { 69, 440.0 } })
    {
        const auto out = player.render (60, { { 0, juce::MidiMessage::noteOn (1, note.key, (juce::uint8) 110) },
                                              { 40, juce::MidiMessage::noteOff (1, note.key) } });
        EXPECT_GT (rms (out, 0, 40 * 512), 1.0e-3f) << note.key;
        const double pitch = estimatePitch (out, 240, 4096, rate);   // the demo plucks are short
        EXPECT_NEAR (pitch, note.hz, note.hz * 0.02) << "key " << note.key;
        player.render (200);
    }
    instance->releaseResources();
}

TEST_P (PluginHosting, StateMovesFromOneInstanceToAnother)
{
    auto first = create (44100.0, 256);
    auto second = create (44100.0, 256);
    ASSERT_TRUE (first != nullptr && second != nullptr);

    auto& parameters = first->getParameters();
    ASSERT_GT (parameters.size(), 10);

    // A few parameters away from their defaults.
    std::vector<std::pair<int, float>> changed;
    for (int i : { 2, 5, 9 })
    {
        auto* p = parameters[i];
        const float target = p->getDefaultValue() < 0.5f ? 0.75f : 0.25f;
        p->setValueNotifyingHost (target);
        changed.push_back ({ i, p->getValue() });
    }

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);
    if (! GetParam().vst3)
    {
        // The host keeps the processor's chunk ("VC2!" and the document) as it is.
        const std::string bytes (static_cast<const char*> (state.getData()), state.getSize());
        EXPECT_NE (bytes.find ("<VQG_STATE"), std::string::npos);
    }

    second->setStateInformation (state.getData(), (int) state.getSize());
    for (auto [index, value] : changed)
        EXPECT_NEAR (second->getParameters()[index]->getValue(), value, 1.0e-3f) << parameters[index]->getName (64);
}

TEST_P (PluginHosting, SwitchesReadOffOrOnWhateverValueTheHostSets)
{
    auto instance = create (44100.0, 256);
    ASSERT_NE (instance, nullptr);
    HostedPlayer player { *instance, 256 };

    for (const juce::String name : { "M-Doubling Tog", "FX-Bypassed" })
    {
        juce::AudioProcessorParameter* toggle = nullptr;
        for (auto* p : instance->getParameters())
            if (p->getName (64) == name)
                toggle = p;
        ASSERT_NE (toggle, nullptr) << name;
        if (GetParam().vst3)
        {
            EXPECT_EQ (toggle->getNumSteps(), 2) << name;   // a switch of two steps
        }

        struct Case { float set, reads; };
        for (const auto c : { Case { 0.62f, 1.0f }, Case { 0.34f, 0.0f }, Case { 0.66f, 1.0f }, Case { 0.5f, 1.0f },
                              Case { 0.49f, 0.0f } })
        {
            toggle->setValue (c.set);   // as a host's randomised automation sets it
            player.render (2);
            // The module's own copy of the value (the VST3 controller keeps one) is put right
            // through its message thread.
            EXPECT_TRUE (vgk::test::pumpUntil ([&] { return toggle->getValue() == c.reads; }))
                << name << " set to " << c.set << " reads " << toggle->getValue();
            // Settled before the host's next value: the next blocks keep it.
            player.render (2);
            vgk::test::pumpMessages (50);
            EXPECT_EQ (toggle->getValue(), c.reads) << name << " set to " << c.set << ", later";
        }
    }
    instance->releaseResources();
}

TEST (PluginHostingVst3, StandsInForTheVst2Module)
{
    // A VST3 module that replaces a VST2 one carries a class id made from the VST2 identity:
    // "VST", the four-character unique id, then the first nine characters of the effect's
    // name in lower case. Hosts use it to move a project from one module to the other.
    const juce::uint32 words[] = {
        juce::ByteOrder::bigEndianInt ("VSTV"),   // "VST" + 'V' of "Vgkt"
        juce::ByteOrder::bigEndianInt ("gktv"),   // "gkt" + 'v' of "veltrane "
        juce::ByteOrder::bigEndianInt ("eltr"),
        juce::ByteOrder::bigEndianInt ("ane "),
    };
    juce::uint32 hash = 0;
    for (auto w : words)
        hash = hash * 31u + w;   // how the framework's hosting reports a VST3 class id

    juce::VST3PluginFormat format;
    auto description = describeModule (format, builtVst3Path());
    ASSERT_NE (description, nullptr);
    EXPECT_EQ (description->uniqueId, (int) hash);
}

INSTANTIATE_TEST_SUITE_P (Modules, PluginHosting,
                          ::testing::Values (ModuleCase { "Vst3", true }, ModuleCase { "Vst2", false }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
