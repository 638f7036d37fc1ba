#pragma once

// Shared by the tests that load the built plug-in modules through the framework's hosting.

#include "tools/demosupport/DemoLibrary.h"
#include "platform/UserDocumentsFolder.h"
#include "parameters/LocalAppInfo.h"

#include "engine/DemoLibraryFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vgk::test
{
/** The artefact folder of the build type this build folder was made with. */
inline juce::File builtArtefacts()
{
    const juce::File root (VGK_BINARY_DIR "/plugin/VGK3_artefacts");
    for (const char* type : { "Release", "Debug", "RelWithDebInfo", "MinSizeRel" })
        if (root.getChildFile (type).isDirectory())
            return root.getChildFile (type);
    return root;
}

inline juce::String builtVst3Path() { return builtArtefacts().getChildFile ("VST3/VGK3.vst3").getFullPathName(); }
inline juce::String builtVst2Path() { return builtArtefacts().getChildFile ("VST/VGK3.so").getFullPathName(); }

/** Points this process's Documents folder (already a temporary one in the test binary) at the
    demo library: the settings the instrument reads name the library folder. */
inline void installDemoSettings()
{
    const auto documents = vgk::platform::getUserDocumentsFolder().toStdString();
    vgk::demo::writeDemoSettings (documents, demoLibraryFolder(), 4096, true);
    LocalAppInfo::getInstance().reloadFolders();
}

/** The framework's hosting format for one of the two modules. */
inline std::unique_ptr<juce::AudioPluginFormat> moduleFormat (bool vst3)
{
    if (vst3)
        return std::make_unique<juce::VST3PluginFormat>();
    return std::make_unique<juce::VSTPluginFormat>();
}

inline juce::String builtModulePath (bool vst3) { return vst3 ? builtVst3Path() : builtVst2Path(); }

/** A test case per module format, named for the test list. */
struct ModuleCase
{
    const char* name;
    bool vst3;
};

/** The single plug-in description of a module file, or null. */
inline std::unique_ptr<juce::PluginDescription> describeModule (juce::AudioPluginFormat& format, const juce::String& path)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, path);
    if (found.size() != 1)
        return nullptr;
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

/** A test run once per module format: the demo settings, the format and the module's
    description, made before the test. */
class ModuleTest : public ::testing::TestWithParam<ModuleCase>
{
protected:
    void SetUp() override
    {
        installDemoSettings();
        format = moduleFormat (GetParam().vst3);
        description = describeModule (*format, builtModulePath (GetParam().vst3));
        ASSERT_NE (description, nullptr);
    }

    std::unique_ptr<juce::AudioPluginFormat> format;
    std::unique_ptr<juce::PluginDescription> description;
};

/** Renders blocks of a hosted instance, feeding note events at given block indices. */
struct HostedPlayer
{
    juce::AudioPluginInstance& instance;
    int blockSize;

    std::vector<float> render (int numBlocks, const std::vector<std::pair<int, juce::MidiMessage>>& events = {})
    {
        std::vector<float> out;
        out.reserve ((size_t) (numBlocks * blockSize));
        juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumOutputChannels()), blockSize);
        for (int b = 0; b < numBlocks; ++b)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            for (auto& e : events)
                if (e.first == b)
                    midi.addEvent (e.second, 0);
            instance.processBlock (buffer, midi);
            for (int i = 0; i < blockSize; ++i)
                out.push_back (buffer.getSample (0, i));
        }
        return out;
    }
};

inline float rms (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min (to, x.size());
    if (to <= from)
        return 0.0f;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return (float) std::sqrt (sum / (double) (to - from));
}

/** Fundamental frequency by normalised autocorrelation (first peak within 90 % of the best). */
inline double estimatePitch (const std::vector<float>& x, size_t from, size_t length, double sampleRate,
                             double lowest = 60.0, double highest = 1200.0)
{
    if (from + length > x.size())
        return 0.0;
    const int minLag = (int) (sampleRate / highest);
    const int maxLag = (int) (sampleRate / lowest);
    const int n = (int) length - maxLag;
    if (n <= 0)
        return 0.0;

    std::vector<double> r ((size_t) maxLag + 2, 0.0);
    double best = 0.0;
    for (int lag = 1; lag <= maxLag + 1; ++lag)
    {
        double num = 0.0, e0 = 0.0, e1 = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double a = x[from + (size_t) i], b = x[from + (size_t) (i + lag)];
            num += a * b;
            e0 += a * a;
            e1 += b * b;
        }
        r[(size_t) lag] = (e0 > 0 && e1 > 0) ? num / std::sqrt (e0 * e1) : 0.0;
    }

    // Past the main lobe around lag 0 (the first dip below zero), the first peak within 90 %
    // of the best one is the period.
    int start = 1;
    while (start <= maxLag && r[(size_t) start] > 0.0)
        ++start;
    start = std::max (start, minLag);
    for (int lag = start; lag <= maxLag; ++lag)
        best = std::max (best, r[(size_t) lag]);

    for (int lag = start + 1; lag <= maxLag; ++lag)
    {
        const double c = r[(size_t) lag];
        if (c >= 0.9 * best && c >= r[(size_t) lag - 1] && c >= r[(size_t) lag + 1])
        {
            const double a = r[(size_t) lag - 1], b = r[(size_t) lag + 1];
            const double d = a - 2 * c + b;
            const double shift = d != 0.0 ? 0.5 * (a - b) / d : 0.0;
            return sampleRate / ((double) lag + shift);
        }
    }
    return 0.0;
}
} // namespace vgk::test
