#include "OmbrelaneAudioProcessor.h"

#include "CompressorLanes.h"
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
    {
        const BankValuesLock::Scope hold (bankLock);

        if (paramValues[index].load (std::memory_order_relaxed) == newValue)
            return;

        paramValues[index].store (newValue, std::memory_order_relaxed);
        programs->setValue (currentProgram.load (std::memory_order_relaxed), index, newValue);
    }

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
    const BankValuesLock::Scope hold (bankLock);
    const int program = currentProgram.load (std::memory_order_relaxed);

    for (int j = 0; j < numParameters; ++j)
        programs->setValue (program, j, paramValues[j].load (std::memory_order_relaxed));

    return program;
}

void OmbrelaneAudioProcessor::setCurrentProgram (int index)
{
    {
        const BankValuesLock::Scope hold (bankLock);
        loadLiveValuesFromProgram (index);
        currentProgram.store (index, std::memory_order_relaxed);
    }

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
    SavedState::Snapshot snapshot;

    {
        const BankValuesLock::Scope hold (bankLock);
        snapshot.takeValues (*programs, paramValues, currentProgram.load (std::memory_order_relaxed));
    }

    snapshot.takeNames (*programs);
    SavedState::write (snapshot, destData);
}

void OmbrelaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto contents = SavedState::read (data, sizeInBytes);

    if (! contents.has_value())
        return;

    contents->storeNamesIn (*programs);

    {
        const BankValuesLock::Scope hold (bankLock);
        contents->storeValuesIn (*programs);
        loadLiveValuesFromProgram (currentProgram.load (std::memory_order_relaxed));
    }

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
void OmbrelaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    compressor->Init (sampleRate);
    meterCompressor->Init (sampleRate);
    resetMetering();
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

bool OmbrelaneAudioProcessor::isInputMeasuredThisBlock() noexcept
{
    if (rmsBlockCount.load (std::memory_order_relaxed) <= 1)
        return true;

    // Every third block publishes the mean of the two blocks measured before it.
    inputLevelLeft.store (rmsSumLeft.load (std::memory_order_relaxed) / 2.0f, std::memory_order_relaxed);
    inputLevelRight.store (rmsSumRight.load (std::memory_order_relaxed) / 2.0f, std::memory_order_relaxed);
    rmsSumLeft.store (0.0f, std::memory_order_relaxed);
    rmsSumRight.store (0.0f, std::memory_order_relaxed);
    rmsBlockCount.store (0, std::memory_order_relaxed);
    return false;
}

