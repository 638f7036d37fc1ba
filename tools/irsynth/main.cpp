// vgk_irsynth: synthesises the reverb's four built-in impulse responses.
//
// Each response is a hybrid of two models, the way measured rooms behave:
//  - early reflections from a shoebox image-source model, heard by a spaced pair of
//    microphones (so left and right differ in time and level), each reflection smeared into
//    a short diffuse burst and darkened with its order (walls absorb highs);
//  - a late field of Gaussian noise, independent per channel (a decorrelated stereo tail),
//    whose density grows with the square of time as real reflection density does, split into
//    octave bands that each decay with their own reverberation time (lows ring longer than
//    highs), which avoids the modal, metallic ring of comb-filter reverbs.
//
// Output is deterministic (fixed seeds, no clock): 44.1 kHz, 24-bit, stereo WAV files padded
// with a JUNK chunk to a fixed byte size; the build embeds them in the resource table.
//
// Usage: vgk_irsynth --wav-dir FOLDER

#include "tools/common/CommandLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr double sampleRate = 44100.0;
constexpr double speedOfSound = 343.0;
constexpr double pi = 3.14159265358979323846;
constexpr int numBands = 9;

// Octave bands 63 Hz .. 16 kHz, split at the geometric means of neighbouring centres.
constexpr std::array<double, numBands - 1> crossovers { 88.4, 176.8, 353.6, 707.1, 1414.2, 2828.4, 5656.9, 11313.7 };
// Reverberation time of each band relative to the 1 kHz band.
constexpr std::array<double, numBands> decayRatio { 1.25, 1.2, 1.1, 1.03, 1.0, 0.9, 0.72, 0.5, 0.3 };
// Initial level of each band of the late field, dB.
constexpr std::array<double, numBands> bandLevelDb { -4.0, -1.0, 0.0, 0.0, 0.0, -1.0, -2.5, -5.0, -10.0 };

struct Space
{
    const char* fileName;
    int frames;
    int fileBytes;
    double rt60;                    // reverberation time at 1 kHz, seconds
    std::array<double, 3> dims;     // room, metres
    std::array<double, 3> source;   // source position
    std::array<double, 3> listener; // centre of the microphone pair
    double micSpacing;              // metres, along x
    double earlyLimit;              // seconds after the direct sound that the image model covers
    std::uint64_t seed;
};

const std::array<Space, 4> spaces { {
    { "Room01F.wav", 41895, 256500, 0.80,
      { 7.2, 5.4, 3.1 }, { 2.1, 1.6, 1.4 }, { 4.9, 3.9, 1.6 }, 0.5, 0.050, 0x52'6f'6f'6d'01ull },
    { "SmallHall01SMS.wav", 70560, 428490, 1.36,
      { 15.0, 10.5, 6.2 }, { 4.0, 5.2, 1.5 }, { 10.5, 5.0, 2.2 }, 0.6, 0.070, 0x53'48'61'6c'6c'02ull },
    { "Hall01VTS.wav", 88201, 529282, 1.70,
      { 26.0, 17.0, 10.5 }, { 5.0, 8.5, 1.6 }, { 15.5, 8.0, 3.0 }, 0.7, 0.085, 0x48'61'6c'6c'03ull },
    { "LargeHall01L.wav", 185220, 1117342, 3.55,
      { 42.0, 27.0, 17.0 }, { 7.0, 13.5, 1.8 }, { 27.0, 12.5, 4.0 }, 0.8, 0.110, 0x4c'48'61'6c'6c'04ull },
} };

class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    double uniform() { return (double) (next() >> 11) * (1.0 / 9007199254740992.0); }

    double gaussian()
    {
        if (hasSpare)
        {
            hasSpare = false;
            return spare;
        }

        double u1 = 0.0;
        while (u1 <= 1e-300)
            u1 = uniform();
        const double u2 = uniform();
        const double r = std::sqrt (-2.0 * std::log (u1));
        spare = r * std::sin (2.0 * pi * u2);
        hasSpare = true;
        return r * std::cos (2.0 * pi * u2);
    }

private:
    std::uint64_t state;
    double spare = 0.0;
    bool hasSpare = false;
};

// Second-order section, transposed direct form II.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    static Biquad butterworth (bool highPass, double frequency)
    {
        const double w0 = 2.0 * pi * frequency / sampleRate;
        const double cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * std::sqrt (0.5));
        const double a0 = 1.0 + alpha;
        Biquad q;
        if (highPass)
        {
            q.b0 = (1.0 + cs) * 0.5 / a0;
            q.b1 = -(1.0 + cs) / a0;
        }
        else
        {
            q.b0 = (1.0 - cs) * 0.5 / a0;
            q.b1 = (1.0 - cs) / a0;
        }
        q.b2 = q.b0;
        q.a1 = -2.0 * cs / a0;
        q.a2 = (1.0 - alpha) / a0;
        return q;
    }

    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Fourth-order Linkwitz-Riley split: two cascaded Butterworth sections per side.
