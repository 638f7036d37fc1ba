#pragma once

#include "control/VTSEQPattern.h"
#include "riff/LegacyRiffGrid.h"
#include "vocabulary/GuitarChord.h"

#include <memory>
#include <utility>

class VTRiff;
class VTRiffer;
class VTRiffStrumBlock;
class VTRiffNote;

/** Appends a strum pattern to the riff as one bar of playable elements, in one undoable
    transaction named "Add Pattern": stroke keys become strum blocks of the current chord
    (narrowed by velocity as the strummer narrows them), mute keys one-step mute strums,
    single-string keys tone notes on their string.

    A short-lived object, built for one conversion on the message thread (the riff edit
    model's thread).
*/
class PatternToRiffConverter
{
public:
    struct Settings
    {
        int strumTimeMs = 29;       ///< "S-Strum Time"
        bool eachMode = false;      ///< "S-Strum T Mode": the time is per string
        bool adsrRelease = false;   ///< "S-ADSR Switch": mute-depth release
        GuitarChord chord;          ///< the chord the strummer plays
    };

    /** What a stroke key becomes: a strum block, a single tone note, or nothing. */
    struct Element
    {
        std::shared_ptr<VTRiffStrumBlock> block;
        std::shared_ptr<VTRiffNote> note;
    };

    PatternToRiffConverter (VTRiffer& riffer, const VTSEQPattern& pattern, int stepsPerPattern, const LegacyRiffGrid& grid,
                            Settings settings);

    /** Adds every note beginning inside the grid to bar `bar`; false, adding nothing, when the
        pattern holds no such note or the bar is above 255. */
    bool addPattern (int bar);

    /** kind 0 down from the bass, 1 down toward the treble, 2 up. */
    Element makeStrumElement (int kind, int lengthSteps, int velocity, bool muted, int startTick);
    std::shared_ptr<VTRiffNote> addSingleStringNote (int string, int startTick, int lengthSteps, int velocity);

    /** The window [first, end) of the chord's n played strings a stroke of this kind and
        velocity takes; for kind 2 counted from the highest string. */
    static std::pair<int, int> strumWindow (int kind, int velocity, int playedStrings) noexcept;

    /** The first bar after the last tick any note or strum block of the riff holds. */
    static int firstFreeBar (const VTRiff& riff, int ticksPerBar);

    static constexpr int highestBar = 255;

private:
    VTRiffer& riffer;
    const VTSEQPattern& pattern;
    int steps;
    LegacyRiffGrid grid;
    Settings settings;
};
