/*
 * Renders the instrument's audio in short sub-blocks and plays timed messages and clocks at their
 * exact sample. Other threads post generator commands, which render() carries out before the first
 * frame; control messages wait in one list, ordered by sample offset, that a cursor walks through.
 * Each message becomes a guitar event that goes to the MIDI output and then to the voices, whose
 * sound passes through the configurator's stages to the host's channels. When nothing has sounded
 * for long enough, a sub-block is replaced by plain silence while clocks and positions still move
 * on. The host block's position restarts in clearControlMessages().
 */
#include "engine/VTSamplerEngine.h"

#include "engine/VTClock.h"
#include "engine/VTControlModule.h"
#include "engine/VTConfigurator.h"
#include "engine/VTInstrumentAPI.h"
#include "engine/VTClock.h"
#include "engine/VTControlModule.h"
#include "engine/UpdateFlags.h"
#include "platform/ThreadRole.h"
#include "engine/VTInstrumentAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The engine keeps the owner and channel pointers without owning them, so both must outlive it.
// The channel pointer may be null; otherwise it must lead to at least six values, one for each
// string index that writeMidi() accepts.
VTSamplerEngine::VTSamplerEngine (int numChannels, int bufferFrames, VTInstrumentAPI* owner, const std::atomic<int>* channels)
    : channelCount (numChannels),
      streamBufferFrames (bufferFrames),
      processor (owner),
      stringChannels (channels)
{
    // Room is taken here so that the lists do not allocate while rendering, as long as they stay
    // within these capacities.
    controlMessages.reserve (messageCapacity);
    sortScratch.reserve (messageCapacity);
    generators.reserve (generatorCapacity);
    pendingCommands.reserve (64);
    workingCommands.reserve (64);
    midiOut.ensureSize (32768);

    // Fills the velocity gain table and gives the level meters a rate, so that both are usable
    // before a caller sets its own values.
    setVelocitySensitivity (1.0f);
    setSampleRate (44100.0f);
}

VTSamplerEngine::~VTSamplerEngine() = default;

// =============================================================================================
// Rendering
// =============================================================================================

void VTSamplerEngine::render (float* const* channels, int numChannels, int sampleCount)
{
    VGK_EXPECT_THREAD (audio);
    // Runs before the arguments are checked, so posted commands take effect even when the call has
    // no frames or an unsupported channel count.
    executeCommands();

    if ((numChannels != 1 && numChannels != 2) || channels == nullptr || sampleCount <= 0)
        return;

    int done = 0;
    while (done < sampleCount)
    {
        // Long blocks are cut into pieces of at most maxSubBlock frames. If that were 64, a call
        // for 150 frames would render 64, 64 and 22.
        const int n = std::min (maxSubBlock, sampleCount - done);
        float* sub[2] = { channels[0] + done, numChannels > 1 ? channels[1] + done : nullptr };
        renderSubBlock (sub, numChannels, n);
        renderedSeconds += (double) n / (double) sampleRate;

        // Every message moves n samples closer; those already due are now negative and
        // never fire again (saturating, so stale records cannot wrap around).
        for (auto& m : controlMessages)
            m.sampleOffset = m.sampleOffset > std::numeric_limits<std::int32_t>::min() + n
                                 ? m.sampleOffset - n
                                 : std::numeric_limits<std::int32_t>::min();

        done += n;
    }
}

std::uint32_t VTSamplerEngine::getAudioMilliseconds() const noexcept
{
    // Inside a sub-block the current sample refines the time, so clocks and messages of one
    // sub-block get different times. With 2.0 seconds rendered and sample 100 at 32000 Hz, the sum
    // is 2003.125 ms and the result 2003.
    const double within = insideSubBlock && sampleRate > 0.0f ? (double) currentSample / (double) sampleRate : 0.0;
    // Wraps after 49 days of audio, as the comparisons of start times expect.
    return (std::uint32_t) (std::uint64_t) ((renderedSeconds + within) * 1000.0);
}

