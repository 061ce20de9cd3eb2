/*
 * Wraps a dynamically loaded VST 2 plug-in for tests. load opens the library, calls VSTPluginMain
 * with the static hostCallback, checks the AEffect magic and sends effOpen; from then on each
 * request goes through the plug-in's dispatcher or its function pointers. Calls back from the
 * plug-in find their VstHost through AEffect::user, or through hostBeingLoaded while VSTPluginMain
 * is still running. handleCallback records them under recordLock_ and answers from the sample
 * rate, block size and time info that resume keeps current. processReplacing requires resume
 * first, and close, also run by the destructor, suspends and sends effClose before the library is
 * unloaded.
 */
#include "VstHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <dlfcn.h>

namespace ombrelane::testing
{

namespace
{
    using PluginEntry = vst::AEffect* (VSTCALLBACK*) (vst::audioMasterCallback);

    // The host being loaded: callbacks made from inside VSTPluginMain arrive
    // before the host has had a chance to tag the AEffect.
    std::atomic<VstHost*> hostBeingLoaded { nullptr };

    // Returned to the plug-in through audioMasterGetVendorString and audioMasterGetProductString,
    // cut to the VST maximum lengths by copyString.
    constexpr const char* hostVendor = "Ombrelane tests";
    constexpr const char* hostProduct = "VstHost";

    // Large enough for any string a plug-in could reasonably return; hosts in
    // the wild pass buffers from the documented minimum up to a few hundred bytes.
    constexpr std::size_t stringBufferSize = 256;
    // Fills the reply buffers before a string opcode so a missing terminator can be detected; it
    // is non-zero, so any '\0' found later was written by the plug-in or is the cleared first
    // byte.
    constexpr char canary = '\x5a';

    // Always leaves a terminated string of at most capacity - 1 characters; capacity must be at
    // least 1. A longer text is cut, and strncpy zero-pads a shorter one up to the limit.
    void copyString (void* destination, const char* text, std::size_t capacity)
    {
        auto* out = static_cast<char*> (destination);
        std::strncpy (out, text, capacity - 1);
        out[capacity - 1] = '\0';
    }

