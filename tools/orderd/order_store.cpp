// What every order store shares: transactions, the choice of store by the --db text, and the
// database's name in messages.
#include "order_store.h"

#include <cmath>

#include "postgres_order_store.h"
#include "pq_connection.h"
#include "sqlite_order_store.h"

namespace orderd {

double ToCents(double amount) { return std::round(amount * 100.0) / 100.0; }

double OrderTotal(const StoredOrder& o) { return ToCents(ToCents(o.extPrice) + ToCents(o.salesTax) + ToCents(o.handling)); }

OrderStore::Transaction::Transaction(OrderStore& store) : store_(store) { store_.Begin(); }

OrderStore::Transaction::~Transaction() {
    if (open_) store_.Rollback();  // nothing to report from a destructor
}

void OrderStore::Transaction::Commit() {
    store_.Commit();
    open_ = false;
}

bool IsPostgresUri(const std::string& db) { return db.starts_with("postgresql://") || db.starts_with("postgres://"); }

std::string DatabaseName(const std::string& db) { return IsPostgresUri(db) ? pq::WithoutPassword(db) : db; }

std::unique_ptr<OrderStore> OpenOrderStore(const std::string& db, StoreAccess access) {
    if (IsPostgresUri(db)) return std::make_unique<PostgresOrderStore>(db, access);
    return std::make_unique<SqliteOrderStore>(db, access);
}

std::string NoOrdersDatabase(const std::string& db, const std::string& why) {
    return "there is no orders database at " + DatabaseName(db) + " (" + why +
           "): give --db as the server has it; orderd serve makes the database when it starts";
}

}  // namespace orderd
