#include "ButterworthLowPass.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
    // Towards a cutoff of 0 or of half the rate, the poles close in on the unit
    // circle (at z = 1 or z = -1) faster than the coefficients can follow in
    // double precision: below about 2.4e-9 or above about 0.5 - 1e-9 the
    // rounded coefficients put a pole on or outside it, and from 0.5 on the
    // design is unstable outright. Between these bounds the rounded
    // coefficients keep a stability margin above 3e-11. With a 250 Hz cutoff,
    // rates from 500.1 Hz to 250 MHz get the design for their own cutoff;
    // at lower rates the filter passes nearly all that the rate can carry.
    constexpr double lowestCutoff = 1e-6;
    constexpr double highestCutoff = 0.4999;
}

void ButterworthLowPass::setup (double normalisedCutoff) noexcept
{
    if (! (normalisedCutoff > 0.0)) // no rate to design for: keep the design there is
        return;

    normalisedCutoff = std::clamp (normalisedCutoff, lowestCutoff, highestCutoff);

    if (normalisedCutoff == designedCutoff)
        return;

    designedCutoff = normalisedCutoff;

    const double pi = 3.141592653589793238;
    const double k = std::tan (pi * normalisedCutoff);
    const double kk = k * k;

    // The analog prototype's pole pairs lie at angles 5pi/8 and 7pi/8; each
    // section's damping is twice the sine of the pole's angle from the
    // imaginary axis, (2i + 1) pi / (2 x order).
    for (int i = 0; i < numSections; ++i)
    {
        const double damping = 2.0 * std::sin ((2.0 * i + 1.0) * pi / (2.0 * order));
        const double norm = 1.0 / (1.0 + damping * k + kk);
        auto& s = sections[i];
        s.b0 = kk * norm;
        s.b1 = 2.0 * s.b0;
        s.b2 = s.b0;
        s.a1 = 2.0 * (kk - 1.0) * norm;
        s.a2 = (1.0 - damping * k + kk) * norm;
    }
}

void ButterworthLowPass::process (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = (float) sections[1].process (sections[0].process (samples[i]));
}

void ButterworthLowPass::resetHistoryIfNotFinite() noexcept
{
    for (auto& s : sections)
        if (! (std::isfinite (s.x1) && std::isfinite (s.x2) && std::isfinite (s.y1) && std::isfinite (s.y2)))
            s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
}

void ButterworthLowPass::flushSubnormalHistory() noexcept
{
    for (auto& s : sections)
        for (double* value : { &s.x1, &s.x2, &s.y1, &s.y2 })
            if (std::fpclassify (*value) == FP_SUBNORMAL)
                *value = 0.0;
}
