// Numbers in the saved state and in the texts hosts receive are written in
// the C locale's form whatever locale the host process has adopted (Qt hosts
// call setlocale (LC_ALL, "")), and read back the same way; the saved state's
// tag and attribute names match ignoring the case of ASCII letters only, also
// where the locale's case rules differ (Turkish: i and I are not a pair).

#include <gtest/gtest.h>

#include "OmbrelaneAudioProcessor.h"
#include "StateBlocks.h"
#include "StateXmlReader.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

using stateblocks::frame;
using stateblocks::stateOf;

namespace
{
    bool usesDecimalComma()
    {
        char half[8];
        std::snprintf (half, sizeof (half), "%.1f", 0.5);
        return std::strcmp (std::localeconv()->decimal_point, ",") == 0 && std::strcmp (half, "0,5") == 0;
    }

    /** Turkish case rules: the capital of 'i' is the dotted capital I. */
    bool capitalOfIIsDotted()
    {
        return std::towupper (L'i') == 0x130;
    }

    /** A kind of locale a host process may adopt, and how to tell it is in force. */
    struct LocaleKind
    {
        const char* testName;
        std::vector<const char*> names;   // tried in this order
        const char* source;               // built with localedef when none is installed
        bool (*isInForce)();
    };

    void PrintTo (const LocaleKind& kind, std::ostream* out)
    {
        *out << kind.testName;
    }

    const LocaleKind decimalComma { "DecimalComma", { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR" },
                                    "de_DE", usesDecimalComma };
    const LocaleKind turkish { "Turkish", { "tr_TR.UTF-8", "tr_TR.utf8" }, "tr_TR", capitalOfIIsDotted };

    /** A folder of UTF-8 locales built with localedef for systems that lack
        them, made once per run, removed when the run ends. */
    class BuiltLocales
    {
    public:
        static BuiltLocales& get()
        {
            static BuiltLocales built;
            return built;
        }

        juce::File folder;

        /** Builds source (e.g. "de_DE") as source.UTF-8 in the folder once;
            gives localedef's output. */
        juce::String build (const juce::String& source)
        {
            auto& log = logs[source];

            if (log.isNotEmpty())
                return log;

            if (! folder.isDirectory() && ! folder.createDirectory())
                return log = "could not create " + folder.getFullPathName();

            juce::ChildProcess localedef;

            if (localedef.start (juce::StringArray { "localedef", "-i", source, "-f", "UTF-8",
                                                     folder.getChildFile (source + ".UTF-8").getFullPathName() }))
            {
                log = localedef.readAllProcessOutput();
                localedef.waitForProcessToFinish (60000);
                log << "(localedef's exit code " << (int) localedef.getExitCode() << ")";
            }
            else
            {
                log = "localedef could not be started";
            }

            return log;
        }

    private:
        BuiltLocales()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("ombrelane-locales", {}, false))
        {
        }

        ~BuiltLocales() { folder.deleteRecursively(); }

        std::map<juce::String, juce::String> logs;
    };

    /** Makes a locale of the given kind the process's locale (LC_ALL) for its
        lifetime, and then restores the locale it found. */
    class ProcessLocale
    {
    public:
        explicit ProcessLocale (const LocaleKind& kindToAdopt)
            : kind (kindToAdopt), previous (std::setlocale (LC_ALL, nullptr))
        {
            for (const char* candidate : kind.names)
                if (adopt (candidate))
                    return;

            // glibc looks for locales in LOCPATH before its own folders.
            auto& built = BuiltLocales::get();
            const auto log = built.build (kind.source);
            const char* const oldPath = std::getenv ("LOCPATH");
            previousPath = oldPath != nullptr ? std::optional<std::string> (oldPath) : std::nullopt;
            setenv ("LOCPATH", built.folder.getFullPathName().toRawUTF8(), 1);
            pathChanged = true;

            const auto builtName = juce::String (kind.source) + ".UTF-8";

            if (! adopt (builtName.toRawUTF8()))
                whyNot = "no locale " + builtName.toStdString() + " (or alike) is installed, and localedef could not "
                         "build it (install the package locales): " + log.toStdString();
        }

        ~ProcessLocale()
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

        bool isActive() const { return whyNot.empty(); }
        std::string whyNot;

    private:
        bool adopt (const char* name)
        {
            if (std::setlocale (LC_ALL, name) != nullptr && kind.isInForce())
                return true;

            std::setlocale (LC_ALL, previous.c_str());
            return false;
        }

        const LocaleKind& kind;
        std::string previous;
        std::optional<std::string> previousPath;
        bool pathChanged = false;
    };

    /** CI sets CI=true; there a missing locale is a fault of the setup, not a reason to skip. */
    bool inContinuousIntegration()
    {
        const char* const ci = std::getenv ("CI");
        return ci != nullptr && std::strcmp (ci, "true") == 0;
    }

    /** Skips the test where the locale is missing, or fails it in CI. */
    void requireActive (const ProcessLocale& locale)
    {
        if (locale.isActive())
            return;

        if (inContinuousIntegration())
            FAIL() << locale.whyNot << " (tools/install-build-deps.sh builds the locales CI needs)";

        GTEST_SKIP() << locale.whyNot;
    }

    bool sameValue (float a, float b)
    {
        return a == b || (std::isnan (a) && std::isnan (b));
    }

