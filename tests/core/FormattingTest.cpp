/*
 * Checks that Formatting::decimal always writes a dot as the decimal mark, whatever C numeric
 * locale the process uses, and that groupedInteger puts a comma every three digits. The shared
 * decimal expectations run twice: once under the default locale and once under a German locale,
 * where the system writes a comma.
 */
#include "core/Formatting.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

void expectCLocaleDecimals()
{
    // Exact binary ties round to the even digit: 2.5 gives 2 and 0.25 gives 0.2. A negative value
    // that rounds to zero keeps its minus sign.
    EXPECT_EQ(Formatting::decimal(3.14159, 1), u"3.1"_s);
    EXPECT_EQ(Formatting::decimal(2.5, 0), u"2"_s);
    EXPECT_EQ(Formatting::decimal(0.25, 1), u"0.2"_s);
    EXPECT_EQ(Formatting::decimal(-0.04, 1), u"-0.0"_s);
    EXPECT_EQ(Formatting::decimal(1234567.891, 2), u"1234567.89"_s);
    EXPECT_EQ(Formatting::decimal(3.1, 0), u"3"_s);
}

TEST(Formatting, DecimalIsCLocale)
{
    expectCLocaleDecimals();
}

TEST(Formatting, DecimalIgnoresProcessLocale)
{
    struct Restore {
        // The name is copied because the pointer setlocale returns can be overwritten by the next
        // setlocale call. The destructor restores it even when an assertion ends the test early.
        std::string previous = std::setlocale(LC_NUMERIC, nullptr);
        ~Restore() { std::setlocale(LC_NUMERIC, previous.c_str()); }
    } restore;
    const char* german = nullptr;
    // Locale names are spelled differently on different systems, so several spellings are tried in
    // turn.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    }
    if (!german) {
        // scripts/test.sh generates it and says so: the test command always runs this test.
        if (qEnvironmentVariableIsSet("PARLO_TESTS_NEED_LOCALES"))
            FAIL() << "no German locale installed (scripts/install-locales.sh de_DE.UTF-8)";
        GTEST_SKIP() << "no German locale installed (scripts/install-locales.sh de_DE.UTF-8)";
    }
    // The process locale really writes a decimal comma, or this test would prove nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5");
    expectCLocaleDecimals();
}

TEST(Formatting, JapaneseGrouping)
{
    EXPECT_EQ(Formatting::groupedInteger(60000), u"60,000"_s);
    EXPECT_EQ(Formatting::groupedInteger(999), u"999"_s);
    EXPECT_EQ(Formatting::groupedInteger(0), u"0"_s);
    EXPECT_EQ(Formatting::groupedInteger(-1234567), u"-1,234,567"_s);
}

} // namespace
