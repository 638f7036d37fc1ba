// The audio path of the processor: one host block from the play head and the MIDI buffer to
// rendered audio and MIDI output. Audio thread: no allocation, no I/O, no long lock.

#include "processor/Vgk2AudioProcessor.h"
#include "platform/ThreadRole.h"
#include "parameters/ParameterIds.h"

#include <cmath>

namespace
{
constexpr int seqPlayToggle = params::sequencerPlay;
constexpr int riffPlayToggle = params::riffPlay;
constexpr int riffSyncHostToggle = params::riffFollowsHost;
constexpr int tabPlayToggle = params::tabPlay;
constexpr int tabPlaybackToggle = params::tabFollowsHost;
} // namespace

bool Vgk2AudioProcessor::isOn (int index) noexcept
{
    return parameterList.getParameterValue (index) > 0.5f;
}

void Vgk2AudioProcessor::fillControlMessages (VTSamplerEngine& engine, const juce::MidiBuffer& midi, std::uint8_t source) noexcept
{
    for (const auto metadata : midi)
    {
        // The engine's message vector holds a fixed number of records; beyond that a block's
        // messages are dropped rather than growing it on the audio thread.
        if ((int) engine.getControlMessages().size() >= VTSamplerEngine::messageCapacity)
            return;

        ControlMessage message;
        if (ControlMessage::fromMidiBytes (message, metadata.data, metadata.numBytes,
                                           metadata.samplePosition, source))
            engine.addControlMessage (message);
    }
}

bool Vgk2AudioProcessor::enterBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // In real time a suspended block (a load, a restore) is silence at once. Offline nobody
    // listens as it happens: the block waits until processing resumes and then plays its
    // MIDI as if the instrument had been there all along; only a wait beyond the limit gives
    // up, as real time would, and says so on the load status.
    const bool offline = isNonRealtime();
    const bool entered = offline ? gate.enterWhenOpen (std::chrono::milliseconds (offlineWaitLimitMs.load()))
                                 : gate.tryEnter();
    if (entered)
        return true;

    if (offline)
        offlineWaitGaveUp.store (true);

    buffer.clear();
    midi.clear();
    return false;
}

void Vgk2AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The host's thread is the audio thread for the block (a test's or a tool's thread too).
    const vgk::platform::ScopedThreadRole audioThread (vgk::platform::ThreadRole::audio);
    // MIDI-learned and generator-driven parameter moves reach the host through the poll.
    const VTParameterList::ScopedRenderingThread rendering (parameterList);
    noteBlockArrived();

    if (! enterBlock (buffer, midi))
        return;

    struct Leave
    {
        ProcessingGate& gate;
        ~Leave() { gate.leave(); }
    } leave { gate };

    if (stateChanges.load() > 0)
        blocksDuringStateChanges.fetch_add (1);

    applyPendingHostChanges();

    const int numSamples = buffer.getNumSamples();

    if (renderer == nullptr)
    {
        // Not prepared yet: nothing can sound.
        buffer.clear();
        midi.clear();
        return;
    }

    // Play head, with the defaults for a host that reports no position.
    double tempo = 120.0;
    int numerator = 4, denominator = 4;
    juce::int64 timeInSamples = 0;
    double ppq = 0.0;
    bool playing = false;
    bool hasPosition = false;

    if (auto* hostPlayHead = getPlayHead())
    {
        if (const auto position = hostPlayHead->getPosition())
        {
            hasPosition = true;
            tempo = position->getBpm().orFallback (120.0);
            if (const auto signature = position->getTimeSignature())
            {
                numerator = signature->numerator;
                denominator = signature->denominator;
            }
            timeInSamples = position->getTimeInSamples().orFallback (0);
            ppq = position->getPpqPosition().orFallback (0.0);
            playing = position->getIsPlaying() || position->getIsRecording();
        }
    }

    // A host may report nonsense; the generators divide by tempo and metre.
    if (! std::isfinite (tempo) || tempo <= 0.0 || tempo > 1000.0)
        tempo = 120.0;
    if (numerator <= 0 || numerator > 64)
        numerator = 4;
    if (denominator <= 0 || denominator > 64)
        denominator = 4;
    if (! std::isfinite (ppq))
        ppq = 0.0;

    handleTransport (hasPosition, tempo, numerator, denominator, timeInSamples, ppq, playing, numSamples);

    keyboardState->processNextMidiBuffer (midi, 0, numSamples, true);

    engine.clearControlMessages();
    fillControlMessages (engine, midi, ControlMessage::fromHost);
    fillControlMessages (engine, internalMidi, ControlMessage::fromInside);

    const bool eventsArrived = ! midi.isEmpty() || ! internalMidi.isEmpty();
    renderer->render (buffer);

    // Something moves: the message-thread poll (idle at rest) picks it up at its fast rate.
    if (eventsArrived || playing || engine.getActiveVoiceCount() > 0)
    {
        blockActivity.store (true, std::memory_order_relaxed);
        messageThreadPoll.wake();
    }

    midi.clear();
    auto& midiOut = engine.getMidiOut();
    if (! midiOut.isEmpty())
    {
        if (parameterList.midiOut.load (std::memory_order_relaxed))
            midi.addEvents (midiOut, 0, -1, 0);
        midiOut.clear();
    }

    internalMidi.clear();
    controller.pumpEvents();
}

