#include "tools/demosupport/DemoLibrary.h"

#include "platform/XmlContentFile.h"
#include "vocabulary/SafeXml.h"
#include "tools/demosupport/SampleLibraryWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace vgk::demo
{

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr double pi = 3.14159265358979323846;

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

    std::string groupName (int id)
    {
        const auto a = describe (id);
        if (a.string < 0 || a.kind == Kind::fretRelease)
            return a.kind == Kind::fretRelease ? std::string (a.name) + std::to_string (6 - a.string) : a.name;
        return std::string (a.name) + std::to_string (6 - a.string);
    }

    /** The instrument starts these articulations 35 ms into their samples by default (the
        start-time setting), as recorded libraries hold a short silence before the attack. */
    constexpr double preRollSeconds = 0.035;

    bool startsAfterPreRoll (Kind kind)
    {
        switch (kind)
        {
            case Kind::pop: case Kind::resonance: case Kind::slideGuitar: case Kind::slap:
            case Kind::harmonic: case Kind::palmMute: case Kind::slideIn: case Kind::downstroke:
            case Kind::silentStroke: case Kind::upstroke: case Kind::sustain:
                return true;
            default:
                return false;
        }
    }

    /** Length (seconds after the pre-roll, before scaling), format and loop/cue plan of the
        recordings of one kind of sound. Sustained notes ring for seconds (the low ones
        longest); sounds that are short by nature stay short. */
    struct Format
    {
        double seconds;
        int channels;
        int bytesPerSample;
        int useLoop = 0;          // 0, 1 or 2
        double loopStart = 0.0, loopEnd = 0.0;   // seconds after the pre-roll
        double cue = 0.0;         // seconds after the pre-roll, 0 = none
    };

    Format formatFor (Kind kind, int pitch)
    {
        const double low = std::clamp ((55.0 - pitch) / 15.0, 0.0, 1.0);
        const double high = std::clamp ((pitch - 72.0) / 12.0, 0.0, 1.0);
        switch (kind)
        {
            case Kind::sustain:      return { 2.5 + 0.8 * low - 0.2 * high, 1, 2 };
            case Kind::palmMute:     return { 0.16, 1, 2 };
            case Kind::harmonic:     return { 0.36, 1, 2 };
            case Kind::pop:          return { 0.22, 1, 2 };
            case Kind::slideUp:
            case Kind::slideDown:    return { 0.26, 1, 2 };
            case Kind::slideIn:      return { 0.32, 1, 2, 0, 0.0, 0.0, 0.06 };
            case Kind::slideOut:     return { 0.26, 1, 2 };
            case Kind::slideGuitar:  return { 0.30, 1, 2, 1, 0.08, 0.28 };   // one vibrato cycle
            case Kind::resonance:    return { 0.16, 1, 2, 2, 0.06, 0.15 };
            case Kind::releaseSound: return { 0.05, 1, 2 };
            case Kind::fretAttack:   return { 0.04, 1, 2 };
            case Kind::fretRelease:  return { 0.12, 2, 3 };
            case Kind::hitTopOpen:   return { 0.6, 2, 3 };
            case Kind::effect:       return { 0.25, 1, 3 };
            case Kind::downstroke:
            case Kind::upstroke:
            case Kind::silentStroke: return { 0.2, 2, 2 };
            default:                 return { 0.25, 1, 2 };
        }
    }

    /** Distinct recordings (round-robin variants) of one pitch and layer of a kind. The
        plain notes are the largest part of the library: their variants are an option. */
    int variantsFor (const Articulation& a, int noteVariants)
    {
        if (a.kind == Kind::hammerOn || a.kind == Kind::pullOff || a.kind == Kind::sustain)
            return std::clamp (noteVariants, 1, 3);
        if (a.string < 0 || a.kind == Kind::fretRelease)
            return 3;
        if (a.kind == Kind::palmMute)
            return 2;
        return 1;
    }

    /** What one alternate of a zone plays. Zones that sound the same share a recording: one
        pitch of a kind on different strings, and the legato notes (hammer-on, pull-off),
        which the instrument starts 40 ms in, past the pick's attack, and which then ring as
        the plain notes do. */
    struct Recording
    {
        int sound;      // a Kind, or 1000 + id for the sounds of one group only
        int pitch;
        int layer;
        int variant;

        bool operator< (const Recording& o) const
        {
            return std::tie (sound, pitch, layer, variant) < std::tie (o.sound, o.pitch, o.layer, o.variant);
        }
    };

    Recording recordingFor (int id, int key, int layer, int cycle, int noteVariants)
    {
        const auto a = describe (id);
        const int variant = (cycle - 1 + std::max (a.string, 0)) % variantsFor (a, noteVariants);
        if (a.kind == Kind::hammerOn)   // soft and dark, as a fretting finger sounds a note
            return { (int) Kind::sustain, key, 1, variant };
        if (a.kind == Kind::pullOff)    // a pull-off plucks the string: the bright layer
            return { (int) Kind::sustain, key, 0, variant };
        if (a.string < 0 || a.kind == Kind::fretRelease)
            return { 1000 + id, 0, layer, cycle - 1 };
        return { (int) a.kind, key, layer, variant };
    }

    /** Deterministic noise (xorshift32), independent of the process-wide generator. */
    struct Noise
    {
        std::uint32_t state;
        explicit Noise (std::uint32_t seed) : state (seed * 2654435761u + 0x9E3779B9u) { if (state == 0) state = 1; }
        double next()
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (double) state / 2147483648.0 - 1.0;
        }
    };

    double noteFrequency (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

    /** A plucked string: a Karplus-Strong loop of a delay line, a linear-phase three-tap
        low-pass (high partials lose more on each trip than the fundamental) and a first-order
        all-pass for the fractional part of the period, so the pitch is exact; the loop gain
        sets the fundamental's decay time. The excitation is a filtered noise burst of one
        period with a comb for the picking point. */
    struct Pluck
    {
        double startNote = 60.0, endNote = 60.0;
        double glideStart = 0.0, glideSeconds = 0.0;   // pitch moves from start to end note
        double t60 = 2.0;                              // seconds for the fundamental to fall by 60 dB
        double damping = 0.2;                          // 0 bright .. 0.25 darkest loop filter at 110 Hz
        double brightnessHz = 5000.0;                  // the excitation's low-pass: a hard pick is bright
        double noiseMix = 0.15;                        // share of noise in the excitation
        double pickPosition = 0.13;                    // fraction of the string from the bridge
        double amplitude = 0.5;
        double vibratoCents = 0.0, vibratoRate = 5.0;
        double startSeconds = 0.0;
        double excitationSeconds = -1.0;               // default: one period
    };

    void renderPluck (std::vector<double>& out, const Pluck& p, Noise& noise)
    {
        const auto startFrame = (std::size_t) (p.startSeconds * sampleRate);
        if (startFrame >= out.size())
            return;

        const double lowest = std::min (p.startNote, p.endNote) - 1.0;
        const auto size = (std::size_t) (sampleRate / noteFrequency (lowest)) + 8;
        std::vector<double> line (size, 0.0);

        // Excitation: the string's shape when the pick lets go (a triangle with its corner at
        // the picking point, whose harmonics fall as 1/n^2 with the picking point's notches),
        // a little noise (no two plucks alike), then a low-pass for the pick's softness.
        const double period0 = sampleRate / noteFrequency (p.startNote);
        const auto burst = (std::size_t) std::max (2.0, p.excitationSeconds > 0 ? p.excitationSeconds * sampleRate : period0);
        std::vector<double> excitation (burst, 0.0);
        const double corner = std::clamp (p.pickPosition, 0.02, 0.5) * period0;
        for (std::size_t i = 0; i < burst; ++i)
        {
            const double x = std::fmod ((double) i, period0);
            const double shape = x < corner ? x / corner : (period0 - x) / (period0 - corner);
            excitation[i] = (1.0 - p.noiseMix) * shape + p.noiseMix * noise.next();
        }
        const double pole = std::exp (-2.0 * pi * p.brightnessHz / sampleRate);
        for (int pass = 0; pass < 2; ++pass)
        {
            double smooth = excitation.front();
            for (auto& e : excitation)
                e = smooth = smooth * pole + e * (1.0 - pole);
        }
        double mean = 0.0;
        for (auto e : excitation) mean += e;
        mean /= (double) excitation.size();
        double peak = 1.0e-9;
        for (auto& e : excitation) { e -= mean; peak = std::max (peak, std::abs (e)); }
        for (auto& e : excitation) e *= p.amplitude / peak;

        const bool moving = p.glideSeconds > 0.0 || p.vibratoCents > 0.0;
        double period = 0.0, b = 0.0, eta = 0.0, gain = 0.0;
        std::size_t whole = 1;
        auto tune = [&] (double note)
        {
            const double f = noteFrequency (note);
            period = sampleRate / f;
            b = std::clamp (p.damping * std::min (1.0, std::pow (110.0 / f, 0.75)), 0.0, 0.25);
            // Delay line + 1 (the symmetric filter) + d (the all-pass, d in [0.5, 1.5)) = period.
            const double n = std::floor (period - 1.5);
            whole = (std::size_t) std::clamp (n, 1.0, (double) size - 2.0);
            const double d = period - 1.0 - (double) whole;
            eta = (1.0 - d) / (1.0 + d);
            const double response = 1.0 - 2.0 * b + 2.0 * b * std::cos (2.0 * pi / period);
            gain = std::min (0.99999, std::pow (10.0, -3.0 * period / (p.t60 * sampleRate)) / response);
        };
        tune (p.glideSeconds > 0.0 ? p.startNote : p.endNote);

        std::size_t write = 0;
        double h1 = 0.0, h2 = 0.0, apIn = 0.0, apOut = 0.0;
        for (std::size_t n = startFrame; n < out.size(); ++n)
        {
            const double t = (double) (n - startFrame) / sampleRate;
            if (moving)
            {
                double note = p.startNote;
                if (p.glideSeconds > 0.0 && t > p.glideStart)
                {
                    const double x = std::min (1.0, (t - p.glideStart) / p.glideSeconds);
                    note = p.startNote + (p.endNote - p.startNote) * (x * x * (3.0 - 2.0 * x));
                }
                else if (p.glideSeconds <= 0.0)
                    note = p.endNote;
                if (p.vibratoCents > 0.0)
                    note += p.vibratoCents * 0.01 * std::sin (2.0 * pi * p.vibratoRate * t) * std::min (1.0, t * 4.0);
                tune (note);
            }

            const double delayed = line[(write + size - whole) % size];
            const double filtered = b * delayed + (1.0 - 2.0 * b) * h1 + b * h2;
            h2 = h1;
            h1 = delayed;
            const double passed = eta * filtered + apIn - eta * apOut;
            apIn = filtered;
            apOut = passed;

            const auto k = n - startFrame;
            const double y = gain * passed + (k < excitation.size() ? excitation[k] : 0.0);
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
        const double alpha = std::sin (w) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

        for (auto n = (std::size_t) (startSeconds * sampleRate); n < out.size(); ++n)
        {
            const double t = (double) n / sampleRate - startSeconds;
            const double envelope = (t < attack ? t / attack : std::exp (-(t - attack) / decay));
            if (t > attack + decay * 12.0)
                break;
            const double x = noise.next();
            const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            out[n] += amplitude * envelope * y * 3.0;
        }
    }

    /** The guitar body: the air mode and a few plate modes, driven by the string signal. */
    std::vector<double> bodyResponse (const std::vector<double>& in)
    {
        struct Mode { double frequency, q, gain; };
        static constexpr Mode modes[] = { { 98.0, 10.0, 0.9 }, { 204.0, 14.0, 0.6 }, { 390.0, 9.0, 0.35 }, { 560.0, 8.0, 0.2 } };
        std::vector<double> out (in.size(), 0.0);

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

    /** What the synthesis of one recording needs to know. */
    struct Take
    {
        Kind kind;
        int id;                // the group of sounds of one group only
        int pitch;
        int layer;
        int variant;
        double start;          // seconds of pre-roll
        double seconds;        // seconds after the pre-roll (scaled)
        double scale;          // the library's duration scale
    };

    /** Synthesises one recording (mono string signal; the stereo image is made afterwards). */
    std::vector<double> synthesise (const Take& take, std::size_t frames, std::uint32_t seed)
    {
        std::vector<double> out (frames, 0.0);
        Noise noise (seed);

        const bool soft = take.layer > 0;
        const double detune = take.variant == 0 ? 0.0 : (take.variant % 2 != 0 ? 0.015 : -0.015);   // cycles differ by a cent or two
        const double note = take.pitch + detune;
        const double seconds = take.seconds;
        const double at = take.start;

        Pluck p;
        p.startNote = p.endNote = note;
        p.startSeconds = at;
        p.amplitude = soft ? 0.5 : 1.0;
        p.brightnessHz = soft ? 2000.0 : 8000.0;         // a soft pluck has less top
        p.noiseMix = soft ? 0.1 : 0.2;
        p.damping = soft ? 0.25 : 0.17;
        p.pickPosition = 0.115 + 0.02 * take.variant + 0.004 * (double) (seed % 3u);
        p.t60 = seconds * 1.3;                          // shortened sounds still decay, not stop

        switch (take.kind)
        {
            case Kind::sustain:
            case Kind::hammerOn:
            case Kind::pullOff:
                // The fundamental takes 5.5 s to fall by 60 dB on the low E, 3 s high up the neck.
                p.t60 = (3.0 + 2.5 * std::clamp ((76.0 - take.pitch) / 36.0, 0.0, 1.0)) * std::sqrt (take.scale);
                renderPluck (out, p, noise);
                renderNoise (out, noise, at, 0.0004, 0.003, soft ? 0.015 : 0.04, 2500.0, 1.2);   // the pick
                break;

            case Kind::pop:
                p.brightnessHz = 12000.0;
                p.noiseMix = 0.3;
                p.damping = 0.1;
                renderPluck (out, p, noise);
                renderNoise (out, noise, at, 0.0005, 0.004, 0.25, 3500.0, 1.5);   // string snapping on the fret
                break;

            case Kind::palmMute:
                p.t60 = 0.12 * take.scale;
                p.damping = 0.25;
                p.brightnessHz = 1800.0;
                renderPluck (out, p, noise);
                renderNoise (out, noise, at, 0.001, 0.015, 0.08, 180.0, 1.5);     // the muted thump
                break;

            case Kind::harmonic:
                p.brightnessHz = 900.0;                     // a node touch leaves the partial pure
                p.damping = 0.25;
                p.t60 = seconds * 1.5;
                renderPluck (out, p, noise);
                break;

            case Kind::slideUp:
            case Kind::slideDown:
                p.startNote = note + (take.kind == Kind::slideUp ? -2.0 : 2.0);
                p.glideStart = 0.01;
                p.glideSeconds = 0.06;
                p.amplitude = 0.7;
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.0, 0.01, 0.03, 0.05, 2500.0, 1.0);
                break;

            case Kind::slideIn:
                p.startNote = note - 3.0;
                p.glideStart = 0.0;
                p.glideSeconds = 0.09;
                renderPluck (out, p, noise);
                renderNoise (out, noise, at, 0.02, 0.04, 0.05, 2200.0, 1.0);
                break;

            case Kind::slideOut:
                p.glideStart = 0.04;
                p.glideSeconds = seconds - 0.05;
                p.endNote = note - 7.0;
                renderPluck (out, p, noise);
                break;

            case Kind::slideGuitar:
                p.startNote = note - 0.6;
                p.glideSeconds = 0.05;
                p.vibratoCents = 12.0;
                p.vibratoRate = 5.0;                        // the loop holds one vibrato cycle
                p.t60 = 6.0;                                // the loop carries it on
                renderPluck (out, p, noise);
                renderNoise (out, noise, at, 0.005, 0.05, 0.04, 3000.0, 0.8);
                break;

            case Kind::resonance:
                p.brightnessHz = 300.0;
                p.noiseMix = 1.0;
                p.amplitude = 0.4;
                p.t60 = 8.0;
                p.excitationSeconds = 0.05;
                renderPluck (out, p, noise);
                break;

            case Kind::releaseSound:
                p.t60 = 0.03;
                p.amplitude = 0.4;
                p.brightnessHz = 1200.0;
                renderPluck (out, p, noise);
                renderNoise (out, noise, 0.0, 0.002, 0.01, 0.08, 900.0 + take.pitch * 10.0, 2.0);
                break;

            case Kind::fretAttack:
                renderNoise (out, noise, 0.0, 0.0005, 0.006, 0.2, 1200.0 + take.pitch * 15.0, 3.0);
                break;

            case Kind::fretRelease:
                renderNoise (out, noise, 0.0, 0.004, 0.02, 0.15, 2400.0 + 300.0 * take.variant, 4.0);
                break;

            case Kind::silentPress:
                renderNoise (out, noise, 0.0, 0.001, 0.01, 0.2, 1500.0, 2.0);
                break;

            case Kind::hitRim:
                renderNoise (out, noise, 0.0, 0.0003, 0.01, 0.5, 2800.0, 6.0);
                break;

            case Kind::hitTopMuted:
            case Kind::slap:
                renderNoise (out, noise, at, 0.0005, 0.02, 0.6, 160.0, 2.0);
                if (take.kind == Kind::slap)
                    renderNoise (out, noise, at, 0.0003, 0.008, 0.3, 3000.0, 1.0);
                break;

            case Kind::hitTopOpen:
                renderNoise (out, noise, 0.0, 0.0005, 0.02, 0.6, 160.0, 2.0);
                for (int s = 0; s < 6; ++s)
                {
                    Pluck open;
                    open.startNote = open.endNote = openStringNotes[s];
                    open.amplitude = 0.06;
                    open.brightnessHz = 600.0;
                    open.t60 = seconds * 1.3;
                    renderPluck (out, open, noise);
                }
                break;

            case Kind::scratch:
            case Kind::capo:
                renderNoise (out, noise, 0.0, 0.03, take.kind == Kind::capo ? 0.02 : 0.05, 0.25,
                             take.kind == Kind::capo ? 1800.0 : 3200.0, 1.2);
                break;

            case Kind::downstroke:
            case Kind::upstroke:
            case Kind::silentStroke:
                for (int k = 0; k < 6; ++k)
                {
                    const int s = take.kind == Kind::upstroke ? 5 - k : k;
                    const double when = at + 0.008 * k;
                    if (take.kind == Kind::silentStroke)
                    {
                        Pluck muted;
                        muted.startNote = muted.endNote = openStringNotes[s];
                        muted.startSeconds = when;
                        muted.t60 = 0.05;
                        muted.amplitude = 0.15;
                        muted.brightnessHz = 1200.0;
                        renderPluck (out, muted, noise);
                    }
                    renderNoise (out, noise, when, 0.0005, 0.006, 0.12 + (take.id == 94 || take.id == 97 ? 0.05 : 0.0),
                                 2000.0 + 400.0 * s + 150.0 * take.variant, 1.5);
                }
                break;

            case Kind::effect:
                renderNoise (out, noise, 0.0, 0.001, 0.04, 0.4, take.id == 73 ? 600.0 : 1100.0, 4.0);
                break;
        }

        return out;
    }

    /** The level (RMS over the first 0.4 s) a pitched recording is brought to: every pitch of
        a kind equally loud, the soft layer 6 dB below the hard one, with headroom for chords
        (a hard note peaks near -10 dBFS). The string resonance is a quiet bed under the
        notes: its loop holds while the key is down. 0 keeps the synthesised level. */
    double targetLevel (Kind kind, int layer)
    {
        switch (kind)
        {
            case Kind::sustain: case Kind::hammerOn: case Kind::pullOff:
                return layer > 0 ? 0.05 : 0.1;
            case Kind::pop:         return 0.13;
            case Kind::palmMute:    return 0.1;
            case Kind::harmonic:    return 0.07;
            case Kind::slideUp: case Kind::slideDown: case Kind::slideIn: case Kind::slideOut:
            case Kind::slideGuitar: return 0.09;
            case Kind::resonance:   return 0.01;
            default:                return 0.0;
        }
    }

    /** Body, two microphones, fade and level: the finished interleaved recording. */
    std::vector<float> finish (const std::vector<double>& string, int channels, bool looped, double level)
    {
        const auto body = bodyResponse (string);
        const auto frames = string.size();
        std::vector<double> left (frames), right (frames);

        double dark = 0.0;
        for (std::size_t n = 0; n < frames; ++n)
        {
            dark = dark * 0.55 + string[n] * 0.45;                   // the second microphone hears less top
            left[n] = string[n] + 0.3 * body[n];
            right[n] = 0.8 * dark + 0.55 * body[n];
        }

        // A fade keeps the end click-free (looped recordings sound on through their loop); long
        // notes fade over a tenth of their length, which the decay has already made quiet.
        if (! looped)
        {
            const double fadeSeconds = std::max (0.03, 0.1 * (double) frames / sampleRate);
            const auto fade = std::min<std::size_t> (frames / 5, (std::size_t) (fadeSeconds * sampleRate));
            for (std::size_t i = 0; i < fade; ++i)
            {
                const double g = 0.5 + 0.5 * std::cos (pi * (double) (i + 1) / (double) fade);
                left[frames - fade + i] *= g;
                right[frames - fade + i] *= g;
            }
        }

        double peak = 1.0e-9;
        for (std::size_t n = 0; n < frames; ++n)
            peak = std::max ({ peak, std::abs (left[n]), channels == 2 ? std::abs (right[n]) : 0.0 });
        double scale = 1.0;
        if (level > 0.0)
        {
            double sum = 0.0;
            const auto window = std::min<std::size_t> (frames, (std::size_t) (0.4 * sampleRate));
            for (std::size_t n = 0; n < window; ++n)
                sum += left[n] * left[n];
            scale = level / std::sqrt (sum / (double) std::max<std::size_t> (window, 1) + 1.0e-12);
        }
        scale = std::min (scale, 0.95 / peak);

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
        const auto text = juce::String::fromUTF8 (path.c_str());
        return juce::File::isAbsolutePath (text) ? juce::File (text)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (text);
    }

    /** Sets keys in a settings file of the store's layout, keeping the others (and, with
        keepExisting, keeping the values of keys the file already has). */
    bool mergeProperties (const juce::File& file, std::map<juce::String, juce::String> values, bool keepExisting)
    {
        juce::XmlElement root ("PROPERTIES");
        if (file.existsAsFile())
            if (auto old = readSafeXmlFile (file).root)
                if (old->hasTagName ("PROPERTIES"))
                    for (auto* child : old->getChildIterator())
                    {
                        if (! child->hasTagName ("VALUE"))
                            continue;
                        const auto name = child->getStringAttribute ("name");
                        if (keepExisting)
                            values.erase (name);
                        if (values.count (name) == 0)
                            root.addChildElement (new juce::XmlElement (*child));
                    }

        for (auto& entry : values)
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", entry.first);
            value->setAttribute ("val", entry.second);
        }

        // The user's own settings may be in this file: every byte checked before it is replaced.
        return file.getParentDirectory().createDirectory() && vgk::xmlfile::writeAtomically (root, file);
    }
}

