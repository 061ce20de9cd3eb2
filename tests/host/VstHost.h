#pragma once

// A minimal VST 2 host for tests: loads a plug-in library, talks to it only
// through the binary interface (AEffect, dispatcher opcodes, host callback)
// exactly as a DAW would, and records what the plug-in asks of the host.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vst
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace vst

namespace ombrelane::testing
{

class VstHost
{
public:
    /** One audioMasterAutomate call made by the plug-in. */
    struct AutomateCall
    {
        std::int32_t index;
        float value;
    };

    /** Loads the library, resolves its entry points, calls VSTPluginMain and effOpen.
        Returns nullptr and fills `error` when any step fails. */
    static std::unique_ptr<VstHost> load (const std::string& libraryPath, std::string& error);

    ~VstHost();

    /** effClose, as a host closing a project calls it: the plug-in deletes
        itself and whatever is still open. The library stays loaded until the
        VstHost goes. */
    void close();

    VstHost (const VstHost&) = delete;
    VstHost& operator= (const VstHost&) = delete;

    vst::AEffect& effect() const noexcept { return *effect_; }
    bool hasMainSymbol() const noexcept { return hasMainSymbol_; }
    bool hasVstPluginMainSymbol() const noexcept { return hasVstPluginMainSymbol_; }

    //==============================================================================
    std::intptr_t dispatch (std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                            void* ptr = nullptr, float opt = 0.0f);

    /** Calls a string-returning opcode with a generously sized buffer. Fails the
        current test if the plug-in leaves the string unterminated. */
    std::string getString (std::int32_t opcode, std::int32_t index = 0);

    std::string effectName()               { return getString (vst::effGetEffectName); }
    std::string vendorString()             { return getString (vst::effGetVendorString); }
    std::string productString()            { return getString (vst::effGetProductString); }
    std::string parameterName (int i)      { return getString (vst::effGetParamName, i); }
    std::string parameterDisplay (int i)   { return getString (vst::effGetParamDisplay, i); }
    std::string parameterLabel (int i)     { return getString (vst::effGetParamLabel, i); }
    std::string currentProgramName()       { return getString (vst::effGetProgramName); }

    /** effSetProgramName: renames the current program with the bytes of `name`. */
    void setCurrentProgramName (const std::string& name);

    /** effGetProgramNameIndexed; `ok` receives whether the plug-in answered 1. */
    std::string programName (int index, bool& ok);

    std::intptr_t canDo (const char* what);

    void setParameter (int index, float value);
    float getParameter (int index);

    /** effGetChunk / effSetChunk; `programOnly` selects the single-program variant. */
    std::vector<std::uint8_t> getChunk (bool programOnly = false);
    std::intptr_t setChunk (const std::vector<std::uint8_t>& data, bool programOnly = false);

    /** effSetSpeakerArrangement with plain mono/stereo/multichannel layouts. */
    std::intptr_t setSpeakerArrangement (int numInputs, int numOutputs);

    /** effGetSpeakerArrangement; returns {-1,-1} when the plug-in gives none. */
    std::pair<int, int> speakerArrangementChannels();

    //==============================================================================
    /** effSetSampleRate, effSetBlockSize, effMainsChanged(1), effStartProcess. */
    void resume (double sampleRate, int maxBlockSize);
    /** effStopProcess, effMainsChanged(0). */
    void suspend();

    /** Runs `inputs` (one vector per input channel, equal lengths) through
        processReplacing in blocks of at most the resumed block size and returns
        numOutputs channels. */
    std::vector<std::vector<float>> processReplacing (const std::vector<std::vector<float>>& inputs);

    //==============================================================================
    std::vector<AutomateCall> automateCalls() const;
    std::vector<std::int32_t> hostOpcodesSeen() const;
    void clearRecords();

private:
    VstHost() = default;

    static std::intptr_t VSTCALLBACK hostCallback (vst::AEffect*, std::int32_t opcode, std::int32_t index,
                                                   std::intptr_t value, void* ptr, float opt);
    std::intptr_t handleCallback (std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt);

    void* library_ = nullptr;
    vst::AEffect* effect_ = nullptr;
    bool hasMainSymbol_ = false;
    bool hasVstPluginMainSymbol_ = false;
    bool opened_ = false;
    bool resumed_ = false;
    double sampleRate_ = 44100.0;
    int blockSize_ = 512;

    vst::VstTimeInfo timeInfo_ {};

    mutable std::mutex recordLock_;
    std::vector<AutomateCall> automateCalls_;
    std::vector<std::int32_t> opcodesSeen_;
};

/** Packs four characters the way VST 2 ids are packed: first character most significant. */
constexpr std::int32_t fourCharCode (const char (&code)[5])
{
    return static_cast<std::int32_t> ((static_cast<std::uint32_t> (static_cast<unsigned char> (code[0])) << 24)
                                    | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[1])) << 16)
                                    | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[2])) << 8)
                                    |  static_cast<std::uint32_t> (static_cast<unsigned char> (code[3])));
}

} // namespace ombrelane::testing
