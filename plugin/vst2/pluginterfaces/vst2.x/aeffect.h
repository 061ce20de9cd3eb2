// Ombrelane — VST 2.4 binary interface, core part.
//
// Written for this project from the publicly documented VST 2.4 binary
// interface (structure layouts, opcode numbers, flag bits). It covers what
// JUCE's VST 2 client wrapper and JUCE's VST 2 hosting code refer to.
//
// This file is included *inside* a namespace (JUCE uses `namespace Vst2 { ... }`),
// after <cstdint> is already available. Therefore:
//   * it must not #include anything itself;
//   * only `kVstVersion` and `VSTCALLBACK` are macros (JUCE uses both without
//     a namespace prefix); everything else is a type, enum or constexpr so it
//     can be named as `Vst2::X`;
//   * only fixed-width and pointer types are used, so the layout is the same
//     on every 64-bit target (LP64 Linux/macOS and LLP64 Windows).

#ifndef OMBRELANE_VST2_AEFFECT_H
#define OMBRELANE_VST2_AEFFECT_H

#if defined(_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

// Interface version reported by effGetVstVersion / expected from audioMasterVersion.
#define kVstVersion 2400

#if defined(_MSC_VER)
 #pragma pack(push, 8)
#endif

//==============================================================================
// Basic types
typedef int16_t  VstInt16;
typedef int32_t  VstInt32;
typedef int64_t  VstInt64;
typedef intptr_t VstIntPtr;   // pointer-sized: 8 bytes on 64-bit targets

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback)      (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                           VstIntPtr value, void* ptr, float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc)    (AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                           VstIntPtr value, void* ptr, float opt);
typedef void      (VSTCALLBACK* AEffectProcessProc)       (AEffect* effect, float** inputs, float** outputs,
                                                           VstInt32 sampleFrames);
typedef void      (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs, double** outputs,
                                                           VstInt32 sampleFrames);
typedef void      (VSTCALLBACK* AEffectSetParameterProc)  (AEffect* effect, VstInt32 index, float parameter);
typedef float     (VSTCALLBACK* AEffectGetParameterProc)  (AEffect* effect, VstInt32 index);

// 'VstP', first character in the most significant byte.
constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

//==============================================================================
// The block a plug-in hands to its host. 192 bytes on 64-bit targets.
struct AEffect
{
    VstInt32 magic;                                   // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;                       // accumulating process, obsolete
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;

    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                                   // VstAEffectFlags

    VstIntPtr resvd1;                                 // reserved for the host, leave 0
    VstIntPtr resvd2;                                 // reserved for the host, leave 0

    VstInt32 initialDelay;                            // latency in samples
    VstInt32 realQualities;                           // obsolete
    VstInt32 offQualities;                            // obsolete
    float ioRatio;                                    // obsolete

    void* object;                                     // the plug-in's own instance pointer
    void* user;                                       // free for the host

    VstInt32 uniqueID;                                // four-character registered id
    VstInt32 version;                                 // plug-in version, e.g. 0x10000 for 1.0.0

    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;

    char future[56];                                  // reserved, zero
};

//==============================================================================
// Host-to-plug-in opcodes, 1.0 range (the 2.x range continues in aeffectx.h).
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,                   //  1
    effSetProgram,              //  2
    effGetProgram,              //  3
    effSetProgramName,          //  4
    effGetProgramName,          //  5
    effGetParamLabel,           //  6
    effGetParamDisplay,         //  7
    effGetParamName,            //  8
    effGetVu,                   //  9  obsolete
    effSetSampleRate,           // 10
    effSetBlockSize,            // 11
    effMainsChanged,            // 12
    effEditGetRect,             // 13
    effEditOpen,                // 14
    effEditClose,               // 15
    effEditDraw,                // 16  obsolete
    effEditMouse,               // 17  obsolete
    effEditKey,                 // 18  obsolete
    effEditIdle,                // 19
    effEditTop,                 // 20  obsolete
    effEditSleep,               // 21  obsolete
    effIdentify,                // 22  obsolete
    effGetChunk,                // 23
    effSetChunk,                // 24

    effNumOpcodes               // 25
};

// Plug-in-to-host opcodes, 1.0 range (the 2.x range continues in aeffectx.h).
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,         //  1
    audioMasterCurrentId,       //  2
    audioMasterIdle,            //  3
    audioMasterPinConnected     //  4  obsolete
};

