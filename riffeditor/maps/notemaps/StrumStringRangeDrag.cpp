/*
 * Turns the pointer's vertical travel into new string bounds for a strum block and for the strums
 * selected with it. The constructor records which strings carry a fret, where the struck range
 * began and ended, and how far the edge may go. dragBy derives a target from that record, by
 * string rows or by a fixed pixel step for the piano roll, clamps it and writes it through
 * setBound. Only then does it count the notes gained since the press and shift the followers by
 * that number. Bounds are exclusive, so -1 and 6 leave all six strings inside.
 */
#include "riffeditor/maps/notemaps/StrumStringRangeDrag.h"

#include "riff/RiffEditModel.h"
#include "riff/VTRiffer.h"
#include "riffeditor/maps/notemaps/RiffMapBase.h"

#include <algorithm>

// Lists the strings whose fret is zero or more, in ascending order; the position arithmetic and
// the limits depend on that order.
std::vector<int> StrumStringRangeDrag::playedStrings (const VTRiffStrumBlock& block)
{
    std::vector<int> strings;
    for (int s = 0; s < 6; ++s)
        if (block.getChord().frets[(size_t) s] >= 0)
            strings.push_back (s);
    return strings;
}

StrumStringRangeDrag::StrumStringRangeDrag (RiffMapBase& m, const std::vector<StrumBlockPtr>& selectedBlocks,
                                            StrumBlockPtr block, bool top, bool isPianoRoll)
    : map (m), dragged (std::move (block)), topEdge (top), pianoRoll (isPianoRoll)
{
    const auto& notes = dragged->getGeneratedNotes();
    notesAtPress = (int) notes.size();

    for (const auto& other : selectedBlocks)
    {
        if (other == dragged || other == nullptr || other->getStrumType() > VTRiffStrumBlock::typeUp)
            continue;
        Follower f;
        f.block = other;
        f.played = playedStrings (*other);
        // A follower without generated notes counts as struck from its first to its last played
        // string.
        f.lastPosition = juce::jmax (0, (int) f.played.size() - 1);
        const auto& generated = other->getGeneratedNotes();
        if (! generated.empty())
        {
            const auto first = std::find (f.played.begin(), f.played.end(), generated.front()->getString());
            if (first != f.played.end())
                f.firstPosition = (int) (first - f.played.begin());
            // The search runs from the back, and rend - last - 1 turns its result into a forward
            // index: with four played strings and a hit on the second from the back, 3 - 1 = 2.
            const auto last = std::find (f.played.rbegin(), f.played.rend(), generated.back()->getString());
            if (last != f.played.rend())
                f.lastPosition = (int) (f.played.rend() - last) - 1;
        }
        followers.push_back (std::move (f));
    }

    for (const int s : playedStrings (*dragged))
    {
        // The piano roll steps by distance alone, so no row is looked up there.
        int y = 0;
        if (! pianoRoll)
        {
            const auto row = map.getRowYRange (s + riffLanes::firstStringLane);
            y = row.getStart() + (row.getEnd() - row.getStart()) / 2;
        }
        played.push_back ({ s, y });
    }

    if (! notes.empty())
        grabbedString = topEdge ? notes.back()->getString() : notes.front()->getString();
    for (size_t i = 0; i < played.size(); ++i)
        if (played[i].string == grabbedString)
        {
            grabbedPosition = (int) i;
            grabbedY = played[i].y;
        }

    // The limit keeps two played strings inside: the second above the lower bound for the top
    // edge, the second below the upper bound for the bottom edge.
    const int low = dragged->getLowString(), high = dragged->getHighString();
    std::vector<int> inside;
    if (topEdge)
    {
        for (const auto& p : played)
            if (p.string > low)
                inside.push_back (p.string);
        // With the lower bound at -1 and strings 0, 2 and 3 played, the limit is 2, so dragBy
        // keeps the upper bound at 3 or more and strings 0 and 2 stay in.
        limitString = inside.size() >= 2 ? inside[1] : (inside.empty() ? low + 1 : inside.back());
    }
    else
    {
        for (auto p = played.rbegin(); p != played.rend(); ++p)
            if (p->string < high)
                inside.push_back (p->string);
        limitString = inside.size() >= 2 ? inside[1] : (inside.empty() ? high - 1 : inside.back());
    }

    map.getRiffer().getEditModel().beginNewTransaction ("Modify Strum", true);
}

