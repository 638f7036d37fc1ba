#pragma once

#include <juce_core/juce_core.h>

/** The current riff as the preset windows see it: where its file lives and what the save
    dialog proposes. `unedited` is false while the riff holds edits that were not saved
    (loading another riff then asks first); a load sets the saved counter to the edit
    counter. A plain value owned by the riff model. */
struct RiffFileRecord
{
    juce::String folder, name, extension, author;
    int categoryIndex = 0;   ///< into musicStyleNames
    int typeIndex = 0;       ///< into riffTypeNames
    bool unedited = true;
    int editCounter = 0, savedCounter = 0;
};

/** What the riff browser, the riff save dialog and the instrument bar reach of the riff
    player: reading a riff document into it, its current riff record, the reset after a
    load, and the play position and length that the bar's load button draws as progress.
    Saving goes through the riff preset library (VTPresetManager::saveRiff), whose host
    hands the record to the riff model.

    The processor's riff link implements it over the riff player; the editor installs one
    in the parameter list for its life (`VQGParameterList::riffPresetFace`), and the preset
    windows, which live only in the editor, reach the riff through it.

    Threads: message thread. `playPositionTicks` and `lengthTicks` read two numbers the
    audio thread writes; they must neither lock nor allocate.
*/
class VTRiffPresetFace
{
public:
    virtual ~VTRiffPresetFace() = default;

    /** Stops playback, clears the current riff and reads the document element into it. */
    virtual void loadRiffXml (const juce::XmlElement& riffElement, const juce::String& extension) = 0;

    virtual RiffFileRecord& currentRiff() = 0;

    /** What the parameter list does after a riff was loaded (play state, views). */
    virtual void resetAfterLoad() = 0;

    /** The player's current position in ticks (the fraction dropped). */
    virtual int playPositionTicks() const = 0;

    /** The riff's length in ticks: ticks per bar times bars; 0 without a riff. */
    virtual int lengthTicks() const = 0;
};
