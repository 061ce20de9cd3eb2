#include "OmbrelaneAudioProcessor.h"

#include "EngineSettings.h"
#include "ParameterText.h"
#include "SavedState.h"

#include <limits>

OmbrelaneAudioProcessor::OmbrelaneAudioProcessor()
{
    currentProgram.store (0);
    programs = new myPrograms();
    paramInfo = new Params (numParameters);

    for (auto* name : parameterNames)
        paramInfo->registerParam (name);

    loadLiveValuesFromProgram (0);

    compressor = new dynamicsBlock2 (44100.0);
    meterCompressor = new dynamicsBlock2 (44100.0);

    lowBandMix = 0.0f;
    makeUpBoost = 0.0f;
    resetMetering();
    outputGain = 1.0f;
    lowCrossoverHz = 250.0;

    // The sound follows the parameters whether or not an editor is open.
    applyAllParametersToEngine();
}

OmbrelaneAudioProcessor::~OmbrelaneAudioProcessor()
{
    delete compressor;
    compressor = nullptr;
    delete meterCompressor;
    meterCompressor = nullptr;
    delete programs;
    programs = nullptr;
    delete paramInfo;
    paramInfo = nullptr;
}

//==============================================================================
const juce::String OmbrelaneAudioProcessor::getName() const
{
    return "Ombrelane";
}

const juce::String OmbrelaneAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String OmbrelaneAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool OmbrelaneAudioProcessor::isInputChannelStereoPair (int) const   { return true; }
bool OmbrelaneAudioProcessor::isOutputChannelStereoPair (int) const  { return true; }
bool OmbrelaneAudioProcessor::acceptsMidi() const                    { return false; }
bool OmbrelaneAudioProcessor::producesMidi() const                   { return false; }

// The plug-in has no tail. JUCE's VST wrapper takes a tail of exactly 0 as
// "silence in gives silence out" and sets that flag; the smallest positive
// tail reports 0 samples to hosts and leaves the flag clear.
double OmbrelaneAudioProcessor::getTailLengthSeconds() const         { return std::numeric_limits<double>::min(); }

//==============================================================================
int OmbrelaneAudioProcessor::getNumParameters()
{
    return numParameters;
}

float OmbrelaneAudioProcessor::getParameter (int index)
{
    return paramValues[index].load (std::memory_order_relaxed);
}

void OmbrelaneAudioProcessor::setParameter (int index, float newValue)
{
    if (paramValues[index].load (std::memory_order_relaxed) == newValue)
        return;

    paramValues[index].store (newValue, std::memory_order_relaxed);
    programs->setValue (currentProgram.load (std::memory_order_relaxed), index, newValue);
    applyParameterToEngine (index, newValue);
    sendChangeMessage();
}

const juce::String OmbrelaneAudioProcessor::getParameterName (int index)
{
    return paramInfo->paramNames[index];
}

const juce::String OmbrelaneAudioProcessor::getParameterText (int index)
{
    return formatParameterValue (paramValues[index].load (std::memory_order_relaxed));
}

//==============================================================================
int OmbrelaneAudioProcessor::getNumPrograms()
{
    return programs->getNumberOfPrograms();
}

int OmbrelaneAudioProcessor::getCurrentProgram()
{
    const int program = currentProgram.load (std::memory_order_relaxed);

    for (int j = 0; j < numParameters; ++j)
        programs->setValue (program, j, paramValues[j].load (std::memory_order_relaxed));

    return program;
}

void OmbrelaneAudioProcessor::setCurrentProgram (int index)
{
    loadLiveValuesFromProgram (index);
    currentProgram.store (index, std::memory_order_relaxed);
    applyAllParametersToEngine();
    sendChangeMessage();
}

const juce::String OmbrelaneAudioProcessor::getProgramName (int index)
{
    return programs->getProgramName (index);
}

void OmbrelaneAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    programs->setProgramName (index, newName);
}

void OmbrelaneAudioProcessor::loadLiveValuesFromProgram (int program) noexcept
{
    for (int j = 0; j < numParameters; ++j)
        paramValues[j].store (programs->getValue (program, j), std::memory_order_relaxed);
}

//==============================================================================
void OmbrelaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SavedState::write (*programs, paramValues, currentProgram.load (std::memory_order_relaxed), destData);
}

void OmbrelaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! SavedState::read (data, sizeInBytes, *programs))
        return;

    loadLiveValuesFromProgram (currentProgram.load (std::memory_order_relaxed));
    applyAllParametersToEngine();
    sendChangeMessage();
}

