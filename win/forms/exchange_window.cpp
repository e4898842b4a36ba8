// Applying an exchange's output in its progress window.
#include "win/forms/exchange_window.h"

namespace kdw {

void ApplyExchangeOutput(const ExchangeOutput& output, ConnectionReport& log, TServerConnection& connection,
                         const std::function<void(bool start)>& poll, const std::function<bool()>& ended) {
    for (const ExchangeLogLine& line : output.Log) log.Log(line.Kind, line.Text);
    if (!output.Bytes.empty()) connection.Send(output.Bytes);
    for (const TimerRequest& request : output.Timers) {
        // The exchange is asked again for each start request, since an earlier step may have ended
        // it. A start that comes too late turns into a stop: with Poll and an ended exchange,
        // poll(false) is called.
        const bool start = request.Start && !ended();
        if (request.Timer == ExchangeTimer::Poll) poll(start);
        else if (start) connection.StartReplyTimeOut();
        else connection.StopReplyTimeOut();
    }
}

}  // namespace kdw
