#include "fx/BandFilterDesign.h"

#include <algorithm>
#include <cmath>

namespace vgk
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double resonanceSpan = 0.7068583470577035; // 0.225 pi

constexpr double minimumQ = 0.02;
constexpr double maximumQ = 40.0;
constexpr double lowestNormalised = 1.0e-6;
constexpr double highestNormalised = 0.4999;
constexpr double narrowestRelativeBand = 1.0e-6;

/** The analog prototype: at most three conjugate pairs (the upper member is kept) and an
    optional real pole at -1. */
struct Prototype
{
    std::array<std::complex<double>, 3> pairs {};
    int numPairs = 0;
    bool realPole = false;
};

/** The pairs k >= 1 depend on the order alone, so they are constants (radius sqrt 2, angle
    pi/2 + (2k+1) pi/(2N)): a glide designs the filter for every sample and spends no time
    on them. Order 2 and 3 have none. */
struct FixedPair
{
    double re, im;
};

constexpr FixedPair fixedPairs[7][3] = {
    {}, {}, {}, {},
    { {}, { -1.3065629648763766, 0.5411961001461972 } },                                          // 4: 7pi/8
    { {}, { -1.1441228056353685, 0.8312538755549070 } },                                          // 5: 4pi/5
    { {}, { -1.0, 1.0 }, { -1.3660254037844388, 0.36602540378443843 } },                          // 6: 3pi/4, 11pi/12
};

/** The band-pass always uses Q 0.7071: its first pair is (-1, +-tan t), t = pi - (3pi/4 + 0.225pi (1/0.7071 - 1)/49). */
constexpr double bandPassPairImag = 0.9881198322794909;

std::complex<double> resonantPair (double q) noexcept
{
    if (q >= 1.0)
    {
        const double theta = pi - (0.75 * pi - resonanceSpan * (q - 1.0) / 39.0);
        return { -1.0 / std::tan (theta), 1.0 };
    }

    const double theta = pi - (0.75 * pi + resonanceSpan * (1.0 / q - 1.0) / 49.0);
    return { -1.0, std::tan (theta) };
}

Prototype makePrototype (int order, double q) noexcept
{
    Prototype p;

    if (order >= 2)
    {
        p.pairs[0] = q == bandPassPrototypeQ ? std::complex<double> (-1.0, bandPassPairImag) : resonantPair (q);
        p.numPairs = 1;

        for (int k = 1; k < order / 2; ++k)
            p.pairs[(size_t) p.numPairs++] = { fixedPairs[order][k].re, fixedPairs[order][k].im };
    }

    p.realPole = (order & 1) != 0;
    return p;
}

/** Bilinear transform (s = (1 - 1/z) / (1 + 1/z)) of the denominator s^2 + c1 s + c0, with
    the numerator given as multiples n0, n1, n2 of powers of 1/z. */
BandFilterSection bilinearQuadratic (double c1, double c0, double n0, double n1, double n2) noexcept
{
    const double scale = 1.0 / (1.0 + c1 + c0);
    BandFilterSection s;
    s.b0 = n0 * scale;
    s.b1 = n1 * scale;
    s.b2 = n2 * scale;
    s.a1 = 2.0 * (c0 - 1.0) * scale;
    s.a2 = (1.0 - c1 + c0) * scale;
    return s;
}

/** Bilinear transform of the denominator s + c0. */
BandFilterSection bilinearLinear (double c0, double n0, double n1) noexcept
{
    const double a0 = 1.0 + c0;
    BandFilterSection s;
    s.b0 = n0 / a0;
    s.b1 = n1 / a0;
    s.b2 = 0.0;
    s.a1 = (c0 - 1.0) / a0;
    s.a2 = 0.0;
    return s;
}

void designLowOrHighPass (bool highPass, const Prototype& proto, double wc, BandFilterCascade& out) noexcept
{
    int n = 0;

    for (int i = 0; i < proto.numPairs; ++i)
    {
        const double re = proto.pairs[(size_t) i].real();
        const double radius2 = std::norm (proto.pairs[(size_t) i]);

        if (highPass)
        {
            // s -> wc/s puts the pole pair at wc/p: s^2 / (s^2 + c1 s + c0).
            const double c1 = -2.0 * re * wc / radius2;
            const double c0 = wc * wc / radius2;
            out.sections[(size_t) n++] = bilinearQuadratic (c1, c0, 1.0, -2.0, 1.0);
        }
        else
        {
            // s -> s/wc puts it at wc p: c0 / (s^2 + c1 s + c0).
            const double c1 = -2.0 * re * wc;
            const double c0 = wc * wc * radius2;
            out.sections[(size_t) n++] = bilinearQuadratic (c1, c0, c0, 2.0 * c0, c0);
        }
    }

    if (proto.realPole)
        out.sections[(size_t) n++] = highPass ? bilinearLinear (wc, 1.0, -1.0)
                                              : bilinearLinear (wc, wc, wc);

    out.numSections = n;
}

