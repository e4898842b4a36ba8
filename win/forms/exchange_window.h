// What a progress window does with an engine exchange's output: the lines go to its log, the
// bytes to its server connection, the timers to the connection's reply time-out and its own
// poll timer.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "exchange/exchange_output.h"
#include "win/net/connection_report.h"
#include "win/net/server_connection.h"

namespace kdw {

// Applies `output` in the order it was asked for. `poll` starts (true) or stops (false) the
// window's poll timer; a start is dropped once `ended` says the exchange is over, since a send
// that failed on the way ends it while this output is still being applied.
void ApplyExchangeOutput(const ExchangeOutput& output, ConnectionReport& log, TServerConnection& connection,
                         const std::function<void(bool start)>& poll, const std::function<bool()>& ended);

// Applies all the exchange has to say, until it says nothing more; true once it has ended and
// its window is to close (only once). A send that fails while output is applied reports the
// lost connection from inside: that inner call returns at once (`pumping`), and the loop here
// picks up what the exchange made of it.
template <class Exchange>
bool PumpExchange(Exchange& exchange, ConnectionReport& log, TServerConnection& connection,
                  const std::function<void(bool start)>& poll, bool& pumping, bool& finished) {
    if (pumping) return false;
    pumping = true;
    for (ExchangeOutput output = exchange.TakeOutput(); !output.Empty(); output = exchange.TakeOutput())
        ApplyExchangeOutput(output, log, connection, poll, [&] { return exchange.Ended(); });
    pumping = false;
    if (!exchange.Ended() || finished) return false;
    finished = true;
    poll(false);
    connection.Close();
    return true;
}

// The connection settings of an exchange: its kind, servers, port and time-out. The exchange
// logs the disconnect itself and says what a time-out means to the customer.
template <class Exchange>
TServerConnectionSettings ExchangeConnection(const Exchange& exchange, std::string timedOutMessage,
                                             std::string unreachableMessage) {
    TServerConnectionSettings settings;
    settings.KindName = Exchange::KindName();
    settings.Servers = exchange.Servers();
    settings.Port = exchange.Port();
    settings.TimeOutSeconds = exchange.TimeOutSeconds();
    settings.TimedOutMessage = std::move(timedOutMessage);
    settings.UnreachableMessage = std::move(unreachableMessage);
    settings.LogsDisconnect = false;
    return settings;
}

}  // namespace kdw