void splitLinkwitzRiley (const std::vector<double>& in, double frequency,
                         std::vector<double>& low, std::vector<double>& high)
{
    Biquad l1 = Biquad::butterworth (false, frequency), l2 = l1;
    Biquad h1 = Biquad::butterworth (true, frequency), h2 = h1;
    low.resize (in.size());
    high.resize (in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        low[i] = l2.process (l1.process (in[i]));
        high[i] = h2.process (h1.process (in[i]));
    }
}

double distance (const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt (dx * dx + dy * dy + dz * dz);
}

// Adds one reflection: a short diffuse burst whose length and darkness grow with its order,
// with unit energy scaled to the given amplitude.
void addReflection (std::vector<double>& out, double time, double amplitude, int order, Random& random)
{
    const int burstLength = 1 + (int) std::lround (0.00035 * order * sampleRate);
    const double cutoff = 15000.0 / (1.0 + 0.55 * order);
    const double pole = std::exp (-2.0 * pi * cutoff / sampleRate);

    std::vector<double> kernel ((size_t) burstLength + 24, 0.0);
    for (int i = 0; i < burstLength; ++i)
    {
        const double envelope = std::exp (-3.0 * i / (double) burstLength);
        kernel[(size_t) i] = (order == 0 && i == 0) ? 1.0 : (order == 0 ? 0.0 : random.gaussian() * envelope);
    }
    if (order > 0)
        kernel[0] += 1.5; // keep a clear leading edge, as a specular part of the reflection

    double state = 0.0, energy = 0.0;
    for (auto& k : kernel)
    {
        state = (1.0 - pole) * k + pole * state;
        k = state;
        energy += k * k;
    }

    const double scale = amplitude / std::sqrt (std::max (energy, 1e-30));
    // Fractional start: linear interpolation between two neighbouring samples.
    const double position = time * sampleRate;
    const auto start = (long) std::floor (position);
    const double frac = position - (double) start;
    for (size_t i = 0; i < kernel.size(); ++i)
    {
        const long a = start + (long) i;
        if (a >= 0 && a < (long) out.size())
            out[(size_t) a] += kernel[i] * scale * (1.0 - frac);
        if (a + 1 >= 0 && a + 1 < (long) out.size())
            out[(size_t) a + 1] += kernel[i] * scale * frac;
    }
}

// Early part of one channel, times relative to the direct sound of the pair's nearer microphone.
// How much of the image model is kept at a time after the direct sound (as a fraction of
// the early limit): all of it first, then a quarter cosine down to nothing at the limit.
double earlyShare (double age)
{
    constexpr double fadeFrom = 0.3;
    if (age <= fadeFrom)
        return 1.0;
    if (age >= 1.0)
        return 0.0;
    return std::cos (0.5 * pi * (age - fadeFrom) / (1.0 - fadeFrom));
}

