#pragma once

#include "support/Stereo.h"

#include "dsp/ReverbEngine.h"

#include <cstddef>
#include <memory>

namespace praxle::test
{

/** The first `samples` samples of one freshly reset network's answer to a unit impulse on both
    inputs, wet only. Header-only, so that the support library need not link the DSP code. */
inline Stereo impulseResponse (const dsp::EngineParams& params, dsp::Network network, double sampleRate,
                               std::size_t samples)
{
    auto engine = std::make_unique<dsp::ReverbEngine>();
    engine->prepare (sampleRate, network);
    engine->setControls (params);
    engine->reset();
    Stereo ir{std::vector<float> (samples), std::vector<float> (samples)};
    for (std::size_t n = 0; n < samples; ++n)
        engine->process (n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f, ir.left[n], ir.right[n], 1.0f);
    return ir;
}

} // namespace praxle::test
