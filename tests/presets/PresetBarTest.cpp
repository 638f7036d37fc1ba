// The preset bars: stepping with wrap-round, the modified marker, Ctrl+S, the riff play
// toggle and progress outline, the browser and save dialog they open, the sample-tune bar.

#include "presetui/GlobalPresetComponent.h"
#include "presetui/PresetComponent.h"
#include "presetui/SamplesComponent.h"
#include "engine/VTSamplerEngine.h"
#include "widgets/VTLookAndFeelV1.h"

#include "support/FailingWrites.h"
#include "tests/engine/FakeExtProcessor.h"

#include "PresetWindowTestSupport.h"

using namespace vgk::test;

namespace
{
// Three compressor presets and two instrument presets, few enough that a step past either end of a
// list takes one or two clicks.
class PresetBars : public PresetWindowTest
{
protected:
    void SetUp() override
    {
        PresetWindowTest::SetUp();
        writePreset ("comp/A.fxcompstate", "Compressor", "Author=\"Ann\"");
        writePreset ("comp/B.fxcompstate", "Compressor", "Author=\"Bob\"");
        writePreset ("comp/C.fxcompstate", "Compressor", "Author=\"Cy\"");
        writePreset ("global/One.vgkstate", "VQG_STATE", "Author=\"Ann\" Type=\"Lead\" Category=\"Pop\"");
        writePreset ("global/Two.vgkstate", "VQG_STATE", "Author=\"Bob\"");
        // Comes after the writes, so that the libraries find the files above.
        buildLibraries();
    }

    template <typename Bar>
    void show (Bar& bar)
    {
        // The bounds checks count on this size. The fixture holds the window, so the bar stays on
        // the screen until its test is over.
        bar.setBounds (0, 0, 320, 26);
        window = std::make_unique<ScopedDesktopWindow> (bar);
    }

    std::unique_ptr<ScopedDesktopWindow> window;
    // Records the parameter calls that a bar makes. The riff test reads the index and value of the
    // last one.
    FakeExtProcessor processor;
};
} // namespace

TEST_F (PresetBars, EffectBarStepsRoundTheListAndKeepsItsNameWhenALoadFails)
{
    // Library 1 is the compressor's, the one that holds A, B and C.
    PresetComponent bar (list, 1);
    show (bar);
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "Preset") << "the library's default record";
    EXPECT_EQ (bar.getLoadButton()->getBounds(), juce::Rectangle<int> (28, 0, 200, 26));

    // The default record is no entry of the list, so next goes to the first preset, A. Previous
    // then wraps to C and next wraps back to A.
    click (*bar.getNextButton());
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "A");
    click (*bar.getPrevButton());
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "C") << "previous on the first loads the last";
    click (*bar.getNextButton());
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "A") << "next on the last loads the first";
    // One load for each of the three clicks: a wrap does not load a preset on the way.
    EXPECT_EQ (host.effectLoads.size(), 3u);

    // The host now refuses the load. The step would lead from A to B, and the name may change only
    // after a load that succeeded.
    host.acceptEffectLoad = false;
    click (*bar.getNextButton());
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "A");
}

TEST_F (PresetBars, EffectBarOpensItsBrowserAndAFreshSaveDialog)
{
    PresetComponent bar (list, 1);
    show (bar);
    click (*bar.getSaveButton());
    auto* first = bar.getSaveDialog();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isShowing());
    first->getNameLabel()->setText ("Saved Here", juce::dontSendNotification);
    click (*first->getSaveButton());
    pumpMessages (10);
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "Saved Here");

    click (*bar.getLoadButton());
    auto* browser = bar.getLoadingWindow();
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isShowing());
    EXPECT_EQ (bar.getSaveDialog(), nullptr) << "opening the browser deletes the save dialog";
    ASSERT_NE (browser->getContent(), nullptr);
    // A, B and C, and the preset just saved.
    EXPECT_EQ (browser->getContent()->getPresets().size(), 4u);

    // Closing hides the window without deleting it, which is why the pointer may still be used and
    // compared below.
    browser->closeButtonPressed();
    EXPECT_FALSE (browser->isVisible());
    click (*bar.getLoadButton());
    EXPECT_EQ (bar.getLoadingWindow(), browser) << "kept and shown again";
    EXPECT_TRUE (browser->isVisible());
}