void Vgk2AudioProcessor::handleTransport (bool hasPosition,
                                          double tempo, int numerator, int denominator,
                                          juce::int64 timeInSamples, double ppq, bool playing,
                                          int numSamples)
{
    // Tempo and metre, only when they changed.
    if (hasPosition
        && (tempo != parameterList.hostTempo || numerator != parameterList.timeSigNumerator
            || denominator != parameterList.timeSigDenominator))
    {
        parameterList.setHostTempo (tempo, numerator, denominator);
        controller.requestUpdate (updates::hostTempo);

        // The echo keeps the host tempo even while its sync ("FX-Delay-BPMSync") is off, so
        // switching sync on later finds the current tempo; it follows it only while on.
        links.effects->setDelayTempo (tempo, denominator);
    }

    auto& riff = *links.riffPlayer;
    const bool P = playing;
    const bool W = wasPlaying;
    bool started = false;

    if (isOn (riffSyncHostToggle) && P && ! W)
        started = true;

    if (isOn (riffSyncHostToggle) && ! P && W && riff.isRunning())
        riff.stopFromHost();

    if (P && W && isOn (tabPlaybackToggle) && isOn (tabPlayToggle) && lastPpq > ppq)
        setParameterNotifying (tabPlayToggle, 0.0f, true);

    if (P)
    {
        lastPpq = ppq;
        wasPlaying = true;
    }
    else if (W)
    {
        // The transport has stopped: switch the players off, drop held notes and generators.
        wasPlaying = false;
        lastPpq = 0.0;

        if (isOn (seqPlayToggle))
            setParameterNotifying (seqPlayToggle, 0.0f, true);

        if (isOn (tabPlayToggle))
        {
            setParameterNotifying (tabPlayToggle, 0.0f, true);
            if (! isOn (tabPlaybackToggle))
                links.tabPlayer->jumpTo (0, 0);
        }

        if (isOn (riffPlayToggle))
            setParameterNotifying (riffPlayToggle, 0.0f, true);

        controlModule.resetHeldNotes();
        engine.removeAllGenerators();
    }

    // The tab follows the host.
    if (isOn (tabPlaybackToggle) && ! isOn (tabPlayToggle))
    {
        const double bars = ppq / ((4.0 / denominator) * numerator);
        if (links.tabPlayer->seekToPosition (bars) && wasPlaying)
            setParameterNotifying (tabPlayToggle, 1.0f, true);
    }

    // The riff player follows the host.
    if (! isOn (riffSyncHostToggle))
        return;

    bool jumped = false;
    if (riffHostSamplePos < 0)
    {
    }
    else if (ppq < 0.0)
    {
        jumped = riffHostSamplePos != 0;
        riffHostSamplePos = 0;
    }
    else if (lastTick < 0.0)
    {
        riffHostSamplePos = timeInSamples;
    }

    lastTick = ppq * 480.0;
    std::int64_t tick = 0;
    if (lastTick >= 0.0)
    {
        tick = (std::int64_t) std::ceil (lastTick);
        const auto length = riff.getSequenceLength();
        if (tick >= length)
            tick = std::max<std::int64_t> (0, length - 1);
    }

    if (jumped || riffHostSamplePos != timeInSamples)
    {
        riffHostSamplePos = timeInSamples;
        riff.locate (tick);
    }

    if (P)
    {
        if (! riff.isRunning() && started)
        {
            riff.startFromHost (tick);
            setParameterNotifying (riffPlayToggle, 1.0f, true);
        }

        if (riff.isRunning() && riff.isHostDriven())
        {
            const double beatsPerSample = parameterList.rifferBeatsPerSample;
            riff.writeEvents (lastTick, lastTick + numSamples * beatsPerSample * 480.0, beatsPerSample, internalMidi);
        }

        if (ppq >= 0.0)
            riffHostSamplePos += numSamples;
    }
}

void Vgk2AudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Time goes on for the control module; nothing sounds, no MIDI is taken, no generator
    // ticks. Never waits: a bypassed block has nothing to keep.
    const VTParameterList::ScopedRenderingThread rendering (parameterList);
    noteBlockArrived();

    if (! gate.tryEnter())
        return;

    applyPendingHostChanges();

    if (renderer != nullptr)
    {
        renderer->advanceBypassed (buffer.getNumSamples());
        controlModule.onBlockStart();
    }

    gate.leave();
}
