/*
 * Connects the preset bar's buttons to the preset manager, the parameter list and the two preset
 * windows. Clicks enter through buttonClicked, which toggles the riff parameter or passes on to
 * stepping, browsing or saving. Changes come back through changeListenerCallback, which rewrites
 * the name on the load button. The manager pointer may be null, so the entry points test it before
 * the steps that need it. The browser window is kept once created, while each save dialog is built
 * anew.
 */
#include "presetui/GlobalPresetComponent.h"

#include "engine/VTSamplerEngine.h"
#include "presets/VTPresetManager.h"
#include "presetui/PresetWindowSupport.h"
#include "platform/AtomicFileWriter.h"
#include "instrument/VQGParameterList.h"
#include "platform/AtomicFileWriter.h"
#include "parameters/ParameterIds.h"
#include "instrument/VQGParameterList.h"
#include "processor/VTPluginExtAPI.h"
#include "resources/VGKResources.h"
#include "widgets/VTLookAndFeelV1.h"

namespace
{
constexpr int riffPlayParameter = params::riffPlay;
}

GlobalPresetComponent::GlobalPresetComponent (VQGParameterList& list, VTSamplerEngine* engine, VTPluginExtAPI* ext)
    : parameterList (&list),
      presetManager (vgk::presetui::presetManagerForKind (list, 0)),
      instrumentSource (engine),
      processor (ext)
{
    using namespace vgk::res;
    prevButton.emplace (this, RiffButtonPre_png, RiffButtonPre_pngSize);
    nextButton.emplace (this, RiffButtonNext_png, RiffButtonNext_pngSize);
    saveButton.emplace (this, PresetSave2_png, PresetSave2_pngSize);
    riffPlayButton.emplace (this, RiffButtonPlay_png, RiffButtonPlay_pngSize, &list, riffPlayParameter);
    loadButton = std::make_unique<PresetMenuButton> (this, list.riffPresetFace);
    loadButton->setLookAndFeel (&VTLookAndFeelV1::getInstance());

    for (auto* button : { prevButton.get(), nextButton.get(), saveButton.get() })
    {
        button->setOverlayHighlight (true);
        button->setOverlayAboveImage();
    }
    for (juce::Component* c : { (juce::Component*) prevButton.get(), (juce::Component*) nextButton.get(),
                                (juce::Component*) saveButton.get(), (juce::Component*) loadButton.get(),
                                (juce::Component*) riffPlayButton.get() })
        addAndMakeVisible (c);

    prevButton->setTooltip (TRANS ("PresetPrev"));
    nextButton->setTooltip (TRANS ("PresetNext"));
    saveButton->setTooltip (TRANS ("PresetSave"));
    loadButton->setTooltip (TRANS ("PresetLoad"));
    riffPlayButton->setTooltip (TRANS ("RiffPlay"));

    // The bar's message boxes are drawn by its look (VTAlertWindow).
    setLookAndFeel (&VTLookAndFeelV1::getInstance());
    // Sets the name and star once by hand, since the list reports later changes only.
    setModifiedMarker (list.isModified());
    list.addChangeListener (this);
}

GlobalPresetComponent::~GlobalPresetComponent()
{
    // Unregisters first, so that no later change message from the list can reach a destroyed bar.
    // The children and windows then go while the bar they were given is still whole, and its look
    // is detached last.
    parameterList->removeChangeListener (this);
    loadButton.reset();
    riffPlayButton.reset();
    saveButton.reset();
    nextButton.reset();
    prevButton.reset();
    loadingWindow.reset();
    saveDialog.reset();
    setLookAndFeel (nullptr);
}

void GlobalPresetComponent::resized()
{
    // Neighbours stand 2 pixels apart: 0 + 26 + 2 gives 28, and 28 + 26 + 2 gives 56. The load
    // button is only moved and keeps its own size; up to the next button at 258 it has room for
    // 200 pixels and the gap.
    prevButton->setBounds (0, 0, 26, 26);
    riffPlayButton->setBounds (28, 0, 26, 26);
    loadButton->setTopLeftPosition (56, 0);
    nextButton->setBounds (258, 0, 26, 26);
    saveButton->setBounds (286, 0, 26, 26);
}

void GlobalPresetComponent::showCurrentName()
{
    loadButton->setButtonText (presetManager != nullptr ? presetManager->getCurrentRecord().name : juce::String());
}

