/*
 * Tests the MIDI sequence through its three users: writers that stage tracks and note lists, a
 * player that takes them in and sends events, and an exporter that builds Standard MIDI Files.
 * Staged data becomes visible only after applyPendingChanges, so most tests stage, apply and then
 * play or export. Play cursors belong to the sequence and move with playback, so tests set or
 * rewind them before playing again. File tests compare whole byte strings or read the result back
 * with the framework, and the last test runs the three users on separate threads.
 */
#include "control/VTMidiMessageSequence.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace
{
    // Makes the length settable and the inherited lock reachable. With length 0 the expected files
    // carry no closing sustain-off; with a positive length it stands at length - 1.
    class TestSequence : public VTMidiMessageSequence
    {
    public:
        std::int32_t length = 0;
        std::int32_t getLengthTicks() const override { return length; }

        /** The lock the writer side and exports hold, as another thread would hold it. */
        juce::SpinLock& writerLock() const noexcept { return lock; }
    };

    using Bytes = std::vector<std::uint8_t>;

    // The tick given here replaces any time the message already had, which is why many calls pass
    // 0 to on and the real time to at. String -1 means that no string is known.
    TimedMessage at (juce::MidiMessage m, double tick, int string = -1)
    {
        m.setTimeStamp (tick);
        return { m, string };
    }

    juce::MidiMessage on (int note, int velocity, double tick)
    {
        // The cast picks the overload that takes a velocity byte; the framework has another one
        // that takes a float from 0 to 1.
        auto m = juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity);
        m.setTimeStamp (tick);
        return m;
    }

    juce::MidiMessage off (int note, double tick)
    {
        // The fixed release velocity 64 is the last byte of the note-offs in the expected byte
        // strings below.
        auto m = juce::MidiMessage::noteOff (1, note, (juce::uint8) 64);
        m.setTimeStamp (tick);
        return m;
    }

    Bytes toBytes (const juce::MemoryBlock& b)
    {
        const auto* p = static_cast<const std::uint8_t*> (b.getData());
        return Bytes (p, p + b.getSize());
    }

    /** A whole file built by hand from the standard's rules around the given track bytes. */
    Bytes smf (const Bytes& track)
    {
        Bytes f { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0,   // format 1, one track, 480
                  'M', 'T', 'r', 'k' };
        // The track length goes out as four bytes, highest first. A track of 12 bytes gives 0, 0,
        // 0, 12.
        const auto n = (std::uint32_t) track.size();
        f.push_back ((std::uint8_t) (n >> 24));
        f.push_back ((std::uint8_t) (n >> 16));
        f.push_back ((std::uint8_t) (n >> 8));
        f.push_back ((std::uint8_t) n);
        f.insert (f.end(), track.begin(), track.end());
        return f;
    }

    struct Sent { Bytes bytes; int string; };

    // Plays up to and including the tick and copies the bytes of each message inside the callback,
    // so the result does not depend on the message objects staying alive.
    std::vector<Sent> play (VTMidiMessageSequence& s, double tick, double chaseStart)
    {
        std::vector<Sent> out;
        s.playEventsUpTo ([&] (const juce::MidiMessage& m, int string)
                          {
                              const auto* d = m.getRawData();
                              out.push_back ({ Bytes (d, d + m.getRawDataSize()), string });
                          },
                          tick, chaseStart);
        return out;
    }

    std::vector<double> trackTimes (const VTMidiMessageSequence& s, int track)
    {
        std::vector<double> t;
        for (const auto& e : s.getTrack (track).events)
            t.push_back (e.getTime());
        return t;
    }
}