TEST_F (PresetBars, InstrumentBarMarksChangesAndCtrlSSavesOverTheFile)
{
    GlobalPresetComponent bar (list, nullptr, &processor);
    show (bar);
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "Preset");

    // Ctrl+S without a file opens the dialog.
    bar.savePreset();
    ASSERT_NE (bar.getSaveDialog(), nullptr);
    EXPECT_TRUE (bar.getSaveDialog()->isVisible());

    library (0).selectPresetByPath (files.path ("global/One.vgkstate"), false);
    list.parametersModified = true;   // a parameter changed; the list tells its listeners
    // The flag alone tells nobody. The change message is delivered later through the message loop,
    // so the loop has to run before the button's text is read.
    list.sendChangeMessage();
    pumpMessages (10);
    ASSERT_TRUE (list.isModified());
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "One*");

    const juce::File file (files.path ("global/One.vgkstate"));
    // An old date makes the rewrite show in the year alone, however coarse the file system's time
    // stamps are. JUCE counts months from 0, so this is January.
    file.setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    bar.savePreset();
    pumpMessages (10);
    EXPECT_FALSE (list.isModified());
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "One");
    EXPECT_GT (file.getLastModificationTime().getYear(), 2001) << "written again";
    // Read from the disk, so the check covers what was written and not the list's entry.
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("Category"), "Pop") << "the entry's metadata kept";
}

TEST_F (PresetBars, InstrumentBarSaysWhyASaveOverTheFileFailed)
{
    GlobalPresetComponent bar (list, nullptr, &processor);
    show (bar);
    library (0).selectPresetByPath (files.path ("global/One.vgkstate"), false);
    list.parametersModified = true;
    list.sendChangeMessage();
    pumpMessages (10);
    ASSERT_TRUE (list.isModified());

    const juce::File file (files.path ("global/One.vgkstate"));
    // The whole text is kept for comparison: a save that stops part-way must leave the old file as
    // it was, not a file cut off after 100 bytes.
    const auto before = file.loadFileAsString();
    {
        ScopedWriteBudget fullDisk (100);   // the disk fills up part-way through the save
        bar.savePreset();
    }
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr) << "a failed save over the file is not silent";
    EXPECT_TRUE (alert->getMessageText().contains ("No space left")) << alert->getMessageText();
    EXPECT_TRUE (alert->getMessageText().contains ("One.vgkstate")) << alert->getMessageText();
    // The box is answered so that it does not stay open beyond this test.
    answerAlertWith (1);
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (list.isModified()) << "the changes are still unsaved";
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "One*");
}

TEST_F (PresetBars, InstrumentBarAsksBeforeSteppingAwayFromChanges)
{
    GlobalPresetComponent bar (list, nullptr, &processor);
    show (bar);
    // No change message is sent here: the click itself has to look at the flag.
    list.parametersModified = true;
    click (*bar.getNextButton());
    ASSERT_TRUE (answerAlert (false));
    EXPECT_TRUE (host.restored.empty());
    // The star may or may not be drawn yet, as the list sent no message. Cutting the text at the
    // star makes the check hold in both cases.
    EXPECT_EQ (bar.getLoadButton()->getButtonText().upToFirstOccurrenceOf ("*", false, false), "Preset");

    click (*bar.getNextButton());
    ASSERT_TRUE (answerAlert (true));
    // Exactly one restore: the step refused before was dropped and not put off until now.
    EXPECT_EQ (host.restored.size(), 1u);
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "One");
}

TEST_F (PresetBars, RiffPlaySwitchesParameter316)
{
    GlobalPresetComponent bar (list, nullptr, &processor);
    show (bar);
    click (*bar.getRiffPlayButton());
    // Stops the test here if no call was made, since back() on an empty vector is undefined.
    ASSERT_FALSE (processor.parameterCalls.empty());
    EXPECT_EQ (processor.parameterCalls.back().index, 316);
    EXPECT_EQ (processor.parameterCalls.back().value, 1.0f);

    // The test itself reports parameter 316 as on. The next click then has to ask for the
    // opposite, which is -1 and not 0.
    list.setParameterFromSource (316, 1.0f, nullptr);
    click (*bar.getRiffPlayButton());
    EXPECT_EQ (processor.parameterCalls.back().value, -1.0f);
}

TEST_F (PresetBars, TheOutlineFollowsTheRiffAndRepaintsOnlyForHalfAPixel)
{
    riff.length = 1000;
    riff.position = 500;
    PresetMenuButton button (nullptr, &riff);
    button.setButtonText ("Riff");
    button.updateProgress();
    // Half the riff gives half the outline: 500 / 1000 of 429.6814 pixels is 214.84.
    EXPECT_NEAR (button.getProgressLength(), 214.84f, 0.01f);

    auto image = snapshot (button);
    // The outline starts at the middle of the top edge and runs clockwise, so half of it covers
    // the right side as far as the middle of the bottom edge.
    EXPECT_TRUE (pixelNear (image, 150, 0, juce::Colour (0xff006088), 30)) << "the top edge's right half";
    EXPECT_TRUE (pixelNear (image, 100, 25, juce::Colour (0xff006088), 30)) << "the bottom edge's middle";
    EXPECT_FALSE (pixelNear (image, 60, 0, juce::Colour (0xff006088), 30)) << "not the top edge's left half";

    // Paints are counted only for a button on the screen. The loop runs first so that the paints
    // of its appearance are over before the count is taken.
    ScopedDesktopWindow shown (button);
    pumpMessages (30);
    // Less than half a pixel more: the outline keeps its length and nothing is repainted.
    riff.position = 500 + 1;   // 0.43 pixel more
    button.updateProgress();
    EXPECT_NEAR (button.getProgressLength(), 214.84f, 0.01f);
    const int paints = button.getPaintCount();
    riff.position = 510;
    button.updateProgress();
    // 0.51 * 429.6814 is 219.14, about 4.3 pixels past the drawn length and so well over the half
    // pixel that calls for a repaint.
    EXPECT_NEAR (button.getProgressLength(), 0.51f * 429.6814f, 0.01f);
    EXPECT_TRUE (pumpUntil ([&] { return button.getPaintCount() > paints; })) << "a visible change is painted";

    // With a length of 0 there is nothing to divide the position by, and the outline has to vanish
    // instead of keeping its last length.
    riff.length = 0;
    button.updateProgress();
    EXPECT_EQ (button.getProgressLength(), 0.0f) << "no riff, no progress";
}

