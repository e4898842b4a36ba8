// Time stamps: calendar encoding and decoding, distances, and date-time conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "common/kdw_error.h"
#include "core/time_stamps.h"

namespace kdw {
namespace {

// Which of the two messages appears tells the tests whether the date part or the time part was
// refused.
const std::string kDateMessage = "Invalid argument to date encode";
const std::string kTimeMessage = "Invalid argument to time encode";

// Turns the outcome of a call into text so that tables can compare it. Only EKDWError is caught;
// another exception escapes and fails the test.
template <class F>
std::string MessageOf(F&& call) {
    try {
        call();
    } catch (const EKDWError& e) {
        return e.what();
    }
    return "(no error)";
}

// The casts are needed because braces do not allow an int variable to be narrowed to int16_t.
// Values are not checked, so impossible dates can be built on purpose.
CalendarTime Cal(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return CalendarTime{static_cast<int16_t>(y), static_cast<int16_t>(mo), static_cast<int16_t>(d),
                        static_cast<int16_t>(h),  static_cast<int16_t>(mi), static_cast<int16_t>(s)};
}

std::string Show(const CalendarTime& c) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second);
    return text;
}

// A plain day-by-day calendar to walk against, independent of the stamp's day-number formula.
void NextDay(CalendarTime& c) {
    // Lengths for a common year; the leap day is added below.
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The full Gregorian rule: 2000 is a leap year because 400 divides it, 1900 is not.
    const bool leap = c.Year % 4 == 0 && (c.Year % 100 != 0 || c.Year % 400 == 0);
    const int length = c.Month == 2 && leap ? 29 : kLengths[c.Month - 1];
    // The day is raised first and then compared: 31 January becomes 32, exceeds 31 and turns into
    // 1 February. In December the month overflows as well and the year goes up.
    if (++c.Day > length) {
        c.Day = 1;
        if (++c.Month > 12) {
            c.Month = 1;
            ++c.Year;
        }
    }
}

struct EncodeCase {
    CalendarTime in;
    int32_t stamp;
};

// Each moment is checked in both directions. The last one is the largest 32-bit stamp, 24855 days
// and 11647 seconds after 1970 began.
TEST(TimeStamp, EncodesAndDecodesKnownMoments) {
    const EncodeCase cases[] = {
        {Cal(1970, 1, 1), 0},
        {Cal(1970, 1, 2), 86400},
        {Cal(1999, 12, 31, 23, 59, 59), 946684799},
        {Cal(2000, 2, 29, 12, 0, 0), 951825600},  // 2000 is a leap year
        {Cal(2000, 3, 1), 951868800},
        {Cal(2024, 2, 29), 1709164800},
        {Cal(2038, 1, 19, 3, 14, 7), std::numeric_limits<int32_t>::max()},
    };
    for (const EncodeCase& c : cases) {
        const CalendarTime& t = c.in;
        EXPECT_EQ(EncodeTimeStamp(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second), c.stamp) << Show(t);
        EXPECT_EQ(Show(DecodeTimeStamp(c.stamp)), Show(t)) << c.stamp;
    }
}

