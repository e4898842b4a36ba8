// orderd's SQLite storage. Every statement takes its values as bound parameters.
#include "order_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <utility>


namespace orderd {

namespace {

// A write-ahead log makes a commit one synced append instead of a journal written, synced and
// deleted; with synchronous FULL every order a client was answered for stays stored after a crash.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = FULL;
CREATE TABLE IF NOT EXISTS orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  received TEXT NOT NULL, peer TEXT NOT NULL,
  product_code INTEGER NOT NULL, product_number INTEGER NOT NULL,
  netstamp1 INTEGER NOT NULL, netstamp2 INTEGER NOT NULL,
  reference2 INTEGER NOT NULL, reference_text TEXT NOT NULL, proof_of_purchase TEXT NOT NULL,
  status TEXT NOT NULL, waits_left INTEGER NOT NULL,
  first_name TEXT, initial TEXT, last_name TEXT, company TEXT, country_id INTEGER,
  address1 TEXT, address2 TEXT, address3 TEXT, city TEXT, province TEXT, postal_code TEXT,
  email TEXT, phone TEXT, extension TEXT, fax TEXT,
  item_ids TEXT, quantity INTEGER, ext_price REAL, sales_tax REAL, handling REAL, handling_split REAL,
  pay_type INTEGER, card_holder TEXT, card_type TEXT, card_last4 TEXT, card_expires TEXT,
  survey_flags INTEGER, order_key TEXT,
  decided_by TEXT, decided_at TEXT, message TEXT, keep INTEGER, problem TEXT, detail TEXT, merchant_text TEXT
);
)sql";

// Columns that came after the first schema: a database made before gets them when it is opened,
// and every database the index that keeps keys unique.
constexpr std::pair<const char*, const char*> kLaterColumns[] = {
    {"order_key", "TEXT"}, {"decided_by", "TEXT"}, {"decided_at", "TEXT"}, {"message", "TEXT"},
    {"keep", "INTEGER"},   {"problem", "TEXT"},    {"detail", "TEXT"},     {"merchant_text", "TEXT"},
};
constexpr const char* kHasColumn = "SELECT COUNT(*) FROM pragma_table_info('orders') WHERE name = ?";
constexpr const char* kOrderKeyIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS orders_order_key ON orders (order_key) WHERE order_key IS NOT NULL";

constexpr const char* kColumns =
    "received, peer, product_code, product_number, netstamp1, netstamp2, reference2, reference_text, "
    "proof_of_purchase, status, waits_left, first_name, initial, last_name, company, country_id, address1, "
    "address2, address3, city, province, postal_code, email, phone, extension, fax, item_ids, quantity, "
    "ext_price, sales_tax, handling, handling_split, pay_type, card_holder, card_type, card_last4, "
    "card_expires, survey_flags, order_key, decided_by, decided_at, message, keep, problem, detail, merchant_text";
constexpr int kColumnCount = 46;

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(const std::string& v) {
        Check(sqlite3_bind_text(stmt_, ++next_, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int64_t v) {
        Check(sqlite3_bind_int64(stmt_, ++next_, v));
        return *this;
    }
    Statement& Bind(double v) {
        Check(sqlite3_bind_double(stmt_, ++next_, v));
        return *this;
    }
    // An empty text as NULL: no value, which the unique index does not compare.
    Statement& BindOrNull(const std::string& v) {
        if (!v.empty()) return Bind(v);
        Check(sqlite3_bind_null(stmt_, ++next_));
        return *this;
    }
    // True while rows come.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail();
        column_ = 0;
        return false;
    }
    void Run() { Step(); }

    // Columns of the current row, in order.
    int64_t Int() { return sqlite3_column_int64(stmt_, column_++); }
    double Real() { return sqlite3_column_double(stmt_, column_++); }
    std::string Text() {
        const unsigned char* t = sqlite3_column_text(stmt_, column_);
        const int n = sqlite3_column_bytes(stmt_, column_++);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n)) : std::string();
    }
    void NextRow() { column_ = 0; }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() { throw StoreError(std::string("database: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int next_ = 0;
    int column_ = 0;
};

StoredOrder ReadRow(Statement& s) {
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
    s.NextRow();
    return o;
}

}  // namespace

double ToCents(double amount) { return std::round(amount * 100.0) / 100.0; }

OrderStore::OrderStore(const std::string& path) {
    // A new database is readable by its owner only: it holds customers' names and addresses.
    // SQLite gives its write-ahead log and shared-memory files the mode of the database file. An
    // existing file keeps the mode its owner gave it.
    if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the database " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db_, 2000);
    char* error = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot use the database " + path + ": " + reason);
    }
    try {
        for (const auto& [name, type] : kLaterColumns) {
            Statement s(db_, kHasColumn);
            s.Bind(std::string(name));
            if (s.Step() && s.Int() > 0) continue;
            Execute((std::string("ALTER TABLE orders ADD COLUMN ") + name + " " + type).c_str());
        }
        Execute(kOrderKeyIndex);
    } catch (const StoreError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot use the database " + path + ": " + e.what());
    }
}

