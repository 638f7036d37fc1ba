#pragma once

#include "fx/RBJFilter.h"

#include <memory>
#include <vector>

/** The series chain the equaliser runs: passes a block through a list of filters in turn.

    It neither owns nor copies the list, so it always runs the list's current contents; the
    list must outlive it (the equaliser keeps both). Threads: as the filters in the list;
    adds one virtual call per filter and block, never allocates.
*/
class SwitchableFilters : public RBJFilter
{
public:
    using FilterList = std::vector<std::shared_ptr<RBJFilter>>;

    explicit SwitchableFilters (const FilterList* filterList) noexcept;

    void process (int numSamples, float* const* channels) override;
    void processMono (int numSamples, float* samples) override;

    /** The chain answers no single-channel, response or reset requests. */
    void processChannel (int, const float*, float*, int) override {}
    void getMagnitudeResponse (const std::vector<float>&, std::vector<float>&) override {}
    float getMagnitude (float) override { return 0.0f; }
    void reset() override {}

    const FilterList* getFilters() const noexcept { return filters; }

private:
    const FilterList* filters;
};
