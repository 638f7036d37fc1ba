/*
 * Exercises the effects module VTFxModuleV1 (compressor, equaliser, echo, reverb) through its
 * parameter rows, its audio processing and its preset files. Most tests build a Chain, in which a
 * change goes through the parameter list to the module, then run noise, silence or an impulse
 * through it in blocks and compare the output with the input or with a second chain. Reverb
 * responses are built in the background, so tests that need a settled sound call settle() first.
 * Preset tests save and load XML in a temporary folder and check both the list and the module.
 */
#include "fx/VTFxModuleV1.h"
#include "instrument/VQGParameterList.h"
#include "fx/VTFxParameterBinding.h"
#include "support/AllocationCounter.h"
#include "support/ExtremeInputs.h"
#include "support/GoldenRender.h"
#include "support/HostileXml.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
/** The parameter list with the effects part of the processor's dispatch: store, then hand
    rows 46..200 to the module, as the processor's change handler does. */
class DispatchingList : public VQGParameterList
{
public:
    // The value is stored first, so the list already holds the new value while the module applies
    // it. As long as fx is null only the store happens.
    void parameterChanged (int index, float value) override
    {
        VQGParameterList::parameterChanged (index, value);
        if (fx != nullptr && index >= VTFxModuleV1::firstParameter && index <= VTFxModuleV1::lastParameter)
            fx->applyParameter (index, value);
    }

    // Not owned; null until the body of the Chain constructor sets it.
    VTFxModuleV1* fx = nullptr;
};

/** A parameter list, its binding and the module built on it, wired as the processor does. */
struct Chain
{
    Chain()
    {
        // The processor's order: the module exists, then the list applies its defaults.
        list.fx = &fx;
        // Between begin and end the reverb reports that it is not ready and the equaliser's live
        // band updates are off, so the defaults arrive as one batch instead of 155 separate live
        // changes.
        fx.beginStateRestore();
        list.applyAllParameters();
        fx.endStateRestore();
    }

    // Goes through the list, so the stored value and the module stay in step; calling
    // fx.applyParameter directly changes the module alone.
    void set (int index, float value) { list.parameterChanged (index, value); }
    float get (int index) { return list.getParameterValue (index); }

    // The order of these three members matters: the binding is built on the list and the module on
    // the binding. They are constructed in this order and destroyed in reverse, so the module goes
    // first.
    DispatchingList list;
    VTFxParameterBinding binding { list };
    VTFxModuleV1 fx { &binding };
};

using Stereo = std::vector<std::vector<float>>;

/** Fills the signal with white noise in place (no allocation). */
void fillNoise (Stereo& s, std::uint32_t seed = 1, float level = 0.5f)
{
    // The generator wraps at 2^32 and is scaled to about -level..level. From seed 1 the first
    // state is 1015568748, which is 0.2365 of the range, so x = 0.5 * (2 * 0.2365 - 1) = -0.264.
    // The state carries on from the left channel into the right, so the channels differ, while
    // equal seeds give equal signals that can be compared bit by bit.
    for (auto& ch : s)
        for (auto& x : ch)
        {
            seed = seed * 1664525u + 1013904223u;
            x = level * (float) ((double) seed / 4294967296.0 * 2.0 - 1.0);
        }
}

Stereo noise (int n, std::uint32_t seed = 1, float level = 0.5f)
{
    Stereo s (2, std::vector<float> ((size_t) n));
    fillNoise (s, seed, level);
    return s;
}

Stereo silence (int n) { return Stereo (2, std::vector<float> ((size_t) n, 0.0f)); }

/** Runs the signal through the module in place, in blocks of `block` frames. */
void run (VTFxModuleV1& fx, Stereo& s, int block = 512)
{
    // Both channels must have the same length. The last block may be short: 44100 frames are 86
    // blocks of 512 and one of 68.
    const int n = (int) s[0].size();
    for (int start = 0; start < n; start += block)
    {
        float* ch[] = { s[0].data() + start, s[1].data() + start };
        fx.processBlock (ch, 2, std::min (block, n - start));
    }
}

float peak (const std::vector<float>& x, int from = 0, int to = -1)
{
    // A negative to means up to the end. A NaN sample leaves m as it is, because std::max keeps
    // its first argument when the comparison is false, so finiteness has to be tested separately.
    float m = 0.0f;
    for (int i = from; i < (to < 0 ? (int) x.size() : to); ++i)
        m = std::max (m, std::abs (x[(size_t) i]));
    return m;
}

/** A value of the row's range other than its default (bool: the other state). */
float movedValue (int index)
{
    const auto& d = getProductParameterTable()[(size_t) index];
    // Switches use 1 for on and -1 for off. An integer moves by one, downwards if the default is
    // already the maximum. Other rows move 37 % of the way to the maximum: a default of 0 with a
    // maximum of 12 gives 4.44. If the default is the maximum they move towards the minimum
    // instead: 1 in a range of 0 to 1 gives 0.63.
    switch (d.kind)
    {
        case VTParam::kindBool: return d.defaultValue > 0.5f ? -1.0f : 1.0f;
        case VTParam::kindInt:  return d.defaultValue < d.maxValue ? d.defaultValue + 1.0f : d.defaultValue - 1.0f;
        default:
            return d.defaultValue < d.maxValue ? d.defaultValue + 0.37f * (d.maxValue - d.defaultValue)
                                               : d.defaultValue - 0.37f * (d.defaultValue - d.minValue);
    }
}

std::vector<int> sectionRows (int kind)
{
    std::vector<int> rows;
    // The combined kind has no range of its own here; it is taken apart into the four single
    // kinds. Both ends of a section range are inclusive.
    const std::vector<int> kinds = kind == VTFxModuleV1::allEffectsPreset ? std::vector<int> { 1, 2, 3, 4 } : std::vector<int> { kind };
    for (int k : kinds)
        for (int i = VTFxModuleV1::presetSectionRange (k).first; i <= VTFxModuleV1::presetSectionRange (k).second; ++i)
            rows.push_back (i);
    return rows;
}

// A uniquely named folder that lives as long as the object. The tests declare it before the Chain,
// so it is deleted after the module is gone.
struct TempFolder
{
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder = juce::File::createTempFile ("fxpresets");
};

/** Applies the module's settings synchronously and clears every tail (test set-up only). */
void settle (VTFxModuleV1& fx)
{
    // Waiting first keeps a late background response from arriving in the middle of a test's
    // audio. The reset comes last so that nothing left in the reverb reaches the first block.
    fx.getReverb().waitForRendering (30000);
    fx.prepare (44100.0);
    fx.getReverb().reset();
}
} // namespace

