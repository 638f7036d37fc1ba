// The MIDI tools page of the riff editor's right pane: the whole column as the pane shows it,
// the dice's chord circle on C madd9, and the dice boxes while the cursor lies in a chord
// block of the chord lane (root and type taken from the block, disabled).

#include "riff/VQGRiffer.h"
#include "riffeditor/frame/MidiPanel.h"
#include "riff/edits/SortedSelectedElements.h"
#include "tools/snapshot/SnapshotSubject.h"

namespace vgk::snapshot
{
namespace
{
class MidiToolsView : public juce::Component
{
public:
    static constexpr int paneWidth = 156;

    MidiToolsView (int height, bool followBlock)
    {
        riffer.stopGeneratorThread();
        riffer.setNumMeasures (4);
        if (followBlock)
        {
            // An A minor 7 block under the cursor, fingered x 0 2 0 1 0.
            auto block = riffer.createChordBlock (1, 9, { 0, 1920 });
            block->chord.set (4, 9);
            riffer.getRiff().addChordBlock (block);
        }
        panel = std::make_unique<MidiPanel> (
            riffer, selection, [] {}, [] (int) {}, [] (int) {}, [] {},
            [this] { return riffer.getRiff().findChordBlockAt (cursor); }, &cursor);
        panel->getWidgets().updateFromChordBlock (false);
        addAndMakeVisible (*panel);
        panel->setBounds (0, 0, paneWidth, height);
        setSize (paneWidth, height);
    }

private:
    VQGRiffer riffer { RifferLinks {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    int cursor = 480;
    std::unique_ptr<MidiPanel> panel;
};

/** The circle alone on the page's ground, for C madd9 (C, D, D#, G lit). */
class CircleView : public juce::Component
{
public:
    CircleView()
    {
        riffer.stopGeneratorThread();
        widgets = std::make_unique<MidiWidgets> (riffer, selection, [] {}, [] (int) {}, [] (int) {}, [] {},
                                                 [] { return ChordBlockPtr(); }, &cursor);
        addAndMakeVisible (*widgets);
        widgets->setTopLeftPosition (0, -4);
        setSize (136, 156);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff282828)); }

private:
    VQGRiffer riffer { RifferLinks {} };
    SortedSelectedElements selection { {}, {}, {}, {} };
    int cursor = 0;
    std::unique_ptr<MidiWidgets> widgets;
};

const SubjectRegistration page ("riffframe/miditools", MidiToolsView::paneWidth, MidiWidgets::contentHeight,
                                [] (SnapshotContext&) { return std::make_unique<MidiToolsView> (MidiWidgets::contentHeight, false); },
                                "the MIDI tools page: dice circle and boxes, humanize, time-stretch and swing quantize");
const SubjectRegistration circle ("riffframe/midicircle", 136, 156, [] (SnapshotContext&) { return std::make_unique<CircleView>(); },
                                  "the dice's chord circle on C madd9: C, D, D# and G lit, the dice button in the middle");
const SubjectRegistration following ("riffframe/midifollowing", MidiToolsView::paneWidth, 310,
                                     [] (SnapshotContext&) { return std::make_unique<MidiToolsView> (310, true); },
                                     "the dice boxes following an A minor 7 block under the cursor: root and type disabled");
} // namespace
} // namespace vgk::snapshot
