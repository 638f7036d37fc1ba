// In-place child holders: exactly one destructor per built child, none for empty slots.

#include "widgets/ComponentSlot.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// The counters are static and outlive each test, so every test using them starts with a
// CountsReset. Copies are not counted as constructed but would still count when destroyed, so an
// accidental copy would upset the totals.
struct Counted
{
    static inline int constructed = 0, destroyed = 0;
    explicit Counted (int v) : value (v) { ++constructed; }
    ~Counted() { ++destroyed; }
    int value;
};

struct CountsReset
{
    CountsReset() { Counted::constructed = Counted::destroyed = 0; }
};

} // namespace

TEST (ComponentSlot, EmplaceReplacesInPlaceAndResetEmpties)
{
    CountsReset reset;
    ComponentSlot<Counted> slot;
    EXPECT_EQ (slot.get(), nullptr);
    slot.reset();
    EXPECT_EQ (Counted::destroyed, 0) << "resetting an empty slot runs no destructor";

    auto* first = slot.emplace (1);
    // The old child has to be destroyed before the new one is built in its storage, hence two
    // constructions and one destruction at this point.
    auto* second = slot.emplace (2);
    EXPECT_EQ (first, second) << "the same storage both times";
    EXPECT_EQ (Counted::constructed, 2);
    EXPECT_EQ (Counted::destroyed, 1);
    EXPECT_EQ (slot->value, 2);

    slot.reset();
    EXPECT_EQ (slot.get(), nullptr);
    EXPECT_EQ (Counted::destroyed, 2);
}

TEST (ComponentSlot, LazyBuildRunsOnceAndOwnersDestroyOnlyWhatWasBuilt)
{
    CountsReset reset;
    {
        // The inner scope makes both slots end before the destructor count is read. The second
        // pass finds the child already built and skips emplace.
        ComponentSlot<Counted> built, neverBuilt;
        for (int i = 0; i < 2; ++i)
            if (built.get() == nullptr)
                built.emplace (7);
        EXPECT_EQ (Counted::constructed, 1);
    }
    EXPECT_EQ (Counted::destroyed, 1);
}

TEST (ComponentSlotArray, FillsFrontToBackAndDestroysTheBuiltOnes)
{
    CountsReset reset;
    {
        // Five of seven places are filled. Index 5 is valid but empty, while -1 and 7 are out of
        // range, and all three give null.
        ComponentSlotArray<Counted, 7> buttons;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (buttons.emplaceBack (i)->value, i);
        EXPECT_EQ (buttons.size(), 5);
        EXPECT_EQ (buttons.element (4)->value, 4);
        EXPECT_EQ (buttons.element (5), nullptr);
        EXPECT_EQ (buttons.element (-1), nullptr);
        EXPECT_EQ (buttons.element (7), nullptr);
    }
    EXPECT_EQ (Counted::destroyed, 5);
}

namespace
{
// C++ runs no destructor for an object whose constructor threw, so destroyed should count finished
// objects only.
struct ThrowsOnZero
{
    static inline int destroyed = 0;
    explicit ThrowsOnZero (int v) : value (v)
    {
        if (v == 0)
            throw std::runtime_error ("refused");
    }
    ~ThrowsOnZero() { ++destroyed; }
    int value;
};
} // namespace

TEST (ComponentSlot, IsMarkedBuiltOnlyOnceTheConstructorHasReturned)
{
    ThrowsOnZero::destroyed = 0;
    {
        ComponentSlot<ThrowsOnZero> slot;
        // Child 1 is destroyed to make room before the constructor for 0 throws, giving a count of
        // 1. The slot can be used again afterwards, and child 2 brings the count to 2 when the
        // scope ends.
        slot.emplace (1);
        EXPECT_THROW (slot.emplace (0), std::runtime_error);
        EXPECT_EQ (ThrowsOnZero::destroyed, 1) << "the old child was destroyed once";
        EXPECT_EQ (slot.get(), nullptr) << "a failed build leaves the slot empty";
        slot.reset();
        EXPECT_EQ (ThrowsOnZero::destroyed, 1) << "no destructor for the child that was never built";
        slot.emplace (2);
    }
    EXPECT_EQ (ThrowsOnZero::destroyed, 2);
}
