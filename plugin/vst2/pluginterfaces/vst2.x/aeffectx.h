// Ombrelane — VST 2.4 binary interface, 2.x extensions.
//
// Written for this project from the publicly documented VST 2.4 binary
// interface. Same rules as aeffect.h: included inside a namespace, no
// #include of its own, no macros other than those in aeffect.h, fixed-width
// and pointer types only.

#ifndef OMBRELANE_VST2_AEFFECTX_H
#define OMBRELANE_VST2_AEFFECTX_H

#ifndef OMBRELANE_VST2_AEFFECT_H
 #error "aeffect.h must be included before aeffectx.h"
#endif

#if defined(_MSC_VER)
 #pragma pack(push, 8)
#endif

//==============================================================================
// String buffer sizes (terminating zero included) used by the 2.x structures.
enum VstStringConstants
{
    kVstMaxNameLen       = 64,
    kVstMaxLabelLen      = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen   = 100
};

//==============================================================================
// Events (effProcessEvents / audioMasterProcessEvents)

// A generic event; the concrete kinds below share its 16-byte header.
struct VstEvent
{
    VstInt32 type;          // VstEventTypes
    VstInt32 byteSize;      // sizeof (concrete event) - 2 * sizeof (VstInt32)
    VstInt32 deltaFrames;   // sample offset inside the current block
    VstInt32 flags;
    char data[16];
};

enum VstEventTypes
{
    kVstMidiType      = 1,
    kVstAudioType     = 2,  // obsolete
    kVstVideoType     = 3,  // obsolete
    kVstParameterType = 4,  // obsolete
    kVstTriggerType   = 5,  // obsolete
    kVstSysExType     = 6
};

// A list of events. `events` is declared with two entries but the block is
// allocated with room for `numEvents` pointers.
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;     // zero
    VstEvent* events[2];
};