//==============================================================================
TEST (MidiMessageSequence, StagedTracksApplyInOrderAndTheLastStagingOfAnIdWins)
{
    TestSequence s;
    EXPECT_TRUE (s.isEmpty());
    EXPECT_FALSE (s.applyPendingChanges());

    // Id 7 is staged twice before the apply: the second version wins but keeps the place of the
    // first, so it still comes before id 3.
    s.setTrack ({ at (on (60, 100, 0), 0) }, 7);
    s.setTrack ({ at (on (62, 100, 0), 0), at (off (62, 10), 10) }, 7);
    s.setTrack ({ at (on (64, 100, 5), 5) }, 3);
    EXPECT_TRUE (s.isEmpty());                         // nothing is visible before the apply

    EXPECT_TRUE (s.applyPendingChanges());
    ASSERT_EQ (s.getNumTracks(), 2);
    EXPECT_EQ (s.getTrack (0).id, 7);
    EXPECT_EQ (s.getTrack (0).events.size(), 2u);
    EXPECT_EQ (s.getTrack (0).events[0].message.getNoteNumber(), 62);
    EXPECT_EQ (s.getTrack (1).id, 3);
    EXPECT_FALSE (s.isEmpty());
    EXPECT_FALSE (s.applyPendingChanges());            // applied once only

    // Replacing with an empty list removes the track; an empty list for an unknown id adds nothing.
    s.setTrack ({}, 7);
    s.setTrack ({}, 99);
    EXPECT_TRUE (s.applyPendingChanges());
    ASSERT_EQ (s.getNumTracks(), 1);
    EXPECT_EQ (s.getTrack (0).id, 3);

    s.setTrack ({}, 3);
    // Taking out the last track is a change as well, so the apply reports true although nothing
    // remains.
    EXPECT_TRUE (s.applyPendingChanges());
    EXPECT_TRUE (s.isEmpty());
}

TEST (MidiMessageSequence, ThePlayerNeverWaitsForTheWritersLockAndTakesTheChangeAtItsNextBlock)
{
    TestSequence s;
    s.setTrack ({ at (on (60, 100, 0), 0) }, 1);
    s.setNoteList1 ({});

    // Another thread holds the lock (a writer staging, an export copying): the player's
    // apply returns at once, on a thread of its own so that a wait would show as a hang.
    bool applied = true;
    // Both variables start with the value that would fail the checks, so the test passes only if
    // the thread really wrote them.
    std::size_t allocations = 1;
    {
        const juce::SpinLock::ScopedLockType heldElsewhere (s.writerLock());
        std::thread audio ([&]
        {
            vgk::test::AllocationCounter counter;   // under make rtsan also a real-time scope
            applied = s.applyPendingChanges();
            allocations = counter.count();
        });
        // The join stands inside the scope of the lock, so the lock is held for the whole attempt.
        audio.join();
    }
    // false here means the lock was busy, not that nothing was waiting; the later apply shows that
    // the staged track was kept.
    EXPECT_FALSE (applied);
    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (s.isEmpty());   // still staged

    // The next block, with the lock free, takes what was staged.
    EXPECT_TRUE (s.applyPendingChanges());
    ASSERT_EQ (s.getNumTracks(), 1);
    EXPECT_EQ (s.getTrack (0).events[0].message.getNoteNumber(), 60);
}

TEST (MidiMessageSequence, WritersSortStablySoEqualTimesKeepTheirOrder)
{
    TestSequence s;
    std::vector<TimedMessage> events {
        at (on (70, 1, 0), 480), at (on (60, 1, 0), 0), at (on (61, 1, 0), 240), at (on (62, 1, 0), 0),
        at (on (63, 1, 0), 240), at (on (64, 1, 0), std::numeric_limits<double>::quiet_NaN()),
    };
    // NaN compares false with everything and would break the ordering a sort relies on, so the
    // writer has to give it a proper time before sorting.
    s.setTrack (std::move (events), 1);
    s.applyPendingChanges();

    std::vector<int> notes;
    for (const auto& e : s.getTrack (0).events)
        notes.push_back (e.message.getNoteNumber());

    // 60, 62 and 64 share time 0, 61 and 63 share 240, and each group keeps the order in which it
    // was staged.
    EXPECT_EQ (notes, (std::vector<int> { 60, 62, 64, 61, 63, 70 }));
    EXPECT_EQ (trackTimes (s, 0), (std::vector<double> { 0, 0, 0, 240, 240, 480 }));   // NaN played at 0
}

