#include "SignalPathPass.h"

#include "CompressorLanes.h"

#include <algorithm>

namespace
{
    /** Everything a processed block carries from one frame to the next: the
        input's sums of squares, the low-band filters and both compressor
        blocks' recursions. */
    struct FrameRecursions
    {
        CompressorLanes& compressors;
        ButterworthLowPass::StereoPair& lowSplitFilters;
        Doubles2 sumsOfSquares = Doubles2::zero();

        /** Leaves the chunk's low band in lowBandPairs, { left, right } per frame. */
        template <bool measuringInput>
        void run (const float* left, const float* right, int numFrames, float* lowBandPairs) noexcept
        {
            for (int k = 0; k < numFrames; ++k)
            {
                const Floats4 input = Floats4::pair (left + k, right + k);

                if constexpr (measuringInput)
                    sumsOfSquares = sumsOfSquares + Doubles2::widen (input * input);

                lowSplitFilters.process (Doubles2::widen (input)).narrow().storeFirstTwo (lowBandPairs + 2 * k);
                compressors.track (k, CompressorLanes::linkedLevel (left[k], right[k]));
            }
        }
    };

    /** out = (low x lowBandMix + in x factor) x outputGain for a group of
        frames of both channels, rounded after each step. */
    struct OutputMixer
    {
        float* left;
        float* right;
        const float* lowBandPairs;
        Floats4 lowBandMix, outputGain;

        void operator() (int frame, int numFrames, Floats4 factors) const noexcept
        {
            const Floats4 first = Floats4::load (lowBandPairs + 2 * frame);
            const Floats4 second = Floats4::load (lowBandPairs + 2 * frame + Floats4::numLanes);
            mix (left + frame, numFrames, factors, Floats4::evenLanes (first, second));
            mix (right + frame, numFrames, factors, Floats4::oddLanes (first, second));
        }

        void mix (float* samples, int numFrames, Floats4 factors, Floats4 low) const noexcept
        {
            if (numFrames == CompressorLanes::groupSize)
            {
                mixed (Floats4::load (samples), factors, low).store (samples);
                return;
            }

            float group[CompressorLanes::groupSize] = {};
            CompressorLanes::copyGroup (samples, group, numFrames);
            mixed (Floats4::load (group), factors, low).store (group);
            CompressorLanes::copyGroup (group, samples, numFrames);
        }

        Floats4 mixed (Floats4 in, Floats4 factors, Floats4 low) const noexcept
        {
            return (low * lowBandMix + in * factors) * outputGain;
        }
    };
}

Doubles2 SignalPathPass::run (float* left, float* right, int numSamples, Mix mix, bool measuringInput) noexcept
{
    // The meter block's samples are never used, so it only tracks the
    // input; its gains go into its meanGain alone.
    CompressorLanes compressors (compressor.beginBlock(), meterCompressor.beginBlock());
    ButterworthLowPass::StereoPair lowSplitFilters (leftLowSplitFilter, rightLowSplitFilter);
    FrameRecursions recursions { compressors, lowSplitFilters };
    alignas (16) float lowBandPairs[CompressorLanes::pairBufferSize] = {};

    for (int start = 0; start < numSamples; start += CompressorLanes::chunkSize)
    {
        const int count = std::min (CompressorLanes::chunkSize, numSamples - start);

        if (measuringInput)
            recursions.run<true> (left + start, right + start, count, lowBandPairs);
        else
            recursions.run<false> (left + start, right + start, count, lowBandPairs);

        compressors.applyGains (count, OutputMixer { left + start, right + start, lowBandPairs,
                                                     Floats4::broadcast (mix.lowBandMix), Floats4::broadcast (mix.outputGain) });
    }

    lowSplitFilters.storeHistory();
    compressor.endBlock (compressors.appliedStates(), compressors.appliedSumOfGains(), numSamples);
    meterCompressor.endBlock (compressors.measuredStates(), compressors.measuredSumOfGains(), numSamples);
    return recursions.sumsOfSquares;
}
