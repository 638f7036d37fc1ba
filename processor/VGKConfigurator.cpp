/*
 * Shapes each guitar voice by its articulation id and turns the two microphone channels into the
 * stereo output. setupVoice() fills in the start point and envelope in numbered steps, where later
 * steps amend earlier ones, and the gain methods look the id up in the tables at the top. The
 * microphone mix and the pan and master stage read parameter smoothers that move one step per
 * read, so skipSilentFrames() has to take the same number of steps when those stages are left out.
 * Two voice lists under one re-entrant lock keep ringing sounds bounded by choking older voices.
 */
#include "processor/VGKConfigurator.h"

#include "engine/Sample.h"
#include "engine/VTSamplerEngine.h"
#include "engine/VTVoice.h"
#include "fx/CircularBuffer.h"
#include "instrument/VQGParameterList.h"
#include "instrument/VibratoController.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "instrument/VibratoController.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr bool in (int id, int low, int high) noexcept { return id >= low && id <= high; }

    /** Articulations whose voices keep their own release (fret noises, effects, releases,
        noises): the hold pedal does not lengthen them. */
    constexpr bool ignoresHoldPedal (int id) noexcept
    {
        return in (id, 0, 14) || in (id, 33, 39) || id == 46 || id == 47 || id == 60
            || id == 73 || id == 74 || in (id, 93, 97);
    }

    // Not the exact opposite of ignoresHoldPedal(): 34 to 39 satisfy both, so those voices ignore
    // the pedal yet still take the strum envelope.
    constexpr bool takesStrumEnvelope (int id) noexcept
    {
        return in (id, 15, 32) || in (id, 34, 45) || in (id, 48, 59) || in (id, 61, 72)
            || in (id, 75, 92) || id > 97;
    }

    /** Articulation gains that never change: g for both sides, h for the right side too. */
    constexpr bool constantGains (int id, float& g, float& h) noexcept
    {
        // h is written even when the result is false, while g is then left as the caller had it.
        // An id of -1 (no sample) matches no range and gets a gain of 1.
        h = 1.0f;
        if (in (id, 15, 26)) { g = 1.25f; return true; }
        if (in (id, 61, 66)) { g = 1.5f; return true; }
        if (in (id, 81, 86)) { g = 0.75f; return true; }
        if (in (id, 0, 14) || id == 33 || id == 73 || id == 74 || in (id, 34, 47) || in (id, 93, 97))
            return false;
        g = 1.0f;
        return true;
    }

    /** The smoothed parameter behind the changing articulation gains: g = its smoothed value
        x scale, h = right; index -1 when the articulation's gains are constant. */
    struct SmoothedGain
    {
        int index = -1;
        float scale = 1.0f;
        float right = 1.0f;
    };

    // The ids with an index here have to be exactly those for which constantGains() returns false.
    // An id in neither table would keep whatever gain the caller started with, and an id in both
    // would take the smoothed one in voiceGainForArticulation().
    constexpr SmoothedGain smoothedGainOf (int id) noexcept
    {
        if (in (id, 0, 5))                                              return { 10, 0.5f, 1.25f };
        if (in (id, 6, 11))                                             return { 11, 1.0f, 1.25f };
        if (in (id, 12, 14) || id == 33 || id == 73 || id == 74)       return { 8, 1.0f, 1.0f };
        if (in (id, 34, 39))                                            return { 7, 1.0f, 1.0f };
        if (in (id, 40, 45))                                            return { 9, 1.25f, 1.0f };
        if (id == 46 || id == 47)                                       return { 8, 1.25f, 1.25f };
        if (in (id, 93, 97))                                            return { 23, 1.0f, 1.0f };
        return {};
    }
}

VGKConfigurator::VGKConfigurator (VTSamplerEngine& engine_, VQGParameterList& parameters_)
    : engine (engine_), parameters (parameters_)
{
    releaseList.reserve (512);
    resonanceList.reserve (512);

    for (int i = 0; i < parameterSlots; ++i)
    {
        // An empty slot, or a parameter of another type, leaves null in the arrays. The readers
        // below test for that, and value() then gives 0.
        VTParam* p = parameters.getParameter (i);
        floats[i] = dynamic_cast<VTParamFloat*> (p);
        bools[i] = dynamic_cast<VTParamBool*> (p);
        ints[i] = dynamic_cast<VTParamInt*> (p);
    }

    panLeft = &parameters.panGainLeft;
    panRight = &parameters.panGainRight;
}

