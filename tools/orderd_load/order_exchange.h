// One order of the load client on its own connection, as the DLL places it: the order token,
// then status requests while the server asks to wait, until a complete receipt. Cut and
// abandoned orders stop where their kind says.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "load_orders.h"
#include "protocol/order_messages.h"

namespace orderd_load {

struct ExchangeResult {
    bool completed = false;       // a complete receipt arrived
    kdw::TReceiptData receipt;    // the last receipt data received
    std::string failure;          // set when the exchange broke where it should not
};

// `netStamp` is the installation's (zero for a first order); a client whose poll was cut
// resumes at `resumePort`. Never raises.
ExchangeResult PlaceOrder(uint16_t port, uint16_t resumePort, int index, OrderKind kind,
                          std::array<int32_t, 2> netStamp);

}  // namespace orderd_load