/** One band-pass section from the analog pole pair (s, conj s): K s / (s^2 + c1 s + c0),
    with K chosen for unity magnitude at the centre w0. */
BandFilterSection bandPassSection (double c1, double c0, double w0) noexcept
{
    const double re = c0 - w0 * w0, im = c1 * w0;
    const double k = std::sqrt (re * re + im * im) / w0;
    return bilinearQuadratic (c1, c0, k, 0.0, -k);
}

void designBandPass (const Prototype& proto, double lowEdge, double highEdge, BandFilterCascade& out) noexcept
{
    const double bandwidth = highEdge - lowEdge;
    const double centre2 = lowEdge * highEdge;
    const double centre = std::sqrt (centre2);
    int n = 0;

    // s -> (s^2 + w0^2) / (B s): each prototype pole p becomes the two roots of
    // s^2 - p B s + w0^2 = 0.
    // Plain real arithmetic: this runs for every sample of a glide, and the library's
    // complex operators spend most of their time on infinity and NaN special cases.
    for (int i = 0; i < proto.numPairs; ++i)
    {
        const double tr = proto.pairs[(size_t) i].real() * bandwidth;
        const double ti = proto.pairs[(size_t) i].imag() * bandwidth;

        // root = sqrt (t^2 - 4 w0^2), principal branch
        const double zr = tr * tr - ti * ti - 4.0 * centre2;
        const double zi = 2.0 * tr * ti;
        const double modulus = std::sqrt (zr * zr + zi * zi);
        const double rr = std::sqrt (0.5 * std::max (0.0, modulus + zr));
        const double ri = std::copysign (std::sqrt (0.5 * std::max (0.0, modulus - zr)), zi);

        for (const double sign : { 1.0, -1.0 })
        {
            const double sr = 0.5 * (tr + sign * rr);
            const double si = 0.5 * (ti + sign * ri);
            out.sections[(size_t) n++] = bandPassSection (-2.0 * sr, sr * sr + si * si, centre);
        }
    }

    if (proto.realPole)
        out.sections[(size_t) n++] = bandPassSection (bandwidth, centre2, centre);

    out.numSections = n;
}

} // namespace

std::complex<double> BandFilterCascade::response (double normalisedFrequency) const noexcept
{
    const double w = 2.0 * pi * normalisedFrequency;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;

    std::complex<double> h (1.0, 0.0);

    for (int i = 0; i < numSections; ++i)
    {
        const auto& s = sections[(size_t) i];
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    }

    return h;
}

bool designBandFilter (BandFilterShape shape, const BandFilterSettings& settings, BandFilterCascade& out) noexcept
{
    const double fs = settings.sampleRate;

    if (! (std::isfinite (fs) && std::isfinite (settings.order) && std::isfinite (settings.frequencyHz)
           && std::isfinite (settings.q) && std::isfinite (settings.bandwidthHz)))
        return false;

    if (! (fs > 0.0))
        return false;

    const int order = std::clamp ((int) std::clamp (settings.order, 1.0, 6.0), 1, 6);
    const double q = shape == BandFilterShape::BandPass ? bandPassPrototypeQ
                                                        : std::clamp (settings.q, minimumQ, maximumQ);
    const Prototype proto = makePrototype (order, q);

    if (shape == BandFilterShape::BandPass)
    {
        const double centre = settings.frequencyHz / fs;
        const double halfWidth = 0.5 * std::fabs (settings.bandwidthHz) / fs;
        const double low = std::clamp (centre - halfWidth, lowestNormalised, highestNormalised);
        const double high = std::clamp (centre + halfWidth, lowestNormalised, highestNormalised);
        double lowEdge = std::tan (pi * low);
        double highEdge = std::tan (pi * high);

        if (highEdge - lowEdge < narrowestRelativeBand * lowEdge)
        {
            // Too narrow to be stable in double precision: widen it around its lower edge,
            // downwards when the band is already pressed against the top.
            if (high >= highestNormalised)
                lowEdge = highEdge / (1.0 + narrowestRelativeBand);
            else
                highEdge = lowEdge * (1.0 + narrowestRelativeBand);
        }

        designBandPass (proto, lowEdge, highEdge, out);
    }
    else
    {
        const double f = std::clamp (settings.frequencyHz / fs, lowestNormalised, highestNormalised);
        designLowOrHighPass (shape == BandFilterShape::HighPass, proto, std::tan (pi * f), out);
    }

    return true;
}

} // namespace vgk
