/*
 * Drives single parameters and a small VTParameterList through conversion, smoothing, change
 * tracking and refresh. A set made through the list stores the value, updates the modified marker
 * unless told not to notify, and leaves attached controls and views, except the sender, with a
 * refresh to collect. The tests call deliverPendingRefresh themselves, so the results can be
 * checked at once. Values and saved values start at 0, and many expectations compare against that.
 */
#include "parameters/VTAutomationControl.h"
#include "parameters/VTParam.h"
#include "parameters/VTParameterList.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A small list of four parameters, one of each kind. */
class FourParameterList : public VTParameterList
{
public:
    FourParameterList() : VTParameterList (nullptr, nullptr)
    {
        // The four slots must exist before the init calls, which get an index and the table's
        // address. Each init has to fill its own slot, because the loop below dereferences all of
        // them without a null check.
        parameters.assign (4, nullptr);
        // The 1.0f after the range does not become the current value: the parameter still reads 0
        // until something sets it, and later tests rely on that.
        floatParam.init ("F", 0, 0.0f, 2.0f, 1.0f, "Float", &parameters, true, true);
        logParam.initLog ("L", 1, 20.0f, 20000.0f, 1000.0f, "Log", &parameters);
        intParam.init ("I", 2, 0.0f, 4.0f, 2.0f, "Int", &parameters, true, true);
        boolParam.init ("B", 3, -1.0f, -1.0f, 0.0f, "Bool", &parameters, true, true);

        for (auto* p : parameters)
            p->owner = this;

        parameterCount = 4;
    }

    VTParamFloat floatParam;
    VTParamFloatLog logParam;
    VTParamInt intParam;
    VTParamBool boolParam;
};

// Constructing one attaches it to the parameter at that index, so it has to be declared after the
// list, which then outlives it.
class CountingControl : public VTAutomationControl
{
public:
    CountingControl (VTParameterList& list, int index) : VTAutomationControl (&list, index) {}
    void parameterChanged() override { ++refreshes; }
    int refreshes = 0;
};

class CountingView : public MultiParametersAutomationControl
{
public:
    // Both ends are included: a view made with 1 and 3 is told about index 3.
    CountingView (VTParameterList& list, int first, int last) : MultiParametersAutomationControl (list, first, last) {}
    // Overriding this overload hides the base class's others of the same name, hence the using
    // declaration that follows.
    void parameterChanged (int index) override { seen.push_back (index); }
    using MultiParametersAutomationControl::parameterChanged;
    std::vector<int> seen;
};
} // namespace

TEST (VTParam, LinearMappingsWithoutHostParameter)
{
    FourParameterList list;

    struct Case { VTParam* p; float normalised; float expected; };
    // The numeric rows follow min + normalised * (max - min): the log parameter gives 20 + 0.5 *
    // 19980 = 10010, and the float gives 1.5 * 2 = 3, above its maximum of 2. The int rows
    // separate the rounding modes, since half-to-even would turn 2.5 into 2 and 0.5 into 0.
    const Case cases[] = {
        { &list.boolParam, 0.5f, 0.0f },        // off at exactly 0.5
        { &list.boolParam, 0.5001f, 1.0f },     // on just above
        { &list.intParam, 0.625f, 3.0f },       // 2.5 rounds half away from zero
        { &list.intParam, 0.125f, 1.0f },       // 0.5 rounds up
        { &list.floatParam, 0.25f, 0.5f },
        { &list.floatParam, 1.5f, 3.0f },       // no clamping without a host parameter
        { &list.logParam, 0.5f, 10010.0f },     // a log float without host parameter is linear
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.p->normalisedToValue (c.normalised), c.expected) << c.p->id << " at " << c.normalised;
}

