// orderd end to end: the real program on a free port of 127.0.0.1, a client speaking net tokens
// over a plain socket, one scripted product per behaviour, and the rows it stored.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "exchange/order_exchange.h"
#include "exchange_fixture.h"
#include "orderd_fixture.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "orderd_fixture.h"
#include "sample_order.h"
#include "scratch_dir.h"
#include "update_signature_file.h"
#include "update_signature_text.h"
#include "update_signing.h"

namespace kdw {
namespace {

using namespace orderd_testing;

// The numbers tie each test to a [products.N] table in kScript: 47xx products are used for orders,
// 48xx for version checks. 4701 has no table of its own, so it gets the [default] reply, approve.
// The underlying type is fixed, so a value converts without a cast to the product number of a
// message. A product added here without a table behaves like pApprove.
enum Product : int32_t {
    pApprove = 4701, pWait = 4702, pMessageKeep = 4703, pMessageDiscard = 4704, pError = 4705, pCut = 4706,
    pDamaged = 4707, pHold = 4708, pCurrent = 4801, pNewer = 4802, pNewerOther = 4803, pRefuse = 4804, pVersionError = 4805,
};

// 4706 and 4707 set no reply of their own; they change how the answer leaves the server, not what
// is decided. 4801 sets no version_reply, and its test expects update status 0. The texts, the
// status 2 and the eight contacts are compared word for word by the tests below, so a change here
// needs the same change there.
constexpr const char* kScript = R"toml(
password = "tr4nsact!on"
merchant = "M-4400"

[default]
reply = "approve"

[products.4702]
reply = "wait"
waits = 2

[products.4703]
reply = "message"
message = "Please call our order desk."
keep = true

[products.4704]
reply = "message"
message = "This order was cancelled."
keep = false

[products.4705]
reply = "error"
problem = "The card was declined."
detail = "Code 51"

[products.4706]
cut_after = 10

[products.4707]
damage_auth = true

[products.4708]
reply = "hold"

[products.4801]
post_download_message = "Thank you."
contacts = ["800-555-0100", "orders@vendor.example", "555-0101", "555-0102", "help@vendor.example",
            "555-0103", "555-0104", "www.vendor.example/refund"]

[products.4802]
version_reply = "newer"
download_url = "ftp.vendor.example/pub/setup.zip"
post_download_message = "Run SETUP.EXE."

[products.4803]
version_reply = "newer"
update_status = 2
download_url = "buyer:s3cret@ftp.vendor.example/pub/full.zip"

[products.4804]
version_reply = "refuse"
message = "Version checks are closed today."

[products.4805]
version_reply = "error"
problem = "Unknown product."
detail = "Code 7"
)toml";

// One server process runs per test, on a fresh directory and port, so row counts and log searches
// in a test see just that test's orders. The checks in TearDown apply to each test built on this
// fixture, whatever its subject.
class Orderd : public ::testing::Test {
protected:
    // The server is started here and not in the constructor because Db() is virtual: called during
    // construction it would give the SQLite path even for OrderdOnStore.
    void SetUp() override {
        script_ = dir_.Write("script.toml", kScript);
        // Port 0 asks the system for a free port, so tests can run side by side without agreeing
        // on a number.
        server_ = std::make_unique<OrderdProcess>(
            dir_, std::vector<std::string>{"--port", "0", "--db", Db(), "--script", script_});
        // A port of 0 means the server did not come up, and its log then says why. A failure here
        // skips the test's body, but TearDown still runs.
        ASSERT_NE(server_->Port(), 0) << server_->Log();
    }
    void TearDown() override {
        // server_ is null when OrderdOnStore::SetUp skipped before it called Orderd::SetUp; there
        // is then no process to stop and no log to read.
        if (!server_) return;  // skipped
        // The server is stopped before the files are searched, so what it writes while shutting
        // down is searched too. The exit status 0 also shows that it ended in order and did not
        // crash during the test.
        EXPECT_EQ(server_->Stop(), 0) << server_->Log();
        EXPECT_TRUE(EveryLineStartsWithItsTime(server_->Log()));
        // The full card number is in no file the server wrote: database, its journals, its log.
        for (const std::string& name : dir_.Entries())
            EXPECT_EQ(ReadText(dir_.File(name)).find(kCardNumber), std::string::npos) << name;
    }
    // The value given to --db, and the one the tests hand to Rows() and to the commands, so that
    // all of them look at the same store.
    virtual std::string Db() const { return dir_.File("orders.db"); }
    uint16_t Port() const { return server_->Port(); }

    // Members are destroyed in reverse order, so server_ goes before dir_, the directory whose
    // files it uses. Keep dir_ declared first.
    ScratchDir dir_;
    std::string script_;
    // A pointer, because the process starts in SetUp and not with the fixture, and because a test
    // may put a second server in its place.
    std::unique_ptr<OrderdProcess> server_;
};

// What orderd stores, on each store it has: a SQLite file and a PostgreSQL database of its own.
class OrderdOnStore : public Orderd, public ::testing::WithParamInterface<std::string> {
protected:
    // database_ must be set before Orderd::SetUp runs, since that call passes Db() to the new
    // server. In the other order the "postgres" tests would run against the SQLite file and still
    // pass.
    void SetUp() override {
        if (GetParam() == "postgres") {
            const std::optional<std::string> server = postgres_testing::ServerUri();
            // The skip returns from this function at once, so no server is started and the test's
            // body does not run.
            if (!server) GTEST_SKIP() << postgres_testing::kNoServer;
            database_ = postgres_testing::FreshDatabase(*server);
        }
        Orderd::SetUp();
    }
    // An empty database_ stands for the SQLite run; otherwise it names the PostgreSQL database
    // made for this one test.
    std::string Db() const override { return database_.empty() ? Orderd::Db() : database_; }

