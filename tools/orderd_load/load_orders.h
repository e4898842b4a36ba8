// The orders of a load run: what the client does with order number i (approve at once, wait for
// approval, cut mid-token, abandon), the order message it sends and the row that must come of it.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/order_messages.h"

namespace orderd_load {

enum class OrderKind {
    Approve,   // the order, then its complete receipt
    Wait,      // the order, a receipt without approval, status requests until approved
    CutPoll,   // as Wait, but the first status request is cut mid-token; resumed on a new connection
    CutOrder,  // part of the order token, then the connection is closed: nothing may be stored
    Abandon,   // the whole order, then the connection is closed without reading the reply
};

const char* KindName(OrderKind kind);

// The share of cut orders is `cutPercent` of every hundred; the other kinds take fixed shares.
// Orders are spread over the kinds so that any run of a hundred consecutive numbers has them all.
OrderKind KindOf(int index, int cutPercent);

inline constexpr int32_t kProductCode = 7702;
inline constexpr int32_t kApproveProduct = 5101;
inline constexpr int32_t kWaitProduct = 5102;
inline constexpr int kWaitNotices = 2;
inline constexpr const char* kPassword = "l0ad-tr4nsact!on";

// orderd's script for a load run.
std::string LoadScript();

// The order message of order number i; every field that the row keeps tells the order apart.
kdw::TOrderMessage LoadOrder(int index, OrderKind kind);

// The e-mail address that names order number i in its row, and the number it names (or -1).
std::string OrderMark(int index);
int IndexOfMark(const std::string& email);

// How many bytes of an order token a cut order sends: somewhere inside it, header included.
size_t CutPoint(int index, size_t tokenSize);

}  // namespace orderd_load
