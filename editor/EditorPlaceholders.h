#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Stand-ins the editor shows for pages whose own components are not part of the instrument
    yet, so that switching pages and sizing the editor work for real: each has the size of
    what it stands for; and the tooltip window of the editor and its tool windows.

    Message thread only.
*/

/** A page of the lower page area (1280 x 310) or, for the Riffer, the whole editor. It paints
    the ground it is given (the page band of the editor's background, 2x art) or graphite, and
    its translated name dimly in the middle. The effects stand-in counts the OpenGL attach and
    detach calls the editor makes, which the real effects rack turns into its rendering. */
class EditorPlaceholderPage : public juce::Component
{
public:
    EditorPlaceholderPage (const juce::String& titleKey, juce::Image ground, int width, int height);

    void paint (juce::Graphics&) override;

    /** The effects rack's OpenGL rendering: attached by the editor 300 ms after the page shows,
        detached when it is left. */
    void startRendering() { ++renderingStarts; rendering = true; }
    void stopRendering() { ++renderingStops; rendering = false; }
    bool isRendering() const noexcept { return rendering; }
    int getRenderingStarts() const noexcept { return renderingStarts; }
    int getRenderingStops() const noexcept { return renderingStops; }

private:
    juce::String title;
    juce::Image ground;
    bool rendering = false;
    int renderingStarts = 0, renderingStops = 0;
};

/** The tooltip window of the editor and its tool windows. Switched off it shows no tips (its
    tip is always empty), which is what stopping its timer means to the user. */
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    explicit EditorTooltipWindow (juce::Component* parent) : juce::TooltipWindow (parent, 1000) {}

    void setTipsEnabled (bool enabled) noexcept { tipsEnabled = enabled; }
    bool areTipsEnabled() const noexcept { return tipsEnabled; }

    juce::String getTipFor (juce::Component& c) override
    {
        return tipsEnabled ? juce::TooltipWindow::getTipFor (c) : juce::String();
    }

private:
    bool tipsEnabled = true;
};
