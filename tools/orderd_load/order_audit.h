// The load run's check of orderd's database against what the clients saw: every completed order
// stored exactly once and as the client sent it, no row without all its parts, no cut order stored.
#pragma once

#include <string>
#include <vector>

#include "load_orders.h"
#include "order_exchange.h"

namespace orderd_load {

// What the client did with one order and what came of it.
struct PlacedOrder {
    OrderKind kind = OrderKind::Approve;
    ExchangeResult result;
};

struct AuditReport {
    int rows = 0;
    int completed = 0;        // orders the clients saw completed
    int duplicated = 0;       // orders with more than one row
    int halfStored = 0;       // rows missing a part of the order or of what the server adds
    int lost = 0;             // completed orders without a row
    int cutStored = 0;        // cut orders that have a row
    int abandonedStored = 0;  // abandoned orders that have a row (allowed: the whole order was sent)
    int failed = 0;           // orders whose exchange broke where it should not
    std::vector<std::string> problems;  // the first of them, one line each

    bool Clean() const { return duplicated + halfStored + lost + cutStored + failed == 0 && problems.empty(); }
};

// The orders `database` (a SQLite file or a PostgreSQL URI) holds; none when it or its table
// does not exist yet. Raises when it cannot be read.
int CountOrders(const std::string& database);

// Reads the orders table of `database` (with its own SQL) and checks it against `placed`
// (indexed by order number). Problems go into the report; raises only when the file is unreadable.
AuditReport AuditOrders(const std::string& database, const std::vector<PlacedOrder>& placed);

}  // namespace orderd_load
