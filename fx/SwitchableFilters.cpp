/*
 * Runs a block through the listed filters in order, each working in place on the previous one's
 * output and null entries skipped.
 */
#include "fx/SwitchableFilters.h"

SwitchableFilters::SwitchableFilters (const FilterList* filterList) noexcept
    : filters (filterList)
{
    numChannels = 2;
}

void SwitchableFilters::process (int numSamples, float* const* channels)
{
    // Without a list the block stays unchanged.
    if (filters == nullptr)
        return;

    for (const auto& f : *filters)
        if (f != nullptr)
            f->process (numSamples, channels);
}

void SwitchableFilters::processMono (int numSamples, float* samples)
{
    if (filters == nullptr)
        return;

    for (const auto& f : *filters)
        if (f != nullptr)
            f->processMono (numSamples, samples);
}