OrderStore::~OrderStore() { sqlite3_close(db_); }

void OrderStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError("database: " + reason);
    }
}

OrderStore::Transaction::Transaction(OrderStore& store) : store_(store) { store_.Execute("BEGIN IMMEDIATE"); }

OrderStore::Transaction::~Transaction() {
    if (!open_) return;
    char* error = nullptr;
    sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, &error);  // nothing to report from a destructor
    sqlite3_free(error);
}

void OrderStore::Transaction::Commit() {
    store_.Execute("COMMIT");
    open_ = false;
}

int64_t OrderStore::Insert(const StoredOrder& o) {
    std::string marks;
    for (int i = 0; i < kColumnCount; ++i) marks += i ? ", ?" : "?";
    Statement s(db_, std::string("INSERT INTO orders (") + kColumns + ") VALUES (" + marks + ")");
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
    s.Run();
    return sqlite3_last_insert_rowid(db_);
}

void OrderStore::SetNetStamp(int64_t id, int32_t netStamp1, int32_t netStamp2) {
    Statement(db_, "UPDATE orders SET netstamp1 = ?, netstamp2 = ? WHERE id = ?")
        .Bind(int64_t{netStamp1}).Bind(int64_t{netStamp2}).Bind(id).Run();
}

void OrderStore::SetWaitsLeft(int64_t id, int waitsLeft) {
    Statement(db_, "UPDATE orders SET waits_left = ? WHERE id = ? AND status = 'waiting'")
        .Bind(int64_t{waitsLeft}).Bind(id).Run();
}

bool OrderStore::Decide(int64_t id, const Decision& d) {
    // The status in the condition makes the decision once only, whoever asks at the same time.
    Statement s(db_,
                "UPDATE orders SET status = ?, waits_left = 0, decided_by = ?, decided_at = ?, message = ?, keep = ?, "
                "problem = ?, detail = ?, merchant_text = ? WHERE id = ? AND status = 'waiting'");
    s.Bind(d.status).Bind(d.decidedBy).Bind(d.decidedAt).BindOrNull(d.message).Bind(int64_t{d.keep ? 1 : 0});
    s.BindOrNull(d.problem).BindOrNull(d.detail).BindOrNull(d.merchantText).Bind(id);
    s.Run();
    return sqlite3_changes(db_) == 1;
}

std::optional<StoredOrder> OrderStore::FindById(int64_t id) {
    Statement s(db_, std::string("SELECT id, ") + kColumns + " FROM orders WHERE id = ?");
    s.Bind(id);
    if (!s.Step()) return std::nullopt;
    return ReadRow(s);
}

std::optional<StoredOrder> OrderStore::Find(int64_t id, int32_t reference2, const std::string& referenceText) {
    Statement s(db_, std::string("SELECT id, ") + kColumns +
                         " FROM orders WHERE id = ? AND reference2 = ? AND reference_text = ?");
    s.Bind(id).Bind(int64_t{reference2}).Bind(referenceText);
    if (!s.Step()) return std::nullopt;
    return ReadRow(s);
}

std::optional<StoredOrder> OrderStore::FindByKey(const std::string& orderKey) {
    Statement s(db_, std::string("SELECT id, ") + kColumns + " FROM orders WHERE order_key = ?");
    s.Bind(orderKey);
    if (!s.Step()) return std::nullopt;
    return ReadRow(s);
}

std::optional<StoredOrder> OrderStore::FindLatestWaiting(int32_t netStamp1, int32_t netStamp2, int32_t productNumber) {
    Statement s(db_, std::string("SELECT id, ") + kColumns +
                         " FROM orders WHERE netstamp1 = ? AND netstamp2 = ? AND product_number = ?"
                         " AND status = 'waiting' ORDER BY id DESC LIMIT 1");
    s.Bind(int64_t{netStamp1}).Bind(int64_t{netStamp2}).Bind(int64_t{productNumber});
    if (!s.Step()) return std::nullopt;
    return ReadRow(s);
}

std::vector<StoredOrder> OrderStore::All(bool waitingOnly) {
    Statement s(db_, std::string("SELECT id, ") + kColumns + " FROM orders" +
                         (waitingOnly ? " WHERE status = 'waiting'" : "") + " ORDER BY id");
    std::vector<StoredOrder> rows;
    while (s.Step()) rows.push_back(ReadRow(s));
    return rows;
}

}  // namespace orderd
