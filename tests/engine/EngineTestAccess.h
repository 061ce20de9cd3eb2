/*
 * Static accessors let tests read the processor's input meter sums and block count, its output
 * gain, and a channel's low split filter, all without changing them.
 */
#pragma once

#include "OmbrelaneAudioProcessor.h"

/** Reaches the audio callback's own state, for tests that check it. */
struct EngineTestAccess
{
    static float rmsSumLeft (const OmbrelaneAudioProcessor& p)   { return p.inputMeter.rmsSumLeft.load(); }
    static float rmsSumRight (const OmbrelaneAudioProcessor& p)  { return p.inputMeter.rmsSumRight.load(); }
    static int rmsBlockCount (const OmbrelaneAudioProcessor& p)  { return p.inputMeter.rmsBlockCount.load(); }
    static float outputGain (const OmbrelaneAudioProcessor& p)   { return p.outputGain; }

    /* channel must be a valid index into lowSplitFilter; it is used unchecked. */
    static const ButterworthLowPass& lowSplitFilter (const OmbrelaneAudioProcessor& p, int channel)
    {
        return p.lowSplitFilter[channel];
    }
};
