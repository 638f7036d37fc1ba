// Offline renders through the framework's hosting, as a host bouncing a freshly opened project
// (or a command-line renderer) does: create the module, switch it to non-realtime, prepare
// and render at once. Every note sounds at its pitch at every host rate and block size, and
// the render equals one made after the library had loaded.

#include "HostingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace vgk::test;

struct Note
{
    int key;
    double hz, start, length;   // seconds
};

const Note piece[] = { { 45, 110.0, 0.0, 0.4 }, { 57, 220.0, 0.5, 0.4 }, { 69, 440.0, 1.0, 0.4 } };
constexpr double pieceSeconds = 1.6;

/** Renders the piece in non-realtime mode and returns its left channel. With `afterTheLoad`
    a block of no frames goes first: it waits for the library and moves nothing on, so the
    piece starts as it would have had the library been loaded before the first block. */
std::vector<float> renderPiece (juce::AudioPluginInstance& instance, double rate, int block, bool afterTheLoad = false)
{
    juce::MidiMessageSequence events;
    for (const auto& n : piece)
    {
        events.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) 100), n.start);
        events.addEvent (juce::MidiMessage::noteOff (1, n.key), n.start + n.length);
    }
    events.sort();

    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), block);
    juce::MidiBuffer midi;
    if (afterTheLoad)
    {
        juce::AudioBuffer<float> empty (buffer.getNumChannels(), 0);
        instance.processBlock (empty, midi);
    }

    const auto frames = (int) (pieceSeconds * rate);
    std::vector<float> out;
    int next = 0;
    for (int start = 0; start < frames; start += block)
    {
        midi.clear();
        for (; next < events.getNumEvents(); ++next)
        {
            const auto frame = (int) (events.getEventTime (next) * rate);
            if (frame >= start + block)
                break;
            midi.addEvent (events.getEventPointer (next)->message, frame - start);
        }
        buffer.clear();
        instance.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

/** One of the two built modules, created as a bouncing host does. */
struct OfflineModule
{
    explicit OfflineModule (bool vst3)
    {
        installDemoSettings();
        format = moduleFormat (vst3);
        description = describeModule (*format, builtModulePath (vst3));
    }

    /** Created, non-realtime and prepared; the library still loads. */
    std::unique_ptr<juce::AudioPluginInstance> createOffline (double rate, int block) const
    {
        juce::String error;
        auto instance = format->createInstanceFromDescription (*description, rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        if (instance != nullptr)
        {
            instance->setNonRealtime (true);
            instance->prepareToPlay (rate, block);
        }
        return instance;
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};

void expectNotesAtTheirPitch (const std::vector<float>& out, double rate, const std::string& label)
{
    for (const auto& n : piece)
    {
        const auto from = (size_t) ((n.start + 0.03) * rate);
        EXPECT_GT (rms (out, from, from + (size_t) (0.1 * rate)), 1.0e-3f) << label << ": key " << n.key;
        const double pitch = estimatePitch (out, from, (size_t) (0.12 * rate), rate);
        EXPECT_NEAR (pitch, n.hz, n.hz * 0.02) << label << ": key " << n.key;
    }
}

struct OfflineCase
{
    bool vst3;
    double rate;
};

class OfflineHosting : public ::testing::TestWithParam<OfflineCase> {};
class OfflineRestoreHosting : public ::testing::TestWithParam<bool> {};

TEST_P (OfflineHosting, RendersAtOnceWithSmallAndLargeBlocks)
{
    const OfflineModule module (GetParam().vst3);
    ASSERT_NE (module.description, nullptr);

    const double rate = GetParam().rate;
    for (const int block : { 64, 512 })
    {
        const std::string label = std::to_string ((int) rate) + " Hz, " + std::to_string (block) + " frames";

        // One instance at a time, so each loads the library afresh.
        std::vector<float> atOnce, afterTheLoad;
        {
            auto instance = module.createOffline (rate, block);
            ASSERT_NE (instance, nullptr);
            atOnce = renderPiece (*instance, rate, block);
        }
        {
            auto instance = module.createOffline (rate, block);
            ASSERT_NE (instance, nullptr);
            afterTheLoad = renderPiece (*instance, rate, block, true);
        }

        expectNotesAtTheirPitch (atOnce, rate, label);
        ASSERT_EQ (atOnce.size(), afterTheLoad.size());
        float worst = 0.0f;
        for (size_t i = 0; i < atOnce.size(); ++i)
            worst = std::max (worst, std::abs (atOnce[i] - afterTheLoad[i]));
        EXPECT_LT (worst, 1.0e-4f) << label;
    }
}

TEST_P (OfflineRestoreHosting, AStateRestoreFollowedAtOnceByARenderPlaysTheRestoredInstrument)
{
    const OfflineModule module (GetParam());
    ASSERT_NE (module.description, nullptr);

    juce::MemoryBlock state;
    {
        auto source = module.createOffline (48000.0, 256);
        ASSERT_NE (source, nullptr);
        renderPiece (*source, 48000.0, 256);
        source->getStateInformation (state);
    }

    // A project opened and bounced straight away: its state arrives while the instance still
    // loads, and the restore reloads the instrument.
    auto instance = module.createOffline (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    expectNotesAtTheirPitch (renderPiece (*instance, 48000.0, 256), 48000.0, "after a restore");
}

// One test per module and host rate: 44.1 kHz and 176.4 kHz run the engine at 44.1 kHz
// (the second through rate conversion), 48 kHz at 48 kHz.
INSTANTIATE_TEST_SUITE_P (Modules, OfflineHosting,
                          ::testing::Values (OfflineCase { true, 44100.0 }, OfflineCase { true, 48000.0 },
                                             OfflineCase { true, 176400.0 }, OfflineCase { false, 44100.0 },
                                             OfflineCase { false, 48000.0 }, OfflineCase { false, 176400.0 }),
                          [] (const auto& info)
                          {
                              return std::string (info.param.vst3 ? "Vst3_" : "Vst2_") + std::to_string ((int) info.param.rate);
                          });
INSTANTIATE_TEST_SUITE_P (Modules, OfflineRestoreHosting, ::testing::Values (true, false),
                          [] (const auto& info) { return std::string (info.param ? "Vst3" : "Vst2"); });
} // namespace
