#include "dsp/ReverbEngine.h"

namespace praxle::dsp
{

// Primes spread over 601 ... 2593 samples (sum 43840), so no two loops share a period.
const ReverbEngine::LineTable ReverbEngine::baseLengths = {
    601.0f,  631.0f,  661.0f,  691.0f,  727.0f,  761.0f,  797.0f,  839.0f,  877.0f,  919.0f,  967.0f,
    1009.0f, 1061.0f, 1109.0f, 1163.0f, 1217.0f, 1279.0f, 1327.0f, 1409.0f, 1471.0f, 1543.0f, 1619.0f,
    1697.0f, 1777.0f, 1867.0f, 1951.0f, 2053.0f, 2143.0f, 2251.0f, 2357.0f, 2473.0f, 2593.0f,
};

// The room lengths detuned by up to about 1.3 %, same mean, so the two networks never ring alike.
const ReverbEngine::LineTable ReverbEngine::hallLengths = {
    595.3129f,  633.77313f, 656.19446f, 695.57245f, 730.56573f, 768.98645f, 788.4143f,  831.4766f,
    885.8346f,  926.6466f,  960.7526f,  999.19403f, 1069.4207f, 1098.0417f, 1154.6355f, 1209.507f,
    1263.189f,  1339.4086f, 1423.5656f, 1486.8145f, 1530.6594f, 1635.4644f, 1681.7471f, 1786.8134f,
    1855.2035f, 1970.3253f, 2026.9148f, 2123.8752f, 2262.6836f, 2378.175f,  2499.8708f, 2570.961f,
};

const ReverbEngine::LineTable ReverbEngine::modSmoothMs = []
{
    LineTable table{};
    for (std::size_t k = 0; k < fdnLineCount; ++k)
        table[k] = 90.0f + 5.0f * static_cast<float> (k);
    return table;
}();

const ReverbEngine::LineTable ReverbEngine::kSignIn = {
    1,  -1, 1,  1,  1,  1, 1,  1,  1,  1, -1, -1, 1,  1,  1, 1,
    -1, -1, -1, -1, -1, 1, -1, -1, -1, 1, -1, -1, -1, -1, 1, -1,
};

const ReverbEngine::LineTable ReverbEngine::kTapL = {
    1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1,
    1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1,
};

const ReverbEngine::LineTable ReverbEngine::kTapR = {
    1, -1, 1, -1, 1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1, 1,
    1, -1, 1, -1, 1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1, 1,
};

// Lines 0, 5, 10, 13, 14, 16, 17, 18, 19, 20, 22, 25, 27, 28, 29 and 30 are negated before the hall's mix.
const ReverbEngine::LineTable ReverbEngine::hallMixSigns = {
    -1, 1,  1,  1,  1,  -1, 1,  1, 1, 1,  -1, 1,  1,  -1, -1, 1,
    -1, -1, -1, -1, -1, 1,  -1, 1, 1, -1, 1,  -1, -1, -1, -1, 1,
};

const ReverbEngine::LineTable& ReverbEngine::lengthsFor (Network which)
{
    return which == Network::room ? baseLengths : hallLengths;
}

ReverbEngine::NetworkConfig ReverbEngine::configFor (Network which)
{
    NetworkConfig config{which, lengthsFor (which), hallMixSigns};
    // The room network mixes its lines as they are.
    if (which == Network::room)
        config.mixSigns.fill (1.0f);
    return config;
}

} // namespace praxle::dsp
