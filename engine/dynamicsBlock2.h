#pragma once

#include "CompressorValues.h"
#include "PublishedValue.h"

#include <atomic>
#include <cstdint>

/** Stereo-linked compressor working in place on two arrays of float samples.

    Ten settings in 0..1 describe it; the working coefficients are derived
    from all ten. Settings may be written from any thread while the audio
    thread processes: each setting is an atomic word, and the audio thread
    derives a whole coefficient set at the start of a block whenever the
    settings have changed since the last block, so a block always runs with
    one consistent set and never waits for a writer.
*/
class dynamicsBlock2
{
public:
    static constexpr int numSettings = 10;

    enum SettingIndex
    {
        thresholdSetting = 0,
        ratioSetting = 1,
        outputTrimSetting = 2,
        attackSetting = 3,
        releaseSetting = 4,
        ceilingSetting = 5,
        gateThresholdSetting = 6,
        gateAttackSetting = 7,
        gateDecaySetting = 8,
        mixSetting = 9
    };

    using Coefficients = CompressorCoefficients;

    explicit dynamicsBlock2 (double sampleRate) noexcept;

    /** Stores the rate; the next block derives the coefficients anew.
        Settings, states and meanGain are kept. */
    void Init (double sampleRate) noexcept;

    /** Stores one setting (indices outside 0..9 store nothing); the next
        block derives the coefficients anew. */
    void setMyParameter (int index, float value) noexcept;

    /** Processes both arrays in place, one sample after the other, advances
        the states and sets meanGain. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** For a pass that runs this block's sample loop itself, as the processor's
        signal path does for both of its blocks at once. beginBlock() gives the
        coefficient set in force (derived anew if the settings changed since
        the last block) and the states; endBlock() takes the states after the
        last sample back and, from the sum of the gains applied, sets meanGain
        and flushes the states as processBlock does. Audio thread only. */
    CompressorBlockStart beginBlock() noexcept;
    void endBlock (const CompressorStates& statesAfter, float sumOfGains, int numSamples) noexcept;

    float getSetting (int index) const noexcept { return settings[index].load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    /** The coefficient set that the current settings give. */
    Coefficients getCoefficients() const noexcept;

    /** The derivation: a pure function of the ten settings. */
    static Coefficients derive (const float (&settings)[numSettings]) noexcept;

    /** The per-sample coefficients that an attack and a release setting give
        (attackCoeff and releaseCoeff). */
    static float attackCoefficientOf (float attack) noexcept;
    static float releaseCoefficientOf (float release) noexcept;

    static constexpr float defaultSettings[numSettings] = { 1.0f, 0.2f, 0.0f, 0.18f, 0.55f, 1.0f, 0.0f, 0.1f, 0.5f, 1.0f };

    /** Mean gain applied over the last block, for the gain-reduction meters. */
    PublishedValue<float> meanGain;

    // Envelope states; touched only by the audio thread's block processing.
    float envelope = 0.0f;
    float peakHold = 0.0f;
    float gateEnvelope = 0.0f;

private:
    void announceChange() noexcept;
    void refreshCoefficientsIfChanged() noexcept;
    void publishMeanGain (float sumOfGains, int numSamples) noexcept;
    void flushStates() noexcept;

    std::atomic<float> settings[numSettings];
    std::atomic<double> sampleRate;
    std::atomic<std::uint32_t> settingsVersion { 1 };

    // Audio-thread copy of the coefficients in force.
    std::uint32_t activeVersion = 0;
    Coefficients active {};
};
