// The reverb page over a real processor, with real mouse events: the impulse tabs and name
// (the user file of a preset shown as "3rd Party"), the twin controls writing at drag end or
// at once, the pre-delay zones, when the displays run, the meters, and the send lock.

#include "fx/VTReverbV1.h"
#include "fxui/VTReverbUIV1.h"

#include "tests/fxui/EffectsRackTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace vgk::test;

namespace
{
// Indices into the parameter list, for rig.set and rig.value. The effects run while bypassRow is
// 1; 0 takes them out.
constexpr int bypassRow = 46, reverbRow = 191, typeRow = 194, sizeRow = 195, preDelayRow = 196, bassRow = 197, sendRow = 200;

// Each test starts on the reverb page, reached by a real click because a new rack opens on the
// equaliser. The editor pointer is borrowed from the page, so it is valid only until the page is
// rebuilt or closed.
class ReverbEditor : public EffectsPageTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        openPage();
        click (*page->getPanel()->getTab (VTFXPanelV1::reverbPage));
        editor = page->getPanel()->getReverbEditor();
        ASSERT_NE (editor, nullptr);
        // The displays run only while the page is on show, so the tests below mean nothing if this
        // fails.
        ASSERT_TRUE (editor->isShowing());
    }

    /** Lets the bound controls hear of changes made elsewhere. */
    void settle() { pumpMessages (120); }

    VTReverbV1& reverb() { return rig.module().getReverb(); }

    // A tab's index is the impulse type it selects (0 is Room, 2 is Hall). Type 4, a user file,
    // has no tab and leaves all four off.
    std::vector<bool> tabStates() const
    {
        std::vector<bool> on;
        for (int i = 0; i < 4; ++i)
            on.push_back (editor->getImpulseTab (i)->getToggleState());
        return on;
    }

    VTReverbUIV1* editor = nullptr;
};
} // namespace

TEST_F (ReverbEditor, OpensOnTheHallWithItsWaterfall)
{
    // No parameter has been set yet, so this is the state a fresh processor gives: type 2.
    EXPECT_EQ (editor->getImpulseName()->getText(), "Hall");
    EXPECT_EQ (tabStates(), (std::vector<bool> { false, false, true, false }));
    auto* spectrum = editor->getSpectrum();
    ASSERT_EQ (spectrum->getNumSpectra(), 9);
    EXPECT_EQ (spectrum->getImpulseRate(), 44100.0) << "the impulse's own rate, not the processor's 48 kHz";
    EXPECT_EQ (spectrum->getBounds(), juce::Rectangle<int> (385, 50, 479, 180));
    EXPECT_EQ (editor->getPreDelayValue()->getValueText(), "0 ms");
    EXPECT_EQ (editor->getBassValue()->getValueText(), "0.0 dB");

    const auto image = snapshot (*editor);
    EXPECT_GT (countPixels (image, { 385, 50, 479, 180 }, [] (juce::Colour c) { return c.getBlue() > 150 && c.getRed() < 60; }), 2000)
        << "the waterfall is painted in the accent";
}

TEST_F (ReverbEditor, HallTabSetsTheTypeShowsHallAndRecomputesTheSpectrum)
{
    // Starts from another type, so that the click on the Hall tab has something to change.
    rig.set (typeRow, 0.0f);
    settle();
    EXPECT_EQ (editor->getImpulseName()->getText(), "Room");
    EXPECT_EQ (tabStates(), (std::vector<bool> { true, false, false, false }));
    // Read after settle, so the level and the update count already include the switch to Room, and
    // a later rise in the count belongs to the click alone.
    const double roomLevel = editor->getSpectrum()->getSpectrum (4).lookup (1000.0);
    const int before = editor->getSpectrumUpdates();

    click (*editor->getImpulseTab (2));
    // Checked without settle: a click must have reached the parameter, the reverb and the page by
    // the time it returns.
    EXPECT_EQ (rig.value (typeRow), 2.0f);
    EXPECT_EQ (reverb().getIRType(), 2);
    EXPECT_EQ (editor->getImpulseName()->getText(), "Hall");
    EXPECT_EQ (tabStates(), (std::vector<bool> { false, false, true, false }));
    EXPECT_GT (editor->getSpectrumUpdates(), before);
    EXPECT_NE (editor->getSpectrum()->getSpectrum (4).lookup (1000.0), roomLevel);

    // A click on the tab already on keeps it on.
    click (*editor->getImpulseTab (2));
    EXPECT_EQ (tabStates(), (std::vector<bool> { false, false, true, false }));
}