// Bits of AEffect::flags.
enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsHasClip            = 1 << 1,   // obsolete
    effFlagsHasVu              = 1 << 2,   // obsolete
    effFlagsCanMono            = 1 << 3,   // obsolete
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsExtIsAsync         = 1 << 10,  // obsolete
    effFlagsExtHasBuffer       = 1 << 11,  // obsolete
    effFlagsCanDoubleReplacing = 1 << 12
};

// Buffer sizes, terminating zero included, that hosts provide for string opcodes.
enum Vst2StringConstants
{
    kVstMaxProgNameLen   = 24,   // effGetProgramName, effSetProgramName, effGetProgramNameIndexed
    kVstMaxParamStrLen   = 8,    // effGetParamLabel, effGetParamDisplay, effGetParamName
    kVstMaxVendorStrLen  = 64,   // effGetVendorString, audioMasterGetVendorString
    kVstMaxProductStrLen = 64,   // effGetProductString, audioMasterGetProductString
    kVstMaxEffectNameLen = 32    // effGetEffectName
};

//==============================================================================
// Layout checks (64-bit targets).
#if (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8) || defined(_WIN64)
static_assert (sizeof (VstIntPtr) == 8, "VstIntPtr must be pointer-sized");
static_assert (sizeof (AEffect) == 192, "AEffect size");
static_assert (__builtin_offsetof (AEffect, magic)                  ==   0, "AEffect::magic");
static_assert (__builtin_offsetof (AEffect, dispatcher)             ==   8, "AEffect::dispatcher");
static_assert (__builtin_offsetof (AEffect, process)                ==  16, "AEffect::process");
static_assert (__builtin_offsetof (AEffect, setParameter)           ==  24, "AEffect::setParameter");
static_assert (__builtin_offsetof (AEffect, getParameter)           ==  32, "AEffect::getParameter");
static_assert (__builtin_offsetof (AEffect, numPrograms)            ==  40, "AEffect::numPrograms");
static_assert (__builtin_offsetof (AEffect, numParams)              ==  44, "AEffect::numParams");
static_assert (__builtin_offsetof (AEffect, numInputs)              ==  48, "AEffect::numInputs");
static_assert (__builtin_offsetof (AEffect, numOutputs)             ==  52, "AEffect::numOutputs");
static_assert (__builtin_offsetof (AEffect, flags)                  ==  56, "AEffect::flags");
static_assert (__builtin_offsetof (AEffect, resvd1)                 ==  64, "AEffect::resvd1");
static_assert (__builtin_offsetof (AEffect, resvd2)                 ==  72, "AEffect::resvd2");
static_assert (__builtin_offsetof (AEffect, initialDelay)           ==  80, "AEffect::initialDelay");
static_assert (__builtin_offsetof (AEffect, realQualities)          ==  84, "AEffect::realQualities");
static_assert (__builtin_offsetof (AEffect, offQualities)           ==  88, "AEffect::offQualities");
static_assert (__builtin_offsetof (AEffect, ioRatio)                ==  92, "AEffect::ioRatio");
static_assert (__builtin_offsetof (AEffect, object)                 ==  96, "AEffect::object");
static_assert (__builtin_offsetof (AEffect, user)                   == 104, "AEffect::user");
static_assert (__builtin_offsetof (AEffect, uniqueID)               == 112, "AEffect::uniqueID");
static_assert (__builtin_offsetof (AEffect, version)                == 116, "AEffect::version");
static_assert (__builtin_offsetof (AEffect, processReplacing)       == 120, "AEffect::processReplacing");
static_assert (__builtin_offsetof (AEffect, processDoubleReplacing) == 128, "AEffect::processDoubleReplacing");
static_assert (__builtin_offsetof (AEffect, future)                 == 136, "AEffect::future");
#endif

static_assert (sizeof (VstInt16) == 2 && sizeof (VstInt32) == 4 && sizeof (VstInt64) == 8, "fixed-width types");
static_assert (sizeof (VstIntPtr) == sizeof (void*), "VstIntPtr must be pointer-sized");
static_assert (sizeof (float) == 4, "float must be 32-bit");
static_assert (kEffectMagic == 0x56737450, "'VstP'");

#if defined(_MSC_VER)
 #pragma pack(pop)
#endif

#endif // OMBRELANE_VST2_AEFFECT_H