//==============================================================================
TEST (VTFxModuleV1, DefaultsRunTheReverbAloneOnTheDrySignal)
{
    Chain c;
    EXPECT_TRUE (c.fx.isEffectsOn());
    EXPECT_FALSE (c.fx.isCompressorOn());
    EXPECT_FALSE (c.fx.getEqualiser().isEnabled());
    EXPECT_FALSE (c.fx.isEchoOn());
    EXPECT_TRUE (c.fx.getReverb().isEnabled());
    settle (c.fx);

    // An impulse comes out unchanged at sample 0 (the hall's response starts later) and the
    // reverb's tail follows it.
    Stereo s = silence (8192);
    s[0][0] = s[1][0] = 1.0f;
    run (c.fx, s);
    EXPECT_NEAR (s[0][0], 1.0f, 0.05f);
    EXPECT_GT (peak (s[0], 100), 1.0e-3f);

    // With the reverb switched off the chain leaves the signal bit-exact.
    c.set (191, 0.0f);
    // Switching the reverb off only starts a fade, so 20 silent blocks (10240 samples) let it run
    // out before the exact comparison.
    for (int i = 0; i < 20; ++i)
    {
        Stereo quiet = silence (512);
        run (c.fx, quiet);
    }
    const Stereo in = noise (2048);
    Stereo out = in;
    run (c.fx, out);
    EXPECT_EQ (out, in);
}

TEST (VTFxModuleV1, EchoWithoutARunningTapIsSkipped)
{
    // The same chain with the echo on but no tap both activated and enabled, and with the
    // echo off: identical output.
    Chain withEcho, without;
    for (auto* c : { &withEcho, &without })
    {
        // The reverb is off so that its tail can't mask a difference, and the compressor is on so
        // that the chain really processes the signal.
        c->set (191, 0.0f);
        c->set (47, 1.0f);
        c->set (137, 0.0f);
        c->set (138, 0.0f);
    }
    withEcho.set (125, 1.0f);
    ASSERT_EQ (withEcho.fx.getEcho().getEnabledCount(), 0);

    // Both use the default seed, so the two inputs are identical.
    Stereo a = noise (4096), b = noise (4096);
    run (withEcho.fx, a);
    run (without.fx, b);
    EXPECT_EQ (a, b);

    // One tap enabled again: now the echo is heard.
    withEcho.set (137, 1.0f);
    // One second of room for the repeats. The peak is searched from sample 1000 so that the
    // impulse itself doesn't count.
    Stereo imp = silence (44100);
    imp[0][0] = imp[1][0] = 1.0f;
    run (withEcho.fx, imp);
    EXPECT_GT (peak (imp[0], 1000), 0.01f);
}

TEST (VTFxModuleV1, MasterSwitchFadesTheReverbOutThenStopsAndClearsItsTailWhenBackOn)
{
    Chain c;
    c.set (194, 3.0f);   // the large hall rings for seconds
    settle (c.fx);

    Stereo loud = noise (44100);
    run (c.fx, loud);

    c.set (46, 0.0f);
    // Still active right after the switch, because the fade needs further blocks to run in. A
    // caller that stopped calling at once would cut the tail off.
    EXPECT_TRUE (c.fx.isActive());
    int frames = 0;
    Stereo tail = silence (512);
    std::vector<float> heard;
    // The frame limit ends the loop even if the module never went idle. The input is silence, so
    // whatever is heard is the tail.
    while (c.fx.isActive() && frames < 44100)
    {
        Stereo block = silence (512);
        run (c.fx, block);
        heard.insert (heard.end(), block[0].begin(), block[0].end());
        frames += 512;
    }
    // 0.1 s = 4410 samples at 44.1 kHz: the module is done within the block holding its end.
    EXPECT_GE (frames, 4410);
    // 4410 samples end in the ninth block, so frames should be 9 * 512 = 4608.
    EXPECT_LE (frames, 4410 + 512);
    EXPECT_GT (peak (heard, 0, 512), 1.0e-3f);
    EXPECT_EQ (peak (heard, 4410), 0.0f);
    EXPECT_FALSE (c.fx.isActive());

    // Repeated "off" from automation changes nothing.
    c.set (46, 0.0f);
    EXPECT_FALSE (c.fx.isActive());

    // Back on: no old tail returns.
    c.set (46, 1.0f);
    EXPECT_TRUE (c.fx.isActive());
    Stereo after = silence (8192);
    // With silence going in, exactly zero must come out; any remainder of the large hall would
    // show here.
    run (c.fx, after);
    EXPECT_EQ (peak (after[0]), 0.0f);
    EXPECT_FALSE (c.fx.getReverb().isFadingOut());
}

