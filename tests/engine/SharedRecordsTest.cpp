/*
 * Pins down the small records and interfaces the engine works with: how MIDI bytes become a
 * message, which values an event starts with, on which tick a clock fires, and that calls made
 * through an abstract interface reach the instrument behind it. The tests build their objects
 * locally and share no state. CountingClock counts its own firings, so the clock tests can compare
 * ticks made with ticks that fired.
 */
#include "engine/GuitarEvent.h"
#include "engine/VTClock.h"
#include "engine/ControlMessage.h"
#include "engine/GeneratorCommand.h"

#include <gtest/gtest.h>

TEST (ControlMessage, NoteOnBecomesARecordWithItsOffset)
{
    const std::uint8_t bytes[] = { 0x93, 60, 100 };
    ControlMessage m;
    ASSERT_TRUE (ControlMessage::fromMidiBytes (m, bytes, 3, 17, ControlMessage::fromHost));
    EXPECT_EQ (m.byteCount, 3);
    EXPECT_EQ (m.status, 0x90);
    EXPECT_EQ (m.channel, 3);
    EXPECT_EQ (m.data1, 60);
    EXPECT_EQ (m.data2, 100);
    EXPECT_EQ (m.sampleOffset, 17);
    EXPECT_EQ (m.valid, 1);
    EXPECT_EQ (m.reservedIndexA, -1);
    EXPECT_EQ (m.reservedIndexB, -1);
    EXPECT_EQ (m.source, 0);
}

TEST (ControlMessage, TwoByteMessageHasZeroSecondDataByteAndOtherLengthsAreRefused)
{
    // The third byte, 99, lies beyond the stated length of 2, so data2 must come out as 0 and not
    // as whatever follows the message in the buffer.
    const std::uint8_t programChange[] = { 0xC0, 5, 99 };
    ControlMessage m;
    ASSERT_TRUE (ControlMessage::fromMidiBytes (m, programChange, 2, 0, ControlMessage::fromInside));
    EXPECT_EQ (m.data2, 0);
    EXPECT_EQ (m.source, 1);

    // The marker 42 shows that a refused call leaves the message as it was. Lengths 1 and 4 sit on
    // either side of the accepted 2 and 3, and 0x40 has its top bit clear, so it is a data byte
    // and cannot begin a message.
    ControlMessage untouched;
    untouched.data1 = 42;
    EXPECT_FALSE (ControlMessage::fromMidiBytes (untouched, programChange, 1, 0, 0));
    EXPECT_FALSE (ControlMessage::fromMidiBytes (untouched, programChange, 4, 0, 0));
    const std::uint8_t runningStatus[] = { 0x40, 0x40 };
    EXPECT_FALSE (ControlMessage::fromMidiBytes (untouched, runningStatus, 2, 0, 0));
    EXPECT_EQ (untouched.data1, 42);
}

TEST (GuitarEvent, DefaultsAreThoseEveryBuilderStartsFrom)
{
    const GuitarEvent e;
    EXPECT_EQ (e.type, 30);
    EXPECT_EQ (e.articulation, -1);
    EXPECT_EQ (e.key, -1);
    EXPECT_EQ (e.velocity, -1);
    EXPECT_EQ (e.midiVelocity, -1);
    EXPECT_EQ (e.transpose, 0);
    EXPECT_EQ (e.string, -1);
    EXPECT_EQ (e.shownString, -1);
    EXPECT_FALSE (e.shown);
    EXPECT_TRUE (e.chokable);
    EXPECT_EQ (e.extraIds[0], -1);
    EXPECT_EQ (e.extraData[1], 0);
    EXPECT_FLOAT_EQ (e.attackTime, -1.0f);
    EXPECT_FLOAT_EQ (e.extraGain, 1.0f);
    EXPECT_FALSE (e.preassigned);
}

TEST (GuitarEvent, SoundingNoteIsKeyPlusTranspose)
{
    GuitarEvent e;
    e.key = 52;
    e.transpose = -2;
    EXPECT_EQ (e.soundingNote(), 50);
}

namespace
{
struct CountingClock : VTClock
{
    int firings = 0;
    bool onTick() override { ++firings; fireOffset += 1.0; return false; }
};
}

TEST (VTClock, FireAtStartFiresOnFirstTickOtherwiseOnePeriodLater)
{
    const double step = 1.0;

    CountingClock atStart;
    atStart.start (4.0, 1.0, &step, 0.0, true, false);
    EXPECT_TRUE (atStart.isActive());
    atStart.tick();
    EXPECT_EQ (atStart.firings, 1);

    CountingClock later;
    // With 4.0 as the period and a step of 1.0 read through the pointer, the first three ticks
    // stay silent and the fourth fires.
    later.start (4.0, 1.0, &step, 0.0, false, false);
    for (int i = 0; i < 3; ++i)
        later.tick();
    EXPECT_EQ (later.firings, 0);
    later.tick();
    EXPECT_EQ (later.firings, 1);
}

TEST (VTClock, StoppedClockAndNaNPositionNeverFire)
{
    const double step = 1.0;
    CountingClock c;
    c.start (1.0, 1.0, &step, 0.0, true, false);
    c.stop();
    EXPECT_FALSE (c.tick());
    EXPECT_EQ (c.firings, 0);

    // Ordered comparisons with NaN are false, so a position built from this step can never test as
    // having reached its firing point.
    const double nanStep = std::numeric_limits<double>::quiet_NaN();
    c.start (1.0, 1.0, &nanStep, 0.0, true, false);
    c.tick();
    EXPECT_EQ (c.firings, 0);
}

#include "FakeInstrument.h"

TEST (VTPluginExtAPI, EngineSideReachesTheProcessorThroughTheInterface)
{
    vgk::test::FakeInstrument fake;
    VTInstrumentAPI& api = fake;
    api.setParameterNotifying (315, 0.0f, true);
    api.setRenderBusy (true);
    ASSERT_EQ (fake.parameterCalls.size(), 1u);
    EXPECT_EQ (fake.parameterCalls[0].index, 315);
    EXPECT_TRUE (fake.parameterCalls[0].notify);
    EXPECT_TRUE (fake.renderBusy);
}
