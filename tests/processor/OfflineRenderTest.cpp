// Offline renders that start the moment an instance exists: blocks that arrive while the
// instrument loads wait for it (the host's non-realtime mode) and then play every note as if
// the instrument had been there all along; real-time blocks never wait. And the suspension
// that keeps blocks out of the engine counts: a restore, the reload it starts and the
// voice-count change inside every document each hold it, and host automation arriving
// meanwhile is kept until processing resumes.

#include "ProcessorLibraryFixture.h"

#include "engine/VTDSVoice.h"
#include "engine/VTSamplePool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{
using namespace vgk::test;

/** Demo-library settings and, when asked, a default preset: the constructor then restores
    that preset (its "Max Voices" change included) while the library loads. */
struct OfflineDocuments
{
    ScopedDocumentsFolder documents;

    explicit OfflineDocuments (bool withDefaultPreset)
    {
        vgk::demo::writeDemoSettings (documents.root.getFullPathName().toStdString(), demoLibraryFolder(), 4096, true);
        if (! withDefaultPreset)
            return;

        Vgk2AudioProcessor source;
        source.waitForLoader();
        const juce::File folder (LocalAppInfo::getInstance().getPresetFolder());
        folder.createDirectory();
        source.saveStateToFile (folder.getChildFile ("Default.vgkpreset").getFullPathName());
    }
};

struct TimedNote
{
    int key;
    double start, length;   // seconds
};

const std::vector<TimedNote>& shortPiece()
{
    static const std::vector<TimedNote> notes { { 45, 0.0, 0.3 }, { 57, 0.35, 0.3 }, { 64, 0.5, 0.4 }, { 69, 0.8, 0.3 } };
    return notes;
}

/** Renders the piece from the first block on, in blocks of `block` frames (left channel). */
std::vector<float> renderPiece (Vgk2AudioProcessor& processor, double rate, int block, double seconds = 1.4)
{
    juce::MidiMessageSequence events;
    for (const auto& n : shortPiece())
    {
        events.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) 100), n.start);
        events.addEvent (juce::MidiMessage::noteOff (1, n.key), n.start + n.length);
    }
    events.sort();

    const auto frames = (int) (seconds * rate);
    std::vector<float> out;
    out.reserve ((size_t) frames + (size_t) block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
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
        processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return out;
}

float rmsOf (const std::vector<float>& x, double rate, double from, double to)
{
    const auto a = std::min (x.size(), (size_t) (from * rate));
    const auto b = std::min (x.size(), (size_t) (to * rate));
    double sum = 0.0;
    for (auto i = a; i < b; ++i)
        sum += (double) x[i] * x[i];
    return b > a ? (float) std::sqrt (sum / (double) (b - a)) : 0.0f;
}