struct VstMidiEvent
{
    VstInt32 type;          // kVstMidiType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;         // VstMidiEventFlags
    VstInt32 noteLength;    // in samples, 0 if unknown
    VstInt32 noteOffset;    // in samples from note start
    char midiData[4];       // 1 to 3 MIDI bytes, midiData[3] reserved
    char detune;            // -64 to +63 cents
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

enum VstMidiEventFlags
{
    kVstMidiEventIsRealtime = 1 << 0
};

struct VstMidiSysexEvent
{
    VstInt32 type;          // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;         // zero
    VstInt32 dumpBytes;     // size of sysexDump
    VstIntPtr resvd1;       // zero
    char* sysexDump;
    VstIntPtr resvd2;       // zero
};

//==============================================================================
// Transport (audioMasterGetTime)

struct VstTimeInfo
{
    double samplePos;               // current position in samples
    double sampleRate;
    double nanoSeconds;             // system time
    double ppqPos;                  // musical position in quarter notes
    double tempo;                   // beats per minute
    double barStartPos;             // quarter-note position of the last bar start
    double cycleStartPos;           // loop start, quarter notes
    double cycleEndPos;             // loop end, quarter notes
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;        // VstSmpteFrameRate
    VstInt32 samplesToNextClock;
    VstInt32 flags;                 // VstTimeInfoFlags
};

enum VstTimeInfoFlags
{
    kVstTransportChanged     = 1,
    kVstTransportPlaying     = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording   = 1 << 3,
    kVstAutomationWriting    = 1 << 6,
    kVstAutomationReading    = 1 << 7,
    kVstNanosValid           = 1 << 8,
    kVstPpqPosValid          = 1 << 9,
    kVstTempoValid           = 1 << 10,
    kVstBarsValid            = 1 << 11,
    kVstCyclePosValid        = 1 << 12,
    kVstTimeSigValid         = 1 << 13,
    kVstSmpteValid           = 1 << 14,
    kVstClockValid           = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps    = 0,
    kVstSmpte25fps    = 1,
    kVstSmpte2997fps  = 2,
    kVstSmpte30fps    = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps   = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps   = 10,
    kVstSmpte249fps   = 11,
    kVstSmpte599fps   = 12,
    kVstSmpte60fps    = 13
};

//==============================================================================
// Opcodes of the 2.x range

// Plug-in-to-host, continuing AudioMasterOpcodes.
enum AudioMasterOpcodesX
{
    audioMasterWantMidi = audioMasterPinConnected + 2,  //  6  obsolete
    audioMasterGetTime,                                 //  7
    audioMasterProcessEvents,                           //  8
    audioMasterSetTime,                                 //  9  obsolete
    audioMasterTempoAt,                                 // 10  obsolete
    audioMasterGetNumAutomatableParameters,             // 11  obsolete
    audioMasterGetParameterQuantization,                // 12  obsolete
    audioMasterIOChanged,                               // 13
    audioMasterNeedIdle,                                // 14  obsolete
    audioMasterSizeWindow,                              // 15
    audioMasterGetSampleRate,                           // 16
    audioMasterGetBlockSize,                            // 17
    audioMasterGetInputLatency,                         // 18
    audioMasterGetOutputLatency,                        // 19
    audioMasterGetPreviousPlug,                         // 20  obsolete
    audioMasterGetNextPlug,                             // 21  obsolete
    audioMasterWillReplaceOrAccumulate,                 // 22  obsolete
    audioMasterGetCurrentProcessLevel,                  // 23
    audioMasterGetAutomationState,                      // 24
    audioMasterOfflineStart,                            // 25
    audioMasterOfflineRead,                             // 26
    audioMasterOfflineWrite,                            // 27
    audioMasterOfflineGetCurrentPass,                   // 28
    audioMasterOfflineGetCurrentMetaPass,               // 29
    audioMasterSetOutputSampleRate,                     // 30  obsolete
    audioMasterGetOutputSpeakerArrangement,             // 31  obsolete
    audioMasterGetVendorString,                         // 32
    audioMasterGetProductString,                        // 33
    audioMasterGetVendorVersion,                        // 34
    audioMasterVendorSpecific,                          // 35
    audioMasterSetIcon,                                 // 36  obsolete
    audioMasterCanDo,                                   // 37
    audioMasterGetLanguage,                             // 38
    audioMasterOpenWindow,                              // 39  obsolete
    audioMasterCloseWindow,                             // 40  obsolete
    audioMasterGetDirectory,                            // 41
    audioMasterUpdateDisplay,                           // 42
    audioMasterBeginEdit,                               // 43
    audioMasterEndEdit,                                 // 44
    audioMasterOpenFileSelector,                        // 45
    audioMasterCloseFileSelector,                       // 46
    audioMasterEditFile,                                // 47  obsolete
    audioMasterGetChunkFile,                            // 48  obsolete
    audioMasterGetInputSpeakerArrangement               // 49  obsolete
};

// Host-to-plug-in, continuing AEffectOpcodes.
enum AEffectXOpcodes
{
    effProcessEvents = effNumOpcodes,   // 25
    effCanBeAutomated,                  // 26
    effString2Parameter,                // 27
    effGetNumProgramCategories,         // 28  obsolete
    effGetProgramNameIndexed,           // 29
    effCopyProgram,                     // 30  obsolete
    effConnectInput,                    // 31  obsolete
    effConnectOutput,                   // 32  obsolete
    effGetInputProperties,              // 33
    effGetOutputProperties,             // 34
    effGetPlugCategory,                 // 35
    effGetCurrentPosition,              // 36  obsolete
    effGetDestinationBuffer,            // 37  obsolete
    effOfflineNotify,                   // 38
    effOfflinePrepare,                  // 39
    effOfflineRun,                      // 40
    effProcessVarIo,                    // 41
    effSetSpeakerArrangement,           // 42
    effSetBlockSizeAndSampleRate,       // 43  obsolete
    effSetBypass,                       // 44
    effGetEffectName,                   // 45
    effGetErrorText,                    // 46  obsolete
    effGetVendorString,                 // 47
    effGetProductString,                // 48
    effGetVendorVersion,                // 49
    effVendorSpecific,                  // 50
    effCanDo,                           // 51
    effGetTailSize,                     // 52
    effIdle,                            // 53  obsolete
    effGetIcon,                         // 54  obsolete
    effSetViewPosition,                 // 55  obsolete
    effGetParameterProperties,          // 56
    effKeysRequired,                    // 57  obsolete
    effGetVstVersion,                   // 58
    effEditKeyDown,                     // 59
    effEditKeyUp,                       // 60
    effSetEditKnobMode,                 // 61
    effGetMidiProgramName,              // 62
    effGetCurrentMidiProgram,           // 63
    effGetMidiProgramCategory,          // 64
    effHasMidiProgramsChanged,          // 65
    effGetMidiKeyName,                  // 66
    effBeginSetProgram,                 // 67
    effEndSetProgram,                   // 68
    effGetSpeakerArrangement,           // 69
    effShellGetNextPlugin,              // 70
    effStartProcess,                    // 71
    effStopProcess,                     // 72
    effSetTotalSampleToProcess,         // 73
    effSetPanLaw,                       // 74
    effBeginLoadBank,                   // 75
    effBeginLoadProgram,                // 76
    effSetProcessPrecision,             // 77
    effGetNumMidiInputChannels,         // 78
    effGetNumMidiOutputChannels         // 79
};

//==============================================================================
// Values exchanged through the opcodes above

enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64 = 1
};

