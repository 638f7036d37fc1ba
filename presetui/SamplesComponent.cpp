/*
 * Loads, steps through and saves tuning files for the instrument's samples. A click on load,
 * previous or next passes the unsaved-edits question, then reaches loadTuningFile, which has the
 * shared sample pool read the file and looks up the sample groups again. Only after success do the
 * callers update the saved flag and path in the parameter list, refresh the button text and send a
 * change message. Saving skips the question and sends no message.
 */
#include "presetui/SamplesComponent.h"

#include "engine/VTSamplePool.h"
#include "engine/VTSamplerEngine.h"
#include "presets/PresetPaths.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "platform/AtomicFileWriter.h"
#include "parameters/LocalAppInfo.h"
#include "instrument/VQGParameterList.h"
#include "parameters/VTPropertyV3.h"
#include "widgets/TranslatedTexts.h"

namespace
{
bool isExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File (path).existsAsFile();
}

juce::String instrumentNameOf (const VTSamplerEngine* engine)
{
    // The fallback name keeps the first entry of groupNames filled even without an engine.
    return engine != nullptr ? engine->getName() : juce::String ("unnamed");
}
} // namespace

SamplesComponent::SamplesComponent (VQGParameterList& list, VTSamplerEngine* engine, juce::ChangeListener* listener)
    : PresetComponentBase (list, 6, engine, true),
      instrumentSource (engine)
{
    if (listener != nullptr)
        addChangeListener (listener);
    // Only looks up the groups; no tuning file is loaded here. Selecting the stored path
    // afterwards gives stepTuning its starting point.
    sampleGroups = VTSamplePool::getInstance().findSampleGroups (groupNames());
    if (presetManager != nullptr)
        presetManager->selectPresetByPath (list.tuningFilePath, true);
    updateFileNameButton();
    setLoadTooltip ("TuneLoad");
}

SamplesComponent::~SamplesComponent()
{
    // Releases the choosers, and with them any open dialog, before the other members are
    // destroyed.
    loadChooser.reset();
    saveChooser.reset();
}

std::vector<std::string> SamplesComponent::groupNames() const
{
    std::vector<std::string> names { instrumentNameOf (instrumentSource).toStdString() };
    auto& info = LocalAppInfo::getInstance();
    // The companion code must stay second, because loadTuningFile reads names[1] as the companion.
    if (VTPropertyV3::getValue ("info", info.getProductCode(), "HasCmInst").toString() == "1")
        names.push_back (info.getCompanionCode());
    return names;
}

void SamplesComponent::updateFileNameButton()
{
    const juce::String prefix = parameterList->tuningSaved ? "" : "*";
    const auto& path = parameterList->tuningFilePath;
    // With unsaved edits and an existing file "Bright.abc" the text is "*Bright". If the stored
    // file has since been deleted it falls back to "*Default".
    setLoadButtonText (prefix + (isExistingFile (path) ? vgk::presets::fileNameWithoutExtension (path) : juce::String ("Default")));
}

bool SamplesComponent::loadTuningFile (const juce::String& path)
{
    if (! isExistingFile (path))
        return false;
    const auto names = groupNames();
    auto& pool = VTSamplePool::getInstance();
    pool.loadTuning (path.toStdString(), names.size() > 1 ? names[1] : LocalAppInfo::getInstance().getCompanionCode());
    // The lookup must follow the load so that sampleGroups reflects the pool's new state.
    sampleGroups = pool.findSampleGroups (names);
    return ! sampleGroups.empty();
}

void SamplesComponent::stepTuning (bool previous)
{
    const auto& presets = presetManager->getPresets();
    const int n = (int) presets.size();
    const int c = presetManager->getCurrentIndex();
    // Wraps at both ends. With 5 presets, previous from 0 gives -1 and then 4, and next from 4
    // gives 5 and then 0. A current index of -1 leads next to 0 and previous to 4.
    int i = previous ? c - 1 : c + 1;
    if (previous)
        i = i >= n ? 0 : (i < 0 ? n - 1 : i);
    else if (i >= n || i < 0)
        i = 0;
    // An empty library yields an empty path, which loadTuningFile rejects, so i is never used as
    // an index there.
    const auto path = n > 0 ? presets[(size_t) i].path : juce::String();
    if (! loadTuningFile (path))
        return;
    parameterList->tuningFilePath = path;
    parameterList->tuningSaved = true;
    // The index moves only after a successful load, so a failed step leaves the starting point
    // unchanged.
    presetManager->setCurrentPresetIndex (i);
    updateFileNameButton();
    // JUCE delivers this message asynchronously, so listeners find the flag, path and index
    // already updated.
    sendChangeMessage();
}