TEST (VTFxModuleV1, WithTheEffectsOutNoReverbResponseIsBuiltUntilTheyComeBackIn)
{
    Chain c;
    c.set (46, 0.0f);   // the effects out; the reverb itself stays switched on
    ASSERT_TRUE (c.fx.getReverb().isEnabled());
    c.fx.prepare (48000.0);
    // One second at 48000 Hz, far longer than the fade of 0.1 s.
    Stereo out = noise (48000);
    run (c.fx, out);   // the master crossfade to the dry signal runs, and ends
    EXPECT_FALSE (c.fx.isActive());
    EXPECT_TRUE (c.fx.getReverb().waitForRendering (1000));
    c.fx.prepare (48000.0);   // a reverb in use would have its response built here
    EXPECT_LE (c.fx.getReverb().getLoadedImpulseLength(), 1) << "nothing built for a reverb no one hears";

    // Back in: the first blocks ask for the response, built in the background and heard.
    c.set (46, 1.0f);
    // Blocks have to keep running, since it is the processing that asks for the response and takes
    // it over. The loop stops as soon as a real response is loaded and gives up after 400 blocks,
    // at least 2 s of sleeping.
    for (int block = 0; block < 400 && c.fx.getReverb().getLoadedImpulseLength() <= 1; ++block)
    {
        Stereo some = noise (512, (std::uint32_t) block + 3);
        run (c.fx, some);
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    EXPECT_GT (c.fx.getReverb().getLoadedImpulseLength(), 48000);

    Stereo more = noise (48000, 11);
    const Stereo dry = more;
    run (c.fx, more);
    float wet = 0.0f;
    // The other effects are off by default, so output minus input is the reverb alone. The first
    // half second is left out to give the new response time to come in.
    for (int i = 24000; i < 48000; ++i)
        wet = std::max (wet, std::abs (more[0][(size_t) i] - dry[0][(size_t) i]));
    EXPECT_GT (wet, 0.01f);
}

TEST (VTFxModuleV1, ReverbBackOnDuringItsFadeCancelsTheFade)
{
    Chain c;
    c.set (194, 3.0f);
    settle (c.fx);
    Stereo loud = noise (22050);
    run (c.fx, loud);

    c.set (191, 0.0f);
    // A single short block, so the fade is still under way when the reverb is switched on again.
    Stereo one = noise (512, 7);
    run (c.fx, one);
    EXPECT_TRUE (c.fx.getReverb().isFadingOut());

    c.set (191, 1.0f);
    Stereo more = noise (22050, 9);
    const Stereo dry = more;
    run (c.fx, more);
    EXPECT_FALSE (c.fx.getReverb().isFadingOut());

    // Past where the fade would have silenced it, the reverb is still added to the signal.
    float wet = 0.0f;
    for (int i = 8192; i < 22050; ++i)
        wet = std::max (wet, std::abs (more[0][(size_t) i] - dry[0][(size_t) i]));
    EXPECT_GT (wet, 0.01f);
}

TEST (VTFxModuleV1, SlicedProcessingIsFullSlicesThenTheRest)
{
    // Both chains get the same settings and the same input, so equal output means that
    // processSliced cut the signal at the same places as the manual loop.
    Chain sliced, manual;
    for (auto* c : { &sliced, &manual })
    {
        c->set (191, 0.0f);
        c->set (47, 1.0f);
        c->set (59, 1.0f);
        c->set (125, 1.0f);
    }

    Stereo a = noise (513 + 1025), b = a;
    {
        float* ch[] = { a[0].data(), a[1].data() };
        // 513 frames must become 512 + 1, and the 1025 frames of the JUCE context overload 512 +
        // 512 + 1. The loop below passes exactly these lengths to processBlock.
        sliced.fx.processSliced (ch, 2, 513);
        float* rest[] = { a[0].data() + 513, a[1].data() + 513 };
        juce::dsp::AudioBlock<float> block (rest, 2, 1025);
        sliced.fx.processSliced (juce::dsp::ProcessContextReplacing<float> (block));
    }
    int start = 0;
    for (int len : { 512, 1, 512, 512, 1 })
    {
        float* ch[] = { b[0].data() + start, b[1].data() + start };
        manual.fx.processBlock (ch, 2, len);
        start += len;
    }
    EXPECT_EQ (a, b);
}

TEST (VTFxModuleV1, EqualiserParameterIndex)
{
    struct Case { bool none; int band; int kind; int expected; };
    // The expected rows follow base + band, with eight rows for each kind. The bases for kinds 0
    // to 7 are 61, 77, 85, 93, 69, 101, 109 and 117, so band 3 of kind 7 is 117 + 3 = 120. A set
    // none flag, a band outside 0 to 7 or a kind outside 0 to 7 gives -1.
    const Case cases[] = {
        { false, 3, 7, 120 }, { true, 3, 7, -1 }, { false, 0, 0, 61 }, { false, 7, 1, 84 },
        { false, 2, 2, 87 },  { false, 5, 3, 98 }, { false, 1, 4, 70 }, { false, 4, 5, 105 },
        { false, 6, 6, 115 }, { false, 0, 8, -1 }, { false, 8, 0, -1 }, { false, -1, 0, -1 },
    };
    for (const auto& k : cases)
        EXPECT_EQ (VTFxModuleV1::equaliserParameterIndex (k.none, k.band, k.kind), k.expected)
            << k.none << " " << k.band << " " << k.kind;
}

TEST (VTFxModuleV1, ImpulseTypeIsClampedAndTheUserSlotStaysReachable)
{
    Chain c;
    // The values of 1e30 don't fit an int, and converting such a float is undefined in C++, so the
    // limit has to be applied before the conversion.
    const std::pair<float, int> cases[] = { { -5.0f, 0 }, { 1.0f, 1 }, { 4.0f, 4 }, { 99.0f, 4 }, { -1.0e30f, 0 }, { 1.0e30f, 4 } };
    for (auto [value, expected] : cases)
    {
        c.fx.applyParameter (194, value);
        EXPECT_EQ (c.fx.getReverb().getIRType(), expected) << value;
    }
    // The last case left type 4, and NaN must leave it there.
    c.fx.applyParameter (194, std::nanf (""));
    EXPECT_EQ (c.fx.getReverb().getIRType(), 4);
}

TEST (VTFxModuleV1, DispatchReachesEveryEffect)
{
    Chain c;
    c.set (51, -30.0f);
    c.set (52, 6.0f);
    c.set (56, 3.0f);
    EXPECT_FLOAT_EQ (c.fx.getCompressor().getThreshold(), -30.0f);
    EXPECT_FLOAT_EQ (c.fx.getCompressor().getRatio(), 6.0f);
    EXPECT_FLOAT_EQ (c.fx.getCompressor().getMakeupDb(), 3.0f);

    c.set (60, -4.0f);
    // Frequency rows start at 69, Q rows at 77 and type rows at 61, each counted by a zero-based
    // band: 69 + 2, 77 + 2 and 61 + 5.
    c.set (71, 2500.0f);   // band 2 frequency
    c.set (79, 3.0f);      // band 2 Q
    c.set (66, 4.0f);      // band 5 type
    EXPECT_NEAR (c.fx.getEqualiser().getMakeupGain(), std::pow (10.0f, -4.0f / 20.0f), 1e-5f);
    EXPECT_FLOAT_EQ (c.fx.getEqualiser().getBandSettings (2).frequency, 2500.0f);
    EXPECT_FLOAT_EQ (c.fx.getEqualiser().getBandSettings (2).q, 3.0f);
    EXPECT_EQ (c.fx.getEqualiser().getBandSettings (5).type, 4);

    c.set (129, -20.0f);
    c.set (130, -3.0f);
    c.set (139, 1.0f);   // tap 2 enabled
    c.set (133, 1.0f);   // tap 2 activated
    EXPECT_FLOAT_EQ (c.fx.getEcho().getSendDb(), -20.0f);
    EXPECT_FLOAT_EQ (c.fx.getEcho().getReverbSendDb(), -3.0f);
    // A tap counts only when it is both activated and enabled. Two taps run by default, and tap 2
    // makes three.
    EXPECT_EQ (c.fx.getEcho().getEnabledCount(), 3);

    c.set (195, 70.0f);
    c.set (196, 25.0f);
    c.set (199, -2.0f);
    c.set (200, -8.0f);
    EXPECT_EQ (c.fx.getReverb().getSize(), 70);
    EXPECT_EQ (c.fx.getReverb().getPreDelayMs(), 25);
    EXPECT_FLOAT_EQ (c.fx.getReverb().getVolumeDb(), -2.0f);
    EXPECT_FLOAT_EQ (c.fx.getReverb().getSendDb(), -8.0f);

    // Tempo sync off applies the stored BPM at once; on follows the host.
    c.fx.setHostTempo (100.0, 4);
    c.set (127, 90.0f);
    c.set (128, 0.0f);
    EXPECT_EQ (c.fx.getEcho().getTap (0).getBpm(), 90.0);
    c.set (128, 1.0f);
    EXPECT_EQ (c.fx.getEcho().getTap (0).getBpm(), 100.0);
}

//==============================================================================
class FxPresetRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P (FxPresetRoundTrip, EverySettingOfTheKindComesBack)
{
    const int kind = GetParam();
    TempFolder tmp;
    const auto file = tmp.file ("preset.xml");

    // Every row of the section is moved off its default, so a row that wasn't saved or loaded
    // would show up as a default in the fresh chain b.
    Chain a;
    for (int i : sectionRows (kind))
        a.set (i, movedValue (i));
    ASSERT_TRUE (a.fx.savePresetFile (file.getFullPathName(), kind, "Me", "Warm"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName (VTFxModuleV1::presetRootName (kind)));
    EXPECT_EQ (xml->getStringAttribute ("Author"), "Me");
    EXPECT_EQ (xml->getStringAttribute ("Category"), "Warm");
    EXPECT_EQ (xml->getStringAttribute ("Rating"), "0");

    Chain b;
    ASSERT_TRUE (b.fx.loadPresetFile (file.getFullPathName(), kind));
    for (int i : sectionRows (kind))
    {
        // The list and the module are checked separately: a load has to store each value and apply
        // it as well.
        EXPECT_EQ (b.get (i), a.get (i)) << i;
        EXPECT_EQ (b.fx.getAppliedValue (i), a.get (i)) << i;
    }
    // Only the compressor preset (1) and the combined one (5) hold the threshold. After the other
    // kinds it must still be at its default of -18 dB.
    EXPECT_FLOAT_EQ (b.fx.getCompressor().getThreshold(), kind == 1 || kind == 5 ? a.fx.getCompressor().getThreshold() : -18.0f);
}

// GoogleTest allows only letters, digits and underscores in these suffixes and requires them to be
// unique, which the root element names have to satisfy.
INSTANTIATE_TEST_SUITE_P (Kinds, FxPresetRoundTrip,
                          ::testing::Values (VTFxModuleV1::compressorPreset, VTFxModuleV1::delayPreset,
                                             VTFxModuleV1::eqPreset, VTFxModuleV1::reverbPreset,
                                             VTFxModuleV1::allEffectsPreset),
                          [] (const auto& info) { return VTFxModuleV1::presetRootName (info.param).toStdString(); });

TEST (VTFxModuleV1Presets, FileLayoutAndSwitchValues)
{
    TempFolder tmp;
    const auto file = tmp.file ("comp.xml");
    Chain c;
    c.set (51, -18.0f);
    ASSERT_TRUE (c.fx.savePresetFile (file.getFullPathName(), 1, "A", "B"));
    const auto text = file.loadFileAsString();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("<Compressor Author=\"A\" Category=\"B\" Rating=\"0\">"));
    // Off is written as the stored value, here -1.0 for one switch and 0.0 for the other, and
    // loading has to read both as off.
    EXPECT_TRUE (text.contains ("<Parameter Name=\"FX-Comp-Toggle\" Value=\"-1.0\"/>"));
    EXPECT_TRUE (text.contains ("<Parameter Name=\"FX-Comp-SoftKnee\" Value=\"0.0\"/>"));
    EXPECT_TRUE (text.contains ("<Parameter Name=\"FX-Comp-Thres\" Value=\"-18.0\"/>"));
    EXPECT_FALSE (text.contains ("FX-Delay"));

    // Loading it switches both off again.
    c.set (47, 1.0f);
    c.set (50, 1.0f);
    ASSERT_TRUE (c.fx.loadPresetFile (file.getFullPathName(), 1));
    EXPECT_FALSE (c.fx.isCompressorOn());
    EXPECT_FALSE (c.fx.getCompressor().isSoftKnee());

    // The reverb section ends in the user file element; the equaliser leaves out 117..124.
    ASSERT_TRUE (c.fx.savePresetFile (file.getFullPathName(), 4, "A", "B"));
    auto reverb = juce::parseXML (file);
    // Ten parameter rows, 191 to 200, and then the user file element at index 10.
    EXPECT_EQ (reverb->getNumChildElements(), 11);
    EXPECT_TRUE (reverb->getChildElement (10)->hasTagName ("third_IR"));
    ASSERT_TRUE (c.fx.savePresetFile (file.getFullPathName(), 3, "A", "B"));
    EXPECT_FALSE (file.loadFileAsString().contains ("FX-EQ-Freq-Ex"));
    ASSERT_TRUE (c.fx.savePresetFile (file.getFullPathName(), 5, "A", "B"));
    auto all = juce::parseXML (file);
    ASSERT_EQ (all->getNumChildElements(), 4);
    // The sections stand in this fixed order, which isn't the numeric order of the kinds (Delay is
    // 2, EQ is 3). Author belongs to the root element, not to the sections inside it.
    EXPECT_TRUE (all->getChildElement (0)->hasTagName ("Compressor"));
    EXPECT_TRUE (all->getChildElement (1)->hasTagName ("EQ"));
    EXPECT_TRUE (all->getChildElement (2)->hasTagName ("Delay"));
    EXPECT_TRUE (all->getChildElement (3)->hasTagName ("Reverb"));
    EXPECT_FALSE (all->getChildElement (0)->hasAttribute ("Author"));
}

TEST (VTFxModuleV1Presets, RatingOfTheReplacedFileIsKept)
{
    TempFolder tmp;
    const auto file = tmp.file ("p.xml");
    Chain c;
    // The rating is taken from whatever root element the old file has, so even a Delay file passes
    // on its 2. Text that doesn't parse, a missing rating, a negative one and one that isn't a
    // number all give 0.
    const std::pair<const char*, const char*> cases[] = {
        { "<Compressor Rating=\"4\"/>", "4" }, { "<Delay Rating=\"2\"/>", "2" }, { "<Compressor/>", "0" },
        { "not xml at all", "0" },            { "<C Rating=\"-3\"/>", "0" },     { "<C Rating=\"x5\"/>", "0" },
    };
    for (auto [existing, rating] : cases)
    {
        file.replaceWithText (existing);
        ASSERT_TRUE (c.fx.savePresetFile (file.getFullPathName(), 1, "", ""));
        EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("Rating"), rating) << existing;
    }
}

