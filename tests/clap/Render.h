#pragma once

#include "Instance.h"
#include "Signals.h"

#include <functional>

namespace praxle::clapHost
{
/** Events for the block starting at frame start, filled by a test before the block runs. */
using BlockEvents = std::function<void (std::size_t start, InputEvents& events)>;

/** Runs input through an active instance in blocks of blockSize and returns the output. The
    status of each block is appended to statuses when given. */
Stereo render (Instance& instance, const Stereo& input, std::uint32_t blockSize,
               const BlockEvents& events = {}, std::vector<clap_process_status>* statuses = nullptr);
} // namespace praxle::clapHost
