#pragma once

#include "presetui/PresetContent.h"
#include "widgets/RestingTooltipWindow.h"
#include "widgets/VTWindowWhite.h"

#include <memory>

/** The desktop windows that show the preset browsers: a white window named "presetWindow"
    (the white look draws its title buttons) holding one browser, always on top, at least
    the given size and at most the user area of its display. Closing hides it; its owner
    keeps it for the next opening and deletes it. When a row of its browser was loaded the
    window sends its change message to the listener given at construction.

    Message thread only. */
class PresetBrowserWindow : public VTWindowWhite,
                            public juce::ChangeBroadcaster
{
public:
    ~PresetBrowserWindow() override;

    /** The browser shown; null for a kind without a browser. */
    PresetContent* getContent() const noexcept { return content.get(); }

protected:
    PresetBrowserWindow (juce::ChangeListener* listener, int minimumWidth, int minimumHeight);

    /** Shows the browser (the window keeps ownership and follows its size) and sets the
        limits and the look. */
    void setBrowser (std::unique_ptr<PresetContent> browser, int minimumWidth, int minimumHeight);

private:
    std::unique_ptr<PresetContent> content;
    RestingTooltipWindow tooltipWindow { this, 700 };
};

/** The window of the instrument browser (kind 0) and the effect browsers (kinds 1..4),
    opened by the preset bars. A kind without a library or without a browser (5..10) gives
    an empty window. */
class VTPresetLoadingWindow : public PresetBrowserWindow
{
public:
    VTPresetLoadingWindow (juce::ChangeListener* listener, VQGParameterList& context, int kind);
};

/** The chord-bank browser's window, opened by the strummer page. */
class VTChordFileLoadWindowV1 : public PresetBrowserWindow
{
public:
    VTChordFileLoadWindowV1 (juce::ChangeListener* listener, VQGParameterList& context);
};

/** The strum-pattern browser's window, opened by the strummer page (its action broadcaster
    sends nothing). */
class VTSEQPatternLoadWindowV1 : public PresetBrowserWindow,
                                 public juce::ActionBroadcaster
{
public:
    VTSEQPatternLoadWindowV1 (juce::ChangeListener* listener, VQGParameterList& context);
};

/** The riff browser's window, opened by the riff editor's panel. */
class VTRiffLoadWindowV1 : public PresetBrowserWindow
{
public:
    VTRiffLoadWindowV1 (juce::ChangeListener* listener, VQGParameterList& context);
};
