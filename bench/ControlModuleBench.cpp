#include "control/VQGLocalCtrlModule.h"
#include "engine/VTEngineVoices.h"
#include "engine/VTSamplerEngine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
/** Voices that take every event and sound nothing: the benchmark measures the control path. */
class SilentVoices : public VTEngineVoices
{
public:
    void renderFrame (VTMixFrame&, VTMixFrame&, bool) noexcept override {}
    void pruneFinishedVoices() noexcept override {}
    void handleGuitarEvent (const GuitarEvent& e) noexcept override { count += e.type; }
    int getActiveVoiceCount() const noexcept override { return 8; }
    void releaseAllVoices() noexcept override {}
    void resetVoices() override {}
    void setVoiceCount (int) override {}
    void forEachActiveVoice (int, float, int, int, float) noexcept override {}
    long long count = 0;
};

/** 1000 messages of one block: notes played and released over the whole neck, chords, a few
    key switches (play modes, noises, repeat) and controllers, on all channels. */
std::vector<ControlMessage> makeBlockMessages (int playModeKey)
{
    std::mt19937 random (7);
    std::vector<ControlMessage> messages;
    std::vector<int> held;

    for (int i = 0; i < 1000; ++i)
    {
        const int offset = (i * 512) / 1000;
        const auto channel = (std::uint8_t) (i % 16);
        const int r = (int) (random() % 100);

        if (i == 0)
            messages.push_back (ControlMessage::make (0x90, 0, (std::uint8_t) playModeKey, 100, offset));
        else if (r < 3)
            messages.push_back (ControlMessage::make (0xB0, channel, (std::uint8_t) (1 + random() % 100), (std::uint8_t) (random() % 128), offset));
        else if (r < 5)
            messages.push_back (ControlMessage::make (0x90, channel, (std::uint8_t) (89 + random() % 8), 90, offset));
        else if (! held.empty() && (r < 50 || held.size() > 6))
        {
            const int note = held.front();
            held.erase (held.begin());
            messages.push_back (ControlMessage::make (0x80, channel, (std::uint8_t) note, 64, offset));
        }
        else
        {
            const int note = 40 + (int) (random() % 45);
            held.push_back (note);
            messages.push_back (ControlMessage::make (0x90, channel, (std::uint8_t) note, (std::uint8_t) (40 + random() % 88), offset));
        }
    }

    for (int note : held)
        messages.push_back (ControlMessage::make (0x80, 0, (std::uint8_t) note, 64, 511));
    return messages;
}
} // namespace

// One 512-frame engine block carrying 1000 MIDI messages through the guitar's control module,
// for each play-mode key (24 sustain .. 30 slide guitar). Runs on the parameter table's
// defaults (no parameter list, no processor) with voices that sound nothing.
static void BM_ControlModuleBlock1000Messages (benchmark::State& state)
{
    VTSamplerEngine engine (2, 4096, nullptr, nullptr);
    SilentVoices voices;
    engine.setVoices (&voices);
    VQGLocalCtrlModule module (nullptr, &engine, nullptr, nullptr);

    const auto messages = makeBlockMessages ((int) state.range (0));
    std::vector<float> l (512), r (512);
    float* ch[2] = { l.data(), r.data() };

    for (auto _ : state)
    {
        engine.clearControlMessages();
        for (const auto& m : messages)
            engine.addControlMessage (m);
        engine.render (ch, 2, 512);
        engine.getMidiOut().clear();
        benchmark::DoNotOptimize (voices.count);
    }
    state.SetItemsProcessed (state.iterations() * (long long) messages.size());
}
BENCHMARK (BM_ControlModuleBlock1000Messages)->DenseRange (24, 30);
