/*
 * Checks localizedStandardCompare: digit runs compare by numeric value, case differences alone
 * give 0, and letters order without regard to case.
 */
#include "core/Collation.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using parlo::core::localizedStandardCompare;

namespace {

TEST(Collation, NumbersByValueCaseIgnored)
{
    EXPECT_LT(localizedStandardCompare(u"Mic 9"_s, u"Mic 10"_s), 0);
    EXPECT_GT(localizedStandardCompare(u"mic 10"_s, u"Mic 9"_s), 0);
    EXPECT_EQ(localizedStandardCompare(u"usb mic"_s, u"USB Mic"_s), 0);
    EXPECT_LT(localizedStandardCompare(u"Alpha"_s, u"beta"_s), 0);
}

} // namespace
