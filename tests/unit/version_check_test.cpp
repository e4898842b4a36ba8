// The version check's decisions: when a check is due, the day count and its question, the
// status code of a newer version.
#include <gtest/gtest.h>

#include "core/time_stamps.h"
#include "update/version_check.h"

namespace kdw {
namespace {

const double kToday = EncodeDateTime(2026, 12, 13, 14, 30, 0);  // a Sunday afternoon
const double kMidnight = EncodeDateTime(2026, 12, 13, 0, 0, 0);

TEST(VersionCheck, DueOnlyAfterTheIntervalWhenAutomatic) {
    struct Case {
        bool autoCheck;
        double lastCheck;
        uint8_t interval;
        bool due;
    } cases[] = {
        {true, 0, 7, true},                   // never checked
        {true, kMidnight - 3, 7, false},      // three days ago, a week's interval
        {true, kMidnight - 7, 7, false},      // exactly the interval: not yet
        {true, kMidnight - 8, 7, true},
        {true, kMidnight - 7.9, 7, true},     // a stored time of day does not count
        {true, kMidnight, 0, false},          // already today
        {true, kMidnight - 1, 0, true},
        {false, kMidnight, 7, true},          // asked for: always
        {false, kMidnight - 3, 7, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionCheckDue(c.autoCheck, c.lastCheck, c.interval, kToday), c.due)
            << c.autoCheck << " " << kMidnight - c.lastCheck << " " << int(c.interval);
}

TEST(VersionCheck, DaysSinceTheLastCheckAndTheQuestion) {
    EXPECT_EQ(DaysSinceLastCheck(0, kToday), 0) << "never checked: no question";
    EXPECT_EQ(DaysSinceLastCheck(kMidnight, kToday), 0);
    EXPECT_EQ(DaysSinceLastCheck(kMidnight - 1, kToday), 1);
    EXPECT_EQ(DaysSinceLastCheck(kMidnight - 30, kToday), 30);
    EXPECT_EQ(WholeDay(kToday), kMidnight);

    EXPECT_EQ(DaysSinceCheckQuestion(1),
              "It has been 1 day since you last verified that|you have the latest software version.  Would|you like "
              "to check your version now?");
    EXPECT_EQ(DaysSinceCheckQuestion(2).substr(0, 47), "It has been 2 days since you last verified that");
    EXPECT_EQ(DaysSinceCheckQuestion(0).substr(0, 47), "It has been 0 days since you last verified that");
}

TEST(VersionCheck, StatusOfANewerVersion) {
    struct Case {
        uint8_t updateStatus;
        bool downloaded;
        int16_t status;
    } cases[] = {
        {1, true, vsDownloaded}, {2, true, vsDownloadedOther}, {255, true, vsDownloadedOther},
        {1, false, vsNoCheck},   {2, false, vsNoCheck},        {0, true, vsNoCheck},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewerVersionStatus(c.updateStatus, c.downloaded), c.status) << int(c.updateStatus) << c.downloaded;
}

}  // namespace
}  // namespace kdw