TEST_F (ReverbEditor, SizeKnobWritesOnceAtDragEndWhileItsFieldFollows)
{
    auto* knob = editor->getSizeKnob();
    const auto c = knob->getLocalBounds().getCentre().toFloat();
    const int before = editor->getSpectrumUpdates();

    mouseDown (*knob, c);
    for (int step = 1; step <= 6; ++step)
        mouseDrag (*knob, c + juce::Point<float> (0.0f, -5.0f * (float) step));
    // Six steps of 5 px upwards, from a size of 100. The drag has to move the value clearly, or
    // the checks that nothing was written would pass for no reason.
    EXPECT_GT (knob->getValue(), 120.0);
    EXPECT_EQ (editor->getSizeValue()->getValue(), knob->getValue()) << "the field follows the knob";
    EXPECT_EQ (rig.value (sizeRow), 100.0f) << "nothing written during the drag";
    EXPECT_EQ (reverb().getSize(), 100);
    EXPECT_EQ (editor->getSpectrumUpdates(), before);

    // Released where the last drag step ended, so the release adds no movement and the value
    // written is the one the knob already showed.
    mouseUp (*knob, c + juce::Point<float> (0.0f, -30.0f));
    EXPECT_EQ (rig.value (sizeRow), (float) knob->getValue());
    EXPECT_EQ (reverb().getSize(), (int) knob->getValue());
    EXPECT_GT (editor->getSpectrumUpdates(), before) << "the size changes the impulse";
}

