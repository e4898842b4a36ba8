// The order transaction's exchange with the order server.
#include "exchange/order_exchange.h"

#include "common/format.h"
#include "config/order_server_tls.h"
#include "core/library_version.h"
#include "wizard/order_transaction.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

namespace {

std::string FailureMessage() { return Format(tt::kUploadFailed, {std::string(kWizardDisplayName)}); }

// What happens next to an order whose exchange broke off: an order the server took is asked
// about later; one it never confirmed is sent again.
std::string LaterNotice(const TKDWizard& wizard) {
    return wizard.HasStateFlag(sfApprovalPending) ? Format(tt::kApprovalLater, {std::string(kWizardDisplayName)})
                                                  : FailureMessage();
}

}  // namespace

std::string OrderGiveUpNotice(const TKDWizard& wizard, std::string_view why) {
    // The order stays stored; the message says why, the notice what happens to the order now.
    const std::string later = LaterNotice(wizard);
    // Keeps the box from saying the same thing twice. The general failure text is also dropped
    // when the order awaits approval, where the notice about asking later takes its place.
    if (why.empty() || why == later || why == FailureMessage()) return later;
    return std::string(why) + "||" + later;
}

// The password and product code are read from the configuration once, here; the port, time-out and
// pins are read at each call.
OrderExchange::OrderExchange(TKDWizard& wizard)
    : wizard_(wizard),
      channel_(kOrderReplyTypes, wizard.Config().Text(ConfigField::TransactionPassword),
               static_cast<int32_t>(wizard.Config().Number(ConfigField::ProductCode))) {}

const char* OrderExchange::KindName() { return tt::kKindName; }

std::vector<std::string> OrderExchange::Servers() const { return TransactionServers(wizard_); }

uint16_t OrderExchange::Port() const {
    return static_cast<uint16_t>(wizard_.Config().Number(ConfigField::OrderServerPort));
}

int OrderExchange::TimeOutSeconds() const {
    return static_cast<int>(wizard_.Config().Number(ConfigField::ServerTimeOut));
}

std::optional<KeyPins> OrderExchange::TlsPins() const { return OrderServerPins(wizard_.Config()); }

void OrderExchange::Connected(const std::string& serverAddress, int attempt) {
    // connected_ is never cleared, so an exchange serves one connection; a second call would
    // otherwise send the order again.
    if (Ended() || connected_) return;
    connected_ = true;
    server_ = serverAddress;
    attempt_ = attempt;
    // Stored before anything is sent, because a later resume has to ask the same server for the
    // status.
    wizard_.SetLastServer(serverAddress);
    channel_.ResetReceiver();
    try {
        UploadOrder();
    } catch (const ENetTokenError& e) {
        End(OrderEnd::Failed, OrderGiveUpNotice(wizard_, e.what()));
    }
}

void OrderExchange::UploadOrder() {
    // An order already awaiting approval is only asked about; uploading it again would submit it
    // twice.
    if (wizard_.HasStateFlag(sfApprovalPending)) return RequestStatus(1);
    // surveySent_ can change only in this call. HandleReceipt reads it, so the survey is marked as
    // sent only after the server has answered with receipt data.
    const TOrderMessage order = BuildOrderMessage(wizard_, surveySent_);
    channel_.Log(lkInfo, Format(tt::kUploadingLog, {std::string(tt::kKindName)}));
    channel_.Send(ntOrder, order.Encode());
    // The first argument sets flags, the second clears them. Set after Send, so a token that
    // cannot be built leaves the order to be uploaded next time. Without a first item id nothing
    // awaits approval, and HandleReceipt can end as Accepted.
    if (order.Payment.ItemIds[0] > 0) wizard_.SetStateFlags(sfApprovalPending, 0);
}

// firstRequest is 1 when a connection opens with the status question and 0 when PollTick repeats
// it; only the first is logged. The references are zero and empty until an incomplete receipt has
// supplied them.
void OrderExchange::RequestStatus(uint8_t firstRequest) {
    if (firstRequest == 1) channel_.Log(lkInfo, tt::kRequestingLog);
    TStatusRequest request;
    request.FirstRequest = firstRequest;
    request.Reference1 = reference1_;
    request.Reference2 = reference2_;
    request.ReferenceText = referenceText_;
    request.RequestTime = wizard_.Now();
    request.ProductNumber = wizard_.ProductNumber();
    request.NetStamp = wizard_.State().NetStamp;
    if (wizard_.PendingOrder()) request.Key = wizard_.PendingOrder()->Key;
    channel_.Send(ntStatusRequest, request.Encode());
}

void OrderExchange::Received(std::span<const uint8_t> bytes) {
    if (Ended() || !connected_) return;
    try {
        // One call can deliver several tokens, or none while a token is still partial. Handlers
        // run inside this try, so an ENetTokenError raised while decoding a payload also ends the
        // exchange.
        channel_.Receive(bytes, [this](const TNetToken& token) { return HandleReply(token); });
    } catch (const ENetTokenError& e) {
        End(OrderEnd::Failed, OrderGiveUpNotice(wizard_, e.what()));
    }
}

