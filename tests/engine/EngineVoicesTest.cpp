/*
 * Plays single notes of the demo library through the whole engine and checks the pitch that comes
 * out. The instruments are loaded into one pool, and each case then builds its own engine and
 * audio module on it, sends one note and renders it in blocks. The period measured in the left
 * channel is compared with the one worked out from key, transpose, articulation and reference
 * pitch.
 */
#include "DemoLibraryFixture.h"
#include "SampleLibraryTestSupport.h"

#include "engine/VTAudioModule.h"
#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"
#include "support/AllocationCounter.h"
#include "vocabulary/CentsToRatioTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vgk::test;
using namespace vgk::libtest;

namespace
{
    /** The fundamental period in samples by normalised autocorrelation, searched between
        0.6 and 1.6 times the expected period, refined by a parabola through the peak. */
    double measurePeriod (const std::vector<float>& x, double expected)
    {
        // An expected period of 100 samples gives lags from 60 to 162. Half and double the period
        // fall outside, so the search can't land an octave off. The signal must be longer than the
        // largest lag, and n leaves room for reading x[i + lag] one lag beyond it.
        const int minLag = (int) (expected * 0.6), maxLag = (int) (expected * 1.6) + 2;
        const int n = (int) x.size() - maxLag - 2;
        std::vector<double> r ((size_t) maxLag + 2, 0.0);

        // Runs one lag past both ends, so that the best lag has two neighbours for the parabola.
        for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
        {
            double sum = 0.0, e0 = 0.0, e1 = 0.0;
            for (int i = 0; i < n; ++i)
            {
                sum += (double) x[(size_t) i] * x[(size_t) (i + lag)];
                e0 += (double) x[(size_t) i] * x[(size_t) i];
                e1 += (double) x[(size_t) (i + lag)] * x[(size_t) (i + lag)];
            }
            // The tiny term keeps silence from dividing zero by zero; the result is then 0.
            r[(size_t) lag] = sum / std::sqrt (e0 * e1 + 1e-30);
        }

        int best = minLag;
        for (int lag = minLag; lag <= maxLag; ++lag)
            if (r[(size_t) lag] > r[(size_t) best])
                best = lag;

        // Neighbours of 0.8 and 0.9 around a peak of 1.0 give 0.5 * -0.1 / -0.3, so the peak moves
        // about 0.17 samples towards the higher one.
        const double a = r[(size_t) best - 1], b = r[(size_t) best], c = r[(size_t) best + 1];
        const double denominator = a - 2.0 * b + c;
        return best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0);
    }
}

TEST (EngineVoices, NotesThroughTheEngineSoundAtTheirPitch)
{
    buildCentsTable();
    VTSamplePool pool;
    const auto folder = demoLibraryFolder();
    for (const char* name : { vgk::demo::mainInstrumentName, vgk::demo::companionInstrumentName })
        ASSERT_EQ (pool.loadInstrument (VTSamplePool::databasePath (folder, name), name, 2048, memoryOptions (folder)), 0);

    struct Case { int articulation; int key; int transpose; int a4; float rate; };
    const Case cases[] = {
        { 100, 57, 0, 440, 48000.0f },    // sustain on string 4, A3
        { 100, 57, 5, 440, 44100.0f },    // a fourth up by transpose
        { 101, 52, 0, 446, 48000.0f },    // reference pitch 446 Hz: 23 cents up
        { 75, 64, 0, 440, 44100.0f },     // harmonic: looked up an octave up, sounds an octave up
    };

    for (const auto& c : cases)
    {
        VTSamplerEngine engine (2, 2048, nullptr, nullptr);
        engine.setSampleRate (c.rate);
        engine.setName (vgk::demo::mainInstrumentName);
        engine.a4Frequency = c.a4;
        VTAudioModule module (engine, pool);

        GuitarEvent note;
        note.type = GuitarEvent::noteStart;
        note.articulation = c.articulation;
        note.key = c.key;
        note.velocity = 110;
        note.transpose = c.transpose;
        note.preassigned = true;
        engine.sendGuitarEvent (note);
        ASSERT_EQ (engine.getVoices()->getActiveVoiceCount(), 1) << c.articulation;

        std::vector<float> left (512), right (512), rendered;
        float* channels[2] = { left.data(), right.data() };
        for (int block = 0; block < 24; ++block)
        {
            engine.render (channels, 2, 512);
            // Leaves out the first 4096 samples, where the note starts, and measures the 8192 that
            // follow.
            if (block >= 8)
                rendered.insert (rendered.end(), left.begin(), left.end());
        }

        // For the harmonic, key 64 counts as 76: about 659 Hz, or a period of 66.9 samples at
        // 44100.
        const int sounding = c.key + c.transpose + (c.articulation >= 75 && c.articulation <= 80 ? 12 : 0);
        const double cents = c.a4 == 446 ? 23.0 : 0.0;
        const double frequency = 440.0 * std::pow (2.0, (sounding - 69) / 12.0 + cents / 1200.0);
        const double expectedPeriod = c.rate / frequency;
        const double period = measurePeriod (rendered, expectedPeriod);
        // A tolerance of 0.4 percent is about 7 cents, far less than a semitone but wider than the
        // rounding of 446 Hz to whole cents.
        EXPECT_NEAR (period / expectedPeriod, 1.0, 0.004) << "id " << c.articulation << " key " << c.key
                                                          << ": " << c.rate / period << " Hz, expected " << frequency;
    }
}
