/*
 * Checks MidiOutAppender against juce::MidiBuffer::addEvent. Two buffers receive the same
 * messages, one through the appender and one directly, and must end up with equal times, bytes and
 * order. Further tests cover input that is not a short message, and appending without heap use
 * once the buffer has its storage.
 */
#include "engine/MidiOutAppender.h"
#include "engine/VTSamplerEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using vgk::test::AllocationCounter;

namespace
{
    struct Event
    {
        int time;
        std::vector<std::uint8_t> bytes;
        bool operator== (const Event& o) const { return time == o.time && bytes == o.bytes; }
    };

    std::vector<Event> contents (const juce::MidiBuffer& buffer)
    {
        std::vector<Event> out;
        // The iterated entries point into the buffer's own storage, so the bytes are copied out
        // for comparison.
        for (const auto m : buffer)
            out.push_back ({ m.samplePosition, std::vector<std::uint8_t> (m.data, m.data + m.numBytes) });
        return out;
    }
}

TEST (MidiOutAppender, LeavesTheBufferAsAddEventWould)
{
    // Mostly rising times with steps back (an event pumped after the block), equal times,
    // and other code clearing the buffer or adding to it between two appends.
    for (unsigned seed = 1; seed <= 20; ++seed)
    {
        // A fixed seed repeats the same sequence, so the seed printed on failure is enough to
        // replay it.
        std::mt19937 random (seed);
        juce::MidiBuffer appended, reference;
        MidiOutAppender appender (appended);
        int time = 0;

        for (int i = 0; i < 400; ++i)
        {
            // Out of 100 draws about 3 clear the buffer, 3 add behind the appender's back, 6 jump
            // in time and 48 step on by 0 to 3; the rest keep the time as it is.
            const int r = (int) (random() % 100);
            if (r < 3)
            {
                appended.clear();
                reference.clear();
                time = 0;
                continue;
            }
            if (r < 6)
            {
                const std::uint8_t cc[3] = { 0xB0, 7, (std::uint8_t) (random() % 128) };
                const int t = (int) (random() % 600);
                // Goes straight into the buffer, so the appender can't rely on what it remembers
                // of the last event it wrote.
                appended.addEvent (cc, 3, t);
                reference.addEvent (cc, 3, t);
                continue;
            }

            if (r < 12)
                time = (int) (random() % 600);     // back (or forward) in time
            else if (r < 60)
                time += (int) (random() % 4);      // 0: same time, in arrival order

            const std::uint8_t note[3] = { (std::uint8_t) (r < 80 ? 0x90 : 0x80 | (random() % 16)),
                                           (std::uint8_t) (random() % 128), (std::uint8_t) (random() % 128) };
            appender.add (note, 3, time);
            reference.addEvent (note, 3, time);
        }

        ASSERT_EQ (contents (appended), contents (reference)) << "seed " << seed;
    }
}

TEST (MidiOutAppender, StoresTheStatusOwnLengthAndRefusesWhatIsNotAShortMessage)
{
    juce::MidiBuffer appended, reference;
    MidiOutAppender appender (appended);

    const std::uint8_t programChange[3] = { 0xC3, 5, 99 };   // two bytes long
    const std::uint8_t running[3] = { 0x40, 1, 2 };          // no status byte
    const std::uint8_t sysex[3] = { 0xF0, 1, 0xF7 };
    for (auto* m : { programChange, running, sysex })
    {
        appender.add (m, 3, 10);
        // addEvent would store the complete sysex, while the appender must refuse it, so the
        // reference leaves it out. The message without a status byte is offered to both, and
        // neither keeps it.
        if (m[0] != 0xF0)
            reference.addEvent (m, 3, 10);
    }
    appender.add (nullptr, 3, 10);
    appender.add (programChange, 0, 10);

    EXPECT_EQ (contents (appended), contents (reference));
    ASSERT_EQ (appended.getNumEvents(), 1);
    EXPECT_EQ ((*appended.begin()).numBytes, 2);
}

TEST (MidiOutAppender, AppendsWithoutAllocatingWithinTheReservedStorage)
{
    juce::MidiBuffer buffer;
    // An entry takes 9 bytes: 4 for the time, 2 for the length and 3 of message. The 3001 entries
    // of a block need 27009 bytes and so fit.
    buffer.ensureSize (32768);
    MidiOutAppender appender (buffer);
    const std::uint8_t note[3] = { 0x90, 60, 100 };

    AllocationCounter counter;
    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 3000; ++i)
            appender.add (note, 3, i / 6);
        appender.add (note, 3, 0);   // one step back
        // Clearing keeps the storage, so the next block can fill it again without allocating.
        buffer.clear();
    }
    EXPECT_EQ (counter.count(), 0u);
}
