// Taking orders and answering status requests.
#include "order_desk.h"

#include <stdexcept>

#include "documents/receipt.h"
#include "order_decision.h"
#include "update_signature_source.h"

namespace orderd {

using namespace kdw;

namespace {

constexpr const char* kUnknownOrder =
    "The order server has no pending order with this reference.  Your order will be sent again.";
constexpr int32_t kFirstNetStamp = 1000;

std::string ItemIdList(const TPaymentInfo& payment) {
    std::string list;
    for (int32_t id : payment.ItemIds) {
        if (id == 0) continue;
        if (!list.empty()) list += ',';
        list += std::to_string(id);
    }
    return list;
}

// The card is kept as receipts show it: type, last four digits, expiry; never the number.
// An order key as hexadecimal digits; empty for none (all zero).
std::string KeyText(const OrderKey& key) {
    if (!HasOrderKey(key)) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : key) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

StoredOrder FromMessage(const TNetTokenHeader& header, const TOrderMessage& m) {
    StoredOrder o;
    o.productCode = header.ProductCode;
    o.productNumber = m.ProductNumber;
    o.netStamp1 = m.NetStamp[0];
    o.netStamp2 = m.NetStamp[1];
    const TCustomerInfo& c = m.Customer;
    o.firstName = c.FirstName;
    o.initial = c.Initial ? std::string(1, c.Initial) : std::string();
    o.lastName = c.LastName;
    o.company = c.Company;
    o.countryId = c.CountryId;
    o.address1 = c.Address1;
    o.address2 = c.Address2;
    o.address3 = c.Address3;
    o.city = c.City;
    o.province = c.Province;
    o.postalCode = c.PostalCode;
    o.email = c.EMailAddress;
    o.phone = c.PhoneNumber;
    o.extension = c.Extension;
    o.fax = c.FaxNumber;
    const TPaymentInfo& p = m.Payment;
    o.itemIds = ItemIdList(p);
    o.quantity = p.Quantity;
    o.extPrice = p.ExtPrice;
    o.salesTax = p.SalesTax;
    o.handling = p.Handling;
    o.handlingSplit = p.HandlingSplit;
    o.payType = p.PayTypeFlags;
    o.cardHolder = p.Card.CardHolder;
    o.cardType = CardTypeName(p.Card.CardNumber);
    o.cardLast4 = p.Card.CardNumber.size() > 4 ? p.Card.CardNumber.substr(p.Card.CardNumber.size() - 4) : p.Card.CardNumber;
    o.cardExpires = p.Card.CardExpires;
    o.surveyFlags = m.SurveyFlags;
    return o;
}

// The decision stored with an order: who made it and when, with what the customer is sent.
void Apply(StoredOrder& order, const Decision& d) {
    order.status = d.status;
    order.waitsLeft = 0;
    order.decidedBy = d.decidedBy;
    order.decidedAt = d.decidedAt;
    order.message = d.message;
    order.keep = d.keep;
    order.problem = d.problem;
    order.detail = d.detail;
    order.merchantText = d.merchantText;
}

}  // namespace

OrderDesk::OrderDesk(const ServerScript& script, OrderStore& store, std::function<std::string()> now)
    : script_(script), store_(store), now_(std::move(now)) {}

DeskReply OrderDesk::Handle(const TNetToken& token, const std::string& peer) {
    // A body enciphered under the empty password's key proves no knowledge of the products'
    // transaction password: anyone with a copy of the program can make one.
    if (token.Header.Keyed != 1)
        throw std::runtime_error("a token not keyed with the transaction password (keyed byte " +
                                 std::to_string(token.Header.Keyed) + ")");
    if (token.Header.Type == ntOrder) return TakeOrder(token.Header, TOrderMessage::Decode(token.Payload), peer);
    if (token.Header.Type == ntVersionRequest) return AnswerVersion(token.Header, TVersionRequest::Decode(token.Payload));
    return AnswerStatus(token.Header, TStatusRequest::Decode(token.Payload));
}

DeskReply OrderDesk::TakeOrder(const TNetTokenHeader& header, const TOrderMessage& message, const std::string& peer) {
    const ProductScript& script = script_.For(message.ProductNumber);
    StoredOrder order = FromMessage(header, message);
    order.orderKey = KeyText(message.Key);
    // The row and the NetStamp that depends on its id are stored together: a row without its
    // NetStamp would never be found again and turn the client's resend into a second row. The
    // look for the key is inside too, so two uploads of one order cannot both store it.
    OrderStore::Transaction storing(store_);
    // The same order again (its first reply was lost): answered from the stored order.
    const auto answerStored = [&](const StoredOrder& stored) {
        storing.Commit();
        DeskReply reply = ReplyFor(header, stored, script_.For(stored.productNumber));
        reply.summary = "order #" + std::to_string(stored.id) + " product " + std::to_string(stored.productNumber) +
                        " again: " + reply.summary;
        return reply;
    };
    if (!order.orderKey.empty()) {
        if (const std::optional<StoredOrder> stored = store_.FindByKey(order.orderKey)) return answerStored(*stored);
    }
    order.received = now_();
    order.peer = peer;
    order.reference2 = RandomNumber();
    order.referenceText = RandomText(kReferenceTextMax, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    order.proofOfPurchase = RandomText(kProofOfPurchaseMax, "0123456789ABCDEF");
    order.status = "waiting";
    order.waitsLeft = script.reply == ReplyKind::Wait && !newOrders_ ? script.waits : kUntilDecided;
    const std::string mismatch = catalogue_ ? catalogue_->Mismatch(message) : std::string();
    std::optional<Decision> decision = ScriptDecision(script);
    if (!mismatch.empty()) {
        decision = ErrorDecision(kCatalogueProblem, kCatalogueDetail);
        decision->decidedBy = "price list";
    } else if (decision && !newOrders_) {
        decision->decidedBy = "script";
    } else {
        decision.reset();
    }
    if (decision) {
        decision->decidedAt = order.received;
        Apply(order, *decision);
    }
    const std::optional<int64_t> id = store_.Insert(order);
    if (!id) {
        // Another server on the same database stored this key since the look-up: its row is the order.
        const std::optional<StoredOrder> stored = store_.FindByKey(order.orderKey);
        if (!stored) throw StoreError("database: order key " + order.orderKey + " is taken but not found");
        return answerStored(*stored);
    }
    order.id = *id;
    // A first order of an installation gets its NetStamp from the server.
    if (order.netStamp1 == 0 && order.netStamp2 == 0) {
        order.netStamp1 = kFirstNetStamp + static_cast<int32_t>(order.id);
        order.netStamp2 = RandomNumber();
        store_.SetNetStamp(order.id, order.netStamp1, order.netStamp2);
    }
    storing.Commit();
    if (newOrders_ && order.status == "waiting") newOrders_(order, message);
    DeskReply reply = ReplyFor(header, order, script);
    reply.summary = "order #" + std::to_string(order.id) + " product " + std::to_string(order.productNumber) + ": " +
                    reply.summary + (mismatch.empty() ? "" : " (" + mismatch + ")");
    return reply;
}

DeskReply OrderDesk::AnswerStatus(const TNetTokenHeader& header, const TStatusRequest& request) {
    const ProductScript& script = script_.For(request.ProductNumber);
    // A request with an order key means exactly that order. An older client's request names it
    // by the references of its connection, or after reconnecting by its installation's NetStamp,
    // which stands only for an order still waiting: never for one already decided, whose receipt
    // could belong to another order of the same installation.
    std::optional<StoredOrder> order;
    if (const std::string key = KeyText(request.Key); !key.empty()) {
        order = store_.FindByKey(key);
    } else {
        order = store_.Find(request.Reference1, request.Reference2, request.ReferenceText);
        if (!order && (request.NetStamp[0] != 0 || request.NetStamp[1] != 0))
            order = store_.FindLatestWaiting(request.NetStamp[0], request.NetStamp[1], request.ProductNumber);
    }
    if (!order)
        return Send(header, ntMessage, TServerMessage{kUnknownOrder, 1}.Encode(), script,
                    "status request for an unknown order: message, keep");
    const std::string asked = "order #" + std::to_string(order->id) +
                              (request.FirstRequest == 1 ? " first status request: " : " status request: ");
    // Kept for the order's history, which the order desk shows.
    store_.AddEvent(order->id, now_(), request.FirstRequest == 1 ? "first status request" : "status request");
    if (order->status == "waiting") {
        if (order->waitsLeft == kUntilDecided)
            return Send(header, ntWait, EncodeWaitNotice(), script, asked + "waiting notice, held until decided");
        if (order->waitsLeft > 0) {
            store_.SetWaitsLeft(order->id, order->waitsLeft - 1);
            return Send(header, ntWait, EncodeWaitNotice(), script,
                        asked + "waiting notice, " + std::to_string(order->waitsLeft - 1) + " more");
        }
        // The script's waiting notices are over: approved, unless someone decided it meanwhile.
        Decision approval = Approval();
        approval.decidedBy = "script";
        approval.decidedAt = now_();
        order = DecideOrder(store_, order->id, approval).order;
    }
    DeskReply reply = ReplyFor(header, *order, script);
    reply.summary = asked + reply.summary;
    return reply;
}

// What the customer reads when the update cannot be offered with a valid signature.
constexpr const char* kUpdateUnavailableProblem = "The update cannot be offered at this time.";
constexpr const char* kUpdateUnavailableDetail = "Please try again later.";
// What a version request is told while updates are switched off (--without-updates).
constexpr const char* kNoUpdateOffered = "No update is offered at this time. Please try again later.";

namespace {

// Whether a version reply of the product offers a newer version with the update's signature.
bool SignsUpdate(const ProductScript& script) {
    return script.versionReply == VersionKind::Newer && script.updateKey.has_value();
}

}  // namespace

std::optional<UpdateSignatureCache::Check> OrderDesk::SignatureCheckFor(const TNetToken& token) const {
    if (token.Header.Type != ntVersionRequest) return std::nullopt;
    const ProductScript& script = script_.For(TVersionRequest::Decode(token.Payload).ProductNumber);
    if (!offersUpdates_ || !SignsUpdate(script)) return std::nullopt;
    return signatures_.Needed(script.updateFile, *script.updateKey);
}

void OrderDesk::KeepSignatureCheck(const UpdateSignatureCache::Check& check, CheckedSignature result) {
    signatures_.Keep(check, std::move(result));
}

DeskReply OrderDesk::AnswerVersion(const TNetTokenHeader& header, const TVersionRequest& request) {
    const ProductScript& script = script_.For(request.ProductNumber);
    const std::string asked = "version request product " + std::to_string(request.ProductNumber) + ": ";
    if (script.versionReply == VersionKind::Refuse)
        return Send(header, ntMessage, TServerMessage{script.message, 1}.Encode(), script, asked + "refused");
    if (script.versionReply == VersionKind::Error)
        return Send(header, ntErrorReport, TErrorReport{script.problem, script.detail}.Encode(), script,
                    asked + "error report");
    TVersionReply reply;
    // An installation keeps the NetStamp it has; a first one is given its own.
    reply.NetStamp = request.NetStamp;
    if (reply.NetStamp[0] == 0 && reply.NetStamp[1] == 0) reply.NetStamp = {RandomNumber(), RandomNumber()};
    reply.ContactTexts = script.contacts;
    reply.PostDownloadMessage = script.postDownloadMessage;
    if (script.versionReply == VersionKind::Current)
        return Send(header, ntVersionReply, reply.Encode(), script, asked + "current version");
    if (!offersUpdates_)
        return Send(header, ntMessage, TServerMessage{kNoUpdateOffered, 1}.Encode(), script,
                    asked + "newer version not offered: updates switched off");
    reply.UpdateStatus = static_cast<uint8_t>(script.updateStatus);
    reply.DownloadUrl = script.downloadUrl;
    std::string signedNote;
    if (SignsUpdate(script)) {
        // Checked since the update or its signature last changed, not only at start: the vendor
        // may replace the update while the server runs (SignatureCheckFor).
        const CheckedSignature checked = signatures_.Latest(script.updateFile, *script.updateKey);
        if (const std::string problem = OfferProblem(checked, script.downloadUrl); !problem.empty())
            return Send(header, ntErrorReport, TErrorReport{kUpdateUnavailableProblem, kUpdateUnavailableDetail}.Encode(),
                        script, asked + "newer version not offered: " + problem);
        reply.UpdateSignature = *checked.signature;
        // The version the signature is for travels after the fixed reply, for the wizard to check.
        reply.UpdateVersion = TUpdateVersionPart{PublishedVersionOf(checked.version),
                                                 static_cast<uint16_t>(checked.version.Release)};
        signedNote = ", signed for version " + VersionText(checked.version);
    }
    return Send(header, ntVersionReply, reply.Encode(), script,
                asked + "newer version, status " + std::to_string(script.updateStatus) + signedNote);
}

DeskReply OrderDesk::ReplyFor(const TNetTokenHeader& header, const StoredOrder& order, const ProductScript& script) {
    const std::string by = order.decidedBy.empty() ? std::string() : " by " + order.decidedBy;
    if (order.status == "approved")
        return Send(header, ntReceipt, Receipt(order, true).Encode(), script, "approved" + by);
    if (order.status == "waiting")
        return Send(header, ntReceipt, Receipt(order, false).Encode(), script,
                    order.waitsLeft == kUntilDecided
                        ? std::string("receipt data without approval, held until decided")
                        : "receipt data without approval, " + std::to_string(order.waitsLeft) +
                              " waiting notices to come");
    // Orders stored before decisions were kept with them take their texts from the script.
    const bool ownTexts = !order.decidedBy.empty();
    if (order.status == "declined") {
        const bool keep = ownTexts ? order.keep : script.keep;
        return Send(header, ntMessage, TServerMessage{ownTexts ? order.message : script.message, keep ? uint8_t{1} : uint8_t{0}}.Encode(),
                    script, (keep ? "message, keep" : "message, discard") + by);
    }
    const TErrorReport report = ownTexts ? TErrorReport{order.problem, order.detail} : TErrorReport{script.problem, script.detail};
    return Send(header, ntErrorReport, report.Encode(), script, "error report" + by);
}

DeskReply OrderDesk::Send(const TNetTokenHeader& request, uint8_t type, const std::vector<uint8_t>& payload,
                          const ProductScript& script, std::string summary) {
    DeskReply reply;
    TNetTokenHeader replyHeader = MakeNetTokenHeader(type, request.ProductCode);
    // A payload with a variable part after its fixed one (a signed version reply) counts it too.
    replyHeader.DataLength = static_cast<uint16_t>(payload.size());
    reply.bytes = BuildNetToken(replyHeader, script_.password, payload);
    if (script.damageAuth) {
        // The body is a stream cipher: changing the last byte changes the last digest character.
        reply.bytes.back() ^= 0x01;
        summary += ", authentication block damaged";
    }
    if (script.cutAfter && *script.cutAfter < reply.bytes.size() && (script.cutTimes == 0 || repliesCut_ < script.cutTimes)) {
        ++repliesCut_;
        reply.bytes.resize(*script.cutAfter);
        reply.closeAfter = true;
        summary += ", cut after " + std::to_string(*script.cutAfter) + " bytes";
    }
    reply.summary = std::move(summary);
    return reply;
}

TReceiptData OrderDesk::Receipt(const StoredOrder& order, bool complete) const {
    TReceiptData r;
    r.NetStamp = {order.netStamp1, order.netStamp2};
    r.Reference1 = static_cast<int32_t>(order.id);
    r.Reference2 = order.reference2;
    r.Flags = complete ? TReceiptData::kComplete : 0;
    r.ReferenceText = order.referenceText;
    if (complete) r.ProofOfPurchase = order.proofOfPurchase;
    r.MerchantNumber = order.merchantText.empty() ? script_.merchant : order.merchantText;
    return r;
}

std::string OrderDesk::RandomText(size_t length, const char* alphabet) {
    const std::string letters = alphabet;
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += letters[pick(random_)];
    return text;
}

int32_t OrderDesk::RandomNumber() { return std::uniform_int_distribution<int32_t>(1, 0x7FFFFFFF)(random_); }

}  // namespace orderd