void VTSamplerEngine::renderSubBlock (float* const* channels, int numChannels, int n)
{
    if ((numChannels != 1 && numChannels != 2) || channels == nullptr || n <= 0)
        return;

    // A larger request is cut, not split; splitting is the work of render().
    n = std::min (n, maxSubBlock);

    // Decaying tails reach denormal values, which many processors handle very slowly; they are
    // flushed to zero for this scope.
    const juce::ScopedNoDenormals noDenormals;

    if (controlModule != nullptr)
    {
        controlModule->rebaseSampleClock (n);
        controlModule->onBlockStart();
    }

    if (configurator != nullptr)
        configurator->beginSubBlock();

    mix.channelCount = numChannels;
    // Must come before canRest() and the sample loop, which both start reading at the cursor and
    // expect ascending offsets.
    prepareMessageCursor();
    // Messages appended while this sub-block renders lie beyond this count and are not played
    // before the next one.
    const size_t messagesAtStart = controlMessages.size();

    // Checked after the control module and configurator have had their start-of-block calls, so
    // these also happen in sub-blocks that rest.
    if (canRest (n))
    {
        rest (channels, numChannels, n);
        return;
    }

    // Taken now because a voice can finish and be pruned before the end; such a sub-block must not
    // count as quiet.
    const bool voicesAtStart = voices != nullptr && voices->getActiveVoiceCount() > 0;
    bool messagesFired = false;

    float* staging[2] = { mix.staging[0], mix.staging[1] };
    insideSubBlock = true;

    // First frame the voices have not rendered yet. With 64 frames, no clocks and one message at
    // sample 20, the spans are 0 to 20 and 20 to 64. While a clock runs, each frame becomes a span
    // of its own, since every tick may change a voice.
    int spanStart = 0;

    for (int i = 0; i < n; ++i)
    {
        currentSample = i;
        // The counter takes the values 0 to 1000000, which are 1000001 in all; rest() uses that
        // number as its modulus, and the two must change together.
        if (++sampleCounter > 1000000)
            sampleCounter = 0;

        // Messages due at this sample, over the messages present when the sub-block began.
        while (messageCursor < messagesAtStart && controlMessages[messageCursor].sampleOffset < i)
            ++messageCursor;

        // The voices' frames before this sample are rendered before anything at this sample
        // can change a voice (a message or a clock tick), as a run of frames.
        const bool messageDue = messageCursor < messagesAtStart && controlMessages[messageCursor].sampleOffset == i;
        // The first test avoids an empty span when something is due at the very first sample.
        if (i > spanStart && (messageDue || ! generators.empty()))
        {
            renderVoiceSpan (staging, spanStart, i);
            spanStart = i;
        }

        while (messageCursor < messagesAtStart && controlMessages[messageCursor].sampleOffset == i)
        {
            messagesFired = true;
            // Copied, and the cursor moved on, before it is handled: a handler that adds a message
            // could make the list move its storage and leave a reference dangling.
            const ControlMessage message = controlMessages[messageCursor++];
            const GuitarEvent produced = handleControlMessage (message);

            if (controlModule != nullptr)
            {
                // The control module may answer with one further message, which is handled at the
                // same sample. The event from that second message is not offered for another
                // transformation, so the chain ends there.
                const ControlMessage next = controlModule->transformControlMessage (message, produced);
                if (next.valid != 0)
                    handleControlMessage (next);
            }
        }

        // Clocks tick after the messages of the same sample, so a clock added by a message gets
        // its first tick at once.
        if (! generators.empty())
            tickGenerators();

    }

    // The last span always holds at least one frame, because the loop never moves spanStart beyond
    // n - 1.
    renderVoiceSpan (staging, spanStart, n);

    insideSubBlock = false;

    if (configurator != nullptr)
    {
        configurator->processStaging (staging, numChannels, n, fxModule);
        configurator->processMixBlock (staging, n, fxModule);
    }

    // Staging always has two channels; for mono output only the first is copied.
    for (int c = 0; c < numChannels; ++c)
        std::copy (staging[c], staging[c] + n, channels[c]);

    if (configurator != nullptr)
    {
        configurator->processOutput (channels, numChannels, n);
        configurator->processOutputBlock (channels, numChannels, n, fxModule);
    }

    // Silence in, and what comes out (the effects' tails) below the rest threshold: the
    // quiet time the engine needs before it may rest.
    const bool silentInput = ! voicesAtStart && ! messagesFired && generators.empty()
                             && (voices == nullptr || voices->getActiveVoiceCount() == 0);
    // A single loud or busy sub-block starts the count again from zero. The cap keeps the next
    // addition from overflowing however long the silence lasts.
    if (silentInput && peakOf (channels, numChannels, n) < restThreshold)
        quietFrames = std::min (quietFrames + n, std::numeric_limits<int>::max() / 2);
    else
        quietFrames = 0;

    if (numChannels == 2)
    {
        float* left = channels[0];
        float* right = channels[1];

        for (int i = 0; i < n; ++i)
        {
            if (configurator != nullptr)
                configurator->processOutputFrame (left[i], right[i]);

            // The meters read the frame after processOutputFrame(), at its final value, and
            // publish once for each sub-block.
            outputLevel[0].process (left[i]);
            outputLevel[1].process (right[i]);
        }
        outputLevel[0].publish();
        outputLevel[1].publish();
    }

    // Relaxed order is enough for a plain count that no other data depends on.
    activeVoiceCount.store (voices != nullptr ? voices->getActiveVoiceCount() : 0, std::memory_order_relaxed);

    if (controlModule != nullptr)
        controlModule->advanceSampleClock (n);

    // Counted in engine frames; hostTimestamp() adds it so that MIDI of later sub-blocks lands
    // later in the host block.
    blockPosition += n;
    currentSample = 0;
}

