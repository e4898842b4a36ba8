// orderd as a vendor runs it: refusals at start that say what to do, in log lines that carry
// their time; commands that make no database; backups taken while clients place orders.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "orderd_fixture.h"
#include "postgres_test_db.h"

namespace kdw {
namespace {

using namespace orderd_testing;

// A start that is refused: nothing listens, the exit status is 1, and the log says `message` in
// lines that carry their time.
void ExpectRefusedAtStart(const ScratchDir& dir, const std::vector<std::string>& args, const std::string& message) {
    OrderdProcess p(dir, args);
    EXPECT_EQ(p.Port(), 0);
    EXPECT_EQ(p.Stop(), 1);
    const std::string log = p.Log();
    EXPECT_NE(log.find(message), std::string::npos) << log;
    EXPECT_TRUE(EveryLineStartsWithItsTime(log));
}

// Every way to give the password, left empty: a customer's program could never match it.
TEST(OrderdStart, AnEmptyPasswordIsRefusedWithWhatToDo) {
    ScratchDir dir;
    const std::string fileSays = " has no password on its first line: write the products' transaction password";
    const std::string scriptSays = ": password is empty: set it to the products' transaction password";
    const struct {
        const char* name;
        std::string content;
        const char* flag;
        std::string says;
    } cases[] = {
        {"empty.txt", "", "--password-file", fileSays},
        {"newline.txt", "\n", "--password-file", fileSays},
        {"crlf.txt", "\r\n", "--password-file", fileSays},
        {"blanks.txt", " \t \n", "--password-file", fileSays},
        {"second-line.txt", "\n" + std::string(kPassword) + "\n", "--password-file", fileSays},
        {"basic.toml", "password = \"\"\n", "--script", scriptSays},
        {"literal.toml", "password = ''\n", "--script", scriptSays},
        {"multi-line.toml", "password = \"\"\"\n\"\"\"\n", "--script", scriptSays},
        {"blank.toml", "password = \"  \"\nmerchant = \"M-1\"\n", "--script", scriptSays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write(c.name, c.content);
        ExpectRefusedAtStart(dir, {"--port", "0", "--db", dir.File("orders.db"), c.flag, file}, file + c.says);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("orders.db"))) << "refused before the database is opened";
}

// A socket of the test's own, listening on a free port of 127.0.0.1.
class TakenPort {
public:
    TakenPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || ::listen(fd_, 1) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            throw std::runtime_error("no port to take");
        port_ = ntohs(addr.sin_port);
    }
    ~TakenPort() { ::close(fd_); }
    uint16_t Port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

TEST(OrderdStart, AnAddressItCannotListenOnIsNamedWithWhatToDo) {
    ScratchDir dir;
    const std::string password = dir.Write("password.txt", std::string(kPassword) + "\n");
    const TakenPort taken;
    const std::string port = std::to_string(taken.Port());
    const struct {
        std::string listen, port, says;
    } cases[] = {
        {"127.0.0.1", port,
         "orderd: cannot listen on 127.0.0.1:" + port +
             ": Address already in use; another program (another orderd?) listens there: stop it, or give --port "
             "another port"},
        // An address of the range kept for documentation, which no machine of the tests has.
        {"192.0.2.1", "4444",
         "orderd: cannot listen on 192.0.2.1:4444: Cannot assign requested address; this machine has no such "
         "address: give --listen one of its addresses (0.0.0.0 for all)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listen);
        ExpectRefusedAtStart(dir, {"--listen", c.listen, "--port", c.port, "--db", dir.File("orders.db"),
                                   "--password-file", password},
                             c.says);
    }
}

// The commands on a database that holds no orders: a SQLite file that does not exist or holds
// another program's tables, a PostgreSQL database without orderd's tables. Each is refused with
// what to do, and none makes a database, a table or a file.
class OrderdCommandsOn : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            const std::optional<std::string> server = postgres_testing::ServerUri();
            if (!server) GTEST_SKIP() << postgres_testing::kNoServer;
            db_ = postgres_testing::FreshDatabase(*server);
        } else if (GetParam() == "other_file") {
            db_ = dir_.File("notes.db");
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(db_.c_str(), &handle), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(handle);
        } else db_ = dir_.File("nosuch.db");
    }