// The late field takes over with the complementary energy.
double lateShare (double age)
{
    const double e = earlyShare (age);
    return age <= 0.0 ? 0.0 : std::sqrt (1.0 - e * e);
}

void renderEarly (const Space& s, const std::array<double, 3>& mic, double timeOrigin, bool handOver,
                  std::vector<double>& out, Random& random)
{
    // Wall reflection factor that makes the image model decay with the room's reverberation
    // time: a sound ray meets a wall once per mean free path 4V/S.
    const double volume = s.dims[0] * s.dims[1] * s.dims[2];
    const double surface = 2.0 * (s.dims[0] * s.dims[1] + s.dims[0] * s.dims[2] + s.dims[1] * s.dims[2]);
    const double reflectionsPerRt = s.rt60 * speedOfSound * surface / (4.0 * volume);
    const double reflection = std::sqrt (std::pow (10.0, -6.0 / reflectionsPerRt));

    const double directDistance = distance (s.source, mic);
    const double maxDistance = directDistance + s.earlyLimit * speedOfSound;

    std::array<int, 3> range {};
    for (int a = 0; a < 3; ++a)
        range[(size_t) a] = (int) std::ceil (maxDistance / (2.0 * s.dims[(size_t) a])) + 1;

    for (int mx = -range[0]; mx <= range[0]; ++mx)
    for (int qx = 0; qx <= 1; ++qx)
    for (int my = -range[1]; my <= range[1]; ++my)
    for (int qy = 0; qy <= 1; ++qy)
    for (int mz = -range[2]; mz <= range[2]; ++mz)
    for (int qz = 0; qz <= 1; ++qz)
    {
        const std::array<double, 3> image {
            (1 - 2 * qx) * s.source[0] + 2 * mx * s.dims[0],
            (1 - 2 * qy) * s.source[1] + 2 * my * s.dims[1],
            (1 - 2 * qz) * s.source[2] + 2 * mz * s.dims[2] };
        const int order = std::abs (2 * mx - qx) + std::abs (2 * my - qy) + std::abs (2 * mz - qz);
        const double d = distance (image, mic);
        if (d > maxDistance)
            continue;

        // Walls are not perfectly flat: later reflections arrive a little early or late.
        const double jitter = order == 0 ? 0.0 : (random.uniform() - 0.5) * 0.0006 * std::sqrt ((double) order);
        const double time = d / speedOfSound - timeOrigin + jitter;
        // Fade the image model out towards its limit, where the late field takes over.
        const double age = (d - directDistance) / (maxDistance - directDistance);
        const double share = handOver ? earlyShare (age) : 1.0;
        const double amplitude = std::pow (reflection, order) * (directDistance / d) * share;
        if (amplitude > 1e-4)
            addReflection (out, time, amplitude, order, random);
    }
}

// Late field of one channel: noise that becomes denser with time, banded, each band decaying
// with its own reverberation time, starting after the direct sound.
void renderLate (const Space& s, double start, std::vector<double>& out, Random& random)
{
    const size_t n = out.size();
    const double volume = s.dims[0] * s.dims[1] * s.dims[2];
    std::vector<double> excitation (n, 0.0);
    for (size_t i = 0; i < n; ++i)
    {
        const double t = (double) i / sampleRate - start;
        if (t <= 0.0)
            continue;
        // Reflection density of a room: 4 pi c^3 t^2 / V per second.
        const double density = 4.0 * pi * speedOfSound * speedOfSound * speedOfSound * t * t / volume;
        const double probability = std::min (1.0, density / sampleRate);
        const double g = random.gaussian();
        if (random.uniform() < probability)
            excitation[i] = g / std::sqrt (probability);
    }

    std::vector<double> rest = excitation, low, high;
    std::vector<double> sum (n, 0.0);
    for (int band = 0; band < numBands; ++band)
    {
        std::vector<double> bandSignal;
        if (band < numBands - 1)
        {
            splitLinkwitzRiley (rest, crossovers[(size_t) band], low, high);
            bandSignal.swap (low);
            rest.swap (high);
        }
        else
        {
            bandSignal.swap (rest);
        }

        const double rt = s.rt60 * decayRatio[(size_t) band];
        const double gain = std::pow (10.0, bandLevelDb[(size_t) band] / 20.0);
        const double decayPerSample = std::exp (-6.907755278982137 / (rt * sampleRate));
        double envelope = 1.0;
        for (size_t i = 0; i < n; ++i)
        {
            const double t = (double) i / sampleRate - start;
            if (t > 0.0)
            {
                sum[i] += bandSignal[i] * gain * envelope;
                envelope *= decayPerSample;
            }
        }
    }

    for (size_t i = 0; i < n; ++i)
        out[i] += sum[i];
}