void OmbrelaneAudioProcessor::addInputLevels (Doubles2 sumsOfSquares, int numSamples, bool inputFlaggedClear) noexcept
{
    // juce::AudioBuffer::getRMSLevel's arithmetic: the float squares summed in
    // sample order into a double, then the root of their mean as a float.
    auto rms = [&] (double sumOfSquares)
    {
        if (numSamples <= 0 || inputFlaggedClear)
            return 0.0f;

        return (float) std::sqrt (sumOfSquares / numSamples);
    };

    // A block holding NaN or infinite samples counts as silence for the meters.
    auto finiteOrZero = [] (float level) { return std::isfinite (level) ? level : 0.0f; };

    rmsSumLeft.store (rmsSumLeft.load (std::memory_order_relaxed) + finiteOrZero (rms (sumsOfSquares.lane0())),
                      std::memory_order_relaxed);
    rmsSumRight.store (rmsSumRight.load (std::memory_order_relaxed) + finiteOrZero (rms (sumsOfSquares.lane1())),
                       std::memory_order_relaxed);
    rmsBlockCount.store (rmsBlockCount.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

namespace
{
    /** Everything a processed block carries from one frame to the next: the
        input meters' sums of squares, the low-band filters and both
        compressor blocks' recursions, run in one pass per chunk so that their
        chains of dependent operations overlap. */
    struct FrameRecursions
    {
        CompressorLanes& compressors;
        ButterworthLowPass::StereoPair& lowBand;
        Doubles2 sumsOfSquares = Doubles2::zero();

        /** Leaves the chunk's low band in lowBandPairs, { left, right } per frame. */
        template <bool measuringInput>
        void run (const float* left, const float* right, int numFrames, float* lowBandPairs) noexcept
        {
            for (int k = 0; k < numFrames; ++k)
            {
                const Floats4 input = Floats4::pair (left + k, right + k);

                if constexpr (measuringInput)
                    sumsOfSquares = sumsOfSquares + Doubles2::widen (input * input);

                lowBand.process (Doubles2::widen (input)).narrow().storeFirstTwo (lowBandPairs + 2 * k);
                compressors.track (k, CompressorLanes::linkedLevel (left[k], right[k]));
            }
        }
    };

    /** out = (low x lowBandMix + in x factor) x outputGain for a group of up to
        four frames of both channels, rounded after each step. */
    struct OutputMixer
    {
        float* left;
        float* right;
        const float* lowBandPairs;
        Floats4 lowBandMix, outputGain;

        void operator() (int frame, int numFrames, Floats4 factors) const noexcept
        {
            const Floats4 first = Floats4::load (lowBandPairs + 2 * frame);
            const Floats4 second = Floats4::load (lowBandPairs + 2 * frame + 4);
            mix (left + frame, numFrames, factors, Floats4::evenLanes (first, second));
            mix (right + frame, numFrames, factors, Floats4::oddLanes (first, second));
        }

        void mix (float* samples, int numFrames, Floats4 factors, Floats4 low) const noexcept
        {
            if (numFrames == 4)
            {
                mixed (Floats4::load (samples), factors, low).store (samples);
                return;
            }

            float group[4] = {};
            CompressorLanes::copyGroup (samples, group, numFrames);
            mixed (Floats4::load (group), factors, low).store (group);
            CompressorLanes::copyGroup (group, samples, numFrames);
        }

        Floats4 mixed (Floats4 in, Floats4 factors, Floats4 low) const noexcept
        {
            return (low * lowBandMix + in * factors) * outputGain;
        }
    };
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
        const bool measuringInput = isInputMeasuredThisBlock();
        const bool inputFlaggedClear = buffer.hasBeenCleared();

        const double sampleRate = getSampleRate();

        if (sampleRate > 0.0) // hosts may process before telling the rate
            for (auto& filter : lowSplitFilter)
                filter.setup (lowCrossoverHz / sampleRate);

        outputGain = boost + 1.0f;

        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);

        // The meter block's samples are never used, so it only tracks the
        // input; its gains go into its meanGain alone.
        CompressorLanes compressors (*compressor, meterCompressor);
        ButterworthLowPass::StereoPair lowBand (lowSplitFilter[0], lowSplitFilter[1]);
        FrameRecursions recursions { compressors, lowBand };
        alignas (16) float lowBandPairs[2 * CompressorLanes::chunkSize + 8] = {};

        for (int start = 0; start < numSamples; start += CompressorLanes::chunkSize)
        {
            const int count = juce::jmin (CompressorLanes::chunkSize, numSamples - start);

            if (measuringInput)
                recursions.run<true> (left + start, right + start, count, lowBandPairs);
            else
                recursions.run<false> (left + start, right + start, count, lowBandPairs);

            compressors.applyGains (count, OutputMixer { left + start, right + start, lowBandPairs,
                                                         Floats4::broadcast (mix), Floats4::broadcast (outputGain) });
        }

        lowBand.storeHistory();

        for (auto& filter : lowSplitFilter)
            filter.resetHistoryIfNotFinite();

        compressors.finish (numSamples);

        if (measuringInput)
            addInputLevels (recursions.sumsOfSquares, numSamples, inputFlaggedClear);
    }

    for (int ch = numInputs; ch < numOutputs; ++ch)
        buffer.clear (ch, 0, numSamples);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OmbrelaneAudioProcessor();
}