    std::string database_;
};

// Each TEST_P of this suite runs once per value. The value is also the test's name suffix, so a
// new one must consist of letters, digits and underscores, as GoogleTest requires of names.
INSTANTIATE_TEST_SUITE_P(Stores, OrderdOnStore, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_P(OrderdOnStore, ApprovesAtOnceAndStoresTheOrderWithoutTheCardNumber) {
    Client c(Port());
    c.Send(ntOrder, Order(pApprove).Encode());
    const TNetToken reply = c.Receive();
    ASSERT_EQ(reply.Header.Type, ntReceipt);
    EXPECT_EQ(reply.Header.ProductCode, kProductCode);
    const TReceiptData r = TReceiptData::Decode(reply.Payload);
    EXPECT_TRUE(r.IsComplete());
    // The order came without a NetStamp, so both halves were assigned by the server with this
    // receipt.
    EXPECT_NE(r.NetStamp[0], 0);
    EXPECT_NE(r.NetStamp[1], 0);
    EXPECT_EQ(r.ProofOfPurchase.size(), 32u);
    EXPECT_EQ(r.ReferenceText.size(), 8u);
    EXPECT_EQ(r.MerchantNumber, "M-4400");

    const std::vector<Row> rows = Rows(Db());
    ASSERT_EQ(rows.size(), 1u);
    // The database and the files beside it are readable by the server's owner only.
    for (const std::string& name : dir_.Entries()) {
        // rfind with position 0 is a prefix test: it picks orders.db and also journals such as
        // orders.db-wal. On the PostgreSQL run no such file need exist, and the loop then checks
        // nothing.
        if (name.rfind("orders.db", 0) != 0) continue;
        struct stat info {};
        ASSERT_EQ(::stat(dir_.File(name).c_str(), &info), 0) << name;
        // 077 masks the permission bits of group and others. Mode 0600 leaves 0 and passes; 0644
        // would leave 044 and fail.
        EXPECT_EQ(info.st_mode & 077, 0u) << name;
    }
    const Row& row = rows[0];
    // Rows() gives each column as text, so numbers are written out as strings here. The order
    // number told to the customer, Reference1, is the row's id; the receipt's other values must be
    // the stored ones, or a later status request could not be matched to this order.
    const Row expected = {
        {"id", std::to_string(r.Reference1)}, {"status", "approved"}, {"product_number", "4701"},
        {"product_code", "7702"}, {"netstamp1", std::to_string(r.NetStamp[0])},
        {"netstamp2", std::to_string(r.NetStamp[1])}, {"reference2", std::to_string(r.Reference2)},
        {"reference_text", r.ReferenceText}, {"proof_of_purchase", r.ProofOfPurchase}, {"first_name", "Alice"},
        {"initial", "B"}, {"last_name", "Walker"}, {"email", "alice@example.com"}, {"item_ids", "100,205"},
        {"quantity", "2"}, {"pay_type", "4"},
        {"card_type", "Visa"}, {"card_last4", "1111"}, {"card_expires", "0929"}, {"peer", "127.0.0.1"},
    };
    // Just the columns listed above are compared; a column missing from the row makes at() throw,
    // which fails the test.
    for (const auto& [column, value] : expected) EXPECT_EQ(row.at(column), value) << column;
    // Amounts are compared as numbers, because stores may write the same value differently, such
    // as 31 and 31.0. The sample order's 31.0 is 2 x (10.00 + 5.50).
    EXPECT_DOUBLE_EQ(std::stod(row.at("ext_price")), 31.0);
    EXPECT_DOUBLE_EQ(std::stod(row.at("handling")), 5.0);

    // A second order of the same installation keeps the NetStamp it was given.
    TOrderMessage again = Order(pApprove);
    // This order goes over the same connection as the first, so the test also shows that a
    // connection is not spent after one order.
    again.NetStamp = r.NetStamp;
    c.Send(ntOrder, again.Encode());
    EXPECT_EQ(TReceiptData::Decode(c.Receive().Payload).NetStamp, r.NetStamp);
}

// The script gives pWait two waiting notices. The test walks an order through its whole course,
// undecided receipt, two notices, approval, and then asks about it in three further ways.
TEST_P(OrderdOnStore, ReceiptWithoutApprovalThenWaitingNoticesThenApproval) {
    Client c(Port());
    c.Send(ntOrder, Order(pWait).Encode());
    const TNetToken first = c.Receive();
    ASSERT_EQ(first.Header.Type, ntReceipt);
    const TReceiptData pending = TReceiptData::Decode(first.Payload);
    // A receipt without proof of purchase carries the references to ask with, but approves nothing
    // yet. IsComplete() is what tells the two kinds apart, since both arrive as ntReceipt.
    EXPECT_FALSE(pending.IsComplete());
    EXPECT_TRUE(pending.ProofOfPurchase.empty());
    // Two polls use up waits = 2; the third, after the loop, must get the approval. With waits = 3
    // that third poll would be one more notice and the test would fail.
    for (int i = 0; i < 2; ++i) {
        c.Send(ntStatusRequest, StatusOf(pending, pWait).Encode());
        EXPECT_EQ(c.Receive().Header.Type, ntWait) << "poll " << i;
    }
    c.Send(ntStatusRequest, StatusOf(pending, pWait).Encode());
    const TNetToken approved = c.Receive();
    ASSERT_EQ(approved.Header.Type, ntReceipt);
    const TReceiptData done = TReceiptData::Decode(approved.Payload);
    EXPECT_TRUE(done.IsComplete());
    // The approval must be for the order asked about: the number stays, and just the proof is new.
    EXPECT_EQ(done.Reference1, pending.Reference1);
    EXPECT_EQ(done.ProofOfPurchase.size(), 32u);
    EXPECT_EQ(Rows(Db()).at(0).at("status"), "approved");

    // Resumed on a new connection with the first-request flag: the approval again.
    Client resumed(Port());
    resumed.Send(ntStatusRequest, StatusOf(pending, pWait, 1).Encode());
    // The same proof must come back. A proof made anew for each request would leave the customer
    // with two different ones for one order.
    EXPECT_EQ(TReceiptData::Decode(resumed.Receive().Payload).ProofOfPurchase, done.ProofOfPurchase);
    // A request whose reference matches no order is told the order will be sent again.
    TReceiptData unknown = pending;
    // Flipping the lowest bit always gives a different number, while Reference1 still names a real
    // order. The server must therefore compare both references; a lookup by Reference1 alone would
    // hand this receipt to whoever guesses an order number.
    unknown.Reference2 ^= 1;
    resumed.Send(ntStatusRequest, StatusOf(unknown, pWait, 1).Encode());
    const TNetToken notFound = resumed.Receive();
    ASSERT_EQ(notFound.Header.Type, ntMessage);
    EXPECT_TRUE(TServerMessage::Decode(notFound.Payload).KeepsOrder());
    // A client without order keys that lost the references of its connection names its order by
    // its NetStamp, which stands only for an order still waiting: this one is decided, so the
    // client is told to keep its order rather than given a receipt that may be another order's.
    TStatusRequest byStamp = StatusOf(TReceiptData{}, pWait, 1);
    byStamp.NetStamp = pending.NetStamp;
    resumed.Send(ntStatusRequest, byStamp.Encode());
    const TNetToken decided = resumed.Receive();
    ASSERT_EQ(decided.Header.Type, ntMessage);
    EXPECT_TRUE(TServerMessage::Decode(decided.Payload).KeepsOrder());
}

// While it waits, the order of that NetStamp is found by it.
TEST_P(OrderdOnStore, AWaitingOrderIsFoundByItsNetStamp) {
    Client c(Port());
    c.Send(ntOrder, Order(pWait).Encode());
    const TReceiptData pending = TReceiptData::Decode(c.Receive().Payload);
    Client resumed(Port());
    TStatusRequest byStamp = StatusOf(TReceiptData{}, pWait, 1);
    byStamp.NetStamp = pending.NetStamp;
    // This poll arrives on another connection than the order, so the match cannot come from
    // anything the server remembers about the first connection.
    resumed.Send(ntStatusRequest, byStamp.Encode());
    EXPECT_EQ(resumed.Receive().Header.Type, ntWait);
    // The order started with waits = 2, so 1 left shows that the poll by NetStamp was counted on
    // this very order, like a poll by its references.
    EXPECT_EQ(Rows(Db()).at(0).at("waits_left"), "1");
}

// An order sent again with its key (its first reply was lost) is answered from the stored order,
// not stored twice; a status request with a key finds exactly that order, even when the same
// installation ordered again since; a key the server never saw is told to keep the order.
TEST_P(OrderdOnStore, AKeyedOrderIsStoredOnceAndFoundByItsKey) {
    TOrderMessage first = Order(pApprove);
    // KeyOf(0x10) yields sixteen bytes counting up from 0x10 to 0x1f; they are stored as lowercase
    // hex, two digits per byte, which is the string compared below.
    first.Key = KeyOf(0x10);
    TReceiptData r1;
    {
        // The inner block closes this connection before the order is sent again, as it would be
        // for a client that lost its reply and reconnects.
        Client c(Port());
        c.Send(ntOrder, first.Encode());
        r1 = TReceiptData::Decode(c.Receive().Payload);
    }
    {
        Client again(Port());
        again.Send(ntOrder, first.Encode());
        const TReceiptData repeated = TReceiptData::Decode(again.Receive().Payload);
        // Number and proof must both be those of the first answer: the same number with a new
        // proof would mean that the order was decided a second time.
        EXPECT_EQ(repeated.Reference1, r1.Reference1);
        EXPECT_EQ(repeated.ProofOfPurchase, r1.ProofOfPurchase);
    }
    ASSERT_EQ(Rows(Db()).size(), 1u);
    EXPECT_EQ(Rows(Db())[0].at("order_key"), "101112131415161718191a1b1c1d1e1f");

    TOrderMessage second = Order(pApprove);
    // Same installation, same product, but another key: this is a new order and must get a row of
    // its own. Treating a known NetStamp as a repeat would lose real second orders.
    second.NetStamp = r1.NetStamp;
    second.Key = KeyOf(0x40);
    Client c(Port());
    c.Send(ntOrder, second.Encode());
    const TReceiptData r2 = TReceiptData::Decode(c.Receive().Payload);
    EXPECT_NE(r2.Reference1, r1.Reference1);
    EXPECT_EQ(Rows(Db()).size(), 2u);

    // Both stored orders carry this NetStamp and the references are unset, so the key alone can
    // single out the first one.
    TStatusRequest byKey = StatusOf(TReceiptData{}, pApprove, 1);
    byKey.NetStamp = r1.NetStamp;
    byKey.Key = first.Key;
    c.Send(ntStatusRequest, byKey.Encode());
    EXPECT_EQ(TReceiptData::Decode(c.Receive().Payload).Reference1, r1.Reference1) << "the older order, by its key";

    // The NetStamp still matches two orders, but the key matches none. The server must not fall
    // back to the NetStamp here, or the client would take another order's receipt for its own.
    byKey.Key = KeyOf(0x70);
    c.Send(ntStatusRequest, byKey.Encode());
    const TNetToken unknown = c.Receive();
    ASSERT_EQ(unknown.Header.Type, ntMessage);
    EXPECT_TRUE(TServerMessage::Decode(unknown.Payload).KeepsOrder());
}

TEST_P(OrderdOnStore, MessagesAndErrorReportsAsScripted) {
    // One scripted answer and the row it leaves. The position in the array matters: the loop at
    // the end compares row i with case i, so cases must be listed in the order they are sent.
    struct Case {
        Product product;
        uint8_t type;
        // The message text for ntMessage, the problem line for ntErrorReport.
        const char* text;
        // Compared for ntMessage only; an error report has no such field, so its 0 here is a
        // filler.
        uint8_t keep;
        const char* status;
    };
    const Case cases[] = {
        {pMessageKeep, ntMessage, "Please call our order desk.", 1, "declined"},
        {pMessageDiscard, ntMessage, "This order was cancelled.", 0, "declined"},
        {pError, ntErrorReport, "The card was declined.", 0, "error"},
    };
    for (const Case& k : cases) {
        Client c(Port());
        c.Send(ntOrder, Order(k.product).Encode());
        const TNetToken reply = c.Receive();
        ASSERT_EQ(reply.Header.Type, k.type) << k.product;
        if (k.type == ntMessage) {
            const TServerMessage m = TServerMessage::Decode(reply.Payload);
            EXPECT_EQ(m.Text, k.text);
            EXPECT_EQ(m.Keep, k.keep);
        } else {
            const TErrorReport e = TErrorReport::Decode(reply.Payload);
            EXPECT_EQ(e.Problem, k.text);
            EXPECT_EQ(e.Detail, "Code 51");
        }
    }
    const std::vector<Row> rows = Rows(Db());
    // A declined or failed order is stored like an approved one, so three orders give three rows.
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].at("status"), cases[i].status);
}

