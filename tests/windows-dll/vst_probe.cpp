// A small VST 2 host that checks what a host sees of the Ombrelane library and
// renders a fixed test signal through it. The same source builds for Windows
// (LoadLibrary, run under wine against Ombrelane.dll) and for Linux (dlopen,
// against Ombrelane.so), so that the two builds can be compared sample by
// sample.
//
//   vst_probe check   <library> <output.raw> [<chunk.bin>]
//   vst_probe editor  <library> <screenshot.bmp>          (Windows only)
//   vst_probe compare <a.raw> <b.raw>
//
// Every check prints one line; the last line is "RESULT: PASS (n checks)" or
// "RESULT: FAIL (k of n checks failed)", and the exit status is 0 only on PASS.

#include <stdint.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace vst2

namespace
{
using vst2::AEffect;
using PluginEntry = AEffect* (VSTCALLBACK*) (vst2::audioMasterCallback);

// Shared by every check() and by finish(): each check counts once, and failures decide the RESULT
// line and the exit status.
int numChecks = 0;
int numFailures = 0;

// Prints "ok  " (padded to the width of "FAIL") or "FAIL", then the label, then ": detail" only
// when a detail is given. It flushes at once so the lines printed so far appear even if a later
// call into the plug-in brings the process down. It returns ok so callers can write if (! check
// (...)) return finish();.
bool check (bool ok, const std::string& what, const std::string& detail = {})
{
    ++numChecks;
    if (! ok)
        ++numFailures;
    std::printf ("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush (stdout);
    return ok;
}

// The exit status is 0 only when no check failed and 1 otherwise, which keeps it apart from main's
// 2 for a wrong command line.
int finish()
{
    if (numFailures == 0)
        std::printf ("RESULT: PASS (%d checks)\n", numChecks);
    else
        std::printf ("RESULT: FAIL (%d of %d checks failed)\n", numFailures, numChecks);
    std::fflush (stdout);
    return numFailures == 0 ? 0 : 1;
}

std::string quoted (const std::string& s) { return "\"" + s + "\""; }

//==============================================================================
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// 180 blocks of 512 samples are 92160 samples, about 2.09 s at 44100 Hz, so the rendering holds
// 184320 interleaved floats.
constexpr int numBlocks = 180;   // a little over two seconds

// Answers the host queries with fixed values: VST version 2400, the sample rate cut to the integer
// 44100, the block size and process level 0. Vendor and product names are copied into the buffer
// the plug-in passes in ptr. Every other opcode gets 0.
vst2::VstIntPtr VSTCALLBACK hostCallback (AEffect*, vst2::VstInt32 opcode, vst2::VstInt32,
                                          vst2::VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
        case vst2::audioMasterVersion:          return 2400;
        case vst2::audioMasterGetSampleRate:    return (vst2::VstIntPtr) sampleRate;
        case vst2::audioMasterGetBlockSize:     return blockSize;
        case vst2::audioMasterGetCurrentProcessLevel: return 0;
        case vst2::audioMasterGetVendorString:  std::strcpy ((char*) ptr, "Ombrelane probe"); return 1;
        case vst2::audioMasterGetProductString: std::strcpy ((char*) ptr, "vst_probe"); return 1;
        case vst2::audioMasterGetVendorVersion: return 1;
        default:                                return 0;
    }
}

//==============================================================================
struct Library
{
   #if defined(_WIN32)
    HMODULE handle = nullptr;
    // LoadLibraryA leaves the reason for a failure in GetLastError, which error() reads; nothing
    // may run between the two calls.
    bool open (const char* path)       { handle = LoadLibraryA (path); return handle != nullptr; }
    void* symbol (const char* name)    { return (void*) GetProcAddress (handle, name); }
    // MAKEINTRESOURCEA turns the number into a pseudo-name, so GetProcAddress looks the export up
    // by ordinal instead of by name.
    void* ordinal (int n)              { return (void*) GetProcAddress (handle, MAKEINTRESOURCEA (n)); }
    std::string error()                { return "error " + std::to_string ((unsigned long) GetLastError()); }
    // The library stays loaded until this object leaves scope, which in runChecks and runEditor is
    // after the last call into the plug-in.
    ~Library()                         { if (handle != nullptr) FreeLibrary (handle); }
   #else
    void* handle = nullptr;
    // RTLD_NOW resolves every symbol when the library loads, so an unresolved dependency makes
    // open() fail here rather than crash later; RTLD_LOCAL keeps its symbols out of the global
    // namespace.
    bool open (const char* path)       { handle = dlopen (path, RTLD_NOW | RTLD_LOCAL); return handle != nullptr; }
    void* symbol (const char* name)    { return dlsym (handle, name); }
    // dlerror returns null when nothing has failed since its last call, hence the "?".
    std::string error()                { const char* e = dlerror(); return e != nullptr ? e : "?"; }
    ~Library()                         { if (handle != nullptr) dlclose (handle); }
   #endif
};

// Defaults let each call name only the arguments its opcode uses.
vst2::VstIntPtr dispatch (AEffect* e, vst2::VstInt32 op, vst2::VstInt32 index = 0,
                          vst2::VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
{
    return e->dispatcher (e, op, index, value, ptr, opt);
}

std::string getString (AEffect* e, vst2::VstInt32 op, vst2::VstInt32 index = 0)
{
    // Zeroed first, so a plug-in that writes nothing yields an empty string.
    char buffer[256];
    std::memset (buffer, 0, sizeof (buffer));
    dispatch (e, op, index, 0, buffer);
    // Forces a terminator, so even an unterminated text that fills the whole buffer is cut off
    // inside it.
    buffer[sizeof (buffer) - 1] = 0;
    return buffer;
}

std::string twoDecimals (float v)
{
    char text[32];
    // Gives the text the plug-in is expected to display for a parameter value, e.g. 0.7f → "0.70".
    std::snprintf (text, sizeof (text), "%.2f", (double) v);
    return text;
}

constexpr int32_t fourCharCode (const char (&c)[5])
{
    // Packs the first character into the high byte, e.g. "ABCD" → 0x41424344. The uint8_t casts
    // keep characters above 127 from being sign-extended over the other bytes.
    return (int32_t) (((uint32_t) (uint8_t) c[0] << 24) | ((uint32_t) (uint8_t) c[1] << 16)
                      | ((uint32_t) (uint8_t) c[2] << 8) | (uint32_t) (uint8_t) c[3]);
}

std::string hex (int64_t v)
{
    char text[32];
    // Going through unsigned long long prints negative values in 64-bit two's complement, e.g. -1
    // → 0xffffffffffffffff.
    std::snprintf (text, sizeof (text), "0x%llx", (unsigned long long) v);
    return text;
}

//==============================================================================
// The test signal uses only IEEE arithmetic (no libm), so both builds feed the
// plug-in identical bits: two sine partials from a rotating phasor plus a
// little noise, under an envelope that steps between loud and quiet every
// quarter second so that the compressor attacks and releases. Halfway
// through, the parameters change.
struct TestSignal
{
    // cos and sin of 2*pi*220/44100 and 2*pi*1375/44100, written out.
    double c1 = 0.9995087954669746, s1 = 0.03133955622145082;
    double c2 = 0.980872044627124, s2 = 0.19465362074465842;
    // The two phasors' cosine (x) and sine (y), both starting at angle 0.
    double x1 = 1.0, y1 = 0.0, x2 = 1.0, y2 = 0.0;
    // The state of a 32-bit linear congruential generator that supplies the noise.
    uint32_t noise = 0x12345678u;
    // Counts samples across blocks; it drives only the envelope.
    long n = 0;

    void next (float& left, float& right)
    {
        // Both new coordinates are computed from the old ones before either is stored. Assigning
        // x1 first would feed the rotated x into the new y.
        const double nx1 = x1 * c1 - y1 * s1, ny1 = x1 * s1 + y1 * c1;
        const double nx2 = x2 * c2 - y2 * s2, ny2 = x2 * s2 + y2 * c2;
        x1 = nx1; y1 = ny1; x2 = nx2; y2 = ny2;
        // The unsigned arithmetic wraps modulo 2^32, which gives both builds the same sequence.
        noise = noise * 1664525u + 1013904223u;
        // Read as signed and divided by 2^31, the noise lies in [-1, 1).
        const double white = (double) (int32_t) noise / 2147483648.0;

        static const double levels[] = { 0.9, 0.05, 0.6, 0.2, 1.0, 0.01, 0.4, 0.8 };
        // 11025 samples is a quarter second, so the eight levels repeat every two seconds. For
        // example, n = 30000 gives 30000 / 11025 = 2, level 0.6.
        const double env = levels[(n / 11025) % 8];
        ++n;

        // The mix weights sum to 1.0 on the left and 0.95 on the right, and env is at most 1.0, so
        // samples stay within ±1.
        left  = (float) (env * (0.7 * y1 + 0.25 * y2 + 0.05 * white));
        right = (float) (env * (0.5 * x1 - 0.4 * y2 + 0.05 * white));
    }
};

//==============================================================================
int runChecks (const char* libraryPath, const char* outputPath, const char* chunkPath)
{
    // The checks run in order: loading, entry points, an instance from the legacy entry, then the
    // main instance's identity, parameters, programs, state chunk, processing and, on Windows, the
    // version resource. Only failures to load or to find an instance end the run early, and then
    // through finish(), so the RESULT line is always printed.
    Library lib;
    const bool loaded = lib.open (libraryPath);
    if (! check (loaded, "load library", std::string (libraryPath) + (loaded ? "" : " " + lib.error())))
        return finish();

    auto* vstMain = (PluginEntry) lib.symbol ("VSTPluginMain");
    check (vstMain != nullptr, "entry point VSTPluginMain by name");

   #if defined(_WIN32)
    // The export ordinals must lead to the same addresses as the named exports: ordinal 1 to
    // VSTPluginMain and ordinal 2 to main.
    auto* byOrdinal1 = (PluginEntry) lib.ordinal (1);
    auto* byOrdinal2 = (PluginEntry) lib.ordinal (2);
    auto* mainByName = (PluginEntry) lib.symbol ("main");
    check (byOrdinal1 != nullptr && byOrdinal1 == vstMain, "ordinal 1 is VSTPluginMain");
    check (byOrdinal2 != nullptr && byOrdinal2 == mainByName, "ordinal 2 is main");
    // Taking main from ordinal 2 means the call below goes through the ordinal export.
    auto* legacyMain = byOrdinal2;
   #else
    auto* legacyMain = (PluginEntry) lib.symbol ("main");
    check (legacyMain != nullptr, "entry point main by name");
   #endif

    // Both entry points are called below, so neither may be null.
    if (vstMain == nullptr || legacyMain == nullptr)
        return finish();

    // The legacy entry point makes a working instance too.
    if (AEffect* other = legacyMain (hostCallback))
    {
        // This second instance is opened, asked its name and closed without processing; the name
        // is asked only after effOpen.
        check (other->magic == vst2::kEffectMagic, "instance from main has the magic", hex (other->magic));
        dispatch (other, vst2::effOpen);
        check (getString (other, vst2::effGetEffectName) == "Ombrelane", "instance from main has the name");
        dispatch (other, vst2::effClose);
    }
    else
    {
        check (false, "main returned an instance");
    }

    // The instance used for every remaining check; it stays open through processing until
    // effClose.
    AEffect* e = vstMain (hostCallback);
    if (! check (e != nullptr, "VSTPluginMain returned an instance"))
        return finish();

    // On failure the magic is shown in hex to help diagnose it.
    check (e->magic == vst2::kEffectMagic, "magic 'VstP'", hex (e->magic));
    dispatch (e, vst2::effOpen);

    const auto name = getString (e, vst2::effGetEffectName);
    const auto vendor = getString (e, vst2::effGetVendorString);
    const auto product = getString (e, vst2::effGetProductString);
    check (name == "Ombrelane", "effect name", quoted (name));
    check (vendor == "Vexamora", "vendor", quoted (vendor));
    check (product == "Ombrelane", "product", quoted (product));
    check (e->uniqueID == fourCharCode ("Zr5k"), "unique id 'Zr5k'", hex (e->uniqueID));
    check (e->version == 0x10000, "version", hex (e->version));
    // effGetVendorVersion is dispatched a second time only to build the detail text.
    check (dispatch (e, vst2::effGetVendorVersion) == 0x10000, "vendor version",
           hex (dispatch (e, vst2::effGetVendorVersion)));
    check (dispatch (e, vst2::effGetPlugCategory) == vst2::kPlugCategEffect, "category effect");
    check (e->numInputs == 2 && e->numOutputs == 2, "2 inputs, 2 outputs",
           std::to_string (e->numInputs) + "/" + std::to_string (e->numOutputs));
    check ((e->flags & vst2::effFlagsCanReplacing) != 0, "can process replacing");
    check ((e->flags & (vst2::effFlagsIsSynth | vst2::effFlagsNoSoundInStop)) == 0,
           "not a synth, no no-sound-in-stop flag", hex (e->flags));
    // Printed as information, not as a check, so it does not count toward RESULT.
    std::printf ("info has editor: %s\n", (e->flags & vst2::effFlagsHasEditor) ? "yes" : "no");

    // Parameters: names and two-decimal display texts.
    static const char* const paramNames[] = { "Ratio", "Threshold", "MakeUpGain", "Attack", "Release",
                                              "MainOnOff", "not-used", "not-used", "not-used", "not-used" };
    check (e->numParams == 10, "10 parameters", std::to_string (e->numParams));
    std::string names, displays;
    bool namesOk = true, displaysOk = true;
    // Bounded by paramNames' 10 entries and by what the plug-in reports, so neither is indexed
    // past its end.
    for (int i = 0; i < 10 && i < e->numParams; ++i)
    {
        const auto n = getString (e, vst2::effGetParamName, i);
        const auto d = getString (e, vst2::effGetParamDisplay, i);
        namesOk = namesOk && n == paramNames[i];
        // Compares against whatever value the parameter holds now, so no default values need to be
        // known.
        displaysOk = displaysOk && d == twoDecimals (e->getParameter (e, i));
        names += (i ? "," : "") + quoted (n);
        displays += (i ? "," : "") + quoted (d);
    }
    check (namesOk, "parameter names", names);
    check (displaysOk, "parameter display texts (value with two decimals)", displays);

    // Programs.
    check (e->numPrograms == 10, "10 programs", std::to_string (e->numPrograms));
    std::string programs;
    bool programsOk = true;
    for (int i = 0; i < 10; ++i)
    {
        const auto p = getString (e, vst2::effGetProgramNameIndexed, i);
        // Program i must be named "user" followed by i + 1, e.g. index 0 → "user1".
        programsOk = programsOk && p == "user" + std::to_string (i + 1);
        programs += (i ? "," : "") + quoted (p);
    }
    check (programsOk, "program names user1..user10", programs);

    // Saved state.
    void* chunkData = nullptr;
    // effGetChunk returns the size and points chunkData at data the plug-in holds; the probe only
    // reads it and copies it out.
    const auto chunkSize = dispatch (e, vst2::effGetChunk, 0, 0, &chunkData);
    static const uint8_t chunkHead[] = { 0x56, 0x43, 0x32, 0x21, 0x66, 0x08, 0x00, 0x00 };
    check (chunkSize == 2160 && chunkData != nullptr, "state chunk of 2160 bytes", std::to_string ((long long) chunkSize));
    // The head is compared only when there are at least eight bytes to read.
    if (chunkData != nullptr && chunkSize >= 8)
    {
        std::string head;
        for (int i = 0; i < 8; ++i)
        {
            char b[4];
            // Two hex digits and a space per byte, for the detail text.
            std::snprintf (b, sizeof (b), "%02x ", ((const uint8_t*) chunkData)[i]);
            head += b;
        }
        check (std::memcmp (chunkData, chunkHead, 8) == 0, "state chunk starts 56 43 32 21 66 08 00 00", head);
        // The chunk is written only when a path is given; a file that cannot be opened is skipped
        // without a check.
        if (chunkPath != nullptr)
            if (FILE* f = std::fopen (chunkPath, "wb"))
            {
                std::fwrite (chunkData, 1, (size_t) chunkSize, f);
                std::fclose (f);
            }
    }

    // Processing with fixed settings.
    struct Setting { int index; float value; const char* text; };
    static const Setting settings[] = { { 0, 0.7f, "0.70" }, { 1, 0.3f, "0.30" }, { 2, 0.2f, "0.20" } };
    for (const auto& s : settings)
    {
        e->setParameter (e, s.index, s.value);
        const auto d = getString (e, vst2::effGetParamDisplay, s.index);
        // Exact float equality: reading a parameter back must return the value just set, and its
        // display must be the matching two-decimal text.
        check (e->getParameter (e, s.index) == s.value && d == s.text,
               std::string ("set ") + paramNames[s.index] + " " + s.text, quoted (d));
    }

    // Sample rate and block size are set before the plug-in is switched on and started; the
    // reverse steps follow after the last block.
    dispatch (e, vst2::effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (e, vst2::effSetBlockSize, 0, blockSize);
    dispatch (e, vst2::effMainsChanged, 0, 1);
    dispatch (e, vst2::effStartProcess);

    std::vector<float> inL (blockSize), inR (blockSize), outL (blockSize), outR (blockSize);
    std::vector<float> rendered;
    // Reserved to the exact interleaved count, so push_back never reallocates during the loop.
    rendered.reserve ((size_t) numBlocks * blockSize * 2);
    TestSignal signal;
    double sumIn = 0, sumOut = 0, sumDiff = 0;
    bool finite = true;

    for (int b = 0; b < numBlocks; ++b)
    {
        // Halfway through, the host automates every sound parameter at once.
        if (b == numBlocks / 2)
        {
            // Applied at block 90, that is after 46080 samples (about 1.04 s), so both settings
            // shape part of the rendering.
            static const float later[] = { 0.4f, 0.6f, 0.5f, 0.05f, 0.9f };
            for (int i = 0; i < 5; ++i)
                e->setParameter (e, i, later[i]);
        }

        // TestSignal keeps its state, so the signal runs on unbroken from block to block.
        for (int i = 0; i < blockSize; ++i)
            signal.next (inL[(size_t) i], inR[(size_t) i]);

        // processReplacing takes arrays of channel pointers, one per input and one per output.
        float* ins[] = { inL.data(), inR.data() };
        float* outs[] = { outL.data(), outR.data() };
        // Zeroed each block, so a plug-in that writes nothing renders silence and fails the level
        // check instead of repeating old samples.
        std::fill (outL.begin(), outL.end(), 0.0f);
        std::fill (outR.begin(), outR.end(), 0.0f);
        e->processReplacing (e, ins, outs, blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            const float l = outL[(size_t) i], r = outR[(size_t) i];
            // Latches to false at the first non-finite sample.
            finite = finite && std::isfinite (l) && std::isfinite (r);
            rendered.push_back (l);
            rendered.push_back (r);
            sumIn += (double) inL[(size_t) i] * inL[(size_t) i] + (double) inR[(size_t) i] * inR[(size_t) i];
            sumOut += (double) l * l + (double) r * r;
            // Sums the absolute difference from the dry input, per sample, on both channels.
            sumDiff += std::fabs ((double) l - inL[(size_t) i]) + std::fabs ((double) r - inR[(size_t) i]);
        }
    }

    dispatch (e, vst2::effStopProcess);
    dispatch (e, vst2::effMainsChanged, 0, 0);

    // Counts both channels, 2 × 92160 = 184320, the same divisor for the input and output sums.
    const double count = (double) rendered.size();
    const double rmsIn = std::sqrt (sumIn / count), rmsOut = std::sqrt (sumOut / count);
    char levels[96];
    std::snprintf (levels, sizeof (levels), "rms in %.4f, rms out %.4f, mean |out-in| %.5f", rmsIn, rmsOut, sumDiff / count);
    check (finite, "output is finite");
    // The output must be audible (RMS above 0.01) and, on average, differ from the input by more
    // than 1e-4 per sample, which rules out a plain pass-through.
    check (rmsOut > 0.01 && sumDiff / count > 1.0e-4, "output is sound and differs from the input", levels);

    bool written = false;
    if (FILE* f = std::fopen (outputPath, "wb"))
    {
        written = std::fwrite (rendered.data(), sizeof (float), rendered.size(), f) == rendered.size();
        // fclose is called before the && test, so the file is closed even when the write came up
        // short.
        written = (std::fclose (f) == 0) && written;
    }
    // Raw native float32 samples with no header, the format compareFiles reads back.
    check (written, std::string ("wrote ") + std::to_string (rendered.size()) + " output samples (L,R interleaved float32)", outputPath);

    dispatch (e, vst2::effClose);

   #if defined(_WIN32)
    // The version resource, read back the way Explorer does.
    DWORD ignored = 0;
    // The size is 0 when there is no version resource; the size > 0 test then stops
    // GetFileVersionInfoA from being called with an empty buffer.
    const DWORD size = GetFileVersionInfoSizeA (libraryPath, &ignored);
    std::vector<char> info (size);
    if (check (size > 0 && GetFileVersionInfoA (libraryPath, 0, size, info.data()), "version resource present"))
    {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT len = 0;
        // The root path "\\" gives the VS_FIXEDFILEINFO block.
        if (check (VerQueryValueA (info.data(), "\\", (void**) &fixed, &len) && fixed != nullptr, "fixed file info"))
        {
            check (fixed->dwSignature == 0xfeef04bd, "fixed info signature");
            // The high word of the MS field is the major version and the low word the minor:
            // 0x00010000 with LS 0 reads as 1,0,0,0.
            check (fixed->dwFileVersionMS == 0x00010000 && fixed->dwFileVersionLS == 0, "file version 1,0,0,0",
                   hex (fixed->dwFileVersionMS) + " " + hex (fixed->dwFileVersionLS));
            check (fixed->dwProductVersionMS == 0 && fixed->dwProductVersionLS == 0, "product version 0");
            check (fixed->dwFileFlags == 0 && fixed->dwFileOS == 0 && fixed->dwFileType == 0,
                   "flags, OS and file type 0", hex (fixed->dwFileFlags) + " " + hex (fixed->dwFileOS) + " " + hex (fixed->dwFileType));
        }

        static const char* const strings[][2] = { { "CompanyName", "Vexamora" }, { "FileDescription", "Ombrelane" },
                                                  { "FileVersion", "1.0.0" }, { "ProductName", "Ombrelane" },
                                                  { "ProductVersion", "1.0.0" } };
        for (const auto& s : strings)
        {
            char* value = nullptr;
            UINT valueLen = 0;
            const std::string key = std::string ("\\StringFileInfo\\040904E4\\") + s[0];
            const bool found = VerQueryValueA (info.data(), key.c_str(), (void**) &value, &valueLen) && value != nullptr;
            // The && keeps std::string from being built when the value was not found.
            check (found && std::string (value) == s[1], std::string ("string ") + s[0], found ? quoted (value) : "missing");
        }

        WORD* translation = nullptr;
        UINT tlen = 0;
        // tlen of at least 4 bytes guarantees the two WORDs read below exist.
        const bool hasTranslation = VerQueryValueA (info.data(), "\\VarFileInfo\\Translation", (void**) &translation, &tlen)
                                    && translation != nullptr && tlen >= 4;
        // The first WORD is the language and the second the code page.
        check (hasTranslation && translation[0] == 0x409 && translation[1] == 65001, "translation 0x409, 65001",
               hasTranslation ? hex (translation[0]) + " " + std::to_string (translation[1]) : "missing");
    }
   #endif

    return finish();
}

//==============================================================================
int compareFiles (const char* pathA, const char* pathB)
{
    // Appends up to 4096 floats per read until fread returns 0; trailing bytes that do not make up
    // a whole float are not read.
    auto load = [] (const char* path, std::vector<float>& data)
    {
        FILE* f = std::fopen (path, "rb");
        if (f == nullptr)
            return false;
        float chunk[4096];
        size_t n;
        while ((n = std::fread (chunk, sizeof (float), 4096, f)) > 0)
            data.insert (data.end(), chunk, chunk + n);
        std::fclose (f);
        return true;
    };

    std::vector<float> a, b;
    // Short-circuit: the second file is read only if the first one loaded.
    if (! check (load (pathA, a) && load (pathB, b), "read both renderings"))
        return finish();
    // Two empty files would trivially match, so an empty rendering fails.
    if (! check (a.size() == b.size() && ! a.empty(), "same number of samples", std::to_string (a.size()) + " vs " + std::to_string (b.size())))
        return finish();

    // first starts at a.size(), meaning no difference found yet.
    size_t differing = 0, first = a.size();
    double maxAbs = 0;
    int64_t maxUlps = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        int32_t ia, ib;
        std::memcpy (&ia, &a[i], 4);
        std::memcpy (&ib, &b[i], 4);
        // Comparing bit patterns makes -0.0 and +0.0 count as different, while NaNs with the same
        // bits count as equal.
        if (ia == ib)
            continue;
        // The post-increment records the index only for the first difference.
        if (differing++ == 0)
            first = i;
        maxAbs = std::fmax (maxAbs, std::fabs ((double) a[i] - (double) b[i]));
        // Distance in representable floats (ordered integer mapping).
        const int64_t oa = ia < 0 ? (int64_t) INT32_MIN - ia : ia;
        const int64_t ob = ib < 0 ? (int64_t) INT32_MIN - ib : ib;
        maxUlps = std::max (maxUlps, oa > ob ? oa - ob : ob - oa);
    }

    char detail[200];
    // first / 2 turns an interleaved index into a frame index, since L and R alternate.
    std::snprintf (detail, sizeof (detail), "%zu of %zu samples differ; max |diff| %.3g; max %lld ulp%s",
                   differing, a.size(), maxAbs, (long long) maxUlps,
                   differing ? (", first at sample " + std::to_string (first / 2)).c_str() : "");
    // Printed as information as well, so a successful comparison still shows its counts.
    std::printf ("info %s\n", detail);
    check (differing == 0, "renderings are bit-identical", detail);
    return finish();
}

//==============================================================================
#if defined(_WIN32)
LRESULT CALLBACK frameProc (HWND h, UINT msg, WPARAM w, LPARAM l)
{
    // The host window needs no behaviour of its own; default handling is enough for the editor to
    // attach and paint.
    return DefWindowProcA (h, msg, w, l);
}

void pumpMessages (AEffect* e, int rounds)
{
    // Each round drains the message queue, lets the editor run its effEditIdle work and waits 20
    // ms; 40 rounds give it about 0.8 s.
    for (int r = 0; r < rounds; ++r)
    {
        MSG msg;
        while (PeekMessageA (&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&msg);
            DispatchMessageA (&msg);
        }
        dispatch (e, vst2::effEditIdle);
        Sleep (20);
    }
}

bool saveBitmap (HWND window, int width, int height, const char* path)
{
    HDC source = GetDC (window);
    HDC memory = CreateCompatibleDC (source);
    HBITMAP bitmap = CreateCompatibleBitmap (source, width, height);
    HGDIOBJ old = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // The bitmap is deselected from the memory DC before GetDIBits reads it.
    SelectObject (memory, old);

    BITMAPINFOHEADER header {};
    header.biSize = sizeof (header);
    header.biWidth = width;
    // A positive height stores rows bottom-up, the usual BMP order, so the pixels can be written
    // to the file as they are.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Rows are padded to multiples of four bytes: a width of 720 gives 2160 bytes (already
    // aligned), and 101 gives 303, padded to 304.
    const int stride = ((width * 3 + 3) / 4) * 4;
    std::vector<uint8_t> pixels ((size_t) stride * (size_t) height);
    const int lines = GetDIBits (memory, bitmap, 0, (UINT) height, pixels.data(), (BITMAPINFO*) &header, DIB_RGB_COLORS);

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, source);
    // GetDIBits returns the number of rows copied; anything short counts as failure.
    if (lines != height)
        return false;

    // Something was drawn: the picture is not one flat colour.
    bool varied = false;
    for (int y = 0; y < height && ! varied; ++y)
        for (int x = 0; x < width * 3 && ! varied; ++x)
            varied = pixels[(size_t) (y * stride + x)] != pixels[(size_t) (x % 3)];
    check (varied, "the editor drew a picture (not one flat colour)");

    BITMAPFILEHEADER file {};
    // The two-byte BMP file signature, stored little-endian.
    file.bfType = 0x4d42;
    // A 24-bit bitmap has no palette, so the pixels follow the two headers directly.
    file.bfOffBits = sizeof (file) + sizeof (header);
    file.bfSize = file.bfOffBits + (DWORD) pixels.size();
    FILE* f = std::fopen (path, "wb");
    if (f == nullptr)
        return false;
    std::fwrite (&file, sizeof (file), 1, f);
    std::fwrite (&header, sizeof (header), 1, f);
    std::fwrite (pixels.data(), 1, pixels.size(), f);
    return std::fclose (f) == 0;
}

int runEditor (const char* libraryPath, const char* screenshotPath)
{
    Library lib;
    const bool loaded = lib.open (libraryPath);
    if (! check (loaded, "load library", std::string (libraryPath) + (loaded ? "" : " " + lib.error())))
        return finish();
    auto* vstMain = (PluginEntry) lib.symbol ("VSTPluginMain");
    // VSTPluginMain is called only if it was found.
    AEffect* e = vstMain != nullptr ? vstMain (hostCallback) : nullptr;
    if (! check (e != nullptr, "VSTPluginMain returned an instance"))
        return finish();
    dispatch (e, vst2::effOpen);

    // Without an editor the instance is closed before finishing.
    if (! check ((e->flags & vst2::effFlagsHasEditor) != 0, "the plug-in has an editor"))
    {
        dispatch (e, vst2::effClose);
        return finish();
    }

    WNDCLASSA wc {};
    wc.lpfnWndProc = frameProc;
    wc.hInstance = GetModuleHandleA (nullptr);
    wc.lpszClassName = "OmbrelaneProbeFrame";
    wc.hbrBackground = (HBRUSH) GetStockObject (BLACK_BRUSH);
    RegisterClassA (&wc);
    // A visible popup at the origin with a placeholder size; it is resized to the editor's
    // rectangle once that is known.
    HWND frame = CreateWindowA (wc.lpszClassName, "Ombrelane", WS_POPUP | WS_VISIBLE,
                                0, 0, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    check (frame != nullptr, "host window");

    check (dispatch (e, vst2::effEditOpen, 0, 0, frame) != 0, "effEditOpen");
    vst2::ERect* rect = nullptr;
    // The plug-in points rect at its own rectangle. If it stays null the size is 0 and no
    // screenshot is taken.
    dispatch (e, vst2::effEditGetRect, 0, 0, &rect);
    const int width = rect != nullptr ? rect->right - rect->left : 0;
    const int height = rect != nullptr ? rect->bottom - rect->top : 0;
    check (width > 0 && height > 0, "editor size", std::to_string (width) + "x" + std::to_string (height));

    if (width > 0 && height > 0)
    {
        // The window is resized and messages are pumped so the editor can draw. A forced redraw of
        // the window and all its children then repaints everything before the capture.
        SetWindowPos (frame, HWND_TOP, 0, 0, width, height, SWP_SHOWWINDOW);
        pumpMessages (e, 40);
        RedrawWindow (frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pumpMessages (e, 20);
        check (saveBitmap (frame, width, height, screenshotPath), "screenshot saved", screenshotPath);
    }

    // The editor is closed and given a few rounds to handle that before its parent window is
    // destroyed, and the instance is closed last.
    dispatch (e, vst2::effEditClose);
    pumpMessages (e, 5);
    DestroyWindow (frame);
    dispatch (e, vst2::effClose);
    return finish();
}
#endif

} // namespace

int main (int argc, char** argv)
{
    // Checking argc first keeps argv[1] from being read when no mode was given.
    const std::string mode = argc > 1 ? argv[1] : "";
    // "check" takes the library and the output path, plus an optional chunk path as the fifth
    // argument.
    if (mode == "check" && (argc == 4 || argc == 5))
        return runChecks (argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
    if (mode == "compare" && argc == 4)
        return compareFiles (argv[2], argv[3]);
   #if defined(_WIN32)
    if (mode == "editor" && argc == 4)
        return runEditor (argv[2], argv[3]);
   #endif
    std::fprintf (stderr, "usage: %s check <library> <output.raw> [<chunk.bin>] | editor <library> <shot.bmp> | compare <a.raw> <b.raw>\n",
                  argc > 0 ? argv[0] : "vst_probe");
    // Exit status 2 marks a command-line error, apart from finish()'s 0 and 1.
    return 2;
}