TickRange StrumStringRangeDrag::setBound (const StrumBlockPtr& block, int property, int value)
{
    if (block->getProperty (property) == value)
        return TickRange::empty();
    return map.getRiffer().getEditModel().setStrumBlockProperty (block, property, value);
}

int StrumStringRangeDrag::snapEdgeString (int dy) const
{
    if (dy == 0)
        return topEdge ? grabbedString + 1 : grabbedString - 1;
    if (grabbedY < 0 || grabbedPosition < 0 || played.empty())
        return topEdge ? grabbedString + 1 : grabbedString;

    const int p = grabbedY + dy;
    int i = grabbedPosition;
    int s = played[(size_t) i].string, c = played[(size_t) i].y;
    int r = topEdge ? s + 1 : s - 1;
    if (dy < 0)
    {
        // Upwards: towards the higher strings, whose rows lie higher.
        while (i + 1 < (int) played.size())
        {
            const auto next = played[(size_t) ++i];
            // With string 3 at y 60 and string 4 at y 40, dy = -9 stops here (9 < 10) and leaves
            // the top bound at 4, while dy = -10 goes on and makes it 5.
            if ((c - p) < (c - next.y) / 2)
                break;
            // The top edge takes in the string it reaches; the bottom edge drops the one it
            // leaves, which becomes its exclusive bound.
            r = topEdge ? next.string + 1 : s;
            s = next.string;
            c = next.y;
        }
        if (topEdge && played.back().y >= p)
            r = played.back().string + 1;
    }
    else
    {
        while (i > 0)
        {
            const auto previous = played[(size_t) --i];
            if ((p - c) < (previous.y - c) / 2)
                break;
            r = topEdge ? s : previous.string - 1;
            s = previous.string;
            c = previous.y;
        }
        if (! topEdge && p >= played.front().y)
            r = played.front().string - 1;
    }
    return r;
}

bool StrumStringRangeDrag::dragBy (int dy)
{
    int target = 0;
    if (pianoRoll)
    {
        // One string costs three row heights, truncated towards zero: with rows of 10 px, dy = -65
        // gives -2 and raises the target by two strings.
        const int step = (int) (dy / (3.0 * juce::jmax (1, map.getRowHeight())));
        target = (topEdge ? grabbedString + 1 : grabbedString - 1) - step;
    }
    else
        target = snapEdgeString (dy);

    TickRange range = TickRange::empty();
    if (topEdge)
    {
        const int bound = juce::jmin (6, juce::jmax (target, limitString + 1));
        if (bound == dragged->getHighString())
            return false;
        range.unite (setBound (dragged, strumPropHighString, bound));
    }
    else
    {
        const int bound = juce::jmax (-1, juce::jmin (target, limitString - 1));
        if (bound == dragged->getLowString())
            return false;
        range.unite (setBound (dragged, strumPropLowString, bound));
    }

    // The others gain or lose as many played strings at the same edge.
    const int gained = (int) dragged->getGeneratedNotes().size() - notesAtPress;
    // The count is taken after the dragged block's bound was written and compared with the press,
    // so the followers' positions do not add up from step to step.
    for (const auto& f : followers)
    {
        const int count = (int) f.played.size();
        if (topEdge)
        {
            // For played strings 0, 1, 3, 4 with the last struck at position 1, one gained note
            // gives k = 2 and the bound 4, so string 3 is now the last. A k outside the list, or
            // one that would leave a single string, keeps the follower's current bound.
            const int k = gained + f.lastPosition;
            if (k > f.firstPosition && k < count)
                range.unite (setBound (f.block, strumPropHighString, k == count - 1 ? 6 : f.played[(size_t) k + 1]));
        }
        else
        {
            // Gaining at the bottom lowers the position, hence the minus; position 0 opens the
            // bound fully to -1.
            const int k = f.firstPosition - gained;
            if (k >= 0 && f.lastPosition > k)
                range.unite (setBound (f.block, strumPropLowString, k == 0 ? -1 : f.played[(size_t) k - 1]));
        }
    }
    if (! range.isEmpty())
        map.getRiffer().getRiff().linkAllStringNotes (range.begin, juce::jmax (range.begin, range.end));
    return true;
}
