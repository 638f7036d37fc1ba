// The Riffer page's riff files: the File menu (new, load, save, save as, MIDI import, MIDI and
// audio export), previous and next riff, loading a chosen or dropped riff file, and the
// check that asks before an edited riff is replaced. Boxes and choosers are asynchronous
// and go through the preset windows' seam; every continuation checks the page still exists.

#include "riffeditor/frame/VTRiffPanel.h"

#include "platform/UserDocumentsFolder.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "presetui/RiffPresetContent.h"
#include "instrument/VQGParameterList.h"
#include "platform/XmlContentFile.h"
#include "riff/RiffEditModel.h"
#include "riff/RiffTime.h"
#include "riff/VQGRiffer.h"
#include "vocabulary/VocabularyTables.h"

namespace
{
juce::MessageBoxOptions unsavedWarning (juce::Component* page, bool yesNo)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (juce::MessageBoxIconType::WarningIcon)
                       .withTitle (juce::translate ("Warning"))
                       .withMessage (juce::translate ("RiffUnsavedWarning"))
                       .withAssociatedComponent (page);
    return yesNo ? options.withButton (juce::translate ("Yes")).withButton (juce::translate ("No"))
                 : options.withButton (juce::translate ("OK")).withButton (juce::translate ("Cancel"));
}

/** Tells the user a file could not be written (asynchronously, through the page's box seam):
    the writer's reason, which names the file, or else the file's path. */
void warnNotWritten (juce::Component& owner, const juce::String& path, const juce::String& reason)
{
    vgk::presetui::showAlert (vgk::presetui::makeOptionsOk (juce::MessageBoxIconType::WarningIcon, juce::translate ("Warning"),
                                                             juce::translate ("Failed2SavePreset") + "\n"
                                                                 + (reason.isNotEmpty() ? reason : path),
                                                             juce::translate ("OK"), &owner),
                              nullptr);
}
} // namespace

void VTRiffPanelBase::handleFileMenu (int id)
{
    auto* page = dynamic_cast<VTRiffPanel*> (this);
    switch (id)
    {
        case 1: newRiffWithUnsavedCheck(); return;
        case 2: showRiffLoadWindow(); return;
        case 3: if (page != nullptr) page->saveRiff(); return;
        case 4: if (page != nullptr) page->showRiffSaveWindow(); return;
        case 5: importMidiWithUnsavedCheck(); return;
        case 6:
        case 7:
        {
            const int kind = id - 6;
            const auto documents = vgk::platform::getUserDocumentsFolder();
            juce::Component::SafePointer<VTRiffPanelBase> self (this);
            vgk::presetui::launchChooser (exportChooser,
                                          { kind == 0 ? "Export Midi" : "Export Audio",
                                            documents.isNotEmpty() ? juce::File (documents) : juce::File(),
                                            kind == 0 ? "*.mid" : "*.wav",
                                            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                | juce::FileBrowserComponent::warnAboutOverwriting
                                                | juce::FileBrowserComponent::doNotClearFileNameOnRootChange },
                                          [self, kind] (const juce::String& path)
                                          {
                                              if (self != nullptr && path.isNotEmpty())
                                                  self->exportTo (kind, juce::File (path));
                                          });
            return;
        }
        default: return;
    }
}

void VTRiffPanelBase::showRiffLoadWindow()
{
    auto& window = *riffLoadWindow;
    if (auto* manager = vgk::presetui::presetManagerForKind (parameterList, 9))
        manager->rescan();
    vgk::presetui::showCentred (window, parameterList, true);
}

void VTRiffPanelBase::newRiffWithUnsavedCheck()
{
    auto* target = &riffer;
    VTPluginExtAPI* ext = processor;
    vgk::presetui::runAfterConfirmation (! riffer.getRiff().isClean(), unsavedWarning (this, false), this, [target, ext]
    {
        auto& model = target->getEditModel();
        model.beginNewTransaction ("New Riff", true);
        model.newRiff ([ext]
        {
            if (auto* page = findOpenPage (ext))
                page->updateFromRiff();
        });
    });
}

void VTRiffPanelBase::importMidiWithUnsavedCheck()
{
    juce::Component::SafePointer<VTRiffPanelBase> self (this);
    vgk::presetui::runAfterConfirmation (! riffer.getRiff().isClean(), unsavedWarning (this, false), this, [self]
    {
        // The chooser opens after the box has gone.
        if (self != nullptr)
            self->triggerAsyncUpdate();
    });
}

void VTRiffPanelBase::loadRiffWithUnsavedCheck (const juce::MidiFile* midi, const juce::String& path)
{
    auto copy = midi != nullptr ? std::make_shared<juce::MidiFile> (*midi) : std::shared_ptr<juce::MidiFile>();
    juce::Component::SafePointer<VTRiffPanelBase> self (this);
    vgk::presetui::runAfterConfirmation (! riffer.getRiff().isClean(), unsavedWarning (this, false), this, [self, copy, path]
    {
        if (self == nullptr || path.isEmpty() || self->playing)
            return;
        self->riffer.getEditModel().beginNewTransaction ("Load New Riff From Midi", true);
        self->riffer.importMidiFile (path, copy.get());
    });
}