void SamplesComponent::buttonClicked (juce::Button* button)
{
    // This check covers everything below: stepTuning, saveTuning and chooseTuning use the manager
    // or the engine without testing them.
    if (presetManager == nullptr || instrumentSource == nullptr)
        return;

    if (button == saveButton.get())
    {
        saveTuning();
        return;
    }

    // The actions use self unchecked because runAfterConfirmation gets this component as guard and
    // drops the action once it is gone.
    juce::Component::SafePointer<SamplesComponent> self (this);
    std::function<void()> action;
    if (button == loadButton.get())
        action = [self] { self->chooseTuning(); };
    else if (button == prevButton.get() || button == nextButton.get())
        action = [self, previous = button == prevButton.get()] { self->stepTuning (previous); };
    else
        return;

    vgk::presetui::runAfterConfirmation (! parameterList->tuningSaved,
                                         vgk::presetui::makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon,
                                                                             TRANS ("Warning"), TRANS ("EditUnsavedWarning"), this),
                                         this, action);
}

void SamplesComponent::saveTuning()
{
    vgk::presetui::ChooserRequest request;
    request.title = vgk::uitext::translatedOr ("__saveTuningTo", "Save to");
    request.start = juce::File (presetManager->getRootPath());
    // The engine's name serves as the file extension, so each instrument is offered only its own
    // tunings: a name "abc" gives "*.abc".
    request.wildcard = "*." + instrumentSource->getName();
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                  | juce::FileBrowserComponent::warnAboutOverwriting
                  | juce::FileBrowserComponent::doNotClearFileNameOnRootChange;
    juce::Component::SafePointer<SamplesComponent> self (this);
    vgk::presetui::launchChooser (saveChooser, request, [self] (const juce::String& path)
    {
        // The answer comes later, when this component may no longer exist; an empty path means the
        // user cancelled.
        if (self == nullptr || path.isEmpty())
            return;
        // The flag and the stored path follow only a tuning file that was written.
        vgk::xmlfile::clearLastWriteError();
        // The error text was cleared just before, so a reason shown on failure belongs to this
        // write and not to an earlier one.
        if (! VTSamplePool::getInstance().saveTuning (self->sampleGroups, path.toStdString(), "Veltrane Sound"))
        {
            vgk::presetui::showAlert (vgk::presetui::makeSaveFailedWarning (self, vgk::xmlfile::lastWriteError()), {});
            return;
        }
        self->parameterList->tuningSaved = true;
        self->parameterList->tuningFilePath = path;
        self->updateFileNameButton();
        // Lets the next step continue from the file just saved.
        self->presetManager->selectPresetByPath (path, true);
    });
}

void SamplesComponent::chooseTuning()
{
    vgk::presetui::ChooserRequest request;
    request.title = "Load Preset";
    request.start = juce::File (presetManager->getRootPath());
    request.wildcard = "*." + instrumentSource->getName();
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                  | juce::FileBrowserComponent::filenameBoxIsReadOnly;
    juce::Component::SafePointer<SamplesComponent> self (this);
    vgk::presetui::launchChooser (loadChooser, request, [self] (const juce::String& path)
    {
        // The order of the tests matters: self must be known to exist before loadTuningFile is
        // called through it. A failed load leaves flag, path and button text alone.
        if (self == nullptr || path.isEmpty() || ! self->loadTuningFile (path))
            return;
        self->parameterList->tuningSaved = true;
        self->parameterList->tuningFilePath = path;
        self->updateFileNameButton();
        self->sendChangeMessage();
    });
}