TEST (MidiMessageSequence, CollectedEventsAreSortedStablyAcrossLists)
{
    TestSequence s;
    s.setTrack ({ at (on (40, 1, 0), 100), at (on (41, 1, 0), 200) }, 1);
    s.setTrack ({ at (on (50, 1, 0), 100) }, 2);
    s.setPlainEvents ({ at (on (55, 1, 0), 100), at (on (56, 1, 0), 0) });

    NoteHolderList notes;
    // The pair is one entry in the note list but must come out as two events, the note-on at 100
    // and the note-off at 150.
    addMidiNotePair (notes, on (60, 90, 100), off (60, 150), 3);
    s.setNoteList2 (std::move (notes));
    s.applyPendingChanges();

    std::vector<TimedMessage> all;
    s.collectSortedEvents (all);

    std::vector<int> order;
    for (const auto& e : all)
        order.push_back (e.message.getNoteNumber());

    // Equal times: tracks in order, then the plain list, then the note lists.
    EXPECT_EQ (order, (std::vector<int> { 56, 40, 50, 55, 60, 60, 41 }));
    // Index 4 is the pair's note-on, and its string must survive the collecting.
    EXPECT_EQ (all[4].stringIndex, 3);
}

//==============================================================================
TEST (MidiMessageSequence, PlayPositionUsesTheFirstEventAtOrAfterTheTick)
{
    TestSequence s;
    s.setTrack ({ at (on (60, 1, 0), 0), at (on (61, 1, 0), 100), at (on (62, 1, 0), 100), at (on (63, 1, 0), 300) }, 1);
    s.applyPendingChanges();

    struct Row { double tick; int cursor; };
    // Tick 1 moves on to the event at 100, and tick 100 picks the first of the two there. From 301
    // on nothing lies ahead, and the cursor stays at index 3, not at 4.
    const Row rows[] = { { -5, 0 }, { 0, 0 }, { 1, 1 }, { 100, 1 }, { 101, 3 }, { 300, 3 }, { 301, 3 }, { 1e12, 3 } };
    for (const auto& r : rows)
    {
        s.setPlayPosition (r.tick);
        EXPECT_EQ (s.getTrack (0).cursor, r.cursor) << r.tick;
    }

    // After every event the cursor stays on the last one, which the next tick sends again.
    s.setPlayPosition (1000);
    EXPECT_EQ (play (s, 1000, 1000).size(), 1u);
    // Sending the last event moved the cursor past it, so it is not repeated a second time.
    EXPECT_TRUE (play (s, 1001, 1000).empty());

    s.rewindCursors();
    EXPECT_EQ (s.getTrack (0).cursor, 0);
    // The end tick is included: the event at 0 and both events at 100 are sent, and the one at 300
    // is not.
    EXPECT_EQ (play (s, 100, 0).size(), 3u);
}

TEST (MidiMessageSequence, NoteOffOfANoteStartedBeforeTheChaseStartIsHeldBack)
{
    TestSequence s;
    NoteHolderList list;
    addMidiNotePair (list, on (60, 90, 100), off (60, 600), 2);
    addMidiNotePair (list, on (64, 90, 400), off (64, 700), 4);
    s.setNoteList1 (std::move (list));
    ASSERT_TRUE (s.applyPendingChanges());

    s.setPlayPosition (300);
    // Only the note-on at 100 lies before 300, so the cursor has moved on by one.
    EXPECT_EQ (s.getNoteListCursor (0), 1);

    std::vector<Sent> sent;
    // Plays tick by tick, as a running player would, always with the same chase start. The first
    // note began at 100, before the start at 300, so its note-on was not sent and its note-off
    // would belong to nothing.
    for (int t = 300; t <= 800; ++t)
        for (auto& e : play (s, t, 300))
            sent.push_back (e);

    ASSERT_EQ (sent.size(), 2u);                                  // the note-off at 600 is not sent
    EXPECT_EQ (sent[0].bytes, (Bytes { 0x90, 64, 90 }));
    EXPECT_EQ (sent[0].string, 4);
    EXPECT_EQ (sent[1].bytes, (Bytes { 0x80, 64, 64 }));

    // Played from the start, both note-offs are sent.
    s.rewindCursors();
    // With a chase start of 0 neither note began too early, and a single call sends both pairs.
    EXPECT_EQ (play (s, 800, 0).size(), 4u);
}