VGKConfigurator::~VGKConfigurator() = default;

float VGKConfigurator::value (int index) const noexcept
{
    if (floats[index] != nullptr) return floats[index]->getValue();
    if (ints[index] != nullptr) return (float) ints[index]->getValue();
    if (bools[index] != nullptr) return bools[index]->getValue() ? 1.0f : 0.0f;
    return 0.0f;
}

// Only float parameters have a smoother. Other types return their plain value, so a change in them
// is heard as a step.
float VGKConfigurator::smoothed (int index) noexcept
{
    return floats[index] != nullptr ? floats[index]->smoothNext() : value (index);
}

// A parameter that is not a bool counts as on above 0.5, so a float at exactly 0.5 is off.
bool VGKConfigurator::isOn (int index) const noexcept
{
    return bools[index] != nullptr ? bools[index]->getValue() : value (index) > 0.5f;
}

int VGKConfigurator::intValue (int index) const noexcept
{
    return ints[index] != nullptr ? (int) ints[index]->getValue() : (int) value (index);
}

//==============================================================================
void VGKConfigurator::ListLock::enter() noexcept
{
    const auto self = std::this_thread::get_id();
    // Only the holder can find its own id here, because a thread stores no id but its own. That is
    // also why depth needs no atomic: it is touched only while the lock is held.
    if (owner.load (std::memory_order_acquire) == self)
    {
        ++depth;
        return;
    }

    for (int attempt = 0;; ++attempt)
    {
        // Set afresh on each attempt, since a failed exchange overwrites it with the owner it
        // found, and the next attempt would then compare against that thread instead of against a
        // free lock.
        auto none = std::thread::id();
        if (owner.compare_exchange_weak (none, self, std::memory_order_acquire))
            break;
        // Attempts 0 to 19 retry at once, which covers the short list operations; after that the
        // thread gives up its time slice between attempts.
        if (attempt >= 20)
            std::this_thread::yield();
    }
    depth = 1;
}

void VGKConfigurator::ListLock::exit() noexcept
{
    // Only the outermost exit frees the lock. The release store pairs with the acquire in enter(),
    // so the next holder sees the finished list changes.
    if (--depth == 0)
        owner.store (std::thread::id(), std::memory_order_release);
}

//==============================================================================
void VGKConfigurator::clearVoiceLists()
{
    // The voices are only forgotten here, not choked or released.
    const ListLock::Scoped lock (listLock);
    releaseList.clear();
    resonanceList.clear();
}

void VGKConfigurator::addToList (std::vector<VTVoice*>& list, VTVoice* voice, int cap) noexcept
{
    const ListLock::Scoped lock (listLock);

    // A voice already listed returns before the cap is checked, so adding it twice chokes nobody.
    if (std::find (list.begin(), list.end(), voice) != list.end())
        return;

    if ((int) list.size() >= cap)
    {
        // New voices go to the end and erasing keeps the order, so the first match is the oldest.
        // The choked voice is not erased here, so the cap limits unchoked voices rather than the
        // list's length: with 12 resonances listed, a 13th chokes the oldest and is still added.
        const auto oldest = std::find_if (list.begin(), list.end(), [] (const VTVoice* v) { return ! v->choked; });
        if (oldest != list.end())
            (*oldest)->choke();
    }

    // Every voice appears at most once, so the reserve covers the whole voice pool.
    if (list.size() < list.capacity())
        list.push_back (voice);
}

void VGKConfigurator::removeFromList (std::vector<VTVoice*>& list, VTVoice* voice) noexcept
{
    const ListLock::Scoped lock (listLock);
    const auto it = std::find (list.begin(), list.end(), voice);
    if (it != list.end())
        list.erase (it);
}

void VGKConfigurator::onVoiceReleased (VTVoice* voice) noexcept
{
    addToList (releaseList, voice, releaseListCap);
}

void VGKConfigurator::onVoiceFinished (VTVoice* voice) noexcept
{
    const Sample* sample = voice->currentSample();
    // The voice must still have its sample at this point. Without the articulation id a finished
    // resonance would stay in its list and go on counting towards the cap.
    if (sample != nullptr && in (sample->getArticulationId(), 40, 45))
        removeFromList (resonanceList, voice);

    removeFromList (releaseList, voice);

    // The controller keeps track of the voices given to it in setupVoice(), so it has to be told
    // when one ends; with no controller the voice's vibrato is reset directly.
    if (voice->isVibratoActive())
    {
        if (vibrato != nullptr)
            vibrato->stopVoice (voice);
        else
            voice->resetVibrato();
    }
}

