#pragma once

#include "riff/VTRiff.h"
#include "riff/RiffTime.h"

#include <memory>
#include <vector>

class RiffMapBase;

/** The drag of a chord strum block's string edge: the top edge moves the block's upper
    string bound (the highest string it strums), the bottom edge its lower one. The other
    selected chord strums follow by the same number of played strings at the same edge.

    Made by the press on the edge, it takes a snapshot of the blocks at that moment and begins
    the transaction "Modify Strum"; every step works from that snapshot, so a drag back and
    forth never walks the bounds. At least two played strings always stay inside.

    Message thread only, alive from the press to the release. */
class StrumStringRangeDrag
{
public:
    /** @param topEdge  the grabbed edge: the first (highest) string's, or the last (lowest) one's */
    StrumStringRangeDrag (RiffMapBase& map, const std::vector<StrumBlockPtr>& selectedBlocks,
                          StrumBlockPtr dragged, bool topEdge, bool pianoRoll);

    /** One step, the pointer dy pixels below the press: true when a bound changed (the
        strings are relinked over what changed). */
    bool dragBy (int dy);

    /** The string map's target bound for a pointer dy pixels below the grab: the bound moves
        past a played string once the pointer is half way to that string's row. */
    int snapEdgeString (int dy) const;

    const StrumBlockPtr& getDraggedBlock() const noexcept { return dragged; }

private:
    struct PlayedString
    {
        int string, y;
    };
    /** Another selected chord strum: its played strings and where its first and last struck
        strings sit in that list at the press. */
    struct Follower
    {
        StrumBlockPtr block;
        std::vector<int> played;
        int firstPosition = 0, lastPosition = 0;
    };

    static std::vector<int> playedStrings (const VTRiffStrumBlock& block);
    /** Performs one bound change (property 22 or 23) when it differs; its range, or empty. */
    TickRange setBound (const StrumBlockPtr& block, int property, int value);

    RiffMapBase& map;
    StrumBlockPtr dragged;
    const bool topEdge, pianoRoll;
    std::vector<Follower> followers;
    int notesAtPress = 0;
    std::vector<PlayedString> played;
    int grabbedString = 0, grabbedY = -1, grabbedPosition = -1;
    int limitString = 0;
};
