// The parts of an order that orderd's JSON documents share (the listing and the payment
// program's order): the customer and the amounts, in one shape.
#pragma once

#include <nlohmann/json.hpp>

#include "order_store.h"

namespace orderd {

nlohmann::json CustomerJson(const StoredOrder& order);
// Price, sales tax, handling, the handling split and the total, each to the cent.
nlohmann::json AmountsJson(const StoredOrder& order);

}  // namespace orderd
