// The riff editor frame's own parts: the horizontal scroll bar with its bar thumbnails over a
// riff of melody, bass and chord strums (at two zooms), the piano roll's vertical bar, the
// right pane's thin bar, the undo history page with done and undone rows, the chord picker
// on a slash chord, and the chord lane with selected, hovered and playing blocks.

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "riffeditor/frame/ChordComponent.h"
#include "riffeditor/frame/ChordSelector.h"
#include "riffeditor/frame/HistoryPanel.h"
#include "riffeditor/frame/RiffThumbnailScrollBar.h"
#include "riff/edits/SortedSelectedElements.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "tools/snapshot/subjects/RiffHistorySample.h"

namespace vgk::snapshot
{
namespace
{
/** A small riff: a bass line, a melody climbing over four octaves and chord strums. */
void buildRiff (VTRiffer& riffer)
{
    // Notes are added through the riffer, so the riff must already have its number of measures.
    // One bar is 1920 ticks and one beat 480.
    auto& riff = riffer.getRiff();
    auto tone = [&] (int start, int length, int midi)
    {
        // A negative result means that no string was found for the pitch; the note is then left
        // out without a message.
        const int string = riffer.findStringFrom (true, 0, midi);
        if (string < 0)
            return;
        // The fret is the distance from the open string: MIDI 64 on a string tuned to 59 is fret
        // 5.
        auto n = riffer.createToneNote (start, 100, string, midi - riffer.getOpenStringPitch (string));
        // The end is set before renderMidi is called, and the note joins the riff only when both
        // are done.
        n->endTick = start + length;
        n->renderMidi();
        riff.addNote (n);
    };
    // Four notes are used per bar, so the line repeats after four bars. From the ninth bar on it
    // is raised by 3, which takes its top note from 81 to 84 in the eleventh bar.
    const int melody[] = { 64, 67, 69, 71, 72, 74, 76, 79, 81, 76, 74, 72, 71, 69, 67, 64 };
    for (int bar = 0; bar < 12; ++bar)
    {
        // Two bass notes fill a bar, at ticks 0 and 960, each ending 60 ticks before the next
        // begins. Even bar indexes play 40 and 47, odd ones 45 and 43.
        tone (bar * 1920, 900, bar % 2 == 0 ? 40 : 45);
        tone (bar * 1920 + 960, 900, bar % 2 == 0 ? 47 : 43);
        for (int k = 0; k < 4; ++k)
            tone (bar * 1920 + k * 480, 360, melody[(bar * 4 + k) % 16] + (bar >= 8 ? 3 : 0));
    }
    for (int bar = 12; bar < 16; ++bar)
        for (int k = 0; k < 4; ++k)
        {
            // One block per beat in the last four bars, with the first argument alternating
            // between 0 and 1. Each block ends after 420 of its 480 ticks, which leaves a gap
            // before the next.
            auto block = riffer.createStrumBlock (k % 2, 30, 100, 0, 0, 0, bar * 1920 + k * 480);
            block->setEndTick (bar * 1920 + k * 480 + 420);
            block->refresh();
            riff.addStrumBlock (block);
        }
    // Starts at tick 30240, the last beat of the sixteenth bar, and ends at 30720, exactly where
    // the riff ends.
    tone (15 * 1920 + 1440, 480, 84);
}

// Shows two thumbnail bars over the same riff, differing only in position and visible range, above
// two plain bars that share one fixed range.
class ScrollBarsView : public juce::Component
{
public:
    ScrollBarsView()
    {
        // Stopped before the riff is filled, so that the thread is not at work while the
        // constructor edits it.
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (16);
        buildRiff (riffer);

        // Comes to about 916: 30720 ticks times the two factors is 896, plus 20.
        const double contentWidth = 16 * 1920 * 0.11666667 * 0.25 + 20.0;
        for (auto* bar : { &idle, &zoomed })
        {
            addAndMakeVisible (*bar);
            bar->setSize (860, 26);
            bar->setRangeLimits (0.0, contentWidth, juce::dontSendNotification);
            // The limits have to be set first, because a juce::ScrollBar confines its current
            // range to them. The idle bar shows about 0 to 275 of 916, the zoomed one about 504 to
            // 614.
            bar->setCurrentRange (bar == &idle ? 0.0 : contentWidth * 0.55, bar == &idle ? contentWidth * 0.3 : contentWidth * 0.12,
                                  juce::dontSendNotification);
            bar->syncThumbnailCount();
        }
        idle.setTopLeftPosition (20, 40);
        zoomed.setTopLeftPosition (20, 96);

        // The two bars are of different classes, so the list's element type must be spelled out as
        // their common base; it could not be deduced as it is for the pair above.
        for (auto* bar : std::initializer_list<juce::ScrollBar*> { &vertical, &rightPane })
        {
            addAndMakeVisible (*bar);
            bar->setRangeLimits (0.0, 600.0, juce::dontSendNotification);
            // Start and size, so the thumb covers 180 to 380 of 600.
            bar->setCurrentRange (180.0, 200.0, juce::dontSendNotification);
        }
        vertical.setBounds (20, 150, 12, 110);
        rightPane.setBounds (60, 150, 6, 110);
        setSize (900, 280);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1d1e21));
        g.setColour (juce::Colour (0xffdcdcdc));
        g.setFont (13.0f);
        g.drawText ("16 bars: bass, melody to MIDI 84, chord strums in bars 13-16", 20, 14, 860, 20, juce::Justification::left);
        g.drawText ("zoomed in, thumb over bars 9-10", 20, 72, 300, 20, juce::Justification::left);
        g.drawText ("piano-roll bar, right-pane bar", 90, 195, 400, 20, juce::Justification::left);
    }

private:
    // The riffer and the playing flag come before the bars that refer to them, so they are
    // constructed first and destroyed last.
    VQGRiffer riffer { RifferLinks {} };
    bool playing = false;
    RiffThumbnailScrollBar idle { riffer, &playing, nullptr, nullptr, nullptr, nullptr };
    RiffThumbnailScrollBar zoomed { riffer, &playing, nullptr, nullptr, nullptr, nullptr };
    RiffScrollBar vertical { &playing, nullptr, nullptr, nullptr };
    RightPanelScrollBar rightPane;
};

