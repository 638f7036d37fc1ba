// The reverb's impulse chain: size rule, shelf rendering commands, pre-delay and file checks.

#include "fx/ReverbImpulseChain.h"
#include "resources/ReverbImpulseData.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>

namespace
{

// Number of silent frames in front of the response, so response sample k sits at buffer index
// testHeadroom + k. The pre-delay test passes 96000 instead.
constexpr int testHeadroom = 1000;

// Builds a chain from the in-memory room response. Each call returns a new chain, so no size,
// shelf or pre-delay setting carries over from one test to the next.
std::unique_ptr<ReverbImpulseChain> roomChain (int headroom = testHeadroom)
{
    int bytes = 0;
    // Fills in bytes, so it has to run before the chain is built from the pointer and length.
    const void* data = vgk::getReverbImpulseResource ("Room01F_wav", bytes);
    return std::make_unique<ReverbImpulseChain> (data, (std::size_t) bytes, headroom);
}

// Sets the two parts of a shelf together: the gain stored beside the filter, which the chain
// reports back as renderedBassDb, and the filter's own coefficients. Both must describe the same
// gain. The rate of 44100 matches the one the room response reports.
void design (ReverbShelf& shelf, EQFilterType type, float frequency, float gainDb)
{
    shelf.gainDb = gainDb;
    shelf.filter.setup ((int) type, 44100.0f, frequency, 0.5f, gainDb);
}

/** The response part of `source` run through a freshly reset copy of the shelf. */
juce::AudioBuffer<float> filtered (const juce::AudioBuffer<float>& source, ReverbShelf& shelf, int headroom)
{
    // Has the full length of the source, headroom included, so results can be compared index by
    // index with the chain's buffers. The cleared headroom also makes a stray sample written there
    // by the chain count as a difference.
    juce::AudioBuffer<float> out (2, source.getNumSamples());
    out.clear();
    const auto n = (size_t) (source.getNumSamples() - headroom);
    const juce::dsp::AudioBlock<const float> in = juce::dsp::AudioBlock<const float> (source).getSubBlock ((size_t) headroom, n);
    auto o = juce::dsp::AudioBlock<float> (out).getSubBlock ((size_t) headroom, n);
    // Clears the state left by an earlier pass, since the same shelf is used for several
    // renderings. The filter is the caller's own object, run in place, so its state has changed on
    // return.
    shelf.filter.reset();
    shelf.filter.processBlock (in, o);
    return out;
}

// Largest absolute sample difference over two channels. The length comes from a, so b must be at
// least as long.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return worst;
}

} // namespace

TEST (ReverbImpulseChain, ReadsTheResponseAfterZeroHeadroom)
{
    const auto chain = roomChain();
    ASSERT_TRUE (chain->isLoaded());
    EXPECT_EQ (chain->getResponseLength(), 41895);
    EXPECT_EQ (chain->fileSampleRate, 44100.0f);
    // The bass, treble and sized buffers must already have their full size and silent headroom
    // here, before a rendering has been asked for.
    for (const auto* b : { &chain->recordedImpulse, &chain->bassImpulse, &chain->trebleImpulse, &chain->sizedImpulse })
    {
        EXPECT_EQ (b->getNumChannels(), 2);
        EXPECT_EQ (b->getNumSamples(), testHeadroom + 41895);
        EXPECT_EQ (b->getMagnitude (0, testHeadroom), 0.0f);
    }
    // A peak above half scale shows that real samples were decoded, which the length checks alone
    // would not.
    EXPECT_GT (chain->recordedImpulse.getMagnitude (testHeadroom, 41895), 0.5f);
}