TEST (VTFxModuleV1Presets, RefusedFilesChangeNothing)
{
    TempFolder tmp;
    Chain c;
    // The file holds -30 and the chain is then moved to -10, so a refused load that still applied
    // something would show in row 51.
    c.set (51, -30.0f);
    const auto comp = tmp.file ("comp.xml");
    ASSERT_TRUE (c.fx.savePresetFile (comp.getFullPathName(), 1, "", ""));
    c.set (51, -10.0f);

    const auto write = [&] (const char* name, const juce::String& text) {
        auto f = tmp.file (name);
        f.replaceWithText (text);
        return f.getFullPathName();
    };
    juce::String huge ("<Compressor>");
    // The padding alone reaches the size limit and the tags go past it. The text is otherwise
    // valid XML with the right root, so only its size can get it refused.
    huge << juce::String::repeatedString (" ", (int) VTFxModuleV1::maxPresetFileBytes) << "</Compressor>";

    // Each row is a path and the kind it is loaded as. The cut-off file already contains a
    // complete name and value, which must not be applied before the whole text has been parsed.
    const std::pair<juce::String, int> cases[] = {
        { comp.getFullPathName(), 2 },                       // a compressor file as an echo preset
        { comp.getFullPathName(), 0 },                       // unknown kinds
        { comp.getFullPathName(), 6 },
        { comp.getFullPathName(), 5 },                       // not an "FX" root
        { tmp.file ("missing.xml").getFullPathName(), 1 },
        { write ("empty.xml", ""), 1 },
        { write ("bad.xml", "<Compressor><Parameter Name=\"FX-Comp-Thres\" Value=\"-40\""), 1 },
        { write ("huge.xml", huge), 1 },
        { tmp.folder.getFullPathName(), 1 },
        { "relative/comp.xml", 1 },
    };
    for (const auto& [path, kind] : cases)
    {
        EXPECT_FALSE (c.fx.loadPresetFile (path, kind)) << path << " " << kind;
        EXPECT_FLOAT_EQ (c.get (51), -10.0f);
    }
    EXPECT_FALSE (c.fx.savePresetFile (comp.getFullPathName(), 9, "", ""));
    EXPECT_FALSE (c.fx.savePresetFile (tmp.folder.getFullPathName(), 1, "", ""));

    // Without parameter access there are no names to read or write.
    VTFxModuleV1 bare;
    EXPECT_FALSE (bare.savePresetFile (tmp.file ("x.xml").getFullPathName(), 1, "", ""));
    EXPECT_FALSE (bare.loadPresetFile (comp.getFullPathName(), 1));
}

