/*
 * Keeps velocity and articulation in step in both directions: one function adapts articulation or
 * legato type to a changed velocity, the other adapts a strum block's velocity to a changed
 * articulation. Both compare first and write through the edit model only where something differs.
 */
#include "riff/VelocityFollowUps.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"

int articulationForVelocity (int articulation, int velocity) noexcept
{
    // Only 0 and 1 ever switch: 0 at 127 becomes 1, 1 at 126 becomes 0, and 5 stays 5.
    if (articulation == 0 && velocity >= 127)
        return 1;
    if (articulation == 1 && velocity < 127)
        return 0;
    return articulation;
}

void syncVelocityFollowUps (RiffEditModel& editModel, const std::vector<RiffNotePtr>& notes,
                            const std::vector<StrumBlockPtr>& blocks)
{
    for (const auto& n : notes)
    {
        if (n->isToneNote())
        {
            const int a = n->getProperty (notePropArticulation);
            if (const int f = articulationForVelocity (a, n->velocity); f != a)
                editModel.setNoteArticulation (n, f);
        }
        else if (n->getPitchIndex() == riffLanes::legatoLane)
        {
            const int type = n->getProperty (notePropLegatoType);
            if (const int f = VTRiffer::legatoTypeForVelocity (type, n->velocity); f != type)
                editModel.setNoteLegatoType (n, f);
        }
    }
    for (const auto& b : blocks)
        if (const int a = b->getArticulation(), f = articulationForVelocity (a, b->velocity); f != a)
            editModel.setStrumBlockProperty (b, 19, f);
}

void syncStrumVelocitiesToArticulation (RiffEditModel& editModel, const std::vector<StrumBlockPtr>& blocks)
{
    for (const auto& b : blocks)
    {
        // Property 17 is the velocity. Both values written here are ones at which
        // articulationForVelocity leaves the articulation alone.
        const int a = b->getArticulation();
        if (a == 0 && b->velocity >= 127)
            editModel.setStrumBlockProperty (b, 17, 80);
        else if (a == 1 && b->velocity < 127)
            editModel.setStrumBlockProperty (b, 17, 127);
    }
}
