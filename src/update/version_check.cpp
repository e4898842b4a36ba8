// The version check's decisions.
#include "update/version_check.h"

#include <cmath>

#include "common/format.h"
#include "update/version_check_texts.h"

namespace kdw {

// Turns dates and reply values into the version check's decisions, from its arguments alone.
double WholeDay(double dateTime) { return std::trunc(dateTime); }

bool VersionCheckDue(bool autoCheck, double lastCheckDate, uint8_t checkIntervalDays, double now) {
    if (!autoCheck) return true;
    // Last check at 100.9, interval 7: on day 107 the test is 107 < 107, not due; day 108 is due.
    return WholeDay(lastCheckDate) + checkIntervalDays < WholeDay(now);
}

int DaysSinceLastCheck(double lastCheckDate, double now) {
    if (lastCheckDate == 0) return 0;
    // The time of day counts here: 100.9 to 102.1 is 1.2, so one day.
    return static_cast<int>(std::trunc(now - lastCheckDate));
}

std::string DaysSinceCheckQuestion(int days) {
    return Format(version_text::kDaysQuestion, {static_cast<long long>(days), std::string(days == 1 ? "" : "s")});
}

int16_t NewerVersionStatus(uint8_t updateStatus, bool downloaded) {
    if (!downloaded || updateStatus == 0) return vsNoCheck;
    return updateStatus == 1 ? vsDownloaded : vsDownloadedOther;
}

}  // namespace kdw
