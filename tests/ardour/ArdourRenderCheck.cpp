// Companion of the Ardour test (tools/ci/ardour.sh): writes the test signal
// into the take of the Ardour session and checks what Ardour rendered.
//
//   ombrelane_ardour_check signal LEFT.wav RIGHT.wav
//       Overwrites two mono takes with the two channels of the test signal,
//       keeping their length and sample rate.
//   ombrelane_ardour_check input INPUT
//       The track bounced without the plug-in must be the test signal,
//       sample for sample: then what reached the plug-in is known exactly.
//   ombrelane_ardour_check processed INPUT OUTPUT RATIO THRESHOLD MAKEUP ATTACK RELEASE
//       Runs INPUT through a fresh OmbrelaneAudioProcessor with the same
//       parameter values and compares with Ardour's bounce through the plug-in.
//   ombrelane_ardour_check bypassed INPUT BYPASSED
//       With MainOnOff at 0 the bounce must equal the input exactly.
//
// Every command prints what it measured and exits 0 on success, 1 on a
// failed check and 2 on a usage or file error.

#include "OmbrelaneAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Largest difference allowed between Ardour's bounce and the offline
    // prediction (about -120 dBFS). Both run the same engine code on the same
    // float input, so they should agree exactly; the margin only absorbs
    // harmless differences such as a denormal flushed on one side only.
    constexpr float predictionTolerance = 1.0e-6f;

    // Parts of the test signal, in seconds. The signal starts after a quarter
    // second of silence, clear of the region's fade-in and of the gain ramp
    // Ardour applies for a few cycles after the transport starts.
    constexpr double leadIn = 0.25, loudEnd = 0.65, quietEnd = 1.05, rightLoudEnd = 1.45, signalEnd = 1.65;
    constexpr double quietScale = 0.03;   // about -30 dB

    //==============================================================================
    struct Stereo
    {
        double sampleRate = 0.0;
        std::vector<float> ch[2];
        size_t size() const { return ch[0].size(); }
    };

    bool failed = false;

    void check (bool ok, const std::string& what)
    {
        std::printf ("  [%s] %s\n", ok ? "ok" : "FAIL", what.c_str());
        failed = failed || ! ok;
    }

    [[noreturn]] void fatal (const std::string& message)
    {
        std::fprintf (stderr, "error: %s\n", message.c_str());
        std::exit (2);
    }

    /** Channel c of the test signal at sample i: two-tone bursts, loud and
        quiet, with a low tone below the 250 Hz crossover in each channel. */
    float testSample (int c, int64_t i, double sampleRate)
    {
        const double t = (double) i / sampleRate;
        const double twoPi = 2.0 * juce::MathConstants<double>::pi;

        if (t < leadIn || t >= signalEnd)
            return 0.0f;

        double level = quietScale;

        if (t < loudEnd)
            level = 1.0;
        else if (t >= quietEnd && t < rightLoudEnd && c == 1)
            level = 1.0;   // only the right channel is loud: the left one must follow it

        const double x = c == 0 ? 0.6 * std::sin (twoPi * 1000.0 * t) + 0.25 * std::sin (twoPi * 110.0 * t)
                                : 0.45 * std::sin (twoPi * 1500.0 * t + 0.3) + 0.3 * std::sin (twoPi * 80.0 * t);
        return (float) (level * x);
    }

    std::unique_ptr<juce::AudioFormatReader> openReader (const std::string& path)
    {
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::FileInputStream> (juce::File (path));

        if (! stream->openedOk())
            fatal ("cannot open " + path);

        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

        if (reader == nullptr)
            fatal (path + " is not a WAV file");

        return reader;
    }

    /** A stereo render: PREFIX-L.wav and PREFIX-R.wav, mono 32-bit float. */
    Stereo readStereo (const std::string& prefix)
    {
        Stereo s;

        for (int c = 0; c < 2; ++c)
        {
            const std::string path = prefix + (c == 0 ? "-L.wav" : "-R.wav");
            auto reader = openReader (path);

            if (reader->numChannels != 1 || ! reader->usesFloatingPointData || reader->bitsPerSample != 32)
                fatal (path + " is not a mono 32-bit float file");

            if (c == 1 && ((size_t) reader->lengthInSamples != s.size() || reader->sampleRate != s.sampleRate))
                fatal (prefix + ": the two channels differ in length or rate");

            s.sampleRate = reader->sampleRate;
            const auto n = (int) reader->lengthInSamples;
            juce::AudioBuffer<float> buffer (1, n);
            reader->read (&buffer, 0, n, 0, true, false);
            s.ch[c].assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }

        return s;
    }

    void writeMono (const std::string& path, double sampleRate, const std::vector<float>& samples)
    {
        juce::File file (path);
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (new juce::FileOutputStream (file));
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 32, {}, 0));

        if (writer == nullptr)
            fatal ("cannot write " + path);

        stream.release();   // the writer owns it now
        const float* channels[] = { samples.data(), nullptr };

        if (! writer->writeFromFloatArrays (channels, 1, (int) samples.size()))
            fatal ("cannot write " + path);
    }

    Stereo testSignal (double sampleRate, size_t length)
    {
        Stereo s;
        s.sampleRate = sampleRate;

        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < length; ++i)
                s.ch[c].push_back (testSample (c, (int64_t) i, sampleRate));

        return s;
    }

    size_t sampleAt (const Stereo& s, double seconds) { return (size_t) std::llround (seconds * s.sampleRate); }

    double rms (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;

        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];

        return std::sqrt (sum / (double) (to - from));
    }

    /** Gain in dB of output over input on channel c between two times. */
    double gainDb (const Stereo& in, const Stereo& out, int c, double from, double to)
    {
        const auto a = sampleAt (in, from), b = sampleAt (in, to);
        return 20.0 * std::log10 (rms (out.ch[c], a, b) / rms (in.ch[c], a, b));
    }

    struct Difference
    {
        size_t differing = 0;
        float largest = 0.0f;
        size_t largestAt = 0;
        int largestChannel = 0;
    };

    Difference compare (const Stereo& a, const Stereo& b)
    {
        Difference d;

        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < a.size(); ++i)
            {
                // NaN compares unequal and counts as the largest difference.
                const float diff = std::fabs (a.ch[c][i] - b.ch[c][i]);

                if (! (a.ch[c][i] == b.ch[c][i]))
                    ++d.differing;

                if (! (diff <= d.largest))
                {
                    d.largest = std::isnan (diff) ? INFINITY : diff;
                    d.largestAt = i;
                    d.largestChannel = c;
                }
            }

        return d;
    }

    std::string describe (const Difference& d, size_t total)
    {
        char text[200];
        std::snprintf (text, sizeof (text), "%zu of %zu samples differ, largest difference %.3g (channel %d, sample %zu)",
                       d.differing, total, (double) d.largest, d.largestChannel, d.largestAt);
        return text;
    }

    void requireSameShape (const Stereo& a, const Stereo& b, const std::string& what)
    {
        check (a.size() == b.size() && a.sampleRate == b.sampleRate,
               what + ": " + std::to_string (b.size()) + " samples at " + std::to_string ((int) b.sampleRate)
                   + " Hz, like the input (" + std::to_string (a.size()) + " at " + std::to_string ((int) a.sampleRate) + " Hz)");

        if (a.size() != b.size() || a.sampleRate != b.sampleRate)
            std::exit (1);
    }

    //==============================================================================
    int writeSignal (const std::string& left, const std::string& right)
    {
        size_t length = 0;
        double sampleRate = 0.0;

        {
            auto l = openReader (left), r = openReader (right);

            if (l->numChannels != 1 || r->numChannels != 1 || l->lengthInSamples != r->lengthInSamples
                || l->sampleRate != r->sampleRate)
                fatal ("the takes are not two mono files of the same length and rate");

            length = (size_t) l->lengthInSamples;
            sampleRate = l->sampleRate;
        }

        if ((double) length < (signalEnd + 0.05) * sampleRate)
            fatal ("the takes hold " + std::to_string (length) + " samples, too short for the test signal");

        const auto s = testSignal (sampleRate, length);
        writeMono (left, sampleRate, s.ch[0]);
        writeMono (right, sampleRate, s.ch[1]);
        std::printf ("wrote the test signal: 2 x %zu samples at %g Hz\n", length, sampleRate);
        return 0;
    }

    int checkInput (const std::string& inputPath)
    {
        const auto in = readStereo (inputPath);
        const auto expected = testSignal (in.sampleRate, in.size());
        std::printf ("Ardour's bounce of the track without the plug-in (%s):\n", inputPath.c_str());
        check ((double) in.size() >= (signalEnd + 0.05) * in.sampleRate,
               "holds the whole test signal (" + std::to_string (in.size()) + " samples)");
        const auto d = compare (expected, in);
        check (d.differing == 0, "equals the test signal: " + describe (d, 2 * in.size()));
        return failed ? 1 : 0;
    }

    int checkProcessed (const std::string& inputPath, const std::string& outputPath, const float values[5])
    {
        const auto in = readStereo (inputPath);
        const auto host = readStereo (outputPath);
        std::printf ("Ardour's bounce through the plug-in (%s), Ratio %g Threshold %g MakeUpGain %g Attack %g Release %g:\n",
                     outputPath.c_str(), (double) values[0], (double) values[1], (double) values[2], (double) values[3],
                     (double) values[4]);
        requireSameShape (in, host, "length and rate");

        // The same input through a fresh processor, as Ardour drives it:
        // stereo in and out, prepared for the rate, parameters set by the host.
        // The blocks are of uneven sizes, unlike Ardour's, so that anything
        // that depends on where blocks start cannot match by chance.
        Stereo predicted = in;
        {
            OmbrelaneAudioProcessor processor;
            const int blockSizes[] = { 1000, 37, 4097, 512, 1 };
            processor.setPlayConfigDetails (2, 2, in.sampleRate, 4097);
            processor.prepareToPlay (in.sampleRate, 4097);

            for (int p = 0; p < 5; ++p)
                processor.setParameter (p, values[p]);

            processor.setParameter (mainOnOffParam, 1.0f);
            juce::MidiBuffer midi;

            size_t start = 0;

            for (int block = 0; start < predicted.size(); ++block)
            {
                const int n = (int) std::min<size_t> ((size_t) blockSizes[block % 5], predicted.size() - start);
                float* channels[] = { predicted.ch[0].data() + start, predicted.ch[1].data() + start };
                juce::AudioBuffer<float> buffer (channels, 2, n);
                processor.processBlock (buffer, midi);
                start += (size_t) n;
            }

            processor.releaseResources();
        }

        const auto d = compare (predicted, host);
        char text[120];
        std::snprintf (text, sizeof (text), "matches the offline prediction within %.0e: ", (double) predictionTolerance);
        check (d.largest <= predictionTolerance, text + describe (d, 2 * in.size()));

        // Independent of the prediction: the host's output shows compression.
        // Below the threshold the gain is the make-up gain; loud parts get
        // less; the left channel follows the loud right one (stereo link).
        const double makeUp = 20.0 * std::log10 (1.0 + 6.0 * (double) values[2]);
        const double settle = 0.1;   // past the attack and release transients
        const double quietL = gainDb (in, host, 0, loudEnd + settle, quietEnd);
        const double quietR = gainDb (in, host, 1, loudEnd + settle, quietEnd);
        const double loudL = gainDb (in, host, 0, leadIn + settle, loudEnd);
        const double loudR = gainDb (in, host, 1, leadIn + settle, loudEnd);
        const double linkedL = gainDb (in, host, 0, quietEnd + settle, rightLoudEnd);
        std::printf ("  gains in dB: quiet L %.2f R %.2f, loud L %.2f R %.2f, quiet L beside loud R %.2f; make-up %.2f\n",
                     quietL, quietR, loudL, loudR, linkedL, makeUp);
        check (std::fabs (quietL - makeUp) < 1.5 && std::fabs (quietR - makeUp) < 1.5,
               "quiet parts get the make-up gain (within 1.5 dB)");
        check (loudL < quietL - 3.0 && loudR < quietR - 3.0, "loud parts get at least 3 dB less gain than quiet ones");
        check (linkedL < quietL - 3.0, "the quiet left channel is turned down with the loud right one");
        return failed ? 1 : 0;
    }

    int checkBypassed (const std::string& inputPath, const std::string& bypassedPath)
    {
        const auto in = readStereo (inputPath);
        const auto out = readStereo (bypassedPath);
        std::printf ("Ardour's bounce through the plug-in with MainOnOff at 0 (%s):\n", bypassedPath.c_str());
        requireSameShape (in, out, "length and rate");
        const auto d = compare (in, out);
        check (d.differing == 0, "equals the input bit for bit: " + describe (d, 2 * in.size()));
        return failed ? 1 : 0;
    }

    float parseValue (const char* text)
    {
        // As Ardour does: the text becomes a double, the VST 2 call takes a float.
        char* end = nullptr;
        const float v = (float) std::strtod (text, &end);

        if (end == text || *end != '\0' || ! (v >= 0.0f && v <= 1.0f))
            fatal (std::string ("not a parameter value in 0..1: ") + text);

        return v;
    }

    int usage()
    {
        std::fprintf (stderr, "usage: ombrelane_ardour_check signal LEFT.wav RIGHT.wav\n"
                              "       ombrelane_ardour_check input INPUT\n"
                              "       ombrelane_ardour_check processed INPUT OUTPUT RATIO THRESHOLD MAKEUP ATTACK RELEASE\n"
                              "       ombrelane_ardour_check bypassed INPUT BYPASSED\n");
        return 2;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;   // the processor posts change messages
    const std::string command = argc > 1 ? argv[1] : "";

    if (command == "signal" && argc == 4)
        return writeSignal (argv[2], argv[3]);

    if (command == "input" && argc == 3)
        return checkInput (argv[2]);

    if (command == "processed" && argc == 9)
    {
        float values[5];

        for (int p = 0; p < 5; ++p)
            values[p] = parseValue (argv[4 + p]);

        return checkProcessed (argv[2], argv[3], values);
    }

    if (command == "bypassed" && argc == 4)
        return checkBypassed (argv[2], argv[3]);

    return usage();
}
