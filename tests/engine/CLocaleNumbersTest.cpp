// Numbers in the saved state and in the texts hosts receive are written in
// the C locale's form whatever locale the host process has adopted (Qt hosts
// call setlocale (LC_ALL, "")), and read back the same way.

#include <gtest/gtest.h>

#include "OmbrelaneAudioProcessor.h"
#include "ParameterText.h"
#include "StateXmlReader.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <vector>

namespace
{
    /** printf's "%.9g" in the C locale, set for this thread only. */
    std::string printfInCLocale (double value)
    {
        // The C locale object is made once and kept for the run, and uselocale switches only the
        // calling thread. snprintf therefore prints a point here even while the process locale
        // prints commas, and the previous thread locale is put back before returning.
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", locale_t {});
        const locale_t previous = uselocale (cLocale);
        char text[64];
        std::snprintf (text, sizeof (text), "%.9g", value);
        uselocale (previous);
        return text;
    }

    bool usesDecimalComma()
    {
        // localeconv reflects the LC_NUMERIC category currently set, so this tells whether a
        // setlocale call really brought in a comma.
        return std::strcmp (std::localeconv()->decimal_point, ",") == 0;
    }

    /** A folder of locales built with localedef, made once per run when the
        system has no decimal-comma locale, removed when the run ends. */
    struct BuiltLocales
    {
        static constexpr const char* name = "de_DE.UTF-8";

        // If the folder cannot be created, the log stays empty and no locale is built, so the
        // later adopt fails and reports that empty log.
        BuiltLocales()
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("ombrelane-locales", {}, false);

            if (! folder.createDirectory())
                return;

            juce::ChildProcess localedef;

            // localedef compiles the de_DE source with UTF-8 into a subfolder named like the
            // locale, which is the layout LOCPATH lookups expect.
            if (localedef.start (juce::StringArray { "localedef", "-i", "de_DE", "-f", "UTF-8",
                                                     folder.getChildFile (name).getFullPathName() }))
            {
                log = localedef.readAllProcessOutput();
                // Waits at most 60000 ms. The exit code goes into the log so that a failed build
                // shows in the skip message.
                localedef.waitForProcessToFinish (60000);
                log << "(localedef's exit code " << (int) localedef.getExitCode() << ")";
            }
            else
            {
                log = "localedef could not be started";
            }
        }

        // The instance is a function-local static, so this runs once at program exit and removes
        // the built locale.
        ~BuiltLocales() { folder.deleteRecursively(); }

        juce::File folder;
        juce::String log;
    };

    /** Makes a decimal-comma locale the process's locale (LC_ALL) for its
        lifetime, and then restores the locale it found. */
    class DecimalCommaLocale
    {
    public:
        // setlocale's returned text can be overwritten by later calls, so it is copied into a
        // std::string before any candidate is tried.
        DecimalCommaLocale() : previous (std::setlocale (LC_ALL, nullptr))
        {
            // Installed locales are tried first, in order; building one with localedef is the
            // slower fallback.
            for (const char* candidate : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR" })
                if (adopt (candidate))
                    return;

            // glibc looks for locales in LOCPATH before its own folders.
            static BuiltLocales built;
            // LOCPATH is saved before being overwritten, including whether it was set at all, so
            // the destructor can restore the exact environment.
            const char* const oldPath = std::getenv ("LOCPATH");
            previousPath = oldPath != nullptr ? std::optional<std::string> (oldPath) : std::nullopt;
            setenv ("LOCPATH", built.folder.getFullPathName().toRawUTF8(), 1);
            // Marks that the environment was touched, so the destructor restores LOCPATH only when
            // this constructor changed it.
            pathChanged = true;

            // If the built locale also fails, whyNot carries the reason and the localedef log,
            // which the test prints when it skips.
            if (! adopt (BuiltLocales::name))
                whyNot = "no decimal-comma locale is installed, and localedef could not build de_DE.UTF-8 "
                         "(install the package locales): " + built.log.toStdString();
        }

        // Restores LC_ALL first, then LOCPATH, either resetting the old value or removing it when
        // none existed.
        ~DecimalCommaLocale()
        {
            std::setlocale (LC_ALL, previous.c_str());

            if (pathChanged)
            {
                if (previousPath.has_value())
                    setenv ("LOCPATH", previousPath->c_str(), 1);
                else
                    unsetenv ("LOCPATH");
            }
        }

        // An empty whyNot is the only sign of success.
        bool isActive() const { return whyNot.empty(); }
        std::string whyNot;

    private:
        // A name can be accepted by setlocale yet still use a point. A rejected or unsuitable
        // candidate is undone at once, so a failed attempt leaves the previous locale in force.
        bool adopt (const char* name)
        {
            if (std::setlocale (LC_ALL, name) != nullptr && usesDecimalComma())
                return true;

            std::setlocale (LC_ALL, previous.c_str());
            return false;
        }

        std::string previous;
        std::optional<std::string> previousPath;
        bool pathChanged = false;
    };

    // The bytes are copied out of the block so that whole states compare with vector equality.
    std::vector<unsigned char> stateOf (OmbrelaneAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        const auto* data = static_cast<const unsigned char*> (block.getData());
        return { data, data + block.getSize() };
    }

    // NaN never equals itself, so two NaNs count as the same value here.
    bool sameValue (float a, float b)
    {
        return a == b || (std::isnan (a) && std::isnan (b));
    }

    const float unusualValues[] = { 0.2f, -0.75f, 1.0e-30f, 1.5e10f, 1.0e20f, -1.0e-45f, 0.125f,
                                    std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY };

    /** A processor whose programs hold fractions, tiny, huge and special values. */
    void fillWithUnusualValues (OmbrelaneAudioProcessor& p)
    {
        // (program + j) % 10 rotates the list, so each program holds all ten values in a different
        // order, scaled by program + 1. For program 2, value 0 is 1.0e-30 x 3. NaN and the
        // infinities stay special after scaling.
        for (int program = 0; program < 10; ++program)
            for (int j = 0; j < 10; ++j)
                p.programs->setValue (program, j, unusualValues[(program + j) % 10] * (float) (program + 1));

        // A non-default current program and the float nearest 1/3, which needs all nine digits,
        // are put into the state as well.
        p.setCurrentProgram (3);
        p.setParameter (4, 0.333333343f);
    }

    juce::StringArray parameterTexts (OmbrelaneAudioProcessor& p)
    {
        juce::StringArray texts;

        for (int j = 0; j < 10; ++j)
            texts.add (p.getParameterText (j));

        return texts;
    }
}

