#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InstrumentBody;

/** The riff editor's top pane: the page's instrument view centred over a wide backdrop (a 2x
    image, 5120 x 524, whose middle stays in the middle at any width). Clicks reach the
    instrument view only. Message thread. */
class InstrumentBodyContainer : public juce::Component
{
public:
    static constexpr int height = 262;

    explicit InstrumentBodyContainer (InstrumentBody* body);

    void paint (juce::Graphics&) override;
    void resized() override;

    InstrumentBody* getBody() const noexcept { return body; }

private:
    void paintBackground (juce::Graphics&);

    InstrumentBody* body;
    juce::Image background;
};
