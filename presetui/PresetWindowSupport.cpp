/*
 * Builds the message boxes, shows them, opens file choosers and formats table texts for the preset
 * windows. The option builders only assemble data; showAlert displays it and reduces the answer to
 * 0, 1 or 2, and runAfterConfirmation uses that answer to gate an action. File choices go through
 * launchChooser, which hands them to the launcher held by chooserLauncher when one is installed
 * and otherwise opens JUCE's own dialog. That launcher is the only state kept here.
 */
#include "presetui/PresetWindowSupport.h"

#include "presets/VTPresetManagerSet.h"
#include "instrument/VQGParameterList.h"
#include "widgets/VTLookAndFeelWhite.h"

namespace vgk::presetui
{

VTPresetManager* presetManagerForKind (VQGParameterList& list, int kind, const juce::String& partId)
{
    return list.presetManagerForKind (kind, partId);
}

juce::MessageBoxOptions makeOptionsOk (juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, const juce::String& buttonText,
                                       juce::Component* associated)
{
    return juce::MessageBoxOptions()
        .withIconType (icon)
        .withTitle (title)
        .withMessage (message)
        .withButton (buttonText)
        .withAssociatedComponent (associated);
}

juce::MessageBoxOptions makeOptionsOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                             const juce::String& message, juce::Component* associated)
{
    return juce::MessageBoxOptions()
        .withIconType (icon)
        .withTitle (title)
        .withMessage (message)
        .withButton (TRANS ("OK"))
        .withButton (TRANS ("Cancel"))
        .withAssociatedComponent (associated);
}

juce::MessageBoxOptions makeFileExistsWarning (juce::Component* associated)
{
    return makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon, TRANS ("Warning"), TRANS ("FileAlreadyExisted"),
                                associated);
}

juce::MessageBoxOptions makeSaveFailedWarning (juce::Component* associated, const juce::String& reason)
{
    // The line break is added only together with a reason, so an empty reason leaves no blank line
    // under the message.
    return makeOptionsOk (juce::MessageBoxIconType::WarningIcon, TRANS ("Warning"),
                          TRANS ("Failed2SavePreset") + (reason.isNotEmpty() ? "\n" + reason : juce::String()),
                          TRANS ("OK"), associated);
}

juce::MessageBoxOptions makePresetUnsavedWarning (juce::Component* associated)
{
    return makeOptionsOkCancel (juce::MessageBoxIconType::WarningIcon, TRANS ("Warning"), TRANS ("PresetUnsavedWarning"),
                                associated);
}

juce::MessageBoxOptions makeFolderOverFileQuestion (const juce::String& target, juce::Component* associated)
{
    return makeOptionsOkCancel (juce::MessageBoxIconType::InfoIcon, TRANS ("Info"),
                                TRANS ("FileAlreadyExisted") + "\n" + target, associated);
}

juce::MessageBoxOptions makeFolderClashQuestion (const juce::String& target, juce::Component* associated)
{
    // Button order is part of the contract: Replace, Merge and Cancel must stay first, second and
    // third, because callers get 1, 2 and 0 by position.
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::NoIcon)
        .withTitle (TRANS ("Info"))
        .withMessage (TRANS ("DirAlreadyExisted") + "\n" + target)
        .withButton (TRANS ("Replace"))
        .withButton (TRANS ("Merge"))
        .withButton (TRANS ("Cancel"))
        .withAssociatedComponent (associated);
}

void showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> onResult)
{
    // Counted now because the callback runs later, when the caller's options may be gone. A result
    // of 2 passes through for three buttons but becomes 0 for two.
    const bool threeChoices = options.getNumButtons() >= 3;
    juce::AlertWindow::showAsync (options, [onResult = std::move (onResult), threeChoices] (int result)
    {
        if (onResult)
            onResult (result == 1 || (result == 2 && threeChoices) ? result : 0);
    });
}

void runAfterConfirmation (bool ask, const juce::MessageBoxOptions& question, juce::Component* guard,
                           std::function<void()> action)
{
    if (! ask)
    {
        // Nothing to ask: the action runs before this function returns, without looking at guard,
        // so it must not be empty.
        action();
        return;
    }
    // The safe pointer turns null when the guard component is deleted, so an OK that arrives
    // afterwards is dropped and the action may use the guard unchecked.
    juce::Component::SafePointer<juce::Component> alive (guard);
    showAlert (question, [alive, action = std::move (action)] (int result)
    {
        if (result == 1 && alive != nullptr)
            action();
    });
}

void showCentred (juce::Component& window, const VQGParameterList& list, bool borderlessDialog)
{
    window.setAlwaysOnTop (list.dlgAlwaysOnTop);
    if (! window.isOnDesktop())
    {
        if (borderlessDialog)
        {
            window.addToDesktop (juce::ComponentPeer::windowHasCloseButton);
            window.setOpaque (false);
        }
        else
        {
            // A TopLevelWindow works out its own desktop style flags; a plain component has none
            // to offer and gets 0.
            if (auto* topLevel = dynamic_cast<juce::TopLevelWindow*> (&window))
                topLevel->addToDesktop();
            else
                window.addToDesktop (0);
        }
    }
    // Centring uses the window's current size, so callers must size it first. It is repeated for a
    // window already on the desktop; without a display the position stays as it was.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display != nullptr)
        window.setCentrePosition (display->userArea.getCentre());
    window.setVisible (true);
    window.toFront (true);
}

ChooserLauncher& chooserLauncher()
{
    // Created on the first call and returned by reference, so assigning to the result installs a
    // launcher for all later calls.
    static ChooserLauncher launcher;
    return launcher;
}

void launchChooser (std::unique_ptr<juce::FileChooser>& holder, const ChooserRequest& request, ChooserResult done)
{
    if (auto& replaced = chooserLauncher())
    {
        // Drops a chooser left from an earlier launch, since the installed launcher does not use
        // the holder.
        holder.reset();
        replaced (request, std::move (done));
        return;
    }
    // The framework's own chooser, not the system's, so that it can wear the white look of
    // the product's other dialogs (its default look is the framework's dark one).
    holder = std::make_unique<juce::FileChooser> (request.title, request.start, request.wildcard, false);
    // Returns at once, so the holder must keep the chooser alive until the user answers.
    // Cancelling also calls done, with an empty path.
    holder->launchAsync (request.flags, [done = std::move (done)] (const juce::FileChooser& chooser)
    {
        const auto results = chooser.getResults();
        done (results.isEmpty() ? juce::String() : results.getReference (0).getFullPathName());
    });
    // Must follow launchAsync, which makes the dialog the current modal component. The cast leaves
    // any other modal component unstyled.
    if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent()))
    {
        box->setLookAndFeel (&VTLookAndFeelWhite::getInstance());
        box->setBackgroundColour (juce::Colours::white);
    }
}

juce::String formatPresetTime (juce::int64 millisecondsSince1970)
{
    return juce::Time (millisecondsSince1970).formatted ("%m/%d/%Y %H:%M");
}

juce::String withoutMarkers (const juce::String& name)
{
    // Removes the character wherever it stands, not just in front: "*My*Riff" becomes "MyRiff".
    return name.removeCharacters ("*");
}

} // namespace vgk::presetui
