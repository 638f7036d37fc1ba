#pragma once

#include "riff/RiffNoteLane.h"
#include "riff/VTRiff.h"

#include <vector>

class RiffEditModel;

/** What follows an element's velocity once it has changed, applied in the open transaction
    of the edit model: a tone note or strum block held in sustain at full velocity plays as
    pop and one held in pop below it as sustain; a legato note takes the legato type the
    riffer's hook gives for its velocity. Elements whose follow-up changes nothing are left
    alone (no action is recorded). Message thread. */
void syncVelocityFollowUps (RiffEditModel& editModel, const std::vector<RiffNotePtr>& notes,
                            const std::vector<StrumBlockPtr>& blocks);

/** What follows a strum block's articulation once it has changed, as it follows a tone
    note's: sustain at full velocity drops to 80, pop below it rises to 127; otherwise the
    block's next velocity edit would turn the articulation back. Same transaction and thread
    as syncVelocityFollowUps. */
void syncStrumVelocitiesToArticulation (RiffEditModel& editModel, const std::vector<StrumBlockPtr>& blocks);

/** The articulation an element in `articulation` takes at `velocity` (sustain 0, pop 1). */
int articulationForVelocity (int articulation, int velocity) noexcept;