//==============================================================================
void OmbrelaneAudioProcessor::applyParameterToEngine (int index, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    switch (index)
    {
        case ratioParam:
            compressor->setMyParameter (dynamicsBlock2::ratioSetting, value);
            meterCompressor->setMyParameter (dynamicsBlock2::ratioSetting, value);
            break;

        case thresholdParam:
            compressor->setMyParameter (dynamicsBlock2::thresholdSetting, EngineSettings::compressorThreshold (value));
            compressor->setMyParameter (dynamicsBlock2::mixSetting, EngineSettings::compressorMix (value));
            lowBandMix.store (EngineSettings::lowBandMix (value), std::memory_order_relaxed);
            meterCompressor->setMyParameter (dynamicsBlock2::thresholdSetting, EngineSettings::meterThreshold (value));
            break;

        case makeUpGainParam:
            makeUpBoost.store (EngineSettings::makeUpBoost (value), std::memory_order_relaxed);
            break;

        case attackParam:
            compressor->setMyParameter (dynamicsBlock2::attackSetting, value);
            meterCompressor->setMyParameter (dynamicsBlock2::attackSetting, value);
            break;

        case releaseParam:
            compressor->setMyParameter (dynamicsBlock2::releaseSetting, value);
            meterCompressor->setMyParameter (dynamicsBlock2::releaseSetting, value);
            break;

        default:
            break;
    }
}

void OmbrelaneAudioProcessor::applyAllParametersToEngine() noexcept
{
    for (int index = ratioParam; index <= releaseParam; ++index)
        applyParameterToEngine (index, paramValues[index].load (std::memory_order_relaxed));
}

//==============================================================================
void OmbrelaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    compressor->Init (sampleRate);
    meterCompressor->Init (sampleRate);
    resetMetering();
    ensureScratchCapacity (samplesPerBlock);
}

void OmbrelaneAudioProcessor::releaseResources()
{
    resetMetering();
}

void OmbrelaneAudioProcessor::resetMetering() noexcept
{
    inputLevelLeft.store (0.0f, std::memory_order_relaxed);
    inputLevelRight.store (0.0f, std::memory_order_relaxed);
    rmsSumLeft.store (0.0f, std::memory_order_relaxed);
    rmsSumRight.store (0.0f, std::memory_order_relaxed);
    rmsBlockCount.store (0, std::memory_order_relaxed);
}

void OmbrelaneAudioProcessor::ensureScratchCapacity (int numSamples)
{
    const int capacity = juce::jmax (numSamples, 1);

    if (lowBandCopy.getNumSamples() < capacity)
    {
        lowBandCopy.setSize (2, capacity, false, false, true);
        meterCopy.setSize (2, capacity, false, false, true);
    }
}

void OmbrelaneAudioProcessor::updateInputMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (rmsBlockCount.load (std::memory_order_relaxed) > 1)
    {
        inputLevelLeft.store (rmsSumLeft.load (std::memory_order_relaxed) / 2.0f, std::memory_order_relaxed);
        inputLevelRight.store (rmsSumRight.load (std::memory_order_relaxed) / 2.0f, std::memory_order_relaxed);
        rmsSumLeft.store (0.0f, std::memory_order_relaxed);
        rmsSumRight.store (0.0f, std::memory_order_relaxed);
        rmsBlockCount.store (0, std::memory_order_relaxed);
        return;
    }

    // A block holding NaN or infinite samples counts as silence for the meters.
    auto finiteOrZero = [] (float level) { return std::isfinite (level) ? level : 0.0f; };

    rmsSumLeft.store (rmsSumLeft.load (std::memory_order_relaxed) + finiteOrZero (buffer.getRMSLevel (0, 0, numSamples)),
                      std::memory_order_relaxed);
    rmsSumRight.store (rmsSumRight.load (std::memory_order_relaxed) + finiteOrZero (buffer.getRMSLevel (1, 0, numSamples)),
                       std::memory_order_relaxed);
    rmsBlockCount.store (rmsBlockCount.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void OmbrelaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    if (numInputs >= 2 && paramValues[mainOnOffParam].load (std::memory_order_relaxed) > 0.5f)
    {
        const float mix = lowBandMix.load (std::memory_order_relaxed);
        const float boost = makeUpBoost.load (std::memory_order_relaxed);

        updateInputMeters (buffer, numSamples);

        ensureScratchCapacity (numSamples);

        for (int ch = 0; ch < 2; ++ch)
        {
            meterCopy.copyFrom (ch, 0, buffer, ch, 0, numSamples);
            lowBandCopy.copyFrom (ch, 0, buffer, ch, 0, numSamples);
        }

        const double sampleRate = getSampleRate();

        for (int ch = 0; ch < 2; ++ch)
        {
            if (sampleRate > 0.0) // hosts may process before telling the rate
                lowSplitFilter[ch].setup (lowCrossoverHz / sampleRate);

            lowSplitFilter[ch].process (lowBandCopy.getWritePointer (ch), numSamples);
            lowSplitFilter[ch].resetHistoryIfNotFinite();
        }

        compressor->processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
        meterCompressor->processBlock (meterCopy.getWritePointer (0), meterCopy.getWritePointer (1), numSamples);

        outputGain = boost + 1.0f;

        for (int ch = 0; ch < 2; ++ch)
        {
            const float* low = lowBandCopy.getReadPointer (ch);
            float* out = buffer.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
            {
                const float x = low[i] * mix + out[i];
                out[i] = x * outputGain;
            }
        }
    }

    for (int ch = numInputs; ch < numOutputs; ++ch)
        buffer.clear (ch, 0, numSamples);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OmbrelaneAudioProcessor();
}
