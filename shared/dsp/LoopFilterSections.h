#pragma once

// Written for any lane type V (float, or a compiler vector of floats) so that the single loop
// filter and the engine's 32-lane bank run one and the same arithmetic. Deliberately includes
// nothing: kernels/LoopFilterKernels.h includes it inside each instruction-set unit's anonymous
// namespace, so that its vector instantiations stay that unit's own.

namespace praxle::dsp
{

/** Per-sample coefficients of the three-band loop filter in linear form (see ThreeBandDecay). */
template<typename V>
struct LoopFilterCoefficients
{
    V a;    // low crossover one-pole coefficient
    V b;    // low shelf: gain at Nyquist
    V c;    // low shelf: DC gain minus gain at Nyquist
    V e;    // high crossover one-pole coefficient
    V f;    // high shelf: gain at Nyquist
    V g;    // high shelf: DC gain minus gain at Nyquist
    V gain; // broadband gain
};

/** Four cascaded low-shelf/high-shelf sections and the broadband gain; `state` holds four low-shelf
    states followed by four high-shelf states. */
template<typename V>
inline V runLoopFilterSections (V x, const LoopFilterCoefficients<V>& k, V* state)
{
    // A shelf's output b v + c y, with its lowpass y = s + a (v - s), equals (b + c a) v + c (1 - a) s.
    // In that form the signal passes each shelf in one multiply-add, which shortens the dependent chain
    // through the eight stages; the states are still updated from the lowpass.
    const V lowThrough = k.b + k.c * k.a;
    const V lowFromState = k.c * (1.0f - k.a);
    const V highThrough = k.f + k.g * k.e;
    const V highFromState = k.g * (1.0f - k.e);
    V v = x;
    for (int j = 0; j < 4; ++j)
    {
        // Zero-delay (trapezoidal) one-pole lowpass: G (1 + z^-1) / (1 - (1 - 2G) z^-1).
        const V lowState = state[j];
        const V u = lowThrough * v + lowFromState * lowState;
        const V y = lowState + k.a * (v - lowState);
        state[j] = y + k.a * (v - lowState);

        const V highState = state[4 + j];
        const V next = highThrough * u + highFromState * highState;
        const V z = highState + k.e * (u - highState);
        state[4 + j] = z + k.e * (u - highState);
        v = next;
    }
    return k.gain * v;
}

} // namespace praxle::dsp
