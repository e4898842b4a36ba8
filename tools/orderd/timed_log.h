// orderd's log: every line written to it goes out whole, led by its time (UTC, ISO 8601).
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace orderd {

// The time as log lines, stored orders and decisions carry it: UTC, ISO 8601 to the second
// ("2026-12-17T22:51:03Z").
std::string UtcNow();

// A stream for the server's log. What is written to it is gathered up to each line's end; the
// line then goes to `out` in one write, after `now()` and a space, and `out` is flushed, so that
// a log read while the server runs never shows half a line. The server's thread writes to it.
class TimedLog : public std::ostream {
public:
    TimedLog(std::ostream& out, std::function<std::string()> now);
    // A last line without its end goes out too.
    ~TimedLog() override;
    TimedLog(const TimedLog&) = delete;
    TimedLog& operator=(const TimedLog&) = delete;

private:
    class Lines : public std::streambuf {
    public:
        Lines(std::ostream& out, std::function<std::string()> now) : out_(out), now_(std::move(now)) {}
        void Finish();

    protected:
        int_type overflow(int_type c) override;

    private:
        void WriteLine();

        std::ostream& out_;
        std::function<std::string()> now_;
        std::string line_;  // written since the last line's end
    };

    Lines lines_;
};

}  // namespace orderd
