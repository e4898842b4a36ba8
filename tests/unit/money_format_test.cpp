// Money amounts in the "$#,##0.00" picture and the %m message placeholder.
#include <gtest/gtest.h>

#include <cmath>

#include "common/kdw_error.h"
#include "pricing/money_format.h"

namespace kdw {
namespace {

TEST(MoneyFormat, PictureRoundingAndGrouping) {
    struct Case { double amount; const char* text; } cases[] = {
        {0, "$0.00"},
        {1234.5, "$1,234.50"},
        {1234567.891, "$1,234,567.89"},
        {0.005, "$0.01"},
        {0.0049, "$0.00"},
        {2.675, "$2.68"},          // binary value lies just below the half cent
        {1.005, "$1.01"},
        {999.995, "$1,000.00"},    // the carry reaches a new group
        {999999.999, "$1,000,000.00"},
        {100, "$100.00"},
        {1000, "$1,000.00"},
        {12, "$12.00"},
        {0.1, "$0.10"},
        {19.95f, "$19.95"},        // a single-precision amount as the totals hold them
        {1e15, "$1,000,000,000,000,000.00"},
        {-1234.5, "-$1,234.50"},
        {-0.5, "-$0.50"},
        {-0.001, "$0.00"},         // rounds to nothing, so no sign
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMoney(c.amount), c.text) << c.amount;
}

TEST(MoneyFormat, NonFiniteAmountsGiveText) {
    EXPECT_EQ(FormatMoney(INFINITY), "$INF");
    EXPECT_EQ(FormatMoney(-INFINITY), "-$INF");
    EXPECT_EQ(FormatMoney(NAN), "$NAN");
}

TEST(MoneyFormat, FillsPlaceholder) {
    EXPECT_EQ(FillMoney("The TOTAL DUE amount may not exceed|%m!  The QUANTITY was reset to 1.", 5000),
              "The TOTAL DUE amount may not exceed|$5,000.00!  The QUANTITY was reset to 1.");
    EXPECT_EQ(FillMoney("%m", 0.5), "$0.50");
    EXPECT_THROW(FillMoney("no amount here", 1), EKDWError);
}

}  // namespace
}  // namespace kdw
