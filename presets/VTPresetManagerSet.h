#pragma once

#include "presets/VTPresetManager.h"

#include <memory>
#include <vector>

/** The preset libraries of one plug-in instance, created (and scanned) together in a fixed
    order: instrument; one sample-tune library per part of the sample library, in part
    order; compressor, equaliser, echo, reverb; riff; chord bank; strum pattern; amp.

    The processor creates the set while it is constructed and keeps it for its life; the
    parameter list hands it to every bar, browser and dialog, which find their library with
    `forKind`.

    Threads: message thread only, like the libraries.
*/
class VTPresetManagerSet
{
public:
    /** partIds: the sample library's part ids ("VGKFg", "VGKSt", "VGKPk"). */
    VTPresetManagerSet (VTPresetHost& host, const juce::String& userName, const juce::StringArray& partIds);

    /** The library of a kind: 0 instrument, 1 compressor, 2 echo, 3 equaliser, 4 reverb,
        6 the sample-tune library of the part whose id is partId (exact comparison), 7 chord
        banks, 8 strum patterns, 9 riffs. Null for 5, 10 (the amp library is built but no
        page uses it), a part id of no part, and any other value. */
    VTPresetManager* forKind (int kind, const juce::String& partId = {}) const;

    /** Every library, in creation order. */
    const std::vector<std::unique_ptr<VTPresetManager>>& getAll() const noexcept { return all; }

    VTPresetManager& getInstrument() const noexcept { return *all.front(); }
    /** The amp library (kind 10), which forKind does not give out. */
    VTPresetManager& getAmp() const noexcept { return *all.back(); }

    /** After a state document was applied: the riff library's current author becomes the
        document's author (the default author when it has none); the effect, amp, chord and
        pattern libraries get their default author back. */
    void restoreAuthorsAfterState (const juce::XmlElement& document);

private:
    VTPresetManager* find (int kind) const;

    juce::StringArray parts;
    std::vector<std::unique_ptr<VTPresetManager>> all;

    JUCE_DECLARE_NON_COPYABLE (VTPresetManagerSet)
};
