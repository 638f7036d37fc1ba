#pragma once

// The riff editor frame's tests: a riff player with its generator thread stopped, under the
// GUI fixture, with helpers that put notes and chord blocks straight into its riff.

#include "riff/RiffEditModel.h"
#include "riff/VQGRiffer.h"
#include "support/GuiTestSupport.h"

namespace vgk::test::frame
{

class FrameTest : public GuiTest
{
protected:
    VQGRiffer riffer { RifferLinks {} };
    VTRiff& riff = riffer.getRiff();
    RiffEditModel& model = riffer.getEditModel();

    FrameTest() { riffer.stopGeneratorThread(); }

    /** A tone note at a MIDI pitch on the first string that can play it. */
    RiffNotePtr addPitch (int start, int end, int midi)
    {
        const int string = riffer.findStringFrom (true, 0, midi);
        const int fret = midi - riffer.getOpenStringPitch (string);
        auto n = riffer.createToneNote (start, 100, string, fret);
        n->endTick = end;
        n->renderMidi();
        riff.addNote (n);
        return n;
    }

    ChordBlockPtr addChord (int begin, int end, int triadKind = 0, int root = 0)
    {
        auto block = riffer.createChordBlock (triadKind, root, { begin, end });
        riff.addChordBlock (block);
        riff.sortChordBlocks();
        return block;
    }
};

} // namespace vgk::test::frame
