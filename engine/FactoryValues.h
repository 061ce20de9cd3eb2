/*
 * Fixes the ten parameter slots: their indices, display names and factory values, each array
 * indexed by ParameterIndex.
 */
#pragma once

enum ParameterIndex
{
    ratioParam = 0,
    thresholdParam = 1,
    makeUpGainParam = 2,
    attackParam = 3,
    releaseParam = 4,
    mainOnOffParam = 5,
    numParameters = 10
};

/** MainOnOff switches the processing on above this value. */
inline constexpr float switchedOnAbove = 0.5f;

/* MainOnOff's factory value of 1 lies above switchedOnAbove, so the processing starts switched on. */
inline constexpr float factoryValues[numParameters] = { 0.2f, 1.0f, 0.0f, 0.18f, 0.55f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f };

inline constexpr const char* parameterNames[numParameters] = {
    "Ratio", "Threshold", "MakeUpGain", "Attack", "Release", "MainOnOff",
    "not-used", "not-used", "not-used", "not-used"
};