TEST (MidiMessageSequence, ThePlayerSideAllocatesAndFreesNothing)
{
    TestSequence s;
    s.setTrack ({ at (on (60, 1, 0), 0) }, 1);
    s.applyPendingChanges();

    for (int round = 0; round < 20; ++round)
    {
        // Stage: replace one track, add several, remove one, swap a note list.
        s.setTrack ({ at (on (61, 1, 0), 10), at (off (61, 20), 20) }, 1);
        for (int id = 0; id < 5; ++id)
            s.setTrack ({ at (on (62 + id, 1, 0), 5.0 * id) }, 100 + round * 10 + id);
        // Takes out the first track added in the round before, so the list both grows and shrinks.
        // In round 0 this is the unknown id 90, which changes nothing.
        s.setTrack ({}, 100 + (round - 1) * 10);
        NoteHolderList notes;
        addMidiNotePair (notes, on (70, 90, 0), off (70, 30), 1);
        s.setNoteList3 (std::move (notes));

        juce::MidiBuffer buffer;
        // Reserves the buffer's space before counting starts, so that writing the events need not
        // make it grow.
        buffer.ensureSize (4096);

        // Counting starts only here: staging may allocate, but applying, positioning, playing and
        // writing the window must not.
        vgk::test::AllocationCounter counter;
        EXPECT_TRUE (s.applyPendingChanges());
        s.setPlayPosition (0);
        int sent = 0;
        s.playEventsUpTo ([&] (const juce::MidiMessage&, int) { ++sent; }, 100, 0);
        // Playing moved the cursors to the end, so they are set back or the window would have
        // little left to write.
        s.setPlayPosition (0);
        s.writeWindowToMidiBuffer (buffer, 0, 100, 1.0 / 44100.0);
        EXPECT_EQ (counter.count(), 0u) << "round " << round;
        // Guards against an empty success: a player that sent nothing would not allocate either.
        EXPECT_GT (sent, 0);
    }
}

TEST (MidiMessageSequence, WindowEventsLandOnTheirSamples)
{
    TestSequence s;
    s.setTrack ({ at (on (60, 1, 0), 0), at (on (61, 1, 0), 479.5), at (on (62, 1, 0), 480) }, 1);
    NoteHolderList n1, n2, n3;
    addMidiNotePair (n1, on (40, 1, 10), off (40, 20), 0);
    addMidiNotePair (n2, on (41, 1, 10), off (41, 20), 0);
    addMidiNotePair (n3, on (42, 1, 10), off (42, 20), 0);
    s.setNoteList1 (std::move (n1));
    s.setNoteList2 (std::move (n2));
    s.setNoteList3 (std::move (n3));
    s.applyPendingChanges();

    // Two beats a second at 48000 samples and 480 ticks to the beat. Tick 10 therefore falls on
    // sample 500, tick 20 on 1000 and tick 479.5 on 23975.
    const double beatsPerSample = 120.0 / 60.0 / 48000.0;   // 24000 samples per beat, 50 per tick

    juce::MidiBuffer zero;
    s.writeWindowToMidiBuffer (zero, 0, 480, 0.0);           // no step: nothing, cursors unchanged
    s.writeWindowToMidiBuffer (zero, 0, 480, std::numeric_limits<double>::infinity());
    EXPECT_TRUE (zero.isEmpty());

    juce::MidiBuffer buffer;
    s.writeWindowToMidiBuffer (buffer, 0, 480, beatsPerSample);

    std::vector<std::pair<int, int>> got;   // note, sample
    for (const auto meta : buffer)
        got.emplace_back (meta.getMessage().getNoteNumber(), meta.samplePosition);

    // Note list 1, the tracks, note list 3, note list 2 (the buffer keeps equal samples in that order).
    const std::vector<std::pair<int, int>> expected {
        { 60, 0 }, { 40, 500 }, { 42, 500 }, { 41, 500 }, { 40, 1000 }, { 42, 1000 }, { 41, 1000 }, { 61, 23975 } };
    // Note 62 is missing because the window includes its start and excludes its end: tick 480 is
    // sample 24000, the first of the next window.
    EXPECT_EQ (got, expected);
    EXPECT_EQ (s.getTrack (0).cursor, 2);                    // tick 480 belongs to the next window
}

