#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Only the thread that made the counter counts: the framework runs threads of its own
// whose allocations say nothing about the code under test.
thread_local bool counting = false;
std::atomic<std::size_t> allocations{0};

void* allocate (std::size_t size, std::size_t alignment)
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
    if (size == 0)
        size = 1;
    if (alignment <= alignof (std::max_align_t))
        return std::malloc (size);
    return std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (void* p = allocate (size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace praxle::test
{

AllocationCounter::AllocationCounter()
{
    allocations.store (0);
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

std::size_t AllocationCounter::count() const
{
    return allocations.load();
}

} // namespace praxle::test

void* operator new (std::size_t size)
{
    return allocateOrThrow (size, alignof (std::max_align_t));
}

void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size, alignof (std::max_align_t));
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow (size, static_cast<std::size_t> (alignment));
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateOrThrow (size, static_cast<std::size_t> (alignment));
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size, alignof (std::max_align_t));
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size, alignof (std::max_align_t));
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

void operator delete[] (void* p) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
