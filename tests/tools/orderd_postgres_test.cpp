// orderd on PostgreSQL: several instances sharing one database (an order stored once, found and
// decided once at either), the schema made once however many start at once, an order stored
// whole or not at all, and a connection the server ended made again. Each case gets a database
// of its own on the server of tests/tools/with_postgres.sh.
#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orderd_fixture.h"
#include "postgres_test_db.h"

namespace kdw {
namespace {

using namespace orderd_testing;

constexpr int32_t kProduct = 4901;

class OrderdPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> server = postgres_testing::ServerUri();
        if (!server) GTEST_SKIP() << postgres_testing::kNoServer;
        db_ = postgres_testing::FreshDatabase(*server);
        password_ = dirs_[0].Write("password.txt", std::string(kPassword) + "\n");
    }
    void TearDown() override {
        for (auto& server : servers_) EXPECT_EQ(server->Stop(), 0) << server->Log();
    }

    // Instance `i` of orderd on the database, answering as `reply` says; its log in a folder of its own.
    OrderdProcess& Start(size_t i, const std::string& reply) {
        servers_.push_back(std::make_unique<OrderdProcess>(dirs_[i], Args(reply)));
        EXPECT_NE(servers_.back()->Port(), 0) << servers_.back()->Log();
        return *servers_.back();
    }

    std::vector<std::string> Args(const std::string& reply) const {
        return {"--port", "0", "--db", db_, "--password-file", password_, "--reply", reply};
    }

    std::string db_;
    ScratchDir dirs_[3];
    std::string password_;
    std::vector<std::unique_ptr<OrderdProcess>> servers_;
};

TNetToken Exchange(uint16_t port, uint8_t type, const std::vector<uint8_t>& payload) {
    Client c(port);
    c.Send(type, payload);
    return c.Receive();
}

// The same keyed order uploaded to two instances at the same moment, many times over: each order
// is one row, and both uploads are answered with its receipt.
TEST_F(OrderdPostgres, AKeyedOrderUploadedToTwoInstancesAtOnceIsStoredOnce) {
    const uint16_t ports[] = {Start(0, "approve").Port(), Start(1, "approve").Port()};
    constexpr int kOrders = 30;
    std::barrier together(2);
    TReceiptData receipts[kOrders][2];
    std::vector<std::thread> uploads;
    for (int side = 0; side < 2; ++side) {
        uploads.emplace_back([&, side] {
            for (int k = 0; k < kOrders; ++k) {
                TOrderMessage order = Order(kProduct);
                order.Key = KeyOf(static_cast<uint8_t>(k * 7));
                const std::vector<uint8_t> payload = order.Encode();
                together.arrive_and_wait();
                try {
                    const TNetToken reply = Exchange(ports[side], ntOrder, payload);
                    if (reply.Header.Type == ntReceipt) receipts[k][side] = TReceiptData::Decode(reply.Payload);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "order " << k << " at instance " << side << ": " << e.what();
                }
            }
        });
    }
    for (std::thread& t : uploads) t.join();
    for (int k = 0; k < kOrders; ++k) {
        EXPECT_TRUE(receipts[k][0].IsComplete()) << k;
        EXPECT_EQ(receipts[k][0].Reference1, receipts[k][1].Reference1) << k;
        EXPECT_EQ(receipts[k][0].ProofOfPurchase, receipts[k][1].ProofOfPurchase) << k;
        EXPECT_EQ(receipts[k][0].NetStamp, receipts[k][1].NetStamp) << k;
    }
    EXPECT_EQ(Rows(db_).size(), static_cast<size_t>(kOrders));
}

// An order taken by one instance is found by status requests at the other, by its references and
// by its key. A person and the payment program deciding at once: one decision counts, the other
// is refused, and both instances answer with the one that counts.
TEST_F(OrderdPostgres, AnOrderTakenByOneInstanceIsFoundAndDecidedOnceAtEither) {
    const uint16_t a = Start(0, "hold").Port(), b = Start(1, "hold").Port();
    constexpr int kOrders = 6;
    for (int k = 0; k < kOrders; ++k) {
        SCOPED_TRACE("order " + std::to_string(k));
        TOrderMessage order = Order(kProduct);
        order.Key = KeyOf(static_cast<uint8_t>(0x80 + k));
        const TReceiptData pending = TReceiptData::Decode(Exchange(a, ntOrder, order.Encode()).Payload);
        ASSERT_FALSE(pending.IsComplete());
        EXPECT_EQ(Exchange(b, ntStatusRequest, StatusOf(pending, kProduct, 1).Encode()).Header.Type, ntWait);
        TStatusRequest byKey = StatusOf(TReceiptData{}, kProduct, 1);
        byKey.Key = order.Key;
        EXPECT_EQ(Exchange(b, ntStatusRequest, byKey.Encode()).Header.Type, ntWait);

        const std::string id = std::to_string(pending.Reference1);
        CommandRun approved, declined;
        std::barrier together(2);
        std::thread approve([&] {
            together.arrive_and_wait();
            approved = RunOrderd(dirs_[0], {"approve", id, "--by", "alice", "--db", db_});
        });
        std::thread decline([&] {
            together.arrive_and_wait();
            declined = RunOrderd(dirs_[1], {"decline", id, "--message", "Please call us.", "--by", "bob", "--db", db_});
        });
        approve.join();
        decline.join();
        ASSERT_EQ(approved.code + declined.code, 1) << approved.output << declined.output;
        const bool approvedWon = approved.code == 0;
        const CommandRun& refused = approvedWon ? declined : approved;
        EXPECT_NE(refused.output.find("already; nothing was changed"), std::string::npos) << refused.output;
        EXPECT_EQ(Rows(db_).at(static_cast<size_t>(k)).at("decided_by"), approvedWon ? "alice" : "bob");
        for (const uint16_t port : {a, b}) {
            const TNetToken answer = Exchange(port, ntStatusRequest, byKey.Encode());
            EXPECT_EQ(answer.Header.Type, approvedWon ? ntReceipt : ntMessage) << port;
        }
    }
}