TEST (CLocaleNumbers, NineDigitsAreThoseOfPrintfInTheCLocale)
{
    constexpr double dmax = std::numeric_limits<double>::max();
    constexpr double dmin = std::numeric_limits<double>::min();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.2f, 0.5, 1.0e-5, 9.99999999e-5, 1.0e-4, 123456789.0, 999999999.0, 999999999.5,
        1.0e9, -1.0e9, 9.9999999949e8, 1.0e20f, 1.0e300, -1.0e-300, dmax, -dmax, dmin, dmin / 3.0,
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
        INFINITY, -INFINITY, nan, -nan,
    };

    // Every float exponent, widened as the state widens values, and doubles of any bits.
    for (juce::uint32 bits = 0; bits < 0x7f800000u; bits += 0x3579u)
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        values.push_back (f);
        values.push_back (-f);
    }

    juce::uint64 state = 0x9e3779b97f4a7c15ull;

    for (int i = 0; i < 200000; ++i)
    {
        // A xorshift step with shifts 13, 7 and 17 gives reproducible 64-bit patterns. Read as
        // doubles, they reach NaN payloads, subnormals and extreme exponents.
        state ^= state << 13; state ^= state >> 7; state ^= state << 17;
        double d;
        std::memcpy (&d, &state, sizeof (d));
        values.push_back (d);
    }

    int mismatches = 0;

    for (const double value : values)
    {
        const auto expected = printfInCLocale (value);

        // Only the first ten mismatches are reported, to keep the output readable. Any mismatch
        // still fails the test, and short-circuiting means the counter rises only on a mismatch.
        if (formatNineDigitsInCLocale (value).toStdString() != expected && ++mismatches <= 10)
            ADD_FAILURE() << "gives " << formatNineDigitsInCLocale (value) << " where printf gives " << expected;
    }
}

TEST (CLocaleNumbers, StateAndParameterTextsUnderADecimalCommaLocale)
{
    OmbrelaneAudioProcessor factory, unusual;
    fillWithUnusualValues (unusual);

    // The reference blocks and texts are taken before any locale change, so they are in the C
    // locale's form.
    const auto factoryBlock = stateOf (factory);
    const auto unusualBlock = stateOf (unusual);
    const auto texts = parameterTexts (unusual);

    {
        DecimalCommaLocale commaLocale;

        // GTEST_SKIP leaves the test through the scope, so the destructor still restores the
        // locale.
        if (! commaLocale.isActive())
            GTEST_SKIP() << commaLocale.whyNot;

        // Proves the process locale really reaches printf; otherwise the comparisons below could
        // pass without testing anything.
        char check[16];
        std::snprintf (check, sizeof (check), "%.9g", 0.5);
        ASSERT_STREQ (check, "0,5") << "the locale is not in force";

        EXPECT_TRUE (stateOf (factory) == factoryBlock) << "the factory block differs";
        EXPECT_TRUE (stateOf (unusual) == unusualBlock) << "the block of unusual values differs";
        EXPECT_EQ (parameterTexts (unusual).joinIntoString (" "), texts.joinIntoString (" "));

        OmbrelaneAudioProcessor reader;
        reader.setCurrentProgram (3);
        // A block written under the C locale is read back under the comma locale. Every value,
        // including NaN and the infinities, must match the processor it came from.
        reader.setStateInformation (unusualBlock.data(), (int) unusualBlock.size());

        for (int program = 0; program < 10; ++program)
            for (int j = 0; j < 10; ++j)
                EXPECT_TRUE (sameValue (reader.programs->getValue (program, j), unusual.programs->getValue (program, j)))
                    << "program " << program << " value " << j << " reads " << reader.programs->getValue (program, j);

        // Points must be read as decimal points even though the locale's own separator is now a
        // comma.
        EXPECT_EQ (readStateNumber ("0.200000003"), 0.200000003);
        EXPECT_EQ (readStateNumber ("-1.5e-3"), -1.5e-3);
    }

    // Checked after the scope closes. A C program starts in the C locale until setlocale is
    // called, so "C" means the destructor put back what it found.
    EXPECT_STREQ (std::setlocale (LC_NUMERIC, nullptr), "C") << "the locale was not restored";
}
