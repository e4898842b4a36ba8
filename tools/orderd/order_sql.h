// The SQL both stores speak, and how an order's fields map to its columns: kept once here so that
// the SQLite and the PostgreSQL table hold the same rows. Parameters are written "?" and bound in
// the order they appear.
#pragma once

#include <cstdint>
#include <string>

#include "order_store.h"

namespace orderd::sql {

inline constexpr const char* kColumns =
    "received, peer, product_code, product_number, netstamp1, netstamp2, reference2, reference_text, "
    "proof_of_purchase, status, waits_left, first_name, initial, last_name, company, country_id, address1, "
    "address2, address3, city, province, postal_code, email, phone, extension, fax, item_ids, quantity, "
    "ext_price, sales_tax, handling, handling_split, pay_type, card_holder, card_type, card_last4, "
    "card_expires, survey_flags, order_key, decided_by, decided_at, message, keep, problem, detail, merchant_text";
inline constexpr int kColumnCount = 46;

// The index that keeps order keys unique; rows without a key (NULL) are not compared.
inline constexpr const char* kOrderKeyIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS orders_order_key ON orders (order_key) WHERE order_key IS NOT NULL";

// INSERT INTO orders (the columns) VALUES (one mark per column).
inline std::string Insert() {
    std::string marks;
    for (int i = 0; i < kColumnCount; ++i) marks += i ? ", ?" : "?";
    return std::string("INSERT INTO orders (") + kColumns + ") VALUES (" + marks + ")";
}

// The id and every column of the orders that `where` selects (a clause with its ORDER BY).
inline std::string Select(const std::string& where) { return std::string("SELECT id, ") + kColumns + " FROM orders" + where; }

inline constexpr const char* kById = " WHERE id = ?";
inline constexpr const char* kByReferences = " WHERE id = ? AND reference2 = ? AND reference_text = ?";
inline constexpr const char* kByKey = " WHERE order_key = ?";
inline constexpr const char* kLatestWaiting =
    " WHERE netstamp1 = ? AND netstamp2 = ? AND product_number = ? AND status = 'waiting' ORDER BY id DESC LIMIT 1";
inline constexpr const char* kAllOrders = " ORDER BY id";
inline constexpr const char* kWaitingOrders = " WHERE status = 'waiting' ORDER BY id";

inline constexpr const char* kSetNetStamp = "UPDATE orders SET netstamp1 = ?, netstamp2 = ? WHERE id = ?";
inline constexpr const char* kSetWaitsLeft = "UPDATE orders SET waits_left = ? WHERE id = ? AND status = 'waiting'";
// The status in the condition makes the decision once only, whoever asks at the same time.
inline constexpr const char* kDecide =
    "UPDATE orders SET status = ?, waits_left = 0, decided_by = ?, decided_at = ?, message = ?, keep = ?, "
    "problem = ?, detail = ?, merchant_text = ? WHERE id = ? AND status = 'waiting'";

// An order's history beyond its row, and the order desk's passwords. The tables' definitions differ
// between the stores only in how the row id is made (kEventId).
inline std::string EventsTable(const std::string& idColumn) {
    return "CREATE TABLE IF NOT EXISTS order_events (id " + idColumn +
           ", order_id bigint NOT NULL, at text NOT NULL, what text NOT NULL);"
           "CREATE INDEX IF NOT EXISTS order_events_order ON order_events (order_id);"
           "CREATE TABLE IF NOT EXISTS desk_passwords (user_name text PRIMARY KEY, hash text NOT NULL, set_at text NOT NULL)";
}
inline constexpr const char* kAddEvent = "INSERT INTO order_events (order_id, at, what) VALUES (?, ?, ?)";
inline constexpr const char* kEvents = "SELECT at, what FROM order_events WHERE order_id = ? ORDER BY id";
inline constexpr const char* kDeskPasswordHash = "SELECT hash FROM desk_passwords WHERE user_name = ?";
inline constexpr const char* kSetDeskPassword =
    "INSERT INTO desk_passwords (user_name, hash, set_at) VALUES (?, ?, ?) "
    "ON CONFLICT (user_name) DO UPDATE SET hash = excluded.hash, set_at = excluded.set_at";
inline constexpr const char* kCountDeskPasswords = "SELECT COUNT(*) FROM desk_passwords";

// Binds the values of Insert(). A Statement has Bind(std::string), Bind(int64_t), Bind(double)
// and BindOrNull(std::string): an empty text as NULL, no value, which the unique index does not
// compare.
template <class Statement>
void BindOrder(Statement& s, const StoredOrder& o) {
    s.Bind(o.received).Bind(o.peer).Bind(int64_t{o.productCode}).Bind(int64_t{o.productNumber});
    s.Bind(int64_t{o.netStamp1}).Bind(int64_t{o.netStamp2}).Bind(int64_t{o.reference2}).Bind(o.referenceText);
    s.Bind(o.proofOfPurchase).Bind(o.status).Bind(int64_t{o.waitsLeft});
    s.Bind(o.firstName).Bind(o.initial).Bind(o.lastName).Bind(o.company).Bind(int64_t{o.countryId});
    for (const std::string* t : {&o.address1, &o.address2, &o.address3, &o.city, &o.province, &o.postalCode,
                                 &o.email, &o.phone, &o.extension, &o.fax, &o.itemIds})
        s.Bind(*t);
    s.Bind(int64_t{o.quantity}).Bind(o.extPrice).Bind(o.salesTax).Bind(o.handling).Bind(o.handlingSplit);
    s.Bind(int64_t{o.payType}).Bind(o.cardHolder).Bind(o.cardType).Bind(o.cardLast4).Bind(o.cardExpires);
    s.Bind(int64_t{o.surveyFlags}).BindOrNull(o.orderKey);
    s.BindOrNull(o.decidedBy).BindOrNull(o.decidedAt).BindOrNull(o.message).Bind(int64_t{o.keep ? 1 : 0});
    s.BindOrNull(o.problem).BindOrNull(o.detail).BindOrNull(o.merchantText);
}

// Binds the values of kDecide.
template <class Statement>
void BindDecision(Statement& s, int64_t id, const Decision& d) {
    s.Bind(d.status).Bind(d.decidedBy).Bind(d.decidedAt).BindOrNull(d.message).Bind(int64_t{d.keep ? 1 : 0});
    s.BindOrNull(d.problem).BindOrNull(d.detail).BindOrNull(d.merchantText).Bind(id);
}

// Reads one row of Select(). A Row gives its columns in order through Int(), Real() and Text()
// (NULL as 0 and the empty text).
template <class Row>
StoredOrder ReadOrder(Row& s) {
    StoredOrder o;
    o.id = s.Int();
    o.received = s.Text();
    o.peer = s.Text();
    o.productCode = static_cast<int32_t>(s.Int());
    o.productNumber = static_cast<int32_t>(s.Int());
    o.netStamp1 = static_cast<int32_t>(s.Int());
    o.netStamp2 = static_cast<int32_t>(s.Int());
    o.reference2 = static_cast<int32_t>(s.Int());
    o.referenceText = s.Text();
    o.proofOfPurchase = s.Text();
    o.status = s.Text();
    o.waitsLeft = static_cast<int>(s.Int());
    for (std::string* t : {&o.firstName, &o.initial, &o.lastName, &o.company}) *t = s.Text();
    o.countryId = static_cast<int>(s.Int());
    for (std::string* t : {&o.address1, &o.address2, &o.address3, &o.city, &o.province, &o.postalCode, &o.email,
                           &o.phone, &o.extension, &o.fax, &o.itemIds})
        *t = s.Text();
    o.quantity = static_cast<int>(s.Int());
    o.extPrice = s.Real();
    o.salesTax = s.Real();
    o.handling = s.Real();
    o.handlingSplit = s.Real();
    o.payType = static_cast<int>(s.Int());
    for (std::string* t : {&o.cardHolder, &o.cardType, &o.cardLast4, &o.cardExpires}) *t = s.Text();
    o.surveyFlags = static_cast<int>(s.Int());
    o.orderKey = s.Text();
    o.decidedBy = s.Text();
    o.decidedAt = s.Text();
    o.message = s.Text();
    o.keep = s.Int() != 0;
    o.problem = s.Text();
    o.detail = s.Text();
    o.merchantText = s.Text();
    // Rows of before declines had their name kept "message".
    if (o.status == "message") o.status = "declined";
    return o;
}

}  // namespace orderd::sql
