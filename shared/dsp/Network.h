#pragma once

#include <cstdint>

namespace praxle::dsp
{

/** Which loop-length table and feedback sign set an engine uses. */
enum class Network : std::int32_t
{
    room = 0,
    hall = 1
};

} // namespace praxle::dsp