TEST_F(Orderd, CutReplyAndDamagedAuthenticationBlockLeaveTheOrderStored) {
    {
        Client c(Port());
        c.Send(ntOrder, Order(pCut).Encode());
        // The script cuts this reply after 10 bytes and the server then closes the connection, so
        // exactly those 10 bytes must arrive.
        EXPECT_EQ(c.ReceiveUntilClosed().size(), 10u);
    }
    {
        Client c(Port());
        c.Send(ntOrder, Order(pDamaged).Encode());
        try {
            // Receive() must throw here. If it returns, the next line records the failure; an
            // exception of another type is not caught below and fails the test as well.
            c.Receive();
            ADD_FAILURE() << "a damaged token was accepted";
        } catch (const ENetTokenError& e) {
            EXPECT_STREQ(e.what(), "An INVALID AUTHENTICATION BLOCK was received!");
        }
    }
    // Both customers saw no usable reply, yet both orders are there. That is what allows the
    // client to ask again for the answer instead of ordering twice.
    const std::vector<Row> rows = Rows(Db());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("product_number"), "4706");
    EXPECT_EQ(rows[1].at("product_number"), "4707");
}

// An order is stored whole or not at all: when the second half of storing it (the NetStamp a
// first order is given) fails, no row is left without it, so the client's later resend is the
// order's only row.
TEST_F(Orderd, AnOrderThatCannotBeStoredWholeLeavesNoRow) {
    // The server must be down before its database is altered from outside, and its replacement
    // below is started before the old process object is destroyed. Without this stop two servers
    // would use the same files.
    ASSERT_EQ(server_->Stop(), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &db), SQLITE_OK);
    // The trigger fires on an UPDATE that sets netstamp1, not on the INSERT, so the first half of
    // storing succeeds and the second fails with this text. In SQLite, RAISE(ABORT) undoes just
    // the failing statement; the inserted row disappears only if the server rolls back the whole
    // transaction.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER netstamp_fails BEFORE UPDATE OF netstamp1 ON orders "
                           "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::filesystem::remove(dir_.File("orderd.log"));  // so that the port read is the new server's
    // The new server gets the same database, now holding the trigger, and TearDown will stop and
    // check this one.
    server_ = std::make_unique<OrderdProcess>(dir_, std::vector<std::string>{"--port", "0", "--db", Db(), "--script", script_});
    ASSERT_NE(server_->Port(), 0) << server_->Log();

    {
        Client c(Port());
        c.Send(ntOrder, Order(pApprove).Encode());
        // The connection is closed without a single byte: a client must not get a receipt for an
        // order that is not stored.
        EXPECT_TRUE(c.ReceiveUntilClosed().empty());
    }
    EXPECT_TRUE(Rows(Db()).empty());
    // The trigger's own text in the log proves that the order failed at the step meant here and
    // not for some other cause.
    EXPECT_NE(server_->Log().find("disk I/O error"), std::string::npos) << server_->Log();

    // An installation that has its NetStamp needs no second step: its order is stored.
    Client c(Port());
    TOrderMessage again = Order(pApprove);
    // With a NetStamp already in the order the server has none to assign, so no UPDATE of
    // netstamp1 follows the INSERT and the trigger stays quiet.
    again.NetStamp = {1234, 5678};
    c.Send(ntOrder, again.Encode());
    EXPECT_TRUE(TReceiptData::Decode(c.Receive().Payload).IsComplete());
    // One row and not two: nothing of the failed attempt has come back with the later order.
    EXPECT_EQ(Rows(Db()).size(), 1u);
}

TEST_F(Orderd, AnswersVersionRequestsAsScripted) {
    // The five possible outcomes of a version check. status and url are compared for
    // ntVersionReply only; the refusal and the error report leave them as fillers.
    const struct {
        Product product;
        uint8_t type;
        uint8_t status;
        const char* url;
        const char* text;  // post-download message, refusal or error report
    } cases[] = {
        {pCurrent, ntVersionReply, 0, "", "Thank you."},
        {pNewer, ntVersionReply, 1, "ftp.vendor.example/pub/setup.zip", "Run SETUP.EXE."},
        {pNewerOther, ntVersionReply, 2, "buyer:s3cret@ftp.vendor.example/pub/full.zip", ""},
        {pRefuse, ntMessage, 0, "", "Version checks are closed today."},
        {pVersionError, ntErrorReport, 0, "", "Unknown product."},
    };
    for (const auto& k : cases) {
        Client c(Port());
        TVersionRequest request;
        request.ProductNumber = k.product;
        c.Send(ntVersionRequest, request.Encode());
        // The accepted reply types are passed in, because a version check is answered with other
        // token types than an order.
        const TNetToken reply = c.Receive(kVersionReplyTypes);
        ASSERT_EQ(reply.Header.Type, k.type) << k.product;
        if (k.type == ntVersionReply) {
            const TVersionReply v = TVersionReply::Decode(reply.Payload);
            EXPECT_EQ(v.UpdateStatus, k.status) << k.product;
            EXPECT_EQ(v.DownloadUrl, k.url) << k.product;
            EXPECT_EQ(v.PostDownloadMessage, k.text) << k.product;
            // This server was started without an update file, so a newer version is offered here
            // without a signature.
            EXPECT_FALSE(v.UpdateSignature) << k.product;
            // A first check gets the installation its NetStamp; a later one keeps it.
            EXPECT_TRUE(v.NetStamp[0] != 0 || v.NetStamp[1] != 0) << k.product;
            // A made-up pair the server never handed out. It must come back unchanged: replacing
            // it would give an installation a second identity.
            request.NetStamp = {77, 88};
            c.Send(ntVersionRequest, request.Encode());
            EXPECT_EQ(TVersionReply::Decode(c.Receive(kVersionReplyTypes).Payload).NetStamp,
                      (std::array<int32_t, 2>{77, 88}));
            if (k.product == pCurrent) {
                // Positions 1 and 7 are the second and the last of the eight scripted contacts, so
                // a shifted or shortened list is noticed.
                EXPECT_EQ(v.ContactTexts[1], "orders@vendor.example");
                EXPECT_EQ(v.ContactTexts[7], "www.vendor.example/refund");
            }
        } else if (k.type == ntMessage) {
            EXPECT_EQ(TServerMessage::Decode(reply.Payload).Text, k.text);
        } else {
            const TErrorReport e = TErrorReport::Decode(reply.Payload);
            EXPECT_EQ(e.Problem, k.text);
            EXPECT_EQ(e.Detail, "Code 7");
        }
    }
    EXPECT_TRUE(Rows(Db()).empty());  // a version check is no order
    // The log names the product and the outcome, here those of pNewerOther. The text must be kept
    // in step with the server's wording.
    EXPECT_NE(server_->Log().find("version request product 4803: newer version, status 2"), std::string::npos)
        << server_->Log();
}