enum VstProcessLevels
{
    kVstProcessLevelUnknown  = 0,
    kVstProcessLevelUser     = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline  = 4
};

enum VstAutomationStates
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff         = 1,
    kVstAutomationRead        = 2,
    kVstAutomationWrite       = 3,
    kVstAutomationReadWrite   = 4
};

enum VstHostLanguage
{
    kVstLangEnglish  = 1,
    kVstLangGerman   = 2,
    kVstLangFrench   = 3,
    kVstLangItalian  = 4,
    kVstLangSpanish  = 5,
    kVstLangJapanese = 6
};

enum VstPlugCategory
{
    kPlugCategUnknown        = 0,
    kPlugCategEffect         = 1,
    kPlugCategSynth          = 2,
    kPlugCategAnalysis       = 3,
    kPlugCategMastering      = 4,
    kPlugCategSpacializer    = 5,
    kPlugCategRoomFx         = 6,
    kPlugSurroundFx          = 7,
    kPlugCategRestoration    = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell          = 10,
    kPlugCategGenerator      = 11,

    kPlugCategMaxCount       = 12
};

//==============================================================================
// Editor rectangle (effEditGetRect)

struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

//==============================================================================
// Pins (effGetInputProperties / effGetOutputProperties)

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;                          // VstPinPropertiesFlags
    VstInt32 arrangementType;                // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];                         // reserved, zero
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive   = 1 << 0,
    kVstPinIsStereo   = 1 << 1,   // this pin is the first of a stereo pair
    kVstPinUseSpeaker = 1 << 2    // arrangementType is valid
};

//==============================================================================
// Speakers (effSetSpeakerArrangement / effGetSpeakerArrangement)

struct VstSpeakerProperties
{
    float azimuth;                           // radians, -pi..pi
    float elevation;                         // radians, -pi/2..pi/2
    float radius;                            // metres
    float reserved;                          // zero
    char name[kVstMaxNameLen];
    VstInt32 type;                           // VstSpeakerType
    char future[28];                         // reserved, zero
};

// `speakers` is declared with eight entries; a block for more channels is
// allocated larger by the caller.
struct VstSpeakerArrangement
{
    VstInt32 type;                           // VstSpeakerArrangementType
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerType
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM   = 0,    // mono
    kSpeakerL   = 1,
    kSpeakerR   = 2,
    kSpeakerC   = 3,
    kSpeakerLfe = 4,
    kSpeakerLs  = 5,
    kSpeakerRs  = 6,
    kSpeakerLc  = 7,
    kSpeakerRc  = 8,
    kSpeakerS   = 9,
    kSpeakerCs  = kSpeakerS,
    kSpeakerSl  = 10,
    kSpeakerSr  = 11,
    kSpeakerTm  = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
};

