// Snapshot subjects of the settings window (each of its five pages) and of the sample
// editor over the demo library, filtered, sorted and with unsaved edits.

#include "tools/snapshot/SnapshotSubject.h"

#include "editor/VTSampleEditor.h"
#include "editor/settings/VTSettingsPanelV1.h"
#include "engine/Sample.h"
#include "processor/Vgk2AudioProcessor.h"

#include <vector>

namespace vgk::snapshot::settings
{
namespace
{
// Opens the settings panel on a chosen tab, and the sample editor in an edited state. The tab is a
// template argument, so each instance is a plain function that a registration can take as its
// factory. The sample editor works on the processor's own samples and parameter list, so
// EditedSampleEditor notes the old values before it edits and writes them back in its destructor.
template <int tab>
std::unique_ptr<juce::Component> settingsPage (SnapshotContext& context)
{
    auto& processor = context.getProcessor();
    auto panel = std::make_unique<VTSettingsPanelV1> (&processor, &processor.getParameterList(), &processor.getEngine(),
                                                      &processor.getController(), 6);
    // The synchronous notification makes the button's listeners run before the messages are
    // pumped.
    panel->getTabButton (tab)->setToggleState (true, juce::sendNotificationSync);
    SnapshotContext::pumpMessages (20);
    return panel;
}

const SubjectRegistration systemPage ("settings/system", 620, 605, settingsPage<VTSettingsPanelV1::systemTab>,
    "the settings window's System page: folder, master tune, voice limit with its read-out, bend, modulation");
const SubjectRegistration midiPage ("settings/midi", 620, 605, settingsPage<VTSettingsPanelV1::midiTab>,
    "the MIDI page: output, export mode, MIDI guitar channels, velocity layers and sensitivity");
const SubjectRegistration samplePage ("settings/sample", 620, 605, settingsPage<VTSettingsPanelV1::sampleTab>,
    "the Sample page: cycle mode, cycle plus, reset, global envelope");
const SubjectRegistration displayPage ("settings/display", 620, 605, settingsPage<VTSettingsPanelV1::displayTab>,
    "the Display page: on-top, animation, OpenGL and tooltip switches, language, keyboard skin, scale");
const SubjectRegistration aboutPage ("settings/about", 620, 605, settingsPage<VTSettingsPanelV1::aboutTab>,
    "the About page: version, credits, the six link buttons");

/** The sample editor with a few edits, the string filter on string 6 and sorted by pitch;
    the edits and the saved flag are put back when the snapshot is done. */
class EditedSampleEditor : public juce::Component
{
public:
    explicit EditedSampleEditor (Vgk2AudioProcessor& processor)
        : list (processor.getParameterList()), wasSaved (list.tuningSaved),
          editor (nullptr, processor.getParameterList(), &processor.getEngine())
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        // String 6 has item id 7. Notifying synchronously lets the filter act before the rows are
        // read below.
        editor.getStringFilter()->setSelectedId (7, juce::sendNotificationSync);
        // Called directly because the JUCE header reports a new sort column only later, through
        // the message loop. The header call that follows sets the column it shows.
        editor.sortOrderChanged (VTSampleEditor::pitchColumn, true);
        editor.getTable()->getHeader().setSortColumnId (VTSampleEditor::pitchColumn, true);
        const auto& rows = editor.getRows();
        // Handles a list of fewer than three rows. Tune and gain are recorded before any edit, and
        // selectRow keeps the rows already selected.
        for (int r = 0; r < (int) rows.size() && r < 3; ++r)
        {
            auto* s = rows[(size_t) r].sample;
            saved.push_back ({ s, s->getTune(), s->getGain() });
            editor.getTable()->selectRow (r, false, false);
        }
        // The edits name rows 0 and 1, which are among the rows recorded above; a row outside them
        // would not be restored.
        editor.setCellValue (7.0, 0, VTSampleEditor::tuneColumn);
        editor.setCellValue (1.2, 1, VTSampleEditor::gainColumn);
        // Changed before the strip refreshes its file name button, so that the button is updated
        // with the flag already false.
        list.tuningSaved = false;
        editor.getPresetStrip()->updateFileNameButton();
    }

    ~EditedSampleEditor() override
    {
        // Restores through the samples themselves, without the editor.
        for (const auto& s : saved)
        {
            s.sample->setTune (s.tune);
            s.sample->setGain (s.gain);
        }
        list.tuningSaved = wasSaved;
    }

private:
    struct Saved
    {
        // Not owned: the sample must still exist when the destructor writes to it.
        Sample* sample;
        int tune;
        float gain;
    };
    // Declared before wasSaved, whose initialiser reads the flag through this reference.
    VQGParameterList& list;
    bool wasSaved;
    VTSampleEditor editor;
    std::vector<Saved> saved;
};

const SubjectRegistration sampleEditor ("settings/sampleEditor", 916, 792,
    [] (SnapshotContext& context) { return std::make_unique<EditedSampleEditor> (context.getProcessor()); },
    "the sample editor over the demo library: string 6, sorted by pitch, three rows selected, unsaved edits (*)");
} // namespace
} // namespace vgk::snapshot::settings