TEST (ReverbImpulseChain, SizeRuleScalesTheResponse)
{
    auto chain = roomChain();
    const int n = chain->getResponseLength();
    // The size rule's two constants as factors: -24 dB is about 0.063 and +12 dB about 3.98.
    const float b = std::pow (10.0f, -24.0f / 20.0f), a = std::pow (10.0f, 12.0f / 20.0f);
    // First response sample behind the cut at size 50: 50 * 0.95 / 75 + 0.05 = 0.6833, times 41895
    // gives sample 28628. The same formula reaches 1, so no cut, at size 75.
    const int cut50 = (int) ((50.0f * 0.95f / 75.0f + 0.05f) * (float) n);

    // The gain at response sample i for each size.
    const auto expected = [&] (int size, int i) -> float
    {
        // The gain climbs from 1 to 1 + b, about 1.063, on the last sample before the cut, then
        // falls straight to b.
        if (size == 50)
            return i < cut50 ? 1.0f + b * (float) i / (float) (cut50 - 1) : b;
        // With 20 / 25 of b, the gain rises over the whole response from 1 to about 1.05.
        if (size == 80)
            return 1.0f + (20.0f * b / 25.0f) * (float) i / (float) (n - 1);
        // Sizes above 100 lift the tail much more: the last sample gets about 2.99 at size 125 and
        // 4.98 at size 150.
        return 1.0f + ((float) (size - 100) * a / 50.0f) * (float) i / (float) (n - 1);
    };

    struct Case { int size; int at; };
    // The pairs at cut50 - 40 and cut50 + 40 stand on either side of the jump, so a misplaced cut
    // shows up; the other points test the slope of the ramps.
    const Case cases[] = {
        { 50, 50 }, { 50, cut50 - 40 }, { 50, cut50 + 40 }, { 50, n / 2 },
        { 80, 50 }, { 80, 3 * n / 4 },
        { 125, n / 2 },
        { 150, 50 }, { 150, 3 * n / 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.size << " at " << c.at);
        chain->setSize (c.size);
        // Compare where the recording is clearly non-zero.
        int k = c.at;
        // The test divides by this sample, so a value near zero would make the ratio meaningless.
        // Moving on is harmless because the expected gain is worked out for the final k, and the
        // bound keeps k inside the response.
        while (k < n - 1 && std::abs (chain->recordedImpulse.getSample (0, testHeadroom + k)) < 1.0e-5f)
            ++k;
        const float ratio = chain->sizedImpulse.getSample (0, testHeadroom + k)
                          / chain->recordedImpulse.getSample (0, testHeadroom + k);
        EXPECT_NEAR (ratio, expected (c.size, k), 1.0e-4f * expected (c.size, k));
        EXPECT_EQ (&chain->getSelectedBuffer(), &chain->sizedImpulse);
    }

    // At 50 % the tail beyond the cut is 24 dB down, just before it slightly above unity.
    chain->setSize (50);
    EXPECT_NEAR (expected (50, cut50 - 1), 1.0f + b, 1e-6f);

    // Size 100 loads the recording again without a render.
    chain->setSize (100);
    EXPECT_EQ (&chain->getSelectedBuffer(), &chain->recordedImpulse);
}

TEST (ReverbImpulseChain, ShelfCommandsRenderInTheStatedOrder)
{
    // One chain goes through all the steps below, and each step starts from the buffers and flags
    // the one before it left behind. They cannot be reordered or run singly.
    auto chain = roomChain();
    ReverbShelf bass, treble;
    design (bass, EQFilterType::LoShelf, 160.0f, 9.0f);
    design (treble, EQFilterType::HiShelf, 5000.0f, -9.0f);

    // Bass alone: one pass over the recording.
    chain->setShelfFilters (bass, true, treble, false);
    EXPECT_EQ (&chain->getSelectedBuffer(), &chain->bassImpulse);
    EXPECT_LT (maxDifference (chain->bassImpulse, filtered (chain->recordedImpulse, bass, testHeadroom)), 1e-6f);

    // Treble switched on while the bass is on: one treble pass over the bass rendering.
    chain->setShelfFilters (bass, true, treble, true);
    // lastShelf is 3 when the treble was rendered last and 2 when the bass was. The buffer of the
    // last shelf is the one selected, as it holds both filters.
    EXPECT_EQ (chain->lastShelf, 3);
    EXPECT_EQ (&chain->getSelectedBuffer(), &chain->trebleImpulse);
    const auto bassOnly = filtered (chain->recordedImpulse, bass, testHeadroom);
    EXPECT_LT (maxDifference (chain->trebleImpulse, filtered (bassOnly, treble, testHeadroom)), 1e-6f);

    // A later bass gain change renders treble first, then bass on top of it.
    design (bass, EQFilterType::LoShelf, 160.0f, -6.0f);
    // The treble has to be rendered afresh from the recording before the bass goes on top. Its
    // buffer still contains the old +9 dB bass from the previous step, and the new -6 dB would
    // otherwise stack on that.
    chain->toggleShelfFilter (bass, treble, true);
    EXPECT_EQ (chain->lastShelf, 2);
    EXPECT_EQ (&chain->getSelectedBuffer(), &chain->bassImpulse);
    EXPECT_EQ (chain->renderedBassDb, -6.0f);
    // Used again for the next step, which works because the treble shelf is not redesigned in
    // between.
    const auto trebleOnly = filtered (chain->recordedImpulse, treble, testHeadroom);
    EXPECT_LT (maxDifference (chain->bassImpulse, filtered (trebleOnly, bass, testHeadroom)), 1e-6f);

    // Both -> treble only with the bass rendered last: the treble buffer holds the treble alone.
    chain->setShelfFilters (bass, false, treble, true);
    EXPECT_FALSE (chain->bassApplied);
    EXPECT_TRUE (chain->trebleApplied);
    EXPECT_EQ (&chain->getSelectedBuffer(), &chain->trebleImpulse);
    EXPECT_LT (maxDifference (chain->trebleImpulse, trebleOnly), 1e-6f);

    // Off: back to the recording.
    chain->setShelfFilters (bass, false, treble, false);
    EXPECT_EQ (&chain->getSelectedBuffer(), &chain->recordedImpulse);
}