// =============================================================================================
// Messages and events
// =============================================================================================

GuitarEvent VTSamplerEngine::handleControlMessage (const ControlMessage& message)
{
    // Without a control module the default event is passed on unchanged. The event is also
    // returned, because the sample loop shows it to transformControlMessage() together with its
    // message.
    GuitarEvent event;

    if (controlModule != nullptr)
        event = controlModule->handleMidiMessage (message, event);

    sendMidiOut (event);

    if (voices != nullptr)
        voices->handleGuitarEvent (event);

    return event;
}

void VTSamplerEngine::sendGuitarEvent (GuitarEvent& event)
{
    // The string the note is written on, before the control module may play a harmonic on
    // another one.
    const int written = (event.shownString >= 0 && event.shownString < 6) ? event.shownString : event.string;
    // Taken before the control module sees the event. With shownString 2 and string 3 the shift of
    // string 2 applies; with neither in 0 to 5 it is 0.
    event.stringShift = (written >= 0 && written < 6) ? stringShifts[(size_t) written] : 0;

    // A preassigned event skips the control module. Other events are passed by reference, so the
    // module's changes reach the MIDI output, the voices and the caller.
    if (! event.preassigned && controlModule != nullptr)
        controlModule->handleGuitarEvent (event);

    sendMidiOut (event);

    if (voices != nullptr)
        voices->handleGuitarEvent (event);
}

void VTSamplerEngine::sendMidiOut (const GuitarEvent& event)
{
    if (event.shown || event.midiOnly)
        writeMidi (event);
}