void expectEveryNoteSounds (const std::vector<float>& out, double rate, const std::string& label)
{
    for (const auto& n : shortPiece())
        EXPECT_GT (rmsOf (out, rate, n.start + 0.01, n.start + 0.12), 1.0e-3f) << label << ": key " << n.key;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = a.size() == b.size() ? 0.0f : 1.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (OfflineRender, ABlockDuringTheLoadWaitsAndPlaysAsIfTheInstrumentWasThere)
{
    OfflineDocuments setup (true);

    struct Case { double rate; int block; };
    for (const auto c : { Case { 44100.0, 512 }, Case { 48000.0, 64 }, Case { 176400.0, 512 } })
    {
        const std::string label = std::to_string ((int) c.rate) + " Hz, " + std::to_string (c.block) + " frames";

        // One instance at a time: each loads the library afresh, with the round-robin
        // positions of a new load.
        std::vector<float> first, second;
        {
            // At once: the loader is still reading the library when the first block arrives.
            Vgk2AudioProcessor atOnce;
            atOnce.setNonRealtime (true);
            atOnce.prepareToPlay (c.rate, c.block);
            first = renderPiece (atOnce, c.rate, c.block);
            EXPECT_EQ (atOnce.getLoadStatusText(), "Success") << label;
        }
        {
            // After the load had finished.
            Vgk2AudioProcessor loaded;
            loaded.waitForLoader();
            loaded.setNonRealtime (true);
            loaded.prepareToPlay (c.rate, c.block);
            second = renderPiece (loaded, c.rate, c.block);
        }

        expectEveryNoteSounds (first, c.rate, label);
        EXPECT_LT (largestDifference (first, second), 1.0e-4f) << label;
    }
}

TEST (OfflineRender, ManyShortRendersFinishWithoutAnyWaitTimingOut)
{
    // Each instance restores the default preset while its library loads, and renders at once
    // with small blocks: no block may run into the load, no refill may be lost.
    OfflineDocuments setup (true);
    const auto timeoutsBefore = VTDSVoice::totalOfflineWaitTimeouts();
    const auto underrunsBefore = VTDSVoice::totalUnderruns();

    for (int i = 0; i < 12; ++i)
    {
        Vgk2AudioProcessor processor;
        processor.setNonRealtime (true);
        processor.prepareToPlay (48000.0, 64);
        const auto out = renderPiece (processor, 48000.0, 64, 1.2);
        expectEveryNoteSounds (out, 48000.0, "render " + std::to_string (i));
        EXPECT_EQ (processor.getBlocksDuringStateChanges(), 0) << i;
    }

    EXPECT_EQ (VTDSVoice::totalOfflineWaitTimeouts() - timeoutsBefore, 0u);
    EXPECT_EQ (VTDSVoice::totalUnderruns() - underrunsBefore, 0u);
}

TEST (OfflineRender, AStateRestoreFollowedAtOnceByARenderPlaysTheRestoredInstrument)
{
    OfflineDocuments setup (false);
    ProcessorWithLibrary p (48000.0, 256);

    juce::MemoryBlock state;
    p->getStateInformation (state);

    // Unload, as a host loading another project into the instance would leave it, then
    // restore and render straight away: the restore's reload is still running.
    p->getAudioModule().resetVoices();
    p->releaseInstruments();
    ASSERT_FALSE (VTSamplePool::getInstance().isLoaded ("VGKFg"));

    p->setNonRealtime (true);
    p->setStateInformation (state.getData(), (int) state.getSize());
    const auto out = renderPiece (*p, 48000.0, 256);
    expectEveryNoteSounds (out, 48000.0, "after a restore");
    EXPECT_EQ (p->getBlocksDuringStateChanges(), 0);
    EXPECT_TRUE (VTSamplePool::getInstance().isLoaded ("VGKFg"));
}

TEST (OfflineRender, PreparingAtAnyRateNeverWaitsForALoad)
{
    // A load holds its suspension until the loader ends; preparing (at the default rate or
    // any other) takes a suspension of its own and returns without waiting for the load.
    OfflineDocuments setup (false);
    ProcessorWithLibrary p (48000.0, 128);
    p->setNonRealtime (true);
    p->setRenderBusy (true);   // a load that does not end while the host prepares

    for (const double rate : { 44100.0, 48000.0, 176400.0, 22050.0 })
    {
        auto prepared = std::async (std::launch::async, [&p, rate] { p->prepareToPlay (rate, 256); });
        EXPECT_EQ (prepared.wait_for (std::chrono::seconds (20)), std::future_status::ready) << rate;
        prepared.wait();
        EXPECT_TRUE (p->isProcessingSuspended()) << "the load's suspension is still held";
    }

    p->setRenderBusy (false);
    EXPECT_FALSE (p->isProcessingSuspended());
}

TEST (OfflineRender, HostChangesWaitingForALoadAreSavedAndARestoreReplacesThem)
{
    OfflineDocuments setup (false);
    ProcessorWithLibrary p (48000.0, 128);
    const int panIndex = p->getParameterList().indexOfName ("M-Pan");
    ASSERT_GE (panIndex, 0);
    juce::RangedAudioParameter* pan = nullptr;
    for (auto* parameter : p->getParameters())
        if (parameter->getName (64) == "M-Pan")
            pan = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    ASSERT_NE (pan, nullptr);
    const auto panValue = [&] { return p->getParameterList().getParameterValue (panIndex); };

    juce::MemoryBlock original;
    p->getStateInformation (original);
    const float originalPan = panValue();

    // A load holds processing: the host's change waits, yet a state saved meanwhile has it.
    p->setRenderBusy (true);
    pan->setValue (0.8f);
    EXPECT_NEAR (panValue(), originalPan, 1.0e-6f) << "not applied while suspended";
    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    {
        Vgk2AudioProcessor second;
        second.waitForLoader();
        second.setStateInformation (saved.getData(), (int) saved.getSize());
        second.waitForLoader();
        EXPECT_NEAR (second.getParameterList().getParameterValue (panIndex), pan->convertFrom0to1 (0.8f), 1.0e-3f);
    }

    // A restore while the change still waits: the document's value stays once processing
    // resumes.
    p->setStateInformation (original.getData(), (int) original.getSize());
    p->setRenderBusy (false);
    p->waitForLoader();
    EXPECT_NEAR (panValue(), originalPan, 1.0e-6f);
}

TEST (OfflineRender, AWaitBeyondTheLimitGivesUpAndSaysSo)
{
    OfflineDocuments setup (false);
    ProcessorWithLibrary p (48000.0, 128);
    p->setNonRealtime (true);
    p->setOfflineWaitLimit (std::chrono::milliseconds (50));
    p->setRenderBusy (true);   // a suspension that does not end in time

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.setSample (0, 3, 0.25f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), 0);
    const auto started = std::chrono::steady_clock::now();
    p->processBlock (buffer, midi);
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (50));
    EXPECT_EQ (buffer.getSample (0, 3), 0.0f);
    EXPECT_TRUE (p->getLoadStatusText().contains ("did not wait any longer")) << p->getLoadStatusText();

    p->setRenderBusy (false);
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), 0);
    float peak = 0.0f;
    for (int b = 0; b < 20; ++b)
    {
        buffer.clear();
        p->processBlock (buffer, midi);
        midi.clear();
        peak = std::max (peak, buffer.getMagnitude (0, 0, 128));
    }
    EXPECT_GT (peak, 1.0e-3f) << "processing resumed";
}

