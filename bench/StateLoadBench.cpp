// Cost of setStateInformation on two saved-state chunks of the same size
// (64 MiB), printed side by side: one whose bulk is a single long program
// name, and one whose bulk is about five million unknown attributes placed
// before the known ones. A reader whose work grows with the number of
// attributes times the number of names it looks up shows up as a large gap
// between the two; a linear one loads both in about the same time.
//
// For each chunk: the median time of a few loads, each into a new processor,
// and the most memory a load adds (the growth of the process's peak resident
// size, reset before each load where Linux allows it; the largest over the
// loads, since a later load reuses what the first one freed).
//
//   ombrelane_state_bench

#include "OmbrelaneAudioProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    constexpr size_t chunkBytes = 64u << 20;
    constexpr int runs = 3;

    const juce::String lastName ("loaded");

    /** The text of the factory bank, program 9 renamed, after its root tag:
        the 110 known attributes and "/>". */
    std::string knownAttributesAndEnd()
    {
        OmbrelaneAudioProcessor p;
        p.changeProgramName (9, lastName);
        juce::MemoryBlock block;
        p.getStateInformation (block);
        const std::string text (static_cast<const char*> (block.getData()) + 8, block.getSize() - 10);
        return text.substr (text.find (' '));
    }

    /** The text framed as a host hands a chunk over: magic, length, text, 0, spare byte. */
    std::vector<char> frame (const std::string& text)
    {
        std::vector<char> block (text.size() + 10, 0);
        const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                        juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size()) };
        std::memcpy (block.data(), header, sizeof (header));
        std::memcpy (block.data() + 8, text.data(), text.size());
        return block;
    }

    const std::string rootStart = "<MYPLUGINSETTINGS";

    /** A chunk of chunkBytes whose program 0 has a name that fills it. */
    std::vector<char> longNameChunk()
    {
        const auto rest = knownAttributesAndEnd(); // begins with ' pname0="user1"'
        const auto valueStart = rest.find ('"') + 1;
        const size_t nameLength = chunkBytes - 10 - rootStart.size() - rest.size() + 5;

        std::string text = rootStart + rest.substr (0, valueStart);
        text.append (nameLength, 'n');
        text += rest.substr (valueStart + 5); // after "user1"
        return frame (text);
    }

    /** A chunk of chunkBytes whose bulk is attributes of names no reader knows,
        all before the known ones. */
    std::vector<char> unknownAttributesChunk (size_t& count)
    {
        const auto rest = knownAttributesAndEnd();
        const std::string sample = " u0000000=\"1\"";
        count = (chunkBytes - 10 - rootStart.size() - rest.size()) / sample.size();

        std::string text = rootStart;
        text.reserve (chunkBytes);
        char attribute[32];

        for (size_t i = 0; i < count; ++i)
        {
            std::snprintf (attribute, sizeof (attribute), " u%07zu=\"1\"", i % 10000000);
            text += attribute;
        }

        text.append (chunkBytes - 10 - text.size() - rest.size(), ' ');
        text += rest;
        return frame (text);
    }

    /** The process's resident size, or its peak, in MiB from /proc (0 where it is not there). */
    double residentMiB (const char* field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind (field, 0) == 0)
                return std::atof (line.c_str() + std::strlen (field)) / 1024.0;

        return 0.0;
    }

    /** Resets the peak resident size to the current one; false where Linux does not allow it. */
    bool resetPeak()
    {
        std::ofstream clear ("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return clear.good();
    }

    struct Result
    {
        double seconds = 0, peakMiB = -1;
        juce::String name0, name9;
    };

    Result load (const std::vector<char>& chunk)
    {
        std::vector<double> times, peaks;
        Result result;

        for (int run = 0; run < runs; ++run)
        {
            OmbrelaneAudioProcessor p;
            const bool peakWasReset = resetPeak();
            const double before = residentMiB ("VmRSS:");

            const auto start = std::chrono::steady_clock::now();
            p.setStateInformation (chunk.data(), (int) chunk.size());
            times.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

            if (peakWasReset)
                peaks.push_back (residentMiB ("VmHWM:") - before);

            result.name0 = p.getProgramName (0);
            result.name9 = p.getProgramName (9);
        }

        std::sort (times.begin(), times.end());
        result.seconds = times[times.size() / 2];

        if (! peaks.empty())
            result.peakMiB = *std::max_element (peaks.begin(), peaks.end());

        return result;
    }

    void print (const char* what, size_t bytes, const Result& r)
    {
        if (r.peakMiB >= 0)
            std::printf ("%-52s %10zu %10.3f %14.0f\n", what, bytes, r.seconds, r.peakMiB);
        else
            std::printf ("%-52s %10zu %10.3f %14s\n", what, bytes, r.seconds, "-");
    }
}

int main()
{
    const auto longName = longNameChunk();
    size_t count = 0;
    const auto unknown = unknownAttributesChunk (count);

    const auto longNameResult = load (longName);
    const auto unknownResult = load (unknown);

    std::printf ("setStateInformation, median of %d loads into a new processor\n", runs);
    std::printf ("%-52s %10s %10s %14s\n", "chunk", "bytes", "seconds", "peak MiB more");
    print ("one long program name", longName.size(), longNameResult);
    const auto what = std::to_string (count) + " unknown attributes before the known ones";
    print (what.c_str(), unknown.size(), unknownResult);
    std::printf ("ratio of the two load times: %.2f\n", unknownResult.seconds / longNameResult.seconds);

    const bool read = longNameResult.name9 == lastName && longNameResult.name0.length() > 1000
                       && unknownResult.name9 == lastName && unknownResult.name0 == "user1";

    if (! read)
        std::printf ("  a chunk was not read as it should be\n");

    return read ? 0 : 1;
}