void VGKConfigurator::beginSubBlock() noexcept
{
    if (vibrato != nullptr)
        vibrato->applyPendingChanges();
}

int VGKConfigurator::outputTailFrames() noexcept
{
    if (outputEffects == nullptr)
        return 0;

    // The microphone stage's side delay and the doubling delay feed the effects: their
    // lengths come before the effects' own tails.
    const int effectsTail = outputEffects->tailFrames();
    // A negative tail is passed on as -1 before the sum, as adding the delay lengths could turn it
    // into an ordinary frame count. With delays of 480 and 960 frames and a tail of 2000 the
    // result is 3440.
    if (effectsTail < 0)
        return -1;
    return outputEffects->sideDelay().getLength() + outputEffects->doublingDelay().getLength() + effectsTail;
}

namespace
{
/** Steps of a parameter's one-pole smoother at once: s(n) = f + (s(0) - f) a^n, with f the
    smoother's fixed point for the current target, a its pole and `decay` a^n. A smoother
    already at its fixed point stays there (the common case at rest: nothing to compute). */
void stepSmoother (VTParamFloat* p, double decay) noexcept
{
    if (p == nullptr)
        return;

    // One step is target x smoothing - feedback x value, so the pole is the negated feedback. With
    // feedback -0.99, smoothing 0.01 and target 1, f is 1, and 100 steps from 0 give 1 - 0.99^100,
    // about 0.634.
    const double a = -(double) p->feedbackCoefficient;
    const double f = (double) p->getValue() * (double) p->smoothingCoefficient / (1.0 - a);
    const float s = p->getSmoothedValue();
    // The smoother holds a float, so it is compared with the fixed point rounded to float; against
    // the double it might never count as settled.
    if (s != (float) f)
        p->resetSmoother ((float) (f + ((double) s - f) * decay));
}
} // namespace

void VGKConfigurator::skipSilentFrames (int numChannels, int numFrames) noexcept
{
    if (numFrames <= 0)
        return;

    // One pole for every smoother: a^n, computed again only when the frame count changes.
    if (numFrames != skippedFrames)
    {
        skippedFrames = numFrames;
        skipDecay = std::pow (-(double) panLeft->feedbackCoefficient, (double) numFrames);
        // Squaring gives the decay for two reads per frame: 64 frames are then 128 steps.
        skipDecayTwice = skipDecay * skipDecay;
    }

    // The microphone stage reads the first gain once per frame (twice in the wide mode) and
    // the side gain in the modes that use it; the last stage pan and master once per frame.
    const int mode = isOn (params::doublingToggle) ? -1 : intValue (params::soundMode);
    // Doubling sets the mode to -1 because processMixBlock() then returns before it reads the side
    // gain, whatever the sound mode says. A new smoothed read in that method needs its matching
    // step here.
    stepSmoother (floats[0], mode == 3 ? skipDecayTwice : skipDecay);
    if (mode >= 1 && mode <= 3)
        stepSmoother (floats[1], skipDecay);

    // These are the three smoothers that processOutputFrame() moves once per stereo frame.
    if (numChannels == 2)
    {
        stepSmoother (panLeft, skipDecay);
        stepSmoother (panRight, skipDecay);
        stepSmoother (floats[2], skipDecay);
    }
}

//==============================================================================
bool VGKConfigurator::fixedArticulationGain (const Sample* sample, float& g, float& h) const noexcept
{
    return constantGains (sample != nullptr ? sample->getArticulationId() : -1, g, h);
}

void VGKConfigurator::voiceGainForArticulation (float& left, float& right, const Sample* sample, VTVoice*) noexcept
{
    const int id = sample != nullptr ? sample->getArticulationId() : -1;
    float g = 1.0f, h = 1.0f;

    const auto source = smoothedGainOf (id);
    if (source.index >= 0)
    {
        // Each call moves the parameter's smoother, which all voices on that parameter share, so
        // the glide's speed depends on how often voices call this.
        g = smoothed (source.index) * source.scale;
        h = source.right;
    }
    else
        constantGains (id, g, h);

    // Articulation 3 with a smoothed value of 0.8 has g = 0.4 and h = 1.25: left is multiplied by
    // 0.4 and right by 0.5.
    left *= g;
    right *= h * g;
}

