// TExchangeForm: the progress window of an engine exchange. It moves the connection's events
// and bytes into the exchange and applies what the exchange says: the lines go to its log, the
// bytes to its server connection, the timers to the connection's reply time-out and its own
// poll timer. A form adds its controls and the result it ends with.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/exchange_output.h"
#include "win/forms/progress_form.h"
#include "win/net/connection_report.h"
#include "win/net/server_connection.h"

namespace kdw {

// Applies `output` in the order it was asked for. `poll` starts (true) or stops (false) the
// window's poll timer; a start is dropped once `ended` says the exchange is over, since a send
// that failed on the way ends it while this output is still being applied.
void ApplyExchangeOutput(const ExchangeOutput& output, ConnectionReport& log, TServerConnection& connection,
                         const std::function<void(bool start)>& poll, const std::function<bool()>& ended);

// The connection settings of an exchange: its kind, servers, port, time-out and TLS. The exchange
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
    if (const std::optional<KeyPins> pins = exchange.TlsPins()) settings.Tls = TTlsTrust::OneOfPins(*pins);
    return settings;
}

template <class Exchange>
class TExchangeForm : public TProgressForm, private ServerConnectionUser {
public:
    TExchangeForm(Exchange& exchange, TServerConnectionSettings settings)
        : exchange_(exchange), connection_(*this, *this, std::move(settings)) {}

    // The connection gave up (no server reachable, the connect timed out): the exchange says
    // what that means once the window closed.
    void GiveUp(std::string_view message) override {
        exchange_.GiveUp(message);
        Pump();
    }

protected:
    // The result the window ends with once its exchange ended (IDOK or IDCANCEL).
    virtual int EndResult() const = 0;
    // Starts (true) or stops (false) the form's poll timer, for an exchange that polls.
    virtual void PollTimer(bool /*start*/) {}

    // Cancel ends the connection and the exchange; the order or check stays as the exchange says.
    bool Command(int id, int) override {
        if (id != IDCANCEL) return false;
        connection_.Cancel();
        exchange_.Cancel();
        Pump();
        return true;
    }
    bool Message(UINT message, WPARAM, LPARAM, INT_PTR& result) override {
        return connection_.FormMessage(message, result);
    }
    void Destroy() override {
        PollTimer(false);
        connection_.Close();
        // A window closed some other way ends the exchange as Cancel does. A window kept after
        // its exchange ended may outlive the exchange: it is not touched.
        if (!finished_) exchange_.Cancel();
    }

    // Applies all the exchange has to say, until it says nothing more, and ends the window once
    // the exchange ended. A send that fails while output is applied reports the lost connection
    // from inside: that inner call returns at once, and the loop here picks up what the
    // exchange made of it.
    void Pump() {
        if (pumping_) return;
        pumping_ = true;
        for (ExchangeOutput output = exchange_.TakeOutput(); !output.Empty(); output = exchange_.TakeOutput())
            ApplyExchangeOutput(output, *this, connection_, [this](bool start) { PollTimer(start); },
                                [this] { return exchange_.Ended(); });
        pumping_ = false;
        if (!exchange_.Ended() || finished_) return;
        finished_ = true;
        PollTimer(false);
        connection_.Close();
        ShowWindow(window_, SW_HIDE);
        Close(EndResult());
    }

    Exchange& exchange_;
    TServerConnection connection_;

private:
    // ServerConnectionUser
    void ConnectionMade() override {
        exchange_.Connected(connection_.ServerAddress(), connection_.Attempt());
        Pump();
    }
    void BytesReceived(std::span<const uint8_t> bytes) override {
        exchange_.Received(bytes);
        Pump();
    }
    void ConnectionLost() override {
        exchange_.ConnectionLost();
        Pump();
    }
    bool ExchangeTimedOut() override {
        exchange_.ReplyTimedOut();
        Pump();
        return true;
    }

    bool pumping_ = false;
    bool finished_ = false;
};

}  // namespace kdw