TEST_P(OrderdOnStore, ListPrintsTheStoredOrders) {
    Client c(Port());
    c.Send(ntOrder, Order(pApprove).Encode());
    const TReceiptData r = TReceiptData::Decode(c.Receive().Payload);
    const std::string listing = dir_.File("listing.txt");
    // The command goes through a shell. The single quotes keep the database name one word, which
    // matters for a PostgreSQL address with characters such as & in it. The > replaces the listing
    // file on each run, so the second run below is read without remains of the first.
    const std::string command = std::string(ORDERD_PATH) + " list --db '" + Db() + "' > '" + listing + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = ReadText(listing);
    // The trailing space closes the number, so that a search for #1 is not satisfied by #10.
    EXPECT_NE(text.find("#" + std::to_string(r.Reference1) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("approved"), std::string::npos) << text;
    EXPECT_NE(text.find("Alice B. Walker"), std::string::npos) << text;
    // The extended price of 31.00 and the handling of 5.00 make 36.00; the remaining 2.48 shows
    // that the total counts more than these two.
    EXPECT_NE(text.find("total $38.48"), std::string::npos) << text;
    EXPECT_NE(text.find("Visa ending 1111 exp 0929"), std::string::npos) << text;

    // A customer's text reaches the terminal without its control characters: no escape sequence,
    // no line break that would fake a row of its own.
    TOrderMessage hostile = Order(pApprove);
    // ESC [2J is the terminal sequence that clears the screen. The line feed in the address below,
    // followed by "#99 approved", would look like another order if it were printed as it is.
    hostile.Customer.LastName = "Walker\x1b[2J";
    hostile.Customer.EMailAddress = "a@b.example\n#99 approved";
    c.Send(ntOrder, hostile.Encode());
    c.Receive();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string after = ReadText(listing);
    // The backslash is doubled in the source: the listing must hold the four visible characters
    // \x1B in place of the one control byte.
    EXPECT_NE(after.find("Walker\\x1B[2J"), std::string::npos) << after;
    EXPECT_NE(after.find("<a@b.example\\x0A#99 approved>"), std::string::npos) << after;
    EXPECT_EQ(after.find('\x1b'), std::string::npos) << after;
    // Two orders, two lines. If the line feed in the address were printed, there would be three.
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << after;
}

// The customer's program sends its texts in its own code page (Windows-1252 here, which is not
// UTF-8): they are stored and shown byte for byte as they came, on every store.
TEST_P(OrderdOnStore, CustomersTextsAreKeptByteForByte) {
    TOrderMessage order = Order(pApprove);
    // The literal is split because a hex escape takes in all hex digits that follow: written
    // together, \xE9e would be read as one number too large for a char. \xFC needs no split, since
    // the l after it is no hex digit.
    order.Customer.FirstName = "Ren\xE9" "e";
    order.Customer.LastName = "M\xFCller \x80 \xFF";
    Client c(Port());
    c.Send(ntOrder, order.Encode());
    const TReceiptData r = TReceiptData::Decode(c.Receive().Payload);
    const std::vector<Row> rows = Rows(Db());
    // PostgreSQL refuses bytes that are not valid in the encoding of a text column, so an order
    // with these names arriving at all is part of what is tested.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("first_name"), order.Customer.FirstName);
    EXPECT_EQ(rows[0].at("last_name"), order.Customer.LastName);
    // The second half of the way: the bytes must also come out of the store and through the
    // command's output unchanged.
    const CommandRun shown = RunOrderd(dir_, {"show", std::to_string(r.Reference1), "--db", Db()});
    EXPECT_EQ(shown.code, 0) << shown.output;
    EXPECT_NE(shown.output.find("Ren\xE9" "e B. M\xFCller \x80 \xFF"), std::string::npos) << shown.output;
}

// A held order is answered with receipt data and waiting notices until a person decides it with
// the commands, which work while the server runs; the next status request gets the decision, and
// an order is decided once.
TEST_P(OrderdOnStore, AHeldOrderWaitsUntilAPersonDecidesIt) {
    // The four decisions a person can take. The order number is missing from decide because it is
    // known only once the order is placed; the loop adds it.
    const struct {
        std::vector<std::string> decide;
        uint8_t replyType;
        std::string said;  // what the command prints
    } cases[] = {
        {{"approve", "--merchant-text", "Paid by phone", "--by", "alice"}, ntReceipt, " approved by alice at "},
        {{"decline", "--message", "Please call us.", "--keep"}, ntMessage, " declined by "},
        {{"decline", "--message", "This card cannot be used."}, ntMessage, " declined by "},
        {{"error", "--problem", "The card was refused.", "--detail", "Code 05"}, ntErrorReport, " error by "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decide[0] + " " + c.decide[1]);
        Client client(Port());
        client.Send(ntOrder, Order(pHold).Encode());
        const TNetToken first = client.Receive();
        ASSERT_EQ(first.Header.Type, ntReceipt);
        const TReceiptData pending = TReceiptData::Decode(first.Payload);
        EXPECT_FALSE(pending.IsComplete());
        // The order must still be waiting before the command runs; otherwise the answer after it
        // would prove nothing about the command.
        client.Send(ntStatusRequest, StatusOf(pending, pHold).Encode());
        EXPECT_EQ(client.Receive().Header.Type, ntWait);
        const std::string order = std::to_string(pending.Reference1);

        // show takes the number with a leading # as the listing prints it; the decisions below
        // pass the bare number.
        const CommandRun shown = RunOrderd(dir_, {"show", "#" + order, "--db", Db()});
        EXPECT_EQ(shown.code, 0) << shown.output;
        EXPECT_NE(shown.output.find("state:        waiting for a decision"), std::string::npos) << shown.output;
        EXPECT_NE(shown.output.find("Alice B. Walker"), std::string::npos) << shown.output;

        std::vector<std::string> args = c.decide;
        // The number goes right behind the command's name: {"decline", "--message", ...} for order
        // 2 becomes {"decline", "2", "--message", ...}, and --db with the database is put at the
        // end.
        args.insert(args.begin() + 1, order);
        args.insert(args.end(), {"--db", Db()});
        const CommandRun decided = RunOrderd(dir_, args);
        EXPECT_EQ(decided.code, 0) << decided.output;
        EXPECT_NE(decided.output.find("order #" + order + c.said), std::string::npos) << decided.output;

        const TNetToken answer = AnswerAfterWaiting(Port(), pending, pHold);
        ASSERT_EQ(answer.Header.Type, c.replyType);
        if (c.replyType == ntReceipt) {
            const TReceiptData done = TReceiptData::Decode(answer.Payload);
            EXPECT_TRUE(done.IsComplete());
            // The text given with --merchant-text takes the place of the scripted merchant number
            // in the receipt.
            EXPECT_EQ(done.MerchantNumber, "Paid by phone");
            EXPECT_EQ(done.ProofOfPurchase.size(), 32u);
        } else if (c.replyType == ntMessage) {
            const TServerMessage m = TServerMessage::Decode(answer.Payload);
            // decide[2] is the text after --message. The array is indexed by position, so new
            // flags belong after it.
            EXPECT_EQ(m.Text, c.decide[2]);
            // Of the two decline cases only the one with --keep has four entries, so the size
            // tells whether the client should have been told to keep its order.
            EXPECT_EQ(m.KeepsOrder(), c.decide.size() == 4);
        } else {
            const TErrorReport e = TErrorReport::Decode(answer.Payload);
            EXPECT_EQ(e.Problem, "The card was refused.");
            EXPECT_EQ(e.Detail, "Code 05");
        }
        // Decided once: a second decision changes nothing.
        const CommandRun again = RunOrderd(dir_, {"approve", order, "--db", Db()});
        EXPECT_EQ(again.code, 1);
        EXPECT_NE(again.output.find("already; nothing was changed"), std::string::npos) << again.output;
    }
    const std::vector<Row> rows = Rows(Db());
    ASSERT_EQ(rows.size(), 4u);
    // The first case named its decider with --by, and that name must be in the row, not just in
    // the command's output.
    EXPECT_EQ(rows[0].at("decided_by"), "alice");
    EXPECT_EQ(rows[1].at("status"), "declined");
}

// The commands refuse what they cannot do and change nothing; the listing of waiting orders as
// JSON holds them and nothing else.
TEST_P(OrderdOnStore, CommandsRefuseWhatTheyCannotDoAndListWaitingOrdersAsJson) {
    Client c(Port());
    // An approved order is placed beside the held one, so that the --pending listing below has
    // something to leave out.
    c.Send(ntOrder, Order(pApprove).Encode());
    c.Receive();
    c.Send(ntOrder, Order(pHold).Encode());
    const std::string held = std::to_string(TReceiptData::Decode(c.Receive().Payload).Reference1);
    // Each entry breaks one rule: an order that does not exist, a text over its limit (300 bytes
    // against 255, 49 against 48), a missing or malformed argument, or a flag that belongs to
    // another command. The entries aimed at the held order would decide it if they were let
    // through.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } refused[] = {
        {{"approve", "999"}, "there is no order #999 in "},
        {{"show", "999"}, "there is no order #999 in "},
        {{"decline", held, "--message", std::string(300, 'x')},
         "the message is 300 bytes long; the customer's program shows at most 255; nothing was changed"},
        {{"decline", held}, "decline needs --message TEXT"},
        {{"error", held, "--problem", "Refused.", "--detail", std::string(49, 'd')},
         "the detail line is 49 bytes long; the customer's program shows at most 48"},
        {{"approve"}, "approve needs the number of the order"},
        {{"approve", "twelve"}, "ORDER wants a whole number"},
        {{"list", "--keep"}, "list does not take --keep"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> args = r.args;
        args.insert(args.end(), {"--db", Db()});
        const CommandRun run = RunOrderd(dir_, args);
        // All refusals share exit status 1, so the message is what shows that the command failed
        // for the intended reason.
        EXPECT_EQ(run.code, 1) << r.args[0];
        EXPECT_NE(run.output.find(r.message), std::string::npos) << run.output;
    }
    // Run after all the refusals: the held order is still listed as waiting, which shows that none
    // of them changed it.
    const CommandRun listed = RunOrderd(dir_, {"list", "--pending", "--json", "--db", Db()});
    ASSERT_EQ(listed.code, 0) << listed.output;
    // parse() throws on anything that is not JSON, so a stray line of text in the output fails the
    // test too.
    const nlohmann::json orders = nlohmann::json::parse(listed.output);
    ASSERT_EQ(orders.size(), 1u) << listed.output;
    EXPECT_EQ(orders[0]["order"], std::stoi(held));
    EXPECT_EQ(orders[0]["status"], "waiting");
    EXPECT_EQ(orders[0]["customer"]["last_name"], "Walker");
    EXPECT_EQ(orders[0]["card"]["last4"], "1111");
    EXPECT_DOUBLE_EQ(orders[0]["amounts"]["total"].get<double>(), 38.48);
    EXPECT_EQ(listed.output.find(kCardNumber), std::string::npos);
}

// The wizard's own exchange against orderd, its first reply cut at every byte (header, body,
// authentication block): the resume that follows ends with the receipt of that order, and each
// order is one row.
TEST_F(Orderd, AnOrderWhoseReplyIsCutAtAnyByteIsStoredOnceAndResumed) {
    ConfigFile config = test::ExchangeConfig();
    config.SetText(ConfigField::TransactionPassword, kPassword);
    config.SetNumber(ConfigField::ProductNumber, pApprove);
    // The true size is known only after the first reply, so 1 is there just to let the loop begin.
    // Round 0 replaces it, and the loop then runs over cuts from 0 up to one byte short of the
    // whole reply.
    size_t replySize = 1;
    for (size_t cut = 0; cut < replySize; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        test::Shop shop(config);
        shop.PlaceOrder();
        // Each round is another installation with another order: a key of its own.
        TPendingOrder order = *shop.W().PendingOrder();
        // The low and the high byte of cut make the key differ from round to round; 0xEE marks it
        // as this test's. Cut 300, for example, gives 0x2C, 0x01, 0xEE. With one byte alone, round
        // 256 would repeat the key of round 0 and be answered with that order.
        order.Key = {static_cast<uint8_t>(cut), static_cast<uint8_t>(cut >> 8), 0xEE};
        // The changed order is stored back, because both exchanges below take the pending order
        // from the shop and must send the same key.
        shop.W().StorePendingOrder(order);
        {
            // The exchange does no network work itself: it is told of events and hands out bytes,
            // and the test carries these over a real connection. That is what allows a reply to be
            // cut at an exact byte.
            OrderExchange x(shop.W());
            Client c(Port());
            x.Connected("127.0.0.1", 1);
            c.SendRaw(x.TakeOutput().Bytes);
            // The whole reply is read from the server, so the order is certainly stored; the cut
            // is made on the client's side, in the next steps.
            const std::vector<uint8_t> reply = c.ReceiveRaw(kPassword);
            replySize = reply.size();
            x.Received(std::span(reply).first(cut));
            x.ConnectionLost();
            ASSERT_TRUE(x.Ended());
            // Even with one byte missing the exchange must not report a receipt, since the
            // authentication block is then incomplete.
            ASSERT_NE(x.Outcome().End, OrderEnd::Receipt);
        }
        // A new exchange on the same shop, as after a restart of the program: it knows of the
        // order only what the shop has stored.
        OrderExchange resumed(shop.W());
        Client c(Port());
        resumed.Connected("127.0.0.1", 1);
        c.SendRaw(resumed.TakeOutput().Bytes);
        resumed.Received(c.ReceiveRaw(kPassword));
        ASSERT_TRUE(resumed.Ended());
        ASSERT_EQ(resumed.Outcome().End, OrderEnd::Receipt);
        const std::vector<Row> rows = Rows(Db());
        // Rounds 0 to cut have each placed one order, which makes cut + 1 rows. A resume that
        // stored its order again would add one more.
        ASSERT_EQ(rows.size(), cut + 1) << "one row per order";
        // The last row is the newest order. Comparing its id guards against a receipt that is
        // valid but belongs to an earlier round.
        EXPECT_EQ(resumed.Outcome().Receipt.Reference1, std::stoll(rows.back().at("id"))) << "the receipt of that order";
    }
    // Shows that the loop really walked through a full reply and did not end early on a short one.
    EXPECT_GT(replySize, 250u);
}

// With a payment program every new order is held and handed to it; its answer is the decision
// the next status request gets. The example program approves small orders, declines the test
// card and holds large orders for a person.
TEST(OrderdPayments, TheExampleProgramDecidesOrders) {
    ScratchDir dir;
    const std::string password = dir.Write("password.txt", std::string(kPassword) + "\n");
    // The flags ask for an approval at once, yet each order below is first held: --decide-with
    // takes precedence over --reply.
    OrderdProcess server(dir, {"--port", "0", "--db", dir.File("orders.db"), "--password-file", password, "--reply",
                               "approve", "--decide-with", EXAMPLE_PAYMENT_PROGRAM});
    ASSERT_NE(server.Port(), 0) << server.Log();
    // Copies of the sample order with one change each, so the card number or the price is the sole
    // reason for a different decision.
    TOrderMessage declined = Order(pApprove), large = Order(pApprove);
    declined.Payment.Card.CardNumber = "4000000000000002";
    large.Payment.ExtPrice = 500.0f;
    const struct {
        TOrderMessage order;
        uint8_t replyType;  // 0: still waiting
        std::string logged;
    } cases[] = {
        {Order(pApprove), ntReceipt, ": approved by the payment program"},
        {declined, ntMessage, ": declined by the payment program"},
        {large, 0, ": the payment program holds it for a person"},
    };
    for (const auto& c : cases) {
        Client client(server.Port());
        client.Send(ntOrder, c.order.Encode());
        const TNetToken first = client.Receive();
        ASSERT_EQ(first.Header.Type, ntReceipt) << "every order is first held";
        const TReceiptData pending = TReceiptData::Decode(first.Payload);
        ASSERT_FALSE(pending.IsComplete());
        // The order number is part of the text searched for, so a line about an earlier order in
        // the same log cannot be taken for this one's.
        const std::string logged = "order #" + std::to_string(pending.Reference1) + c.logged;
        // The payment program runs beside the server, so its decision comes at no fixed moment.
        // The log is read again every 25 ms, at most 400 times, which is 10 seconds. Asking before
        // the line is there could get a waiting notice and fail the test by chance.
        for (int tries = 0; tries < 400 && server.Log().find(logged) == std::string::npos; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_NE(server.Log().find(logged), std::string::npos) << server.Log();
        client.Send(ntStatusRequest, StatusOf(pending, pApprove).Encode());
        const TNetToken answer = client.Receive();
        // 0 is no token type but the mark for an order left to a person; for it a waiting notice
        // is the right end.
        if (c.replyType == 0) {
            EXPECT_EQ(answer.Header.Type, ntWait);
            continue;
        }
        ASSERT_EQ(answer.Header.Type, c.replyType);
        if (c.replyType == ntReceipt) {
            const TReceiptData done = TReceiptData::Decode(answer.Payload);
            EXPECT_TRUE(done.IsComplete());
            // The merchant text comes from the program and contains the order's reference text,
            // which shows that the program was given this order and that its answer reached the
            // receipt.
            EXPECT_EQ(done.MerchantNumber, "EXAMPLE-PAY " + pending.ReferenceText);
        } else {
            const TServerMessage m = TServerMessage::Decode(answer.Payload);
            EXPECT_EQ(m.Text, "Your card was declined. Please order with another card.");
            EXPECT_FALSE(m.KeepsOrder());
        }
    }
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(EveryLineStartsWithItsTime(server.Log()));
    for (const std::string& name : dir.Entries())
        EXPECT_EQ(ReadText(dir.File(name)).find(kCardNumber), std::string::npos) << name;
}

// A program that gives no usable answer leaves the order waiting for a person, and the log says
// why; the program itself got the whole order, card number included.
TEST(OrderdPayments, AnOrderTheProgramDoesNotDecideWaitsForAPerson) {
    // The scripts, and the file in which one of them saves the order it was given, lie apart from
    // the server's directory. That file holds the full card number by design, and the search at
    // the end of each round must find the number nowhere in the server's own files.
    ScratchDir programs;
    const std::string password = programs.Write("password.txt", std::string(kPassword) + "\n");
    const std::string received = programs.File("received.json");
    // Six ways to fail: an unknown decision, a bad exit status, no answer in time, no output, a
    // decline without its message, and a program that cannot be started. The slow one uses exec,
    // so the sleep replaces the shell and is itself the process the server has to stop.
    const struct {
        std::string program;  // a shell script; empty: a program that does not exist
        std::string logged;
    } cases[] = {
        {"cat > '" + received + "'\necho '{\"decision\": \"maybe\"}'", "decision is not approve, decline or hold"},
        {"exit 3", "the payment program ended with status 3"},
        {"exec sleep 60", "did not answer within 1 seconds and was stopped"},
        {"cat > /dev/null", "the payment program said nothing"},
        {"echo '{\"decision\": \"decline\"}'", "a decline needs the message the customer reads"},
        {"", "cannot start "},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].logged);
        // A new directory and server per case, so the log searched below holds no line of an
        // earlier case.
        ScratchDir dir;
        // Nothing is ever written under this name, so it serves the last case as the program that
        // does not exist.
        std::string program = programs.File("missing");
        if (!cases[i].program.empty()) {
            program = programs.Write("program" + std::to_string(i), "#!/bin/sh\n" + cases[i].program + "\n");
            ::chmod(program.c_str(), 0700);
        }
        // One second is the time the program has to answer. It keeps the case with the sleep short
        // and appears in the message expected for it.
        OrderdProcess server(dir, {"--port", "0", "--db", dir.File("orders.db"), "--password-file", password,
                                   "--decide-with", program, "--decide-seconds", "1"});
        ASSERT_NE(server.Port(), 0) << server.Log();
        Client client(server.Port());
        client.Send(ntOrder, Order(pApprove).Encode());
        const TReceiptData pending = TReceiptData::Decode(client.Receive().Payload);
        const std::string logged = "order #" + std::to_string(pending.Reference1) + ": ";
        // Up to 400 x 25 ms = 10 seconds, well beyond the one second granted to the program, so
        // the case that runs out of time is covered as well.
        for (int tries = 0; tries < 400 && server.Log().find(cases[i].logged) == std::string::npos; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        EXPECT_NE(server.Log().find(logged), std::string::npos) << server.Log();
        EXPECT_NE(server.Log().find(cases[i].logged), std::string::npos) << server.Log();
        EXPECT_NE(server.Log().find("it waits for a person"), std::string::npos) << server.Log();
        client.Send(ntStatusRequest, StatusOf(pending, pApprove).Encode());
        // A failed program must not decide anything: the customer is still told to wait, neither
        // approved nor declined.
        EXPECT_EQ(client.Receive().Header.Type, ntWait);
        EXPECT_EQ(server.Stop(), 0);
        for (const std::string& name : dir.Entries())
            EXPECT_EQ(ReadText(dir.File(name)).find(kCardNumber), std::string::npos) << name;
    }
    // Written by the first case's script, which copies its standard input to the file; it outlives
    // the loop because programs was made outside it.
    const nlohmann::json doc = nlohmann::json::parse(ReadText(received));
    EXPECT_EQ(doc["card"]["number"], kCardNumber);
    EXPECT_EQ(doc["card"]["expires"], "0929");
    EXPECT_DOUBLE_EQ(doc["amounts"]["total"].get<double>(), 38.48);
    EXPECT_EQ(doc["customer"]["last_name"], "Walker");
    // Just the two items ordered are in the list; the unused places of the order's fixed-size item
    // array are not passed on.
    EXPECT_EQ(doc["items"], nlohmann::json({100, 205}));
}

// The price list of product 4701: the sample order (items 100 and 205, two of each) costs
// 2 x (10.00 + 5.50) in the second tier; one item 100 costs 12.00, or 8.00 after an upgrade.
constexpr const char* kCatalogue = R"toml(
[record]
ProductNumber = 4701
QuantityTiers = [[1, 1], [2, 9], [10, 49], [50, 99]]

[[Module]]
Number = 0

[[SalesItem]]
ItemId = 100
ItemName = "Budget"
Price1 = 12.00
Price2 = 10.00
Price3 = 9.00
Price4 = 8.50
ReBuyPrice = 8.00
UpgradeRule = 1
ModuleSet = [0]

[[SalesItem]]
ItemId = 205
ItemName = "Reports"
Price1 = 6.00
Price2 = 5.50
Price3 = 5.00
Price4 = 4.50
)toml";