TEST_F (ReverbEditor, WheelStepsAndTypedValuesWriteAtOnce)
{
    struct Case
    {
        const char* what;
        // Looked up when the case runs, through the base class, so knobs and value fields go
        // through the same steps.
        std::function<juce::Slider*()> control;
        int row;
        bool fieldWheelStep;
    };
    const Case cases[] = {
        { "size knob", [&] { return (juce::Slider*) editor->getSizeKnob(); }, sizeRow, false },
        { "bass knob", [&] { return (juce::Slider*) editor->getBassKnob(); }, bassRow, false },
        { "pre-delay field", [&] { return (juce::Slider*) editor->getPreDelayValue(); }, preDelayRow, false },
        { "size field with its own wheel step", [&] { return (juce::Slider*) editor->getSizeValue(); }, sizeRow, true },
    };
    for (const auto& test : cases)
    {
        auto* control = test.control();
        // The downcast is valid only because the flag is set solely on the row that returns the
        // size field; a new row with the flag must return a VTTextSlider too.
        if (test.fieldWheelStep)
            static_cast<VTTextSlider*> (control)->setWheelStep (1.0f);
        // Read afresh for each case, since the first and the last both move sizeRow.
        const float before = rig.value (test.row);
        // A wheel step has no drag end to wait for, so the new value must be in the parameter
        // straight away, with no settle in between.
        mouseWheel (*control, control->getLocalBounds().getCentre().toFloat(), 0.25f);
        EXPECT_NE (rig.value (test.row), before) << test.what;
        EXPECT_EQ (rig.value (test.row), (float) control->getValue()) << test.what;
    }

    // A typed value is committed by the return key and must reach the parameter, the twin knob and
    // the waterfall together. 260 ms lies between 250 and 375, which is zone 2.
    auto* field = editor->getPreDelayValue();
    click (*field);
    ASSERT_TRUE (field->isEditing());
    field->getTypingLabel().getCurrentTextEditor()->setText ("260");
    pressKey (*field->getTypingLabel().getCurrentTextEditor(), juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (rig.value (preDelayRow), 260.0f);
    EXPECT_EQ (editor->getPreDelayKnob()->getValue(), 260.0);
    EXPECT_EQ (editor->getSpectrum()->getPreDelayZone(), 2);
}

TEST_F (ReverbEditor, PreDelayZonesFollowTheParameterFromAnywhere)
{
    // Zones are 125 ms wide and the last one is held at 3: 249.9 is still in zone 1, and 500 would
    // be 4 but stays 3. The closing 0 checks the way back down.
    const std::pair<float, int> cases[] = { { 124.0f, 0 }, { 125.0f, 1 }, { 249.9f, 1 }, { 250.0f, 2 }, { 375.0f, 3 }, { 500.0f, 3 }, { 0.0f, 0 } };
    for (auto [ms, zone] : cases)
    {
        rig.set (preDelayRow, ms);
        settle();
        EXPECT_EQ (editor->getSpectrum()->getPreDelayZone(), zone) << ms << " ms";
        EXPECT_EQ (VTReverbUIV1::preDelayZoneFor (ms), zone);
    }
    // 400 ms is zone 3, so curves 0 to 2 are flat and the first spectrum is curve 3.
    rig.set (preDelayRow, 400.0f);
    settle();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (editor->getSpectrum()->isFlatCurve (i));
    EXPECT_FALSE (editor->getSpectrum()->isFlatCurve (3));
}

TEST_F (ReverbEditor, DisplaysRunOnlyWhileShownWithTheReverbAndEffectsOn)
{
    ASSERT_GT (rig.value (reverbRow), 0.5f);
    EXPECT_TRUE (editor->isActive());
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 50);
    EXPECT_TRUE (reverb().areMetersEnabled());

    // The audio side pushes levels; the timer shows them.
    juce::AudioBuffer<float> block (2, 512), out (2, 512);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            block.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    // Feeds the reverb directly from the test's thread, 12 blocks of 512 samples, so no audio
    // callback is needed and the levels wait in the queues for the timer.
    const auto push = [&]
    {
        for (int b = 0; b < 12; ++b)
        {
            const juce::dsp::AudioBlock<const float> in = juce::dsp::AudioBlock<float> (block);
            juce::dsp::AudioBlock<float> o (out);
            reverb().processStereo (in, o);
        }
    };
    push();
    // Needs the message loop, because it is the editor's 50 ms timer that takes the levels out of
    // the queues.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getInputMeter()->leftLevel > -60.0f; }));
    EXPECT_LT (editor->getInputMeter()->leftLevel, 0.0f);

    // Off with the reverb switch: timer stopped, feed off, queues empty, meters at -60.
    push();
    // The push just before gives the queues something to hold, so finding them empty below shows
    // that switching off clears them.
    click (*editor->getReverbSwitch());
    EXPECT_LT (rig.value (reverbRow), 0.5f);
    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_FALSE (reverb().areMetersEnabled());
    EXPECT_EQ (reverb().getInputLeftHistory().numReady(), 0);
    EXPECT_EQ (editor->getInputMeter()->leftLevel, -60.0f);
    EXPECT_EQ (editor->getOutputMeter()->rightLevel, -60.0f);

    click (*editor->getReverbSwitch());
    EXPECT_TRUE (editor->isTimerRunning());

    // The host takes the effects out: the switch's binding reports it.
    rig.set (bypassRow, 0.0f);
    // A change from the host reaches the page through the switch's binding, not through a click,
    // so the message loop must run first.
    settle();
    EXPECT_FALSE (editor->isTimerRunning());
    rig.set (bypassRow, 1.0f);
    settle();
    EXPECT_TRUE (editor->isTimerRunning());

    // Another page: hidden, so everything stops.
    click (*page->getPanel()->getTab (VTFXPanelV1::equaliserPage));
    EXPECT_FALSE (editor->isVisible());
    EXPECT_FALSE (editor->isTimerRunning());
    EXPECT_FALSE (reverb().areMetersEnabled());

    // An impulse change while hidden is analysed once the page shows again.
    const int updates = editor->getSpectrumUpdates();
    rig.set (sizeRow, 60.0f);
    settle();
    // The settle above gave the change time to arrive, so an equal count means the hidden page put
    // the analysis off.
    EXPECT_EQ (editor->getSpectrumUpdates(), updates);
    click (*page->getPanel()->getTab (VTFXPanelV1::reverbPage));
    // Exactly one more: the change made while hidden is neither lost nor analysed twice.
    EXPECT_EQ (editor->getSpectrumUpdates(), updates + 1);
    EXPECT_TRUE (editor->isTimerRunning());
}