struct Stereo
{
    std::vector<double> left, right;
};

Stereo renderSpace (const Space& s)
{
    Random random (s.seed);
    const auto n = (size_t) s.frames;
    Stereo out { std::vector<double> (n, 0.0), std::vector<double> (n, 0.0) };

    const std::array<double, 3> micLeft { s.listener[0] - 0.5 * s.micSpacing, s.listener[1], s.listener[2] };
    const std::array<double, 3> micRight { s.listener[0] + 0.5 * s.micSpacing, s.listener[1], s.listener[2] };

    // The direct sound of the nearer microphone lands 1 ms into the file.
    const double nearest = std::min (distance (s.source, micLeft), distance (s.source, micRight));
    const double origin = nearest / speedOfSound - 0.001;

    // The image model alone, without its hand-over, measures the level the late field must
    // continue with.
    Random measureRandom = random;
    std::vector<double> wholeLeft (n, 0.0), wholeRight (n, 0.0);
    renderEarly (s, micLeft, origin, false, wholeLeft, measureRandom);
    renderEarly (s, micRight, origin, false, wholeRight, measureRandom);

    renderEarly (s, micLeft, origin, true, out.left, random);
    renderEarly (s, micRight, origin, true, out.right, random);

    constexpr double directTime = 0.001;
    std::vector<double> lateLeft (n, 0.0), lateRight (n, 0.0);
    renderLate (s, directTime, lateLeft, random);
    renderLate (s, directTime, lateRight, random);

    const auto from = (size_t) ((directTime + 0.3 * s.earlyLimit) * sampleRate);
    const auto to = (size_t) ((directTime + s.earlyLimit) * sampleRate);
    double earlyEnergy = 0.0, lateEnergy = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        earlyEnergy += wholeLeft[i] * wholeLeft[i] + wholeRight[i] * wholeRight[i];
        lateEnergy += lateLeft[i] * lateLeft[i] + lateRight[i] * lateRight[i];
    }
    const double lateGain = std::sqrt (earlyEnergy / std::max (lateEnergy, 1e-30));
    for (size_t i = 0; i < n; ++i)
    {
        const double g = lateGain * lateShare (((double) i / sampleRate - directTime) / s.earlyLimit);
        out.left[i] += g * lateLeft[i];
        out.right[i] += g * lateRight[i];
    }

    // Remove subsonic drift, then fade the last part so the file ends in silence.
    for (auto* channel : { &out.left, &out.right })
    {
        Biquad h1 = Biquad::butterworth (true, 18.0), h2 = h1;
        for (auto& x : *channel)
            x = h2.process (h1.process (x));

        const size_t fade = std::min (n / 5, (size_t) (0.25 * sampleRate));
        for (size_t i = 0; i < fade; ++i)
            (*channel)[n - 1 - i] *= 0.5 - 0.5 * std::cos (pi * (double) i / (double) fade);
    }

    double peak = 0.0;
    for (size_t i = 0; i < n; ++i)
        peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
    const double scale = std::pow (10.0, -1.0 / 20.0) / peak;
    for (size_t i = 0; i < n; ++i)
    {
        out.left[i] *= scale;
        out.right[i] *= scale;
    }
    return out;
}