//==============================================================================
TEST (MidiMessageSequence, EmptySequenceFileHoldsOnlyTheFixedMessages)
{
    TestSequence s;
    // With length 0 there is no sustain-off either, so the track is just these 12 bytes. The bend
    // bytes 0x00, 0x40 make 64 * 128 = 8192, the middle of the 14-bit range.
    const Bytes expected = smf ({
        0x00, 0xE0, 0x00, 0x40,         // pitch-bend centre (the empty headers A and B write nothing)
        0x00, 0xB0, 0x01, 0x00,         // controller 1 value 0
        0x00, 0xFF, 0x2F, 0x00 });      // end of track
    EXPECT_EQ (toBytes (s.createMidiFileData (true, false, nullptr)), expected);
}

TEST (MidiMessageSequence, FileOfOneChordIsByteExact)
{
    TestSequence s;
    s.setHeaderA (makeTempoMetaEvent (120.0));
    // The denominator is stored as a power of two, so 0x03, 0x02 reads as three over 2^2 = 4.
    const std::uint8_t threeFour[] = { 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08 };
    s.setHeaderB (juce::MidiMessage (threeFour, 7));
    s.setTrack ({ at (on (60, 100, 0), 0), at (on (64, 90, 0), 0), at (off (60, 480), 480), at (off (64, 480), 480) }, 1);
    s.applyPendingChanges();

    // The second message of each pair repeats the status of the first and leaves it out. Times are
    // differences in groups of seven bits: 480 = 3 * 128 + 96 gives 0x83, 0x60, where the high bit
    // of the first byte says that another follows.
    const Bytes expected = smf ({
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,              // tempo 500000 us per quarter
        0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,        // 3/4
        0x00, 0xE0, 0x00, 0x40,
        0x00, 0xB0, 0x01, 0x00,
        0x00, 0x90, 60, 100,
        0x00, 64, 90,                                          // running status
        0x83, 0x60, 0x80, 60, 64,                              // delta 480 as two bytes
        0x00, 64, 64,
        0x00, 0xFF, 0x2F, 0x00 });
    EXPECT_EQ (toBytes (s.createMidiFileData (true, false, nullptr)), expected);
}

TEST (MidiMessageSequence, FileEndsWithSustainOffAtTheLastTickOfTheLength)
{
    TestSequence s;
    // The sustain-off stands one tick before the end, at 1919. The note ends at 960, so the
    // difference is 959 = 7 * 128 + 63, written 0x87, 0x3F.
    s.length = 1920;
    NoteHolderList list;
    addMidiNotePair (list, on (50, 80, 0), off (50, 960), -1);
    s.setNoteList1 (std::move (list));
    s.applyPendingChanges();

    const Bytes expected = smf ({
        0x00, 0x90, 50, 80,                 // note list 1 is not empty: no pitch-bend or controller 1
        0x87, 0x40, 0x80, 50, 64,           // delta 960
        0x87, 0x3F, 0xB0, 64, 0,            // delta 959: sustain off at 1919
        0x00, 0xFF, 0x2F, 0x00 });
    EXPECT_EQ (toBytes (s.createMidiFileData (true, false, nullptr)), expected);
}

TEST (MidiMessageSequence, FileTimesRoundHalvesToEvenAndClampHugeTicks)
{
    TestSequence s;
    s.setTrack ({ at (on (60, 1, 0), -7), at (on (61, 1, 0), 0.5), at (on (62, 1, 0), 1.5), at (on (63, 1, 0), 2.5),
                  at (on (64, 1, 0), 2.6), at (on (65, 1, 0), 1e15) }, 1);
    s.applyPendingChanges();

    // Absolute times are rounded first and the differences taken afterwards, so rounding errors do
    // not add up. The clamp is the largest value that four bytes of seven bits can hold; the
    // previous event is at 3, so the last difference is 0x0FFFFFFC.
    const Bytes expected = smf ({
        0x00, 0xE0, 0x00, 0x40,
        0x00, 0xB0, 0x01, 0x00,
        0x00, 0x90, 60, 1,                  // before zero: tick 0
        0x00, 61, 1,                        // 0.5 -> 0
        0x02, 62, 1,                        // 1.5 -> 2
        0x00, 63, 1,                        // 2.5 -> 2
        0x01, 64, 1,                        // 2.6 -> 3
        0xFF, 0xFF, 0xFF, 0x7C, 65, 1,      // clamped at 0x0FFFFFFF
        0x00, 0xFF, 0x2F, 0x00 });
    EXPECT_EQ (toBytes (s.createMidiFileData (true, false, nullptr)), expected);
}

