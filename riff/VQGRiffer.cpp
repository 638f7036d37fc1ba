#include "riff/VQGRiffer.h"

VQGRiffer::VQGRiffer (RifferLinks l) : VTRiffer (std::move (l))
{
    defaultNoteVelocity.store (80);
    startGeneratorThread();   // last: the thread calls into a completely built player
}

VQGRiffer::~VQGRiffer()
{
    // The generator thread may only now be calling run(): it stops before this object's
    // type changes under it.
    stopGeneratorThread();
}

int VQGRiffer::getHighestPlayableFret (int string, bool harmonic) const
{
    if (harmonic)
        return 47;
    return string == 5 ? 84 - getOpenStringPitch (5) : 20;
}

bool VQGRiffer::isPlayablePosition (int string, int fret, bool harmonic) const
{
    if (string < 0 || string > 5)
        return false;
    if (harmonic)
        return fret >= 2 && fret <= 34;
    const int highest = getHighestPlayableFret (string, false);
    if (string == 0)
        return fret >= riffLanes::lowestPitch - getOpenStringPitch (0) && fret <= highest;
    return fret >= 0 && fret <= highest;
}