// With a price list, an order whose items or extended price disagree with it is answered with an
// error report and stored so, with the reason in the log; products without a list are not checked.
TEST(OrderdCatalogue, OrdersThatDisagreeWithThePriceListGetAnErrorReport) {
    ScratchDir dir;
    const std::string script = dir.Write("script.toml", kScript);
    const std::string catalogue = dir.Write("ledger.toml", kCatalogue);
    OrderdProcess server(dir, {"--port", "0", "--db", dir.File("orders.db"), "--script", script, "--catalogue", catalogue});
    ASSERT_NE(server.Port(), 0) << server.Log();
    // Builds the sample order with other items, quantity and price. The items must fit into the
    // message's fixed-size array, as the copy does not check it.
    auto order = [](int32_t product, std::vector<int32_t> items, int quantity, float price) {
        TOrderMessage m = Order(product);
        // The sample order's items are cleared first: copying {100} over them would otherwise
        // leave 205 in the second place.
        m.Payment.ItemIds = {};
        std::copy(items.begin(), items.end(), m.Payment.ItemIds.begin());
        m.Payment.Quantity = quantity;
        m.Payment.ExtPrice = price;
        return m;
    };
    // Some prices are chosen to be nearly right. 10.00 for one item 100 is the price of the second
    // tier, which starts at two. Item 100 named twice at 40.00 is 2 x (10.00 + 10.00), so the sum
    // alone would pass. 100 pieces at 850.00 are 100 x 8.50, but the last tier ends at 99. The
    // last case orders an unknown item of product 4708, which has no list and is therefore not
    // checked.
    const struct {
        TOrderMessage message;
        uint8_t replyType;
        std::string logged;  // empty: accepted
    } cases[] = {
        {Order(pApprove), ntReceipt, ""},
        {order(pApprove, {100}, 1, 12.0f), ntReceipt, ""},
        {order(pApprove, {100}, 1, 8.0f), ntReceipt, ""},
        {order(pApprove, {100, 205}, 2, 3.10f), ntErrorReport,
         "(extended price $3.10 for 2 items x2, the price list gives $31.00)"},
        {order(pApprove, {100}, 1, 10.0f), ntErrorReport, "the price list gives $12.00 or $8.00)"},
        {order(pApprove, {100, 999}, 2, 31.0f), ntErrorReport, "(item 999 is not in " + catalogue + ")"},
        {order(pApprove, {100, 100}, 2, 40.0f), ntErrorReport, "(item 100 is named twice)"},
        {order(pApprove, {100}, 100, 850.0f), ntErrorReport, "(quantity 100 lies outside the price tiers)"},
        {order(pApprove, {}, 1, 0.0f), ntErrorReport, "(the order names no item)"},
        {order(pHold, {999}, 1, 1.0f), ntReceipt, ""},
    };
    for (const auto& c : cases) {
        Client client(server.Port());
        client.Send(ntOrder, c.message.Encode());
        const TNetToken reply = client.Receive();
        EXPECT_EQ(reply.Header.Type, c.replyType) << c.logged;
        if (reply.Header.Type == ntErrorReport) {
            const TErrorReport report = TErrorReport::Decode(reply.Payload);
            // The customer gets a general text; the figures that disagree are in the log alone,
            // where the vendor can read them.
            EXPECT_EQ(report.Problem, "The order does not match the vendor's price list.");
            EXPECT_EQ(report.Detail, "Please contact the vendor.");
        }
        if (!c.logged.empty()) {
            // The whole log so far is searched, which is enough because the expected reasons all
            // differ from each other.
            EXPECT_NE(server.Log().find(c.logged), std::string::npos) << server.Log();
        }
    }
    EXPECT_EQ(server.Stop(), 0);
    const std::vector<Row> rows = Rows(dir.File("orders.db"));
    // A refused order is stored as well, so there are as many rows as cases. Index 3 is the first
    // refused one, the order with 3.10 in place of 31.00.
    ASSERT_EQ(rows.size(), std::size(cases));
    EXPECT_EQ(rows[3].at("status"), "error");
    EXPECT_EQ(rows[3].at("decided_by"), "price list");
}

