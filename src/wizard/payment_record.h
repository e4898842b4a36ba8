// The records a finished order is handed over in (TPaymentInfo and the order lines), and how the
// ordered items are put on the eight order lines.
#pragma once

#include <string>
#include <vector>

#include "orders/order_lines.h"
#include "orders/payment_info.h"

namespace kdw {

// An item of the order: what its order line shows.
struct OrderedItem {
    std::string ItemName;
    float UnitPrice = 0;
};

// The order lines for the ordered items, in order.
//
// Up to 16 items can be ordered but only eight lines are kept, and the printed form and the
// receipt show nothing but these lines. So that no item and no money disappears from them,
// an order of more than eight items keeps its first seven items on lines 1 to 7 and puts the
// rest together on line 8: "Other items (n)", n being the number of those items, with the sum
// of their unit prices. Every line is multiplied by the order's one quantity, so the lines
// still add up to the order's Ext. Price. The item numbers of all items stay in ItemIds.
OrderLines BuildOrderLines(const std::vector<OrderedItem>& items);

}  // namespace kdw
