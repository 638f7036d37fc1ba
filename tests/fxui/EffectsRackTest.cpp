// The effects rack over a real processor: which page and tab a new or rebuilt rack shows,
// the tab switch with real clicks, a page index out of range, the tooltip window's life,
// what the OpenGL render pass draws for each page, destruction while OpenGL renders, and
// repeated opening and closing while the instrument renders audio.

#include "tests/fxui/EffectsRackTestSupport.h"
#include "tests/support/HangLimit.h"

#include <thread>

using namespace vgk::test;

namespace
{
class EffectsRack : public EffectsPageTest
{
protected:
    FXPanelWrapped& build() { return openPage(); }

    int tabsOn() const
    {
        int bits = 0;
        for (int i = 0; i < VTFXPanelV1::numPages; ++i)
            bits |= page->getPanel()->getTab (i)->getToggleState() ? 1 << i : 0;
        return bits;
    }

    int pagesShown() const
    {
        int bits = 0;
        for (int i = 0; i < VTFXPanelV1::numPages; ++i)
            bits |= page->getPanel()->getModuleEditor (i)->isVisible() ? 1 << i : 0;
        return bits;
    }

};
} // namespace

TEST_F (EffectsRack, OpensOnTheEqualiserThenOnThePageShownLast)
{
    auto& fx = build();
    EXPECT_EQ (fx.getWidth(), 1280);
    EXPECT_EQ (fx.getHeight(), 310);
    EXPECT_EQ (pagesShown(), 1 << 1) << "a new effects module starts on the equaliser";
    EXPECT_EQ (tabsOn(), 1 << 1);
    EXPECT_EQ (fx.getPanel()->getCurrentView(), fx.getPanel()->getEqualiserEditor());

    click (*fx.getPanel()->getTab (3));
    EXPECT_EQ (pagesShown(), 1 << 3);
    EXPECT_EQ (tabsOn(), 1 << 3);
    EXPECT_EQ (rig.module().shownEditor.load(), 3);
    EXPECT_EQ (rig.module().requestedEditor.load(), 3);

    // The tab of the page on show stays on and nothing else changes.
    click (*fx.getPanel()->getTab (3));
    EXPECT_EQ (tabsOn(), 1 << 3);
    EXPECT_EQ (pagesShown(), 1 << 3);

    auto& rebuilt = build();
    EXPECT_EQ (pagesShown(), 1 << 3);
    EXPECT_EQ (tabsOn(), 1 << 3);
    EXPECT_EQ (rebuilt.getPanel()->getCurrentView(), rebuilt.getPanel()->getReverbEditor());
}

TEST_F (EffectsRack, APageIndexOutOfRangeShowsNoPageAndSelectsNoTab)
{
    for (int index : { -1, 4, 1000 })
    {
        SCOPED_TRACE (index);
        rig.module().shownEditor = index;
        auto& fx = build();
        EXPECT_EQ (pagesShown(), 0);
        EXPECT_EQ (tabsOn(), 0);
        EXPECT_EQ (fx.getPanel()->getCurrentView(), nullptr);
        EXPECT_EQ (fx.showCurrentModuleEditor(), nullptr);
    }
    // A tab brings it back to a real page.
    click (*page->getPanel()->getTab (0));
    EXPECT_EQ (pagesShown(), 1 << 0);
    EXPECT_EQ (tabsOn(), 1 << 0);
}

TEST_F (EffectsRack, TheTooltipWindowFollowsTheSwitchAndThePointer)
{
    auto& fx = build();
    auto* rack = fx.getPanel();

    rack->setTooltipsEnabled (false);
    mouseMove (*rack, { 600.0f, 150.0f });
    mouseMove (*rack->getTab (1), { 10.0f, 10.0f });
    EXPECT_EQ (rack->getTooltipWindow(), nullptr) << "switched off before the first entry: never built";

    moveMouseAway (*rack);
    rack->setTooltipsEnabled (true);
    mouseMove (*rack, { 600.0f, 150.0f });
    ASSERT_NE (rack->getTooltipWindow(), nullptr);
    EXPECT_TRUE (rack->getTooltipWindow()->areTipsEnabled());
    mouseMove (*rack->getTab (2), { 10.0f, 10.0f });
    EXPECT_NE (rack->getTooltipWindow(), nullptr) << "onto a child of the rack: kept";

    rack->setTooltipsEnabled (false);
    ASSERT_NE (rack->getTooltipWindow(), nullptr) << "switched off later: kept, showing no tips";
    EXPECT_FALSE (rack->getTooltipWindow()->areTipsEnabled());
    EXPECT_TRUE (rack->getTooltipWindow()->getTipFor (*rack->getTab (2)).isEmpty());
    EXPECT_EQ (rack->getTab (2)->getTooltip(), "Echo");

    moveMouseAway (*rack);
    EXPECT_EQ (rack->getTooltipWindow(), nullptr) << "left the rack: deleted";
}

