// The host's panel base hands presses, drags and releases on its background to the top-level
// window, in the window's coordinates.

#include "host/widgets/MouseTransparentComponent.h"

#include "tests/support/GuiTestSupport.h"

namespace test = vgk::test;

namespace
{

/** A top-level component that records the mouse events it gets. */
struct RecordingWindow final : public juce::Component
{
    juce::Array<juce::Point<int>> downs, drags, ups;
    void mouseDown (const juce::MouseEvent& e) override { downs.add (e.getPosition()); }
    void mouseDrag (const juce::MouseEvent& e) override { drags.add (e.getPosition()); }
    void mouseUp (const juce::MouseEvent& e) override { ups.add (e.getPosition()); }
};

} // namespace

class HostMouseTransparent : public test::GuiTest
{
};

TEST_F (HostMouseTransparent, PressOnANestedPanelReachesTheWindowInItsCoordinates)
{
    RecordingWindow window;
    window.setSize (300, 200);
    juce::Component middle;
    middle.setBounds (20, 30, 200, 150);
    tesselon::MouseTransparentComponent panel;
    panel.setBounds (10, 5, 100, 100);
    window.addAndMakeVisible (middle);
    middle.addAndMakeVisible (panel);
    test::ScopedDesktopWindow shown (window);

    EXPECT_EQ (panel.getTopLevelAncestor(), &window);
    test::drag (panel, { 5.0f, 5.0f }, { 45.0f, 25.0f }, 4);

    ASSERT_EQ (window.downs.size(), 1);
    EXPECT_EQ (window.downs[0], juce::Point<int> (35, 40));
    ASSERT_FALSE (window.drags.isEmpty());
    EXPECT_EQ (window.drags.getLast(), juce::Point<int> (75, 60));
    ASSERT_EQ (window.ups.size(), 1);
    EXPECT_EQ (window.ups[0], juce::Point<int> (75, 60));
}

TEST_F (HostMouseTransparent, APanelWithoutParentIgnoresTheEvent)
{
    tesselon::MouseTransparentComponent panel;
    EXPECT_EQ (panel.getTopLevelAncestor(), nullptr);
    panel.setSize (50, 50);
    test::ScopedDesktopWindow shown (panel);
    test::click (panel, { 10.0f, 10.0f });   // nothing to hand the event to: no crash
}