TEST_F (PresetBars, ALongModifiedNameKeepsItsStarVisible)
{
    PresetMenuButton button (nullptr, nullptr);
    button.setLookAndFeel (&VTLookAndFeelV1::getInstance());
    const auto white = [] (juce::Colour c) { return c.getBrightness() > 0.7f; };
    // The right end of the capsule holds only the raised star (a name too long for the
    // button loses its last letters, so without the marker's own box the star would go).
    const juce::Rectangle<int> lowerRightEnd (2 * 193, 2 * 15, 2 * 6, 2 * 5), rightEnd (2 * 193, 0, 2 * 6, 52);
    button.setButtonText ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW*");
    // The picture is taken at twice the size, so the rectangles above are in doubled button
    // coordinates: x from 193 to 199, and for the lower one y from 15 to 20.
    const auto image = snapshot (button, 2.0f);
    EXPECT_GT (countPixels (image, rightEnd, white), 0) << "the star";
    EXPECT_EQ (countPixels (image, lowerRightEnd, white), 0) << "no letter there";
    // Taken back before the button is destroyed, so that no component is left pointing at the
    // shared look.
    button.setLookAndFeel (nullptr);
}

TEST_F (PresetBars, SampleBarSaysWhyATuningSaveFailed)
{
    VTSamplerEngine engine (2, 512, nullptr, nullptr);
    // The engine's name is the extension of its tuning files, as in Mine.VGKFg below.
    engine.setName ("VGKFg");
    SamplesComponent bar (list, &engine, nullptr);
    show (bar);
    ASSERT_NE (bar.getManager(), nullptr);
    const juce::File target (files.write ("tune/Mine.VGKFg", "<?xml version=\"1.0\"?>\n<Infos/>\n"));
    const auto before = target.loadFileAsString();
    list.tuningSaved = false;
    // Stands in for the user in the file chooser and names the target for both saves below.
    ScopedChooserAnswer answer (target.getFullPathName());
    {
        // Not one byte may be written. The limit ends with this block, so the second save has the
        // disk to itself again.
        ScopedWriteBudget fullDisk (0);
        click (*bar.getSaveButton());
        pumpMessages (5);
    }
    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr) << "a tuning that could not be saved is not silent";
    EXPECT_TRUE (alert->getMessageText().contains ("No space left")) << alert->getMessageText();
    answerAlertWith (1);
    EXPECT_EQ (target.loadFileAsString(), before);
    EXPECT_FALSE (list.tuningSaved) << "the tuning is still unsaved";

    click (*bar.getSaveButton());
    pumpMessages (5);
    EXPECT_EQ (openAlert(), nullptr);
    EXPECT_NE (target.loadFileAsString(), before);
    EXPECT_TRUE (list.tuningSaved);
}

TEST_F (PresetBars, SampleBarWithoutAnInstrumentShowsDefaultAndDoesNothing)
{
    VTSamplerEngine engine (2, 512, nullptr, nullptr);
    SamplesComponent bar (list, &engine, nullptr);
    show (bar);
    EXPECT_EQ (bar.getManager(), nullptr) << "no tuning library for an engine without an instrument";
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "Default");
    list.tuningSaved = false;
    // The flag was set without a message, so the bar is told to look again. Its star stands before
    // the name, where the preset bars put theirs behind it.
    bar.updateFileNameButton();
    EXPECT_EQ (bar.getLoadButton()->getButtonText(), "*Default");
    click (*bar.getNextButton());
    click (*bar.getLoadButton());
    // Neither stepping nor opening the list may raise a box or touch the saved flag when there is
    // no tuning library.
    EXPECT_EQ (openAlert(), nullptr);
    EXPECT_FALSE (list.tuningSaved);
    EXPECT_FALSE (bar.loadTuningFile (files.path ("tune/missing.VGKFg")));
}
