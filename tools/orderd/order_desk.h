// The order server's decisions, without sockets: a received order, status request or version
// request in, the reply token out, as the product's script says. Every order is stored before
// it is answered.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "order_catalogue.h"
#include "order_script.h"
#include "order_store.h"
#include "os_random.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "update_signature_cache.h"

namespace orderd {

// What goes back to the client.
struct DeskReply {
    std::vector<uint8_t> bytes;       // one whole token, or its first cutAfter bytes
    bool closeAfter = false;          // close the connection once they are sent
    std::string summary;              // one line for the log
};

class OrderDesk {
public:
    // `now` gives the time stored with an order (UTC, ISO 8601).
    OrderDesk(const ServerScript& script, OrderStore& store, std::function<std::string()> now);

    // The token types the desk accepts.
    static constexpr kdw::TNetTokenTypes kAccepted = kdw::NetTokenTypes({kdw::ntOrder, kdw::ntStatusRequest, kdw::ntVersionRequest});

    DeskReply Handle(const kdw::TNetToken& token, const std::string& peer);

    // Every new order is held, whatever the script says, and handed to `listener` once stored:
    // the payment program decides it. The message carries the whole card number, which the
    // listener passes on and never keeps.
    using NewOrderListener = std::function<void(const StoredOrder&, const kdw::TOrderMessage&)>;
    void SendNewOrdersTo(NewOrderListener listener) { newOrders_ = std::move(listener); }

    // Orders of a product with a price list are checked against it as they arrive; one whose
    // items or extended price disagree is answered with an error report and stored so.
    void CheckPricesWith(const Catalogue& catalogue) { catalogue_ = &catalogue; }
    // Version requests that would be offered a newer version are told that none is offered.
    void OfferNoUpdates() { offersUpdates_ = false; }

    // A version request whose reply carries the update's signature, when the update or its
    // signature changed since they were last checked: the check to run (off the I/O thread)
    // and hand to KeepSignatureCheck before Handle answers the request.
    std::optional<UpdateSignatureCache::Check> SignatureCheckFor(const kdw::TNetToken& token) const;
    void KeepSignatureCheck(const UpdateSignatureCache::Check& check, CheckedSignature result);

private:
    DeskReply TakeOrder(const kdw::TNetTokenHeader& header, const kdw::TOrderMessage& order, const std::string& peer);
    DeskReply AnswerStatus(const kdw::TNetTokenHeader& header, const kdw::TStatusRequest& request);
    DeskReply AnswerVersion(const kdw::TNetTokenHeader& header, const kdw::TVersionRequest& request);
    // The reply for a stored order in its current state.
    DeskReply ReplyFor(const kdw::TNetTokenHeader& header, const StoredOrder& order, const ProductScript& script);
    DeskReply Send(const kdw::TNetTokenHeader& request, uint8_t type, const std::vector<uint8_t>& payload,
                   const ProductScript& script, std::string summary);
    kdw::TReceiptData Receipt(const StoredOrder& order, bool complete) const;
    std::string RandomText(size_t length, const char* alphabet);
    int32_t RandomNumber();

    const ServerScript& script_;
    OrderStore& store_;
    std::function<std::string()> now_;
    NewOrderListener newOrders_;
    const Catalogue* catalogue_ = nullptr;
    int repliesCut_ = 0;
    OsRandom random_;
    UpdateSignatureCache signatures_;
    bool offersUpdates_ = true;
};

}  // namespace orderd
