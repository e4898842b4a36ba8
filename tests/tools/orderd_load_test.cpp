// orderd under many clients at once, at a size the test command affords: the real program, its
// real database, clients cut mid-token; every completed order stored once and whole. The
// figures of the full-size run are the benchmark's, not checked here.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "load_run.h"
#include "postgres_test_db.h"
#include "scratch_dir.h"

namespace orderd_load {
namespace {

using kdw::kdwcfg::testing::ScratchDir;

LoadReport RunSmallLoad(int connections, int orders, bool keep = false, const std::string& database = {},
                        int instances = 1) {
    // AddressSanitizer holds freed memory back for a while (up to 256 MB), which would look like
    // growth; orderd runs without that hold, so its resident size shows what it keeps itself.
    const char* asan = ::getenv("ASAN_OPTIONS");
    ::setenv("ASAN_OPTIONS", ((asan && *asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=0").c_str(), 1);
    LoadOptions options;
    options.orderd = ORDERD_PATH;
    options.connections = connections;
    options.orders = orders;
    options.cutPercent = 5;
    options.keep = keep;
    options.database = database;
    options.instances = instances;
    return RunLoad(options);
}

int Count(const LoadReport& r, OrderKind kind) { return r.kindCounts[static_cast<int>(kind)]; }

// orderd's memory stays flat under a steady load: once the first quarter of the orders has
// warmed it up (its database cache, the allocator's arenas, a buffer per connection), the later
// quarters leave its resident size within a margin (about 7 kB per order of this run), so
// memory held per order or per connection would show.
void ExpectFlatMemory(const LoadReport& r) {
    constexpr long kMarginKb = 1024;
    ASSERT_EQ(r.memory.size(), 5u) << "samples at the start, after each quarter and at the end";
    std::string samples;
    for (const MemorySample& m : r.memory)
        samples += " " + std::to_string(m.residentKb) + " kB after " + std::to_string(m.ordersDone) + ";";
    for (const MemorySample& m : r.memory) EXPECT_GT(m.residentKb, 0) << "orderd was gone after " << m.ordersDone << " orders";
    const long warm = r.memory[1].residentKb;
    for (size_t i = 2; i < r.memory.size(); ++i)
        EXPECT_LE(r.memory[i].residentKb, warm + kMarginKb) << "orderd's memory grew after the warm-up:" << samples;
}

// What every clean run shows: no order lost, stored twice or half, every kind of client met, and
// every client that was not cut or gone got its receipt.
void ExpectEveryOrderStoredOnce(const LoadReport& r) {
    for (const std::string& line : r.audit.problems) ADD_FAILURE() << line;
    EXPECT_EQ(r.orderdEnd, "exit 0");
    EXPECT_EQ(r.connectionsLeftOpen, 0);
    EXPECT_EQ(r.audit.failed, 0);
    EXPECT_EQ(r.audit.lost, 0);
    EXPECT_EQ(r.audit.duplicated, 0);
    EXPECT_EQ(r.audit.halfStored, 0);
    EXPECT_EQ(r.audit.cutStored, 0);
    // The run had every kind of client, and every client that was not cut or gone got its receipt.
    for (OrderKind kind : {OrderKind::Approve, OrderKind::Wait, OrderKind::CutPoll, OrderKind::CutOrder, OrderKind::Abandon})
        EXPECT_GT(Count(r, kind), 0) << KindName(kind);
    EXPECT_EQ(Count(r, OrderKind::CutOrder), 10);
    EXPECT_EQ(r.audit.completed, 200 - Count(r, OrderKind::CutOrder) - Count(r, OrderKind::Abandon));
    EXPECT_EQ(r.audit.rows, r.audit.completed + r.audit.abandonedStored);
}

TEST(OrderdLoad, EveryCompletedOrderIsStoredOnceAndWholeWhileClientsAreCut) {
    const LoadReport r = RunSmallLoad(8, 200);
    ExpectEveryOrderStoredOnce(r);
    ExpectFlatMemory(r);
    EXPECT_TRUE(r.directory.empty()) << "a clean run leaves nothing behind: " << r.directory;
}

// Two orderd instances on one PostgreSQL database, the orders spread over both and clients whose
// poll was cut resuming at the other one: every order stored once, whole, and approved by one
// decision of the script, whichever instance made it.
TEST(OrderdLoadPostgres, TwoInstancesOnOneDatabaseStoreAndDecideEveryOrderOnce) {
    const std::optional<std::string> server = kdw::postgres_testing::ServerUri();
    if (!server) GTEST_SKIP() << kdw::postgres_testing::kNoServer;
    const std::string database = kdw::postgres_testing::FreshDatabase(*server);
    const LoadReport r = RunSmallLoad(8, 200, false, database, 2);
    ExpectEveryOrderStoredOnce(r);
    EXPECT_TRUE(r.directory.empty()) << "a clean run leaves nothing behind: " << r.directory;

    // A database that holds orders already is refused before anything starts.
    try {
        RunSmallLoad(2, 10, false, database, 2);
        ADD_FAILURE() << "a database with orders was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("holds " + std::to_string(r.audit.rows) + " orders already"),
                  std::string::npos)
            << e.what();
    }
}

// The check itself must see each fault it is there for: a database of a real run, damaged one
// way at a time, is audited again.
TEST(OrderdLoad, AuditSeesLostDuplicatedHalfStoredAndCutOrders) {
    const LoadReport r = RunSmallLoad(4, 40, true);
    ASSERT_TRUE(r.Clean()) << (r.audit.problems.empty() ? r.orderdEnd : r.audit.problems[0]);
    const std::filesystem::path original = std::filesystem::path(r.directory) / "orders.db";
    int completed = -1, cut = -1;
    for (size_t i = 0; i < r.placed.size(); ++i) {
        if (r.placed[i].result.completed && completed < 0) completed = static_cast<int>(i);
        if (r.placed[i].kind == OrderKind::CutOrder && cut < 0) cut = static_cast<int>(i);
    }
    ASSERT_GE(completed, 0);
    ASSERT_GE(cut, 0);
    const std::string id = std::to_string(r.placed[static_cast<size_t>(completed)].result.receipt.Reference1);
    const std::string copyRow = "CREATE TEMP TABLE copy AS SELECT * FROM orders WHERE id = " + id +
                                "; UPDATE copy SET id = NULL; ";

    const struct {
        const char* name;
        std::string sql;
        int AuditReport::*counter;
    } cases[] = {
        {"row deleted", "DELETE FROM orders WHERE id = " + id, &AuditReport::lost},
        {"row stored twice", copyRow + "INSERT INTO orders SELECT * FROM copy", &AuditReport::duplicated},
        {"NetStamp missing", "UPDATE orders SET netstamp1 = 0 WHERE id = " + id, &AuditReport::halfStored},
        {"proof of purchase missing", "UPDATE orders SET proof_of_purchase = '' WHERE id = " + id,
         &AuditReport::halfStored},
        {"items of another order", "UPDATE orders SET item_ids = '999,205' WHERE id = " + id, &AuditReport::halfStored},
        {"cut order stored",
         copyRow + "UPDATE copy SET email = 'order-" + std::to_string(cut) + "@load.example'; " +
             "INSERT INTO orders SELECT * FROM copy",
         &AuditReport::cutStored},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string damaged = dir.File("damaged.db");
        std::filesystem::copy_file(original, damaged, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(damaged.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        const AuditReport audit = AuditOrders(damaged, r.placed);
        EXPECT_EQ(audit.*c.counter, 1) << c.name;
        EXPECT_FALSE(audit.Clean()) << c.name;
        EXPECT_FALSE(audit.problems.empty()) << c.name;
    }
    std::filesystem::remove_all(r.directory);
}

}  // namespace
}  // namespace orderd_load
