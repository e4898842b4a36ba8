// The decisions of the version check as plain functions: whether a check is due, how many days
// passed since the last one and how the question says so, and the status code the host gets.
#pragma once

#include <cstdint>
#include <string>

namespace kdw {

// The status codes of a version check.
enum : int16_t {
    vsNoCheck = 0,          // not due, declined, not connected, failed, cancelled, or not downloaded
    vsLatest = 1,           // the host already has the latest version
    vsDownloaded = 2,       // a newer version of update status 1 was downloaded
    vsDownloadedOther = 3,  // a newer version of another update status was downloaded
};

// Dates are date-time values: days since 1899-12-30, the time of day as the fraction; 0 is never.
// An automatic check is due once the whole day of the last check plus the interval lies before
// today; a check the user asks for is always due.
bool VersionCheckDue(bool autoCheck, double lastCheckDate, uint8_t checkIntervalDays, double now);

// The whole days since the last check, truncated; 0 when there was none.
int DaysSinceLastCheck(double lastCheckDate, double now);

// Today without the time of day: what the last check's date becomes.
double WholeDay(double dateTime);

// The question asked before an automatic check when days have passed since the last one.
std::string DaysSinceCheckQuestion(int days);

// The status of a check whose reply said a newer version exists (update status not 0).
int16_t NewerVersionStatus(uint8_t updateStatus, bool downloaded);

}  // namespace kdw