class HistoryView : public juce::Component
{
public:
    HistoryView()
    {
        // The panel was already built as a member, when the history was still empty, so its list
        // is refreshed after the rows are added.
        addSampleHistory (riffer);
        panel.getList().refresh();
        addAndMakeVisible (panel);
        panel.setBounds (0, 0, 156, 240);
        setSize (156, 240);
    }

private:
    VQGRiffer riffer { RifferLinks {} };
    HistoryPanel panel { riffer.getEditModel(), [] {} };
};


/** The picker on a C major 7 over E, as the frame shows it over the maps. */
class PickerView : public juce::Component
{
public:
    PickerView()
    {
        riffer.stopGeneratorThread();
        block = riffer.createChordBlock (0, 0, { 0, 1920 });
        // The type, bass and voicing mode are in place before applyVoicing is called, and
        // updateNotes comes last. The bass counts semitones from C, so 4 is E.
        block->chord.setType (3);
        block->chord.bass = 4;
        block->chord.voicingMode = 3;
        block->chord.applyVoicing();
        block->chord.updateNotes();
        riffer.getRiff().addChordBlock (block);
        picker = std::make_unique<ChordSelector> (riffer, block, nullptr, nullptr);
        addAndMakeVisible (*picker);
        picker->getNoteLabel().setPosition (1, 3, 48);
        setSize (picker->getWidth(), picker->getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1d1e21)); }

private:
    VQGRiffer riffer { RifferLinks {} };
    ChordBlockPtr block;
    // Declared last, so the picker is destroyed before the block and the riffer it was built with.
    std::unique_ptr<ChordSelector> picker;
};

/** Eight bars of chords in the lane: one selected pair, one hovered, one under the play
    position, a slash chord, and a rubber band under way. */