// User-defined speaker types count down from -1.
enum VstUserSpeakerType
{
    kSpeakerU32 = -32, kSpeakerU31, kSpeakerU30, kSpeakerU29, kSpeakerU28, kSpeakerU27, kSpeakerU26, kSpeakerU25,
    kSpeakerU24,       kSpeakerU23, kSpeakerU22, kSpeakerU21, kSpeakerU20, kSpeakerU19, kSpeakerU18, kSpeakerU17,
    kSpeakerU16,       kSpeakerU15, kSpeakerU14, kSpeakerU13, kSpeakerU12, kSpeakerU11, kSpeakerU10, kSpeakerU9,
    kSpeakerU8,        kSpeakerU7,  kSpeakerU6,  kSpeakerU5,  kSpeakerU4,  kSpeakerU3,  kSpeakerU2,  kSpeakerU1
};

enum VstSpeakerArrangementType
{
    kSpeakerArrUserDefined     = -2,
    kSpeakerArrEmpty           = -1,
    kSpeakerArrMono            = 0,   // M
    kSpeakerArrStereo          = 1,   // L R
    kSpeakerArrStereoSurround  = 2,   // Ls Rs
    kSpeakerArrStereoCenter    = 3,   // Lc Rc
    kSpeakerArrStereoSide      = 4,   // Sl Sr
    kSpeakerArrStereoCLfe      = 5,   // C Lfe
    kSpeakerArr30Cine          = 6,   // L R C
    kSpeakerArr30Music         = 7,   // L R S
    kSpeakerArr31Cine          = 8,   // L R C Lfe
    kSpeakerArr31Music         = 9,   // L R Lfe S
    kSpeakerArr40Cine          = 10,  // L R C S
    kSpeakerArr40Music         = 11,  // L R Ls Rs
    kSpeakerArr41Cine          = 12,  // L R C Lfe S
    kSpeakerArr41Music         = 13,  // L R Lfe Ls Rs
    kSpeakerArr50              = 14,  // L R C Ls Rs
    kSpeakerArr51              = 15,  // L R C Lfe Ls Rs
    kSpeakerArr60Cine          = 16,  // L R C Ls Rs Cs
    kSpeakerArr60Music         = 17,  // L R Ls Rs Sl Sr
    kSpeakerArr61Cine          = 18,  // L R C Lfe Ls Rs Cs
    kSpeakerArr61Music         = 19,  // L R Lfe Ls Rs Sl Sr
    kSpeakerArr70Cine          = 20,  // L R C Ls Rs Lc Rc
    kSpeakerArr70Music         = 21,  // L R C Ls Rs Sl Sr
    kSpeakerArr71Cine          = 22,  // L R C Lfe Ls Rs Lc Rc
    kSpeakerArr71Music         = 23,  // L R C Lfe Ls Rs Sl Sr
    kSpeakerArr80Cine          = 24,  // L R C Ls Rs Lc Rc Cs
    kSpeakerArr80Music         = 25,  // L R C Ls Rs Cs Sl Sr
    kSpeakerArr81Cine          = 26,  // L R C Lfe Ls Rs Lc Rc Cs
    kSpeakerArr81Music         = 27,  // L R C Lfe Ls Rs Cs Sl Sr
    kSpeakerArr102             = 28,  // L R C Lfe Ls Rs Tfl Tfc Tfr Trl Trr Lfe2

    kNumSpeakerArr             = 29
};

//==============================================================================
// Layout checks. Structures without pointers have the same layout on every
// target; those holding pointers are checked for 64-bit targets.

static_assert (sizeof (VstEvent) == 32, "VstEvent size");
static_assert (__builtin_offsetof (VstEvent, type)        ==  0, "VstEvent::type");
static_assert (__builtin_offsetof (VstEvent, byteSize)    ==  4, "VstEvent::byteSize");
static_assert (__builtin_offsetof (VstEvent, deltaFrames) ==  8, "VstEvent::deltaFrames");
static_assert (__builtin_offsetof (VstEvent, flags)       == 12, "VstEvent::flags");
static_assert (__builtin_offsetof (VstEvent, data)        == 16, "VstEvent::data");

