// orderd's orders in one SQLite file: the default store, for one server and the commands beside it.
#pragma once

#include <string>

#include "order_store.h"

struct sqlite3;

namespace orderd {

class SqliteOrderStore : public OrderStore {
public:
    // Opens the database file for `access`: Create makes a missing file and its table.
    explicit SqliteOrderStore(const std::string& path, StoreAccess access = StoreAccess::Create);
    ~SqliteOrderStore() override;

    std::optional<int64_t> Insert(const StoredOrder& order) override;
    void SetNetStamp(int64_t id, int32_t netStamp1, int32_t netStamp2) override;
    void SetWaitsLeft(int64_t id, int waitsLeft) override;
    bool Decide(int64_t id, const Decision& decision) override;
    std::optional<StoredOrder> FindById(int64_t id) override;
    std::optional<StoredOrder> Find(int64_t id, int32_t reference2, const std::string& referenceText) override;
    std::optional<StoredOrder> FindByKey(const std::string& orderKey) override;
    std::optional<StoredOrder> FindLatestWaiting(int32_t netStamp1, int32_t netStamp2, int32_t productNumber) override;
    std::vector<StoredOrder> All(bool waitingOnly) override;
    void AddEvent(int64_t id, const std::string& at, const std::string& what) override;
    std::vector<OrderEvent> Events(int64_t id) override;
    std::optional<std::string> DeskPasswordHash(const std::string& user) override;
    void SetDeskPassword(const std::string& user, const std::string& hash, const std::string& at) override;
    bool HasDeskPasswords() override;

    // Copies the whole database into the empty database `destination` as it stands at one moment,
    // while other connections write on. Raises StoreError.
    void CopyTo(sqlite3* destination);

private:
    // BEGIN IMMEDIATE takes the write lock at once: a second server or command on the same file
    // waits at the start rather than failing halfway through.
    void Begin() override { Execute("BEGIN IMMEDIATE"); }
    void Commit() override { Execute("COMMIT"); }
    void Rollback() noexcept override;
    void Execute(const char* sql);
    bool HoldsOrders();
    bool HasColumn(const char* name);
    // Creates the table or brings an older one up to the columns of today.
    void Upgrade();
    void ShowLaterColumns();

    sqlite3* db_ = nullptr;
};

}  // namespace orderd
