#pragma once

/** 4th-order Butterworth low-pass: bilinear transform with a prewarped
    cutoff, unity gain at 0 Hz, run as two cascaded second-order sections in
    direct form I with double-precision coefficients and history over float
    samples. Redesigning changes only the coefficients, never the history.
*/
class ButterworthLowPass
{
public:
    /** Designs the filter for a cutoff given as a fraction of the sample rate. */
    void setup (double normalisedCutoff) noexcept;

    void process (float* samples, int numSamples) noexcept;

    /** Sets a history that is no longer finite (after a NaN or infinite input) back to 0. */
    void resetHistoryIfNotFinite() noexcept;

    void clearHistory() noexcept;

    struct Section
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    Section sections[2];

private:
    double designedCutoff = -1.0;
};
