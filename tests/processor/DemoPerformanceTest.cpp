// The demo performance plays the instrument as a guitarist would: key switches for the play
// modes and noises, strummed chords in strum mode and step-sequencer patterns.

#include "tools/demosupport/DemoPerformance.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// One note-on, copied out of the file so that it outlives the MidiFile it came from. Key switches
// and sounding notes are not told apart here; the tests do that by key number.
struct Press
{
    double tick;
    int key;
    int velocity;
};

std::vector<Press> pressesOf (const juce::MidiFile& file)
{
    // Presses are gathered track after track, so ticks rise only within one track. A note-on with
    // velocity 0 counts as a note-off and is left out.
    std::vector<Press> presses;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            if (e->message.isNoteOn())
                presses.push_back ({ e->message.getTimeStamp(), e->message.getNoteNumber(), e->message.getVelocity() });
    return presses;
}

/** Ticks at which strum mode goes on and off (key 97: velocity 64 and above on). */
std::pair<double, double> strumModeWindow (const std::vector<Press>& presses)
{
    // The last press on each side wins, and -1 means there was none. Velocity 64 sets the start,
    // 63 the end.
    double on = -1.0, off = -1.0;
    for (const auto& p : presses)
        if (p.key == 97)
            (p.velocity >= 64 ? on : off) = p.tick;
    return { on, off };
}

TEST (DemoPerformance, LastsHalfAMinuteAtItsTempo)
{
    auto file = vgk::demo::createDemoPerformance();
    // Rewrites the timestamps in place using the file's tempo events, so the last timestamp below
    // is in seconds, not ticks.
    file.convertTimestampTicksToSeconds();
    const double seconds = file.getLastTimestamp();
    EXPECT_GE (seconds, 30.0);
    EXPECT_LE (seconds, 42.0);
}

TEST (DemoPerformance, EveryNoteIsReleased)
{
    // The file is kept in a variable because the track pointer and its events belong to it.
    const auto file = vgk::demo::createDemoPerformance();
    const auto* track = file.getTrack (0);
    ASSERT_NE (track, nullptr);
    for (const auto* e : *track)
    {
        if (! e->message.isNoteOn())
            continue;
        // noteOffObject links a note-on to its matching note-off and is null when the sequence has
        // none.
        EXPECT_NE (e->noteOffObject, nullptr) << "key " << e->message.getNoteNumber() << " at " << e->message.getTimeStamp();
    }
}

TEST (DemoPerformance, UsesThePlayModeAndNoiseKeySwitches)
{
    const auto presses = pressesOf (vgk::demo::createDemoPerformance());
    // Looking up a key that was never pressed yields 0, so the checks below fail cleanly for a
    // missing key switch.
    std::map<int, int> count;
    for (const auto& p : presses)
        ++count[p.key];

    // Sustain, harmonics, palm mute, slide, legato slide, hammer-on, scratch and fret noise.
    for (int key : { 24, 25, 26, 27, 28, 29, 89, 90 })
        EXPECT_GT (count[key], 0) << "key switch " << key;

    // Every key switch comes before a note that it changes: some guitar note follows it.
    for (const auto& p : presses)
        if (p.key >= 24 && p.key <= 29)
        {
            bool noteFollows = false;
            // A note on the same tick counts, as does one up to 480 ticks later: a switch at 960
            // needs a key from 40 to 84 between 960 and 1440.
            for (const auto& q : presses)
                noteFollows = noteFollows || (q.tick >= p.tick && q.tick <= p.tick + 480 && q.key >= 40 && q.key <= 84);
            EXPECT_TRUE (noteFollows) << "key switch " << p.key << " at " << p.tick;
        }
}

TEST (DemoPerformance, StrumsChordsAndStartsPatternsOnlyInStrumMode)
{
    const auto presses = pressesOf (vgk::demo::createDemoPerformance());
    const auto [on, off] = strumModeWindow (presses);
    ASSERT_GE (on, 0.0);
    ASSERT_GT (off, on) << "strum mode goes off again for the closing phrase";

    bool chordDetection = false;
    std::map<int, int> strumKeys, patternKeys;
    for (const auto& p : presses)
    {
        // Both ends are excluded, so a press on the very tick of either mode switch does not count
        // as inside.
        const bool inStrumMode = p.tick > on && p.tick < off;
        // Each press of key 86 overwrites the result, so the last one decides: it must fall inside
        // the window with velocity 64 or more.
        if (p.key == 86)
            chordDetection = inStrumMode && p.velocity >= 64;
        if (inStrumMode && (p.key == 72 || p.key == 76 || p.key == 77 || p.key == 79 || p.key == 83))
            ++strumKeys[p.key];
        if (inStrumMode && (p.key == 61 || p.key == 66))
            ++patternKeys[p.key];
    }

    EXPECT_TRUE (chordDetection);
    EXPECT_GE (strumKeys[72] + strumKeys[76], 16) << "down and up strokes over the chord changes";
    EXPECT_GT (strumKeys[77], 0) << "a stroke noise";
    EXPECT_GT (strumKeys[79] + strumKeys[83], 0) << "muted strums";
    EXPECT_EQ (patternKeys[61], 1);
    EXPECT_EQ (patternKeys[66], 1);

    // Each strum and pattern key sounds over held chord keys (below 48, so they are detected).
    const auto file = vgk::demo::createDemoPerformance();
    // The events are walked again because Press keeps no release time, which the held-chord check
    // needs.
    for (const auto* e : *file.getTrack (0))
    {
        const auto& m = e->message;
        if (! m.isNoteOn() || m.getTimeStamp() <= on || m.getTimeStamp() >= off)
            continue;
        if (m.getNoteNumber() < 60 || m.getNoteNumber() > 83)
            continue;

        // A chord key from 36 to 47 counts as held if it starts no later than the stroke and ends
        // after it. Held from 0 to 480, it covers a stroke at 479 but not one at 480.
        bool chordHeld = false;
        for (const auto* c : *file.getTrack (0))
            if (c->message.isNoteOn() && c->message.getNoteNumber() >= 36 && c->message.getNoteNumber() < 48
                && c->noteOffObject != nullptr && c->message.getTimeStamp() <= m.getTimeStamp()
                && c->noteOffObject->message.getTimeStamp() > m.getTimeStamp())
                chordHeld = true;
        EXPECT_TRUE (chordHeld) << "key " << m.getNoteNumber() << " at " << m.getTimeStamp();
    }
}
} // namespace