bool VGKConfigurator::steadyArticulationGain (const Sample* sample, float& g, float& h) noexcept
{
    const int id = sample != nullptr ? sample->getArticulationId() : -1;
    const auto source = smoothedGainOf (id);
    if (source.index < 0)
    {
        constantGains (id, g, h);
        return true;
    }

    // A smoother still on its way to its target moves with every read: the voices read it
    // frame by frame until it has settled.
    float v;
    if (const VTParamFloat* p = floats[source.index])
    {
        v = p->getSmoothedValue();
        // Looks at the next value without taking the step. Exact equality means that further reads
        // would return the same value, so one gain can stand for many frames. On false, g and h
        // are not written.
        if (p->nextSmoothedValue() != v)
            return false;
    }
    else
        v = value (source.index);

    g = v * source.scale;
    h = source.right;
    return true;
}

bool VGKConfigurator::glidingArticulationGain (const Sample* sample, ArticulationGlide& glide) noexcept
{
    const auto source = smoothedGainOf (sample != nullptr ? sample->getArticulationId() : -1);
    VTParamFloat* p = source.index >= 0 ? floats[source.index] : nullptr;
    // False for articulations with constant gains and for slots without a float parameter; the
    // glide is then left untouched.
    if (p == nullptr)
        return false;

    // The step smoothNext() takes: target x smoothing - feedback x value.
    glide.value = &p->smoothedValue;
    glide.target = p->getValue();
    glide.smoothing = p->smoothingCoefficient;
    glide.feedback = p->feedbackCoefficient;
    glide.scale = source.scale;
    glide.right = source.right;
    return true;
}

// Has to run exactly once per stereo frame, since each call moves the pan and master smoothers one
// step. Master is read once into a local so that both sides get the same gain.
void VGKConfigurator::processOutputFrame (float& left, float& right) noexcept
{
    left *= panLeft->smoothNext();
    right *= panRight->smoothNext();

    const float master = smoothed (2);
    left *= master;
    right *= master;
}

