// The Riffer page brought back in line with the riff: the tempo controls, the time-signature
// entry, and the apply callbacks the riff's undoable actions call on perform and on undo.
// The callbacks change the riffer first and then, when the processor's editor shows the
// page, the page; they hold the processor and the riffer, never the page.

#include "riffeditor/frame/VTRiffPanel.h"

#include "parameters/ParameterIds.h"
#include "processor/VTPluginExtAPI.h"
#include "riff/RiffEditModel.h"
#include "riff/RiffTime.h"
#include "riff/VQGRiffer.h"
#include "riff/edits/TimingActions.h"

// Gives null when there is no processor, no open editor, or an editor that doesn't host a riff
// page. The callbacks ask anew on each call, because the page may have been closed or rebuilt
// since they were made.
VTRiffPanel* VTRiffPanelBase::findOpenPage (VTPluginExtAPI* ext)
{
    if (ext == nullptr)
        return nullptr;
    auto* editor = dynamic_cast<RiffPageHost*> (ext->getActiveEditor());
    return editor != nullptr ? editor->getRiffPage() : nullptr;
}

void VTRiffPanelBase::updateTempoControls()
{
    // Tempo and time signature can be edited only while both sync buttons are off.
    const bool enabled = ! syncBtn->getToggleState() && ! hostSyncBtn->getToggleState();
    tempoSlider->setValue (juce::roundToInt (riffer.getRiffTempo()), juce::dontSendNotification);
    tempoSlider->setEnabled (enabled);
    timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
    timeSigLabel->setEnabled (enabled);
    if (riffer.consumeTimeSignatureChanged())
        riffViewer->refreshAfterLengthChange();
}

std::function<void (float)> VTRiffPanelBase::makeTempoApply() const
{
    // The lambda copies these two pointers and not this, because an undo may run after the page is
    // gone. The riffer and the processor must therefore outlive the actions that hold it.
    VQGRiffer* target = &riffer;
    VTPluginExtAPI* ext = processor;
    return [target, ext] (float tempo)
    {
        target->setTempo (tempo, true);
        if (auto* page = findOpenPage (ext))
        {
            page->updateInfoText();
            // Shown without a notification, so that an undo doesn't start a tempo edit of its own.
            // The riffer keeps the exact tempo while the slider shows a whole number: 120.6
            // appears as 121.
            page->tempoSlider->setValue (juce::roundToInt (tempo), juce::dontSendNotification);
        }
    };
}

std::function<void (int, int)> VTRiffPanelBase::makeTimeSignatureApply() const
{
    VQGRiffer* target = &riffer;
    VTPluginExtAPI* ext = processor;
    return [target, ext] (int numerator, int denominator)
    {
        target->setTimeSignature (numerator, denominator, true);
        if (auto* page = findOpenPage (ext))
        {
            page->updateInfoText();
            // The position editors refresh only after the riffer has the new signature, since they
            // show ticks in its terms. The zoom is then fitted before the map updates its width.
            page->noteBeginEditor->updateFields();
            page->noteEndEditor->updateFields();
            auto* viewer = page->getRiffViewer();
            viewer->fitZoom (false);
            if (auto* map = viewer->getCurrentMap())
                map->updateZoomAndWidth();
            page->timeSigLabel->setText (target->getTimeSignatureText(), juce::dontSendNotification);
        }
    };
}

std::function<void (int)> VTRiffPanelBase::makeKeyApply() const
{
    VQGRiffer* target = &riffer;
    VTPluginExtAPI* ext = processor;
    return [target, ext] (int key)
    {
        target->getRiff().setKey (key);
        if (auto* page = findOpenPage (ext))
        {
            // The key number doubles as the key box's item index.
            page->keyBox->setSelectedItemIndex (key, juce::dontSendNotification);
            page->updateArticulationEnablement();
        }
    };
}

std::function<void (bool)> VTRiffPanelBase::makeSyncApply() const
{
    VTPluginExtAPI* ext = processor;
    return [ext] (bool state)
    {
        // Only the processor is needed here. The parameter is set before the tempo controls
        // refresh, and with a null processor both steps are skipped.
        if (ext != nullptr)
            ext->setParameterFromSource (params::riffSync, state ? 1.0f : 0.0f, nullptr);
        if (auto* page = findOpenPage (ext))
            page->updateTempoControls();
    };
}

bool VTRiffPanelBase::isAcceptedTimeSignature (int numerator, int denominator)
{
    return isValidTimeSignature (numerator, denominator);
}

void VTRiffPanelBase::timeSignatureEntered (const juce::String& text)
{
    const auto [numerator, denominator] = parseTimeSignatureText (text);
    // Rejected text is replaced by the riffer's current signature, and no undo step is opened.
    if (! isAcceptedTimeSignature (numerator, denominator))
    {
        timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
        return;
    }
    // An equal signature changes nothing, but the label is still rewritten so that the typed form
    // gives way to the riffer's own.
    if (numerator == riffer.getNumerator() && denominator == riffer.getDenominator())
    {
        timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
        return;
    }
    auto& model = riffer.getEditModel();
    model.beginNewTransaction ("Change Timesignature to " + juce::String (numerator) + "/" + juce::String (denominator), true);
    // The action takes the callback along, so perform and undo both update the riffer and any open
    // page through the same code.
    model.changeTimeSignature (numerator, denominator, makeTimeSignatureApply());
    timeSigLabel->setText (riffer.getTimeSignatureText(), juce::dontSendNotification);
}
