#pragma once

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"

namespace vgk::snapshot
{
/** Seven named edits in a riffer's history, the last two undone: what the history page
    shows with done rows, the redo band and one more undone row. Stops the generator thread. */
inline void addSampleHistory (VTRiffer& riffer)
{
    riffer.stopGeneratorThread();
    riffer.setNumMeasures (8);
    auto& model = riffer.getEditModel();
    const char* names[] = { "Add Note", "Move Notes", "Change Note Velocity", "Dice Generation",
                            "Humanize Positions", "Delete Chord Block", "Change Riffer's Tempo" };
    int tick = 0;
    for (auto* name : names)
    {
        model.beginNewTransaction (name, true);
        auto n = riffer.createToneNote (tick, 100, 2, 3);
        n->endTick = tick + 240;
        n->renderMidi();
        model.addNote (n);
        tick += 480;
    }
    model.undo();
    model.undo();
}
} // namespace vgk::snapshot