    // Builds a layout for effSetSpeakerArrangement: 1, 2 and 6 channels get the mono, stereo and
    // 5.1 types, and every other count is user-defined.
    vst::VstSpeakerArrangement makeArrangement (int numChannels)
    {
        vst::VstSpeakerArrangement arrangement {};
        arrangement.numChannels = numChannels;

        switch (numChannels)
        {
            case 1:  arrangement.type = vst::kSpeakerArrMono; break;
            case 2:  arrangement.type = vst::kSpeakerArrStereo; break;
            case 6:  arrangement.type = vst::kSpeakerArr51; break;
            default: arrangement.type = vst::kSpeakerArrUserDefined; break;
        }

        static constexpr std::int32_t fiveOne[] = { vst::kSpeakerL, vst::kSpeakerR, vst::kSpeakerC,
                                                    vst::kSpeakerLfe, vst::kSpeakerLs, vst::kSpeakerRs };

        // Only the first eight speaker slots are filled. A zero or negative count fills none.
        for (int ch = 0; ch < std::min (numChannels, 8); ++ch)
        {
            auto& speaker = arrangement.speakers[ch];

            if (numChannels == 1)
                speaker.type = vst::kSpeakerM;
            else if (numChannels == 2)
                speaker.type = ch == 0 ? vst::kSpeakerL : vst::kSpeakerR;
            else if (numChannels == 6)
                speaker.type = fiveOne[ch];
            else
                speaker.type = vst::kSpeakerU1 - ch;
        }

        return arrangement;
    }
} // namespace

//==============================================================================
std::unique_ptr<VstHost> VstHost::load (const std::string& libraryPath, std::string& error)
{
    std::unique_ptr<VstHost> host (new VstHost());

    // RTLD_NOW resolves every symbol at load, so a library with missing dependencies fails here
    // instead of in the middle of a test.
    host->library_ = dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (host->library_ == nullptr)
    {
        const char* reason = dlerror();
        error = "dlopen failed: " + std::string (reason != nullptr ? reason : "unknown");
        return nullptr;
    }

    auto* entry = dlsym (host->library_, "VSTPluginMain");
    // Both flags are recorded before the missing-entry check so a test can inspect what the
    // library exports.
    host->hasVstPluginMainSymbol_ = entry != nullptr;
    host->hasMainSymbol_ = dlsym (host->library_, "main") != nullptr;

    if (entry == nullptr)
    {
        error = "VSTPluginMain not exported";
        return nullptr;
    }

    PluginEntry pluginMain = nullptr;
    static_assert (sizeof (pluginMain) == sizeof (entry), "function and object pointers differ in size");
    // A void* from dlsym cannot be cast directly to a function pointer in portable C++, so the
    // bits are copied instead; the static_assert guarantees that both sizes match.
    std::memcpy (&pluginMain, &entry, sizeof (pluginMain));

    // The time info is filled before VSTPluginMain runs because the plug-in may ask for
    // audioMasterGetTime from inside its entry point.
    host->timeInfo_.sampleRate = host->sampleRate_;
    host->timeInfo_.tempo = 120.0;
    host->timeInfo_.timeSigNumerator = 4;
    host->timeInfo_.timeSigDenominator = 4;
    host->timeInfo_.flags = vst::kVstTempoValid | vst::kVstTimeSigValid | vst::kVstPpqPosValid;

    // effect->user is still unset while VSTPluginMain runs, so hostCallback falls back to this
    // global to find the host. It is cleared straight afterwards so later calls without a user
    // pointer get 0.
    hostBeingLoaded.store (host.get());
    host->effect_ = pluginMain (&VstHost::hostCallback);
    hostBeingLoaded.store (nullptr);

    if (host->effect_ == nullptr)
    {
        error = "VSTPluginMain returned null";
        return nullptr;
    }

    if (host->effect_->magic != vst::kEffectMagic)
    {
        error = "AEffect magic is not 'VstP'";
        // Nulling effect_ keeps the destructor's close() from dispatching to the object. The
        // returned nullptr destroys the host, and the destructor unloads the library.
        host->effect_ = nullptr; // don't talk to an object we don't understand
        return nullptr;
    }

    host->effect_->user = host.get();
    host->dispatch (vst::effOpen);
    // opened_ is set only after effOpen, so close() sends effClose only to a plug-in that was
    // opened.
    host->opened_ = true;
    return host;
}

VstHost::~VstHost()
{
    // The plug-in's code lives in the library, so effClose must run before dlclose.
    close();

    if (library_ != nullptr)
        dlclose (library_);
}

void VstHost::close()
{
    // A second close() does nothing, because effect_ is null after the first. After close,
    // effect() and dispatch() must not be used, since they dereference effect_.
    if (effect_ != nullptr)
    {
        if (resumed_)
            suspend();

        if (opened_)
            dispatch (vst::effClose); // the plug-in deletes itself here
    }

    opened_ = false;
    effect_ = nullptr;
}

//==============================================================================
std::intptr_t VSTCALLBACK VstHost::hostCallback (vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                                 std::intptr_t value, void* ptr, float opt)
{
    // audioMasterVersion may be asked before there is any AEffect to speak of.
    if (opcode == vst::audioMasterVersion)
        return kVstVersion;

    // Answered here and not passed to handleCallback, so audioMasterVersion never appears in
    // hostOpcodesSeen.
    VstHost* host = effect != nullptr ? static_cast<VstHost*> (effect->user) : nullptr;

    if (host == nullptr)
        host = hostBeingLoaded.load();

    if (host == nullptr)
        return 0;

    return host->handleCallback (opcode, index, value, ptr, opt);
}

std::intptr_t VstHost::handleCallback (std::int32_t opcode, std::int32_t index, std::intptr_t, void* ptr, float opt)
{
    {
        // The lock covers only the recording, not the answer, so the accessors may copy the
        // records while the plug-in is calling from another thread.
        const std::lock_guard<std::mutex> lock (recordLock_);
        opcodesSeen_.push_back (opcode);

        if (opcode == vst::audioMasterAutomate)
            automateCalls_.push_back ({ index, opt });
    }

    switch (opcode)
    {
        case vst::audioMasterAutomate:                return 0;
        case vst::audioMasterCurrentId:               return 0;
        case vst::audioMasterIdle:                    return 0;
        // The pointer stays valid for the host's lifetime, and the block loop in processReplacing
        // advances samplePos.
        case vst::audioMasterGetTime:                 return reinterpret_cast<std::intptr_t> (&timeInfo_);
        case vst::audioMasterProcessEvents:           return 0;
        case vst::audioMasterIOChanged:               return 0;
        case vst::audioMasterSizeWindow:              return 0;
        // The sample rate is truncated to an integer: 44100.0 becomes 44100.
        case vst::audioMasterGetSampleRate:           return static_cast<std::intptr_t> (sampleRate_);
        case vst::audioMasterGetBlockSize:            return blockSize_;
        case vst::audioMasterGetInputLatency:         return 0;
        case vst::audioMasterGetOutputLatency:        return 0;
        case vst::audioMasterGetCurrentProcessLevel:  return vst::kVstProcessLevelUnknown;
        case vst::audioMasterGetAutomationState:      return vst::kVstAutomationUnsupported;
        case vst::audioMasterGetLanguage:             return vst::kVstLangEnglish;
        case vst::audioMasterGetVendorVersion:        return 1;
        case vst::audioMasterCanDo:                   return 0;
        case vst::audioMasterUpdateDisplay:           return 1;
        case vst::audioMasterBeginEdit:               return 1;
        case vst::audioMasterEndEdit:                 return 1;

        case vst::audioMasterGetVendorString:
            if (ptr != nullptr) copyString (ptr, hostVendor, vst::kVstMaxVendorStrLen);
            return 1;

        case vst::audioMasterGetProductString:
            if (ptr != nullptr) copyString (ptr, hostProduct, vst::kVstMaxProductStrLen);
            return 1;

        default:
            return 0;
    }
}

//==============================================================================
std::intptr_t VstHost::dispatch (std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr, float opt)
{
    return effect_->dispatcher (effect_, opcode, index, value, ptr, opt);
}

std::string VstHost::getString (std::int32_t opcode, std::int32_t index)
{
    // If the plug-in writes nothing, the cleared first byte yields an empty string. If it fills
    // all 256 bytes without a '\0', the canary leaves no terminator, and the test fails.
    std::vector<char> buffer (stringBufferSize, canary);
    buffer[0] = '\0'; // some hosts only clear the first byte
    dispatch (opcode, index, 0, buffer.data());

    // Example: a reply of "Gain\0" puts the first '\0' at offset 4, so "Gain" is returned and the
    // canary bytes after it are ignored.
    const auto terminator = std::find (buffer.begin(), buffer.end(), '\0');

    if (terminator == buffer.end())
    {
        ADD_FAILURE() << "opcode " << opcode << " index " << index << " left an unterminated string";
        return {};
    }

    return std::string (buffer.begin(), terminator);
}

std::string VstHost::programName (int index, bool& ok)
{
    std::vector<char> buffer (stringBufferSize, canary);
    buffer[0] = '\0';
    // The value -1 goes in the dispatcher's value slot, and ok is true only for an exact return of
    // 1.
    ok = dispatch (vst::effGetProgramNameIndexed, index, -1, buffer.data()) == 1;

    const auto terminator = std::find (buffer.begin(), buffer.end(), '\0');

    if (terminator == buffer.end())
    {
        ADD_FAILURE() << "program name " << index << " is unterminated";
        return {};
    }

    return std::string (buffer.begin(), terminator);
}

void VstHost::setCurrentProgramName (const std::string& name)
{
    // The name is copied into a writable, '\0'-terminated buffer because the dispatcher takes a
    // non-const pointer; an empty name sends a single '\0'.
    std::vector<char> bytes (name.begin(), name.end());
    bytes.push_back ('\0');
    dispatch (vst::effSetProgramName, 0, 0, bytes.data());
}

std::intptr_t VstHost::canDo (const char* what)
{
    // The cast is only for the dispatcher's void* parameter.
    return dispatch (vst::effCanDo, 0, 0, const_cast<char*> (what));
}

void VstHost::setParameter (int index, float value)
{
    effect_->setParameter (effect_, index, value);
}

float VstHost::getParameter (int index)
{
    return effect_->getParameter (effect_, index);
}

std::vector<std::uint8_t> VstHost::getChunk (bool programOnly)
{
    void* data = nullptr;
    // The plug-in writes a pointer to its own memory into data and returns the byte count. The
    // bytes are copied out at once, so the vector does not depend on how long that memory lives.
    const auto size = dispatch (vst::effGetChunk, programOnly ? 1 : 0, 0, &data);

    // A zero or negative size or a null pointer gives an empty vector, which the tests treat as no
    // chunk.
    if (size <= 0 || data == nullptr)
        return {};

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    return std::vector<std::uint8_t> (bytes, bytes + size);
}

std::intptr_t VstHost::setChunk (const std::vector<std::uint8_t>& data, bool programOnly)
{
    // Hosts hand over their own copy; the plug-in must not keep the pointer.
    std::vector<std::uint8_t> copy (data);
    // The size goes in the value slot and the bytes in ptr. copy is destroyed when this returns.
    return dispatch (vst::effSetChunk, programOnly ? 1 : 0, static_cast<std::intptr_t> (copy.size()), copy.data());
}

std::intptr_t VstHost::setSpeakerArrangement (int numInputs, int numOutputs)
{
    auto inputs = makeArrangement (numInputs);
    auto outputs = makeArrangement (numOutputs);
    // The input layout goes by address in the value slot and the output layout in ptr. Both are
    // locals that live only for this call.
    return dispatch (vst::effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t> (&inputs), &outputs);
}

std::pair<int, int> VstHost::speakerArrangementChannels()
{
    vst::VstSpeakerArrangement* inputs = nullptr;
    vst::VstSpeakerArrangement* outputs = nullptr;

    // The plug-in answers by pointing inputs and outputs at its own arrangements. A return of 0 or
    // either pointer left null gives {-1, -1}.
    if (dispatch (vst::effGetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t> (&inputs), &outputs) == 0
        || inputs == nullptr || outputs == nullptr)
        return { -1, -1 };

    return { inputs->numChannels, outputs->numChannels };
}

//==============================================================================
void VstHost::resume (double sampleRate, int maxBlockSize)
{
    // The stored values are what audioMasterGetSampleRate, audioMasterGetBlockSize and the time
    // info report, so callbacks during the dispatches below already see the new settings.
    sampleRate_ = sampleRate;
    blockSize_ = maxBlockSize;
    timeInfo_.sampleRate = sampleRate;

    // The sample rate travels in the float opt argument, and the block size in value.
    dispatch (vst::effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
    dispatch (vst::effSetBlockSize, 0, maxBlockSize);
    // The rate and block size are sent before effMainsChanged(1) and effStartProcess, so the
    // plug-in knows both when it is turned on.
    dispatch (vst::effMainsChanged, 0, 1);
    dispatch (vst::effStartProcess);
    resumed_ = true;
}

void VstHost::suspend()
{
    dispatch (vst::effStopProcess);
    dispatch (vst::effMainsChanged, 0, 0);
    resumed_ = false;
}

std::vector<std::vector<float>> VstHost::processReplacing (const std::vector<std::vector<float>>& inputs)
{
    const auto numInputs = static_cast<std::size_t> (effect_->numInputs);
    const auto numOutputs = static_cast<std::size_t> (effect_->numOutputs);

    // A call before resume or with the wrong number of channels fails the test and returns no
    // channels.
    if (! resumed_ || inputs.size() != numInputs)
    {
        ADD_FAILURE() << "processReplacing needs resume() and " << numInputs << " input channels";
        return {};
    }

    // The length is taken from the first channel, so every input channel must be at least this
    // long. With no inputs the length is 0, no block runs, and numOutputs empty channels are
    // returned.
    const auto length = inputs.empty() ? std::size_t { 0 } : inputs.front().size();
    std::vector<std::vector<float>> outputs (numOutputs, std::vector<float> (length, 0.0f));

    // Work on copies: the plug-in may legally write to its input buffers.
    std::vector<std::vector<float>> inputCopies (inputs);
    std::vector<float*> inputPointers (numInputs);
    std::vector<float*> outputPointers (numOutputs);

    // The signal is cut into blocks of at most blockSize_: 8192 samples at 512 give 16 calls, and
    // 1000 samples give 512 then 488.
    for (std::size_t start = 0; start < length; start += static_cast<std::size_t> (blockSize_))
    {
        const auto count = std::min (length - start, static_cast<std::size_t> (blockSize_));

        for (std::size_t ch = 0; ch < numInputs; ++ch)
            inputPointers[ch] = inputCopies[ch].data() + start;

        for (std::size_t ch = 0; ch < numOutputs; ++ch)
            outputPointers[ch] = outputs[ch].data() + start;

        effect_->processReplacing (effect_, inputPointers.data(), outputPointers.data(),
                                   static_cast<std::int32_t> (count));
        // samplePos advances by each block's length, so audioMasterGetTime during later blocks
        // reports the running position.
        timeInfo_.samplePos += static_cast<double> (count);
    }

    return outputs;
}

//==============================================================================
std::vector<VstHost::AutomateCall> VstHost::automateCalls() const
{
    const std::lock_guard<std::mutex> lock (recordLock_);
    // A copy is returned so the caller can inspect it without holding recordLock_.
    return automateCalls_;
}

std::vector<std::int32_t> VstHost::hostOpcodesSeen() const
{
    const std::lock_guard<std::mutex> lock (recordLock_);
    return opcodesSeen_;
}

void VstHost::clearRecords()
{
    const std::lock_guard<std::mutex> lock (recordLock_);
    // The tests clear the records to ignore what the plug-in asked during load and effOpen.
    automateCalls_.clear();
    opcodesSeen_.clear();
}

} // namespace ombrelane::testing