void VTSamplerEngine::writeMidi (const GuitarEvent& event)
{
    // Note starts become note-on, releases and chokes note-off. Events of other types write no
    // bytes.
    std::uint8_t statusBase = 0;
    if (event.type == GuitarEvent::noteStart)
        statusBase = 0x90;
    else if (event.type == GuitarEvent::release || event.type == GuitarEvent::choke)
        statusBase = 0x80;
    else
        return;

    // A negative midiVelocity means that none was given, and the low byte of velocity is used.
    // That byte can reach 255, so a value of 200 goes out as 127.
    int velocity = event.midiVelocity >= 0 ? event.midiVelocity : (event.velocity & 0xFF);
    velocity = std::min (velocity, 127);

    int channel = 0;
    // Outside MIDI guitar mode, or without a valid shown string, everything goes out on channel
    // index 0. The limit keeps the index inside the status byte's low four bits.
    if (isMidiGuitarMode() && stringChannels != nullptr && event.shownString >= 0 && event.shownString < 6)
        channel = juce::jlimit (0, 15, stringChannels[event.shownString].load (std::memory_order_relaxed));

    // A note start on channel index 3 gives 0x90 | 3 = 0x93. The key sum is cut to seven bits,
    // because a data byte with its top bit set would be read as a status byte.
    const std::uint8_t bytes[3] = { static_cast<std::uint8_t> (statusBase | channel),
                                    static_cast<std::uint8_t> ((event.key + event.transpose + soundingShift + event.stringShift) & 0x7F),
                                    static_cast<std::uint8_t> (velocity) };
    midiOutAppender.add (bytes, 3, hostTimestamp());
}

int VTSamplerEngine::hostTimestamp() const noexcept
{
    // The event's place in the host block: engine samples rendered so far in this block,
    // mapped back to host samples when the renderer converts rates.
    // Outside a render (the controller's pump after the block) it goes out at the start of
    // the next block.
    if (! insideSubBlock)
        return 0;

    // positionScale turns host positions into engine positions, so dividing goes back. At a scale
    // of 0.5, engine position 256 + 44 = 300 is host sample 600.
    const double enginePosition = (double) blockPosition + currentSample;
    const double scale = positionScale > 0.0f ? (double) positionScale : 1.0;
    const double host = enginePosition / scale;
    return (int) juce::jlimit (0.0, (double) std::numeric_limits<int>::max() / 2, host);
}

void VTSamplerEngine::addControlMessage (const ControlMessage& message)
{
    // Only an offset smaller than the last one breaks the order: 10, 30, 30 stays sorted, 10, 30,
    // 20 does not. Sorting waits for the next sub-block, so adding stays cheap.
    if (! controlMessages.empty() && message.sampleOffset < controlMessages.back().sampleOffset)
        messagesSorted = false;

    controlMessages.push_back (message);
}

void VTSamplerEngine::clearControlMessages() noexcept
{
    controlMessages.clear();
    messageCursor = 0;
    messagesSorted = true;
    // This is also where a new host block begins for MIDI timestamps, so it has to be called once
    // per host block, not between sub-blocks.
    blockPosition = 0;
}

void VTSamplerEngine::shiftMessageOffsets (int delta) noexcept
{
    // The sum is made in 64 bits and then limited, so a large shift stops at the end of the range
    // instead of wrapping around.
    for (auto& m : controlMessages)
        m.sampleOffset = (std::int32_t) juce::jlimit<std::int64_t> (std::numeric_limits<std::int32_t>::min(),
                                                                    std::numeric_limits<std::int32_t>::max(),
                                                                    (std::int64_t) m.sampleOffset + delta);
    messagesSorted = false; // earlier records may be due again: find the cursor anew
}

void VTSamplerEngine::scaleMessageOffsets() noexcept
{
    // The limits are the largest float below 2^31 and its negative, so the cast stays inside the
    // 32-bit range. The cast drops the fraction: offset 5 at scale 0.5 becomes 2.
    for (auto& m : controlMessages)
        m.sampleOffset = (std::int32_t) juce::jlimit (-2147483520.0, 2147483520.0, (double) m.sampleOffset * positionScale);
    messagesSorted = false;
}