TEST (ReverbImpulseChain, ShelvesRenderOverTheSizedResponse)
{
    auto chain = roomChain();
    ReverbShelf bass, treble;
    design (bass, EQFilterType::LoShelf, 160.0f, 6.0f);
    design (treble, EQFilterType::HiShelf, 5000.0f, 0.0f);

    chain->setSize (60);
    chain->setShelfFilters (bass, true, treble, false);
    // The reference is filtered from the sized response, so a shelf pass that read the plain
    // recording would fail here.
    EXPECT_LT (maxDifference (chain->bassImpulse, filtered (chain->sizedImpulse, bass, testHeadroom)), 1e-6f);
}

TEST (ReverbImpulseChain, PreDelayStartsTheCopyInsideTheHeadroom)
{
    auto chain = roomChain (96000);
    const int n = chain->getResponseLength();

    struct Case { int preDelay; int expectedLength; };
    // The copy has n + min (preDelay, headroom) samples: 22050 gives 41895 + 22050 = 63945, while
    // 200000 is held at the headroom of 96000 and gives 137895.
    const Case cases[] = { { 0, n }, { 22050, n + 22050 }, { 96000, n + 96000 }, { 200000, n + 96000 } };
    for (const auto& c : cases)
    {
        chain->preDelay = c.preDelay;
        const auto copy = chain->copyForLoading();
        ASSERT_EQ (copy.getNumSamples(), c.expectedLength);
        const int zeros = c.expectedLength - n;
        if (zeros > 0)
        {
            EXPECT_EQ (copy.getMagnitude (0, zeros), 0.0f);
        }
        // Response sample 100 must follow the leading zeros directly. This ties the start of the
        // copy to headroom minus pre-delay and would catch an offset error that the length check
        // misses.
        EXPECT_EQ (copy.getSample (0, zeros + 100), chain->recordedImpulse.getSample (0, 96000 + 100));
    }
}

TEST (ReverbImpulseChain, RefusesFilesThatAreNotUsableResponses)
{
    // Serves as a source of an unused path; the folder is then created at that path.
    const juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // Writes a mono 16-bit file with one sample of the given value at frame 0 and silence after
    // it. The writer is destroyed on return, which completes the file before a caller reads it.
    const auto writeWav = [&folder] (const char* name, int frames, double rate, float value)
    {
        const auto file = folder.getChildFile (name);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::FileOutputStream (file), rate, 1, 16, {}, 0));
        juce::AudioBuffer<float> b (1, frames);
        b.clear();
        b.setSample (0, 0, value);
        writer->writeFromAudioSampleBuffer (b, 0, frames);
        return file;
    };

    const auto good = writeWav ("good.wav", 1000, 48000.0, 0.5f);
    const auto silent = writeWav ("silent.wav", 1000, 48000.0, 0.0f);
    // A single frame over the limit, so the test sits right on the boundary.
    const auto tooLong = writeWav ("long.wav", ReverbImpulseChain::maxFileFrames + 1, 44100.0, 0.5f);
    const auto text = folder.getChildFile ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("RIFF? no, just words"));
    const auto truncated = folder.getChildFile ("truncated.wav");
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (good.loadFileAsData (bytes));
        // Thirty bytes is less than the 44 of a minimal PCM header with its chunks, so the file
        // ends before any sample data.
        ASSERT_TRUE (truncated.replaceWithData (bytes.getData(), 30));
    }

    {
        ReverbImpulseChain chain (good.getFullPathName(), 100);
        EXPECT_TRUE (chain.isLoaded());
        EXPECT_EQ (chain.fileSampleRate, 48000.0f);
        EXPECT_EQ (chain.getResponseLength(), 1000);
        // A mono file fills both channels.
        EXPECT_FLOAT_EQ (chain.recordedImpulse.getSample (1, 100), chain.recordedImpulse.getSample (0, 100));
        // Index 100 is response frame 0 with this headroom, where the impulse was written. The
        // tolerance leaves room for 16-bit steps of about 3e-5.
        EXPECT_NEAR (chain.recordedImpulse.getSample (0, 100), 0.5f, 1e-4f);
    }

    // These range from paths that cannot be opened to well-formed files with unusable content. The
    // device /dev/zero delivers zeros without end, so it must be refused without waiting for an
    // end of file.
    const juce::String refused[] = {
        folder.getChildFile ("missing.wav").getFullPathName(),
        folder.getFullPathName(),                 // a directory
        text.getFullPathName(),
        truncated.getFullPathName(),
        silent.getFullPathName(),
        tooLong.getFullPathName(),
        "relative/good.wav",
        "",
        "/dev/zero",
    };
    for (const auto& path : refused)
    {
        SCOPED_TRACE (path);
        ReverbImpulseChain chain (path, 100);
        EXPECT_FALSE (chain.isLoaded());
        EXPECT_TRUE (chain.getError().isNotEmpty());
    }

    // The temporary-file object removes a file or an empty directory, so the contents have to go
    // first.
    folder.deleteRecursively();
}