// A database made before the order key: the commands that only read show its orders and leave it
// as it is; the server, opening it, keeps its orders and gives it the key's column.
TEST(OrderdStart, ADatabaseFromBeforeTheOrderKeyKeepsItsOrders) {
    ScratchDir dir;
    const std::string db = dir.File("orders.db");
    sqlite3* handle = nullptr;
    // The database is built by hand and not by a server, since a server would create it with
    // today's columns.
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // This table has no order_key column. Its single row gets the id 1, the number used with list
    // and show below. Keep the table as it is when the server's own gains columns: its age is the
    // point of the test.
    const char* older = R"sql(
CREATE TABLE orders (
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
  survey_flags INTEGER
);
INSERT INTO orders (received, peer, product_code, product_number, netstamp1, netstamp2, reference2,
  reference_text, proof_of_purchase, status, waits_left, last_name)
  VALUES ('2026-12-01T10:00:00Z', '127.0.0.1', 7702, 4701, 1000001, 5, 6, 'OLDREF01', '', 'approved', 0, 'Older');
)sql";
    ASSERT_EQ(sqlite3_exec(handle, older, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);

    const CommandRun listed = RunOrderd(dir, {"list", "--db", db});
    EXPECT_EQ(listed.code, 0) << listed.output;
    EXPECT_NE(listed.output.find("#1  2026-12-01T10:00:00Z  approved"), std::string::npos) << listed.output;
    const CommandRun shown = RunOrderd(dir, {"show", "1", "--db", db});
    EXPECT_NE(shown.output.find("Older"), std::string::npos) << shown.output;
    // Checked before the server starts, because the server does add the column; after that,
    // nothing could show that list and show had left it out.
    EXPECT_EQ(Rows(db).at(0).count("order_key"), 0u) << "read, not upgraded";

    const std::string script = dir.Write("script.toml", kScript);
    OrderdProcess server(dir, {"--port", "0", "--db", db, "--script", script});
    ASSERT_NE(server.Port(), 0) << server.Log();
    TOrderMessage keyed = Order(pApprove);
    // KeyOf(0x01) gives the bytes 01 to 10 in hex, the string expected at the end. Storing a keyed
    // order proves that the added column is usable and not merely present.
    keyed.Key = KeyOf(0x01);
    {
        Client c(server.Port());
        c.Send(ntOrder, keyed.Encode());
        EXPECT_EQ(c.Receive().Header.Type, ntReceipt);
    }
    EXPECT_EQ(server.Stop(), 0) << server.Log();
    const std::vector<Row> rows = Rows(db);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("last_name"), "Older");
    // The older order never had a key, so its column is empty and the row is otherwise kept.
    EXPECT_EQ(rows[0].at("order_key"), "");
    EXPECT_EQ(rows[1].at("order_key"), "0102030405060708090a0b0c0d0e0f10");
}

