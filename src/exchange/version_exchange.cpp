// The version check's exchange with the order server.
#include "exchange/version_exchange.h"

#include "common/format.h"
#include "config/order_server_tls.h"
#include "common/text.h"
#include "core/library_version.h"
#include "update/version_check_texts.h"
#include "update/version_request.h"

namespace kdw {

namespace vt = version_text;

std::string VersionGiveUpNotice() { return Format(vt::kCheckFailed, {std::string(kWizardDisplayName)}); }

// The password and product code are fixed here for the life of the exchange.
VersionExchange::VersionExchange(TKDWizard& wizard)
    : wizard_(wizard),
      channel_(kVersionReplyTypes, wizard.Config().Text(ConfigField::TransactionPassword),
               static_cast<int32_t>(wizard.Config().Number(ConfigField::ProductCode))) {}

const char* VersionExchange::KindName() { return vt::kKindName; }

std::vector<std::string> VersionExchange::Servers() const {
    std::vector<std::string> servers = wizard_.ServerList();
    // Drops entries that are empty or only blanks. The remaining names are returned as stored,
    // since Trim serves only the test.
    std::erase_if(servers, [](const std::string& s) { return Trim(s).empty(); });
    return servers;
}

uint16_t VersionExchange::Port() const {
    return static_cast<uint16_t>(wizard_.Config().Number(ConfigField::OrderServerPort));
}

int VersionExchange::TimeOutSeconds() const {
    return static_cast<int>(wizard_.Config().Number(ConfigField::ServerTimeOut));
}

std::optional<KeyPins> VersionExchange::TlsPins() const { return OrderServerPins(wizard_.Config()); }

void VersionExchange::Connected(const std::string& serverAddress, int attempt) {
    // One connection for each exchange: a repeated call would queue a second request.
    if (Ended() || connected_) return;
    connected_ = true;
    attempt_ = attempt;
    // While an order awaits its approval, the last server is the one that took it: the resume
    // must ask that server again, whichever server answers a version check meanwhile.
    if (!wizard_.HasStateFlag(sfApprovalPending)) wizard_.SetLastServer(serverAddress);
    channel_.Log(lkInfo, Format(vt::kUploadingLog, {std::string(vt::kUploadingWhat)}));
    channel_.ResetReceiver();
    try {
        channel_.Send(ntVersionRequest, BuildVersionRequest(wizard_).Encode());
    } catch (const ENetTokenError& e) {
        // A request that cannot be built ends the check with the error's own text as the notice;
        // nothing is thrown to the caller.
        End(VersionEnd::Failed, e.what());
    }
}

void VersionExchange::Received(std::span<const uint8_t> bytes) {
    if (Ended() || !connected_) return;
    try {
        // HandleReply runs once for each complete token, possibly several times for one block of
        // bytes or not at all.
        channel_.Receive(bytes, [this](const TNetToken& token) { return HandleReply(token); });
    } catch (const ENetTokenError& e) {
        End(VersionEnd::Failed, e.what());
    }
}

bool VersionExchange::HandleReply(const TNetToken& token) {
    // Logged for each complete token before its type is looked at, so messages and error reports
    // are preceded by this line too.
    channel_.Log(lkInfo, vt::kDownloadingLog);
    switch (token.Header.Type) {
    case ntVersionReply:
        // Decoded before End: if the payload raises ENetTokenError, the outcome is still Running
        // and Received ends the check as Failed.
        outcome_.Reply = TVersionReply::Decode(token.Payload);
        End(VersionEnd::Replied);
        break;
    // A plain message in place of a version reply counts as a failure, with the server's text as
    // the notice.
    case ntMessage: End(VersionEnd::Failed, TServerMessage::Decode(token.Payload).Text); break;
    case ntErrorReport:
        outcome_.ServerError = TErrorReport::Decode(token.Payload);
        // Ends without a notice; the report stored in the outcome is what there is to show.
        End(VersionEnd::ErrorReport);
        break;
    default: break;
    }
    return !Ended();
}

void VersionExchange::ReplyTimedOut() {
    // A timer event that arrives after the end is ignored, so it cannot replace the outcome
    // already reached.
    if (Ended()) return;
    channel_.Log(lkError, kTimedOutLogText);
    End(VersionEnd::Failed, VersionGiveUpNotice());
}

void VersionExchange::ConnectionLost() {
    if (Ended()) return;
    channel_.Log(lkInfo, DisconnectedLogText(vt::kKindName, attempt_));
    // Said, not just a window that vanishes: the check did not happen.
    End(VersionEnd::Failed, VersionGiveUpNotice());
}

void VersionExchange::GiveUp(std::string_view why) {
    // The reason replaces the general notice instead of being joined to it as in
    // OrderGiveUpNotice: a version check leaves no order whose fate has to be told.
    if (!Ended()) End(VersionEnd::Failed, why.empty() ? VersionGiveUpNotice() : std::string(why));
}

void VersionExchange::Cancel() {
    // The notice stays empty, so a cancelled check shows no box.
    if (!Ended()) End(VersionEnd::Cancelled);
}

// Only the reply timer needs stopping, as this exchange never asks for the poll timer. The stop is
// queued after any start made by Send, so it prevails when the requests are applied in order.
void VersionExchange::End(VersionEnd end, std::string notice) {
    outcome_.End = end;
    outcome_.Notice = std::move(notice);
    channel_.Timer(ExchangeTimer::Reply, false);
}

}  // namespace kdw
