// Checking orderd's rows after a load run.
#include "order_audit.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "pq_connection.h"

namespace orderd_load {

namespace {

// Reads the whole orders table as text and holds it against what the clients recorded. AuditOrders
// makes two passes: first over the rows, giving each to its order by the mark in its e-mail and
// checking it against the order rebuilt from index and kind; then over the orders, judging by kind
// whether a row may exist and whether it agrees with the receipt. The vectors byOrder and counted
// carry the first pass's findings into the second. The counters go on after the limit of 20
// problem lines is reached.
constexpr size_t kMaxProblemLines = 20;

using Row = std::map<std::string, std::string>;

bool IsPostgres(const std::string& database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

// Both databases yield the same shape, column name to text, so the checks below need not know
// where a row came from. The rows come in order of id, which makes the first row found for an
// order the one with the lowest id.
std::vector<Row> ReadRows(const std::string& database) {
    if (IsPostgres(database)) {
        try {
            return pq::RowsAsText(pq::Connection(database).Run("SELECT * FROM orders ORDER BY id"));
        } catch (const pq::Error& e) {
            // The database string is a URI that may carry a password, so it goes through
            // WithoutPassword before it enters a message.
            throw std::runtime_error("cannot read " + pq::WithoutPassword(database) + ": " + e.what());
        }
    }
    sqlite3* db = nullptr;
    // Opened read-only, so a missing file is an error here and is not created. SQLite usually
    // hands back a handle even when opening fails; it holds the error text and must still be
    // closed. It is null only when memory ran out, and closing null does nothing.
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database + ": " + reason);
    }
    std::vector<Row> rows;
    // SQLite calls this once per row; a return value other than 0 would stop the query. The lambda
    // captures nothing because it has to convert to a plain function pointer, so the rows come in
    // through out. A NULL column becomes an empty string, which MissingPart treats as missing.
    auto collect = [](void* out, int n, char** values, char** names) {
        Row row;
        for (int i = 0; i < n; ++i) row[names[i]] = values[i] ? values[i] : "";
        static_cast<std::vector<Row>*>(out)->push_back(std::move(row));
        return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(db, "SELECT * FROM orders ORDER BY id", collect, &rows, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error("cannot read " + database + ": " + reason);
    }
    sqlite3_close(db);
    return rows;
}

// The parts of a row that must all be there, whatever the order: what the server adds and what
// the client sent. Empty when whole, else the first part missing.
std::string MissingPart(const Row& row) {
    const auto value = [&](const char* column) {
        const auto it = row.find(column);
        return it == row.end() ? std::string() : it->second;
    };
    // The server's own numbers count as missing when they are zero as well as when they are empty.
    // A column the table lacks altogether reads as empty here and is reported by its name.
    for (const char* column : {"netstamp1", "netstamp2", "reference2"})
        if (value(column).empty() || value(column) == "0") return column;
    // These two texts must have their full length exactly, so one cut short is caught as well as
    // one left out.
    if (value("reference_text").size() != kdw::kReferenceTextMax) return "reference_text";
    if (value("proof_of_purchase").size() != kdw::kProofOfPurchaseMax) return "proof_of_purchase";
    if (value("status") != "approved" && value("status") != "waiting") return "status";
    for (const char* column : {"received", "first_name", "last_name", "email", "address1", "item_ids", "card_type",
                               "card_expires"})
        if (value(column).empty()) return column;
    if (value("card_last4").size() != 4) return "card_last4";
    if (value("quantity").empty() || value("quantity") == "0") return "quantity";
    return {};
}

// Where the row differs from the order the client sent as number `index`; empty when it does not.
std::string Mismatch(const Row& row, int index, OrderKind kind) {
    // Rebuilds the order instead of keeping what was sent. This works only while LoadOrder gives
    // the same order for the same index and kind, since PlaceOrder calls it with the same two
    // values.
    const kdw::TOrderMessage sent = LoadOrder(index, kind);
    const std::string items = std::to_string(sent.Payment.ItemIds[0]) + "," + std::to_string(sent.Payment.ItemIds[1]);
    const std::string& card = sent.Payment.Card.CardNumber;
    const std::pair<const char*, std::string> expected[] = {
        {"last_name", sent.Customer.LastName},
        {"item_ids", items},
        {"quantity", std::to_string(sent.Payment.Quantity)},
        {"card_last4", card.substr(card.size() - 4)},
        {"product_number", std::to_string(sent.ProductNumber)},
        {"product_code", std::to_string(kProductCode)},
    };
    for (const auto& [column, value] : expected)
        if (row.at(column) != value) return std::string(column) + " is '" + row.at(column) + "', sent '" + value + "'";
    return {};
}

}  // namespace

int CountOrders(const std::string& database) {
    if (IsPostgres(database)) {
        try {
            pq::Connection db(database);
            // to_regclass gives NULL for a table that does not exist instead of raising an error,
            // so a fresh database counts as holding no orders. PostgreSQL writes a true boolean as
            // "t".
            if (db.Run("SELECT to_regclass('orders') IS NULL AS missing").Text(0, 0) == "t") return 0;
        } catch (const pq::Error& e) {
            throw std::runtime_error("cannot read " + pq::WithoutPassword(database) + ": " + e.what());
        }
    } else if (!std::filesystem::exists(database)) {
        return 0;
    }
    return static_cast<int>(ReadRows(database).size());
}

AuditReport AuditOrders(const std::string& database, const std::vector<PlacedOrder>& placed) {
    AuditReport report;
    const auto problem = [&](const std::string& line) {
        if (report.problems.size() < kMaxProblemLines) report.problems.push_back(line);
    };
    const std::vector<Row> rows = ReadRows(database);
    report.rows = static_cast<int>(rows.size());

    // Each order's rows; a row already counted as half-stored is not counted again below.
    std::vector<std::vector<const Row*>> byOrder(placed.size());
    std::vector<bool> counted(placed.size(), false);
    // byOrder keeps pointers into rows, which is const and outlives both passes, so they stay
    // valid.
    for (const Row& row : rows) {
        const int index = IndexOfMark(row.at("email"));
        // The sign is tested first because a negative index cast to size_t would turn into a huge
        // number. A row with no usable mark belongs to no order, so it is counted here and skipped
        // by the second pass.
        if (index < 0 || static_cast<size_t>(index) >= placed.size()) {
            ++report.halfStored;
            problem("row #" + row.at("id") + " names no order of this run (e-mail '" + row.at("email") + "')");
            continue;
        }
        byOrder[static_cast<size_t>(index)].push_back(&row);
        const std::string missing = MissingPart(row);
        const std::string mismatch = Mismatch(row, index, placed[static_cast<size_t>(index)].kind);
        if (!missing.empty() || !mismatch.empty()) {
            // Counts rows, not orders: if order 7 has two rows and both are faulty, halfStored
            // grows by 2 and duplicated, further down, by 1.
            ++report.halfStored;
            counted[static_cast<size_t>(index)] = true;
            problem("row #" + row.at("id") + " of order " + std::to_string(index) + ": " +
                    (missing.empty() ? mismatch : "no " + missing));
        }
    }

    for (size_t i = 0; i < placed.size(); ++i) {
        const PlacedOrder& p = placed[i];
        const std::vector<const Row*>& found = byOrder[i];
        const std::string name = "order " + std::to_string(i) + " (" + KindName(p.kind) + ")";
        if (!p.result.failure.empty()) {
            ++report.failed;
            problem(name + " failed: " + p.result.failure);
        }
        // Comes before the branches on kind, so cut and abandoned orders are checked for
        // duplicates too. An order stored three times adds 1, not 2.
        if (found.size() > 1) {
            ++report.duplicated;
            problem(name + " is stored " + std::to_string(found.size()) + " times");
        }
        if (p.kind == OrderKind::CutOrder) {
            if (!found.empty()) {
                ++report.cutStored;
                problem(name + " was cut mid-token but is stored as row #" + found[0]->at("id"));
            }
            continue;
        }
        if (p.kind == OrderKind::Abandon) {
            report.abandonedStored += found.empty() ? 0 : 1;
            continue;
        }
        // An order that broke off has no complete receipt to compare with; its failure was already
        // counted above, and it is not counted as lost.
        if (!p.result.completed) continue;
        ++report.completed;
        if (counted[i]) continue;
        if (found.empty()) {
            ++report.lost;
            problem(name + " was completed with reference " + std::to_string(p.result.receipt.Reference1) +
                    " but is not stored");
            continue;
        }
        // Of several rows only the first is held against the receipt; the surplus has already been
        // reported as a duplicate.
        const Row& row = *found[0];
        const kdw::TReceiptData& r = p.result.receipt;
        // Reference1 of the receipt is the row's id. A complete receipt stands for an approved
        // order, so any other status in the row is a mismatch even when the numbers agree.
        if (row.at("id") != std::to_string(r.Reference1) || row.at("proof_of_purchase") != r.ProofOfPurchase ||
            row.at("status") != "approved" || row.at("netstamp1") != std::to_string(r.NetStamp[0]) ||
            row.at("netstamp2") != std::to_string(r.NetStamp[1])) {
            ++report.halfStored;
            problem(name + ": its receipt (reference " + std::to_string(r.Reference1) +
                    ") does not match its row #" + row.at("id") + " (status " + row.at("status") + ")");
        } else if (row.at("decided_by") != "script" || row.at("decided_at").empty() || row.at("waits_left") != "0") {
            // Approved by one decision, the script's, whichever instance made it.
            ++report.halfStored;
            problem(name + ": its row #" + row.at("id") + " holds no decision of the script (decided by '" +
                    row.at("decided_by") + "' at '" + row.at("decided_at") + "', " + row.at("waits_left") +
                    " waits left)");
        }
    }
    return report;
}

}  // namespace orderd_load