TEST (VTFxModuleV1Presets, ForeignNamesAreIgnoredAndAnFxRootMayHoldOneSection)
{
    TempFolder tmp;
    Chain c;
    const auto file = tmp.file ("x.xml");
    // The first parameter belongs to another section and the second has no name; both are skipped.
    // The ratio after them must still be applied, so one odd element doesn't end the load.
    file.replaceWithText ("<Compressor><Parameter Name=\"FX-Delay-Grid\" Value=\"9\"/>"
                          "<Parameter Value=\"-40\"/><Parameter Name=\"FX-Comp-Ratio\" Value=\"5\"/><Junk/></Compressor>");
    ASSERT_TRUE (c.fx.loadPresetFile (file.getFullPathName(), 1));
    // Still the default, not the 9 from the file.
    EXPECT_FLOAT_EQ (c.get (126), 4.0f);
    EXPECT_FLOAT_EQ (c.get (52), 5.0f);

    file.replaceWithText ("<FX><Other/><EQ><Parameter Name=\"FX-EQ-Toggle\" Value=\"1.0\"/>"
                          "<Parameter Name=\"FX-EQ-Gain3\" Value=\"-6.5\"/></EQ></FX>");
    ASSERT_TRUE (c.fx.loadPresetFile (file.getFullPathName(), 5));
    EXPECT_TRUE (c.fx.getEqualiser().isEnabled());
    // Band names count from 1 and getBandSettings from 0, so Gain3 is band 2.
    EXPECT_FLOAT_EQ (c.fx.getEqualiser().getBandSettings (2).gain, -6.5f);
    // A state restore turns live updates off while it runs, so a finished load must leave them on.
    EXPECT_TRUE (c.fx.getEqualiser().getLiveBandUpdates());
}

TEST (VTFxModuleV1Presets, UserImpulsePathMustNameAReadableWav)
{
    TempFolder tmp;
    Chain c;
    const auto wav = tmp.file ("my room.wav");
    {
        juce::WavAudioFormat format;
        // The writer takes over the stream, and it has to be destroyed at the end of this block so
        // that the file is complete before the module reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 44100.0, 1, 32, {}, 0));
        juce::AudioBuffer<float> b (1, 4410);
        // A short decaying response: the factor steps through -1, -2/3, ... 1 every seven samples,
        // under an envelope that falls to 1/e after 600 samples. 4410 samples are 0.1 s.
        for (int i = 0; i < 4410; ++i)
            b.setSample (0, i, std::exp (-i / 600.0f) * ((i % 7) - 3) / 3.0f);
        writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }

    // Writes a reverb preset that holds nothing but the user file element, replacing the one
    // before, and returns its path.
    const auto preset = [&] (const juce::String& path) {
        auto root = std::make_unique<juce::XmlElement> ("Reverb");
        root->createNewChildElement ("third_IR")->setAttribute ("path", path);
        auto f = tmp.file ("rev.xml");
        root->writeTo (f);
        return f.getFullPathName();
    };

    ASSERT_TRUE (c.fx.loadPresetFile (preset (wav.getFullPathName()), 4));
    EXPECT_EQ (c.fx.getReverb().getLoadedThirdPartyPath(), wav.getFullPathName());

    // A missing file, a folder, a readable file that is no WAV, and a device that never reaches
    // its end. The preset itself still loads and returns true; only the path is refused, and the
    // response loaded before stays.
    for (const auto& bad : { tmp.file ("missing.wav").getFullPathName(), tmp.folder.getFullPathName(),
                             tmp.file ("rev.xml").getFullPathName(), juce::String ("/dev/zero") })
    {
        EXPECT_TRUE (c.fx.loadPresetFile (preset (bad), 4));
        EXPECT_EQ (c.fx.getReverb().getLoadedThirdPartyPath(), wav.getFullPathName()) << bad;
    }
}

