// The load client's side of an order exchange over a blocking socket of 127.0.0.1.
#include "order_exchange.h"

#include <stdexcept>

#include "protocol/net_token.h"
#include "token_connection.h"

namespace orderd_load {

namespace {

using namespace kdw;

// Waiting notices a client takes before it gives up, as the DLL does after 22.
constexpr int kMaxWaits = 22;

std::vector<uint8_t> Token(uint8_t type, const std::vector<uint8_t>& payload) {
    return BuildNetToken(MakeNetTokenHeader(type, kProductCode), kPassword, payload);
}

// Takes the references and the net stamp from the last receipt, so the server can find the order
// again. The caller passes 1 as first on a new connection after a cut, and 0 for further polls on
// the same one.
std::vector<uint8_t> StatusToken(const TReceiptData& pending, int32_t product, uint8_t first) {
    TStatusRequest request;
    request.FirstRequest = first;
    request.Reference1 = pending.Reference1;
    request.Reference2 = pending.Reference2;
    request.ReferenceText = pending.ReferenceText;
    request.RequestTime = 46000.5;
    request.ProductNumber = product;
    request.NetStamp = pending.NetStamp;
    return Token(ntStatusRequest, request.Encode());
}

// Puts an unexpected reply into words for the failure text; it completes the sentence "the server
// answered with".
std::string Describe(const TNetToken& reply) {
    switch (reply.Header.Type) {
        case ntMessage: return "a message: " + TServerMessage::Decode(reply.Payload).Text;
        case ntErrorReport: return "an error report: " + TErrorReport::Decode(reply.Payload).Problem;
        case ntWait: return "a waiting notice";
        default: return "a token of type " + std::to_string(reply.Header.Type);
    }
}

// Reads replies and polls on `c` until a complete receipt; result.receipt follows each receipt.
void PollUntilComplete(TokenConnection& c, TNetToken reply, int32_t product, ExchangeResult& result, int& waits) {
    // Each round judges one reply and, unless it was the complete receipt, sends one poll and
    // blocks for the next reply. There is no pause here, so the pace is set by how soon the server
    // answers.
    for (;;) {
        if (reply.Header.Type == ntReceipt) {
            result.receipt = TReceiptData::Decode(reply.Payload);
            if (result.receipt.IsComplete()) {
                result.completed = true;
                return;
            }
        } else if (reply.Header.Type != ntWait || ++waits > kMaxWaits) {
            // The waits counter moves only for a waiting notice, because the type test comes
            // first. Notices 1 to 22 are answered with another poll and the 23rd ends the
            // exchange; receipts in between do not reset the count.
            throw std::runtime_error("the server answered with " + Describe(reply));
        }
        // A waiting notice leaves result.receipt alone, so this poll repeats the references of the
        // last receipt.
        const std::vector<uint8_t> status = StatusToken(result.receipt, product, 0);
        c.Send(status, status.size());
        reply = c.Receive();
    }
}

}  // namespace

ExchangeResult PlaceOrder(uint16_t port, uint16_t resumePort, int index, OrderKind kind,
                          std::array<int32_t, 2> netStamp) {
    // Declared outside the try, so a receipt that arrived before an exchange broke is still
    // returned along with the failure.
    ExchangeResult result;
    try {
        // The audit rebuilds the order from the same index and kind. The net stamp set next is not
        // part of that rebuilt order.
        TOrderMessage order = LoadOrder(index, kind);
        order.NetStamp = netStamp;
        const std::vector<uint8_t> token = Token(ntOrder, order.Encode());
        TokenConnection c(port, kPassword);
        if (kind == OrderKind::CutOrder) {
            c.Send(token, CutPoint(index, token.size()));
            // Odd orders drop the connection with Reset and even ones leave it to the destructor
            // of c, so the server meets both endings.
            if (index % 2) c.Reset();
            return result;
        }
        c.Send(token, token.size());
        // Returns without reading a reply, so neither completed nor failure is set and the audit
        // accepts the order with or without a row.
        if (kind == OrderKind::Abandon) return result;
        TNetToken reply = c.Receive();
        int waits = 0;
        if (kind == OrderKind::CutPoll) {
            // The first poll breaks off mid-token; the client comes back as a resumed one does.
            if (reply.Header.Type != ntReceipt) throw std::runtime_error("the server answered with " + Describe(reply));
            result.receipt = TReceiptData::Decode(reply.Payload);
            const std::vector<uint8_t> status = StatusToken(result.receipt, order.ProductNumber, 0);
            c.Send(status, CutPoint(index, status.size()));
            // The same split as for cut orders: order 7 resets, order 8 closes. Either way the old
            // connection is given up before the new one is opened.
            if (index % 2) c.Reset();
            else c.Close();
            TokenConnection resumed(resumePort, kPassword);
            const std::vector<uint8_t> first = StatusToken(result.receipt, order.ProductNumber, 1);
            resumed.Send(first, first.size());
            PollUntilComplete(resumed, resumed.Receive(), order.ProductNumber, result, waits);
            return result;
        }
        PollUntilComplete(c, std::move(reply), order.ProductNumber, result, waits);
    } catch (const std::exception& e) {
        // completed is set just before the polling returns, so a result that carries a failure is
        // not also marked completed.
        result.failure = e.what();
    }
    return result;
}

}  // namespace orderd_load