void VTSamplerEngine::scaleMessageOffsets (int hostFrames, int engineFrames) noexcept
{
    for (auto& m : controlMessages)
    {
        // Rounding must not move a message across the end of the block. At scale 0.5 with 100 host
        // frames and 49 engine frames, offset 99 scales to 49 and is pulled back to 48. With 51
        // engine frames, offset 100 scales to 50 and is pushed out to 51, to wait for the next
        // block.
        const bool inside = m.sampleOffset >= 0 && m.sampleOffset < hostFrames;
        auto scaled = (std::int32_t) juce::jlimit (-2147483520.0, 2147483520.0, (double) m.sampleOffset * positionScale);

        if (inside)
            scaled = std::min (scaled, std::max (0, engineFrames - 1));
        else if (m.sampleOffset >= hostFrames)
            scaled = std::max (scaled, engineFrames);

        m.sampleOffset = scaled;
    }
    messagesSorted = false;
}

void VTSamplerEngine::prepareMessageCursor()
{
    // A cleared flag means the cursor no longer fits the list, so it restarts at the front.
    // Otherwise it carries on from the last sub-block: render() has lowered all offsets by the
    // frames played, so after 64 frames a message at 70 stands at 6.
    if (! messagesSorted)
    {
        sortMessagesByOffset();
        messagesSorted = true;
        messageCursor = 0;
    }

    // Negative offsets lie in the past and are stepped over without being played.
    while (messageCursor < controlMessages.size() && controlMessages[messageCursor].sampleOffset < 0)
        ++messageCursor;
}

void VTSamplerEngine::sortMessagesByOffset()
{
    const size_t n = controlMessages.size();
    if (std::is_sorted (controlMessages.begin(), controlMessages.end(),
                        [] (const ControlMessage& a, const ControlMessage& b) { return a.sampleOffset < b.sampleOffset; }))
        return;

    // Stable bottom-up merge sort into a scratch vector kept at the message capacity, so
    // messages of one sample keep the order in which they were added.
    if (sortScratch.size() < n)
        sortScratch.resize (std::max (n, (size_t) messageCapacity));

    ControlMessage* src = controlMessages.data();
    ControlMessage* dst = sortScratch.data();

    for (size_t width = 1; width < n; width *= 2)
    {
        for (size_t lo = 0; lo < n; lo += 2 * width)
        {
            // Both ends are limited to n for the last, shorter run. With five messages and width
            // 2, the run at 4 has mid and hi at 5 and is copied as it is.
            const size_t mid = std::min (lo + width, n);
            const size_t hi = std::min (lo + 2 * width, n);
            size_t a = lo, b = mid, o = lo;

            // The right run wins only when strictly smaller; on equal offsets the left goes first,
            // which is what keeps the sort stable.
            while (a < mid && b < hi)
                dst[o++] = (src[b].sampleOffset < src[a].sampleOffset) ? src[b++] : src[a++];
            while (a < mid)
                dst[o++] = src[a++];
            while (b < hi)
                dst[o++] = src[b++];
        }

        std::swap (src, dst);
    }

    // After an odd number of passes the sorted data lies in the scratch vector. Five messages take
    // widths 1, 2 and 4, so three swaps, and are copied back; three messages take two passes and
    // are already in place.
    if (src != controlMessages.data())
        std::copy (src, src + n, controlMessages.data());
}

// =============================================================================================
// Generators
// =============================================================================================

void VTSamplerEngine::executeCommands()
{
    {
        // Swap rather than move, so the audio thread neither allocates nor frees: the
        // posting threads keep appending into the (empty, reserved) other vector.
        const juce::SpinLock::ScopedLockType sl (commandLock);
        std::swap (pendingCommands, workingCommands);
    }

    // Runs outside the lock, so posting threads wait only for the swap. A command posted meanwhile
    // is carried out by the next render() call.
    for (const auto& cmd : workingCommands)
    {
        switch (cmd.kind)
        {
            case GeneratorCommand::startGenerator:
                addGenerator (cmd.clock, cmd.interval, cmd.scale, cmd.step, cmd.start,
                              cmd.fireAtStart != 0, cmd.deleteWhenDone != 0);
                break;
            case GeneratorCommand::removeGenerator:
                removeGenerator (cmd.clock);
                break;
            case GeneratorCommand::removeAllGenerators:
                removeAllGenerators();
                break;
            default:
                break;
        }
    }

    // Must be empty before the next swap, or old commands would come back as pending ones.
    // Clearing keeps the capacity.
    workingCommands.clear();
}

