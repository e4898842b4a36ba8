// The progress gauge's percentage, bar end, caption and which Progress values it takes.
#include <gtest/gtest.h>

#include <climits>

#include "controls/gauge_layout.h"

namespace kdw {
namespace {

TEST(GaugeLayout, PercentageAndBarEnd) {
    const struct {
        int32_t progress, maxValue;
        int percentage;
    } cases[] = {
        {0, 100, 0}, {50, 100, 50}, {99, 100, 99}, {100, 100, 100}, {1, 3, 33},
        {5, 0, 0},                            // no maximum: 0, not a division by zero
        {30'000'000, 40'000'000, 75},         // beyond 21,474,836 the 32-bit product would overflow
        {INT32_MAX, INT32_MAX, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(GaugePercentage(c.progress, c.maxValue), c.percentage) << c.progress;

    EXPECT_EQ(GaugeBarEnd(102, 100), 100);  // the full bar reaches x = W - 2
    EXPECT_EQ(GaugeBarEnd(102, 50), 50);
    EXPECT_EQ(GaugeBarEnd(102, 1), 1);      // drawn from x = 2: nothing shows yet
    EXPECT_EQ(GaugeBarEnd(40, 0), 0);
    EXPECT_EQ(GaugeBarEnd(1, 100), 0);
}

TEST(GaugeLayout, Caption) {
    EXPECT_EQ(GaugeCaption("%d%% (1,000 of 2,000 bytes at 500 bps)", 50), "50% (1,000 of 2,000 bytes at 500 bps)");
    EXPECT_EQ(GaugeCaption("%d%% (1,000 of 2,000 bytes at 500 bps)", 0), "");  // no caption at 0 %
    EXPECT_EQ(GaugeCaption("Plain text", 10), "Plain text");                  // no %d: shown as it stands
    EXPECT_EQ(GaugeCaption("Plain text", 0), "");
    EXPECT_EQ(GaugeCaption("%s is not a number", 10), "%s is not a number");  // shown, never raised
    EXPECT_EQ(GaugeCaption("", 40), "");
}

TEST(GaugeLayout, ProgressIsTakenOnlyWithinRangeAndWhenItChanges) {
    EXPECT_TRUE(GaugeTakesProgress(0, 10, 100));
    EXPECT_TRUE(GaugeTakesProgress(10, 100, 100));
    EXPECT_FALSE(GaugeTakesProgress(10, 10, 100));   // the same value
    EXPECT_FALSE(GaugeTakesProgress(10, 101, 100));  // above MaxValue
    EXPECT_FALSE(GaugeTakesProgress(10, -1, 100));   // below 0
}

}  // namespace
}  // namespace kdw
