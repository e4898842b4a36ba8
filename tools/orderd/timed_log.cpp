// Formatting orderd's log lines and its times.
#include "timed_log.h"

#include <chrono>
#include <ctime>

namespace orderd {

// Gathers log text into whole lines, each led by its time. The stream buffer has no put area, so
// characters reach overflow one by one and collect in line_; a newline sends them through
// WriteLine, and the destructor has Finish send a last unended line.
std::string UtcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

TimedLog::TimedLog(std::ostream& out, std::function<std::string()> now)
    : std::ostream(nullptr), lines_(out, std::move(now)) {
    // The base is built before lines_, so the buffer can be attached only here; rdbuf also clears
    // the bad state that the null buffer left.
    rdbuf(&lines_);
}

TimedLog::~TimedLog() { lines_.Finish(); }

TimedLog::Lines::int_type TimedLog::Lines::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n') WriteLine();
    else line_ += traits_type::to_char_type(c);
    return c;
}

void TimedLog::Lines::Finish() {
    if (!line_.empty()) WriteLine();
}

void TimedLog::Lines::WriteLine() {
    out_ << now_() << ' ' << line_ << '\n';
    out_.flush();
    line_.clear();
}

}  // namespace orderd
