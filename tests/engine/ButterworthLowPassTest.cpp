#include <gtest/gtest.h>

#include "ButterworthLowPass.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

// The processor's use of the filter (its design at the processor's rate, the
// flush between blocks) is tested in SignalPathTest.cpp.

namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** Steady-state gain of the low-pass for a sine at frequency (0: a constant). */
    double measuredGain (double frequency, double rate)
    {
        ButterworthLowPass filter;
        filter.setup (250.0 / rate);

        const int oneSecond = (int) rate;
        std::vector<float> x ((size_t) (2 * oneSecond));

        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) std::cos (twoPi * frequency * (double) i / rate);

        auto input = x;
        filter.process (x.data(), (int) x.size());

        // One whole second after one second of settling: a whole number of periods.
        double in = 0, out = 0;

        for (size_t i = (size_t) oneSecond; i < x.size(); ++i)
        {
            in += (double) input[i] * input[i];
            out += (double) x[i] * x[i];
        }

        return std::sqrt (out / in);
    }

    /** |H| of the 4th-order Butterworth low-pass made by the bilinear transform. */
    double butterworthGain (double frequency, double rate)
    {
        const double ratio = std::tan (juce::MathConstants<double>::pi * frequency / rate)
                           / std::tan (juce::MathConstants<double>::pi * 250.0 / rate);
        return 1.0 / std::sqrt (1.0 + std::pow (ratio, 8.0));
    }

    double decibels (double gain) { return 20.0 * std::log10 (gain); }

    /** |H| of the filter's two sections at frequency, from their coefficients. */
    double gainOfDesign (const ButterworthLowPass& filter, double frequency, double rate)
    {
        const std::complex<double> delay = std::polar (1.0, -twoPi * frequency / rate); // z^-1 on the unit circle
        std::complex<double> h = 1.0;

        for (const auto& s : filter.sections)
            h *= (s.b0 + (s.b1 + s.b2 * delay) * delay) / (1.0 + (s.a1 + s.a2 * delay) * delay);

        return std::abs (h);
    }
}

TEST (ButterworthLowPass, ResponseWithMinusThreeDecibelsAtTheCutoff)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        EXPECT_NEAR (decibels (measuredGain (250.0, rate)), -3.0103, 0.005) << rate;

        for (double frequency : { 0.0, 20.0, 100.0, 400.0, 1000.0, 5000.0 })
            EXPECT_NEAR (decibels (measuredGain (frequency, rate)), decibels (butterworthGain (frequency, rate)), 0.01)
                << frequency << " Hz at " << rate;
    }
}

TEST (ButterworthLowPass, EveryCutoffGivesAStableDesign)
{
    // Normalised cutoffs: 250 Hz over rates from nothing to infinity, and beyond.
    const double cutoffs[] = { std::nextafter (0.5, 0.0), 0.4999999999, 0.5, 0.5000001, 0.75, 1.0, 250.0, 1e300,
                               std::numeric_limits<double>::infinity(), 1e-9, 1e-300,
                               std::numeric_limits<double>::denorm_min(), 0.0, -0.0, -0.25, -1e300,
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() };

    for (double cutoff : cutoffs)
    {
        SCOPED_TRACE (testing::Message() << "cutoff " << cutoff);

        // Fresh, and after a design for 44.1 kHz.
        ButterworthLowPass fresh, redesigned;
        redesigned.setup (250.0 / 44100.0);

        for (auto* filter : { &fresh, &redesigned })
        {
            filter->setup (cutoff);

            for (const auto& s : filter->sections)
            {
                for (double c : { s.b0, s.b1, s.b2, s.a1, s.a2 })
                    ASSERT_TRUE (std::isfinite (c));

                // Both poles inside the unit circle, with room for rounding.
                EXPECT_LT (std::abs (s.a2), 1.0 - 1e-12);
                EXPECT_LT (std::abs (s.a1), 1.0 + s.a2 - 1e-12);
            }
        }
    }
}

TEST (ButterworthLowPass, DesignHasThePrewarpedButterworthGain)
{
    // The design for 250 Hz, read from its coefficients, against the closed
    // form. A design without the prewarp (analog cutoff pi x 250 / rate
    // instead of tan (pi x 250 / rate)) misses it by 9e-5 relative at 1000 Hz
    // and 96 kHz, and by more at the lower rates.
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        ButterworthLowPass filter;
        filter.setup (250.0 / rate);

        for (double frequency : { 0.0, 50.0, 250.0, 1000.0, 5000.0 })
            EXPECT_NEAR (gainOfDesign (filter, frequency, rate) / butterworthGain (frequency, rate), 1.0, 1e-9)
                << frequency << " Hz at " << rate;

        EXPECT_NEAR (gainOfDesign (filter, 250.0, rate), std::sqrt (0.5), 1e-12) << rate;
    }
}

TEST (ButterworthLowPass, UnityAtZeroHertz)
{
    ButterworthLowPass filter;
    filter.setup (250.0 / 44100.0);
    std::vector<float> x (44100, 0.75f);
    filter.process (x.data(), (int) x.size());
    EXPECT_NEAR (x.back(), 0.75f, 1e-6f);
}