//==============================================================================
void VGKConfigurator::setupVoice (NoteSettings& note, const Sample* sample, EnvelopeSettings& envelope,
                                  const GuitarEvent& event, VTVoice* voice, int) noexcept
{
    // Without a sample there is no articulation to go by, so the note and envelope stay as the
    // caller set them.
    if (sample == nullptr)
        return;

    const int id = sample->getArticulationId();
    // Start points are frames of the sample's own data: its rate, not the engine's, turns
    // the start time into frames (a 44.1 kHz recording played by a 48 kHz engine still
    // starts 35 ms in, not 38).
    const double r = sample->getSampleRate() > 0 ? (double) sample->getSampleRate() : (double) engine.getSampleRate();
    const float startTime = value (params::sampleStartTime);   // ms

    // The parameters are in milliseconds and the envelope in seconds. The floors keep times above
    // zero: a decay of 5 ms becomes 0.02 s, while a release of 5 ms stays 0.005 s.
    const auto globalDecay = [this] { return std::max (value (params::sampleDecayTime) / 1000.0f, 0.02f); };
    const auto globalRelease = [this] { return std::max (value (params::sampleReleaseTime) / 1000.0f, 0.001f); };
    const auto setGlobal = [&]
    {
        envelope.attackTime = std::max (value (params::sampleAttackTime) / 1000.0f, 0.001f);
        envelope.decayTime = globalDecay();
        envelope.sustainLevel = value (params::sampleSustain);
        envelope.releaseTime = globalRelease();
    };

    // 1. Start point (and, for the sustained notes, their whole envelope).
    bool presetDone = false;

    if (in (id, 0, 14) || in (id, 33, 39) || in (id, 46, 53) || in (id, 61, 74))
        note.startPosition = 0.0;
    else if (in (id, 15, 26))
    {
        const auto n = (std::int64_t) (r * 0.04);

        // From 35 ms upwards the start is fixed at 40 ms into the sample, frame 1764 at 44.1 kHz,
        // and the envelope gets no delay.
        if (startTime >= 35.0f)
            note.startPosition = (double) n;
        else
        {
            // Starts earlier by the time that delayTime below adds. At 44.1 kHz and a start time
            // of 20 ms that is 15 ms before frame 1764, or frame 1102. A start time of 0 still
            // gives frame 220, so f stays positive.
            const auto f = (std::int64_t) ((double) n - (35.0 - startTime) / 1000.0 * r);
            const int blockFrames = std::max (1, engine.getStreamBufferFrames());
            // The start is split into whole stream blocks and a remainder, and the three fields
            // must agree. Frame 1102 with blocks of 512 gives chunkBase 2, startFrame 1024 and
            // startPosition 78.
            note.chunkBase = (std::int32_t) (f / blockFrames);
            note.startFrame = (std::int64_t) note.chunkBase * blockFrames;
            note.startPosition = (double) (f - note.startFrame);
        }

        envelope.curveType = 4;
        envelope.delayTime = startTime < 35.0f ? (35.0f - startTime) / 1000.0f : 0.0f;
        // An attack time in the event wins over the parameter, and a negative one means that the
        // event has none. An event value of 0 is still raised to 0.001 s.
        envelope.attackTime = std::max ((event.attackTime >= 0.0f ? event.attackTime : value (params::sampleAttackTime)) / 1000.0f, 0.001f);
        envelope.quickReleaseTime = 0.05f;
        envelope.longRelease = false;
        envelope.decayTime = globalDecay();
        envelope.sustainLevel = value (params::sampleSustain);
        envelope.releaseTime = globalRelease();
        // Keeps step 2 from overwriting the envelope just set.
        presetDone = true;
    }
    else
        note.startPosition = std::trunc (r * startTime / 1000.0 + 0.5);

    // 2. Envelope presets by articulation.
    if (! presetDone && id >= 0)
    {
        if (in (id, 0, 5))
        {
            envelope.attackTime = 0.005f; envelope.decayTime = 0.5f; envelope.sustainLevel = -99.0f; envelope.releaseTime = 0.05f;
        }
        else if (in (id, 6, 14) || in (id, 33, 39) || id == 46 || id == 47 || id == 60 || id == 73 || id == 74 || in (id, 93, 97))
        {
            envelope.attackTime = 0.005f; envelope.decayTime = 0.5f; envelope.sustainLevel = 0.0f; envelope.releaseTime = 10.0f;
        }
        else if (in (id, 40, 45))
        {
            envelope.attackTime = 0.2f; envelope.decayTime = 0.5f; envelope.sustainLevel = 0.0f;
            // This parameter is used as seconds directly, unlike the sample release time, which is
            // divided by 1000.
            envelope.releaseTime = std::max (value (params::resonanceRelease), 0.001f);
        }
        else if (in (id, 48, 53) || in (id, 61, 72))
        {
            // Like setGlobal() except for the attack: these notes start at frame 0, and their
            // attack stays at 5 ms whatever the attack parameter says.
            envelope.attackTime = 0.005f;
            envelope.decayTime = globalDecay();
            envelope.sustainLevel = value (params::sampleSustain);
            envelope.releaseTime = globalRelease();
        }
        else
            setGlobal();   // 27..32, 54..59, 75..92, 98..103 and above

        // Both are defaults that later steps may replace: the pedal sets longRelease, and a strum
        // lengthens quickReleaseTime.
        envelope.longRelease = false;
        envelope.quickReleaseTime = 0.05f;
    }

    // 3. One resonance per articulation and root note; at most 12 ringing at once.
    if (in (id, 40, 45))
    {
        {
            // Choking can lead back into the list methods on this same thread, which is why the
            // lock must be re-entrant.
            const ListLock::Scoped lock (listLock);
            for (size_t i = 0; i < resonanceList.size(); ++i)
            {
                // An index with the size read on each pass stays usable if choke() changes the
                // list, where an iterator could be left dangling.
                VTVoice* v = resonanceList[i];
                const Sample* s = v->currentSample();
                if (v != voice && s != nullptr && s->getArticulationId() == id && s->getRecord().rootNote == event.key)
                    v->choke();
            }
        }

        addToList (resonanceList, voice, resonanceListCap);
    }

    // 4. Hold pedal.
    if (! ignoresHoldPedal (id) && isOn (params::holdPedal))
        envelope.longRelease = true;

    // 5.
    note.strumVoice = event.strumVoice;

    // 6. Strummed notes.
    if (event.strummed && takesStrumEnvelope (id))
    {
        // In state 2 a strummed note keeps the envelope of its articulation, and only the quick
        // release below changes.
        if (strumState.load (std::memory_order_relaxed) != 2)
        {
            if (intValue (params::strumAdsrSwitch) == 1)
            {
                envelope.attackTime = std::max (envelope.attackTime, 0.001f);
                envelope.sustainLevel = -40.0f;
                envelope.releaseTime = 0.25f;
                // Undoes step 4, so in this mode the hold pedal does not lengthen strummed notes.
                // The strum step therefore has to come after the pedal step.
                envelope.longRelease = false;
                // Here the mute depth serves as a decay time in milliseconds: 150 gives 0.15 s,
                // and anything below 20 gives 0.02 s.
                envelope.decayTime = std::max (value (params::muteDepth) * 0.001f, 0.02f);
            }
            else
                envelope.releaseTime = std::max (value (params::bodyResonance), 0.001f);
        }

        envelope.quickReleaseTime = 0.25f;
    }

    // 7.
    envelope.attackTime += event.startOffset;

    // 8.
    if (note.followsModulation && vibrato != nullptr && vibrato->isActive())
        vibrato->addVoice (voice);
}

