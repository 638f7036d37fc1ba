// Push buttons beyond the foundation's: the menu button, the drag-out export button, the
// MIDI note button, the image button and the mouse-transparent handle base.

#include "control/VTFileExporter.h"
#include "engine/VTPluginController.h"
#include "widgets/FXImageButton.h"
#include "widgets/VTAlertWindow.h"
#include "widgets/VTExportClickButton.h"
#include "widgets/VTLookAndFeelWhite.h"
#include "widgets/VTMIDIClickButton.h"
#include "widgets/VTPopUpClickButton.h"
#include "widgets/VTTransparentComponent.h"

#include "WidgetTestSupport.h"
#include "support/FailingWrites.h"
#include "support/UniqueTempFolder.h"

using namespace vgk::test::widgets;

namespace
{
// Stands in for the plug-in's controller. The update hooks do nothing, so what a button sends
// stays in the queue until a test takes it out.
class MessageController : public VTPluginController
{
public:
    MessageController() : VTPluginController (nullptr) {}
    void requestUpdate (int) override {}
    void pumpEvents() override {}
    void deliverPendingUpdates() override {}

    // Empties the queue, so a second call returns only what has been sent since the first.
    std::vector<ControlMessage> take()
    {
        std::vector<ControlMessage> result;
        ControlMessage m;
        while (messageQueue.pop (m))
            result.push_back (m);
        return result;
    }
};

// Writes nothing: it counts the requests and returns a path that a test can change, for instance
// to an empty one that stands for a failed export.
class CountingExporter : public VTFileExporter
{
public:
    juce::String exportFile() override
    {
        ++exports;
        return path;
    }
    int exports = 0;
    juce::String path { "/tmp/vgk-export-test.mid" };
};

using ClickButtons = WidgetTest;
} // namespace

TEST_F (ClickButtons, MenuButtonOffersNumberedOrNamedItemsAndReportsTheChoice)
{
    MenuCapture menus;
    std::vector<int> results;
    const juce::String names[] = { "Copy", "Paste" };

    struct Case { const juce::String* texts; int count; std::vector<juce::String> items; int answer; };
    // Without texts the items are numbered from 1 to count. The answer 0 is what JUCE reports for
    // a menu closed without a choice, and it has to reach the callback too.
    const Case cases[] = {
        { nullptr, 3, { "1", "2", "3" }, 2 },
        { nullptr, 3, { "1", "2", "3" }, 0 },
        { names, 2, { "Copy", "Paste" }, 1 },
    };
    for (const auto& c : cases)
    {
        VTPopUpClickButtonV1 button (nullptr, nullptr, -1, c.texts, c.count);
        button.onSelection = [&] (int id) { results.push_back (id); };
        // triggerClick only posts a message, so the menu does not open until the messages are
        // pumped.
        button.triggerClick();
        vgk::test::pumpMessages();

        std::vector<juce::String> shown;
        for (const auto& item : menus.items())
        {
            shown.push_back (item.text);
            EXPECT_TRUE (item.enabled);
            EXPECT_FALSE (item.ticked);
        }
        EXPECT_EQ (shown, c.items);
        EXPECT_EQ (menus.options.getStandardItemHeight(), 15);
        menus.answer (c.answer);
        EXPECT_EQ (results.back(), c.answer);
    }

    // An owner's own menu is shown instead, with the callback it had when it opened.
    juce::PopupMenu own;
    own.addItem (7, "Seven");
    VTPopUpClickButtonV1 button (nullptr, nullptr, -1, nullptr, 3);
    // The button gets a pointer to a menu it does not own; own is declared first and so outlives
    // it. The count of 3 no longer matters, and the menu shows the single item.
    button.externalMenu = &own;
    // The added 100 shows which callback ran: choosing item 7 records 107.
    button.onSelection = [&] (int id) { results.push_back (100 + id); };
    button.triggerClick();
    vgk::test::pumpMessages();
    // Cleared while the menu is still open. The answer must arrive through the callback taken at
    // opening, not through this empty one.
    button.onSelection = nullptr;
    ASSERT_EQ (menus.items().size(), 1u);
    menus.answer (7);
    EXPECT_EQ (results.back(), 107);
}