// The date part counts as zero, so 23:59:59 on the last day of 1969 gives 86399 rather than -1.
// Encoding therefore yields no negative stamp for such dates.
TEST(TimeStamp, DateBefore1970CountsOnlyTheTimeOfDay) {
    EXPECT_EQ(EncodeTimeStamp(1969, 12, 31, 23, 59, 59), 86399);
    EXPECT_EQ(EncodeTimeStamp(1900, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(EncodeTimeStamp(1, 1, 1, 1, 0, 0), 3600);
}

// The last group of cases holds valid calendar dates that a stamp cannot hold, starting one second
// after the limit. They get the date message even where only the time of day goes too far. A bad
// time is refused before 1970 too, although the date itself is ignored there.
TEST(TimeStamp, RefusesImpossibleCalendarValues) {
    struct Case {
        CalendarTime in;
        const std::string& message;
    } const cases[] = {
        {Cal(2001, 13, 1), kDateMessage},
        {Cal(2001, 0, 1), kDateMessage},
        {Cal(2001, 4, 31), kDateMessage},
        {Cal(2001, 1, 0), kDateMessage},
        {Cal(2001, 1, 32), kDateMessage},
        {Cal(2001, 2, 29), kDateMessage},
        {Cal(2000, 2, 30), kDateMessage},
        {Cal(1900, 2, 29), kDateMessage},  // not a leap year, whatever the stamp's arithmetic says
        {Cal(0, 1, 1), kDateMessage},
        {Cal(-5, 1, 1), kDateMessage},
        {Cal(10000, 1, 1), kDateMessage},
        {Cal(2001, 1, 1, 24, 0, 0), kTimeMessage},
        {Cal(2001, 1, 1, 0, 60, 0), kTimeMessage},
        {Cal(2001, 1, 1, 0, 0, 60), kTimeMessage},
        {Cal(2001, 1, 1, -1, 0, 0), kTimeMessage},
        {Cal(1969, 12, 31, 0, -1, 0), kTimeMessage},
        // Beyond the last representable second the stamp would wrap into 1901.
        {Cal(2038, 1, 19, 3, 14, 8), kDateMessage},
        {Cal(2038, 1, 20), kDateMessage},
        {Cal(2079, 6, 7), kDateMessage},  // where a 16-bit day number wraps to zero
        {Cal(2100, 1, 1), kDateMessage},
        {Cal(9999, 12, 31, 23, 59, 59), kDateMessage},
    };
    for (const auto& c : cases) {
        const CalendarTime& t = c.in;
        EXPECT_EQ(MessageOf([&] { EncodeTimeStamp(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second); }),
                  c.message)
            << Show(t);
    }
}

// A whole number of days leaves no time of day over, so it decodes to midnight. The other stamps
// leave a remainder and are refused with the time message. The smallest 32-bit value is among
// them, as it lies 11648 seconds below day -24855.
TEST(TimeStamp, NegativeStampsDecodeOnlyOnWholeDays) {
    EXPECT_EQ(Show(DecodeTimeStamp(-86400)), "1969-12-31 00:00:00");
    EXPECT_EQ(Show(DecodeTimeStamp(-24855 * 86400)), "1901-12-14 00:00:00");
    for (int32_t stamp : {-1, -3600, -86399, -86401, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(MessageOf([&] { DecodeTimeStamp(stamp); }), kTimeMessage) << stamp;
}

// Every day from 1970 to the last whole day before the limit: consecutive days are 86400
// seconds apart, and decoding gives back the calendar day and time.
TEST(TimeStamp, EveryDayRoundTripsFrom1970To2038) {
    // Using the last second of the day puts the largest valid time into each step, so the first
    // stamp is 86399.
    CalendarTime day = Cal(1970, 1, 1, 23, 59, 59);
    // Wider than a stamp because the final addition goes past the limit: 2147471999 + 86400 does
    // not fit 32 bits.
    int64_t expected = 86399;
    // Stops before 19 January 2038, whose 23:59:59 is beyond the last stamp at 03:14:07.
    while (!(day.Year == 2038 && day.Month == 1 && day.Day == 19)) {
        const int32_t stamp = EncodeTimeStamp(day.Year, day.Month, day.Day, day.Hour, day.Minute, day.Second);
        // An assertion ends the walk at the first wrong day instead of reporting thousands of
        // failures that follow from it.
        ASSERT_EQ(stamp, expected) << Show(day);
        ASSERT_EQ(DecodeTimeStamp(stamp), day) << stamp;
        NextDay(day);
        expected += 86400;
    }
}

// Whole negative days walk back through the calendar down to the earliest one a stamp holds.
TEST(TimeStamp, EveryWholeNegativeDayDecodesTo1901) {
    CalendarTime day = Cal(1901, 12, 14);
    // -24855 is the lowest day whose product with 86400 still fits 32 bits; one day lower would
    // overflow.
    for (int32_t days = -24855; days < 0; ++days) {
        ASSERT_EQ(DecodeTimeStamp(days * 86400), day) << days;
        NextDay(day);
    }
    // The walk has to end exactly on day 0, which confirms that the starting date and the day
    // count belong together.
    EXPECT_EQ(day, Cal(1970, 1, 1));
}

// By calendar, the midnights crossed are counted; by period, full spans of 24 hours. From 23:00 to
// 01:00 that is 1 and 0. One second short of three days still crosses three midnights but holds
// only two full spans. Swapping the stamps changes only the sign.
TEST(TimeStamp, DaysBetween) {
    const int32_t lateEvening = EncodeTimeStamp(2001, 3, 10, 23, 0, 0);
    const int32_t nextMorning = EncodeTimeStamp(2001, 3, 11, 1, 0, 0);
    const int32_t earliestDay = -24855 * 86400;  // 1901-12-14
    const int32_t latest = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t s1, s2;
        int32_t byCalendar, byPeriod;
    } const cases[] = {
        {lateEvening, nextMorning, 1, 0},
        {nextMorning, lateEvening, -1, 0},
        {lateEvening, lateEvening, 0, 0},
        {lateEvening, lateEvening + 86400, 1, 1},
        {lateEvening, lateEvening + 3 * 86400 - 1, 3, 2},
        {lateEvening + 3 * 86400 - 1, lateEvening, -3, -2},
        // The whole range: the difference does not fit 32 bits.
        {earliestDay, latest, 49710, 49710},
        {latest, earliestDay, -49710, -49710},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DaysBetween(c.s1, c.s2, true), c.byCalendar) << c.s1 << " " << c.s2;
        EXPECT_EQ(DaysBetween(c.s1, c.s2, false), c.byPeriod) << c.s1 << " " << c.s2;
    }
}

// The distance is split into days, hours, minutes and seconds, with the sign carried by all
// nonzero parts: -3599 seconds is -59 minutes and -59 seconds. The whole range is 4294955647
// seconds, or 49710 days and 11647 seconds, so the subtraction needs more than 32 bits.
TEST(TimeStamp, TimeBetween) {
    const int32_t base = EncodeTimeStamp(2010, 6, 30, 22, 30, 15);
    const int32_t earliestDay = -24855 * 86400;
    const int32_t latest = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t s1, s2;
        TimeDistance expected;
    } const cases[] = {
        {base, base + 86400 + 3600 + 60 + 1, {1, 1, 1, 1}},
        {base + 86400 + 3600 + 60 + 1, base, {-1, -1, -1, -1}},
        {base, base, {0, 0, 0, 0}},
        {base, base + 3599, {0, 0, 59, 59}},
        {base, base - 3599, {0, 0, -59, -59}},
        {base, base + 86399, {0, 23, 59, 59}},
        {earliestDay, latest, {49710, 3, 14, 7}},
        {latest, earliestDay, {-49710, -3, -14, -7}},
    };
    for (const auto& c : cases) {
        const TimeDistance t = TimeBetween(c.s1, c.s2);
        EXPECT_EQ(t, c.expected) << c.s1 << " " << c.s2 << ": " << t.Days << " " << t.Hours << " " << t.Minutes
                                 << " " << t.Seconds;
    }
}

// Day 0 is 30 December 1899 and the fraction is the time of day. Before day 0 the fraction is
// still added in size: 29 December at 06:00 is day -1 with 0.25, written -1.25 and not -0.75.
TEST(TimeStamp, DateTimeValues) {
    struct Case {
        CalendarTime at;
        double dateTime;
    } const cases[] = {
        {Cal(1899, 12, 30), 0.0},
        {Cal(1899, 12, 30, 18, 0, 0), 0.75},
        {Cal(1899, 12, 29, 6, 0, 0), -1.25},  // before day 0 the time still counts forward
        {Cal(1970, 1, 1), 25569.0},
        {Cal(2000, 2, 29, 12, 0, 0), 36585.5},
    };
    for (const auto& c : cases) {
        const CalendarTime& t = c.at;
        EXPECT_DOUBLE_EQ(EncodeDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second), c.dateTime) << Show(t);
        EXPECT_EQ(DecodeDateTime(c.dateTime), t) << c.dateTime;
    }
    EXPECT_EQ(MessageOf([] { EncodeDateTime(2001, 2, 29, 0, 0, 0); }), kDateMessage);
    // The optional last argument is milliseconds; 1000 is out of range and counts as a bad time.
    EXPECT_EQ(MessageOf([] { EncodeDateTime(2001, 2, 28, 0, 0, 0, 1000); }), kTimeMessage);
}

