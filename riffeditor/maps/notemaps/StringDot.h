#pragma once

#include "riffeditor/maps/notemaps/AuxComponent.h"

#include <array>
#include <functional>
#include <memory>

class VTRiffer;

/** One string's row of the string map's left pane: the name of its open note and a coloured
    dot that selects every note of the string when clicked. Message thread. */
class StringDot : public juce::Component
{
public:
    using Click = std::function<void (int string)>;

    StringDot (VTRiffer& riffer, int string, Click onClick);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The 5 x 5 dot that takes the click (whatever the modifiers). */
    class Dot : public juce::Component
    {
    public:
        Dot (int string, Click onClick);
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override { repaint(); }
        void mouseExit (const juce::MouseEvent&) override { repaint(); }

    private:
        int string;
        Click onClick;
    };

    Dot& getDot() noexcept { return dot; }

private:
    VTRiffer& riffer;
    int string;
    Dot dot;
};

/** The six string rows, their string lines and dots. Message thread. */
class StringDotsComponent : public juce::Component
{
public:
    StringDotsComponent (VTRiffer& riffer, StringDot::Click onClick);

    /** Rows 20 x s apart from 30 x s - 6 (string 5 at the top), each 12 high; s at most 1.5. */
    void setVerticalScale (float scale);
    juce::Range<int> getRow (int string) const noexcept;
    int getLineY (int string) const noexcept;
    StringDot& getStringDot (int string) { return *dots[(size_t) juce::jlimit (0, 5, string)]; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    std::array<juce::Range<int>, 6> rows;
    std::array<std::unique_ptr<StringDot>, 6> dots;
};

/** The pane left of the string map: the string dots and the aux strip. */
class StringViewLeftPane : public juce::Component
{
public:
    StringViewLeftPane (VTRiffer& riffer, StringDot::Click onClick);

    void setVerticalScale (float scale);
    void resized() override;
    void paint (juce::Graphics& g) override;

    const StringDotsComponent& getDots() const noexcept { return dots; }
    StringDotsComponent& getDots() noexcept { return dots; }
    const AuxComponent& getAux() const noexcept { return aux; }
    juce::Range<int> getAuxRow (int lane) const noexcept { return aux.getRow (lane - 47); }

private:
    float ownScale = 1.0f;
    AuxComponent aux;
    StringDotsComponent dots;
};
