#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace praxle
{
/** Offsets a host's modulators add to parameters, one per parameter in parameter order, in the
    parameter's own units. They live beside the parameters, never in them: the value a host reads
    back, the saved state, the page and the undo history know nothing of them, and only the
    effect's control read adds them. Each offset is an atomic, so a host may set one from its
    audio thread while the effect reads, without a lock. */
class ParameterModulation
{
public:
    /** Room for count parameters, every offset 0; allocates once, here. */
    explicit ParameterModulation (std::size_t count)
        : offsets (std::make_unique<std::atomic<float>[]> (count))
        , size (count)
    {
        for (std::size_t i = 0; i < size; ++i)
            offsets[i].store (0.0f, std::memory_order_relaxed);
    }

    /** Sets the offset of the parameter at index; an index past the end is ignored. */
    void set (std::size_t index, float offset) noexcept
    {
        if (index < size)
            offsets[index].store (offset, std::memory_order_relaxed);
    }

    /** The offset of the parameter at index; 0 past the end. */
    float offset (std::size_t index) const noexcept
    {
        return index < size ? offsets[index].load (std::memory_order_relaxed) : 0.0f;
    }

private:
    const std::unique_ptr<std::atomic<float>[]> offsets;
    const std::size_t size;
};
} // namespace praxle