//==============================================================================
TEST (VTFxModuleV1, StateRestoreWithEveryEffectsRowMovedKeepsEveryValue)
{
    Chain a;
    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        a.set (i, movedValue (i));

    // Taken from the list after the moves, as the values a saved state would hold. Entry 0 is row
    // 46, hence the subtraction of firstParameter below.
    std::vector<float> saved;
    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        saved.push_back (a.get (i));

    Chain b;
    b.fx.beginStateRestore();
    // These two flags mark the restore: rows set between begin and end are only collected, as far
    // as the reverb's readiness and the live band updates go, until endStateRestore() switches
    // both back on.
    EXPECT_FALSE (b.fx.getReverb().isReady());
    EXPECT_FALSE (b.fx.getEqualiser().getLiveBandUpdates());
    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        b.set (i, saved[(size_t) (i - VTFxModuleV1::firstParameter)]);
    b.fx.endStateRestore();
    EXPECT_TRUE (b.fx.getReverb().isReady());
    EXPECT_TRUE (b.fx.getEqualiser().getLiveBandUpdates());

    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        EXPECT_EQ (b.get (i), saved[(size_t) (i - VTFxModuleV1::firstParameter)]) << i;

    auto& ca = a.fx.getCompressor();
    auto& cb = b.fx.getCompressor();
    // Compared exactly, without a tolerance: both chains received the same floats, so the effects
    // must arrive at the same settings.
    EXPECT_EQ (cb.getThreshold(), ca.getThreshold());
    EXPECT_EQ (cb.getRatio(), ca.getRatio());
    EXPECT_EQ (cb.isSoftKnee(), ca.isSoftKnee());
    EXPECT_EQ (cb.getDetectorPath(), ca.getDetectorPath());
    EXPECT_EQ (b.fx.isEffectsOn(), a.fx.isEffectsOn());
    EXPECT_EQ (b.fx.isCompressorOn(), a.fx.isCompressorOn());
    EXPECT_EQ (b.fx.isEchoOn(), a.fx.isEchoOn());
    for (int band = 0; band < VTEQV1::numBands; ++band)
    {
        const auto x = a.fx.getEqualiser().getBandSettings (band), y = b.fx.getEqualiser().getBandSettings (band);
        EXPECT_EQ (x.frequency, y.frequency);
        EXPECT_EQ (x.frequencyEx, y.frequencyEx);
        EXPECT_EQ (x.gain, y.gain);
        EXPECT_EQ (x.q, y.q);
        EXPECT_EQ (x.order, y.order);
        EXPECT_EQ (x.type, y.type);
        EXPECT_EQ (x.enabled, y.enabled);
        EXPECT_EQ (x.activated, y.activated);
    }
    EXPECT_EQ (a.fx.getEcho().getEnabledCount(), b.fx.getEcho().getEnabledCount());
    EXPECT_EQ (a.fx.getEcho().getSendDb(), b.fx.getEcho().getSendDb());
    auto& ra = a.fx.getReverb();
    auto& rb = b.fx.getReverb();
    EXPECT_EQ (ra.getIRType(), rb.getIRType());
    EXPECT_EQ (ra.getSize(), rb.getSize());
    EXPECT_EQ (ra.getPreDelayMs(), rb.getPreDelayMs());
    EXPECT_EQ (ra.getBassGainDb(), rb.getBassGainDb());
    EXPECT_EQ (ra.isTrebleOn(), rb.isTrebleOn());
    EXPECT_EQ (ra.getOutputGain(), rb.getOutputGain());
}

TEST (VTFxModuleV1, NoAllocationWhileEveryEffectsRowMovesUnderAutomation)
{
    Chain c;
    c.fx.applyDemoChain();
    settle (c.fx);
    Stereo block = noise (512);
    // Blocks run before counting starts, so that work done only once after the set-up isn't
    // counted.
    for (int i = 0; i < 40; ++i)
        run (c.fx, block);

    for (int round = 0; round < 4; ++round)
    {
        {
            // Counts from here to the end of the scope: 155 rows, each with a parameter change, a
            // tempo change and a block. The count is read inside the scope, while the counter is
            // alive.
            vgk::test::AllocationCounter counter;
            for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
            {
                const auto& d = getProductParameterTable()[(size_t) i];
                // Even rounds move the rows and odd rounds put the defaults back, so each round
                // changes the settings again. The call goes straight to the module and leaves the
                // list out of the count.
                c.fx.applyParameter (i, round % 2 == 0 ? movedValue (i) : d.defaultValue);
                c.fx.setHostTempo (100.0 + round, 4);
                fillNoise (block, (std::uint32_t) i);
                float* ch[] = { block[0].data(), block[1].data() };
                c.fx.processBlock (ch, 2, 512);
            }
            EXPECT_EQ (counter.count(), 0u) << "round " << round;
        }

        // Let the background work (tables, responses) finish, then let the audio side take it.
        c.fx.getReverb().waitForRendering (30000);
        {
            vgk::test::AllocationCounter counter;
            // 100 blocks are 51200 frames, over a second, which gives the finished background work
            // time to be taken over by the audio side.
            for (int i = 0; i < 100; ++i)
            {
                float* ch[] = { block[0].data(), block[1].data() };
                c.fx.processBlock (ch, 2, 512);
            }
            EXPECT_EQ (counter.count(), 0u) << "round " << round;
        }
    }
}

TEST (VTFxModuleV1, SurvivesExtremeInputsWithEveryEffectOn)
{
    Chain c;
    c.fx.applyDemoChain();
    settle (c.fx);
    // processSliced is used because it accepts any block length and cuts it into slices of at most
    // 512 frames.
    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int numFrames) {
        c.fx.processSliced (ch, numChannels, numFrames);
    });
    vgk::test::expectSurvivesExtremeInputs ([&] (float* const* ch, int numChannels, int numFrames) {
        c.fx.processSliced (ch, numChannels, numFrames);
    }, 1, 700, 8);
}

