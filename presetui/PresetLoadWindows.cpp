/*
 * Puts a preset browser into an always-on-top desktop window. The base constructor first sets up
 * the window with no browser; the derived constructor then asks for the library of its kind and
 * builds the matching browser only when there is one. setBrowser takes ownership of it, so a kind
 * without a library leaves an empty window whose limits and look are already set.
 */
#include "presetui/PresetLoadWindows.h"

#include "presetui/ChordPresetContent.h"
#include "presetui/FXPresetContent.h"
#include "presetui/GlobalPresetContent.h"
#include "presetui/PatternPresetContent.h"
#include "presetui/PresetWindowSupport.h"
#include "presetui/RiffPresetContent.h"
#include "widgets/VTLookAndFeelWhite.h"

PresetBrowserWindow::PresetBrowserWindow (juce::ChangeListener* listener, int minimumWidth, int minimumHeight)
    : VTWindowWhite ("presetWindow")
{
    tooltipWindow.setOpaque (false);
    if (listener != nullptr)
        addChangeListener (listener);
    setBrowser (nullptr, minimumWidth, minimumHeight);
}

PresetBrowserWindow::~PresetBrowserWindow()
{
    // The browser was built with a pointer to this window, so it is detached and deleted while the
    // window is still whole.
    clearContentComponent();
    content.reset();
    setLookAndFeel (nullptr);
}

void PresetBrowserWindow::setBrowser (std::unique_ptr<PresetContent> browser, int minimumWidth, int minimumHeight)
{
    if (browser != nullptr)
    {
        content = std::move (browser);
        // Non-owned, because content deletes the browser; true makes the window follow the
        // browser's size.
        setContentNonOwned (content.get(), true);
    }
    setAlwaysOnTop (true);
    auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (0, 0, 4096, 4096);
    // The maximum never falls below the minimum: on a user area 900 wide, a minimum of 1000 gives
    // a maximum of 1000 too.
    setResizeLimits (minimumWidth, minimumHeight, juce::jmax (minimumWidth, area.getWidth()),
                     juce::jmax (minimumHeight, area.getHeight()));
    setLookAndFeel (&VTLookAndFeelWhite::getInstance());
}

VTPresetLoadingWindow::VTPresetLoadingWindow (juce::ChangeListener* listener, VQGParameterList& context, int kind)
    : PresetBrowserWindow (listener, 1000, 400)
{
    std::unique_ptr<PresetContent> browser;
    if (vgk::presetui::presetManagerForKind (context, kind) != nullptr)
    {
        if (kind == 0)
            browser = std::make_unique<GlobalPresetContent> (this, context);
        else if (kind >= 1 && kind <= 4)
            browser = std::make_unique<FXPresetContent> (this, context, kind);
    }
    // For a kind above 4 the browser is still null here, even if it has a library, and the call
    // only sets the limits and look again.
    setBrowser (std::move (browser), 1000, 400);
}

VTChordFileLoadWindowV1::VTChordFileLoadWindowV1 (juce::ChangeListener* listener, VQGParameterList& context)
    : PresetBrowserWindow (listener, 800, 400)
{
    if (vgk::presetui::presetManagerForKind (context, 7) != nullptr)
        setBrowser (std::make_unique<ChordPresetContent> (this, context), 800, 400);
}

VTSEQPatternLoadWindowV1::VTSEQPatternLoadWindowV1 (juce::ChangeListener* listener, VQGParameterList& context)
    : PresetBrowserWindow (listener, 800, 400)
{
    if (vgk::presetui::presetManagerForKind (context, 8) != nullptr)
        setBrowser (std::make_unique<PatternPresetContent> (this, context), 800, 400);
}

VTRiffLoadWindowV1::VTRiffLoadWindowV1 (juce::ChangeListener* listener, VQGParameterList& context)
    : PresetBrowserWindow (listener, 800, 400)
{
    // Kind 9 is also the one PresetSaveDialog saves with the extension ".griff".
    if (vgk::presetui::presetManagerForKind (context, 9) != nullptr)
        setBrowser (std::make_unique<RiffPresetContent> (this, context), 800, 400);
}
