#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "BankValuesLock.h"
#include "ButterworthLowPass.h"
#include "FactoryValues.h"
#include "Params.h"
#include "dynamicsBlock2.h"
#include "myPrograms.h"

#include <atomic>

/** The plug-in's audio processor: ten parameters, a bank of ten programs,
    the saved state and the audio callback.

    Values shared between threads (parameter values, the low-band amount, the
    output boost, the meter values) are atomic words read and written whole;
    the audio callback reads each once per block.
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
        the low-band amount or the output boost. A value that is not finite is
        not passed on: the engine keeps its last settings. */
    void applyParameterToEngine (int index, float value) noexcept;

    /** Applies parameters 0 to 4 from the live values. */
    void applyAllParametersToEngine() noexcept;

    //==============================================================================
    std::atomic<float> paramValues[numParameters];
    std::atomic<int> currentProgram { 0 };
    myPrograms* programs = nullptr;
    Params* paramInfo = nullptr;
    dynamicsBlock2* compressor = nullptr;
    dynamicsBlock2* meterCompressor = nullptr;
    std::atomic<float> lowBandMix { 0.0f };
    std::atomic<float> makeUpBoost { 0.0f };
    std::atomic<float> inputLevelLeft { 0.0f };
    std::atomic<float> inputLevelRight { 0.0f };
    std::atomic<float> rmsSumLeft { 0.0f };
    std::atomic<float> rmsSumRight { 0.0f };
    std::atomic<int> rmsBlockCount { 0 };
    float outputGain = 1.0f;
    double lowCrossoverHz = 250.0;
    ButterworthLowPass lowSplitFilter[2];

private:
    /** Call it holding bankLock (or before other threads can reach the processor). */
    void loadLiveValuesFromProgram (int program) noexcept;
    void resetMetering() noexcept;
    /** Advances the input meters' schedule: true when this block is measured,
        false when it publishes the levels of the two blocks before it. */
    bool isInputMeasuredThisBlock() noexcept;
    void addInputLevels (Doubles2 sumsOfSquares, int numSamples, bool inputFlaggedClear) noexcept;

    /** Makes a program switch, the write-back of the live values, a parameter's
        store and the state's copies of the bank atomic with one another. */
    BankValuesLock bankLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrelaneAudioProcessor)
};