bool OrderExchange::HandleReply(const TNetToken& token) {
    switch (token.Header.Type) {
    case ntWait: HandleWaitNotice(); break;
    case ntReceipt: HandleReceipt(TReceiptData::Decode(token.Payload)); break;
    case ntMessage: HandleMessage(TServerMessage::Decode(token.Payload)); break;
    case ntErrorReport: HandleErrorReport(TErrorReport::Decode(token.Payload)); break;
    default: break;
    }
    // False makes the channel drop the rest of the bytes, so nothing that follows can alter a
    // final outcome.
    return !Ended();
}

void OrderExchange::HandleWaitNotice() {
    // Counts over the whole exchange and is not reset by other replies. With a limit of 5, notices
    // one to five each restart the poll and the sixth ends the exchange.
    if (++waitNotices_ <= tt::kMaxWaitNotices) {
        channel_.Timer(ExchangeTimer::Poll, true);
        return;
    }
    // The order stays pending: a later resume asks the same server for its status.
    channel_.Log(lkError, tt::kTimedOutLog);
    End(OrderEnd::Failed, tt::kTimedOutWarning);
}

void OrderExchange::HandleReceipt(const TReceiptData& reply) {
    // A stamp with either half zero is not taken over; the stored one stays.
    if (reply.NetStamp[0] != 0 && reply.NetStamp[1] != 0) wizard_.SetNetStamp(reply.NetStamp);
    if (surveySent_) wizard_.SetStateFlags(sfSurveySent, 0);
    // Tested before the pending flag, since a complete receipt ends the exchange whether or not an
    // approval was awaited. FinishOrder is not called here: the order is finished when the receipt
    // is written.
    if (reply.IsComplete()) {
        channel_.Log(lkInfo, tt::kCompletedLog);
        outcome_.Receipt = reply;
        outcome_.Server = server_;
        End(OrderEnd::Receipt);
        return;
    }
    // Still awaiting approval: the references are kept for the next status request, and a full
    // count of ticks passes before it is sent.
    if (wizard_.HasStateFlag(sfApprovalPending)) {
        reference1_ = reply.Reference1;
        reference2_ = reply.Reference2;
        referenceText_ = reply.ReferenceText;
        ticks_ = 0;
        channel_.Timer(ExchangeTimer::Poll, true);
        return;
    }
    // Nothing awaits an approval: the server took what was sent.
    wizard_.FinishOrder();
    channel_.Log(lkInfo, tt::kCompletedLog);
    End(OrderEnd::Accepted, tt::kThankYou);
}

void OrderExchange::HandleMessage(const TServerMessage& message) {
    ticks_ = 0;
    // Clearing the flag while the order stays stored means the next transaction uploads it again
    // instead of asking for its status.
    if (message.KeepsOrder()) wizard_.SetStateFlags(0, sfApprovalPending);
    else wizard_.FinishOrder();
    End(OrderEnd::Failed, message.Text);
}

void OrderExchange::HandleErrorReport(const TErrorReport& report) {
    ticks_ = 0;
    // The order stays stored (and pending when it was): a server's error loses no order.
    outcome_.ServerError = report;
    End(OrderEnd::ErrorReport);
}

void OrderExchange::PollTick() {
    if (Ended() || !connected_) return;
    ++ticks_;
    // Ticks come every two seconds, so the third one logs 6.
    channel_.Log(lkInfo, Format(tt::kWaitingLog, {static_cast<long long>(2 * ticks_)}));
    // With a limit of 5, ticks one to five only restart the timer and the sixth asks for the
    // status. The poll then rests until a reply restarts it. A wait notice leaves ticks_ as it is,
    // so the tick after it asks again at once.
    if (ticks_ <= tt::kTicksBeforeStatusRequest) {
        channel_.Timer(ExchangeTimer::Poll, true);
        return;
    }
    try {
        RequestStatus(0);
    } catch (const ENetTokenError& e) {
        End(OrderEnd::Failed, OrderGiveUpNotice(wizard_, e.what()));
    }
}

void OrderExchange::ReplyTimedOut() {
    if (Ended()) return;
    // Logged before End, so the memo shows the cause; the empty reason below leaves a notice that
    // only tells what becomes of the order.
    channel_.Log(lkError, kTimedOutLogText);
    End(OrderEnd::Failed, OrderGiveUpNotice(wizard_, {}));
}

void OrderExchange::ConnectionLost() {
    if (Ended()) return;
    channel_.Log(lkInfo, DisconnectedLogText(tt::kKindName, attempt_));
    End(OrderEnd::Failed, OrderGiveUpNotice(wizard_, {}));
}

void OrderExchange::GiveUp(std::string_view why) {
    if (!Ended()) End(OrderEnd::Failed, OrderGiveUpNotice(wizard_, why));
}

void OrderExchange::Cancel() {
    // No notice, so no box appears, and the wizard's records are left untouched.
    if (!Ended()) End(OrderEnd::Cancelled);
}

// Callers check Ended() first, so the first outcome stands. The stops are queued behind any start
// from the same event, and because requests are applied in order, no timer is left running.
void OrderExchange::End(OrderEnd end, std::string notice) {
    outcome_.End = end;
    outcome_.Notice = std::move(notice);
    channel_.Timer(ExchangeTimer::Poll, false);
    channel_.Timer(ExchangeTimer::Reply, false);
}

}  // namespace kdw
