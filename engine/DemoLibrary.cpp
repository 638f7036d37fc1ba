/*
 * Builds a small synthetic guitar library on disk and the settings that point at it, so that
 * samples exist without recordings. An articulation id is the key to everything: it decides the
 * kind of sound and the string, and from those the format, the keys, the layers, the cycles and
 * the synthesis recipe. For one sample the path runs from a mono string signal through the body
 * and the two microphones to PCM, which goes into a compact file whose returned offset the
 * database entry records. The synthesis keeps no state between samples and draws its noise from a
 * seed, so the same options give the same audio.
 */
#include "engine/DemoLibrary.h"

#include "engine/LibraryXml.h"
#include "engine/SampleLibraryWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace vgk::demo
{

namespace
{
    // Times in this code are seconds and become frames through this rate, by truncation, so
    // changing it moves loop points, cues, filters and tunings together.
    constexpr double sampleRate = 44100.0;
    constexpr double pi = 3.14159265358979323846;

    // Selects both the storage format in formatFor and the recipe in synthesise. Several ids share
    // a kind, for instance the six strings of one articulation or the two downstroke noises.
    enum class Kind
    {
        fretAttack, fretRelease, hitRim, hitTopMuted, hitTopOpen, hammerOn, pullOff, pop,
        silentPress, releaseSound, resonance, scratch, capo, slideDown, slideGuitar, slap,
        slideOut, slideUp, effect, harmonic, palmMute, slideIn, downstroke, silentStroke,
        upstroke, sustain
    };

    struct Articulation
    {
        Kind kind;
        int string;        // 0 sixth .. 5 first; -1 for sounds of no string
        const char* name;
    };

    // The tests run in ascending order and each relies on the ones before it having returned, so a
    // new block must go in at its place. In a block of six the lowest id is the first string: 15
    // gives 20 - 15 = 5 and 20 gives 0. Ids must stay within 0..103, since 104 would give string
    // -1, which reads as a sound of no string.
    Articulation describe (int id)
    {
        if (id <= 5)   return { Kind::fretAttack, 5 - id, "FretNoise" };
        if (id <= 11)  return { Kind::fretRelease, 11 - id, "FretRelease" };
        if (id == 12)  return { Kind::hitRim, -1, "HitRim" };
        if (id == 13)  return { Kind::hitTopMuted, -1, "HitTopMute" };
        if (id == 14)  return { Kind::hitTopOpen, -1, "HitTopOpen" };
        if (id <= 20)  return { Kind::hammerOn, 20 - id, "HammerOn" };
        if (id <= 26)  return { Kind::pullOff, 26 - id, "PullOff" };
        if (id <= 32)  return { Kind::pop, 32 - id, "Pop" };
        if (id == 33)  return { Kind::silentPress, -1, "SilentPress" };
        if (id <= 39)  return { Kind::releaseSound, 39 - id, "Release" };
        if (id <= 45)  return { Kind::resonance, 45 - id, "Resonance" };
        if (id == 46)  return { Kind::scratch, -1, "Scratch" };
        if (id == 47)  return { Kind::capo, -1, "Capo" };
        if (id <= 53)  return { Kind::slideDown, 53 - id, "LegatoSlideDown" };
        if (id <= 59)  return { Kind::slideGuitar, 59 - id, "SlideGuitar" };
        if (id == 60)  return { Kind::slap, -1, "Slap" };
        if (id <= 66)  return { Kind::slideOut, 66 - id, "SlideOut" };
        if (id <= 72)  return { Kind::slideUp, 72 - id, "LegatoSlideUp" };
        if (id <= 74)  return { Kind::effect, -1, id == 73 ? "Effect1" : "Effect2" };
        if (id <= 80)  return { Kind::harmonic, 80 - id, "Harmonic" };
        if (id <= 86)  return { Kind::palmMute, 86 - id, "PalmMute" };
        if (id <= 92)  return { Kind::slideIn, 92 - id, "SlideIn" };
        if (id == 93)  return { Kind::downstroke, -1, "DownstrokeNoise1" };
        if (id == 94)  return { Kind::downstroke, -1, "DownstrokeNoise2" };
        if (id == 95)  return { Kind::silentStroke, -1, "SilentStroke" };
        if (id == 96)  return { Kind::upstroke, -1, "UpstrokeNoise1" };
        if (id == 97)  return { Kind::upstroke, -1, "UpstrokeNoise2" };
        return { Kind::sustain, 103 - id, "Sustain" };
    }

    // The name carries the guitarist's string number, which counts the other way from the index:
    // id 98 is string 5 and becomes "Sustain1", id 103 is string 0 and becomes "Sustain6". Sounds
    // of no string keep the bare name.
    std::string groupName (int id)
    {
        const auto a = describe (id);
        if (a.string < 0 || a.kind == Kind::fretRelease)
            return a.kind == Kind::fretRelease ? std::string (a.name) + std::to_string (6 - a.string) : a.name;
        return std::string (a.name) + std::to_string (6 - a.string);
    }

    /** Length, format and loop/cue plan of the samples of one articulation. */
    struct Format
    {
        // Length before the caller's duration scale is applied; the loop points below are scaled
        // with it, the cue is not.
        double seconds;
        int channels;
        int bytesPerSample;
        // Passed on to the database entry as the loop mode; any value but 0 also makes finish
        // leave out the closing fade.
        int useLoop = 0;          // 0, 1 or 2
        double loopStart = 0.0, loopEnd = 0.0;   // seconds
        double cue = 0.0;         // seconds, 0 = none
    };

    Format formatFor (const Articulation& a)
    {
        // Gives string 0 an extra 0.06 s and string 5 none, so a sustain lasts 0.22 s on the
        // lowest string and 0.16 s on the highest. Only the sustain and harmonic rows add it.
        const double low = a.string >= 0 ? (5 - a.string) * 0.012 : 0.0;   // low strings ring longer
        switch (a.kind)
        {
            case Kind::sustain:      return { 0.16 + low, 1, 2 };
            case Kind::palmMute:     return { 0.09, 1, 2 };
            case Kind::harmonic:     return { 0.10 + low, 2, 2 };
            case Kind::pop:          return { 0.10, 1, 2 };
            case Kind::hammerOn:
            // The cue of 0.04 s is the moment synthesise starts the legato note; change the two
            // together.
            case Kind::pullOff:      return { 0.11, 1, 2, 0, 0.0, 0.0, 0.04 };
            case Kind::slideUp:
            case Kind::slideDown:    return { 0.11, 1, 2 };
            case Kind::slideGuitar:  return { 0.12, 1, 3, 1, 0.06, 0.11 };
            case Kind::slideIn:      return { 0.11, 1, 2, 0, 0.0, 0.0, 0.06 };
            case Kind::slideOut:     return { 0.10, 1, 2 };
            case Kind::releaseSound: return { 0.04, 1, 2 };
            case Kind::resonance:    return { 0.10, 1, 2, 2, 0.04, 0.095 };
            case Kind::fretAttack:   return { 0.04, 1, 2 };
            case Kind::fretRelease:  return { 0.12, 2, 3 };
            case Kind::hitTopOpen:   return { 0.4, 2, 3 };
            case Kind::downstroke:
            case Kind::upstroke:
            case Kind::silentStroke: return { 0.3, 2, 3 };
            // Takes the stringless hits, scratch, capo, slap, silent press and effects: a quarter
            // second of 24-bit stereo without loop or cue.
            default:                 return { 0.25, 2, 3 };
        }
    }

    /** Deterministic noise (xorshift32), independent of the process-wide generator. */
    struct Noise
    {
        std::uint32_t state;
        // The multiplication spreads neighbouring seeds far apart. A zero state must be replaced,
        // because xorshift maps zero to zero and the generator would return -1.0 for good.
        explicit Noise (std::uint32_t seed) : state (seed * 2654435761u + 0x9E3779B9u) { if (state == 0) state = 1; }
        double next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The state runs from 1 to 4294967295, so the result stays strictly between -1 and 1.
            return (double) state / 2147483648.0 - 1.0;
        }
    };

    // Equal temperament with note 69 at 440 Hz; note 81 gives 880 Hz. Fractional notes are valid,
    // which detuning, glides and vibrato depend on.
    double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

    /** A plucked string (Karplus-Strong with a one-zero loop filter, a decay set by T60, a
        pick-position comb on the excitation and a time-varying pitch for slides). */
    struct Pluck
    {
        // Without a glide the string sounds at endNote, while the excitation is still measured
        // from startNote, so a steady note needs both set to the same value.
        double startNote = 60.0, endNote = 60.0;
        // Counted from startSeconds, not from the beginning of the sample.
        double glideStart = 0.0, glideSeconds = 0.0;   // pitch moves from start to end note
        double t60 = 2.0;                              // seconds to decay by 60 dB
        double loopFilter = 0.45;                      // 0 bright .. 0.5 darkest loop filter
        double excitationSmoothing = 0.3;              // 0 bright pick .. 0.95 soft thumb
        double pickPosition = 0.13;                    // fraction of the string from the bridge
        double amplitude = 0.5;
        double vibratoCents = 0.0, vibratoRate = 5.5;
        double startSeconds = 0.0;
        double excitationSeconds = -1.0;               // default: one period
    };

    // Adds to what `out` already holds, so plucks and noises can be layered in one buffer. It also
    // advances the shared noise generator, so changing the order of calls changes the sound of
    // whatever is rendered after it.
    void renderPluck (std::vector<double>& out, const Pluck& p, Noise& noise)
    {
        const auto startFrame = (std::size_t) (p.startSeconds * sampleRate);
        if (startFrame >= out.size())
            return;

        // The line must hold the longest period the pitch can reach. One semitone below the lower
        // end of the glide leaves room for the vibrato's downward swing, and 8 frames more for the
        // interpolated read: a steady note 69 is sized for note 68, 106 + 8 = 114 frames.
        const double lowest = std::min (p.startNote, p.endNote) - 1.0;
        const auto size = (std::size_t) (sampleRate / noteFrequency (lowest)) + 8;
        std::vector<double> line (size, 0.0);

        // Excitation: smoothed noise, a comb for the picking point, at most a few periods.
        const double period0 = sampleRate / noteFrequency (p.startNote);
        // One period of the start note unless a length is given: note 69 gets 100 frames, and an
        // excitation of 0.05 s gets 2205.
        const auto burst = (std::size_t) std::max (2.0, p.excitationSeconds > 0 ? p.excitationSeconds * sampleRate : period0);
        std::vector<double> excitation (burst, 0.0);
        double smooth = 0.0;
        for (auto& e : excitation)
        {
            // A one-pole low-pass: the nearer the smoothing is to 1, the less of each new noise
            // value gets in and the darker the pluck.
            smooth = smooth * p.excitationSmoothing + noise.next() * (1.0 - p.excitationSmoothing);
            e = smooth;
        }
        // Subtracting a copy delayed by this share of the period weakens the partials that have a
        // node near the picking point. At 0.13 and a period of 100 frames the delay is 13 frames.
        const auto comb = (std::size_t) std::max (1.0, p.pickPosition * period0);
        // Runs from the end backwards so that excitation[i - comb] is still the unfiltered value.
        // Going forwards would feed results back in and turn the comb into a recursive one.
        for (std::size_t i = excitation.size(); i-- > comb;)
            excitation[i] -= excitation[i - comb];
        // The loop filter passes a constant offset unchanged, so any mean left in the burst would
        // circulate with the note and shift the whole waveform.
        double mean = 0.0;
        for (auto e : excitation) mean += e;
        mean /= (double) excitation.size();
        // Starts above zero so that the division below holds for a burst of zeros. Normalising to
        // the peak makes the amplitude independent of how strongly the noise was smoothed.
        double peak = 1.0e-9;
        for (auto& e : excitation) { e -= mean; peak = std::max (peak, std::abs (e)); }
        for (auto& e : excitation) e *= p.amplitude / peak;

        std::size_t write = 0;
        double previous = 0.0;
        for (std::size_t n = startFrame; n < out.size(); ++n)
        {
            const double t = (double) (n - startFrame) / sampleRate;
            double note = p.startNote;
            if (p.glideSeconds > 0.0 && t > p.glideStart)
            {
                const double x = std::min (1.0, (t - p.glideStart) / p.glideSeconds);
                // Smoothstep: the pitch leaves and arrives without a jump in speed. A quarter of
                // the way in time it has covered 0.156 of the interval, halfway exactly half.
                note = p.startNote + (p.endNote - p.startNote) * (x * x * (3.0 - 2.0 * x));
            }
            else if (p.glideSeconds <= 0.0)
                note = p.endNote;
            // Cents become semitones through the 0.01, and the depth grows from nothing to full
            // over the first quarter second so that the attack stays in tune.
            if (p.vibratoCents > 0.0)
                note += p.vibratoCents * 0.01 * std::sin (2.0 * pi * p.vibratoRate * t) * std::min (1.0, t * 4.0);

            const double period = sampleRate / noteFrequency (note);
            // The loop filter itself delays low partials by about loopFilter frames, so the line
            // is read that much later to keep the total at one period; otherwise notes would sound
            // flat. The lower bound of 2 keeps both frames of the interpolated read behind the
            // write position, the upper bound keeps them from running past the oldest one.
            const double delay = std::clamp (period - p.loopFilter, 2.0, (double) size - 2.0);
            double readPosition = (double) write - delay;
            while (readPosition < 0.0) readPosition += (double) size;
            // Pitches rarely fall on whole frames, so the read is a linear blend of two
            // neighbours; the modulo covers the pair that straddles the end of the ring.
            const auto i0 = (std::size_t) readPosition;
            const double frac = readPosition - (double) i0;
            const double a = line[i0 % size], b = line[(i0 + 1) % size];
            const double delayed = a + (b - a) * frac;

            const double filtered = (1.0 - p.loopFilter) * delayed + p.loopFilter * previous;
            // Keeps the unfiltered value: the filter has one zero and no feedback of its own. At
            // loopFilter 0.5 it is the plain average of two successive frames.
            previous = delayed;
            // Loss per trip round the loop, chosen so that the trips made in t60 seconds multiply
            // to 0.001, which is -60 dB. With t60 = 2 s and a period of 100 frames there are 882
            // trips at about 0.9922 each. It is computed per frame because the period moves during
            // glides.
            const double gain = std::pow (10.0, -3.0 * period / (p.t60 * sampleRate));
            const auto k = n - startFrame;
            // The excitation only feeds the first frames; after that the string lives on what
            // comes round the loop.
            const double y = gain * filtered + (k < excitation.size() ? excitation[k] : 0.0);

            line[write] = y;
            write = (write + 1) % size;
            out[n] += y;
        }
    }

    /** A decaying burst of band-limited noise (fret squeaks, scratches, hits). */
    void renderNoise (std::vector<double>& out, Noise& noise, double startSeconds, double attack, double decay,
                      double amplitude, double centre, double q)
    {
        // Band-pass (constant peak gain) biquad.
        const double w = 2.0 * pi * centre / sampleRate;
        // Sets the width of the band: a higher q gives a smaller alpha and a narrower, more
        // pitched noise. The middle input coefficient of this filter is zero, which is why no b1
        // appears below.
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        for (auto n = (std::size_t) (startSeconds * sampleRate); n < out.size(); ++n)
        {
            const double t = (double) n / sampleRate - startSeconds;
            // A straight rise over the attack, then an exponential fall to about 37 % after each
            // further decay time.
            const double envelope = (t < attack ? t / attack : std::exp (-(t - attack) / decay));
            // Twelve decay times bring the envelope to about 0.000006 of its top, so the rest of
            // the buffer is left alone. With an attack of 0.0005 s and a decay of 0.006 s the
            // burst ends after 0.0725 s.
            if (t > attack + decay * 12.0)
                break;
            const double x = noise.next();
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            // The factor of 3 raises the band-passed noise, so `amplitude` is a relative weight
            // and not the peak that results.
            out[n] += amplitude * envelope * y * 3.0;
        }
    }

    /** The guitar body: three resonant modes driven by the string signal. */
    std::vector<double> bodyResponse (const std::vector<double>& in)
    {
        struct Mode { double frequency, q, gain; };
        static constexpr Mode modes[] = { { 102.0, 9.0, 0.9 }, { 210.0, 12.0, 0.6 }, { 395.0, 7.0, 0.4 } };
        std::vector<double> out (in.size(), 0.0);

        // The modes run side by side, each on the dry input with its own filter memory, and only
        // their sum is returned; finish mixes the dry string back in.
        for (const auto& mode : modes)
        {
            const double w = 2.0 * pi * mode.frequency / sampleRate;
            const double alpha = std::sin (w) / (2.0 * mode.q);
            const double a0 = 1.0 + alpha;
            const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (std::size_t n = 0; n < in.size(); ++n)
            {
                const double x = in[n];
                const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1; x1 = x; y2 = y1; y1 = y;
                out[n] += y * mode.gain;
            }
        }
        return out;
    }

    /** Synthesises one sample (mono string signal; the stereo image is made afterwards). */
    std::vector<double> synthesise (int id, int rootNote, int layer, int cycle, std::size_t frames, std::uint32_t seed)
    {
        const auto a = describe (id);
        std::vector<double> out (frames, 0.0);
        // One generator serves the whole sample, so equal arguments reproduce it exactly, and an
        // extra draw in one step alters the noise of the steps after it.
        Noise noise (seed);

        // Layer 0 is the hard stroke; higher layers are quieter and darker.
        const bool soft = layer > 0;
        // The product wraps in 32 bits and its remainder, 0 to 6, is centred on zero: a remainder
        // of 5 gives +0.02 semitones, so key 60 is played at 60.02.
        const double detune = ((double) ((seed * 7919u) % 7u) - 3.0) * 0.01;   // +-3 cents per cycle
        const double note = rootNote + detune;
        const double seconds = (double) frames / sampleRate;
        const double level = soft ? 0.32 : 0.55;
        // Cycle 1 plays at 1.0, cycle 2 at 1.06 and cycle 3 at 1.12, so that repeated notes differ
        // slightly.
        const double variation = 1.0 + 0.06 * ((double) cycle - 1.0);

        Pluck p;
        p.startNote = p.endNote = note;
        p.amplitude = level * variation;
        p.excitationSmoothing = soft ? 0.72 : 0.3;     // soft plucks are darker
        p.loopFilter = soft ? 0.5 : 0.42;
        // The decay follows the sample's length and is longer for low notes: key 40 in 0.22 s
        // gives 0.22 * 1.6 * 1.24, about 0.44 s. The floor of 0.25 s keeps short, high samples
        // from dying at once.
        p.t60 = std::max (0.25, seconds * 1.6 * (1.0 + (64.0 - rootNote) * 0.01));
        p.pickPosition = 0.11 + 0.02 * cycle;

        // The recipes below start from the pluck set up above and override only what differs.
        // Those made of noise alone ignore it.
        switch (a.kind)
        {
            case Kind::sustain:
                renderPluck (out, p, noise);
                break;

            case Kind::pop:
                p.excitationSmoothing = 0.05;
                p.amplitude = 0.7;
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.0, 0.0005, 0.004, 0.25, 3500.0, 1.5);   // string snapping on the fret
                break;

            case Kind::palmMute:
                // Fixed rather than derived from the length, so a longer duration scale adds
                // silence and not ring.
                p.t60 = 0.09;
                p.loopFilter = 0.5;
                p.excitationSmoothing = soft ? 0.85 : 0.7;
                renderPluck (out, p, noise);
                break;

            // The key already lies an octave above the fretted note, because requestableKeys adds
            // 12, so no shift is made here.
            case Kind::harmonic:
                p.excitationSmoothing = 0.93;                // a node touch leaves the partial pure
                p.loopFilter = 0.5;
                p.t60 = seconds * 2.5;
                p.amplitude = 0.4;
                renderPluck (out, p, noise);
                break;

            case Kind::hammerOn:
            case Kind::pullOff:
            {
                // The first 40 ms hold the previous note; the legato note takes over after it.
                Pluck before = p;
                // A hammer-on comes from two semitones below the target and a pull-off from two
                // above; its short decay lets it fade as the new note arrives.
                before.startNote = before.endNote = note + (a.kind == Kind::hammerOn ? -2.0 : 2.0);
                before.t60 = 0.04;
                before.amplitude = 0.25;
                renderPluck (out, before, noise);
                // The same time as the cue in formatFor. Neither follows the duration scale, so
                // the cue keeps pointing at the onset of the legato note.
                p.startSeconds = 0.04;
                p.amplitude = a.kind == Kind::hammerOn ? 0.38 : 0.33;
                p.excitationSmoothing = 0.6;
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.04, 0.0005, 0.003, 0.12, 1800.0, 2.0);
                break;
            }

            case Kind::slideUp:
            case Kind::slideDown:
                // Only the start moves; endNote stays at the root, so the sample arrives at the
                // pitch it is filed under, 70 ms in.
                p.startNote = note + (a.kind == Kind::slideUp ? -2.0 : 2.0);
                p.glideStart = 0.01;
                p.glideSeconds = 0.06;
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.0, 0.01, 0.03, 0.05, 2500.0, 1.0);
                break;

            case Kind::slideIn:
                p.startNote = note - 3.0;
                p.glideStart = 0.0;
                p.glideSeconds = 0.09;
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.0, 0.02, 0.04, 0.05, 2200.0, 1.0);
                break;

            case Kind::slideOut:
                // Holds the note for 40 ms, then falls seven semitones and lands 10 ms before the
                // end: at a length of 0.10 s the glide lasts from 0.04 to 0.09 s.
                p.glideStart = 0.04;
                p.glideSeconds = seconds - 0.05;
                p.endNote = note - 7.0;
                renderPluck (out, p, noise);
                break;

            case Kind::slideGuitar:
                // Scoops up from 0.6 semitones below. At the unscaled length the glide ends at
                // 0.05 s, before the loop starts at 0.06 s, so the scoop is not repeated.
                p.startNote = note - 0.6;
                p.glideSeconds = 0.05;
                p.vibratoCents = 12.0;
                p.t60 = 6.0;                               // the loop carries it on
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.0, 0.005, 0.05, 0.04, 3000.0, 0.8);
                break;

            case Kind::resonance:
                // A long, very soft excitation of 2205 frames swells instead of plucking. With t60
                // at 8 s the gain loses only about 0.4 dB over the 0.055 s loop, which keeps the
                // repeat from pulsing.
                p.excitationSmoothing = 0.97;
                p.amplitude = 0.2;
                p.t60 = 8.0;
                p.excitationSeconds = 0.05;
                renderPluck (out, p, noise);
                break;

            case Kind::releaseSound:
                p.t60 = 0.03;
                p.amplitude = 0.2;
                p.excitationSmoothing = 0.8;
                renderPluck (out, p, noise);
                // The band follows the note: key 60 is centred at 1500 Hz.
                renderNoise (out, noise, 0.0, 0.002, 0.01, 0.08, 900.0 + rootNote * 10.0, 2.0);
                break;

            case Kind::fretAttack:
                renderNoise (out, noise, 0.0, 0.0005, 0.006, 0.2, 1200.0 + rootNote * 15.0, 3.0);
                break;

            case Kind::fretRelease:
                // The cycles differ by pitch of the squeak as well as by seed: 2700, 3000 and 3300
                // Hz.
                renderNoise (out, noise, 0.0, 0.004, 0.02, 0.15, 2400.0 + 300.0 * cycle, 4.0);
                break;

            case Kind::silentPress:
                renderNoise (out, noise, 0.0, 0.001, 0.01, 0.2, 1500.0, 2.0);
                break;

            case Kind::hitRim:
                renderNoise (out, noise, 0.0, 0.0003, 0.01, 0.5, 2800.0, 6.0);
                break;

            case Kind::hitTopMuted:
            case Kind::slap:
                renderNoise (out, noise, 0.0, 0.0005, 0.02, 0.6, 160.0, 2.0);
                // The slap is the muted top hit with a bright click laid over it.
                if (a.kind == Kind::slap)
                    renderNoise (out, noise, 0.0, 0.0003, 0.008, 0.3, 3000.0, 1.0);
                break;

            case Kind::hitTopOpen:
                renderNoise (out, noise, 0.0, 0.0005, 0.02, 0.6, 160.0, 2.0);
                // The open strings answer the hit quietly, each at its own pitch and with its own
                // excitation from the shared generator.
                for (int s = 0; s < 6; ++s)
                {
                    Pluck open;
                    open.startNote = open.endNote = openStringNotes[s];
                    open.amplitude = 0.06;
                    open.excitationSmoothing = 0.9;
                    open.t60 = 1.2;
                    renderPluck (out, open, noise);
                }
                break;

            case Kind::scratch:
            case Kind::capo:
                renderNoise (out, noise, 0.0, 0.03, a.kind == Kind::capo ? 0.02 : 0.05, 0.25,
                             a.kind == Kind::capo ? 1800.0 : 3200.0, 1.2);
                break;

            case Kind::downstroke:
            case Kind::upstroke:
            case Kind::silentStroke:
                for (int k = 0; k < 6; ++k)
                {
                    // `k` counts in time and `s` is the string struck: an upstroke starts at
                    // string 5 and works down to 0, the other strokes go from 0 to 5. Strings
                    // follow each other by 8 ms, so the last is struck at 40 ms.
                    const int s = a.kind == Kind::upstroke ? 5 - k : k;
                    const double at = 0.008 * k;
                    if (a.kind == Kind::silentStroke)
                    {
                        Pluck muted;
                        muted.startNote = muted.endNote = openStringNotes[s];
                        muted.startSeconds = at;
                        muted.t60 = 0.05;
                        muted.amplitude = 0.15;
                        muted.excitationSmoothing = 0.8;
                        renderPluck (out, muted, noise);
                    }
                    // Ids 94 and 97 are the second variants of the down and up strokes and strike
                    // harder, 0.17 against 0.12. The band rises from 2000 Hz on string 0 to 4000
                    // Hz on string 5.
                    renderNoise (out, noise, at, 0.0005, 0.006, 0.12 + (id == 94 || id == 97 ? 0.05 : 0.0),
                                 2000.0 + 400.0 * s, 1.5);
                }
                break;

            case Kind::effect:
                renderNoise (out, noise, 0.0, 0.001, 0.04, 0.4, id == 73 ? 600.0 : 1100.0, 4.0);
                break;
        }

        return out;
    }

    /** Body, two microphones, fade and level: the finished interleaved sample. */
    std::vector<float> finish (const std::vector<double>& string, int channels, bool looped)
    {
        // The body is driven by the complete string signal before any fade or scaling, so both
        // channels share one resonance and differ only in how they mix it.
        const auto body = bodyResponse (string);
        const auto frames = string.size();
        std::vector<double> left (frames), right (frames);

        double dark = 0.0;
        for (std::size_t n = 0; n < frames; ++n)
        {
            dark = dark * 0.55 + string[n] * 0.45;                   // the second microphone hears less top
            left[n] = string[n] + 0.35 * body[n];
            right[n] = 0.8 * dark + 0.6 * body[n];
        }

        // A short fade keeps the end click-free (looped samples sound on through their loop).
        if (! looped)
        {
            // At most 30 ms and at most a fifth of the sample, so that short sounds keep their
            // body: 1764 frames fade over 352 rather than 1323.
            const auto fade = std::min<std::size_t> (frames / 5, (std::size_t) (0.03 * sampleRate));
            for (std::size_t i = 0; i < fade; ++i)
            {
                // Half a cosine from nearly 1 down to exactly 0 on the last frame, where i + 1
                // equals the fade length.
                const double g = 0.5 + 0.5 * std::cos (pi * (double) (i + 1) / (double) fade);
                left[frames - fade + i] *= g;
                right[frames - fade + i] *= g;
            }
        }

        // The right channel counts only when it is stored. Both channels take the same factor,
        // which keeps the stereo balance.
        double peak = 1.0e-9;
        for (std::size_t n = 0; n < frames; ++n)
            peak = std::max ({ peak, std::abs (left[n]), channels == 2 ? std::abs (right[n]) : 0.0 });
        // Only ever turns down: a peak of 1.9 is halved, while one of 0.3 stays, so the loudness
        // difference between layers survives.
        const double scale = peak > 0.95 ? 0.95 / peak : 1.0;

        std::vector<float> out (frames * (std::size_t) channels);
        for (std::size_t n = 0; n < frames; ++n)
        {
            if (channels == 1)
                out[n] = (float) (left[n] * scale);
            else
            {
                out[2 * n] = (float) (left[n] * scale);
                out[2 * n + 1] = (float) (right[n] * scale);
            }
        }
        return out;
    }

    juce::File folderFile (const std::string& path)
    {
        // The text is taken as UTF-8, and a relative path is resolved against the working
        // directory first, because juce::File expects an absolute one.
        const auto text = juce::String::fromUTF8 (path.c_str());
        return juce::File::isAbsolutePath (text) ? juce::File (text)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (text);
    }

    /** Sets keys in a settings file of the store's layout, keeping the others. */
    bool mergeProperties (const juce::File& file, const std::map<juce::String, juce::String>& values)
    {
        // The tree is built anew: old values come over only when they are not about to be set, so
        // no name is doubled by the merge. A missing file, one that does not parse or one with
        // another root tag yields just the new values, and children other than VALUE are not
        // carried over.
        juce::XmlElement root ("PROPERTIES");
        if (file.existsAsFile())
            if (auto old = parseLibraryXml (file.loadFileAsString().toStdString()))
                if (old->hasTagName ("PROPERTIES"))
                    for (auto* child : old->getChildIterator())
                        if (child->hasTagName ("VALUE") && values.count (child->getStringAttribute ("name")) == 0)
                            root.addChildElement (new juce::XmlElement (*child));

        for (auto& entry : values)
        {
            // The root owns the new element, so the raw pointer needs no delete.
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", entry.first);
            value->setAttribute ("val", entry.second);
        }

        // The folder must exist before the write; if it cannot be made, nothing is written and the
        // result is false.
        return file.getParentDirectory().createDirectory() && root.writeTo (file);
    }
}

