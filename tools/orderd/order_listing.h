// `orderd list`: the stored orders as text, one line each.
#pragma once

#include <ostream>
#include <vector>

#include "order_store.h"

namespace orderd {

void PrintOrders(const std::vector<StoredOrder>& orders, std::ostream& out);

}  // namespace orderd