// ------------------------------------------------------------------------------------------

const char* instrumentForArticulation (int articulationId) noexcept
{
    return articulationId > 74 ? mainInstrumentName : companionInstrumentName;
}

std::vector<int> requestableKeys (int articulationId)
{
    const auto a = describe (articulationId);
    if (a.string < 0 || a.kind == Kind::fretRelease)
        return { 0 };

    std::vector<int> keys;
    const int shift = a.kind == Kind::harmonic ? 12 : 0;
    for (int fret = 0; fret <= highestFret; ++fret)
        keys.push_back (openStringNotes[a.string] + fret + shift);
    return keys;
}

int layerCountFor (int articulationId) noexcept
{
    return describe (articulationId).kind == Kind::sustain ? 2 : 1;
}

int cycleCountFor (int articulationId, const DemoLibraryOptions& options) noexcept
{
    return variantsFor (describe (articulationId), options.noteCycles);
}

bool generateDemoLibrary (const std::string& folder, const DemoLibraryOptions& options, DemoLibraryReport* report)
{
    const auto target = folderFile (folder);
    if (! target.createDirectory())
        return false;

    DemoLibraryReport summary;
    const double scale = std::clamp (options.durationScale, 0.25, 40.0);

    // Compact files: the companion's sounds, the main instrument's short sounds, and the plain
    // notes, which both instruments play (the companion's legato notes share them).
    const std::string companionFile = std::string (companionInstrumentName) + "_1.vtc";
    const std::string mainFile = std::string (mainInstrumentName) + "_1.vtc";
    const std::string notesFile = std::string (mainInstrumentName) + "_2.vtc";
    std::vector<library::CompactFileWriter> files;
    for (const auto& name : { companionFile, mainFile, notesFile })
        files.emplace_back (name);
    auto fileIndex = [&] (const std::string& name)
    {
        return (std::size_t) (std::find_if (files.begin(), files.end(), [&] (auto& f) { return f.getFileName() == name; }) - files.begin());
    };

    struct Stored
    {
        std::string file;
        std::uint64_t offset = 0;
        int useLoop = 0;
        std::int64_t loopStart = 0, loopEnd = 0, cue = 0;
    };
    std::map<Recording, Stored> recordings;

    auto store = [&] (const Recording& r, bool main) -> const Stored&
    {
        if (auto found = recordings.find (r); found != recordings.end())
            return found->second;

        const auto kind = r.sound >= 1000 ? describe (r.sound - 1000).kind : (Kind) r.sound;
        const auto format = formatFor (kind, r.pitch);
        const double start = startsAfterPreRoll (kind) ? preRollSeconds : 0.0;
        const auto frames = (std::size_t) ((start + format.seconds * scale) * sampleRate);

        Stored stored;
        stored.file = kind == Kind::sustain ? notesFile : (main ? mainFile : companionFile);
        if (format.useLoop != 0)
        {
            // Loops keep their place (the slide's loop holds one vibrato cycle) and span whole
            // periods of the note, so the crossfade joins like with like.
            const double period = sampleRate / noteFrequency (r.pitch);
            const double loopStart = (start + format.loopStart) * sampleRate;
            const double periods = std::max (1.0, std::round ((format.loopEnd - format.loopStart) * sampleRate / period));
            stored.useLoop = format.useLoop;
            stored.loopStart = (std::int64_t) loopStart;
            stored.loopEnd = std::min ((std::int64_t) frames - 1, (std::int64_t) std::round (loopStart + periods * period));
        }
        if (format.cue > 0.0)
            stored.cue = (std::int64_t) ((start + format.cue * scale) * sampleRate);

        const Take take { kind, r.sound >= 1000 ? r.sound - 1000 : 0, r.pitch, r.layer, r.variant, start, format.seconds * scale, scale };
        const auto seed = (std::uint32_t) (r.sound * 100003 + r.pitch * 131 + r.layer * 17 + r.variant * 7 + 1);
        const auto string = synthesise (take, frames, seed);
        const auto pcm = finish (string, format.channels, format.useLoop != 0, targetLevel (kind, r.layer));
        stored.offset = files[fileIndex (stored.file)].addStream (pcm.data(), (std::int64_t) frames, format.channels, format.bytesPerSample);
        ++summary.recordingCount;
        return recordings.emplace (r, stored).first->second;
    };

    for (const char* instrument : { companionInstrumentName, mainInstrumentName })
    {
        const bool main = std::string (instrument) == mainInstrumentName;
        const int firstId = main ? 75 : 0;
        const int lastId = main ? highestArticulationId : 74;

        library::DatabaseWriter database (instrument);
        for (const auto& name : main ? std::vector<std::string> { mainFile, notesFile }
                                     : std::vector<std::string> { companionFile, notesFile })
            database.addCompactFile (name);

        int zoneId = 0;
        for (int id = firstId; id <= lastId; ++id)
        {
            const auto a = describe (id);
            const auto name = groupName (id);
            database.addGroup (id, name);
            ++summary.groupCount;

            for (const int key : requestableKeys (id))
            {
                for (int layer = 0; layer < layerCountFor (id); ++layer)
                {
                    ++zoneId;
                    database.addZone (zoneId, id, key, layer);

                    for (int cycle = 1; cycle <= cycleCountFor (id, options); ++cycle)
                    {
                        const auto& stored = store (recordingFor (id, key, layer, cycle, options.noteCycles), main);

                        library::DatabaseWriter::SampleEntry entry;
                        entry.sampleId = ++summary.sampleCount;
                        entry.groupName = name;
                        entry.rootNote = key;
                        entry.velocityLayer = layer;
                        entry.cycle = cycle;
                        entry.cycleGroupId = zoneId;
                        entry.compactFileName = stored.file;
                        entry.offset = stored.offset;
                        if (stored.useLoop != 0)
                        {
                            entry.useLoop = stored.useLoop;
                            // Mode 1 stores the loop start 441 frames early (the reader adds them).
                            entry.loopStart = stored.loopStart - (stored.useLoop == 1 ? 441 : 0);
                            entry.loopEnd = stored.loopEnd;
                        }
                        // Legato notes start 40 ms in: the cue keeps that point preloaded.
                        const auto cue = (a.kind == Kind::hammerOn || a.kind == Kind::pullOff)
                                             ? (std::int64_t) (0.04 * sampleRate) : stored.cue;
                        if (cue > 0)
                        {
                            entry.useCue = 1;
                            entry.cueStart = cue;
                        }
                        database.addSample (entry);
                    }
                }
            }
        }

        const auto text = database.toText();
        if (! database.writeTo (target.getFullPathName().toStdString()))
            return false;
        summary.totalBytes += text.size();
        summary.files.push_back (std::string (instrument) + "_DBConfig.cf");
    }

    for (auto& file : files)
    {
        if (! file.writeTo (target.getFullPathName().toStdString()))
            return false;
        summary.totalBytes += file.getBytes().size();
        summary.files.push_back (file.getFileName());
    }

    if (report != nullptr)
        *report = summary;
    return true;
}

bool writeDemoSettings (const std::string& documentsFolder, const std::string& instrumentFolder,
                        int streamBufferFrames, bool hasCompanion, bool keepExistingValues)
{
    const auto documents = folderFile (documentsFolder);
    const auto configs = documents.getChildFile ("Veltrane Sound").getChildFile ("VGK").getChildFile ("Configs");
    const auto library = folderFile (instrumentFolder);
    // A library inside the Documents folder is named relative to it: moving the folder (or
    // pointing VGK_DOCUMENTS_DIR at it elsewhere) keeps the settings right.
    const auto instrument = library.isAChildOf (documents) ? library.getRelativePathFrom (documents) : library.getFullPathName();

    return mergeProperties (configs.getChildFile ("VGK_inst.xml"), { { "InstDir", instrument } }, keepExistingValues)
        && mergeProperties (configs.getChildFile ("VGK_info.xml"),
                            { { "BufSize", juce::String (streamBufferFrames) }, { "HasCmInst", hasCompanion ? "1" : "0" } },
                            keepExistingValues);
}

} // namespace vgk::demo
