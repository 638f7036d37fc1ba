// Snapshot subjects of the instrument's editor: the whole editor on its main page, on the
// effects page and in Riffer mode, and with the load message over it.

#include "tools/snapshot/SnapshotSubject.h"

#include "editor/VTMidiKeyboardV1.h"
#include "editor/Vgk2AudioProcessorEditor.h"
#include "platform/UserDocumentsFolder.h"
#include "parameters/LocalAppInfo.h"
#include "engine/VTMidiKeyboardState.h"
#include "parameters/LocalAppInfo.h"
#include "parameters/ParameterIds.h"
#include "engine/VTMidiKeyboardState.h"
#include "processor/Vgk2AudioProcessor.h"

#include <cstdlib>

namespace vgk::snapshot::editor
{
namespace
{
std::unique_ptr<juce::Component> openEditor (SnapshotContext& context, const char* page, int riffWidth = 1280,
                                             int riffHeight = 748, bool keepPlayState = false)
{
    auto& processor = context.getProcessor();
    // A page opened during the load shows its busy marks and empty values.
    processor.waitForLoader();
    if (! keepPlayState)
    {
        // Whatever an earlier subject played: no capo, no strum mode.
        processor.setParameterNotifying (params::capo, 3.0f, true);
        processor.setParameterNotifying (params::strumToggle, 0.0f, true);
    }
    auto& list = processor.getParameterList();
    list.editorPageName = page;
    list.riffPanelWidth = riffWidth;
    list.riffPanelHeight = riffHeight;
    std::unique_ptr<juce::Component> editor (processor.createEditorIfNeeded());
    list.editorPageName = "main";
    SnapshotContext::pumpMessages (60);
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
/** The editor after a chord was played with the capo at 3 and strum mode on: sounding
    strings, lit cells with their icons, the capo, the hand window, the pick and the label. */
std::unique_ptr<juce::Component> openAfterChord (SnapshotContext& context)
{
    auto& processor = context.getProcessor();
    // The chord only sounds once the library is in and the processor has a rate to play at.
    processor.waitForLoader();
    processor.prepareToPlay (48000.0, 512);
    processor.setParameterNotifying (params::capo, 3.0f, true);
    processor.setParameterNotifying (params::strumToggle, 1.0f, true);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // A capo or mode change stops whatever sounds, so they settle in blocks of their own,
    // as do the keys an earlier rendering of this subject left held.
    midi.addEvent (juce::MidiMessage::noteOff (1, 45), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    for (int block = 0; block < 2; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }
    // In strum mode the lower keys pick the chord and the red ones strum it; the strum's
    // strings start one after another, so it gets a few blocks to reach the top string.
    midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 16);
    for (int block = 0; block < 8; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }
    auto editor = openEditor (context, "main", 1280, 748, true);
    processor.getController().requestUpdate (updates::soundingStrings);
    processor.getController().requestUpdate (updates::stringMarkers);
    processor.getController().deliverPendingUpdates();
    SnapshotContext::pumpMessages (60);
    return editor;
}

/** An editor over a processor of its own whose library could not be loaded: its Documents
    folder is empty, so the settings are missing and the load message shows over the page. */
class FailedLoadEditor : public juce::Component
{
public:
    FailedLoadEditor()
    {
        const auto* variable = vgk::platform::documentsFolderVariable;
        const juce::String previous (std::getenv (variable));
        folder.getFile().createDirectory();
        ::setenv (variable, folder.getFile().getFullPathName().toRawUTF8(), 1);
        LocalAppInfo::getInstance().reloadFolders();
        processor = std::make_unique<Vgk2AudioProcessor>();
        processor->waitForLoader();
        ::setenv (variable, previous.toRawUTF8(), 1);
        LocalAppInfo::getInstance().reloadFolders();

        processor->getParameterList().editorPageName = "main";
        editor.reset (processor->createEditorIfNeeded());
        addAndMakeVisible (editor.get());
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~FailedLoadEditor() override { editor.reset(); }

private:
    juce::TemporaryFile folder;
    std::unique_ptr<Vgk2AudioProcessor> processor;
    std::unique_ptr<juce::Component> editor;
};

const SubjectRegistration loadFailed ("editor/load-failed", 1280, 640,
    [] (SnapshotContext& context)
    {
        // Instances share what they loaded by name: with the context's instrument alive this
        // one would find the demo library already there.
        context.releaseProcessor();
        return std::make_unique<FailedLoadEditor>();
    },
    "the main page of an editor whose library could not be loaded: the load message over it");

const SubjectRegistration fretboard ("editor/fretboard", 1280, 640, openAfterChord,
    "a chord sounding with the capo at fret 3: vibrating strings, icons, capo, hand window, pick");

/** One skin's keyboard in the four colour modes, one row each (key switches, strum mode,
    natural harmonics, key window). */
class KeyboardSkinSheet : public juce::Component
{
public:
    explicit KeyboardSkinSheet (int skinIndex) : skin (skinIndex)
    {
        for (int mode = 0; mode < 4; ++mode)
        {
            auto& state = states[(size_t) mode];
            state.setKeyColourMode (mode);
            auto keyboard = std::make_unique<VTMidiKeyboardV1> (state, &skin);
            keyboard->setTopLeftPosition (0, mode * 110);
            addAndMakeVisible (keyboard.get());
            keyboards.push_back (std::move (keyboard));
        }
        // Two keys down in each row: a coloured one shows its pressed half, a plain one not.
        for (auto& keyboard : keyboards)
            for (int note : { 36, 86 })
                keyboard->getOnScreenState().noteOn (1, note, 1.0f);
        setSize (keyboards.front()->getWidth(), 4 * 110 - 8);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1d1e21)); }

private:
    int skin;
    std::array<VTMidiKeyboardState, 4> states;
    std::vector<std::unique_ptr<VTMidiKeyboardV1>> keyboards;
};

const SubjectRegistration skin0 ("editor/keyboard-control", 980, 432,
    [] (SnapshotContext&) { return std::make_unique<KeyboardSkinSheet> (0); },
    "\"Control Keys\" in colour modes 0 to 3 (rows), keys 36 and 86 held");
const SubjectRegistration skin1 ("editor/keyboard-seaboard", 980, 432,
    [] (SnapshotContext&) { return std::make_unique<KeyboardSkinSheet> (1); },
    "\"Seaboard Keys\" in colour modes 0 to 3 (rows), keys 36 and 86 held");
const SubjectRegistration skin2 ("editor/keyboard-dark", 980, 432,
    [] (SnapshotContext&) { return std::make_unique<KeyboardSkinSheet> (2); },
    "\"Dark Keys\" in colour modes 0 to 3 (rows), keys 36 and 86 held");
} // namespace
} // namespace vgk::snapshot::editor