void VTRiffPanelBase::loadRiffFileWithUnsavedCheck (const juce::String& path)
{
    juce::Component::SafePointer<VTRiffPanelBase> self (this);
    vgk::presetui::runAfterConfirmation (! riffer.getRiff().isClean(), unsavedWarning (this, true), this, [self, path]
    {
        if (self != nullptr)
            self->loadRiffFile (path);
    });
}

void VTRiffPanelBase::loadRiffFile (const juce::String& path)
{
    auto* list = &parameterList;
    VTPluginExtAPI* ext = processor;
    loadRiffPresetFile (parameterList, path, [list, path, ext]
    {
        if (auto* manager = vgk::presetui::presetManagerForKind (*list, 9))
            manager->selectPresetByPath (path, false);
        if (auto* page = findOpenPage (ext))
            page->updateFromRiff();
    });
}

void VTRiffPanelBase::stepRiffFile (bool next)
{
    auto* manager = vgk::presetui::presetManagerForKind (parameterList, 9);
    if (manager == nullptr)
        return;
    const auto& presets = manager->getPresets();
    const int count = (int) presets.size();
    if (count == 0)
        return;
    int index = manager->getCurrentIndex();
    if (next)
    {
        index = index + 1 >= count ? 0 : index + 1;
        if (index < 0)
            index = 0;
    }
    else
    {
        index = index - 1 < 0 ? count - 1 : index - 1;
        if (index >= count)
            index = 0;
    }
    const auto path = presets[(size_t) index].path;
    if (path.isNotEmpty())
        loadRiffFileWithUnsavedCheck (path);
}

bool VTRiffPanelBase::exportTo (int kind, const juce::File& target)
{
    vgk::xmlfile::clearLastWriteError();
    const auto exported = riffer.exportFile (kind);
    if (exported.isEmpty())
    {
        // Nothing to export says nothing; a write that failed (the riff's export folder on a
        // full disk) says why.
        if (const auto why = vgk::xmlfile::lastWriteError(); why.isNotEmpty())
            warnNotWritten (*this, target.getFullPathName(), why);
        return false;
    }
    const juce::File source (exported);
    if (source == target)
        return true;
    if (! source.existsAsFile())
        return false;
    // Written beside the target, then renamed over it: a failure leaves the target as it was.
    juce::String why;
    const bool ok = vgk::xmlfile::copyFileAtomically (source, target, &why);
    if (! ok)
        warnNotWritten (*this, target.getFullPathName(), why);
    source.deleteFile();
    return ok;
}

//==============================================================================
juce::String VTRiffPanelBase::riffFolderFile() const
{
    const auto& riff = riffer.getRiff();
    if (! juce::File::isAbsolutePath (riff.folder))
        return {};
    // The very file the riff writes itself to: a child of its folder, the name made safe.
    return riff.getRiffFile().getFullPathName();
}

void VTRiffPanel::saveRiff()
{
    const auto path = riffFolderFile();
    const juce::File file (path);
    if (path.isNotEmpty() && file.existsAsFile())
    {
        // The riff file is replaced atomically; a failed write leaves it and the unsaved mark.
        vgk::xmlfile::clearLastWriteError();
        if (! riffer.getRiff().saveRiffFile())
            warnNotWritten (*this, path, vgk::xmlfile::lastWriteError());
        updateInfoText();
        return;
    }
    showRiffSaveWindow();
}

void VTRiffPanel::showRiffSaveWindow()
{
    riffSaveWindow.reset();
    auto* riffFace = parameterList.riffPresetFace;
    if (riffFace == nullptr)
        return;
    auto* window = riffSaveWindow.emplace (parameterList, riffFace->currentRiff());
    vgk::presetui::showCentred (*window, parameterList, true);
    window->setAlwaysOnTop (true);
    juce::Component::SafePointer<VTRiffPanel> self (this);
    window->enterModalState (true, juce::ModalCallbackFunction::create ([self] (int result)
    {
        if (self != nullptr && result > 0)
            self->savedFromWindow();
    }), false);
}

void VTRiffPanel::savedFromWindow()
{
    auto& riff = riffer.getRiff();
    if (! syncBtn->getToggleState())
    {
        riffer.setTimeSignature (riff.numerator, riff.denominator, false);
        if (riff.quantizeIndex != riffer.getQuantizeIndex())
            riffer.setQuantize (riff.quantizeIndex);
    }
    // The window ends as saved only once the riff is on disk, and the save marked it clean.
    updateInfoText();
}
