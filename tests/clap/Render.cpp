/*
 * Feeds a whole signal through an instance block by block, letting the caller fill each block's
 * events first and collecting each returned status afterwards.
 */
#include "Render.h"

#include <algorithm>

namespace praxle::clapHost
{
Stereo render (Instance& instance, const Stereo& input, std::uint32_t blockSize, const BlockEvents& events,
               std::vector<clap_process_status>* statuses)
{
    Stereo output (input.frames());
    InputEvents blockEvents;
    for (std::size_t start = 0; start < input.frames(); start += blockSize)
    {
        // The last block takes what is left: 600 frames at a blockSize of 256 run as 256, 256 and
        // 88.
        const auto frames =
            static_cast<std::uint32_t> (std::min<std::size_t> (blockSize, input.frames() - start));
        blockEvents.clear();
        if (events)
            events (start, blockEvents);
        const auto status =
            instance.process (input.left.data() + start, input.right.data() + start,
                              output.left.data() + start, output.right.data() + start, frames, &blockEvents);
        if (statuses != nullptr)
            statuses->push_back (status);
    }
    return output;
}
} // namespace praxle::clapHost
