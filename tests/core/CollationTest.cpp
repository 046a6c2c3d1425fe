#include "core/Collation.h"

#include <gtest/gtest.h>

using parlo::core::localizedStandardCompare;

namespace {

TEST(Collation, NumbersByValueCaseIgnored)
{
    EXPECT_LT(localizedStandardCompare(u"Mic 9"_qs, u"Mic 10"_qs), 0);
    EXPECT_GT(localizedStandardCompare(u"mic 10"_qs, u"Mic 9"_qs), 0);
    EXPECT_EQ(localizedStandardCompare(u"usb mic"_qs, u"USB Mic"_qs), 0);
    EXPECT_LT(localizedStandardCompare(u"Alpha"_qs, u"beta"_qs), 0);
}

} // namespace