TEST (OfflineRender, RestoresNeverRunOverAudioWhileTheHostAutomates)
{
    // A host thread plays in real time, another automates parameters as the host's own
    // automation would (on a thread of its own, as a wrapper applies them before a block),
    // while the message thread restores states that reload the instrument and change the
    // voice count. No block may run the engine while a restore or its reload
    // changes it, and automation that arrives meanwhile is applied afterwards, not lost.
    OfflineDocuments setup (false);
    ProcessorWithLibrary p (48000.0, 128);
    auto& parameters = p->getParameters();

    const auto find = [&parameters] (const char* name) -> juce::AudioProcessorParameter*
    {
        for (auto* parameter : parameters)
            if (parameter->getName (64) == name)
                return parameter;
        return nullptr;
    };
    auto* pan = find ("M-Pan");
    auto* capo = find ("M-Capo");
    auto* resonance = find ("M-Res Release");
    auto* transpose = find ("S-Transpose");
    ASSERT_TRUE (pan != nullptr && capo != nullptr && resonance != nullptr && transpose != nullptr);

    juce::MemoryBlock state;
    p->getStateInformation (state);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int b = 0; ! stop.load(); ++b)
        {
            midi.clear();
            if (b % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + b % 40, (juce::uint8) 100), 0);
            buffer.clear();
            p->processBlock (buffer, midi);
            ++blocks;
        }
    });
    std::thread automation ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            capo->setValue ((float) (i % 7) / 11.0f);
            pan->setValue ((float) (i % 11) / 10.0f);
            resonance->setValue ((float) (i % 5) / 4.0f);
            transpose->setValue ((float) (i % 3) / 11.0f);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int i = 0; i < 8; ++i)
    {
        p->setStateInformation (state.getData(), (int) state.getSize());
        p->waitForLoader();
    }

    while (blocks.load() < 50)
        std::this_thread::yield();
    stop = true;
    automation.join();

    // The last automated value wins once processing has resumed.
    pan->setValue (0.3f);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    audio.join();
    p->processBlock (buffer, midi);

    EXPECT_GE (p->getLoadRunCount(), 9);
    EXPECT_EQ (p->getBlocksDuringStateChanges(), 0);
    EXPECT_FALSE (p->isProcessingSuspended());
    EXPECT_EQ (p->getLoadStatusText(), "Success");
    const int panIndex = p->getParameterList().indexOfName ("M-Pan");
    ASSERT_GE (panIndex, 0);
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (pan);
    ASSERT_NE (ranged, nullptr);
    EXPECT_NEAR (p->getParameterList().getParameterValue (panIndex), ranged->convertFrom0to1 (0.3f), 1.0e-3f);
}