namespace
{
/** A WAV image made by hand, so that its header may say what no writer would. */
juce::MemoryBlock handMadeWav (int channels, int bits, int declaredFrames, int presentFrames, int format = 1)
{
    juce::MemoryOutputStream out;
    const int blockAlign = channels * bits / 8;
    // The sizes in the header follow declaredFrames while the loop below writes presentFrames. For
    // 2 channels, 16 bits, 2000 declared and 100 present, the header promises 8000 bytes and 400
    // follow.
    const int dataBytes = declaredFrames * blockAlign;
    out.write ("RIFF", 4);
    // The RIFF size counts what comes after this field: 4 bytes of "WAVE", 24 of format chunk and
    // 8 of data chunk header make 36, plus the data.
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) format);
    out.writeShort ((short) channels);
    out.writeInt (44100);
    out.writeInt (44100 * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    // Non-zero bytes, so a file cannot be refused for being silent when its header is what the
    // test is about.
    for (int i = 0; i < presentFrames * blockAlign; ++i)
        out.writeByte ((char) (i % 7 == 0 ? 0x40 : 0x01));
    return out.getMemoryBlock();
}
} // namespace

TEST (ReverbImpulseChain, HostileHeadersAreRefusedWithAReason)
{
    const juce::TemporaryFile holder (".wav");
    const auto file = holder.getFile();

    struct Case { const char* what; juce::MemoryBlock bytes; const char* reason; };
    // Apart from the two cut data chunks, each case supplies as many frames as it declares, so
    // truncation cannot hide the fault under test.
    const Case cases[] = {
        { "4,000 channels", handMadeWav (4000, 16, 4, 4), "channel count" },
        { "no channels", handMadeWav (0, 16, 4, 4), "" },
        { "three channels", handMadeWav (3, 16, 100, 100), "channel count" },
        { "data chunk cut short", handMadeWav (2, 16, 2000, 100), "truncated" },
        { "data chunk cut to nothing", handMadeWav (1, 24, 500, 0), "truncated" },
        { "12-bit samples", handMadeWav (1, 12, 100, 100), "" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        ReverbImpulseChain chain (file.getFullPathName(), 100);
        EXPECT_FALSE (chain.isLoaded()) << c.what;
        EXPECT_TRUE (chain.getError().contains (c.reason) && chain.getError().isNotEmpty()) << c.what << ": " << chain.getError();
    }

    // The same header with the whole data chunk present loads.
    const auto whole = handMadeWav (2, 16, 2000, 2000);
    // Acts as the control for the cases above: it differs from the cut-short one just in the
    // frames present, which shows that the hand-made layout itself is acceptable.
    ASSERT_TRUE (file.replaceWithData (whole.getData(), whole.getSize()));
    ReverbImpulseChain chain (file.getFullPathName(), 100);
    EXPECT_TRUE (chain.isLoaded()) << chain.getError();
    EXPECT_EQ (chain.getResponseLength(), 2000);
}
