// The editor panel: sizes that follow the module's editor, the drop ring, the delayed
// placement at a window scale other than 1, and editors that are never deleted behind their
// processor's back.

#include "host/PluginEditorPanel.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;
using tesselon::PluginEditorPanel;

namespace
{

/** A processor whose editor is a plain grey editor of a chosen size. */
class SizedProcessor final : public juce::AudioProcessor
{
public:
    // The size is kept for createEditor, which gives it to each editor it makes.
    explicit SizedProcessor (int w = 800, int h = 600) : width (w), height (h) {}

    const juce::String getName() const override { return "Sized"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    // The caller owns the editor. The tests call createEditorIfNeeded, which gets it from here and
    // also records it as the processor's active editor; the getActiveEditor checks below read that
    // record.
    juce::AudioProcessorEditor* createEditor() override
    {
        struct Editor final : public juce::AudioProcessorEditor
        {
            // JUCE expects an editor to have its size by the time createEditor returns, so it is
            // set in the constructor.
            Editor (juce::AudioProcessor& p, int w, int h) : juce::AudioProcessorEditor (p) { setSize (w, h); }
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808080)); }
        };
        return new Editor (*this, width, height);
    }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    int width, height;
};

} // namespace

class HostEditorPanel : public test::GuiTest
{
};

TEST_F (HostEditorPanel, EmptyPanelPrefersTheDefaultSizeAndDrawsOnlyItsFrames)
{
    PluginEditorPanel panel;
    EXPECT_EQ (panel.getPreferredSize(), juce::Point<int> (1250, 580));
    // The pixels go inwards from the corner: the outer line at 0, a darker band at 1, the inner
    // line at 3, and the plain background in the middle.
    const auto image = test::snapshot (panel);
    EXPECT_TRUE (test::pixelNear (image, 0, 0, juce::Colour (0xff4b4b4b)));
    EXPECT_TRUE (test::pixelNear (image, 1, 1, juce::Colour (0xff3c3c3c)));
    EXPECT_TRUE (test::pixelNear (image, 3, 3, juce::Colour (0xff4b4b4b)));
    EXPECT_TRUE (test::pixelNear (image, 600, 300, juce::Colour (0xff1e1e1e)));
}

TEST_F (HostEditorPanel, PanelFollowsItsEditorAndTellsTheOwner)
{
    // Declared before the panel and so destroyed after it: the panel still reports to the
    // processor when it lets go of the editor.
    SizedProcessor processor (800, 600);
    PluginEditorPanel panel;
    int refits = 0;
    panel.onEditorResized = [&refits] { ++refits; };
    test::ScopedDesktopWindow shown (panel);

    panel.setEditor (processor.createEditorIfNeeded(), 1.0);
    // The frame takes 4 pixels on each side: 4 + 800 + 4 = 808 and 4 + 600 + 4 = 608. The
    // preferred width is 2 more than the panel's own, the preferred height is the same.
    EXPECT_EQ (panel.getWidth(), 808);
    EXPECT_EQ (panel.getHeight(), 608);
    EXPECT_EQ (panel.getPreferredSize(), juce::Point<int> (810, 608));
    ASSERT_NE (panel.getEditor(), nullptr);
    EXPECT_EQ (panel.getEditor()->getPosition(), juce::Point<int> (4, 4));
    EXPECT_TRUE (panel.getEditor()->isVisible());

    panel.getEditor()->setSize (900, 500);
    EXPECT_EQ (panel.getWidth(), 908);
    EXPECT_EQ (panel.getHeight(), 508);
    // One call in total: the later resize of the editor reports to the owner, setting the editor
    // does not.
    EXPECT_EQ (refits, 1);
}

TEST_F (HostEditorPanel, DropRingShowsInTheAccent)
{
    PluginEditorPanel panel;
    panel.setSize (200, 100);
    panel.setDropHighlight (true);
    auto image = test::snapshot (panel);
    // The ring recolours the inner frame line at x = 3. The pixel at x = 4, where an editor would
    // begin, has to stay background.
    EXPECT_TRUE (test::pixelNear (image, 3, 50, juce::Colour (0xff00b0ec)));
    EXPECT_TRUE (test::pixelNear (image, 4, 50, juce::Colour (0xff1e1e1e)));
    panel.setDropHighlight (false);
    image = test::snapshot (panel);
    EXPECT_TRUE (test::pixelNear (image, 3, 50, juce::Colour (0xff4b4b4b)));
}

TEST_F (HostEditorPanel, AtAnotherScaleTheEditorShowsAfterTheDelayUnlessClearedFirst)
{
    SizedProcessor processor (300, 200);
    PluginEditorPanel panel;
    test::ScopedDesktopWindow shown (panel);

    panel.setEditor (processor.createEditorIfNeeded(), 1.5);
    auto* editor = panel.getEditor();
    ASSERT_NE (editor, nullptr);
    // At a scale other than 1 the panel holds the editor at once but does not make it a child yet;
    // that happens later, from the message loop, which is why the test pumps.
    EXPECT_EQ (editor->getParentComponent(), nullptr);
    EXPECT_TRUE (panel.isPlacementPending());
    EXPECT_TRUE (test::pumpUntil ([editor] { return editor->getParentComponent() != nullptr && editor->isVisible(); }));
    EXPECT_EQ (editor->getPosition(), juce::Point<int> (4, 4));
    EXPECT_FALSE (panel.isPlacementPending());   // idle: no timer runs

    panel.clearEditor();
    EXPECT_EQ (processor.getActiveEditor(), nullptr);

    // The second round clears the panel while the placement is still waiting.
    panel.setEditor (processor.createEditorIfNeeded(), 2.0);
    panel.clearEditor();
    // Gives a placement that was not cancelled the chance to run. It would work on an editor the
    // panel has already let go, or leave a child behind.
    test::pumpMessages (250);
    EXPECT_EQ (panel.getEditor(), nullptr);
    EXPECT_EQ (panel.getNumChildComponents(), 0);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST_F (HostEditorPanel, SettingTheHeldEditorAgainKeepsItAndReplacingReportsTheOldOne)
{
    SizedProcessor first (300, 200), second (400, 300);
    PluginEditorPanel panel;

    auto* editor = first.createEditorIfNeeded();
    panel.setEditor (editor, 1.0);
    // A panel that always cleared itself first would delete the very editor it was then asked to
    // show.
    panel.setEditor (editor, 1.0);   // the same editor: not deleted
    EXPECT_EQ (panel.getEditor(), editor);
    EXPECT_EQ (first.getActiveEditor(), editor);
    EXPECT_EQ (editor->getParentComponent(), &panel);

    panel.setEditor (second.createEditorIfNeeded(), 1.0);
    EXPECT_EQ (first.getActiveEditor(), nullptr);   // told before its editor went
    // The width follows the new editor: 400 + 2 * 4 = 408.
    EXPECT_EQ (panel.getWidth(), 408);

    // A null editor empties the panel, which then prefers its default size again.
    panel.setEditor (nullptr, 1.0);
    EXPECT_EQ (second.getActiveEditor(), nullptr);
    EXPECT_EQ (panel.getPreferredSize(), juce::Point<int> (1250, 580));
}

TEST_F (HostEditorPanel, DestroyingThePanelReportsItsEditor)
{
    // The processor outlives the inner scope so that it can be asked afterwards. JUCE's
    // AudioProcessor asserts in its destructor that no editor is still active, so a panel that
    // goes without reporting would leave it with a stale pointer.
    SizedProcessor processor;
    {
        PluginEditorPanel panel;
        panel.setEditor (processor.createEditorIfNeeded(), 1.0);
    }
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
