#pragma once

#include "processor/VGKSubsystemLinks.h"

class VTTabPlayer;

/** The processor's face of the tab player: construction and state restore load files
    through it (message thread), block processing follows the host through it (audio
    thread: the player's own try-locked transport, no allocation). */
class VGKTabLink final : public VGKTabTransport
{
public:
    explicit VGKTabLink (VTTabPlayer& player) : tab (player) {}

    bool hasSong() const override;
    bool loadTabFile (const juce::String& path) override;
    void jumpTo (int bar, int beat) noexcept override;
    bool seekToPosition (double bars) noexcept override;

private:
    VTTabPlayer& tab;
};
