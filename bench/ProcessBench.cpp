// Cost of OmbrelaneAudioProcessor::processBlock per stereo frame while the
// compressor is working hard (Ratio 0.7, Threshold 0.3, a loud input), for
// blocks of 64, 512, 4096 and 8192 samples, next to the cost of copying the
// same stereo buffers with memcpy in the same run, and next to the cost of
// long silence that follows a loud second. Silence must cost no more than
// loud input: values that decay towards zero must not linger in the slow
// subnormal range.
//
// Each block is refilled from a long input signal before it is processed (the
// processing is in place); the refill alone is timed too and subtracted, and
// it is also the memcpy reference.
//
//   ombrelane_bench                       timings (median of several runs)
//   ombrelane_bench --blocks N [--size S] processes N blocks of S samples and
//                                         exits: for instruction counting
//                                         under callgrind (two runs, subtract)

#include "OmbrelaneAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int maxBlock = 8192;
    constexpr int signalLength = 1 << 16; // > 1 s of input, a multiple of every block size

    struct Bench
    {
        Bench()
        {
            processor.setPlayConfigDetails (2, 2, sampleRate, maxBlock);
            processor.prepareToPlay (sampleRate, maxBlock);

            // Hard compression on the full path: ratio factor 2, threshold about -17.5 dB.
            processor.setParameter (0, 0.7f);
            processor.setParameter (1, 0.3f);
            processor.setParameter (2, 0.2f);

            // A loud, busy input: two partials and a little noise, near full scale.
            for (int ch = 0; ch < 2; ++ch)
                input[ch].resize (signalLength);

            unsigned noise = 12345u;

            for (int i = 0; i < signalLength; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                const float n = (float) (noise >> 9) / 8388608.0f - 0.5f;
                const double t = i / sampleRate;
                input[0][(size_t) i] = (float) (0.7 * std::sin (2.0 * M_PI * 110.0 * t) + 0.2 * std::sin (2.0 * M_PI * 1870.0 * t)) + 0.05f * n;
                input[1][(size_t) i] = (float) (0.6 * std::sin (2.0 * M_PI * 164.0 * t + 1.0) + 0.25 * std::sin (2.0 * M_PI * 2500.0 * t)) - 0.05f * n;
            }

            silence.assign (signalLength, 0.0f);
            buffer.setSize (2, maxBlock);
        }

        void refill (int blockSize, bool silent = false)
        {
            buffer.setSize (2, blockSize, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                std::memcpy (buffer.getWritePointer (ch), (silent ? silence.data() : input[ch].data()) + position,
                             (size_t) blockSize * sizeof (float));

            position += (size_t) blockSize;

            if (position + (size_t) blockSize > (size_t) signalLength)
                position = 0;
        }

        void processBlocks (int blockSize, long numBlocks, bool silent = false)
        {
            for (long b = 0; b < numBlocks; ++b)
            {
                refill (blockSize, silent);
                processor.processBlock (buffer, midi);
            }
        }

        /** One second of the loud input, then four seconds of silence: the
            low-band filters' history leaves the normal range after about one. */
        void loudSecondThenSilence (int blockSize)
        {
            const long blocksPerSecond = ((long) sampleRate + blockSize - 1) / blockSize;
            processBlocks (blockSize, blocksPerSecond);
            processBlocks (blockSize, 4 * blocksPerSecond, true);
        }

        void copyBlocks (int blockSize, long numBlocks)
        {
            for (long b = 0; b < numBlocks; ++b)
                refill (blockSize);
        }

        bool outputIsFinite() const
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        return false;

            return true;
        }

        OmbrelaneAudioProcessor processor;
        std::vector<float> input[2], silence;
        size_t position = 0;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    template <typename Fn>
    double seconds (Fn&& fn)
    {
        const auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        return v[v.size() / 2];
    }
}

int main (int argc, char** argv)
{
    Bench bench;
    Bench silent; // its own processor, kept in silence, timed in turn with the loud one
    long countBlocks = -1;
    int countSize = 512;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i];

        if (arg == "--blocks")     countBlocks = std::atol (argv[i + 1]);
        else if (arg == "--size")  countSize = std::atoi (argv[i + 1]);
    }

    if (countBlocks >= 0)
    {
        bench.processBlocks (countSize, countBlocks);
        return bench.outputIsFinite() ? 0 : 1;
    }

    std::printf ("processBlock per stereo frame, Ratio 0.7, Threshold 0.3, 44.1 kHz: loud input, and\n"
                 "long silence after a loud second\n");
    std::printf ("%8s %14s %16s %8s %12s %12s %15s\n", "block", "process ns", "memcpy ns", "ratio", "mean gain",
                 "silence ns", "silence/loud");

    constexpr long framesPerRun = 1L << 21;
    constexpr int runs = 9;
    int status = 0;

    for (int blockSize : { 64, 512, 4096, 8192 })
    {
        const long numBlocks = framesPerRun / blockSize;
        bench.processBlocks (blockSize, numBlocks / 4); // warm up
        silent.loudSecondThenSilence (blockSize);

        std::vector<double> processTimes, copyTimes, silenceTimes;

        for (int run = 0; run < runs; ++run)
        {
            processTimes.push_back (seconds ([&] { bench.processBlocks (blockSize, numBlocks); }));
            copyTimes.push_back (seconds ([&] { bench.copyBlocks (blockSize, numBlocks); }));
            silenceTimes.push_back (seconds ([&] { silent.processBlocks (blockSize, numBlocks, true); }));
        }

        // The refill copies as many bytes from the silent signal as from the loud one.
        const double copyNs = median (copyTimes) * 1e9 / (double) framesPerRun;
        const double processNs = median (processTimes) * 1e9 / (double) framesPerRun - copyNs;
        const double silenceNs = median (silenceTimes) * 1e9 / (double) framesPerRun - copyNs;
        const float meanGain = bench.processor.compressor->meanGain.read();

        std::printf ("%8d %14.2f %16.3f %8.1f %12.4f %12.2f %15.2f\n", blockSize, processNs, copyNs, processNs / copyNs,
                     meanGain, silenceNs, silenceNs / processNs);

        if (! (bench.outputIsFinite() && silent.outputIsFinite()))
        {
            std::printf ("  output not finite!\n");
            status = 1;
        }

        if (! (meanGain < 0.5f))
            std::printf ("  note: the compressor is hardly compressing (mean gain %g)\n", (double) meanGain);

        // Beyond the timing noise of a shared machine.
        if (silenceNs > 1.1 * processNs)
            std::printf ("  note: silence costs more than loud input\n");
    }

    return status;
}
