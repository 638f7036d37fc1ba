#pragma once

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"

#include <gtest/gtest.h>

/** A riff player with its generator thread stopped, and helpers that put notes, strum blocks,
    chord blocks and controller points straight into its riff (no undo step). */
struct RiffTestRiffer : ::testing::Test
{
    /** The edits the edit model reported to the player's owner. */
    int reportedEdits = 0;
    VQGRiffer riffer { countingLinks (reportedEdits) };
    VTRiff& riff = riffer.getRiff();
    RiffEditModel& model = riffer.getEditModel();

    RiffTestRiffer() { riffer.stopGeneratorThread(); }

    static RifferLinks countingLinks (int& edits)
    {
        RifferLinks links;
        links.riffEdited = [&edits] { ++edits; };
        return links;
    }

    std::shared_ptr<VTRiffToneNote> addTone (int start, int end, int string, int fret, int velocity = 100)
    {
        auto n = riffer.createToneNote (start, velocity, string, fret);
        n->endTick = end;
        n->renderMidi();
        riff.addNote (n);
        return n;
    }

    RiffNotePtr addFx (int start, int end, int type, int velocity = 90)
    {
        RiffNotePtr n = riffer.createFXNote (velocity, type, start, end);
        n->renderMidi();
        riff.addNote (n);
        return n;
    }

    RiffNotePtr addLegato (int start, int end, int velocity = 70)
    {
        RiffNotePtr n = riffer.createLegatoNote (0, velocity, start, end);
        n->renderMidi();
        riff.addNote (n);
        return n;
    }

    StrumBlockPtr addStrum (int begin, int end, int type = 0, int ms = 30, int velocity = 100)
    {
        auto b = riffer.createStrumBlock (type, ms, velocity, 0, 0, 0, begin);
        b->setEndTick (end);
        riff.addStrumBlock (b);
        return b;
    }

    ControlPointPtr addPoint (int lane, int tick, float value, int curve = 0)
    {
        auto p = riffer.createControlPoint (lane, tick, value, curve);
        riff.getControllerLane (lane)->insertPoint (p);
        return p;
    }
};
