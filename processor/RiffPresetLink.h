#pragma once

#include "presets/RiffPresetFace.h"

class VTRiffer;

/** The riff player as the riff browser, the riff save dialog and the instrument bar see it:
    loading a riff document into it, the file record of its current riff (kept in step with
    the riff's own folder, name and extension), and the play position and length for the
    bar's progress. The editor owns one for its life and hands it to the parameter list.

    Threads: message thread, except `playPositionTicks` and `lengthTicks`, which read two
    atomics of the player (no lock, no allocation). */
class RiffPresetLink final : public VTRiffPresetFace
{
public:
    explicit RiffPresetLink (VTRiffer& player) : riffer (player) {}

    void loadRiffXml (const juce::XmlElement& riffElement, const juce::String& extension) override;
    RiffFileRecord& currentRiff() override;
    void resetAfterLoad() override;
    int playPositionTicks() const override;
    int lengthTicks() const override;

private:
    VTRiffer& riffer;
    RiffFileRecord record;
};