// ------------------------------------------------------------------------------------------

const char* instrumentForArticulation (int articulationId) noexcept
{
    // The split between ids 74 and 75 is the same one generateDemoLibrary uses for its id ranges.
    // Both must move together, or a caller would look for a group in the wrong instrument.
    return articulationId > 74 ? mainInstrumentName : companionInstrumentName;
}

// The generator makes one zone per key and layer from this list. Sounds without a pitch of their
// own, fret releases among them, get the single key 0 so that they still yield a zone.
std::vector<int> requestableKeys (int articulationId)
{
    const auto a = describe (articulationId);
    if (a.string < 0 || a.kind == Kind::fretRelease)
        return { 0 };

    std::vector<int> keys;
    const int shift = a.kind == Kind::harmonic ? 12 : 0;
    // An open string of note 40 at fret 3 gives key 43, or 55 for a harmonic.
    for (int fret = 0; fret <= highestFret; ++fret)
        keys.push_back (openStringNotes[a.string] + fret + shift);
    return keys;
}

// Layers are numbered from 0, and the generator writes a separate zone for each.
int layerCountFor (int articulationId) noexcept
{
    return describe (articulationId).kind == Kind::sustain ? 2 : 1;
}

// Number of alternative takes in one zone, numbered from 1. More cycles multiply the number of
// samples over every key and layer of the articulation.
int cycleCountFor (int articulationId) noexcept
{
    const auto a = describe (articulationId);
    if (a.kind == Kind::sustain || a.string < 0 || a.kind == Kind::fretRelease)
        return 3;
    if (a.kind == Kind::palmMute)
        return 2;
    return 1;
}

