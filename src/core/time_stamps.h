// TimeStamp: 32-bit signed seconds since 1970-01-01 00:00:00 of the local wall clock, and its
// conversions to calendar values and to date-time values (days since 1899-12-30).
#pragma once

#include <cstdint>

namespace kdw {

inline constexpr int32_t kSecondsPerDay = 86400;

// A calendar date and time of day as the host passes it, 16 bits per part.
struct CalendarTime {
    int16_t Year = 0;
    int16_t Month = 0;
    int16_t Day = 0;
    int16_t Hour = 0;
    int16_t Minute = 0;
    int16_t Second = 0;

    bool operator==(const CalendarTime&) const = default;
};

// The distance between two stamps in days, hours, minutes and seconds; every part carries the
// sign of the distance.
struct TimeDistance {
    int32_t Days = 0;
    int16_t Hours = 0;
    int16_t Minutes = 0;
    int16_t Seconds = 0;

    bool operator==(const TimeDistance&) const = default;
};

// Calendar value to stamp. A date before 1970 contributes nothing: the stamp is the time of day
// alone. An impossible date, or a moment after 2038-01-19 03:14:07, raises "Invalid argument to
// date encode"; an impossible time of day raises "Invalid argument to time encode".
int32_t EncodeTimeStamp(int year, int month, int day, int hour, int minute, int second);

// Stamp to calendar value. A negative stamp that is not a whole number of days has no valid
// time of day and raises "Invalid argument to time encode".
CalendarTime DecodeTimeStamp(int32_t stamp);

// byCalendarDay: midnights passed from stamp1 to stamp2; otherwise whole 24-hour periods.
int32_t DaysBetween(int32_t stamp1, int32_t stamp2, bool byCalendarDay);

TimeDistance TimeBetween(int32_t stamp1, int32_t stamp2);

// The engine has no clock: the caller reads the local date and time and passes it in.
int32_t NowTimeStamp(const CalendarTime& localNow);
int32_t NowTimeStamp(double localNow);

// Date-time values: whole days since 1899-12-30, time of day as the fraction. Before that day
// the value is negative and the fraction still counts forward into the day (-1.25 is
// 1899-12-29 06:00). Impossible values raise the same messages as EncodeTimeStamp.
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
CalendarTime DecodeDateTime(double dateTime);  // milliseconds rounded, then dropped

int32_t DateTimeToTimeStamp(double dateTime);
double TimeStampToDateTime(int32_t stamp);

}  // namespace kdw
