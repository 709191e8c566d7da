#pragma once

#include <functional>
#include <vector>

namespace praxle::test
{

/** Octave-band filter: two cascaded constant-peak-gain biquad band-passes, one octave wide. */
class OctaveBandFilter
{
public:
    /** Band centred on `centreHz` at `sampleRate` Hz. */
    OctaveBandFilter (double centreHz, double sampleRate);

    /** Filters a whole signal. */
    std::vector<double> process (const std::vector<float>& signal);

private:
    struct Biquad
    {
        double b0, b1, b2, a1, a2;
        double z1 = 0.0, z2 = 0.0;
        double process (double x);
    };
    Biquad first;
    Biquad second;
};

/** Reverberation time in seconds from an impulse response by Schroeder backward integration: the slope of
    the energy decay curve between -5 and -35 dB, extrapolated to 60 dB (T30). The energy beyond the end of
    the response is estimated from the fitted decay, so the render may stop well before the noise floor
    as long as it covers the -35 dB point. Returns 0 when the response never falls by 35 dB. */
double schroederT30 (const std::vector<double>& impulseResponse, double sampleRate);

/** T30 of `impulseResponse` in the octave band centred on `centreHz`. */
double octaveBandT30 (const std::vector<float>& impulseResponse, double centreHz, double sampleRate);

/** The T30 that an octave-band measurement centred on `centreHz` reads from a diffuse tail whose decay time
    at frequency f is decayAt (f) seconds: the energy decay curves of a flat spectrum summed through the
    band-pass of OctaveBandFilter, fitted between -5 and -35 dB. Where the decay varies inside the band this
   is longer than the decay at the centre, because the band's tail is carried by its longest-ringing part. */
double expectedOctaveBandT30 (const std::function<double (double)>& decayAt, double centreHz);

/** Mid-band T30 of a stereo impulse response: the 500 Hz and 1 kHz octave bands of both channels,
    averaged. */
double midBandT30 (const std::vector<float>& left, const std::vector<float>& right, double sampleRate);

} // namespace praxle::test