TEST_F (EffectsRack, OpenGLDrawsOnlyThePageOnShowAndNothingForTheReverb)
{
    auto& fx = build();
    auto* rack = fx.getPanel();
    fx.setRendering (true);
    ASSERT_TRUE (drawFrames (*rack, 3));
    EXPECT_EQ (rack->getLastRenderedPage(), 1);
    EXPECT_TRUE (rack->getEqualiserEditor()->isGLDrawn());

    click (*rack->getTab (3));
    ASSERT_TRUE (drawFrames (*rack, 2));
    EXPECT_EQ (rack->getLastRenderedPage(), -1) << "the reverb page paints itself in software";

    click (*rack->getTab (0));
    ASSERT_TRUE (drawFrames (*rack, 2));
    EXPECT_EQ (rack->getLastRenderedPage(), 0);

    fx.setRendering (false);
    EXPECT_FALSE (rack->getContext().isAttached());
    EXPECT_FALSE (rack->getEqualiserEditor()->isGLDrawn()) << "software painting again";
}

TEST_F (EffectsRack, DestructionWithTheContextAttachedDetachesFirst)
{
    auto& fx = build();
    auto* rack = fx.getPanel();
    fx.setRendering (true);
    ASSERT_TRUE (drawFrames (*rack, 2));

    // The page stops the rack's rendering and waits for the OpenGL thread to let go before
    // the rack goes: the address checker sees a render pass that outlived it. A wait that
    // never ends (a context that is never closed) is a hang.
    const auto before = std::chrono::steady_clock::now();
    window.reset();
    page.reset();
    EXPECT_LT (secondsSince (before), hangSeconds);
    pumpMessages (50);   // nothing left behind calls into the destroyed rack
}

TEST_F (EffectsRack, OpeningAndClosingWhileTheInstrumentPlays)
{
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        while (running.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 0.2f - 0.1f);
            rig.module().processSliced (buffer.getArrayOfWritePointers(), 2, 256);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    rig.set (59, 1.0f);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        rig.module().shownEditor = 1;   // the last round left another page on show
        auto& fx = build();
        fx.setRendering (true);
        auto* rack = fx.getPanel();
        EXPECT_TRUE (drawFrames (*rack, 2));
        EXPECT_TRUE (rack->getEqualiserEditor()->isActive());
        pumpMessages (60);
        click (*rack->getTab (i % 4));
        window.reset();
        page.reset();
    }
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_FALSE (rig.eq().analysisEnabled.load()) << "no editor: no analysis";
}

TEST_F (EffectsRack, AnOpenGLPageDrawsAFrameOnlyWhenItsQueuesBringSomethingNew)
{
    // Each OpenGL page with its effect on: left alone (nothing plays) it draws no frame
    // however long the message loop runs; noise through the chain fills its queues, and
    // the page draws what they brought.
    struct Case { int page, effectRow; };
    const Case cases[] = { { VTFXPanelV1::compressorPage, 47 }, { VTFXPanelV1::equaliserPage, 59 }, { VTFXPanelV1::echoPage, 125 } };
    rig.set (46, 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("page " + juce::String (c.page));
        rig.set (c.effectRow, 1.0f);
        rig.module().shownEditor = c.page;
        auto& fx = build();
        auto* rack = fx.getPanel();
        fx.setRendering (true);
        ASSERT_TRUE (drawFrames (*rack, 2));
        EXPECT_EQ (rack->getLastRenderedPage(), c.page);

        // Whatever opening the page asked for is drawn; from then on nothing changes.
        pumpMessages (300);
        const int resting = rack->getRenderedFrames();
        for (int turn = 0; turn < 40; ++turn)
            pumpMessages (10);
        EXPECT_EQ (rack->getRenderedFrames(), resting) << "an unchanged page draws nothing";

        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (11);
        EXPECT_TRUE (pumpUntil ([&]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
            rig.module().processSliced (buffer.getArrayOfWritePointers(), 2, 256);
            return rack->getRenderedFrames() > resting + 2;
        })) << "new data in the queues: new frames";
        fx.setRendering (false);
    }
}
