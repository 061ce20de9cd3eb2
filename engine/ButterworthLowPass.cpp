#include "ButterworthLowPass.h"

#include <cmath>
#include <initializer_list>

void ButterworthLowPass::setup (double normalisedCutoff) noexcept
{
    if (normalisedCutoff == designedCutoff)
        return;

    designedCutoff = normalisedCutoff;

    const double pi = 3.141592653589793238;
    const double k = std::tan (pi * normalisedCutoff);
    const double kk = k * k;

    // The analog prototype's pole pairs lie at angles 5pi/8 and 7pi/8; each
    // section's damping is twice the sine of the pole's angle from the imaginary axis.
    for (int i = 0; i < 2; ++i)
    {
        const double damping = 2.0 * std::sin ((2.0 * i + 1.0) * pi / 8.0);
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
    auto& s0 = sections[0];
    auto& s1 = sections[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const double in = samples[i];
        const double mid = s0.b0 * in + s0.b1 * s0.x1 + s0.b2 * s0.x2 - s0.a1 * s0.y1 - s0.a2 * s0.y2;
        s0.x2 = s0.x1; s0.x1 = in;
        s0.y2 = s0.y1; s0.y1 = mid;

        const double out = s1.b0 * mid + s1.b1 * s1.x1 + s1.b2 * s1.x2 - s1.a1 * s1.y1 - s1.a2 * s1.y2;
        s1.x2 = s1.x1; s1.x1 = mid;
        s1.y2 = s1.y1; s1.y1 = out;

        samples[i] = (float) out;
    }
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

void ButterworthLowPass::clearHistory() noexcept
{
    for (auto& s : sections)
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0;
}
