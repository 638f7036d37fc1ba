// The host's core: the player's device callback per 512-frame block while recording, and a
// scan of a folder of 200 modules.

#include "host/OfflineAudioDevice.h"
#include "host/VTPluginManager.h"
#include "host/VTPluginProcessorPlayer.h"
#include "tests/host/MinimalProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
/** A module stand-in that writes a constant: the cost measured is the player's. */
struct ConstantProcessor final : vgk::test::MinimalProcessor
{
    // Overwrites every channel with 0.25 whatever it held, so the module's own share of each
    // callback is a plain fill.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, buffer.getNumSamples());
    }
};

// Calls the player's callback by hand on the benchmark's thread. The offline device is opened to
// give audioDeviceAboutToStart its settings, but is not started here.
void BM_PlayerCallbackWhileRecording (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI framework;
    tesselon::OfflineAudioIODeviceType type;
    std::unique_ptr<juce::AudioIODevice> device (type.createDevice (tesselon::OfflineAudioIODeviceType::deviceName, {}));
    juce::BigInteger outputs;
    // Sets bits 0 and 1: two output channels, matching the two pointers each callback gets.
    outputs.setRange (0, 2, true);
    device->open ({}, outputs, 44100.0, 512);

    ConstantProcessor module;
    tesselon::VTPluginProcessorPlayer player;
    module.setPlayHead (&player);
    player.audioDeviceAboutToStart (device.get());
    player.setProcessor (&module);
    player.setGain (0.8f);
    auto& recorder = player.getRecorder();
    recorder.prepare (44100.0);
    const bool recording = state.range (0) != 0;
    if (recording)
        recorder.start();

    juce::AudioBuffer<float> buffer (2, 512);
    float* channels[] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    for (auto _ : state)
    {
        // The benchmark library picks the iteration count, so the recording's length is not known
        // beforehand. It is started again, outside the timing, before a block that would pass the
        // capacity: with 300 frames left, 512 do not fit.
        if (recording && recorder.getNumRecordedFrames() + 512 > recorder.getCapacity())
        {
            state.PauseTiming();
            recorder.start();
            state.ResumeTiming();
        }
        player.audioDeviceIOCallbackWithContext (nullptr, 0, channels, 2, 512, {});
        benchmark::DoNotOptimize (channels[0][0]);
    }
    // The module is detached and the player stopped while module and device both still exist.
    player.setProcessor (nullptr);
    player.audioDeviceStopped();
    // Items are frames: a block that takes 10 microseconds shows as 51.2 million items per second.
    state.SetItemsProcessed (state.iterations() * 512);
}
// Argument 1: recording (the case that matters), 0: the same without the recorder's copy.
BENCHMARK (BM_PlayerCallbackWhileRecording)->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

void BM_ScanOfTwoHundredModules (benchmark::State& state)
{
    // createTempFile only picks an unused path; the directory must be made before the copies go
    // in.
    const juce::File folder = juce::File::createTempFile ("tesselon_scan");
    folder.createDirectory();
    const juce::File synth (VGK_BINARY_DIR "/tests/fixtures/modules/Veltrane TestSynth.so");
    // One built module under 200 distinct names, the index padded to three digits: 7 gives
    // "Veltrane Synth007.so".
    for (int i = 0; i < 200; ++i)
        synth.copyFileTo (folder.getChildFile ("Veltrane Synth" + juce::String (i).paddedLeft ('0', 3) + ".so"));

    // Outlives the loop so that the counter reports what the last scan really found, not an
    // assumed 200.
    size_t found = 0;
    for (auto _ : state)
        found = tesselon::VTPluginManager::scanFolders (folder.getFullPathName(), tesselon::ProductCatalogue::builtIn())
                    .modules.size();
    state.counters["modules"] = (double) found;
    folder.deleteRecursively();
}
BENCHMARK (BM_ScanOfTwoHundredModules)->Unit (benchmark::kMillisecond);
} // namespace