TEST (VTFxModuleV1, GoldenRenderOfTheDemoChain)
{
    Chain c;
    c.fx.applyDemoChain();
    // A fixed tempo, a fixed seed and a response that is already built keep the render repeatable;
    // anything that depended on timing would make the comparison fail at random.
    c.fx.setHostTempo (100.0, 4);
    settle (c.fx);

    // Plucked-string-like notes: decaying harmonics with a noisy attack, every 0.5 s.
    const int n = 44100 * 2;
    Stereo s = silence (n);
    std::uint32_t seed = 3;
    for (int note = 0; note < 4; ++note)
    {
        // Each note is five semitones above the last: 110, 146.8, 196.0 and 261.6 Hz.
        const double f = 110.0 * std::pow (2.0, note * 5 / 12.0);
        for (int i = 0; i < 22050; ++i)
        {
            const int k = note * 22050 + i;
            seed = seed * 1664525u + 1013904223u;
            const double t = i / 44100.0;
            double x = 0.0;
            // Harmonic h starts at 1 / h and decays at a rate of 3 + h, so the upper ones die away
            // first, as on a string. The noise added below falls to 1/e in 5 ms.
            for (int h = 1; h <= 6; ++h)
                x += std::sin (2.0 * juce::MathConstants<double>::pi * f * h * t) * std::exp (-t * (3.0 + h)) / h;
            x += ((double) seed / 4294967296.0 - 0.5) * std::exp (-t * 200.0);
            // The right channel is slightly quieter, so a swap of the channels would change the
            // result.
            s[0][(size_t) k] = (float) (0.4 * x);
            s[1][(size_t) k] = (float) (0.38 * x);
        }
    }
    run (c.fx, s);

    std::vector<float> interleaved;
    interleaved.reserve ((size_t) n * 2);
    for (int i = 0; i < n; ++i)
    {
        interleaved.push_back (s[0][(size_t) i]);
        interleaved.push_back (s[1][(size_t) i]);
    }
    // Changing the chain, the notes or the seed means a new reference render; the comparison
    // allows 1e-4.
    vgk::test::expectMatchesGolden ("fx_demo_chain", interleaved, 1e-4f);
}

TEST (VTFxModuleV1, MasterSwitchCrossfadesCompressionAndEchoWithoutASkip)
{
    Chain c;
    // The reverb is off so that its tail doesn't blur the check for a dry signal after the fade.
    c.set (191, 0.0f);
    c.set (47, 1.0f);
    c.set (51, -40.0f);   // heavy gain reduction and make-up: a cut would be a step of several dB
    c.set (52, 8.0f);
    c.set (56, 12.0f);
    c.set (125, 1.0f);
    c.fx.setHostTempo (240.0, 4);

    const int n = 3 * 44100, switchAt = 2 * 44100;
    Stereo in = silence (n);
    for (int i = 0; i < n; ++i)
        in[0][(size_t) i] = in[1][(size_t) i] = 0.5f * (float) std::sin (i * 0.05);
    Stereo out = in;

    // As the output stage calls it: only while active, in blocks of 512; the switch goes
    // off at a block boundary.
    for (int start = 0; start < n; start += 512)
    {
        // 88200 % 512 is 136, so the switch falls at sample 88064, just before that block is
        // processed.
        if (start == switchAt - switchAt % 512)
            c.set (46, 0.0f);
        // Once the module is idle the loop skips it, so out keeps the copied input from there on.
        if (c.fx.isActive())
        {
            float* ch[] = { out[0].data() + start, out[1].data() + start };
            c.fx.processBlock (ch, 2, std::min (512, n - start));
        }
    }

    // The processed part (output minus input) shrinks smoothly to nothing: no jump larger
    // than the signal's own slope allows, and exactly dry from 0.1 s after the switch.
    const int from = switchAt - switchAt % 512;
    float largestStep = 0.0f;
    // Starts 64 samples before the switch so that a step at the boundary itself is included.
    for (int i = from - 64; i < from + 4410; ++i)
    {
        const float a = out[0][(size_t) i - 1] - in[0][(size_t) i - 1];
        const float b = out[0][(size_t) i] - in[0][(size_t) i];
        largestStep = std::max (largestStep, std::abs (b - a));
    }
    // Makes sure there is something to fade; with no processed part the smoothness check would
    // pass without proving anything. Two samples nine apart are added up because one alone could
    // fall on a zero crossing.
    EXPECT_GT (std::abs (out[0][(size_t) from - 1] - in[0][(size_t) from - 1]) + std::abs (out[0][(size_t) from - 10] - in[0][(size_t) from - 10]), 0.05f);
    // The input moves by at most 0.5 * 0.05 = 0.025 per sample, and the limit is just above that.
    EXPECT_LT (largestStep, 0.03f);
    for (int i = from + 4410; i < n; ++i)
        ASSERT_EQ (out[0][(size_t) i], in[0][(size_t) i]) << i;
    EXPECT_FALSE (c.fx.isActive());

    // Back on: it starts from the dry signal.
    c.set (46, 1.0f);
    Stereo back = in;
    run (c.fx, back);
    // The crossfade from dry to processed starts over, so the first two samples must still be
    // close to the input although the chain's make-up gain is 12 dB.
    EXPECT_NEAR (back[0][0], in[0][0], 1.0e-3f);
    EXPECT_NEAR (back[0][1], in[0][1], 1.0e-3f);
}

TEST (VTFxModuleV1, AutomationAndPresetLoadsWhileTheAudioThreadRuns)
{
    // Host automation on one thread, preset loads on this (the message) thread, blocks on a
    // third: nothing may crash, and the output stays finite. (The thread sanitizer build
    // checks the hand-overs.)
    TempFolder tmp;
    Chain c;
    c.fx.applyDemoChain();
    const auto file = tmp.file ("all.xml");
    ASSERT_TRUE (c.fx.savePresetFile (file.getFullPathName(), VTFxModuleV1::allEffectsPreset, "", ""));

    // Atomic because the threads share them: stop is set here and read by both workers, while
    // finite is written by the audio thread and read here after the join.
    std::atomic<bool> stop { false };
    std::atomic<bool> finite { true };
    std::thread audio ([&] {
        Stereo block = silence (512);
        std::uint32_t seed = 5;
        while (! stop.load())
        {
            fillNoise (block, ++seed);
            float* ch[] = { block[0].data(), block[1].data() };
            c.fx.processBlock (ch, 2, 512);
            for (float x : block[0])
                if (! std::isfinite (x))
                    finite = false;
        }
    });
    // Calls the module directly and not the list, so the list is left to the preset loads on the
    // main thread.
    std::thread automation ([&] {
        for (int round = 0; round < 6 && ! stop.load(); ++round)
            for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
            {
                const auto& d = getProductParameterTable()[(size_t) i];
                c.fx.applyParameter (i, round % 2 == 0 ? movedValue (i) : d.defaultValue);
                c.fx.setHostTempo (90.0 + round, 4);
            }
    });

    // Only EXPECT may be used while the threads run. An ASSERT would return from the test, and
    // destroying a std::thread that hasn't been joined ends the program.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (c.fx.loadPresetFile (file.getFullPathName(), VTFxModuleV1::allEffectsPreset));

    // The automation is joined before stop is set, so it completes all six rounds and blocks keep
    // running beside it until its last change.
    automation.join();
    stop = true;
    audio.join();
    EXPECT_TRUE (finite.load());
}

