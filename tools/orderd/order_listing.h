// `orderd list` and `orderd show`: the stored orders as text, one line each, or as JSON; one
// order with all it holds.
#pragma once

#include <ostream>
#include <vector>

#include "order_store.h"

namespace orderd {

void PrintOrders(const std::vector<StoredOrder>& orders, std::ostream& out);
// One JSON array of orders, each an object with every stored field.
void PrintOrdersJson(const std::vector<StoredOrder>& orders, std::ostream& out);
void PrintOrder(const StoredOrder& order, std::ostream& out);

}  // namespace orderd
