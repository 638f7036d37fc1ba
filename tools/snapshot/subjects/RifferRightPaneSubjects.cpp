// The riff editor's right pane on each of its three pages, at the height the riff editor
// gives it in its smallest window: the undo history with done and undone rows, the MIDI
// tools, and the riff options with their current values.

#include "riff/VQGRiffer.h"
#include "riffeditor/frame/RifferRightPane.h"
#include "riff/edits/SortedSelectedElements.h"
#include "tools/snapshot/SnapshotSubject.h"
#include "tools/snapshot/subjects/RiffHistorySample.h"

namespace vgk::snapshot
{
namespace
{
constexpr int paneWidth = 156, paneHeight = 600;

class RightPaneView : public juce::Component
{
public:
    explicit RightPaneView (int page) : pageIndex (page)
    {
        addSampleHistory (riffer);

        values.noteDisplay = 2;
        values.metronomeVelocity = 96;
        pane = std::make_unique<RifferRightPane> (&pageIndex, riffer, selection, RifferRightPaneHooks {}, &cursorTick,
                                                  values.pointers());
        pane->getHistoryPanel().getList().refresh();
        addAndMakeVisible (*pane);
        pane->setBounds (0, 0, paneWidth, paneHeight);
        setSize (paneWidth, paneHeight);
    }

private:
    VQGRiffer riffer { RifferLinks {} };
    RifferOptionValuesStore values;
    SortedSelectedElements selection { {}, {}, {}, {} };
    int cursorTick = 0;
    int pageIndex;
    std::unique_ptr<RifferRightPane> pane;
};

const SubjectRegistration historyPage ("riffframe/rightpane-history", paneWidth, paneHeight,
                                       [] (SnapshotContext&) { return std::make_unique<RightPaneView> (0); },
                                       "the right pane on its history page: five done rows, the redo band, one more undone row");
const SubjectRegistration midiPage ("riffframe/rightpane-miditools", paneWidth, paneHeight,
                                    [] (SnapshotContext&) { return std::make_unique<RightPaneView> (1); },
                                    "the right pane on its MIDI tools page");
const SubjectRegistration optionsPage ("riffframe/rightpane-options", paneWidth, paneHeight,
                                       [] (SnapshotContext&) { return std::make_unique<RightPaneView> (2); },
                                       "the right pane on its options page: export, note labels, metronome, cursor, info bar");
} // namespace
} // namespace vgk::snapshot