TEST (VTFxModuleV1, SyncTakesEveryRowFromTheList)
{
    Chain a;
    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        a.set (i, movedValue (i));

    // Reads the same list through a's binding, but a's list dispatches only to a.fx. Nothing
    // reaches this module until it is synced, and NaN marks a row that hasn't been applied yet.
    VTFxModuleV1 second (&a.binding);
    EXPECT_TRUE (std::isnan (second.getAppliedValue (51)));
    second.syncFromParameters();
    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        EXPECT_EQ (second.getAppliedValue (i), a.get (i)) << i;
    EXPECT_EQ (second.getCompressor().getThreshold(), a.fx.getCompressor().getThreshold());
    EXPECT_EQ (second.getReverb().getSize(), a.fx.getReverb().getSize());
    EXPECT_TRUE (second.getReverb().isReady());
}

//==============================================================================
namespace
{
/** The module on a parameter list that dispatches to it itself, as in the processor. */
struct WiredChain
{
    // As in Chain, the module is connected before the defaults are applied; the other way round
    // the defaults would be stored without reaching it.
    WiredChain()
    {
        list.setFxModule (&fx);
        fx.beginStateRestore();
        list.applyAllParameters();
        fx.endStateRestore();
    }

    // The same order as in Chain, and for the same reason: each member is built on the one before.
    VQGParameterList list;
    VTFxParameterBinding binding { list };
    VTFxModuleV1 fx { &binding };
};

juce::String effectsRowsText (VQGParameterList& list)
{
    // All effects rows as one string, so a single comparison before and after a load covers every
    // row.
    juce::String text;
    for (int i = VTFxModuleV1::firstParameter; i <= VTFxModuleV1::lastParameter; ++i)
        text << list.getParameterValue (i) << " ";
    return text;
}
} // namespace

TEST (VTFxModuleV1Presets, HostileFilesAreRefusedAndChangeNothing)
{
    TempFolder tmp;
    // An existing file whose path is handed to the generator of the hostile texts, so that they
    // can refer to something real.
    vgk::test::SecretFile secret;
    WiredChain c;
    c.fx.applyDemoChain();
    const auto file = tmp.file ("hostile.xml");

    // One kind with a single section and the combined one, since the root element and the way to
    // the sections differ.
    for (int kind : { (int) VTFxModuleV1::reverbPreset, (int) VTFxModuleV1::allEffectsPreset })
    {
        const auto root = VTFxModuleV1::presetRootName (kind).toStdString();
        for (const auto& hostile : vgk::test::hostileXmlTexts (root, secret.file.getFullPathName().toStdString()))
        {
            // Taken again for each text, so a failure is reported for the text that caused it and
            // not for all that follow.
            const auto before = effectsRowsText (c.list);
            ASSERT_TRUE (file.replaceWithData (hostile.text.data(), hostile.text.size()));
            EXPECT_FALSE (c.fx.loadPresetFile (file.getFullPathName(), kind)) << hostile.what;
            EXPECT_EQ (effectsRowsText (c.list), before) << hostile.what;
        }
    }
}

TEST (VTFxModuleV1Presets, ValuesOutsideTheRangesAreHeldToThem)
{
    TempFolder tmp;
    WiredChain c;
    settle (c.fx);

    // Every row of the chain at an absurd value: huge, tiny, not a number, infinite, 120 dB.
    const char* const absurd[] = { "1e30", "-1e30", "nan", "inf", "-inf", "120", "3.4e38" };
    // Built by hand, because savePresetFile can only write values that the list already holds.
    juce::XmlElement all ("FX");
    int n = 0;
    for (int kind : { 1, 3, 2, 4 })
    {
        auto* section = all.createNewChildElement (VTFxModuleV1::presetRootName (kind));
        for (int i : sectionRows (kind))
        {
            auto* p = section->createNewChildElement ("Parameter");
            p->setAttribute ("Name", getProductParameterTable()[(size_t) i].id);
            // n runs on across the sections, so neighbouring rows get different values and the
            // seven texts are spread over the whole chain.
            p->setAttribute ("Value", absurd[n++ % 7]);
        }
    }
    const auto file = tmp.file ("absurd.xml");
    ASSERT_TRUE (all.writeTo (file));
    ASSERT_TRUE (c.fx.loadPresetFile (file.getFullPathName(), VTFxModuleV1::allEffectsPreset));

    for (int i : sectionRows (VTFxModuleV1::allEffectsPreset))
    {
        const auto& d = getProductParameterTable()[(size_t) i];
        // Widened to at least -1..1 because switches use -1 for off and 1 for on. A NaN fails both
        // comparisons below, so it can't pass as a value in range.
        const float lowest = juce::jmin (d.minValue, -1.0f), highest = juce::jmax (d.maxValue, 1.0f);
        EXPECT_TRUE (c.list.getParameterValue (i) >= lowest && c.list.getParameterValue (i) <= highest) << d.id;
        EXPECT_TRUE (c.fx.getAppliedValue (i) >= lowest && c.fx.getAppliedValue (i) <= highest) << d.id;
    }

    // The output stays finite and within the gains the ranges allow (the old path reached
    // +91 dBFS from a 120 dB volume).
    c.fx.getReverb().waitForRendering (30000);
    float loudest = 0.0f;
    bool finite = true;
    for (int i = 0; i < 60; ++i)
    {
        // A new seed for each block, at half the usual level.
        auto block = noise (512, (std::uint32_t) i + 1, 0.25f);
        run (c.fx, block);
        for (const auto& ch : block)
            for (float x : ch)
                finite = finite && std::isfinite (x);
        loudest = std::max ({ loudest, peak (block[0]), peak (block[1]) });
    }
    EXPECT_TRUE (finite);
    // 1000 is 60 dB above full scale: a wide limit that leaves room for the gains the rows permit
    // and still catches a runaway value.
    EXPECT_LT (loudest, 1000.0f);
}