TEST_F (ClickButtons, ExportButtonWritesOnceAPressAndDragsOnlyAWrittenFile)
{
    std::vector<juce::String> dragged;
    // The drag function is shared by all export buttons. It is replaced to record paths instead of
    // starting a real drag, and it must be put back at the end because the replacement refers to a
    // local of this test.
    auto previous = VTExportClickButton::externalFileDrag();
    VTExportClickButton::externalFileDrag() = [&] (const juce::String& path) { dragged.push_back (path); };

    CountingExporter exporter;
    VTExportClickButton button (&exporter, nullptr, -1, {});
    button.setSize (26, 26);
    vgk::test::ScopedDesktopWindow window (button);
    ButtonRecorder clicks;
    button.addListener (&clicks);

    // A drag back and forth within one press (real events).
    vgk::test::mouseDown (button, { 5, 5 });
    // Leaves the press point at x = 5, passes it again on the way back to 4 and leaves once more.
    // One press must still give one export and one drag.
    for (float x : { 10.0f, 20.0f, 4.0f, 18.0f })
        vgk::test::mouseDrag (button, { x, 12.0f });
    vgk::test::mouseUp (button, { 18, 12 });
    EXPECT_EQ (exporter.exports, 1);
    EXPECT_EQ (dragged, std::vector<juce::String> { exporter.path });
    EXPECT_EQ (clicks.clicks, 0) << "it exists to be dragged, not clicked";

    // The next press exports again; an empty path starts no drag.
    exporter.path = {};
    vgk::test::drag (button, { 5, 5 }, { 20, 20 });
    EXPECT_EQ (exporter.exports, 2);
    // The count stays at 1 from the first press: the second export ran, but its empty path was not
    // dragged.
    EXPECT_EQ (dragged.size(), 1u);

    VTExportClickButton::externalFileDrag() = previous;
}

TEST_F (ClickButtons, ExportButtonSaysWhyItsFileCouldNotBeWritten)
{
    struct WritingExporter final : VTFileExporter
    {
        // The block is 2000 zero bytes, the size the written file is checked for at the end.
        juce::String exportFile() override { return writeExportFile ("Pattern", "mid", juce::MemoryBlock (2000, true)); }
    };
    std::vector<juce::String> dragged;
    auto previous = VTExportClickButton::externalFileDrag();
    VTExportClickButton::externalFileDrag() = [&] (const juce::String& path) { dragged.push_back (path); };

    vgk::test::UniqueTempFolder folder ("vgk-export-button");
    WritingExporter exporter;
    exporter.setExportFolder (folder.getFile());
    VTExportClickButton button (&exporter, nullptr, -1, {});
    button.setSize (26, 26);
    button.setLookAndFeel (&VTLookAndFeelWhite::getInstance());   // the product's boxes
    vgk::test::ScopedDesktopWindow window (button);
    {
        // The budget of 0 bytes makes the write fail, and it ends with this block, so the later
        // drag finds room again.
        vgk::test::ScopedWriteBudget fullDisk (0);
        vgk::test::drag (button, { 5, 5 }, { 20, 20 });
    }
    vgk::test::pumpMessages (5);
    // The cast also gives null when no modal component is open, so the assertion covers both a
    // missing box and one of another type.
    auto* alert = dynamic_cast<VTAlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (alert, nullptr) << "a failed export is not silent";
    EXPECT_TRUE (alert->getMessageText().contains ("No space left")) << alert->getMessageText();
    EXPECT_TRUE (dragged.empty());
    // Closes the box and lets the messages run, so that it is no longer modal when the next drag
    // begins.
    alert->exitModalState (0);
    vgk::test::pumpMessages (5);

    // With room on the disk the file is written and dragged.
    vgk::test::drag (button, { 5, 5 }, { 20, 20 });
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_EQ (juce::File (dragged[0]).getSize(), 2000);
    VTExportClickButton::externalFileDrag() = previous;
    button.setLookAndFeel (nullptr);
}