void VTSamplerEngine::addGenerator (VTClock* clock, double interval, double scale, const double* step,
                                    double start, bool fireAtStart, bool deleteWhenDone)
{
    if (clock == nullptr)
        return;

    // A clock that is already listed is restarted with the new values and not listed twice, so it
    // never gets two ticks per sample.
    clock->start (interval, scale, step, start, fireAtStart, deleteWhenDone);

    if (! isGeneratorRunning (clock))
    {
        generators.push_back (clock);
        ++generatorListVersion;
    }
}

bool VTSamplerEngine::isGeneratorRunning (const VTClock* clock) const noexcept
{
    return std::find (generators.begin(), generators.end(), clock) != generators.end();
}

// The clock may be deleted here, so callers must not use their pointer to it afterwards. Its
// deleteWhenDone is read after stop(), which therefore must not destroy the clock itself.
void VTSamplerEngine::removeGeneratorAt (size_t index)
{
    VTClock* clock = generators[index];

    // Unlinked first, so a clock whose stop reaches back into the engine finds itself gone.
    generators.erase (generators.begin() + (std::ptrdiff_t) index);
    ++generatorListVersion;

    clock->stop();

    if (clock->deleteWhenDone)
        delete clock;
}

void VTSamplerEngine::removeGenerator (VTClock* clock)
{
    const auto it = std::find (generators.begin(), generators.end(), clock);
    if (it != generators.end())
        removeGeneratorAt ((size_t) (it - generators.begin()));
}

void VTSamplerEngine::removeAllGenerators()
{
    // Bounded by the count at entry, so a stop() that starts another clock cannot keep the loop
    // going for ever.
    const size_t count = generators.size();
    for (size_t k = 0; k < count && ! generators.empty(); ++k)
        removeGeneratorAt (0);
    generators.clear();

    GuitarEvent releaseAll;
    releaseAll.type = GuitarEvent::releaseAll;

    if (controlModule != nullptr)
        controlModule->handleGuitarEvent (releaseAll);

    sendMidiOut (releaseAll);

    if (voices != nullptr)
        voices->handleGuitarEvent (releaseAll);
}

void VTSamplerEngine::tickGenerators()
{
    for (size_t idx = 0; idx < generators.size();)
    {
        VTClock* clock = generators[idx];
        // Shows whether the tick changed the list. With A, B and C, if B's tick at index 1 removes
        // A, B is found again at 0 and C follows at 1; keeping the old index would skip C.
        const auto version = generatorListVersion;
        const bool finished = clock->tick();

        if (version != generatorListVersion)
        {
            // The tick started or removed clocks: find this one again.
            const auto it = std::find (generators.begin(), generators.end(), clock);
            if (it == generators.end())
                continue; // gone (perhaps deleted); what now stands at idx is still to tick
            idx = (size_t) (it - generators.begin());
        }

        // After a removal the next clock has moved to idx, so the index stays. Clocks appended
        // during the pass are reached too, because the size is read anew each time.
        if (finished || ! clock->isActive())
            removeGeneratorAt (idx);
        else
            ++idx;
    }
}

// Only the pointers are queued: the clock and the step data must stay valid at least until
// render() has carried out the command. The engine is told not to delete the clock.
void VTSamplerEngine::postAddGenerator (VTClock* clock, double interval, double scale, const double* step, double start)
{
    GeneratorCommand cmd;
    cmd.kind = GeneratorCommand::startGenerator;
    cmd.clock = clock;
    cmd.interval = interval;
    cmd.scale = scale;
    cmd.step = step;
    cmd.start = start;
    cmd.fireAtStart = 1;
    cmd.deleteWhenDone = 0;

    const juce::SpinLock::ScopedLockType sl (commandLock);
    pendingCommands.push_back (cmd);
}