// Several instances starting at once on a new database: the schema is made once, its version
// kept, and the commands read it; a database a newer orderd upgraded is refused rather than
// written to.
TEST_F(OrderdPostgres, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
    std::vector<std::thread> starts;
    std::unique_ptr<OrderdProcess> started[3];
    std::barrier together(3);
    for (size_t i = 0; i < 3; ++i)
        starts.emplace_back([&, i] {
            together.arrive_and_wait();
            started[i] = std::make_unique<OrderdProcess>(dirs_[i], Args("approve"));
        });
    for (std::thread& t : starts) t.join();
    for (std::unique_ptr<OrderdProcess>& server : started) {
        EXPECT_NE(server->Port(), 0) << server->Log();
        servers_.push_back(std::move(server));
    }
    const CommandRun listed = RunOrderd(dirs_[0], {"list", "--db", db_});
    EXPECT_EQ(listed.code, 0) << listed.output;
    EXPECT_EQ(listed.output, "no orders\n");
    const auto versions = postgres_testing::Select(db_, "SELECT version FROM schema_version");
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].at("version"), "2");

    pq::Connection(db_).Execute("UPDATE schema_version SET version = 99");
    const CommandRun refused = RunOrderd(dirs_[0], {"list", "--db", db_});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.output.find("its schema version is 99, this orderd knows up to 2"), std::string::npos)
        << refused.output;
}

// As on SQLite: when the NetStamp a first order is given cannot be stored, the order leaves no
// row; an order that needs no NetStamp is stored.
TEST_F(OrderdPostgres, AnOrderThatCannotBeStoredWholeLeavesNoRow) {
    OrderdProcess& server = Start(0, "approve");
    pq::Connection(db_).Execute(R"sql(
CREATE FUNCTION netstamp_fails() RETURNS trigger LANGUAGE plpgsql AS
  $$ BEGIN RAISE EXCEPTION 'disk I/O error'; END $$;
CREATE TRIGGER netstamp_fails BEFORE UPDATE OF netstamp1 ON orders
  FOR EACH ROW EXECUTE FUNCTION netstamp_fails();
)sql");
    {
        Client c(server.Port());
        c.Send(ntOrder, Order(kProduct).Encode());
        EXPECT_TRUE(c.ReceiveUntilClosed().empty());
    }
    EXPECT_TRUE(Rows(db_).empty());
    EXPECT_NE(server.Log().find("disk I/O error"), std::string::npos) << server.Log();

    TOrderMessage again = Order(kProduct);
    again.NetStamp = {1234, 5678};
    EXPECT_TRUE(TReceiptData::Decode(Exchange(server.Port(), ntOrder, again.Encode()).Payload).IsComplete());
    EXPECT_EQ(Rows(db_).size(), 1u);
}

// The database server ends orderd's session (a restart, an administrator): the request that
// meets the broken connection fails, the ones after it are served on a new connection.
TEST_F(OrderdPostgres, AConnectionTheServerEndedIsMadeAgain) {
    OrderdProcess& server = Start(0, "approve");
    EXPECT_EQ(Exchange(server.Port(), ntOrder, Order(kProduct).Encode()).Header.Type, ntReceipt);
    const auto ended = postgres_testing::Select(
        db_, "SELECT pg_terminate_backend(pid) AS ended FROM pg_stat_activity "
             "WHERE application_name = 'orderd' AND pid <> pg_backend_pid()");
    ASSERT_EQ(ended.size(), 1u);
    int served = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            served += Exchange(server.Port(), ntOrder, Order(kProduct).Encode()).Header.Type == ntReceipt ? 1 : 0;
        } catch (const std::exception&) {
            // the connection closed without a reply: the request that met the broken session
        }
    }
    EXPECT_GE(served, 1) << server.Log();
    EXPECT_EQ(Rows(db_).size(), static_cast<size_t>(1 + served));
}

}  // namespace
}  // namespace kdw
