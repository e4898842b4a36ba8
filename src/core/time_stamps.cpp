// Conversions between time stamps, calendar values and date-time values, and stamp distances.
#include "core/time_stamps.h"

#include <cmath>
#include <limits>

#include "common/kdw_error.h"

namespace kdw {

namespace {

constexpr const char* kDateEncodeMessage = "Invalid argument to date encode";
constexpr const char* kTimeEncodeMessage = "Invalid argument to time encode";

// Day number (days since 1900-01-01 counted as day 0) of 1970-01-01, the stamp's origin.
constexpr int32_t kStampOriginDay = 25568;

// Days before the first of each month, and at the end of December; row 1 for leap years.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// The stamp's own leap rule. Every fourth year is enough: a stamp only reaches 1901 to 2038.
int StampLeap(int year) { return year % 4 == 0 ? 1 : 0; }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Calendar inputs are checked with the full Gregorian rule, so 1900-02-29 is refused although
// the stamp's arithmetic would give it a day.
bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const int leap = IsLeapYear(year) ? 1 : 0;
    return day <= kDaysBeforeMonth[leap][month] - kDaysBeforeMonth[leap][month - 1];
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

void CheckCalendar(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (!IsValidDate(year, month, day)) throw EKDWError(kDateEncodeMessage);
    if (!IsValidTime(hour, minute, second, millisecond)) throw EKDWError(kTimeEncodeMessage);
}

// Proleptic Gregorian day count relative to 1970-01-01, valid for any year of the checked range.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Date-time day 0 is 1899-12-30, which lies 25569 days before 1970-01-01.
constexpr int64_t kDateTimeToCivil = -25569;
constexpr int64_t kMillisecondsPerDay = 86400000;
// 0001-01-01 and 9999-12-31 as date-time day numbers: the range the calendar checks accept.
constexpr int64_t kFirstDateTimeDay = -693593;
constexpr int64_t kLastDateTimeDay = 2958465;

}  // namespace

int32_t EncodeTimeStamp(int year, int month, int day, int hour, int minute, int second) {
    CheckCalendar(year, month, day, hour, minute, second, 0);
    const int64_t timeOfDay = hour * 3600 + minute * 60 + second;
    if (year < 1970) return static_cast<int32_t>(timeOfDay);
    const int y = year - 1900;
    const int leap = StampLeap(year);
    const int64_t dayNumber = int64_t{y} * 365 + y / 4 + kDaysBeforeMonth[leap][month - 1] + day - leap;
    const int64_t stamp = (dayNumber - kStampOriginDay) * kSecondsPerDay + timeOfDay;
    // Past 2038-01-19 03:14:07 the 32-bit stamp would wrap to a date in 1901; refuse instead of
    // handing the host a stamp that means something else.
    if (stamp > std::numeric_limits<int32_t>::max()) throw EKDWError(kDateEncodeMessage);
    return static_cast<int32_t>(stamp);
}

CalendarTime DecodeTimeStamp(int32_t stamp) {
    const int32_t seconds = stamp % kSecondsPerDay;
    if (seconds < 0) throw EKDWError(kTimeEncodeMessage);
    // Whole negative days go back to 1901-12-14 at the earliest, so d stays positive.
    const int32_t d = stamp / kSecondsPerDay + kStampOriginDay;
    const int year = d * 4 / 1461 + 1900;
    const int y = year - 1900;
    const int leap = StampLeap(year);
    const int r = d + leap - y * 365 - y / 4;
    int month = 1;
    while (month < 12 && kDaysBeforeMonth[leap][month] < r) ++month;

    CalendarTime c;
    c.Year = static_cast<int16_t>(year);
    c.Month = static_cast<int16_t>(month);
    c.Day = static_cast<int16_t>(r - kDaysBeforeMonth[leap][month - 1]);
    c.Hour = static_cast<int16_t>(seconds / 3600);
    c.Minute = static_cast<int16_t>(seconds % 3600 / 60);
    c.Second = static_cast<int16_t>(seconds % 60);
    return c;
}

int32_t DaysBetween(int32_t stamp1, int32_t stamp2, bool byCalendarDay) {
    if (byCalendarDay) return stamp2 / kSecondsPerDay - stamp1 / kSecondsPerDay;
    // The difference of two 32-bit stamps needs 33 bits (a 1901 and a 2038 stamp).
    return static_cast<int32_t>((int64_t{stamp2} - stamp1) / kSecondsPerDay);
}

TimeDistance TimeBetween(int32_t stamp1, int32_t stamp2) {
    const int64_t distance = int64_t{stamp2} - stamp1;
    const int64_t days = distance / kSecondsPerDay;
    const int64_t rest = distance - days * kSecondsPerDay;
    const int64_t hours = rest / 3600;
    const int64_t minutes = (rest - hours * 3600) / 60;
    TimeDistance t;
    t.Days = static_cast<int32_t>(days);
    t.Hours = static_cast<int16_t>(hours);
    t.Minutes = static_cast<int16_t>(minutes);
    t.Seconds = static_cast<int16_t>(rest - hours * 3600 - minutes * 60);
    return t;
}

int32_t NowTimeStamp(const CalendarTime& localNow) {
    return EncodeTimeStamp(localNow.Year, localNow.Month, localNow.Day, localNow.Hour, localNow.Minute,
                           localNow.Second);
}

int32_t NowTimeStamp(double localNow) { return DateTimeToTimeStamp(localNow); }

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    CheckCalendar(year, month, day, hour, minute, second, millisecond);
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kDateTimeToCivil);
    const double fraction =
        static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / kMillisecondsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

CalendarTime DecodeDateTime(double dateTime) {
    // A damaged stored value (NaN, infinity, far outside the calendar) must not reach the
    // integer conversions below.
    if (!std::isfinite(dateTime) || dateTime <= static_cast<double>(kFirstDateTimeDay - 1) ||
        dateTime >= static_cast<double>(kLastDateTimeDay + 1))
        throw EKDWError(kDateEncodeMessage);
    const double whole = std::trunc(dateTime);
    int64_t days = static_cast<int64_t>(whole);
    // Round to whole milliseconds first: 12:00 is often stored a hair below .5.
    int64_t ms = std::llround(std::fabs(dateTime - whole) * kMillisecondsPerDay);
    if (ms >= kMillisecondsPerDay) {
        ms -= kMillisecondsPerDay;
        ++days;
    }
    if (days > kLastDateTimeDay) throw EKDWError(kDateEncodeMessage);

    int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days + kDateTimeToCivil, year, month, day);
    CalendarTime c;
    c.Year = static_cast<int16_t>(year);
    c.Month = static_cast<int16_t>(month);
    c.Day = static_cast<int16_t>(day);
    c.Hour = static_cast<int16_t>(ms / 3600000);
    c.Minute = static_cast<int16_t>(ms / 60000 % 60);
    c.Second = static_cast<int16_t>(ms / 1000 % 60);
    return c;
}

int32_t DateTimeToTimeStamp(double dateTime) {
    const CalendarTime c = DecodeDateTime(dateTime);
    return EncodeTimeStamp(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
}

double TimeStampToDateTime(int32_t stamp) {
    const CalendarTime c = DecodeTimeStamp(stamp);
    return EncodeDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
}

}  // namespace kdw