    const float unusualValues[] = { 0.2f, -0.75f, 1.0e-30f, 1.5e10f, 1.0e20f, -1.0e-45f, 0.125f,
                                    std::numeric_limits<float>::quiet_NaN(), INFINITY, -INFINITY };

    /** A processor whose programs hold fractions, tiny, huge and special values. */
    void fillWithUnusualValues (OmbrelaneAudioProcessor& p)
    {
        for (int program = 0; program < 10; ++program)
            for (int j = 0; j < 10; ++j)
                p.programs->setValue (program, j, unusualValues[(program + j) % 10] * (float) (program + 1));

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

class UnderHostLocale : public ::testing::TestWithParam<LocaleKind> {};

TEST_P (UnderHostLocale, StateAndParameterTextsAreThoseOfTheCLocale)
{
    OmbrelaneAudioProcessor factory, unusual;
    fillWithUnusualValues (unusual);

    const auto factoryBlock = stateOf (factory);
    const auto unusualBlock = stateOf (unusual);
    const auto texts = parameterTexts (unusual);

    {
        ProcessLocale locale (GetParam());
        requireActive (locale);

        if (! locale.isActive())
            return;

        ASSERT_TRUE (GetParam().isInForce()) << "the locale is not in force";

        EXPECT_TRUE (stateOf (factory) == factoryBlock) << "the factory block differs";
        EXPECT_TRUE (stateOf (unusual) == unusualBlock) << "the block of unusual values differs";
        EXPECT_EQ (parameterTexts (unusual).joinIntoString (" "), texts.joinIntoString (" "));

        OmbrelaneAudioProcessor reader;
        reader.setCurrentProgram (3);
        reader.setStateInformation (unusualBlock.data(), (int) unusualBlock.size());

        for (int program = 0; program < 10; ++program)
            for (int j = 0; j < 10; ++j)
                EXPECT_TRUE (sameValue (reader.programs->getValue (program, j), unusual.programs->getValue (program, j)))
                    << "program " << program << " value " << j << " reads " << reader.programs->getValue (program, j);

        EXPECT_EQ (readStateNumber ("0.200000003"), 0.200000003);
        EXPECT_EQ (readStateNumber ("-1.5e-3"), -1.5e-3);
    }

    EXPECT_STREQ (std::setlocale (LC_NUMERIC, nullptr), "C") << "the locale was not restored";
    EXPECT_STREQ (std::setlocale (LC_CTYPE, nullptr), "C") << "the locale was not restored";
}

TEST_P (UnderHostLocale, TagAndAttributeNamesMatchIgnoringTheCaseOfAsciiLettersOnly)
{
    // Program 1's name and values 3 to 7 as a block with this root tag reads them.
    const char* const attributes = " pname1=\"lower\" PNAME2=\"upper\" PnAmE3=\"mixed\""
                                   " pg_floats13=\"0.25\" PG_FLOATS14=\"0.75\" pG_fLoAtS15=\"0.5\""
                                   " pg_float\xc5\xbf" "16=\"0.125\"/>"; // long s, whose capital is S

    const std::pair<const char*, bool> tags[] = {
        { "MYPLUGINSETTINGS", true },
        { "mypluginsettings", true },
        { "MyPluginSettings", true },
        { "myPLUGINsettings", true },
        { "MYPLUG\xc4\xb1NSETT\xc4\xb1NGS", false }, // dotless i, whose capital is I
        { "myplug\xc4\xb0nsett\xc4\xb0ngs", false }, // dotted capital I, whose small letter is i
        { "MYPLUGIN\xc5\xbf" "ETTINGS", false },     // long s
    };

    auto checkEveryTag = [&]
    {
        for (const auto& [tag, isRead] : tags)
        {
            SCOPED_TRACE (tag);
            OmbrelaneAudioProcessor p;
            const auto factoryValue = p.programs->getValue (1, 6);
            const auto block = frame (juce::String ("<") + juce::String::fromUTF8 (tag) + attributes);
            p.setStateInformation (block.data(), (int) block.size());

            if (! isRead)
            {
                EXPECT_EQ (p.getProgramName (1), "user2");
                EXPECT_EQ (p.programs->getValue (1, 3), 0.18f);
                continue;
            }

            EXPECT_EQ (p.getProgramName (1), "lower");
            EXPECT_EQ (p.getProgramName (2), "upper");
            EXPECT_EQ (p.getProgramName (3), "mixed");
            EXPECT_EQ (p.programs->getValue (1, 3), 0.25f);
            EXPECT_EQ (p.programs->getValue (1, 4), 0.75f);
            EXPECT_EQ (p.programs->getValue (1, 5), 0.5f);
            EXPECT_EQ (p.programs->getValue (1, 6), factoryValue);
        }
    };

    {
        SCOPED_TRACE ("C locale");
        checkEveryTag();
    }

    ProcessLocale locale (GetParam());
    requireActive (locale);

    if (! locale.isActive())
        return;

    ASSERT_TRUE (GetParam().isInForce()) << "the locale is not in force";
    SCOPED_TRACE (GetParam().testName);
    checkEveryTag();
}

INSTANTIATE_TEST_SUITE_P (HostLocales, UnderHostLocale, ::testing::Values (decimalComma, turkish),
                          [] (const auto& testCase) { return std::string (testCase.param.testName); });
