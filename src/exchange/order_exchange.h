// OrderExchange: one online order transaction on one connection to the vendor's order server,
// without window or socket. Connected, it sends the order (or, while an earlier order awaits its
// payment approval, asks for its status); it takes the replies in any pieces, counts waiting
// notices, polls every two seconds through the timer it asks for, and ends with an outcome
// that says what the window shows. The wizard's records change as the replies say.
//
// The window's part: pass each event in (Connected, Received, PollTick, ReplyTimedOut,
// ConnectionLost, Cancel, GiveUp), then apply TakeOutput() (send the bytes, log the lines, start or
// stop the timers), and once Ended() close the connection and end with Outcome().
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/key_pins.h"
#include "core/kdw_wizard.h"
#include "exchange/exchange_output.h"
#include "exchange/token_channel.h"
#include "protocol/order_messages.h"

namespace kdw {

enum class OrderEnd {
    Running,
    Receipt,      // the server completed the order: CompleteOrder writes the receipt and finishes it
    Accepted,     // nothing awaited an approval: the server took what was sent, the order is finished
    Failed,       // the notice says why and what becomes of the order
    ErrorReport,  // the server's error report, for the error report form; the order stays stored
    Cancelled,    // the customer cancelled; the order stays stored
};

struct OrderOutcome {
    OrderEnd End = OrderEnd::Running;
    // The warning box to show once the window is hidden; empty for none.
    std::string Notice;
    TReceiptData Receipt;     // End Receipt: the complete receipt data
    std::string Server;       // End Receipt: the server that completed the order
    TErrorReport ServerError; // End ErrorReport
};

// The box for a transaction that gives up before or outside a reply (no server reachable, a
// time-out, a damaged token): why, then what becomes of the order.
std::string OrderGiveUpNotice(const TKDWizard& wizard, std::string_view why);

class OrderExchange {
public:
    explicit OrderExchange(TKDWizard& wizard);

    // What the connection owner needs: the kind name of its log lines, the servers it may try
    // (in any order), the port and the time-out of the connect and of the reply timer.
    static const char* KindName();
    std::vector<std::string> Servers() const;
    uint16_t Port() const;
    int TimeOutSeconds() const;
    // The pins of the servers' keys when the connection is TLS, nullopt when it is plain.
    std::optional<KeyPins> TlsPins() const;

    // The connection to `serverAddress` (the `attempt`-th server tried) is made.
    void Connected(const std::string& serverAddress, int attempt);
    // Bytes from the server, in any pieces.
    void Received(std::span<const uint8_t> bytes);
    // The poll timer fired (it is stopped now).
    void PollTick();
    // The reply timer fired: the server stayed silent too long.
    void ReplyTimedOut();
    // The server closed the connection, or the connection failed.
    void ConnectionLost();
    void Cancel();
    // The connection owner gave up (no server reachable, the connect timed out); `why` is its
    // message. The notice adds what becomes of the order.
    void GiveUp(std::string_view why);

    ExchangeOutput TakeOutput() { return channel_.TakeOutput(); }
    bool Ended() const { return outcome_.End != OrderEnd::Running; }
    const OrderOutcome& Outcome() const { return outcome_; }

    // Waiting notices received so far, and polls since the last reply.
    int WaitNotices() const { return waitNotices_; }
    int Ticks() const { return ticks_; }

private:
    void UploadOrder();
    void RequestStatus(uint8_t firstRequest);
    bool HandleReply(const TNetToken& token);
    void HandleWaitNotice();
    void HandleReceipt(const TReceiptData& reply);
    void HandleMessage(const TServerMessage& message);
    void HandleErrorReport(const TErrorReport& report);
    void End(OrderEnd end, std::string notice = {});

    TKDWizard& wizard_;
    TokenChannel channel_;
    std::string server_;
    int attempt_ = 0;
    bool connected_ = false;
    bool surveySent_ = false;
    int ticks_ = 0;
    int waitNotices_ = 0;
    int32_t reference1_ = 0;
    int32_t reference2_ = 0;
    std::string referenceText_;
    OrderOutcome outcome_;
};

}  // namespace kdw
