#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "BankValuesLock.h"
#include "BlockSetting.h"
#include "ButterworthLowPass.h"
#include "EngineSettings.h"
#include "FactoryValues.h"
#include "InputMeter.h"
#include "Params.h"
#include "PublishedValue.h"
#include "SignalPathPass.h"
#include "dynamicsBlock2.h"
#include "myPrograms.h"

#include <atomic>
#include <memory>

/** The plug-in's audio processor: ten parameters, a bank of ten programs,
    the saved state and the audio callback.

    Threads: host threads and the editor write the parameter values, the
    engine settings and the program bank; the audio callback reads the values
    it needs once per block, without waiting for any of them. Each host call
    that stores values or names stores them, and the engine settings derived
    from the values, in one step under bankLock, and each that reads the bank
    reads it in one step, so that two calls on two threads never mix. The
    audio callback publishes the meter values for the editor's meters. The
    filters and the output gain belong to the audio callback alone, and so
    do the meters' running sums, but for their reset by the host's
    preparation and release calls.
*/
class OmbrelaneAudioProcessor : public juce::AudioProcessor,
                                public juce::ChangeBroadcaster
{
public:
    OmbrelaneAudioProcessor();
    ~OmbrelaneAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    double getTailLengthSeconds() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    int getNumParameters() override;
    float getParameter (int index) override;
    void setParameter (int index, float newValue) override;
    const juce::String getParameterName (int index) override;
    const juce::String getParameterText (int index) override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Turns one parameter value into the settings of both compressor blocks,
        the low-band amount or the output boost, in one step with respect to
        the host's calls. A value that is not finite is not passed on: the
        engine keeps its last settings. */
    void applyParameterToEngine (int index, float value, EngineSettings::Order order) noexcept;

    //==============================================================================
    std::atomic<float> paramValues[numParameters];
    std::atomic<int> currentProgram { 0 };
    std::unique_ptr<myPrograms> programs;
    std::unique_ptr<Params> paramInfo;

    // Settings through writeEngineSettings, sample rate through prepareToPlay.
    std::unique_ptr<dynamicsBlock2> compressor;
    std::unique_ptr<dynamicsBlock2> meterCompressor;

    // Written by writeEngineSettings alone, once the constructor has set them to 0.
    BlockSetting<float> lowBandMix;
    BlockSetting<float> makeUpBoost;

    PublishedValue<float> inputLevelLeft;
    PublishedValue<float> inputLevelRight;

    const double lowCrossoverHz = 250.0;

private:
    friend struct EngineTestAccess;

    // Call these holding bankLock (or before other threads can reach the processor).
    void loadLiveValuesFromProgram (int program) noexcept;
    void writeEngineSettings (int index, float value, EngineSettings::Order order) noexcept;
    void writeEngineSettingsFromLiveValues() noexcept;

    bool isSwitchedOn() const noexcept;
    void processStereo (juce::AudioBuffer<float>& buffer) noexcept;
    SignalPathPass::Mix takeMixForBlock() noexcept;
    void designLowSplitFilters() noexcept;
    void finishLowSplitFilters() noexcept;
    void clearOutputsWithoutInput (juce::AudioBuffer<float>& buffer) const noexcept;

    InputMeter inputMeter { inputLevelLeft, inputLevelRight };
    float outputGain = 1.0f;
    ButterworthLowPass lowSplitFilter[2];

    /** Makes a program switch, the write-back of the live values, a parameter's
        store, the engine settings derived from the values, a rename, a name's
        read and the state's copies of the bank atomic with one another. */
    BankValuesLock bankLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrelaneAudioProcessor)
};