TEST (MidiMessageSequence, FileOptionsStringKeysChannelsAndSysEx)
{
    TestSequence s;
    const std::uint8_t sysex[] = { 0x41, 0x10, 0x42 };
    // The notes at tick 0 sit around the range of string keys: 31 and 36 fall to the first option,
    // while 37 is kept. The events at tick 10 carry a usable string, one for which the function
    // returns no channel, and one outside 0 to 5.
    s.setTrack ({ at (on (31, 100, 0), 0, 0), at (on (36, 100, 0), 0, 5), at (on (37, 100, 0), 0, 5),
                  at (on (40, 100, 0), 10, 0), at (on (45, 100, 0), 10, 1), at (on (50, 100, 0), 10, 6),
                  at (juce::MidiMessage::createSysExMessage (sysex, 3), 20),
                  at (on (52, 100, 0), 20, -1), at (juce::MidiMessage::midiClock(), 20) }, 1);
    s.applyPendingChanges();

    // Returns 99 for string 1 on purpose, to show that an impossible channel leaves the message on
    // the one it had.
    const auto channel = [] (int string) { return string == 1 ? 99 : string + 1; };   // 99 is no channel

    const Bytes expected = smf ({
        0x00, 0xE0, 0x00, 0x40,
        0x00, 0xB0, 0x01, 0x00,
        0x00, 0x95, 37, 100,                // string 5 -> channel 6; notes 31 and 36 left out
        0x0A, 0x90, 40, 100,                // string 0 -> channel 1
        0x00, 45, 100,                      // string 1: the function's 99 leaves channel 1
        0x00, 50, 100,                      // string 6 is no string
        0x0A, 0xF0, 0x04, 0x41, 0x10, 0x42, 0xF7,
        0x00, 0x90, 52, 100,                // the system-exclusive message cancels running status
        0x00, 0xFF, 0x2F, 0x00 });          // the clock message has no place in a file
    EXPECT_EQ (toBytes (s.createMidiFileData (false, true, channel)), expected);

    // With string keys and shared channels every note is kept on its own channel.
    juce::MidiFile file;
    const auto data = s.createMidiFileData (true, false, nullptr);
    // The stream reads the block in place without copying it, so data has to stay alive until the
    // file is read.
    juce::MemoryInputStream in (data, false);
    ASSERT_TRUE (file.readFrom (in));
    int notes = 0;
    for (const auto* e : *file.getTrack (0))
        notes += e->message.isNoteOn() ? 1 : 0;
    // The seven are 31, 36, 37, 40, 45, 50 and 52, so the string keys left out above are back.
    EXPECT_EQ (notes, 7);
}

TEST (MidiMessageSequence, TempoMetaEventsOfBadTempiAreDefined)
{
    struct Row { double bpm; int micros; };
    // The value is 60,000,000 divided by the tempo. Zero, negative and non-finite tempi count as
    // 120. At 1 bpm the result would not fit the three bytes and is held at 0xFFFFFF, and a huge
    // tempo is held at 1 microsecond.
    const Row rows[] = { { 120.0, 500000 }, { 60.0, 1000000 }, { 0.0, 500000 }, { -3.0, 500000 },
                         { std::numeric_limits<double>::quiet_NaN(), 500000 },
                         { std::numeric_limits<double>::infinity(), 500000 },
                         { 1.0, 0xFFFFFF }, { 1e12, 1 } };
    for (const auto& r : rows)
    {
        const auto m = makeTempoMetaEvent (r.bpm);
        ASSERT_TRUE (m.isTempoMetaEvent()) << r.bpm;
        EXPECT_NEAR (m.getTempoSecondsPerQuarterNote(), r.micros / 1e6, 1e-9) << r.bpm;
    }
}

