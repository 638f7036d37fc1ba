#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class VQGParameterList;
class VTPresetManager;

/** What every preset window shares: the library of a kind, the message boxes (built as the
    framework's later "OK" and "OK/Cancel" option helpers would, which 7.0.5 lacks), showing
    a window centred on the main display, the file choosers, and the texts of table cells.

    Alerts are asynchronous; the look-and-feel of the associated component draws them (the
    white dialogs' VTAlertWindow). Their results: 1 for the first button (OK), 2 for the
    second button of a three-button question, 0 otherwise.

    Message thread only.
*/
namespace vgk::presetui
{
/** The library of a kind: 0 instrument, 1..4 the effects, 6 the sample tuning of the part
    whose id is partId, 7 chord banks, 8 strum patterns, 9 riffs; null for 5, 10, a part id
    of no part, any other kind, and a list without libraries. */
VTPresetManager* presetManagerForKind (VQGParameterList& list, int kind, const juce::String& partId = {});

/** One button (buttonText) with icon, title and message. */
juce::MessageBoxOptions makeOptionsOk (juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, const juce::String& buttonText,
                                       juce::Component* associated);

/** "OK" and "Cancel" in the framework's default texts (translated). */
juce::MessageBoxOptions makeOptionsOkCancel (juce::MessageBoxIconType icon, const juce::String& title,
                                             const juce::String& message, juce::Component* associated);

/** Warning, "Warning" / "FileAlreadyExisted", OK and Cancel. */
juce::MessageBoxOptions makeFileExistsWarning (juce::Component* associated);
/** Warning, "Warning" / "Failed2SavePreset", one button "OK"; the reason (when known) on a
    line of its own below. */
juce::MessageBoxOptions makeSaveFailedWarning (juce::Component* associated, const juce::String& reason = {});
/** Warning, "Warning" / "PresetUnsavedWarning", OK and Cancel. */
juce::MessageBoxOptions makePresetUnsavedWarning (juce::Component* associated);

/** Info, "Info" / "FileAlreadyExisted" and the path of the file a dropped folder would
    replace, OK and Cancel. */
juce::MessageBoxOptions makeFolderOverFileQuestion (const juce::String& target, juce::Component* associated);
/** No icon, "Info" / "DirAlreadyExisted" and the path of the folder a dropped folder meets,
    "Replace" (1), "Merge" (2) and "Cancel" (0). */
juce::MessageBoxOptions makeFolderClashQuestion (const juce::String& target, juce::Component* associated);

/** Shows the box; onResult (may be empty) gets 1 for OK, 2 for the second choice of a
    three-button question, 0 for anything else. */
void showAlert (const juce::MessageBoxOptions& options, std::function<void (int)> onResult);

/** Runs action at once when there is nothing to ask, else after OK in the box. The action
    runs only while `guard` still exists (the asking window may be gone by then). */
void runAfterConfirmation (bool ask, const juce::MessageBoxOptions& question, juce::Component* guard,
                           std::function<void()> action);

//==============================================================================
/** Puts a top-level window on the desktop (when it is not there yet), always on top when
    the setting "DlgAlwaysOnTop" is on, centred on the main display's user area, brought to
    the front with focus and made visible. Borderless windows get only the close-button
    style flag and a transparent peer. */
void showCentred (juce::Component& window, const VQGParameterList& list, bool borderlessDialog);

//==============================================================================
/** A file chooser request: title, start file or folder, wildcard, juce::FileBrowserComponent
    flags. */
struct ChooserRequest
{
    juce::String title;
    juce::File start;
    juce::String wildcard;
    int flags = 0;
};

/** Gets the chosen full path, or an empty text when nothing was chosen. */
using ChooserResult = std::function<void (const juce::String& path)>;

/** The one place the preset windows open their file choosers. Empty (the default) opens the
    framework's chooser; tests install a launcher that answers as a user would. */
using ChooserLauncher = std::function<void (const ChooserRequest&, ChooserResult)>;
ChooserLauncher& chooserLauncher();

/** Opens a chooser kept alive in `holder` (replacing the previous one); `done` runs on the
    message thread with the first result. The chooser is the framework's own, in the white
    look of the product's dialogs (VTLookAndFeelWhite), on every system. */
void launchChooser (std::unique_ptr<juce::FileChooser>& holder, const ChooserRequest& request, ChooserResult done);

//==============================================================================
/** A last-modified time (ms since 1970) as "%m/%d/%Y %H:%M" in local time. */
juce::String formatPresetTime (juce::int64 millisecondsSince1970);

/** The name with every "*" removed (the modified marker). */
juce::String withoutMarkers (const juce::String& name);
} // namespace vgk::presetui
