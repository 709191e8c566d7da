#pragma once

#include <cstddef>

namespace praxle::test
{

/** Counts heap allocations made through global operator new by the calling thread while it is alive.
    Linking this file replaces the global allocation functions of the test binary. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** Allocations seen since construction. */
    std::size_t count() const;
};

} // namespace praxle::test
