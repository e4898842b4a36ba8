// orderd's orders in a PostgreSQL database, which several orderd instances and the commands can
// share at once.
#pragma once

#include <string>

#include "order_store.h"
#include "pq_connection.h"

namespace orderd {

class PostgresOrderStore : public OrderStore {
public:
    // Connects to `uri` for `access`: Create makes or upgrades the tables; ReadOnly makes the
    // session's transactions read-only.
    explicit PostgresOrderStore(const std::string& uri, StoreAccess access = StoreAccess::Create);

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

    // The schema version this orderd creates and works with.
    static int SchemaVersion();

private:
    void Begin() override;
    void Commit() override;
    void Rollback() noexcept override;

    // Runs one statement; a failure is a StoreError.
    pq::Result Run(const std::string& sql, const std::vector<pq::Value>& values);
    std::optional<StoredOrder> FindOne(const std::string& where, const std::vector<pq::Value>& values);
    // Creates or upgrades the schema to SchemaVersion().
    void Upgrade(const std::string& uri);
    // The schema version the database holds; 0 when it holds none.
    int StoredVersion();

    pq::Connection conn_;
    bool inTransaction_ = false;
};

}  // namespace orderd
