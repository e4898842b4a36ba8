// VersionExchange: the version check's one request and one reply with the vendor's order server
// on one connection, without window or socket. Connected, it sends the version request; the
// reply (version reply, message or error report) may come in any pieces and ends it, as do a
// damaged token, the reply time-out it asks for, a lost connection and Cancel.
//
// The window's part is that of OrderExchange: pass the events in, apply TakeOutput(), and once
// Ended() close the connection and end with Outcome().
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
#include "protocol/version_messages.h"

namespace kdw {

enum class VersionEnd {
    Running,
    Replied,      // the version reply arrived
    Failed,       // refused, timed out, lost or damaged; the notice (when not empty) says so
    ErrorReport,  // the server's error report, for the error report form
    Cancelled,
};

struct VersionOutcome {
    VersionEnd End = VersionEnd::Running;
    std::string Notice;        // the warning box to show once the window is hidden; empty for none
    TVersionReply Reply;       // End Replied
    TErrorReport ServerError;  // End ErrorReport
};

// The box for a check that gives up before a reply (no server reachable, the connect timed out).
std::string VersionGiveUpNotice();

class VersionExchange {
public:
    explicit VersionExchange(TKDWizard& wizard);

    static const char* KindName();
    std::vector<std::string> Servers() const;
    uint16_t Port() const;
    int TimeOutSeconds() const;
    // The pins of the servers' keys when the connection is TLS, nullopt when it is plain.
    std::optional<KeyPins> TlsPins() const;

    void Connected(const std::string& serverAddress, int attempt);
    void Received(std::span<const uint8_t> bytes);
    void ReplyTimedOut();
    // The server closed the connection, or the connection failed. A reply that arrived before
    // is passed in with Received first: it still counts.
    void ConnectionLost();
    void Cancel();
    // The connection owner gave up (no server reachable, the connect timed out) with `why`.
    void GiveUp(std::string_view why);

    ExchangeOutput TakeOutput() { return channel_.TakeOutput(); }
    bool Ended() const { return outcome_.End != VersionEnd::Running; }
    const VersionOutcome& Outcome() const { return outcome_; }

private:
    bool HandleReply(const TNetToken& token);
    void End(VersionEnd end, std::string notice = {});

    TKDWizard& wizard_;
    TokenChannel channel_;
    int attempt_ = 0;
    bool connected_ = false;
    VersionOutcome outcome_;
};

}  // namespace kdw