static_assert (sizeof (VstMidiEvent) == 32, "VstMidiEvent size");
static_assert (__builtin_offsetof (VstMidiEvent, type)            ==  0, "VstMidiEvent::type");
static_assert (__builtin_offsetof (VstMidiEvent, byteSize)        ==  4, "VstMidiEvent::byteSize");
static_assert (__builtin_offsetof (VstMidiEvent, deltaFrames)     ==  8, "VstMidiEvent::deltaFrames");
static_assert (__builtin_offsetof (VstMidiEvent, flags)           == 12, "VstMidiEvent::flags");
static_assert (__builtin_offsetof (VstMidiEvent, noteLength)      == 16, "VstMidiEvent::noteLength");
static_assert (__builtin_offsetof (VstMidiEvent, noteOffset)      == 20, "VstMidiEvent::noteOffset");
static_assert (__builtin_offsetof (VstMidiEvent, midiData)        == 24, "VstMidiEvent::midiData");
static_assert (__builtin_offsetof (VstMidiEvent, detune)          == 28, "VstMidiEvent::detune");
static_assert (__builtin_offsetof (VstMidiEvent, noteOffVelocity) == 29, "VstMidiEvent::noteOffVelocity");
static_assert (__builtin_offsetof (VstMidiEvent, reserved1)       == 30, "VstMidiEvent::reserved1");
static_assert (__builtin_offsetof (VstMidiEvent, reserved2)       == 31, "VstMidiEvent::reserved2");

static_assert (sizeof (VstTimeInfo) == 88, "VstTimeInfo size");
static_assert (__builtin_offsetof (VstTimeInfo, samplePos)          ==  0, "VstTimeInfo::samplePos");
static_assert (__builtin_offsetof (VstTimeInfo, sampleRate)         ==  8, "VstTimeInfo::sampleRate");
static_assert (__builtin_offsetof (VstTimeInfo, nanoSeconds)        == 16, "VstTimeInfo::nanoSeconds");
static_assert (__builtin_offsetof (VstTimeInfo, ppqPos)             == 24, "VstTimeInfo::ppqPos");
static_assert (__builtin_offsetof (VstTimeInfo, tempo)              == 32, "VstTimeInfo::tempo");
static_assert (__builtin_offsetof (VstTimeInfo, barStartPos)        == 40, "VstTimeInfo::barStartPos");
static_assert (__builtin_offsetof (VstTimeInfo, cycleStartPos)      == 48, "VstTimeInfo::cycleStartPos");
static_assert (__builtin_offsetof (VstTimeInfo, cycleEndPos)        == 56, "VstTimeInfo::cycleEndPos");
static_assert (__builtin_offsetof (VstTimeInfo, timeSigNumerator)   == 64, "VstTimeInfo::timeSigNumerator");
static_assert (__builtin_offsetof (VstTimeInfo, timeSigDenominator) == 68, "VstTimeInfo::timeSigDenominator");
static_assert (__builtin_offsetof (VstTimeInfo, smpteOffset)        == 72, "VstTimeInfo::smpteOffset");
static_assert (__builtin_offsetof (VstTimeInfo, smpteFrameRate)     == 76, "VstTimeInfo::smpteFrameRate");
static_assert (__builtin_offsetof (VstTimeInfo, samplesToNextClock) == 80, "VstTimeInfo::samplesToNextClock");
static_assert (__builtin_offsetof (VstTimeInfo, flags)              == 84, "VstTimeInfo::flags");

static_assert (sizeof (ERect) == 8, "ERect size");
static_assert (__builtin_offsetof (ERect, top)    == 0, "ERect::top");
static_assert (__builtin_offsetof (ERect, left)   == 2, "ERect::left");
static_assert (__builtin_offsetof (ERect, bottom) == 4, "ERect::bottom");
static_assert (__builtin_offsetof (ERect, right)  == 6, "ERect::right");

static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties size");
static_assert (__builtin_offsetof (VstPinProperties, label)           ==  0, "VstPinProperties::label");
static_assert (__builtin_offsetof (VstPinProperties, flags)           == 64, "VstPinProperties::flags");
static_assert (__builtin_offsetof (VstPinProperties, arrangementType) == 68, "VstPinProperties::arrangementType");
static_assert (__builtin_offsetof (VstPinProperties, shortLabel)      == 72, "VstPinProperties::shortLabel");
static_assert (__builtin_offsetof (VstPinProperties, future)          == 80, "VstPinProperties::future");