class ChordLaneView : public juce::Component
{
public:
    ChordLaneView()
    {
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (8);
        auto& riff = riffer.getRiff();
        struct Entry { int kind, root, begin, end; };
        // Each entry gives kind, root in semitones above C, and begin and end ticks: { 1, 9, 1920,
        // 2880 } is the A minor in the first half of bar two. The entries follow each other
        // without gaps up to 15360, which is eight bars.
        const Entry entries[] = { { 0, 0, 0, 1920 }, { 1, 9, 1920, 2880 }, { 0, 5, 2880, 3840 }, { 0, 7, 3840, 5760 },
                                  { 1, 4, 5760, 6720 }, { 0, 0, 6720, 7680 }, { 0, 2, 7680, 9600 }, { 3, 7, 9600, 11520 },
                                  { 0, 0, 11520, 12480 }, { 1, 2, 12480, 15360 } };
        for (const auto& e : entries)
            riff.addChordBlock (riffer.createChordBlock (e.kind, e.root, { e.begin, e.end }));
        // The entries are already in time order, so after sorting a block's index is still its row
        // in the table. The indexes below rely on that.
        riff.sortChordBlocks();
        const auto& blocks = riff.getChordBlocks();
        // Turns the C chord at tick 6720 into C over E.
        blocks[5]->chord.bass = 4;
        selection.selectChordBlock (blocks[1]);
        selection.selectChordBlock (blocks[2]);
        tools.hoveredChordBlock = blocks[3];

        lane = std::make_unique<ChordComponent> (riffer, ppt, zoom, minZoom, tools, selection);
        viewport = std::make_unique<VTViewport> (lane.get(), &horizontal, nullptr);
        horizontal.addListener (viewport.get());
        // Eight bars at this scale take about 889 pixels, and the extra 20 make the lane 909 wide,
        // slightly more than the 900 of the viewport.
        const int width = (int) std::ceil (riffer.getLengthTicks() * ppt) + 20;
        lane->setSize (width, ChordComponent::laneHeight);
        // The rubber band is set by hand: tick 8000 lies at about 462, so the rectangle starts at
        // x 472.
        lane->selectionRect = { (int) (8000 * ppt) + 10, 3, 150, 14 };
        addAndMakeVisible (*viewport);
        viewport->setBounds (0, 30, 900, ChordComponent::laneHeight);
        horizontal.setRangeLimits (0.0, width, juce::dontSendNotification);
        // Sent synchronously, so the viewport, added as a listener above, takes in the range
        // before the constructor ends.
        horizontal.setCurrentRange (0.0, 900.0, juce::sendNotificationSync);
        setSize (900, 60);
    }
    // The viewport is declared after the scroll bar and so is destroyed first; without this the
    // bar would be left with a pointer to a deleted listener.
    ~ChordLaneView() override { horizontal.removeListener (viewport.get()); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1d1e21));
        g.setColour (juce::Colour (0xffdcdcdc));
        g.setFont (13.0f);
        g.drawText ("chord lane: Am and F selected, G hovered, C/E, Gsus4, a rubber band", 10, 6, 880, 20, juce::Justification::left);
    }

private:
    VQGRiffer riffer { RifferLinks {} };
    // The 200 ticks beyond eight bars keep the riff's end a little short of the 900 pixel width.
    float ppt = 900.0f / (8 * 1920 + 200), zoom = 1.0f, minZoom = 1.0f;
    NoteEditToolManager tools { {}, {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    juce::ScrollBar horizontal { false };
    // The viewport gets only a plain pointer to the lane, so the lane is declared first and
    // outlives it.
    std::unique_ptr<ChordComponent> lane;
    std::unique_ptr<VTViewport> viewport;
};

// The width and height repeat those passed to setSize in ScrollBarsView.
const SubjectRegistration scrollBars ("riffframe/scrollbars", 900, 280, [] (SnapshotContext&) { return std::make_unique<ScrollBarsView>(); },
                                      "the thumbnail scroll bar over a 16-bar riff, at two zooms, the piano-roll bar and the right pane's bar");
const SubjectRegistration history ("riffframe/history", 156, 240, [] (SnapshotContext&) { return std::make_unique<HistoryView>(); },
                                   "the undo history page: five done rows, the redo band, one more undone row, Undo and Redo");
// The size comes from the picker's own constants, while PickerView takes over the size of the
// finished picker.
const SubjectRegistration picker ("riffframe/chordpicker", ChordSelector::pickerWidth, ChordSelector::pickerHeight,
                                  [] (SnapshotContext&) { return std::make_unique<PickerView>(); },
                                  "the chord picker on C major 7 over E: rows, positions, fret diagram, note label, name and notes");
const SubjectRegistration chordLane ("riffframe/chordlane", 900, 60, [] (SnapshotContext&) { return std::make_unique<ChordLaneView>(); },
                                     "the chord lane over eight bars with selected, hovered and slash-chord blocks and a rubber band");
} // namespace
} // namespace vgk::snapshot