TEST_F (ClickButtons, NoteButtonPlaysItsNoteWhilePressedAndNeverLeavesItSounding)
{
    // The rule behind the table is that a note-off (0x80) follows exactly when a note-on (0x90)
    // was sent. Whether the button is enabled counts at the press only: disabling it while held
    // must not lose the note-off, and enabling it while held must not send one for a note that
    // never started.
    struct Case
    {
        const char* what;
        bool enabledAtPress, enabledAtRelease, destroyWhileHeld;
        std::vector<std::uint8_t> statuses;
    };
    const Case cases[] = {
        { "press and release", true, true, false, { 0x90, 0x80 } },
        { "disabled", false, false, false, {} },
        { "disabled while held", true, false, false, { 0x90, 0x80 } },
        { "enabled while held", false, true, false, {} },
        { "destroyed while held", true, true, true, { 0x90, 0x80 } },
    };
    for (const auto& c : cases)
    {
        MessageController controller;
        // The button is enabled and disabled through its parent, since a JUCE component counts as
        // disabled whenever a parent is.
        auto panel = std::make_unique<juce::Component>();
        auto button = std::make_unique<VTMIDIClickButton> (&controller, 67, nullptr, -1);
        panel->addAndMakeVisible (*button);
        button->setBounds (0, 0, 15, 15);

        panel->setEnabled (c.enabledAtPress);
        // Calls the handler directly, so the disabled cases test the button's own check and not
        // JUCE's filtering of mouse events.
        button->mouseDown (eventAt (*button, { 5, 5 }));
        // No release arrives in this case, so the note-off has to come from the destructor. The
        // controller is declared first and is still there to receive it.
        if (c.destroyWhileHeld)
            button.reset();
        else
        {
            panel->setEnabled (c.enabledAtRelease);
            button->mouseUp (eventAt (*button, { 5, 5 }));
        }

        const auto messages = controller.take();
        std::vector<std::uint8_t> statuses;
        // The note-off must carry the same channel, note and velocity as the note-on, so both go
        // through the same checks.
        for (const auto& m : messages)
        {
            statuses.push_back (m.status);
            EXPECT_EQ (m.byteCount, 3) << c.what;
            EXPECT_EQ (m.channel, 0) << c.what;
            EXPECT_EQ (m.data1, 67) << c.what;
            EXPECT_EQ (m.data2, 80) << c.what;
            EXPECT_EQ (m.sampleOffset, -1) << c.what;
            EXPECT_EQ (m.reservedIndexA, -1) << c.what;
            EXPECT_EQ (m.source, ControlMessage::fromHost) << c.what;
        }
        EXPECT_EQ (statuses, c.statuses) << c.what;
    }
}

TEST_F (ClickButtons, ImageButtonTellsItsOwnerAndDrawsItsWholeImage)
{
    ButtonRecorder owner;
    const auto png = stripPng (20, 10, 1);
    FXImageButton button (&owner, png.first, png.second);
    button.setSize (40, 20);
    button.triggerClick();
    vgk::test::pumpMessages();
    EXPECT_EQ (owner.clicks, 1);

    const auto image = vgk::test::snapshot (button);
    // The 20 by 10 image is drawn on a 40 by 20 button. Finding its colour near both opposite
    // corners shows that it is stretched to fill the area.
    EXPECT_TRUE (vgk::test::pixelNear (image, 1, 1, frameColour (0)));
    EXPECT_TRUE (vgk::test::pixelNear (image, 38, 18, frameColour (0)));

    // An empty image is allowed and leaves nothing drawn, so the snapshot has a single colour.
    button.setImage ({});
    EXPECT_TRUE (vgk::test::isSingleColour (vgk::test::snapshot (button)));
}

TEST_F (ClickButtons, TransparentComponentPassesItsMouseToItsParentInTheParentsCoordinates)
{
    struct Panel : juce::Component
    {
        void mouseDown (const juce::MouseEvent& e) override { seen.push_back ("down " + e.getPosition().toString()); }
        void mouseDrag (const juce::MouseEvent& e) override { seen.push_back ("drag " + e.getPosition().toString()); }
        void mouseUp (const juce::MouseEvent& e) override { seen.push_back ("up " + e.getPosition().toString()); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { seen.push_back ("double " + e.getPosition().toString()); }
        std::vector<juce::String> seen;
    } panel;
    panel.setSize (200, 100);
    VTTransparentComponent handle (19, 19);
    panel.addAndMakeVisible (handle);
    // The parent sees the handle's points shifted by this position: (5, 5) becomes (55, 35), and
    // (2, 3) becomes (52, 33).
    handle.setTopLeftPosition (50, 30);
    EXPECT_EQ (handle.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    vgk::test::ScopedDesktopWindow window (panel);
    vgk::test::drag (handle, { 5, 5 }, { 9, 5 }, 1);
    vgk::test::doubleClick (handle, { 2, 3 });
    // Guards the fixed indices below. The drag comes first, so its three events have known places,
    // while the double click also brings presses and releases and is therefore searched for.
    ASSERT_GE (panel.seen.size(), 4u);
    EXPECT_EQ (panel.seen[0], "down 55, 35");
    EXPECT_EQ (panel.seen[1], "drag 59, 35");
    EXPECT_EQ (panel.seen[2], "up 59, 35");
    EXPECT_NE (std::find (panel.seen.begin(), panel.seen.end(), juce::String ("double 52, 33")), panel.seen.end());
}