static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties size");
static_assert (__builtin_offsetof (VstSpeakerProperties, azimuth)   ==  0, "VstSpeakerProperties::azimuth");
static_assert (__builtin_offsetof (VstSpeakerProperties, elevation) ==  4, "VstSpeakerProperties::elevation");
static_assert (__builtin_offsetof (VstSpeakerProperties, radius)    ==  8, "VstSpeakerProperties::radius");
static_assert (__builtin_offsetof (VstSpeakerProperties, reserved)  == 12, "VstSpeakerProperties::reserved");
static_assert (__builtin_offsetof (VstSpeakerProperties, name)      == 16, "VstSpeakerProperties::name");
static_assert (__builtin_offsetof (VstSpeakerProperties, type)      == 80, "VstSpeakerProperties::type");
static_assert (__builtin_offsetof (VstSpeakerProperties, future)    == 84, "VstSpeakerProperties::future");

static_assert (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement size");
static_assert (__builtin_offsetof (VstSpeakerArrangement, type)        == 0, "VstSpeakerArrangement::type");
static_assert (__builtin_offsetof (VstSpeakerArrangement, numChannels) == 4, "VstSpeakerArrangement::numChannels");
static_assert (__builtin_offsetof (VstSpeakerArrangement, speakers)    == 8, "VstSpeakerArrangement::speakers");

#if (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8) || defined(_WIN64)
static_assert (sizeof (VstEvents) == 32, "VstEvents size");
static_assert (__builtin_offsetof (VstEvents, numEvents) ==  0, "VstEvents::numEvents");
static_assert (__builtin_offsetof (VstEvents, reserved)  ==  8, "VstEvents::reserved");
static_assert (__builtin_offsetof (VstEvents, events)    == 16, "VstEvents::events");

static_assert (sizeof (VstMidiSysexEvent) == 48, "VstMidiSysexEvent size");
static_assert (__builtin_offsetof (VstMidiSysexEvent, type)        ==  0, "VstMidiSysexEvent::type");
static_assert (__builtin_offsetof (VstMidiSysexEvent, byteSize)    ==  4, "VstMidiSysexEvent::byteSize");
static_assert (__builtin_offsetof (VstMidiSysexEvent, deltaFrames) ==  8, "VstMidiSysexEvent::deltaFrames");
static_assert (__builtin_offsetof (VstMidiSysexEvent, flags)       == 12, "VstMidiSysexEvent::flags");
static_assert (__builtin_offsetof (VstMidiSysexEvent, dumpBytes)   == 16, "VstMidiSysexEvent::dumpBytes");
static_assert (__builtin_offsetof (VstMidiSysexEvent, resvd1)      == 24, "VstMidiSysexEvent::resvd1");
static_assert (__builtin_offsetof (VstMidiSysexEvent, sysexDump)   == 32, "VstMidiSysexEvent::sysexDump");
static_assert (__builtin_offsetof (VstMidiSysexEvent, resvd2)      == 40, "VstMidiSysexEvent::resvd2");
#endif

// Opcode anchors that hosts rely on; a slip in either enumeration shifts
// every later value.
static_assert (effGetChunk == 23 && effSetChunk == 24 && effProcessEvents == 25, "opcode numbering");
static_assert (effGetPlugCategory == 35 && effSetSpeakerArrangement == 42 && effGetEffectName == 45, "opcode numbering");
static_assert (effCanDo == 51 && effGetVstVersion == 58 && effGetSpeakerArrangement == 69, "opcode numbering");
static_assert (effSetProcessPrecision == 77 && effGetNumMidiOutputChannels == 79, "opcode numbering");
static_assert (audioMasterWantMidi == 6 && audioMasterGetTime == 7 && audioMasterIOChanged == 13, "opcode numbering");
static_assert (audioMasterGetCurrentProcessLevel == 23 && audioMasterGetVendorString == 32, "opcode numbering");
static_assert (audioMasterCanDo == 37 && audioMasterUpdateDisplay == 42 && audioMasterEndEdit == 44, "opcode numbering");
static_assert (audioMasterGetInputSpeakerArrangement == 49, "opcode numbering");

#if defined(_MSC_VER)
 #pragma pack(pop)
#endif

#endif // OMBRELANE_VST2_AEFFECTX_H
