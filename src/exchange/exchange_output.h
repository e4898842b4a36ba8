// What an exchange with the order server hands its window after every event: the bytes to send,
// the lines for the log memo and the timers to start or stop. The window applies them in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/connection_steps.h"

namespace kdw {

// The timers an exchange asks for. Poll: the approval poll (two seconds). Reply: how long the
// server may stay silent while the exchange waits for its reply (the configured time-out).
enum class ExchangeTimer { Poll, Reply };

struct TimerRequest {
    ExchangeTimer Timer = ExchangeTimer::Poll;
    bool Start = false;  // start (a running timer starts over) or stop

    bool operator==(const TimerRequest&) const = default;
};

struct ExchangeLogLine {
    TLogKind Kind = lkInfo;
    std::string Text;

    bool operator==(const ExchangeLogLine&) const = default;
};

struct ExchangeOutput {
    std::vector<uint8_t> Bytes;           // to send, in order
    std::vector<ExchangeLogLine> Log;     // to append to the memo, in order
    std::vector<TimerRequest> Timers;     // to apply, in order

    bool Empty() const { return Bytes.empty() && Log.empty() && Timers.empty(); }
};

}  // namespace kdw