// Changes the envelope of a voice that already exists: kind 0 refreshes a resonance from its
// parameter, kind 1 sets a new release time and curve for a held key, and kind 2 applies the hold
// pedal's present position. Other kinds do nothing.
void VGKConfigurator::onVoiceEvent (VTVoice* voice, int kind, float v, int a, int b, float, std::int64_t) noexcept
{
    const Sample* sample = voice->currentSample();
    const int id = sample != nullptr ? sample->getArticulationId() : -1;
    auto& s = voice->envelope.settings;

    if (kind == 0)
    {
        if (! in (id, 40, 45))
            return;

        s.quickReleaseTime = 0.05f;
        s.longRelease = false;
        s.attackTime = std::max (s.attackTime, 0.001f);
        s.releaseTime = std::max (value (params::resonanceRelease), 0.001f);
        s.decayTime = std::max (s.decayTime, 0.02f);
        // The settings are plain values, so the envelope is prepared again after they change.
        voice->prepareEnvelope();
    }
    else if (kind == 1)
    {
        // v is a release time in milliseconds and a the key it is meant for. Negative values,
        // another key, or a voice already in its release leave everything as it was.
        if (! (v >= 0.0f && a >= 0 && a == voice->note.key && ! voice->isReleasing()))
            return;

        s.longRelease = false;
        s.attackTime = std::max (s.attackTime, 0.001f);
        // Both release times get the new value, so it holds for a quick release too: 250 gives
        // 0.25 s.
        s.releaseTime = s.quickReleaseTime = std::max (v / 1000.0f, 0.001f);
        s.decayTime = std::max (s.decayTime, 0.02f);

        if (b >= 0)
        {
            // Value 6 is not stored as a curve. It selects curve 1 together with the same delay
            // that setupVoice() gives articulations 15 to 26, for example 0.015 s at a start time
            // of 20 ms. A negative b keeps the present curve.
            if (b == 6)
            {
                const float startTime = value (params::sampleStartTime);
                s.delayTime = startTime < 35.0f ? std::max ((35.0f - startTime) / 1000.0f, 0.0f) : 0.0f;
                s.curveType = 1;
            }
            else
                s.curveType = b;
        }

        voice->prepareEnvelope();
    }
    else if (kind == 2)
    {
        const bool pedal = isOn (params::holdPedal);
        if (in (id, 0, 14) || id == 33 || id == 46 || id == 47 || id == 60 || id == 73 || id == 74 || in (id, 93, 97))
            return;
        // Pressing the pedal does not catch a voice that is already releasing, but lifting it does
        // reach such a voice.
        if (pedal && voice->isReleasing())
            return;

        const double r = engine.getSampleRate();
        s.longRelease = pedal;

        // releaseTime itself is not changed, so lifting the pedal finds the original time again
        // after the 90 seconds used while it is down.
        const double seconds = pedal ? 90.0 : (double) s.releaseTime;
        // The coefficient is that of a one-pole decay whose time constant is the release time. At
        // 48 kHz and 0.25 s this gives about 0.0000833 and a length of 12000 frames. A time of 0
        // gives 1 for both, which ends the release in a single frame.
        s.releaseCoefficient = seconds > 0.0 ? (float) (1.0 - std::exp (-1.0 / (r * seconds))) : 1.0f;
        s.releaseLength = seconds > 0.0 ? std::max<std::uint64_t> ((std::uint64_t) (r * seconds), 1) : 1;
    }
}