// Takes effect at the next render(). Until then the clock may still tick, so it must not be
// destroyed right after this call.
void VTSamplerEngine::postRemoveGenerator (VTClock* clock)
{
    GeneratorCommand cmd;
    cmd.kind = GeneratorCommand::removeGenerator;
    cmd.clock = clock;

    const juce::SpinLock::ScopedLockType sl (commandLock);
    pendingCommands.push_back (cmd);
}

// Commands run in the order they were posted: a start posted before this one is removed again, one
// posted after it stays.
void VTSamplerEngine::postRemoveAllGenerators()
{
    GeneratorCommand cmd;
    cmd.kind = GeneratorCommand::removeAllGenerators;

    const juce::SpinLock::ScopedLockType sl (commandLock);
    pendingCommands.push_back (cmd);
}

// =============================================================================================
// Voices and parameters
// =============================================================================================

void VTSamplerEngine::forEachActiveVoice (int kind, float value, int a, int b, float c) noexcept
{
    if (voices != nullptr)
        voices->forEachActiveVoice (kind, value, a, b, c);
}

void VTSamplerEngine::releaseAllVoices() noexcept
{
    if (voices != nullptr)
        voices->releaseAllVoices();
}

void VTSamplerEngine::resetVoices()
{
    if (voices != nullptr)
        voices->resetVoices();
}

void VTSamplerEngine::refillStreams()
{
    if (voices != nullptr)
        voices->refillStreams();
}

void VTSamplerEngine::advanceControlClock (int n) noexcept
{
    // Moves the control module's clock by n frames without rendering, with the same two calls that
    // a sub-block makes at its start and end.
    if (controlModule != nullptr)
    {
        controlModule->rebaseSampleClock (n);
        controlModule->advanceSampleClock (n);
    }
}

int VTSamplerEngine::getSelectedLayer (const GuitarEvent* event)
{
    return configurator != nullptr ? configurator->getSelectedLayer (event) : 0;
}

bool VTSamplerEngine::canRest (int n) const noexcept
{
    if (! restingAllowed || ! generators.empty() || (voices != nullptr && voices->getActiveVoiceCount() > 0))
        return false;

    // A message due inside the sub-block plays from its own sample: render the whole block.
    if (messageCursor < controlMessages.size() && controlMessages[messageCursor].sampleOffset < n)
        return false;

    const int tail = configurator != nullptr ? configurator->outputTailFrames() : 0;
    // A negative tail forbids resting altogether. With a tail of 9600 frames at 48000 Hz and a
    // margin of, say, half a second, 9600 + 24000 = 33600 quiet frames are needed.
    return tail >= 0 && quietFrames >= tail + (int) (restMarginSeconds * sampleRate);
}

void VTSamplerEngine::rest (float* const* channels, int numChannels, int n) noexcept
{
    // What the sample loop would have left behind, without the work: the clocks and
    // counters move on, the output is silence, and the output stage and the effects keep
    // their state (below the threshold) until the next note.
    sampleCounter = (int) (((std::int64_t) sampleCounter + n) % 1000001);

    for (int c = 0; c < numChannels; ++c)
        std::fill (channels[c], channels[c] + n, 0.0f);

    if (configurator != nullptr)
        configurator->skipSilentFrames (numChannels, n);

    if (numChannels == 2)
    {
        // The meters fall over n silent frames in one step, so their display keeps decaying while
        // the engine rests.
        outputLevel[0].decayOverSilence (n);
        outputLevel[1].decayOverSilence (n);
        outputLevel[0].publish();
        outputLevel[1].publish();
    }

    // canRest() has already refused if any voice is active, so the count is known to be zero.
    activeVoiceCount.store (0, std::memory_order_relaxed);
    quietFrames = std::min (quietFrames + n, std::numeric_limits<int>::max() / 2);
    restedSubBlocks.fetch_add (1, std::memory_order_relaxed);

    if (controlModule != nullptr)
        controlModule->advanceSampleClock (n);

    // Later sub-blocks of the host block stamp their MIDI after this one, as after a
    // rendered sub-block.
    blockPosition += n;
    currentSample = 0;
}