TEST (VTParam, SmootherApproachesTargetOneStepPerRead)
{
    VTParamFloat p;
    p.init ("S", 0, 0.0f, 1.0f, 0.0f, "", nullptr, true, true);
    p.setValue (1.0f);

    // Setting only moves the target.
    EXPECT_FLOAT_EQ (p.getSmoothedValue(), 0.0f);

    // Each read covers 0.005 of the remaining distance: 0 to 0.005, then 0.005 + 0.995 * 0.005 =
    // 0.009975.
    const float first = p.smoothNext();
    EXPECT_NEAR (first, 0.005f, 1e-6f);
    const float second = p.smoothNext();
    EXPECT_NEAR (second, 0.005f + 0.995f * first, 1e-6f);

    // The remaining gap shrinks by 0.995 per read, and float rounding can stall it just short of
    // the target, so the check allows a tolerance.
    for (int i = 0; i < 5000; ++i)
        p.smoothNext();

    EXPECT_NEAR (p.getSmoothedValue(), 1.0f, 1e-3f);
}

TEST (VTParam, ModifiedFlagFollowsSavedValue)
{
    FourParameterList list;
    auto& f = list.floatParam;

    f.setValue (1.5f);
    EXPECT_TRUE (f.modified.load());
    f.setValue (0.0f); // back to the saved value
    EXPECT_FALSE (f.modified.load());

    f.setValue (1.25f);
    f.setModifiedFlag (true);
    EXPECT_FLOAT_EQ (f.savedValue.load(), 0.0f); // setting the flag keeps the saved value
    // Clearing the flag also takes the current value, 1.25, as the new saved value, so later sets
    // are compared with that.
    f.setModifiedFlag (false);
    EXPECT_FLOAT_EQ (f.savedValue.load(), 1.25f);

    // setValue lets NaN in, unlike storeFromFloat. A test such as "difference above a threshold"
    // would be false for NaN and miss this change.
    f.setValue (std::nanf (""));
    EXPECT_TRUE (f.modified.load()); // NaN counts as different
}

TEST (VTParam, StoreFromFloatClampsAndConverts)
{
    FourParameterList list;

    list.floatParam.storeFromFloat (7.0f);
    EXPECT_FLOAT_EQ (list.floatParam.getValue(), 2.0f);
    list.floatParam.storeFromFloat (-7.0f);
    EXPECT_FLOAT_EQ (list.floatParam.getValue(), 0.0f);
    list.floatParam.storeFromFloat (std::nanf (""));
    EXPECT_FLOAT_EQ (list.floatParam.getValue(), 0.0f); // refused

    list.intParam.storeFromFloat (3.9f);
    EXPECT_EQ (list.intParam.getValue(), 3); // truncated toward zero
    // The limit has to apply before the conversion, because turning a float beyond the int range
    // into an int is undefined behaviour in C++.
    list.intParam.storeFromFloat (1e30f);
    EXPECT_EQ (list.intParam.getValue(), 4);

    list.boolParam.storeFromFloat (1.0f);
    EXPECT_TRUE (list.boolParam.getValue());
    list.boolParam.storeFromFloat (-1.0f);
    EXPECT_FALSE (list.boolParam.getValue());
}

TEST (VTParameterList, SetOperationsIgnoreIndicesWithoutParameter)
{
    FourParameterList list;

    for (int index : { -1, 4, 332, 100000 })
    {
        list.setParameterNotifying (index, 1.0f, true, true);
        list.setParameterFromSource (index, 1.0f, nullptr);
        EXPECT_EQ (list.getParameter (index), nullptr);
    }

    // Parameter 0 must be untouched, which shows that a bad index is dropped and not redirected to
    // the first entry.
    EXPECT_FLOAT_EQ (list.floatParam.getValue(), 0.0f);
}

TEST (VTParameterList, ControlsAreRefreshedExceptTheSender)
{
    FourParameterList list;
    CountingControl a (list, 0), b (list, 0), other (list, 2);

    list.floatParam.addControl (&a); // attaching twice keeps one entry
    EXPECT_EQ (list.floatParam.attachedControls->size(), 2u);

    list.setParameterFromSource (0, 0.5f, &a);
    a.deliverPendingRefresh();
    b.deliverPendingRefresh();
    other.deliverPendingRefresh();

    EXPECT_EQ (a.refreshes, 0);
    EXPECT_EQ (b.refreshes, 1);
    EXPECT_EQ (other.refreshes, 0);

    // Changing the index detaches b from parameter 0, leaving a alone there, and adds it beside
    // other on parameter 2.
    b.setParameterIndex (2);
    EXPECT_EQ (list.floatParam.attachedControls->size(), 1u);
    EXPECT_EQ (list.intParam.attachedControls->size(), 2u);
}