TEST(OrderdStart, BadScriptOrFlagIsRefusedWithItsPlace) {
    ScratchDir dir;
    // The fault is on the third line, hence the :3: expected below. The same file also stands in
    // for a password file, an update, a key and a price list where a case needs a file that
    // exists.
    const std::string bad = dir.Write("bad.toml", "password = \"x\"\n[default]\nreply = \"maybe\"\n");
    const std::string beyondAscii = dir.Write("accent.toml", "password = \"x\"\n[d\xC3\xA9" "fault]\n");
    // The messages name the flag, or the file and line, at fault. For the numeric flags the values
    // lie just below the range: -1 where 0 is the least, 0 where 1 is the least.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--port", "0", "--script", bad}, bad + ":3: reply must be hold, approve, wait, message or error, not 'maybe'"},
        {{"--port", "0", "--waits", "-1", "--password-file", bad}, "--waits wants a whole number from 0 to 1000000"},
        {{"--port", "0", "--header-deadline", "0", "--password-file", bad},
         "--header-deadline wants a whole number from 1 to 86400, not '0'"},
        {{"--port", "0"}, "orderd: the transaction password is missing"},
        {{"--port", "0", "--version-reply", "newer", "--password-file", bad},
         "the flags: a newer version needs a download_url of the form host/path"},
        {{"--port", "0", "--password-file", bad, "--update-file", bad},
         "the flags: update_file and update_public_key are given together or not at all"},
        {{"--port", "0", "--password-file", bad, "--update-file", bad, "--update-public-key", bad},
         "--update-public-key: " + bad + ": not a PEM public or private key"},
        {{"--port", "0", "--password-file", bad, "--catalogue", bad}, "--catalogue: " + bad + ":2: "},
        {{"--port", "0", "--script", beyondAscii},
         beyondAscii + ":2:3: only quoted strings and comments may hold characters beyond ASCII"},
        {{"--listen", "localhost", "--password-file", bad}, "--listen wants an address of this machine in digits"},
    };
    for (const auto& c : cases) {
        OrderdProcess p(dir, c.args);
        // A refused start opens no port and ends by itself with status 1; the log then has to hold
        // the reason.
        EXPECT_EQ(p.Port(), 0);
        EXPECT_EQ(p.Stop(), 1);
        EXPECT_NE(p.Log().find(c.message), std::string::npos) << p.Log();
    }
}

TEST(OrderdStart, FlagsScriptTheDefaultBehaviour) {
    ScratchDir dir;
    // The file ends with a line break, yet the client, which uses kPassword without one, is
    // understood: the line break is not taken as part of the password.
    const std::string password = dir.Write("password.txt", std::string(kPassword) + "\n");
    // --keep 0 must reach the customer as "do not keep the order", which KeepsOrder() checks
    // below.
    OrderdProcess server(dir, {"--port", "0", "--db", dir.File("orders.db"), "--password-file", password, "--reply",
                               "message", "--message", "Orders are closed today.", "--keep", "0", "--version-reply",
                               "newer", "--update-status", "2", "--download-url", "ftp.vendor.example/new.zip"});
    ASSERT_NE(server.Port(), 0) << server.Log();
    Client c(server.Port());
    c.Send(ntOrder, Order(pApprove).Encode());
    const TNetToken reply = c.Receive();
    ASSERT_EQ(reply.Header.Type, ntMessage);
    const TServerMessage m = TServerMessage::Decode(reply.Payload);
    EXPECT_EQ(m.Text, "Orders are closed today.");
    EXPECT_FALSE(m.KeepsOrder());
    Client v(server.Port());
    // A request with default values, so no product number is set: the flags describe the answer
    // for a product that has no table.
    v.Send(ntVersionRequest, TVersionRequest{}.Encode());
    const TVersionReply newer = TVersionReply::Decode(v.Receive(kVersionReplyTypes).Payload);
    EXPECT_EQ(newer.UpdateStatus, 2);
    EXPECT_EQ(newer.DownloadUrl, "ftp.vendor.example/new.zip");
    EXPECT_EQ(server.Stop(), 0);
}