TEST_F (ReverbEditor, SendLockKeepsTheSendWhileTheParameterMoves)
{
    auto* fader = editor->getSendFader();
    const float start = reverb().getSendDb();
    // The parameter and the reverb agree before the lock, so the difference seen later comes from
    // the lock alone.
    EXPECT_EQ (start, rig.value (sendRow));

    click (*editor->getSendLock());
    EXPECT_TRUE (reverb().isSendLocked());
    rig.set (sendRow, -30.0f);
    EXPECT_EQ (reverb().getSendDb(), start);

    click (*editor->getSendLock());
    EXPECT_FALSE (reverb().isSendLocked());

    // The fader writes on every step and its field follows.
    settle();   // the fader shows the value the host set
    // Grabs the fader 4 px inside its thumb, whose position is right only once the fader shows
    // -30. Dragging 40 px down must then end below -30.
    const float thumb = (float) fader->getThumbTop() + 4.0f;
    drag (*fader, { 7.0f, thumb }, { 7.0f, thumb + 40.0f }, 4);
    EXPECT_LT (rig.value (sendRow), -30.0f);
    EXPECT_EQ (reverb().getSendDb(), rig.value (sendRow));
    settle();
    // The field holds a double and the parameter a float, hence the tolerance.
    EXPECT_NEAR (editor->getSendValue()->getValue(), rig.value (sendRow), 1.0e-4);
    EXPECT_EQ (editor->getSendValue()->getValueText(), juce::String (rig.value (sendRow), 1));
}

TEST_F (ReverbEditor, APresetsUserFileShowsAsThirdPartyWithNoTab)
{
    // The file is deleted with its holder, so the holder lives for the whole test while the writer
    // sits in an inner scope: its end completes the WAV before the reverb reads it.
    const juce::TemporaryFile holder (".wav");
    {
        // A 48 kHz response with a 6 kHz ring.
        juce::AudioBuffer<float> b (1, 24000);
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, (float) (std::exp (-i / 6000.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 6000.0 * i / 48000.0)));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (holder.getFile()), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }

    // Without a file held, type 4 names the slot and leaves the waterfall as it was.
    const int before = editor->getSpectrumUpdates();
    // Goes straight to the module, past the parameter list, so the editor is not told and
    // parameterChanged has to be called by hand.
    rig.module().applyParameter (typeRow, 4.0f);
    editor->parameterChanged();
    EXPECT_EQ (editor->getImpulseName()->getText(), "3rd Party");
    EXPECT_EQ (tabStates(), (std::vector<bool> { false, false, false, false }));
    EXPECT_EQ (editor->getSpectrumUpdates(), before);

    ASSERT_TRUE (reverb().setThirdPartyPath (holder.getFile().getFullPathName()));
    editor->parameterChanged();
    EXPECT_EQ (editor->getImpulseName()->getText(), "3rd Party");
    // The type is 4 as before; only the file is new, and that alone must bring one fresh analysis.
    EXPECT_EQ (editor->getSpectrumUpdates(), before + 1);
    EXPECT_EQ (editor->getSpectrum()->getImpulseRate(), 48000.0);
    // The peak is normalised to -25 dB. At 48000 / 2048 = 23.4375 Hz per bin the ring falls on bin
    // 256; with a 44.1 kHz bin width it would show near 5512 Hz.
    EXPECT_NEAR (editor->getSpectrum()->getSpectrum (0).lookup (6000.0), -25.0, 0.5) << "the ring at its true frequency";
}
