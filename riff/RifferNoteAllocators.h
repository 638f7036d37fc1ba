#pragma once

#include "riff/RiffElementPool.h"
#include "riff/RiffNotes.h"
#include "riff/VTRiffStrumBlock.h"

/** The element pools of the note and strum kinds, a base of the riff player: FX, legato and
    tone notes and strum blocks, each with its first block of 64 slots. Destroyed in reverse
    order (strum blocks first, whose notes go back to the tone-note pool).
    Threads: any (each pool has its own spin lock); see RiffElementPool. */
class RifferNoteAllocators
{
public:
    RifferNoteAllocators() = default;
    virtual ~RifferNoteAllocators() = default;

    RiffElementPool<VTRiffFXNote> fxNotePool;
    RiffElementPool<VTRiffLegatoNote> legatoNotePool;
    RiffElementPool<VTRiffToneNote> toneNotePool;
    RiffElementPool<VTRiffStrumBlock> strumBlockPool;
};