// Returns false at the first folder or file that cannot be written; files written before that stay
// on disk and the report is left untouched. Existing folders are accepted.
bool generateDemoLibrary (const std::string& folder, const DemoLibraryOptions& options, DemoLibraryReport* report)
{
    const auto target = folderFile (folder);
    if (! target.createDirectory())
        return false;

    DemoLibraryReport summary;
    // Bounds the caller's scale so that lengths stay above zero and the library stays of workable
    // size: a 0.16 s sustain can range from 0.04 to 6.4 s.
    const double scale = std::clamp (options.durationScale, 0.25, 40.0);

    for (const char* instrument : { companionInstrumentName, mainInstrumentName })
    {
        const bool main = std::string (instrument) == mainInstrumentName;
        const int firstId = main ? 75 : 0;
        const int lastId = main ? highestArticulationId : 74;

        // The main instrument spreads over two compact files: the sustains in the second.
        std::vector<library::CompactFileWriter> files;
        files.emplace_back (std::string (instrument) + "_1.vtc");
        if (main)
            files.emplace_back (std::string (instrument) + "_2.vtc");

        // Lives for one instrument: its groups, zones and samples are gathered in memory and
        // written only after the compact files.
        library::DatabaseWriter database (instrument);
        for (auto& file : files)
            database.addCompactFile (file.getFileName());

        // Zone ids start again at 1 for each instrument, whereas the sample ids below come from
        // the summary's count and run on across both.
        int zoneId = 0;
        for (int id = firstId; id <= lastId; ++id)
        {
            const auto a = describe (id);
            const auto name = groupName (id);
            database.addGroup (id, name);
            ++summary.groupCount;

            auto format = formatFor (a);
            format.seconds *= scale;
            if (format.useLoop != 0)
            {
                format.loopStart *= scale;
                format.loopEnd *= scale;
            }
            // One length serves every key of the articulation; at scale 1 a sustain on string 5
            // has 7056 frames.
            const auto frames = (std::size_t) (format.seconds * sampleRate);
            // The second file exists only for the main instrument, so the test of `main` must
            // guard the index. The reference stays valid because no file is added to the vector
            // after this point.
            auto& file = files[main && a.kind == Kind::sustain ? 1 : 0];

            for (const int key : requestableKeys (id))
            {
                for (int layer = 0; layer < layerCountFor (id); ++layer)
                {
                    ++zoneId;
                    database.addZone (zoneId, id, key, layer);

                    for (int cycle = 1; cycle <= cycleCountFor (id); ++cycle)
                    {
                        const int sampleId = ++summary.sampleCount;
                        // The multipliers keep the coordinates apart, so samples of one instrument
                        // get different seeds: id 98, key 64, layer 1, cycle 2 in the main
                        // instrument gives 9808710. Changing any of them changes the sound of the
                        // library.
                        const auto seed = (std::uint32_t) (id * 100003 + key * 131 + layer * 17 + cycle * 7 + (main ? 1 : 0));
                        const auto string = synthesise (id, key, layer, cycle, frames, seed);
                        const auto pcm = finish (string, format.channels, format.useLoop != 0);

                        library::DatabaseWriter::SampleEntry entry;
                        entry.sampleId = sampleId;
                        entry.groupName = name;
                        entry.rootNote = key;
                        entry.velocityLayer = layer;
                        entry.cycle = cycle;
                        // Ties the cycles of one zone together, since they share its id.
                        entry.cycleGroupId = zoneId;
                        entry.compactFileName = file.getFileName();
                        // The stream goes in before the entry is handed to the database, because
                        // its offset is known only once it has been added.
                        entry.offset = file.addStream (pcm.data(), (std::int64_t) frames, format.channels, format.bytesPerSample);
                        if (format.useLoop != 0)
                        {
                            // At scale 1 the slide guitar loop starts at frame 2646 and is stored
                            // as 2205. Even at the smallest scale the start is 661, so subtracting
                            // 441 leaves it positive; a mode 1 loop starting before 0.01 s would
                            // not.
                            entry.useLoop = format.useLoop;
                            // Mode 1 stores the loop start 441 frames early (the reader adds them).
                            entry.loopStart = (std::int64_t) (format.loopStart * sampleRate) - (format.useLoop == 1 ? 441 : 0);
                            entry.loopEnd = (std::int64_t) (format.loopEnd * sampleRate);
                        }
                        if (format.cue > 0.0)
                        {
                            entry.useCue = 1;
                            // Taken from the unscaled time, as the synthesis places its onsets at
                            // unscaled times too: 0.04 s is frame 1764.
                            entry.cueStart = (std::int64_t) (format.cue * sampleRate);
                        }
                        database.addSample (entry);
                    }
                }
            }
        }

        for (auto& file : files)
        {
            // The compact files go to disk before the database that refers to them, so a failure
            // here leaves no new database for this instrument.
            if (! file.writeTo (target.getFullPathName().toStdString()))
                return false;
            summary.totalBytes += file.getBytes().size();
            summary.files.push_back (file.getFileName());
        }

        // Needed only for the byte count in the report; writeTo does the writing.
        const auto text = database.toText();
        if (! database.writeTo (target.getFullPathName().toStdString()))
            return false;
        summary.totalBytes += text.size();
        summary.files.push_back (std::string (instrument) + "_DBConfig.cf");
    }

    // The report is optional and filled only after both instruments are written.
    if (report != nullptr)
        *report = summary;
    return true;
}

// Updates two settings files under the documents folder, keeping their other values. If the first
// cannot be written the second is not attempted, and a failure of the second leaves the first
// changed.
bool writeDemoSettings (const std::string& documentsFolder, const std::string& instrumentFolder,
                        int streamBufferFrames, bool hasCompanion)
{
    const auto configs = folderFile (documentsFolder).getChildFile ("Veltrane Sound").getChildFile ("VGK").getChildFile ("Configs");
    // Stored as a full path, so the setting does not depend on the working directory of the
    // program that reads it.
    const auto instrument = folderFile (instrumentFolder).getFullPathName();

    return mergeProperties (configs.getChildFile ("VGK_inst.xml"), { { "InstDir", instrument } })
        && mergeProperties (configs.getChildFile ("VGK_info.xml"),
                            { { "BufSize", juce::String (streamBufferFrames) }, { "HasCmInst", hasCompanion ? "1" : "0" } });
}

} // namespace vgk::demo
