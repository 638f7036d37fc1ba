#pragma once

#include <array>
#include <memory>

namespace vgk
{

/** A fixed set of filters built up front, handed out as shared handles so that the
    equaliser can "create" a filter on whichever thread a parameter change arrives (often
    the host's audio thread) without allocating, and can drop one there without freeing.

    A filter is free when the pool holds its only handle. The owner hands out and drops
    handles only under its own lock, so the counts it reads are settled; it keeps at most
    two handles of a kind per band alive at a time (the filter in use and the one a
    transition is fading out), so a pool of three never runs dry. Should it ever do so, a
    new filter is allocated rather than a busy one reused.
*/
template <typename FilterType, int size = 3>
class EQFilterPool
{
public:
    EQFilterPool()
    {
        for (auto& f : items)
            f = std::make_shared<FilterType>();
    }

    /** A free filter, as left by its last user: the caller sets it up afresh. */
    std::shared_ptr<FilterType> acquire()
    {
        for (const auto& f : items)
            if (f.use_count() == 1)
                return f;

        ++misses;
        return std::make_shared<FilterType>();
    }

    /** How often the pool was found empty (0 unless the owner breaks its bound). */
    int getMisses() const noexcept { return misses; }

private:
    std::array<std::shared_ptr<FilterType>, (std::size_t) size> items;
    int misses = 0;
};

} // namespace vgk
