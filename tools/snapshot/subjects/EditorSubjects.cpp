// Snapshot subjects of the instrument's editor: the whole editor on its main page, on the
// effects page and in Riffer mode, and with the load message over it.

#include "tools/snapshot/SnapshotSubject.h"

#include "editor/Vgk2AudioProcessorEditor.h"
#include "processor/Vgk2AudioProcessor.h"

namespace vgk::snapshot::editor
{
namespace
{
std::unique_ptr<juce::Component> openEditor (SnapshotContext& context, const char* page, int riffWidth = 1280,
                                             int riffHeight = 748)
{
    auto& processor = context.getProcessor();
    auto& list = processor.getParameterList();
    list.editorPageName = page;
    list.riffPanelWidth = riffWidth;
    list.riffPanelHeight = riffHeight;
    std::unique_ptr<juce::Component> editor (processor.createEditorIfNeeded());
    list.editorPageName = "main";
    return editor;
}

const SubjectRegistration mainPage ("editor/main", 1280, 640,
    [] (SnapshotContext& context) { return openEditor (context, "main"); },
    "the editor on its main page: menu row, library selector, preset bar, instrument view");

const SubjectRegistration effectsPage ("editor/fx", 1280, 640,
    [] (SnapshotContext& context) { return openEditor (context, "fx"); },
    "the editor on the effects page (its ground with the guitar body's lower edge)");

const SubjectRegistration rifferMode ("editor/riffer", 1400, 800,
    [] (SnapshotContext& context) { return openEditor (context, "riff", 1400, 800); },
    "Riffer mode: the Riffer page fills the resizable editor, the menu row stays in front");
} // namespace
} // namespace vgk::snapshot::editor