float VTSamplerEngine::peakOf (const float* const* channels, int numChannels, int n) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, std::abs (channels[c][i]));
    return peak;
}

void VTSamplerEngine::renderVoiceSpan (float* const* staging, int from, int to) noexcept
{
    const int count = to - from;
    if (count <= 0)
        return;

    // Staging must be written even without voices, since the sub-block copies it to the output and
    // it may still hold older frames.
    if (voices == nullptr || voices->getActiveVoiceCount() == 0)
    {
        // No voice: nothing to mix.
        std::fill (staging[0] + from, staging[0] + to, 0.0f);
        std::fill (staging[1] + from, staging[1] + to, 0.0f);
        return;
    }

    float* dry[2] = { mix.dry[0] + from, mix.dry[1] + from };
    float* send[2] = { mix.send[0] + from, mix.send[1] + from };

    // Cleared first, so frames that no voice writes are silent and do not repeat an earlier
    // sub-block.
    for (int c = 0; c < 2; ++c)
    {
        std::fill (dry[c], dry[c] + count, 0.0f);
        std::fill (send[c], send[c] + count, 0.0f);
    }

    if (voices != nullptr)
        voices->renderFrames (dry, send, count, companionMode);

    for (int k = 0; k < count; ++k)
    {
        // The send signal goes through the configurator one frame at a time and is then added to
        // the dry signal; without a configurator it is added unchanged.
        float sendLeft = send[0][k], sendRight = send[1][k];

        if (configurator != nullptr)
            configurator->processSendFrame (sendLeft, sendRight);

        staging[0][from + k] = dry[0][k] + sendLeft;
        staging[1][from + k] = dry[1][k] + sendRight;
    }

    // Done after each span, so a voice that finished is gone before the next message or clock tick
    // is handled.
    if (voices != nullptr)
        voices->pruneFinishedVoices();
}

void VTSamplerEngine::setLastSpecialZone (const Sample* sample)
{
    // Only the pointer is stored; the engine does not own the sample.
    lastSpecialZone.store (sample, std::memory_order_relaxed);

    if (controlModule != nullptr)
        controlModule->requestUpdate (updates::sampleZone);
}

void VTSamplerEngine::setVelocitySensitivity (float s) noexcept
{
    // Velocity 0 is silent at any sensitivity. The others run from 1 - s upwards to 1: at s = 0.5
    // velocity 64 gives about 0.252 + 0.5 = 0.752, and at s = 0 each of them gives 1.
    velocityGain[0].store (0.0f, std::memory_order_relaxed);
    for (int i = 1; i < 128; ++i)
        velocityGain[(size_t) i].store ((float) i / 127.0f * s + (1.0f - s), std::memory_order_relaxed);
}

float VTSamplerEngine::getVelocityGain (int velocity) const noexcept
{
    // Out-of-range velocities are limited to the table's ends, so -5 reads entry 0 and 200 reads
    // entry 127.
    return velocityGain[(size_t) juce::jlimit (0, 127, velocity)].load (std::memory_order_relaxed);
}

void VTSamplerEngine::setPolyphony (int n)
{
    n = juce::jlimit (2, 256, n);

    // The busy flag is raised around the change of the voice count. A return added in between
    // would leave it raised.
    if (processor != nullptr)
        processor->setRenderBusy (true);

    polyphony = n;

    if (voices != nullptr)
        voices->setVoiceCount (n);

    if (processor != nullptr)
        processor->setRenderBusy (false);
}

void VTSamplerEngine::setSampleRate (float rate) noexcept
{
    // Reaches only this engine's own rate and its meters. The rendered time is kept in seconds, so
    // a new rate does not make getAudioMilliseconds() jump.
    sampleRate = rate;
    outputLevel[0].setSampleRate (rate);
    outputLevel[1].setSampleRate (rate);
}
