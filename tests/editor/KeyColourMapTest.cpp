// The on-screen keyboard's key colours: the four modes over the key-colour lists, the movable
// window, and when they are recomputed.

#include "engine/VTMidiKeyboardState.h"

#include <gtest/gtest.h>

TEST (KeyColourMap, ModesColourTheKeysFromTheirLists)
{
    VTMidiKeyboardState state;
    struct Case
    {
        int mode, key, code;
    };
    const Case cases[] = {
        { 0, 24, 0 }, { 0, 40, 1 }, { 0, 28, 2 }, { 0, 90, 3 }, { 0, 33, 4 }, { 0, 86, 5 },
        { 1, 62, 1 }, { 1, 40, 2 }, { 1, 60, 4 }, { 1, 84, 5 },
        { 2, 50, 1 },    // the selected play-mode entry covers it
        { 2, 80, 5 },    // list 0 gives code 1 outside the entry: plain
        { 2, 90, 3 },    // a key switch keeps its colour
        { 2, 24, 0 },
    };
    for (const auto& c : cases)
    {
        state.setKeyColourMode (c.mode);
        EXPECT_EQ (state.getKeyColourCode (c.key), c.code) << "mode " << c.mode << " key " << c.key;
        EXPECT_EQ (state.computeKeyColour (c.key), c.code);
    }
    EXPECT_EQ (state.getKeyColourCode (23), 5) << "below the range";
    EXPECT_EQ (state.getKeyColourCode (108), 5) << "above the range";
}

TEST (KeyColourMap, TheWindowSpansItsWidthAfterItsFirstKey)
{
    VTMidiKeyboardState state;
    state.setKeyColourMode (3);
    state.setKeyWindowStart (48);
    state.setKeyWindowWidth (8);
    for (int key = 40; key < 70; ++key)
    {
        const bool inside = key >= 48 && key <= 56;
        EXPECT_EQ (state.isInKeyWindow (key), inside) << key;
        if (inside)
            EXPECT_EQ (state.getKeyColourCode (key), 2) << key;
        else
            EXPECT_EQ (state.getKeyColourCode (key), state.computeKeyColour (key)) << key;
    }
    EXPECT_EQ (state.getKeyColourCode (60), 1) << "outside the window: the key-switch list";
}

TEST (KeyColourMap, TheSameModeAgainDoesNotRecompute)
{
    VTMidiKeyboardState state;
    state.setKeyColourMode (1);
    state.coloursChanged.store (false);
    const int before = state.getRecomputeCount();
    state.setKeyColourMode (1);
    state.chooseKeyColourMode (1);
    EXPECT_EQ (state.getRecomputeCount(), before);
    EXPECT_FALSE (state.coloursChanged.load());

    state.setKeyWindowWidth (16);   // not in mode 3: nothing to redo
    EXPECT_EQ (state.getRecomputeCount(), before);
    state.chooseKeyColourMode (0);
    EXPECT_EQ (state.getRecomputeCount(), before + 1);
    EXPECT_FALSE (state.coloursChanged.load()) << "the controller's choice leaves the flag alone";
    EXPECT_EQ (state.getKeyColourMode(), 0);
}