void put16 (std::vector<unsigned char>& b, unsigned v) { b.push_back ((unsigned char) (v & 0xff)); b.push_back ((unsigned char) ((v >> 8) & 0xff)); }
void put32 (std::vector<unsigned char>& b, std::uint32_t v) { put16 (b, v & 0xffff); put16 (b, v >> 16); }
void putTag (std::vector<unsigned char>& b, const char* tag) { b.insert (b.end(), tag, tag + 4); }

std::vector<unsigned char> encodeWav (const Space& s, const Stereo& audio)
{
    const auto dataBytes = (std::uint32_t) s.frames * 6u;
    const long junkPayload = (long) s.fileBytes - 12 - 24 - 8 - (long) dataBytes - 8;
    if (junkPayload < 0 || (junkPayload & 1) != 0)
        throw std::runtime_error (std::string ("no room for the padding chunk in ") + s.fileName);

    std::vector<unsigned char> b;
    b.reserve ((size_t) s.fileBytes);
    putTag (b, "RIFF");
    put32 (b, (std::uint32_t) s.fileBytes - 8u);
    putTag (b, "WAVE");
    putTag (b, "fmt ");
    put32 (b, 16);
    put16 (b, 1);               // PCM
    put16 (b, 2);               // channels
    put32 (b, 44100);
    put32 (b, 44100u * 6u);     // bytes per second
    put16 (b, 6);               // block align
    put16 (b, 24);              // bits per sample
    putTag (b, "JUNK");
    put32 (b, (std::uint32_t) junkPayload);
    b.insert (b.end(), (size_t) junkPayload, 0);
    putTag (b, "data");
    put32 (b, dataBytes);

    const auto putSample = [&b] (double x)
    {
        const double clipped = std::max (-1.0, std::min (x, 8388607.0 / 8388608.0));
        const auto v = (std::int32_t) std::lround (clipped * 8388608.0);
        const auto u = (std::uint32_t) v;
        b.push_back ((unsigned char) (u & 0xff));
        b.push_back ((unsigned char) ((u >> 8) & 0xff));
        b.push_back ((unsigned char) ((u >> 16) & 0xff));
    };
    for (int i = 0; i < s.frames; ++i)
    {
        putSample (audio.left[(size_t) i]);
        putSample (audio.right[(size_t) i]);
    }

    if ((long) b.size() != s.fileBytes)
        throw std::runtime_error (std::string ("wrong size for ") + s.fileName);
    return b;
}

bool writeFile (const std::string& path, const std::string& content)
{
    // Write beside the target, then rename, so a failed run never leaves a half file behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (content.data(), (std::streamsize) content.size());
        out.close();   // the last buffered bytes go out here: a full disk shows only now
        if (! out)
        {
            std::remove (temporary.c_str());
            return false;
        }
    }
    return std::rename (temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main (int argc, char** argv)
{
    constexpr const char* usage =
        "usage: vgk_irsynth --wav-dir FOLDER\n"
        "\n"
        "Synthesises the reverb's built-in impulse responses as WAV files into FOLDER\n"
        "(the build runs it and embeds them in the resource table).\n"
        "  -h, --help   print this help\n";

    auto line = vgk::cli::parseCommandLine (argc, argv, { { "--wav-dir", true } });
    if (line.error.empty() && line.value ("--wav-dir").empty())
        line.error = "--wav-dir is required";
    if (const int code = vgk::cli::answerHelpOrMistake (line, "vgk_irsynth", usage); code >= 0)
        return code;

    const std::string wavDir = line.value ("--wav-dir");

    try
    {
        for (const auto& s : spaces)
        {
            const auto wav = encodeWav (s, renderSpace (s));
            if (! writeFile (wavDir + "/" + s.fileName, std::string (wav.begin(), wav.end())))
            {
                std::cerr << "vgk_irsynth: cannot write " << wavDir << "/" << s.fileName << "\n";
                return 1;
            }
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "vgk_irsynth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