TEST (MidiMessageSequence, NoteMessageBuildersMaskTheirBytes)
{
    const auto a = makeNoteOnMessage (200, 0x85);
    // The two bytes are treated differently: note 200 is masked to 72, while velocity 0x85, which
    // is 133, is limited to 127. Masking it would have given 5.
    EXPECT_EQ (Bytes (a.getRawData(), a.getRawData() + 3), (Bytes { 0x90, 200 & 0x7F, 127 }));
    const auto b = makeNoteOffMessage (64, 12);
    EXPECT_EQ (Bytes (b.getRawData(), b.getRawData() + 3), (Bytes { 0x80, 64, 12 }));

    std::vector<TimedMessage> v;
    appendMidiMessage (v, a);
    ASSERT_EQ (v.size(), 1u);
    EXPECT_EQ (v[0].stringIndex, -1);
}

//==============================================================================
class MidiFileWriting : public ::testing::Test
{
protected:
    // Used for its unique temporary path only; SetUp creates a folder at that path instead of a
    // file.
    juce::TemporaryFile folderHolder;
    juce::File folder;

    void SetUp() override
    {
        folder = folderHolder.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }

    // Runs even when an ASSERT has ended the test early, so the folder and its contents do not
    // pile up.
    void TearDown() override { folder.deleteRecursively(); }
};

TEST_F (MidiFileWriting, RoundTripThroughTheFrameworkReader)
{
    TestSequence s;
    s.length = 1920;
    s.setHeaderA (makeTempoMetaEvent (90.0));
    s.setHeaderB (juce::MidiMessage::timeSignatureMetaEvent (6, 8));
    std::vector<TimedMessage> events;
    // Eight notes over the six strings, each with a controller event that has no string, so both
    // channel rules occur in one file. The whole tick values let the times be compared exactly.
    for (int i = 0; i < 8; ++i)
    {
        events.push_back (at (on (40 + i, 60 + i, 0), i * 240.0, i % 6));
        events.push_back (at (off (40 + i, 0), i * 240.0 + 200, i % 6));
        events.push_back (at (juce::MidiMessage::controllerEvent (1, 11, i), i * 240.0 + 100));
    }
    s.setTrack (std::move (events), 4);
    s.applyPendingChanges();

    const auto target = folder.getChildFile ("riff.mid");
    ASSERT_TRUE (s.writeMidiFile (target, true, true, [] (int string) { return string + 1; }));

    juce::FileInputStream in (target);
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in));
    EXPECT_EQ (file.getTimeFormat(), 480);
    ASSERT_EQ (file.getNumTracks(), 1);

    const auto& track = *file.getTrack (0);
    // The collected events serve as the reference because they come in the order in which the file
    // should hold them.
    std::vector<TimedMessage> written;
    s.collectSortedEvents (written);

    // tempo, metre, pitch bend, controller 1, the events, sustain off.
    ASSERT_EQ (track.getNumEvents(), 4 + (int) written.size() + 1 + 1);   // the reader keeps end of track
    EXPECT_TRUE (track.getEventPointer (0)->message.isTempoMetaEvent());
    EXPECT_NEAR (track.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 60.0 / 90.0, 1e-6);
    EXPECT_TRUE (track.getEventPointer (1)->message.isTimeSignatureMetaEvent());

    // Skips the four leading messages. The expected channel is the string plus one, or the
    // message's own channel when no string is known, as for the controller events.
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto& got = track.getEventPointer ((int) i + 4)->message;
        auto want = written[i].message;
        if (want.getChannel() > 0 && written[i].stringIndex >= 0)
            want.setChannel (written[i].stringIndex + 1);
        EXPECT_EQ (got.getTimeStamp(), written[i].getTime()) << i;
        EXPECT_EQ (got.getDescription(), want.getDescription()) << i;
    }

    // The last event is the end of track, so the sustain-off is the one before it.
    const auto& last = track.getEventPointer (track.getNumEvents() - 2)->message;
    EXPECT_TRUE (last.isController());
    EXPECT_EQ (last.getControllerNumber(), 64);
    EXPECT_EQ (last.getTimeStamp(), 1919.0);
}

