// orderd's SQLite storage. Every statement takes its values as bound parameters.
#include "sqlite_order_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "order_sql.h"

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
        column_ = 0;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail();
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

}  // namespace

SqliteOrderStore::SqliteOrderStore(const std::string& path, StoreAccess access) {
    int flags = SQLITE_OPEN_READWRITE;
    if (access == StoreAccess::Create) {
        // A new database is readable by its owner only: it holds customers' names and addresses.
        // SQLite gives its write-ahead log and shared-memory files the mode of the database file.
        // An existing file keeps the mode its owner gave it.
        if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
        flags |= SQLITE_OPEN_CREATE;
    } else {
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0 && errno == ENOENT)
            throw StoreError(NoOrdersDatabase(path, "the file does not exist"));
        if (access == StoreAccess::ReadOnly) flags = SQLITE_OPEN_READONLY;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the database " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db_, 2000);
    std::string problem;
    try {
        if (access != StoreAccess::Create && !HoldsOrders())
            problem = NoOrdersDatabase(path, "the file holds no orders table");
        else if (access == StoreAccess::ReadOnly) ShowLaterColumns();
        else Upgrade();
    } catch (const StoreError&) {
        problem = "cannot use the database " + path + ": " + sqlite3_errmsg(db_);
    }
    if (!problem.empty()) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(problem);
    }
}

bool SqliteOrderStore::HoldsOrders() {
    Statement s(db_, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'orders'");
    return s.Step() && s.Int() > 0;
}

bool SqliteOrderStore::HasColumn(const char* name) {
    Statement s(db_, kHasColumn);
    s.Bind(std::string(name));
    return s.Step() && s.Int() > 0;
}

void SqliteOrderStore::Upgrade() {
    Execute(kSchema);
    for (const auto& [name, type] : kLaterColumns)
        if (!HasColumn(name)) Execute((std::string("ALTER TABLE orders ADD COLUMN ") + name + " " + type).c_str());
    Execute(sql::kOrderKeyIndex);
    Execute(sql::EventsTable("INTEGER PRIMARY KEY").c_str());
}

void SqliteOrderStore::ShowLaterColumns() {
    // A database from before some columns cannot get them while it is only read: a view of the
    // same name in the connection's own temporary schema, which look-ups find first, shows them
    // without a value, as the upgrade would have added them.
    std::string missing;
    for (const auto& [name, type] : kLaterColumns)
        if (!HasColumn(name)) missing += std::string(", NULL AS ") + name;
    if (!missing.empty()) Execute(("CREATE TEMP VIEW orders AS SELECT *" + missing + " FROM main.orders").c_str());
}

void SqliteOrderStore::CopyTo(sqlite3* destination) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", db_, "main");
    if (!backup) throw StoreError(std::string("cannot copy the database: ") + sqlite3_errmsg(destination));
    // Every page in one step, within one read transaction: the copy is the database as it stood
    // at that moment, the orders still in the write-ahead log among them, while the server writes.
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw StoreError(std::string("cannot copy the database: ") + sqlite3_errstr(rc));
}

SqliteOrderStore::~SqliteOrderStore() { sqlite3_close(db_); }

void SqliteOrderStore::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw StoreError("database: " + reason);
    }
}

void SqliteOrderStore::Rollback() noexcept {
    char* error = nullptr;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, &error);
    sqlite3_free(error);
}

std::optional<int64_t> SqliteOrderStore::Insert(const StoredOrder& o) {
    // The look-up by key and this insert are in one transaction that holds the file's write lock,
    // so no other server can store the same key in between.
    Statement s(db_, sql::Insert());
    sql::BindOrder(s, o);
    s.Run();
    return sqlite3_last_insert_rowid(db_);
}

void SqliteOrderStore::SetNetStamp(int64_t id, int32_t netStamp1, int32_t netStamp2) {
    Statement(db_, sql::kSetNetStamp).Bind(int64_t{netStamp1}).Bind(int64_t{netStamp2}).Bind(id).Run();
}

void SqliteOrderStore::SetWaitsLeft(int64_t id, int waitsLeft) {
    Statement(db_, sql::kSetWaitsLeft).Bind(int64_t{waitsLeft}).Bind(id).Run();
}

bool SqliteOrderStore::Decide(int64_t id, const Decision& d) {
    Statement s(db_, sql::kDecide);
    sql::BindDecision(s, id, d);
    s.Run();
    return sqlite3_changes(db_) == 1;
}

std::optional<StoredOrder> SqliteOrderStore::FindById(int64_t id) {
    Statement s(db_, sql::Select(sql::kById));
    s.Bind(id);
    if (!s.Step()) return std::nullopt;
    return sql::ReadOrder(s);
}

std::optional<StoredOrder> SqliteOrderStore::Find(int64_t id, int32_t reference2, const std::string& referenceText) {
    Statement s(db_, sql::Select(sql::kByReferences));
    s.Bind(id).Bind(int64_t{reference2}).Bind(referenceText);
    if (!s.Step()) return std::nullopt;
    return sql::ReadOrder(s);
}

std::optional<StoredOrder> SqliteOrderStore::FindByKey(const std::string& orderKey) {
    Statement s(db_, sql::Select(sql::kByKey));
    s.Bind(orderKey);
    if (!s.Step()) return std::nullopt;
    return sql::ReadOrder(s);
}

std::optional<StoredOrder> SqliteOrderStore::FindLatestWaiting(int32_t netStamp1, int32_t netStamp2,
                                                               int32_t productNumber) {
    Statement s(db_, sql::Select(sql::kLatestWaiting));
    s.Bind(int64_t{netStamp1}).Bind(int64_t{netStamp2}).Bind(int64_t{productNumber});
    if (!s.Step()) return std::nullopt;
    return sql::ReadOrder(s);
}

std::vector<StoredOrder> SqliteOrderStore::All(bool waitingOnly) {
    Statement s(db_, sql::Select(waitingOnly ? sql::kWaitingOrders : sql::kAllOrders));
    std::vector<StoredOrder> rows;
    while (s.Step()) rows.push_back(sql::ReadOrder(s));
    return rows;
}

void SqliteOrderStore::AddEvent(int64_t id, const std::string& at, const std::string& what) {
    Statement(db_, sql::kAddEvent).Bind(id).Bind(at).Bind(what).Run();
}

std::vector<OrderEvent> SqliteOrderStore::Events(int64_t id) {
    Statement s(db_, sql::kEvents);
    s.Bind(id);
    std::vector<OrderEvent> events;
    while (s.Step()) {
        OrderEvent e;
        e.at = s.Text();
        e.what = s.Text();
        events.push_back(std::move(e));
    }
    return events;
}

std::optional<std::string> SqliteOrderStore::DeskPasswordHash(const std::string& user) {
    Statement s(db_, sql::kDeskPasswordHash);
    s.Bind(user);
    if (!s.Step()) return std::nullopt;
    return s.Text();
}

void SqliteOrderStore::SetDeskPassword(const std::string& user, const std::string& hash, const std::string& at) {
    Statement(db_, sql::kSetDeskPassword).Bind(user).Bind(hash).Bind(at).Run();
}

bool SqliteOrderStore::HasDeskPasswords() {
    Statement s(db_, sql::kCountDeskPasswords);
    return s.Step() && s.Int() > 0;
}

}  // namespace orderd