//==============================================================================
void VGKConfigurator::processMixBlock (float* const* staging, int n, VTFxModuleV1*) noexcept
{
    float* c0 = staging[0];
    float* c1 = staging[1];

    if (isOn (params::doublingToggle))
    {
        for (int i = 0; i < n; ++i)
        {
            // Read once per frame and shared by both channels; a read per channel would move the
            // smoother twice as fast and give the two sides different gains.
            const float g1 = smoothed (0);
            c0[i] *= g1;
            c1[i] *= g1;
        }
        return;
    }

    switch (intValue (params::soundMode))
    {
        case 0:
            for (int i = 0; i < n; ++i)
            {
                const float g1 = smoothed (0);
                c0[i] *= g1;
                c1[i] = c0[i];
            }
            break;

        case 1:
        {
            CircularBufferMono* side = nullptr;
            if (outputEffects != nullptr)
            {
                // The filter runs over the whole block before the loop, because the loop
                // overwrites c1 with the right output.
                outputEffects->highPass (c1, n);
                side = &outputEffects->sideDelay();
                side->beginBlock();
            }

            for (int i = 0; i < n; ++i)
            {
                const float m = smoothed (0) * c0[i];
                float s = smoothed (1) * c1[i] * 0.707946f;
                // The delay sits after the side gain and before the sum, so only the side signal
                // is delayed and the first microphone stays in time.
                if (side != nullptr)
                    side->swapSample (s);
                c0[i] = m - s;
                c1[i] = m + s;
            }
            break;
        }

        case 2:
            for (int i = 0; i < n; ++i)
            {
                const float g1 = smoothed (0);
                const float s = smoothed (1) * c1[i] * 0.841395f;
                const float m = g1 * c0[i];
                // Same sum and difference as mode 1, without filter or delay. With both gains at
                // 1, c0 = 1 and c1 = 0.5, s is about 0.421, so left is 0.579 and right 1.421 x
                // 0.9, or 1.279.
                c0[i] = m - s;
                c1[i] = (m + s) * 0.9f;
            }
            break;

        case 3:
            if (outputEffects != nullptr)
            {
                // In this mode the filters work on the first channel, not on the second as in mode
                // 1.
                outputEffects->highPass (c0, n);
                outputEffects->firstBiquad (c0, n);
            }

            for (int i = 0; i < n; ++i)
            {
                const float a = smoothed (0) * 0.630957f * c0[i];
                // A second read of the same smoother, so during a glide b is one step ahead of a.
                // skipSilentFrames() counts two steps per frame for this reason.
                const float b = smoothed (0) * c1[i];
                // p is how much of each microphone crosses to the other side, and q lowers the
                // level as p grows. A side gain of 0 gives p = 1 and q = 0.5, so both sides carry
                // the same average; a side gain of 1 gives p = 0.5 and q = 0.75.
                const float p = 1.0f - 0.5f * smoothed (1);
                const float q = 1.0f - 0.5f * p;
                c0[i] = (b * p + a) * q;
                c1[i] = (a * p + b) * q;
            }
            break;

        default:
            break;
    }
}

void VGKConfigurator::processOutputBlock (float* const* channels, int numChannels, int n, VTFxModuleV1*) noexcept
{
    if (outputEffects == nullptr)
        return;   // no effects module yet: nothing to delay or process

    if (isOn (params::doublingToggle) && numChannels > 1)
    {
        // Only the left channel passes through the line, so the two sides are set apart in time.
        // This happens before the effects, and also while they are inactive.
        auto& line = outputEffects->doublingDelay();
        line.beginBlock();
        for (int i = 0; i < n; ++i)
            line.swapSample (channels[0][i]);
    }

    if (numChannels == 2 && outputEffects->isActive())
    {
        // The effects accept at most one block at a time: 1200 frames with a block size of 512 go
        // in as 512, 512 and 176. The minimum of 1 keeps the loop advancing if the size is
        // reported as 0.
        const int block = std::max (1, outputEffects->getBlockSize());
        for (int start = 0; start < n; start += block)
        {
            float* chunk[2] = { channels[0] + start, channels[1] + start };
            outputEffects->processBlock (chunk, std::min (block, n - start));
        }
    }
}