TEST (VTParameterList, ViewsGetEachDirtyIndexOnceInOrder)
{
    FourParameterList list;
    CountingView view (list, 1, 3);
    EXPECT_EQ (list.viewRegistry.getNumViews(), 1);

    list.setParameterFromSource (3, 1.0f, nullptr);
    list.setParameterFromSource (1, 500.0f, nullptr);
    list.setParameterFromSource (3, 0.0f, nullptr);
    list.setParameterFromSource (0, 1.0f, nullptr); // not watched
    view.deliverPendingRefresh();

    // Delivery goes by ascending index, not by order of the sets, and the two sets of 3 merge into
    // one call. The view gets only the index, so it has to read the current value itself.
    EXPECT_EQ (view.seen, (std::vector<int> { 1, 3 }));

    // The view that changes a value is not told of its own change.
    view.seen.clear();
    list.setParameterFromSource (2, 1.0f, &view);
    view.deliverPendingRefresh();
    EXPECT_TRUE (view.seen.empty());
}

TEST (VTParameterList, ModifiedMarkers)
{
    FourParameterList list;

    list.setParameterFromSource (0, 1.5f, nullptr);
    EXPECT_TRUE (list.parametersModified.load());

    // Another stored and tracked parameter still counts.
    list.setParameterFromSource (2, 0.0f, nullptr);
    // Parameter 2 equals its saved value, but parameter 0 is still at 1.5, so the marker cannot
    // simply follow the parameter set last.
    EXPECT_TRUE (list.parametersModified.load());

    list.setParameterFromSource (0, 0.0f, nullptr);
    EXPECT_FALSE (list.parametersModified.load());

    // An untracked parameter does not count.
    list.boolParam.tracked = false;
    list.setParameterFromSource (3, 1.0f, nullptr);
    EXPECT_FALSE (list.parametersModified.load());

    // notify false (internal controller changes) leaves the marker alone.
    list.setParameterNotifying (0, 1.0f, false, true);
    EXPECT_FALSE (list.parametersModified.load());
    // The value is already 1 from the call before, yet the marker must go up now: a shortcut for
    // equal values would lose it.
    list.setParameterNotifying (0, 1.0f, true, true);
    EXPECT_TRUE (list.parametersModified.load());

    list.setControllerAssignment (10, 2);
    list.updateControllerMapModified();
    EXPECT_TRUE (list.controllerMapModified.load());
    EXPECT_TRUE (list.isModified());

    list.markAllUnmodified();
    EXPECT_FALSE (list.isModified());
    EXPECT_FALSE (list.controllerMapModified.load()); // although the maps still differ
    EXPECT_FLOAT_EQ (list.floatParam.savedValue.load(), 1.0f);
}

TEST (VTParameterList, HostTempoSteps)
{
    FourParameterList list;
    // 90 beats per minute is 1.5 per second, and the result is beats per millisecond, 0.0015. The
    // 3/8 signature is stored but does not scale the tempo.
    EXPECT_DOUBLE_EQ (list.setHostTempo (90.0, 3, 8), 0.0015);
    EXPECT_DOUBLE_EQ (list.beatsPerSample, 1.5 / 44100.0);
    EXPECT_EQ (list.timeSigNumerator, 3);
    EXPECT_EQ (list.timeSigDenominator, 8);
}

TEST (VTParameterList, AudioPathReadsAndSetsDoNotAllocate)
{
    FourParameterList list;
    CountingControl control (list, 0);
    float sink = 0.0f;

    // Counting starts after the list and control are built, so their own allocations stay out. The
    // attached control keeps its notification inside the measured path.
    vgk::test::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        sink += list.floatParam.smoothNext();
        list.setParameterNotifying (0, (float) (i % 3) * 0.5f, true, false);
        list.setParameterNotifying (2, (float) (i % 4), true, false);
        sink += list.getParameterValue (2);
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (sink));
}