// The signature sent with a newer version is the one beside the file, checked against the
// vendor's key when the reply is made: a file replaced without signing it again is not offered.
// The version the signature is for follows the fixed reply.
TEST(OrderdSigning, NewerVersionCarriesTheSignatureOfTheFileAsItIsNow) {
    ScratchDir dir;
    const signing::UpdateKeyPair pair = signing::MakeUpdateKeyPair();
    const UpdatePublicKey key = signing::ReadUpdatePublicKey(pair.PublicKeyPem);
    const std::string update = dir.Write("setup.exe", "first build");
    // The digest is taken anew from the file on each call, so the statement always describes the
    // file as it is at that moment. Storing the result once would make the checks after the second
    // build compare with the first.
    const auto statement = [&] { return UpdateStatement{"setup.exe", {2, 36, 7}, signing::DigestOfFile(update)}; };
    // Writes the signature beside the update under the update's name plus .sig, the place where
    // the server looks for it.
    const auto signUpdate = [&] {
        dir.Write("setup.exe.sig", signing::SignatureFileText({statement(), signing::SignUpdateStatement(pair.PrivateKeyPem, statement())}));
    };
    // Needed before the server starts, as it refuses to start with an update it cannot offer.
    signUpdate();
    OrderdProcess server(dir, {"--port", "0", "--db", dir.File("orders.db"), "--password-file",
                               dir.Write("password.txt", kPassword), "--version-reply", "newer", "--download-url",
                               "ftp.vendor.example/setup.exe", "--update-file", update, "--update-public-key",
                               dir.Write("vendor.pub", pair.PublicKeyPem)});
    ASSERT_NE(server.Port(), 0) << server.Log();
    // A new connection per question; the server keeps running through all three of them.
    const auto ask = [&] {
        Client c(server.Port());
        c.Send(ntVersionRequest, TVersionRequest{}.Encode());
        return c.Receive(kVersionReplyTypes);
    };
    // An ASSERT that fails in here leaves just this lambda, not the test, so the steps after the
    // call still run.
    const auto expectSigned = [&](const TNetToken& reply) {
        ASSERT_EQ(reply.Header.Type, ntVersionReply);
        // The reply is the fixed part plus the part for signed updates and nothing else.
        EXPECT_EQ(reply.Payload.size(), kVersionReplySize + kUpdateVersionPartSize);
        const TVersionReply v = TVersionReply::Decode(reply.Payload);
        ASSERT_TRUE(v.UpdateSignature && v.UpdateVersion);
        // Verified with the vendor's public key against the present file, the same check a client
        // has to make before it trusts a download.
        EXPECT_TRUE(signing::UpdateStatementSigned(key, statement(), *v.UpdateSignature));
        EXPECT_EQ(VersionOf(v.UpdateVersion->Version, v.UpdateVersion->Release), (UpdateVersion{2, 36, 7}));
    };

    expectSigned(ask());

    // The file changes and the .sig does not, so the stored digest no longer fits. The server must
    // notice this on the next request, without being restarted.
    dir.Write("setup.exe", "second build");
    const TNetToken stale = ask();
    ASSERT_EQ(stale.Header.Type, ntErrorReport);
    // The customer learns just that no update is available now; the reason is for the log.
    EXPECT_EQ(TErrorReport::Decode(stale.Payload).Problem, "The update cannot be offered at this time.");
    EXPECT_NE(server.Log().find("newer version not offered: " + update + ".sig: digest differs"), std::string::npos)
        << server.Log();

    // Signing the new build is all it takes to offer it again, which shows that the earlier
    // refusal is not remembered.
    signUpdate();
    expectSigned(ask());
    EXPECT_NE(server.Log().find("newer version, status 1, signed for version 2.36.7"), std::string::npos) << server.Log();
    EXPECT_EQ(server.Stop(), 0);
}

// An update that cannot be offered stops the start with the reason; --without-updates starts
// anyway and tells version checks that no update is offered.
TEST(OrderdSigning, StartRefusesAnUpdateItCannotOfferUnlessUpdatesAreSwitchedOff) {
    ScratchDir dir;
    const signing::UpdateKeyPair pair = signing::MakeUpdateKeyPair();
    const std::string publicKey = dir.Write("vendor.pub", pair.PublicKeyPem);
    const std::string otherKey = dir.Write("other.pub", signing::MakeUpdateKeyPair().PublicKeyPem);
    const std::string update = dir.Write("setup.exe", "the update");
    // The name that is signed and the name of the signature file are separate arguments, because
    // the statement binds the update's name whatever the signature file is called.
    const auto sign = [&](const std::string& name, const std::string& sigName) {
        const UpdateStatement s{name, {2, 36, 7}, signing::DigestOfFile(update)};
        return dir.Write(sigName, signing::SignatureFileText({s, signing::SignUpdateStatement(pair.PrivateKeyPem, s)}));
    };
    const std::string password = dir.Write("password.txt", kPassword);
    // The parts that vary between the cases are the update's file, the address offered and the
    // public key; the other flags are the same, so a refusal can come from these three alone.
    const auto flags = [&](const std::string& file, const std::string& url, const std::string& pub) {
        return std::vector<std::string>{"--port", "0", "--db", dir.File("orders.db"), "--password-file", password,
                                        "--version-reply", "newer", "--download-url", url, "--update-file", file,
                                        "--update-public-key", pub};
    };
    sign("setup.exe", "setup.exe.sig");
    // The same bytes as setup.exe, so the digest signed in the next step also fits this file and
    // the format of the signature is the sole reason to refuse it.
    dir.Write("old.exe", "the update");
    dir.Write("old.exe.sig", signing::SignatureText(signing::SignUpdateDigest(pair.PrivateKeyPem, signing::DigestOfFile(update))) + "\n");
    // The four reasons are no signature file, a signature made with another key, an address that
    // names another file than the one signed, and a signature over the digest alone.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {flags(dir.File("missing.exe"), "ftp.example/missing.exe", publicKey), "cannot read " + dir.File("missing.exe") + ".sig"},
        {flags(update, "ftp.example/setup.exe", otherKey), update + ".sig: wrong key"},
        {flags(update, "ftp.example/update.exe", publicKey),
         "the signature is for \"setup.exe\" but the download_url names \"update.exe\""},
        {flags(dir.File("old.exe"), "ftp.example/old.exe", publicKey),
         dir.File("old.exe") + ".sig: a signature of the first format, which binds neither the file's name nor its version: sign "
         "the update again with the current kdwcfg"},
    };
    for (const auto& c : cases) {
        OrderdProcess refused(dir, c.args);
        EXPECT_EQ(refused.Port(), 0);
        EXPECT_EQ(refused.Stop(), 1);
        EXPECT_NE(refused.Log().find("orderd: [default]: the newer version cannot be offered: " + c.message),
                  std::string::npos)
            << refused.Log();
        // The message must also name the way out, so that a vendor can bring the order service
        // back without the update.
        EXPECT_NE(refused.Log().find("or start with --without-updates"), std::string::npos) << refused.Log();
    }

    // The first case's flags, refused above for the missing file, with one flag more. The start
    // that now succeeds is therefore owed to --without-updates alone.
    std::vector<std::string> without = cases[0].args;
    without.push_back("--without-updates");
    OrderdProcess server(dir, without);
    ASSERT_NE(server.Port(), 0) << server.Log();
    Client c(server.Port());
    c.Send(ntVersionRequest, TVersionRequest{}.Encode());
    const TNetToken reply = c.Receive(kVersionReplyTypes);
    // An ordinary message and not an error report: for the customer, updates that are switched off
    // are no fault.
    ASSERT_EQ(reply.Header.Type, ntMessage);
    EXPECT_EQ(TServerMessage::Decode(reply.Payload).Text, "No update is offered at this time. Please try again later.");
    EXPECT_NE(server.Log().find("updates switched off (--without-updates)"), std::string::npos) << server.Log();
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace kdw
