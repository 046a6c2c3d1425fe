#include "core/Formatting.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace Qt::StringLiterals;

using namespace parlo::core;

namespace {

void expectCLocaleDecimals()
{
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
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    }
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    expectCLocaleDecimals();
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(Formatting, JapaneseGrouping)
{
    EXPECT_EQ(Formatting::groupedInteger(60000), u"60,000"_s);
    EXPECT_EQ(Formatting::groupedInteger(999), u"999"_s);
    EXPECT_EQ(Formatting::groupedInteger(0), u"0"_s);
    EXPECT_EQ(Formatting::groupedInteger(-1234567), u"-1,234,567"_s);
}

} // namespace