    // The tables the database holds, by name.
    std::string Tables() const {
        if (GetParam() == "postgres") {
            std::string names;
            for (const Row& row : postgres_testing::Select(
                     db_, "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"))
                names += row.at("table_name") + " ";
            return names;
        }
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open_v2(db_.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::string names;
        auto collect = [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += std::string(values[0]) + " ";
            return 0;
        };
        EXPECT_EQ(sqlite3_exec(handle, "SELECT name FROM sqlite_master ORDER BY name", collect, &names, nullptr),
                  SQLITE_OK);
        sqlite3_close(handle);
        return names;
    }

    ScratchDir dir_;
    std::string db_;
};

INSTANTIATE_TEST_SUITE_P(Databases, OrderdCommandsOn, ::testing::Values("missing_file", "other_file", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_P(OrderdCommandsOn, ADatabaseWithoutOrdersIsRefusedAndLeftAsItWas) {
    const std::string before = GetParam() == "missing_file" ? "" : Tables();
    const std::vector<std::vector<std::string>> commands = {
        {"list"},
        {"list", "--pending", "--json"},
        {"show", "1"},
        {"approve", "1"},
        {"decline", "1", "--message", "Please call us."},
        {"error", "1", "--problem", "The card was refused."},
        {"backup", dir_.File("backup.db")},
    };
    for (std::vector<std::string> args : commands) {
        if (GetParam() == "postgres" && args[0] == "backup") continue;  // refused for PostgreSQL as such
        SCOPED_TRACE(args[0]);
        args.insert(args.end(), {"--db", db_});
        const CommandRun run = RunOrderd(dir_, args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.output.find("orderd: there is no orders database at "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(
                      "): give --db as the server has it; orderd serve makes the database when it starts"),
                  std::string::npos)
            << run.output;
    }
    if (GetParam() == "missing_file") EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"command.out"});
    else EXPECT_EQ(Tables(), before);
}

// Backups taken while clients place orders on connections of their own: each holds every order
// acknowledged before it began (while the server runs they stand in the write-ahead log, which
// the server checkpoints into the file only after some thousand pages), in one file that needs no
// other beside it and passes SQLite's integrity check. The live database is read beside the server.
TEST(OrderdBackup, BackupsTakenWhileOrdersArriveHoldEveryAcknowledgedOrder) {
    ScratchDir dir;
    const std::string db = dir.File("orders.db");
    OrderdProcess server(dir, {"--port", "0", "--db", db, "--password-file", dir.Write("password.txt", kPassword),
                               "--reply", "approve"});
    ASSERT_NE(server.Port(), 0) << server.Log();

    constexpr int kClients = 4, kOrdersEach = 40;
    std::mutex mutex;
    std::set<int64_t> acknowledged;
    std::vector<std::string> failures;
    std::vector<std::thread> clients;
    for (int n = 0; n < kClients; ++n)
        clients.emplace_back([&] {
            try {
                Client c(server.Port());
                for (int i = 0; i < kOrdersEach; ++i) {
                    c.Send(ntOrder, Order(4701).Encode());
                    const TNetToken reply = c.Receive();
                    if (reply.Header.Type != ntReceipt) throw std::runtime_error("no receipt");
                    const std::lock_guard lock(mutex);
                    acknowledged.insert(TReceiptData::Decode(reply.Payload).Reference1);
                }
            } catch (const std::exception& e) {
                const std::lock_guard lock(mutex);
                failures.push_back(e.what());
            }
        });
    const auto acknowledgedNow = [&] {
        const std::lock_guard lock(mutex);
        return acknowledged;
    };

    struct Backup {
        std::string file;
        std::set<int64_t> before;  // acknowledged when it began
        std::string said;
    };
    std::vector<Backup> backups;
    for (size_t after : {10u, 40u, 70u, 100u, 130u}) {
        for (int tries = 0; tries < 1000 && acknowledgedNow().size() < after; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Backup b{dir.File("backup-" + std::to_string(after) + ".db"), acknowledgedNow(), ""};
        const CommandRun run = RunOrderd(dir, {"backup", b.file, "--db", db});
        EXPECT_EQ(run.code, 0) << run.output;
        b.said = run.output;
        backups.push_back(b);
    }
    const std::set<int64_t> beforeListing = acknowledgedNow();
    const CommandRun live = RunOrderd(dir, {"list", "--db", db});
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_EQ(live.code, 0) << live.output;
    for (const int64_t id : beforeListing)
        EXPECT_NE(live.output.find("#" + std::to_string(id) + "  "), std::string::npos) << id;

    for (const Backup& b : backups) {
        SCOPED_TRACE(b.file);
        EXPECT_FALSE(std::filesystem::exists(b.file + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(b.file + "-journal"));
        // The file alone, away from anything beside it.
        const std::string alone = dir.File("alone.db");
        std::filesystem::copy_file(b.file, alone, std::filesystem::copy_options::overwrite_existing);
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open_v2(alone.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::string check;
        std::set<int64_t> held;
        auto first = [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "";
            return 0;
        };
        auto ids = [](void* out, int, char** values, char**) {
            static_cast<std::set<int64_t>*>(out)->insert(std::stoll(values[0]));
            return 0;
        };
        EXPECT_EQ(sqlite3_exec(handle, "PRAGMA integrity_check", first, &check, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "SELECT id FROM orders", ids, &held, nullptr), SQLITE_OK);
        sqlite3_close(handle);
        EXPECT_EQ(check, "ok");
        for (const int64_t id : b.before) EXPECT_TRUE(held.contains(id)) << "order #" << id << " is missing";
        EXPECT_NE(b.said.find("backed up " + db + " to " + b.file + ": " + std::to_string(held.size()) + " orders\n"),
                  std::string::npos)
            << b.said;

        const CommandRun listed = RunOrderd(dir, {"list", "--db", alone});
        EXPECT_EQ(listed.code, 0) << listed.output;
        EXPECT_EQ(static_cast<size_t>(std::count(listed.output.begin(), listed.output.end(), '\n')), held.size());
    }
    EXPECT_EQ(server.Stop(), 0) << server.Log();
    EXPECT_TRUE(EveryLineStartsWithItsTime(server.Log()));
}

// A backup that cannot be made whole where it is asked for is refused, says why, and leaves what
// was there.
TEST(OrderdBackup, RefusesWhatItCannotWriteAndKeepsWhatIsThere) {
    ScratchDir dir;
    const std::string db = dir.File("orders.db");
    {
        OrderdProcess made(dir, {"--port", "0", "--db", db, "--password-file", dir.Write("password.txt", kPassword)});
        ASSERT_NE(made.Port(), 0) << made.Log();
    }
    const std::string taken = dir.Write("taken.db", "the vendor's own file");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"backup", taken, "--db", db},
         "orderd: " + taken + " exists already; backup writes a new file and replaces none: give another name"},
        {{"backup", dir.File("new.db"), "--db", "postgresql://orderd:s3cret@db.example/orders"},
         "orderd: backup copies a SQLite database; back up postgresql://orderd@db.example/orders with pg_dump"},
        {{"backup", dir.File("new.db"), "--db", dir.File("nosuch.db")}, "orderd: there is no orders database at "},
        {{"backup", dir.File("no-such-folder/new.db"), "--db", db},
         "orderd: cannot write beside " + dir.File("no-such-folder/new.db") + ": No such file or directory"},
        {{"backup", "--db", db}, "orderd: backup needs the name of the new file to write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const CommandRun run = RunOrderd(dir, c.args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    EXPECT_EQ(ReadText(taken), "the vendor's own file");
    for (const std::string& name : dir.Entries()) EXPECT_EQ(name.find("partial"), std::string::npos) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.db")));
}

}  // namespace
}  // namespace kdw
