// The Riffer page as a musician meets it: a short riff with a phrase, a melody, strums, chord
// blocks and a modulation curve, in the piano roll and in the string map, dark and light,
// with and without the controller lane, at the standard and the tall editor sizes.

#include "tools/snapshot/SnapshotSubject.h"

#include <algorithm>
#include <cmath>

#include "processor/Vgk2AudioProcessor.h"
#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/frame/VTRiffPanel.h"

namespace vgk::snapshot::riffpage
{
namespace
{
// Fills the processor's own riffer with a fixed riff and opens the Riffer page over it. Riff and
// page settings belong to the processor, not to the page, so they outlast a snapshot; openPage
// therefore rewrites both each time before it builds the panel. Some subjects then drive the
// opened page further through its viewer, and rely on the selection or the chord blocks made here.
void fillRiff (VQGRiffer& riffer)
{
    auto& riff = riffer.getRiff();
    // The riffer may still hold notes from an earlier subject, so the riff is emptied before
    // anything is added.
    riff.clear();
    riff.name = "Evening Groove";
    riffer.setQuantize (4);
    riffer.setNumMeasures (8);
    const auto tone = [&] (int start, int end, int string, int fret, int velocity)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        n->endTick = end;
        n->renderMidi();
        riff.addNote (n);
        return n;
    };
    tone (0, 480, 1, 3, 90);
    tone (480, 960, 1, 5, 100);
    tone (960, 1440, 1, 7, 110);
    // Eight notes, 240 ticks apart from 1920 to 3600, with frets 0, 2, 4, 6, 1, 3, 5, 0 and
    // velocities 60 to 116.
    for (int i = 0; i < 8; ++i)
        tone (1920 + i * 240, 1920 + i * 240 + 200, 3, (i * 2) % 7, 60 + i * 8);
    tone (3840, 4560, 4, 2, 120);
    tone (4200, 4800, 2, 5, 80);
    // Strings cycle 2, 3, 4 while frets climb from 2 to 7, which gives a rising figure from tick
    // 5760 to 7860.
    for (int i = 0; i < 6; ++i)
        tone (5760 + i * 360, 5760 + i * 360 + 300, i % 3 + 2, 2 + i, 70 + i * 9);
    auto strum = riffer.createStrumBlock (0, 30, 100, 0, 0, 1, 3360);
    strum->setEndTick (3780);
    riff.addStrumBlock (strum);
    auto up = riffer.createStrumBlock (1, 30, 110, 0, 0, 0, 8640);
    up->setEndTick (9120);
    riff.addStrumBlock (up);
    // Four blocks of 3840 ticks lie end to end up to 15360, where the curve below ends too. The
    // second argument runs 0, 5, 10, 3.
    for (int i = 0; i < 4; ++i)
    {
        auto block = riffer.createChordBlock (i % 2, (i * 5) % 12, { i * 3840, (i + 1) * 3840 });
        riff.addChordBlock (block);
    }
    // The modulation lane (controller 1) current and shown.
    auto& lanes = riff.getSlotLanes();
    // The value 2 is the lane's id here, not a slot number. If five slots hold no 2, the search
    // yields 5, lane 2 replaces the first entry and 5 % 5 addresses slot 0. Found at index 3, it
    // stays there.
    const int slot = (int) (std::find (lanes.begin(), lanes.end(), 2) - lanes.begin());
    if (slot >= 5)
        lanes[0] = 2;
    riff.getSlotVisibility()[(size_t) (slot % 5)] = true;
    riff.setCcAtTop (slot % 5);
    auto* mod = riff.getControllerLane (2);
    // Seventeen points, 960 ticks apart, swing around 64 and stay between 14 and 114: the first is
    // 64, the third about 113.
    for (int i = 0; i <= 16; ++i)
        mod->insertPoint (riffer.createControlPoint (2, i * 960, (float) (64 + 50 * std::sin (i * 0.7)), 1));
    // Runs once all the string notes are in, so that the pass covers each of them.
    riff.linkAllStringNotes (0, riffer.getLengthTicks());
}

/** The page alone at the editor's size, over the instrument's riff, with a selection. */
std::unique_ptr<juce::Component> openPage (SnapshotContext& context, bool dark, bool stringView, bool ccLane, int height,
                                           bool rightPane = false, int width = 1280)
{
    auto& processor = context.getProcessor();
    processor.waitForLoader();
    auto& list = processor.getParameterList();
    auto& riffer = processor.getRiffer();
    fillRiff (riffer);
    // These settings are written before the panel is constructed from the same list.
    list.riffInDark = dark;
    list.riffStringView = stringView;
    list.riffCCVisible = ccLane;
    list.riffTopPanelVisible = true;
    list.riffRightPanelVisible = rightPane;
    list.riffCCHeight = 160;
    auto page = std::make_unique<VTRiffPanel> (riffer, &processor, list, &processor.getController(), nullptr);
    page->setSize (width, height);
    page->getRiffViewer()->setReady (true);
    auto& sel = page->getRiffViewer()->getSelection();
    for (const auto& n : riffer.getRiff().getLane (riffLanes::firstStringLane + 3).getNotes())
        if (n->startTick >= 2400 && n->startTick < 3000)
            sel.setNoteSelected (true, false, n);
    // One notification after the loop covers the three notes selected, those at 2400, 2640 and
    // 2880.
    sel.notifySelectionChanged();
    // The piano roll opens at its lowest notes; the melody lies higher.
    if (! stringView)
    {
        // The position is a fraction of the scroll limit, so it follows the content height: a
        // limit of 1000 gives 450.
        auto& bar = *page->getRiffViewer()->getVerticalScrollBar();
        bar.setCurrentRangeStart (bar.getMaximumRangeLimit() * 0.45, juce::sendNotificationSync);
    }
    // Lets queued messages run before the page is handed over.
    SnapshotContext::pumpMessages (20);
    return page;
}

const SubjectRegistration pianoDark ("riffpage/pianoroll-dark", 1280, 748,
    [] (SnapshotContext& c) { return openPage (c, true, false, false, 748); },
    "the Riffer page in the piano roll, dark, a melody selected: property row, maps, bottom bar");
const SubjectRegistration pianoLight ("riffpage/pianoroll-light", 1280, 748,
    [] (SnapshotContext& c) { return openPage (c, false, false, false, 748); },
    "the Riffer page in the piano roll in the light theme");
const SubjectRegistration stringDark ("riffpage/stringmap-dark", 1280, 748,
    [] (SnapshotContext& c) { return openPage (c, true, true, false, 748); },
    "the Riffer page in the string map, dark");
const SubjectRegistration ccTall ("riffpage/cclane-tall", 1280, 912,
    [] (SnapshotContext& c) { return openPage (c, true, false, true, 912); },
    "the Riffer page with the controller lane at the tall editor size (912)");
const SubjectRegistration stringCcRight ("riffpage/stringmap-cc-rightpane", 1600, 912,
    [] (SnapshotContext& c)
    {
        // Right pane and width 1600 are passed explicitly, as the defaults are no pane and 1280.
        auto page = openPage (c, true, true, true, 912, true, 1600);
        // A few edits in the history: the pane lists them, the last one undone.
        auto& riffer = c.getProcessor().getRiffer();
        // Cleared after the page is open, so that the list holds just the edits made below.
        riffer.getEditModel().clearUndoHistory();
        auto* viewer = static_cast<VTRiffPanel&> (*page).getRiffViewer();
        // The edits work on the selection that openPage left behind, so they need it in place.
        viewer->duplicateSelection();
        viewer->quantizeNoteStarts ({});
        viewer->setSelectedNotesVelocity (96);
        // The undo goes to the model directly, not through the viewer, which is why the viewer is
        // told to refresh next.
        riffer.getEditModel().undo();
        viewer->refreshAfterUndoRedo();
        SnapshotContext::pumpMessages (20);
        return page;
    },
    "the string map with the controller lane and the right pane's history: three edits, the last undone");
const SubjectRegistration pickerOpen ("riffpage/chord-picker", 1280, 748,
    [] (SnapshotContext& c)
    {
        auto page = openPage (c, true, false, false, 748);
        auto* viewer = static_cast<VTRiffPanel&> (*page).getRiffViewer();
        const auto& blocks = c.getProcessor().getRiffer().getRiff().getChordBlocks();
        // The second block, ticks 3840 to 7680, anchors the picker; with fewer than two blocks the
        // page is shown without it.
        if (blocks.size() > 1)
            viewer->openChordPicker (blocks[1]);
        SnapshotContext::pumpMessages (20);
        return page;
    },
    "the chord picker opened from the chord lane over the page, beside its block");
} // namespace
} // namespace vgk::snapshot::riffpage