// The two inexact values lie less than a millisecond below a whole second. Cutting the fraction
// off would give a stamp one second too low.
TEST(TimeStamp, DateTimeToStampAndBack) {
    struct Case {
        double dateTime;
        int32_t stamp;
    } const cases[] = {
        {25569.0, 0},
        {36585.5, 951825600},
        {36585.49999999999, 951825600},  // a hair below noon is still noon
        {36585.999999996, 951868800},  // rounds up into the next day's midnight
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeToTimeStamp(c.dateTime), c.stamp) << c.dateTime;
        // The way back gives whole seconds, so the expected value is rounded to a second before
        // comparing.
        EXPECT_DOUBLE_EQ(TimeStampToDateTime(c.stamp), std::round(c.dateTime * 86400) / 86400) << c.stamp;
    }
    // A date-time before 1970 keeps only its time of day, so the way back is one-sided there;
    // 0 ("never") gives stamp 0.
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(-86400), 25568.0);
    // 25568 is the last day of 1969. A stamp can be decoded to it, but encoding it drops the date
    // and leaves 0.
    EXPECT_EQ(DateTimeToTimeStamp(25568.0), 0);
    EXPECT_EQ(DateTimeToTimeStamp(0.0), 0);
    // Three quarters of a day is 18 hours, or 64800 seconds.
    EXPECT_EQ(DateTimeToTimeStamp(0.75), 64800);
    EXPECT_EQ(TimeStampToDateTime(std::numeric_limits<int32_t>::max()), EncodeDateTime(2038, 1, 19, 3, 14, 7));
    EXPECT_EQ(MessageOf([] { TimeStampToDateTime(-1); }), kTimeMessage);
}