TEST_F (MidiFileWriting, ReplacesWholeFilesAndReportsFailures)
{
    TestSequence s;
    s.setTrack ({ at (on (60, 100, 0), 0) }, 1);
    s.applyPendingChanges();

    const auto target = folder.getChildFile ("out.mid");
    // About 13,000 characters, far longer than the new file. Writing over them without replacing
    // the whole file would leave a tail, and the comparison below would fail.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old contents ", 1000)));
    ASSERT_TRUE (s.writeMidiFile (target, true, false, nullptr));

    juce::MemoryBlock onDisk;
    ASSERT_TRUE (target.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, s.createMidiFileData (true, false, nullptr));

    // A missing folder or a folder in the way: false, and nothing is touched.
    EXPECT_FALSE (s.writeMidiFile (folder.getChildFile ("missing").getChildFile ("x.mid"), true, false, nullptr));
    // A folder that bears the target's name cannot be replaced by a file. It is not counted by the
    // file search at the end of the test either.
    const auto sub = folder.getChildFile ("sub.mid");
    ASSERT_TRUE (sub.createDirectory());
    EXPECT_FALSE (s.writeMidiFile (sub, true, false, nullptr));
    EXPECT_TRUE (sub.isDirectory());

    // No temporary file stays behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

//==============================================================================
TEST (MidiMessageSequence, WriterPlayerAndExporterRunTogether)
{
    // The generator thread restages tracks and note lists while the audio thread swaps them in
    // and plays, and the message thread exports. Every list the player sees is whole and sorted.
    TestSequence s;
    s.length = 960;
    // Set by the writer when its rounds are over; the exporter and the player loop run until they
    // see it.
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 400; ++i)
        {
            std::vector<TimedMessage> events;
            // The factor 37 and the modulo scatter the times, so the lists are staged out of order
            // and the sorting is really needed.
            for (int k = 0; k < 16; ++k)
                events.push_back (at (on (40 + k, 90, 0), (double) ((k * 37 + i) % 960)));
            s.setTrack (std::move (events), i % 7);
            // Now and then removes a different id from the one just staged, so the number of
            // tracks changes while the player runs.
            if (i % 5 == 0)
                s.setTrack ({}, (i + 3) % 7);

            NoteHolderList notes;
            addMidiNotePair (notes, on (60, 90, i % 100), off (60, i % 100 + 50), i % 6);
            s.setNoteList (i % 3, std::move (notes));
        }
        done = true;
    });

    std::thread exporter ([&]
    {
        // Each pass parses a complete export; a list caught halfway through a change would tend to
        // show as an unreadable file.
        while (! done)
        {
            const auto data = s.createMidiFileData (true, true, [] (int string) { return string + 1; });
            juce::MemoryInputStream in (data, false);
            juce::MidiFile file;
            EXPECT_TRUE (file.readFrom (in));
        }
    });

    int tick = 0;
    bool sorted = true;
    while (! done)
    {
        // The result is ignored on purpose: a busy lock or an empty stage just means that this
        // pass plays the old lists.
        s.applyPendingChanges();
        for (int t = 0; t < s.getNumTracks(); ++t)
        {
            // The tracks are read on the thread that applies the changes, so no swap can happen
            // during the copy.
            const auto times = trackTimes (s, t);
            sorted = sorted && std::is_sorted (times.begin(), times.end());
        }
        s.setPlayPosition (tick);
        s.playEventsUpTo ([] (const juce::MidiMessage&, int) {}, tick, 0);
        // The tick wraps at 960, and the next setPlayPosition moves the cursors back to match.
        tick = (tick + 13) % 960;
    }

    writer.join();
    exporter.join();
    EXPECT_TRUE (sorted);
    // Once the threads are joined the lock is free, so this takes whatever the loop missed. The
    // last round, i = 399, stages 16 events for id 0 and removes nothing, so the sequence cannot
    // be empty.
    s.applyPendingChanges();
    EXPECT_FALSE (s.isEmpty());
}
