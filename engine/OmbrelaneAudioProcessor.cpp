/*
 * Implements the plug-in processor's host calls around the live parameter values, the program bank
 * and the engine settings derived from parameters 0 to 4. Each call that changes the live values
 * does so in one bankLock scope, rewrites the derived engine settings there, and sends its change
 * message after the scope ends. The audio callback processes only with at least two inputs and
 * MainOnOff above switchedOnAbove: it takes the block's mix and gain, runs SignalPathPass through
 * both compressor blocks and the two low-split filters, then feeds the input meter. Output
 * channels past the inputs are cleared on every callback.
 */
#include "OmbrelaneAudioProcessor.h"

#include "ParameterText.h"
#include "SavedState.h"
#include "VstHostText.h"

#include <limits>

namespace
{
    // The compressor blocks' rate until the host's first preparation.
    constexpr double initialSampleRate = 44100.0;

    // The signal path needs a left and a right input.
    constexpr int inputsProcessed = 2;
    constexpr int leftChannel = 0;
    constexpr int rightChannel = 1;
}

OmbrelaneAudioProcessor::OmbrelaneAudioProcessor()
{
    currentProgram.store (0);
    // The bank must exist before loadLiveValuesFromProgram (0) below reads program 0's values into
    // paramValues.
    programs = std::make_unique<myPrograms>();
    paramInfo = std::make_unique<Params> (numParameters);

    for (auto* name : parameterNames)
        paramInfo->registerParam (name);

    loadLiveValuesFromProgram (0);

    // Both blocks must exist before writeEngineSettingsFromLiveValues, whose Engine adapter writes
    // into them; prepareToPlay later gives them the host's rate.
    compressor = std::make_unique<dynamicsBlock2> (initialSampleRate);
    meterCompressor = std::make_unique<dynamicsBlock2> (initialSampleRate);

    // Starting values only: the settings write below replaces both from the Threshold and
    // MakeUpGain values, unless such a value is not finite.
    lowBandMix.set (0.0f);
    makeUpBoost.set (0.0f);
    inputMeter.reset();
    outputGain = 1.0f;

    // The sound follows the parameters whether or not an editor is open.
    writeEngineSettingsFromLiveValues();
}

OmbrelaneAudioProcessor::~OmbrelaneAudioProcessor()
{
    // The compressor blocks go first, then the bank and the name table.
    compressor.reset();
    meterCompressor.reset();
    programs.reset();
    paramInfo.reset();
}

//==============================================================================
const juce::String OmbrelaneAudioProcessor::getName() const
{
    return "Ombrelane";
}

const juce::String OmbrelaneAudioProcessor::getInputChannelName (int channelIndex) const
{
    // Channels are named by number counted from 1: index 0 gives "1".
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
    // A relaxed load without bankLock, so the audio thread or editor never waits on a host call
    // holding the lock.
    return paramValues[index].load (std::memory_order_relaxed);
}

void OmbrelaneAudioProcessor::setParameter (int index, float newValue)
{
    {
        const BankValuesLock::Scope hold (bankLock);

        // Storing the same value again returns here: no bank write, no engine write and no change
        // message.
        if (paramValues[index].load (std::memory_order_relaxed) == newValue)
            return;

        paramValues[index].store (newValue, std::memory_order_relaxed);
        // The current program takes each edit too, so the bank holds the same value as the live
        // slot.
        programs->setValue (currentProgram.load (std::memory_order_relaxed), index, newValue);
        // Written in refresh order: for Threshold, the output compressor's mix before its
        // threshold.
        writeEngineSettings (index, newValue, EngineSettings::Order::refresh);
    }

    // Sent once the bankLock scope has closed, so listeners run without the lock held.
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

    // Before the index is reported, the live values are written back into that program, so the
    // bank holds edits made since it was loaded.
    for (int j = 0; j < numParameters; ++j)
        programs->setValue (program, j, paramValues[j].load (std::memory_order_relaxed));

    return program;
}

void OmbrelaneAudioProcessor::setCurrentProgram (int index)
{
    {
        const BankValuesLock::Scope hold (bankLock);
        // Values, program index and engine settings change in one lock scope, so a concurrent
        // getStateInformation sees either the old program or the new one whole.
        loadLiveValuesFromProgram (index);
        currentProgram.store (index, std::memory_order_relaxed);
        writeEngineSettingsFromLiveValues();
    }

    sendChangeMessage();
}

const juce::String OmbrelaneAudioProcessor::getProgramName (int index)
{
    const BankValuesLock::Scope hold (bankLock);
    return programs->getProgramName (index);
}

void OmbrelaneAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    // JUCE's VST wrapper reads the host's bytes one character per byte.
    auto name = wrapperType == wrapperType_VST ? VstHostText::rereadAsUtf8 (newName) : newName;

    {
        const BankValuesLock::Scope hold (bankLock);
        programs->swapProgramName (index, name);
    }

    // name now holds the replaced name, released here, outside the lock.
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
        // The copy is taken under bankLock; its encoding into destData runs after the scope,
        // without the lock.
        snapshot.take (*programs, paramValues, currentProgram.load (std::memory_order_relaxed));
    }

    SavedState::write (snapshot, destData);
}

void OmbrelaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto contents = SavedState::read (data, sizeInBytes);

    // Data that SavedState::read rejects changes nothing: bank, live values and engine settings
    // stay as they were.
    if (! contents.has_value())
        return;

    {
        const BankValuesLock::Scope hold (bankLock);
        contents->swapInto (*programs);
        // currentProgram is read after the swap, and the live values and engine settings are
        // rebuilt from that program.
        loadLiveValuesFromProgram (currentProgram.load (std::memory_order_relaxed));
        writeEngineSettingsFromLiveValues();
    }

    sendChangeMessage();
    // The replaced names go with the contents, outside the lock.
}

//==============================================================================
void OmbrelaneAudioProcessor::applyParameterToEngine (int index, float value, EngineSettings::Order order) noexcept
{
    const BankValuesLock::Scope hold (bankLock);
    writeEngineSettings (index, value, order);
}

void OmbrelaneAudioProcessor::writeEngineSettings (int index, float value, EngineSettings::Order order) noexcept
{
    if (! std::isfinite (value))
        return;

    // Adapter for EngineSettings::write: compressor settings go to each block through
    // setMyParameter, the low-band amount and the boost to their block settings.
    struct Engine
    {
        OmbrelaneAudioProcessor& processor;

        void setCompressor (int setting, float v) noexcept       { processor.compressor->setMyParameter (setting, v); }
        void setMeterCompressor (int setting, float v) noexcept  { processor.meterCompressor->setMyParameter (setting, v); }
        void setLowBandMix (float v) noexcept                    { processor.lowBandMix.set (v); }
        void setMakeUpBoost (float v) noexcept                   { processor.makeUpBoost.set (v); }
    };

    Engine engine { *this };
    EngineSettings::write (engine, index, value, order);
}

void OmbrelaneAudioProcessor::writeEngineSettingsFromLiveValues() noexcept
{
    // Parameters 0 to 4 only; MainOnOff and the unused slots give no engine setting.
    for (int index = ratioParam; index <= releaseParam; ++index)
        writeEngineSettings (index, paramValues[index].load (std::memory_order_relaxed), EngineSettings::Order::refresh);
}

//==============================================================================
void OmbrelaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Both blocks take the host's rate, and the input meter publishes 0 and starts its schedule
    // over.
    compressor->Init (sampleRate);
    meterCompressor->Init (sampleRate);
    inputMeter.reset();
}

void OmbrelaneAudioProcessor::releaseResources()
{
    inputMeter.reset();
}

//==============================================================================
void OmbrelaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Switched off, the input channels are left exactly as they came in.
    if (isSwitchedOn())
        processStereo (buffer);

    clearOutputsWithoutInput (buffer);
}

bool OmbrelaneAudioProcessor::isSwitchedOn() const noexcept
{
    // Both conditions are needed: MainOnOff at exactly 0.5 is not above 0.5, so it is off, and a
    // mono input stays off whatever the switch.
    return getTotalNumInputChannels() >= inputsProcessed && paramValues[mainOnOffParam].load (std::memory_order_relaxed) > switchedOnAbove;
}

void OmbrelaneAudioProcessor::processStereo (juce::AudioBuffer<float>& buffer) noexcept
{
    const int numSamples = buffer.getNumSamples();
    // Mix and output gain are read once, so the whole block runs on one pair even if a setting
    // changes meanwhile.
    const SignalPathPass::Mix mix = takeMixForBlock();
    // Called for every processed block, so measured and publishing blocks both advance the meter's
    // schedule.
    const bool measuringInput = inputMeter.startBlock();
    const bool inputFlaggedClear = buffer.hasBeenCleared(); // asked before the write pointers clear the flag

    // Redesigned for each block from the current rate; at 44100 Hz the filters get 250 / 44100 as
    // their cutoff.
    designLowSplitFilters();

    SignalPathPass pass { *compressor, *meterCompressor, lowSplitFilter[leftChannel], lowSplitFilter[rightChannel] };
    // The returned sums of squares are used only when this block is measured.
    const Doubles2 sumsOfSquares = pass.run (buffer.getWritePointer (leftChannel), buffer.getWritePointer (rightChannel),
                                             numSamples, mix, measuringInput);

    // Runs after the pass, once per processed block; switched-off blocks skip it.
    finishLowSplitFilters();

    if (measuringInput)
        inputMeter.addMeasuredBlock (sumsOfSquares, numSamples, inputFlaggedClear);
}

SignalPathPass::Mix OmbrelaneAudioProcessor::takeMixForBlock() noexcept
{
    const float mix = lowBandMix.read();
    // The output gain is 1 plus the boost: MakeUpGain at 1 gives a boost of 6 and a gain of 7.
    outputGain = makeUpBoost.read() + 1.0f;
    return { mix, outputGain };
}

void OmbrelaneAudioProcessor::designLowSplitFilters() noexcept
{
    const double sampleRate = getSampleRate();

    if (sampleRate > 0.0) // hosts may process before telling the rate
        for (auto& filter : lowSplitFilter)
            filter.setup (lowCrossoverHz / sampleRate);
}

/** The filters' housekeeping at the end of every processed block. */
void OmbrelaneAudioProcessor::finishLowSplitFilters() noexcept
{
    for (auto& filter : lowSplitFilter)
    {
        filter.resetHistoryIfNotFinite();
        filter.flushSubnormalHistory();
    }
}

void OmbrelaneAudioProcessor::clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer) const noexcept
{
    // Channels from the input count up to the output count: with 2 inputs and 4 outputs, channels
    // 2 and 3 are cleared.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // Each call makes a new processor, which the calling plug-in wrapper then owns.
    return new OmbrelaneAudioProcessor();
}