void GlobalPresetComponent::setModifiedMarker (bool modified)
{
    // Writes the bare name first, so repeated calls do not pile up stars: "Lead*" becomes "Lead"
    // again before one star is added.
    showCurrentName();
    if (modified)
        loadButton->setButtonText (loadButton->getButtonText() + "*");
}

void GlobalPresetComponent::buttonClicked (juce::Button* button)
{
    if (button == riffPlayButton.get())
    {
        // Handled ahead of the manager test, so the riff toggle also works without a preset
        // manager. The value read picks the one sent: 0.2 sends 1.0, while 0.5 or more sends -1.0.
        const float value = parameterList->getParameterValue (riffPlayParameter);
        if (processor != nullptr)
            processor->setParameterFromSource (riffPlayParameter, value < 0.5f ? 1.0f : -1.0f, nullptr);
        return;
    }
    if (presetManager == nullptr)
        return;
    // The actions from here on rely on the null test above; step in particular dereferences the
    // manager without another one.
    if (button == nextButton.get() || button == prevButton.get())
        step (button == nextButton.get());
    else if (button == saveButton.get())
        savePresetAs();
    else if (button == loadButton.get())
        openBrowser();
}

void GlobalPresetComponent::step (bool next)
{
    juce::Component::SafePointer<GlobalPresetComponent> self (this);
    vgk::presetui::runAfterConfirmation (parameterList->isModified(), vgk::presetui::makePresetUnsavedWarning (this), this,
                                         [self, next]
                                         {
                                             auto& manager = *self->presetManager;
                                             // The name is refreshed only when the manager reports
                                             // a loaded preset; a failed step leaves the button
                                             // text alone.
                                             if (next ? manager.loadNextPreset() : manager.loadPreviousPreset())
                                                 self->showCurrentName();
                                         });
}

void GlobalPresetComponent::openBrowser()
{
    // Created on first use and reused afterwards, which is why the list is refreshed on each
    // opening rather than only at creation.
    if (loadingWindow.get() == nullptr)
        loadingWindow.emplace (this, *parameterList, 0);
    if (auto* content = loadingWindow->getContent())
        content->refreshPresetList (false);
    vgk::presetui::showCentred (*loadingWindow, *parameterList, false);
    saveDialog.reset();
}

void GlobalPresetComponent::savePresetAs()
{
    if (presetManager == nullptr)
        return;
    // Assigning the new dialog deletes an earlier one, so the fields are built again from the
    // present state instead of keeping old input.
    saveDialog = std::make_unique<GlobalPresetSaveDialog> (this, *parameterList, instrumentSource);
    vgk::presetui::showCentred (*saveDialog, *parameterList, true);
}

void GlobalPresetComponent::savePreset()
{
    if (presetManager == nullptr)
        return;
    const auto& presets = presetManager->getPresets();
    const int index = presetManager->getCurrentIndex();
    // An index outside the list, such as -1, gives an empty record. Its empty path then leads to
    // the save dialog below, as does a file that has since been deleted.
    const auto entry = juce::isPositiveAndBelow (index, (int) presets.size()) ? presets[(size_t) index] : PresetFileInfo();
    if (entry.path.isEmpty() || ! juce::File (entry.path).existsAsFile())
    {
        savePresetAs();
        return;
    }
    const auto library = GlobalPresetSaveDialog::libraryNameOf (instrumentSource != nullptr ? instrumentSource->getName()
                                                                                           : juce::String ("unnamed"));
    // The write error is kept outside this object, so it is cleared first; otherwise the box below
    // could show the reason of an earlier failure.
    vgk::xmlfile::clearLastWriteError();
    // Author, type and category are carried over from the existing entry. Only the library is
    // worked out again, from the instrument loaded now.
    if (presetManager->saveInstrumentPreset (entry.path, entry.author, library, entry.type, entry.category))
    {
        parameterList->markAllUnmodified();
        return;
    }
    // The file is as it was and the changes stay marked; the box says why.
    vgk::presetui::showAlert (vgk::presetui::makeSaveFailedWarning (this, vgk::xmlfile::lastWriteError()), {});
}

void GlobalPresetComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A message from either window rewrites the name without a star. The star follows the list's
    // own messages, handled below.
    if (source == loadingWindow.get() || source == saveDialog.get())
    {
        showCurrentName();
        return;
    }
    if (source == parameterList)
        setModifiedMarker (parameterList->isModified());
}