// The range has to be checked before any conversion to an integer, because converting NaN, an
// infinity or 1e300 is undefined in C++. It also has to hold after rounding, as the value just
// below 2958466 shows.
TEST(TimeStamp, DamagedDateTimeValuesAreRefused) {
    const double cases[] = {
        std::nan(""),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        1e300,
        -1e300,
        2958466.0,           // the day after 9999-12-31
        2958465.999999997,   // rounds up into that day
        -693594.0,           // the day before 0001-01-01
        60000.0,             // 2064: a valid date-time, but past the last stamp
    };
    for (double v : cases) EXPECT_EQ(MessageOf([&] { DateTimeToTimeStamp(v); }), kDateMessage) << v;
}

TEST(TimeStamp, NowFromLocalCalendarOrDateTime) {
    const CalendarTime now = Cal(2011, 11, 5, 14, 7, 33);
    const int32_t stamp = NowTimeStamp(now);
    EXPECT_EQ(stamp, EncodeTimeStamp(2011, 11, 5, 14, 7, 33));
    // Rounding to the nearest second would turn 33.999 into 34, so this fails if the milliseconds
    // are not cut off.
    EXPECT_EQ(NowTimeStamp(EncodeDateTime(2011, 11, 5, 14, 7, 33, 999)), stamp);  // milliseconds dropped
    EXPECT_EQ(MessageOf([] { NowTimeStamp(Cal(2011, 11, 31)); }), kDateMessage);
}

}  // namespace
}  // namespace kdw
